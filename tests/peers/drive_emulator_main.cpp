// Runs the test drive by hand, beside the program:
//
//   tvsim_drive_emulator --database bin/STD.TVPSIMDATA --tcp 1502
//   tvsim_drive_emulator --database bin/STD.TVPSIMDATA --persona drive.txt --rtu /dev/pts/5
//   tvsim_drive_emulator --database bin/STD.TVPSIMDATA --list
//   tvsim_drive_emulator --tcp 1502 --registers 0:65536       (bare registers, no persona)
//
// With a database the drive answers as one of its drives (a persona: the
// first series, its newest software version and first model, unless
// --series or a --persona file say otherwise). In the program choose the
// Ethernet medium, a station with the IP address 127.0.0.1 and the port
// given here. For a serial link make a pseudo-terminal pair with
// "socat -d -d pty,raw,echo=0 pty,raw,echo=0" and give one end here.

#include "DriveEmulator.h"
#include "DrivePersona.h"
#include "EmulatorTransports.h"
#include "model/DatabasePassword.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "A drive of the family for tests and trials, answering Modbus RTU and TCP.\n"
        "With --database it answers as a drive of that drive database; the database password is taken from "
        "TVSIM_DB_PASSWORD, else the program's default."));
    parser.addHelpOption();
    const QCommandLineOption tcp(QStringLiteral("tcp"), QStringLiteral("Listen on 127.0.0.1:<port>."),
                                 QStringLiteral("port"));
    const QCommandLineOption rtu(QStringLiteral("rtu"), QStringLiteral("Answer on a serial <device>."),
                                 QStringLiteral("device"));
    const QCommandLineOption baud(QStringLiteral("baud"), QStringLiteral("Serial speed."), QStringLiteral("n"),
                                  QStringLiteral("9600"));
    const QCommandLineOption station(QStringLiteral("station"), QStringLiteral("Station address (hex)."),
                                     QStringLiteral("hex"));
    const QCommandLineOption echo(QStringLiteral("echo"), QStringLiteral("Echo each request (two-wire link)."));
    const QCommandLineOption regs(QStringLiteral("registers"),
                                  QStringLiteral("Registers present: first:count[:value] (hex first)."),
                                  QStringLiteral("spec"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("The drive database <file>."),
                                      QStringLiteral("file"));
    const QCommandLineOption persona(QStringLiteral("persona"),
                                     QStringLiteral("A persona description <file> (series, version, model, "
                                                    "control-method, init-mode, station, set REG = VALUE)."),
                                     QStringLiteral("file"));
    const QCommandLineOption series(QStringLiteral("series"), QStringLiteral("Be a drive of series <name>."),
                                    QStringLiteral("name"));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("List the database's series and end."));
    parser.addOptions({tcp, rtu, baud, station, echo, regs, database, persona, series, list});
    parser.process(app);

    QTextStream err(stderr);
    emu::DriveEmulator drive;
    const QByteArray fromEnvironment = qgetenv("TVSIM_DB_PASSWORD");
    const QByteArray password = fromEnvironment.isEmpty() ? QByteArray(kDefaultDatabasePassword) : fromEnvironment;

    if (parser.isSet(list)) {
        QStringList names;
        QString error;
        if (!parser.isSet(database) || !emu::ListPersonaSeries(parser.value(database), password, names, error)) {
            err << (error.isEmpty() ? QStringLiteral("--list needs --database") : error) << "\n";
            return 2;
        }
        QTextStream out(stdout);
        for (const QString& name : names) {
            emu::PersonaDescription d;
            d.series = name;
            emu::Persona p;
            out << (emu::LoadPersona(parser.value(database), password, d, p, error)
                        ? p.summary()
                        : name + QStringLiteral(": ") + error)
                << "\n";
        }
        return 0;
    }

    if (parser.isSet(database)) {
        emu::PersonaDescription d;
        QString error;
        if (parser.isSet(persona)) {
            QFile f(parser.value(persona));
            if (!f.open(QIODevice::ReadOnly) ||
                !emu::PersonaDescription::parse(QString::fromUtf8(f.readAll()), d, error)) {
                err << parser.value(persona) << ": " << (error.isEmpty() ? QStringLiteral("cannot be read") : error)
                    << "\n";
                return 2;
            }
        }
        if (parser.isSet(series))
            d.series = parser.value(series);
        emu::Persona p;
        if (!emu::LoadPersona(parser.value(database), password, d, p, error)) {
            err << error << "\n";
            return 2;
        }
        emu::ApplyPersona(p, drive);
        err << "Drive: " << p.summary() << ", " << p.parameters.size() << " parameters, station "
            << QString::number(drive.station, 16).toUpper() << "\n";
    }

    bool ok = false;
    if (parser.isSet(station)) {
        const uint s = parser.value(station).toUInt(&ok, 16);
        if (!ok || s < 1 || s > 254) {
            err << "bad --station " << parser.value(station) << "\n";
            return 2;
        }
        drive.station = static_cast<uint8_t>(s);
    }
    drive.echo = parser.isSet(echo);
    const QStringList specs = parser.values(regs);
    if (specs.isEmpty() && !parser.isSet(database))
        drive.registers.define(0, 0x10000);
    for (const QString& spec : specs) {
        const QStringList parts = spec.split(u':');
        bool a = false, b = false, c = true;
        const uint first = parts.value(0).toUInt(&a, 16);
        const int count = parts.value(1).toInt(&b);
        const uint value = parts.size() > 2 ? parts[2].toUInt(&c, 0) : 0;
        if (!a || !b || !c || first > 0xFFFF || count < 1 || value > 0xFFFF) {
            err << "bad --registers " << spec << "\n";
            return 2;
        }
        drive.registers.define(static_cast<uint16_t>(first), count, static_cast<uint16_t>(value));
    }

    emu::TcpEmulatorServer server(drive);
    emu::RtuEmulatorPort port(drive);
    if (parser.isSet(tcp)) {
        const uint p = parser.value(tcp).toUInt(&ok);
        if (!ok || p > 65535 || !server.listen(static_cast<quint16>(p))) {
            err << "cannot listen on 127.0.0.1:" << parser.value(tcp) << "\n";
            return 1;
        }
        err << "Modbus TCP on 127.0.0.1:" << server.port() << "\n";
    }
    if (parser.isSet(rtu)) {
        if (!port.open(parser.value(rtu), parser.value(baud).toInt())) {
            err << "cannot open " << parser.value(rtu) << ": " << port.errorText() << "\n";
            return 1;
        }
        err << "Modbus RTU on " << parser.value(rtu) << "\n";
    }
    if (!parser.isSet(tcp) && !parser.isSet(rtu)) {
        parser.showHelp(2);
    }
    err.flush();
    return app.exec();
}
