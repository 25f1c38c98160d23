// Runs the test drive by hand, beside the program:
//
//   tvsim_drive_emulator --database bin/STD.TVPSIMDATA --tcp 1502
//   tvsim_drive_emulator --database bin/STD.TVPSIMDATA --persona drive.txt --rtu /dev/pts/5
//   tvsim_drive_emulator --database bin/STD.TVPSIMDATA --list
//   tvsim_drive_emulator --tcp 1502 --registers 0:65536       (bare registers, no persona)
//   tvsim_drive_emulator --database bin/STD.TVPSIMDATA --persona unit.txt --copy-unit --rtu /dev/pts/5
//   tvsim_drive_emulator --database bin/STD.TVPSIMDATA --tcp 1502 --wave 0x41:0:6000:20
//
// With a database the drive answers as one of its drives (a persona: the
// first series, its newest software version and first model, unless
// --series or a --persona file say otherwise). In the program choose the
// Ethernet medium, a station with the IP address 127.0.0.1 and the port
// given here. For a serial link make a pseudo-terminal pair with
// "socat -d -d pty,raw,echo=0 pty,raw,echo=0" and give one end here.
//
// The drive acts on its command word: run from the PC (Drive Control), its
// output frequency ramps toward the reference, its status bits follow, and
// every command word written is printed.
//
// With --copy-unit it is also a parameter copy unit on the serial link,
// holding the persona's drive with the description's "set" lines as its
// stored parameters (or the image of --copy-unit-image, when that file
// exists); every image written to it is reported and, with
// --copy-unit-image, saved there. Start the program with
// TVSIM_COPY_UNIT_PORT naming the other end of the pair.

#include "CopyUnitEmulator.h"
#include "DriveEmulator.h"
#include "DriveMotion.h"
#include "DrivePersona.h"
#include "EmulatorTransports.h"
#include "model/DatabasePassword.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTextStream>
#include <memory>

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
                                  QStringLiteral("list"));
    const QCommandLineOption database(QStringLiteral("database"), QStringLiteral("The drive database <file>."),
                                      QStringLiteral("file"));
    const QCommandLineOption persona(QStringLiteral("persona"),
                                     QStringLiteral("A persona description <file> (series, version, model, "
                                                    "control-method, init-mode, station, set REG = VALUE, "
                                                    "running, wave REG = LOW HIGH SECONDS, refuse REG, REG)."),
                                     QStringLiteral("file"));
    const QCommandLineOption series(QStringLiteral("series"), QStringLiteral("Be a drive of series <name>."),
                                    QStringLiteral("name"));
    const QCommandLineOption list(QStringLiteral("list"), QStringLiteral("List the database's series and end."));
    const QCommandLineOption copyUnit(QStringLiteral("copy-unit"),
                                      QStringLiteral("Be a parameter copy unit too (serial link only)."));
    const QCommandLineOption copyUnitImage(QStringLiteral("copy-unit-image"),
                                           QStringLiteral("The copy unit's image <file>: read at start when it "
                                                          "exists, written after each image written to the unit."),
                                           QStringLiteral("file"));
    const QCommandLineOption wave(QStringLiteral("wave"),
                                  QStringLiteral("A register that moves between two values like a measured one: "
                                                 "register:low:high:seconds (register and values decimal or 0x hex)."),
                                  QStringLiteral("list"));
    parser.addOptions(
        {tcp, rtu, baud, station, echo, regs, database, persona, series, list, copyUnit, copyUnitImage, wave});
    parser.process(app);

    QTextStream err(stderr);
    emu::DriveEmulator drive;
    std::unique_ptr<emu::DriveMotion> motion;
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
        if (p.motion.usable()) {
            // The motor follows the command word; each command word written is reported.
            motion = std::make_unique<emu::DriveMotion>(drive, p.motion);
            motion->log = [&err](const QString& line) {
                err << line << "\n";
                err.flush();
            };
            motion->start();
        }
        err << "Drive: " << p.summary() << ", " << p.parameters.size() << " parameters, station "
            << QString::number(drive.station, 16).toUpper() << "\n";
        if (parser.isSet(copyUnit)) {
            const emu::CopyUnitContent content = emu::CopyUnitContentOf(p);
            if (content.seriesCode.size() != 4) {
                err << "series " << p.seriesName << " has no copy-unit code\n";
                return 2;
            }
            drive.copyUnit = std::make_shared<emu::CopyUnitStore>();
            drive.copyUnit->image = emu::BuildCopyUnitImage(content);
        }
    }
    if (parser.isSet(copyUnit)) {
        if (!drive.copyUnit)
            drive.copyUnit = std::make_shared<emu::CopyUnitStore>();
        const QString file = parser.value(copyUnitImage);
        if (!file.isEmpty() && QFile::exists(file)) {
            QFile f(file);
            if (!f.open(QIODevice::ReadOnly)) {
                err << file << ": cannot be read\n";
                return 2;
            }
            drive.copyUnit->image = f.readAll();
        }
        const auto report = [&err](const QString& what, const QByteArray& image) {
            emu::CopyUnitContent content;
            QString error;
            err << what << (emu::ReadCopyUnitImage(image, content, error) ? content.summary() : error) << "\n";
            err.flush();
        };
        report(QStringLiteral("Copy unit holds: "), drive.copyUnit->image);
        drive.copyUnit->onCommit = [report, file, &err](const QByteArray& image) {
            report(QStringLiteral("Copy unit written: "), image);
            if (file.isEmpty())
                return;
            QSaveFile f(file);
            if (!f.open(QIODevice::WriteOnly) || f.write(image) != image.size() || !f.commit())
                err << file << ": cannot be written\n";
        };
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
    const QStringList registerTexts = parser.values(regs);
    if (registerTexts.isEmpty() && !parser.isSet(database))
        drive.registers.define(0, 0x10000);
    for (const QString& registerText : registerTexts) {
        const QStringList parts = registerText.split(u':');
        bool a = false, b = false, c = true;
        const uint first = parts.value(0).toUInt(&a, 16);
        const int count = parts.value(1).toInt(&b);
        const uint value = parts.size() > 2 ? parts[2].toUInt(&c, 0) : 0;
        if (!a || !b || !c || first > 0xFFFF || count < 1 || value > 0xFFFF) {
            err << "bad --registers " << registerText << "\n";
            return 2;
        }
        drive.registers.define(static_cast<uint16_t>(first), count, static_cast<uint16_t>(value));
    }

    for (const QString& registerText : parser.values(wave)) {
        emu::RegisterWave w;
        if (!emu::RegisterWave::parse(registerText, w)) {
            err << "bad --wave " << registerText << "\n";
            return 2;
        }
        drive.waves.append(w);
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
