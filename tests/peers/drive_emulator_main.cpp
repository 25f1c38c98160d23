// Runs the test drive by hand: tvsim_drive_emulator [--tcp PORT] [--rtu DEVICE]
// [--baud N] [--station HEX] [--echo] [--registers FIRST:COUNT[:VALUE]]...

#include "DriveEmulator.h"
#include "EmulatorTransports.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A drive of the family for tests, answering Modbus RTU and TCP."));
    parser.addHelpOption();
    const QCommandLineOption tcp(QStringLiteral("tcp"), QStringLiteral("Listen on 127.0.0.1:<port>."),
                                 QStringLiteral("port"));
    const QCommandLineOption rtu(QStringLiteral("rtu"), QStringLiteral("Answer on a serial <device>."),
                                 QStringLiteral("device"));
    const QCommandLineOption baud(QStringLiteral("baud"), QStringLiteral("Serial speed."), QStringLiteral("n"),
                                  QStringLiteral("9600"));
    const QCommandLineOption station(QStringLiteral("station"), QStringLiteral("Station address (hex)."),
                                     QStringLiteral("hex"), QStringLiteral("1F"));
    const QCommandLineOption echo(QStringLiteral("echo"), QStringLiteral("Echo each request (two-wire link)."));
    const QCommandLineOption regs(QStringLiteral("registers"),
                                  QStringLiteral("Registers present: first:count[:value] (hex first)."),
                                  QStringLiteral("spec"));
    parser.addOptions({tcp, rtu, baud, station, echo, regs});
    parser.process(app);

    QTextStream err(stderr);
    emu::DriveEmulator drive;
    bool ok = false;
    drive.station = static_cast<uint8_t>(parser.value(station).toUInt(&ok, 16));
    drive.echo = parser.isSet(echo);
    const QStringList specs = parser.values(regs);
    if (specs.isEmpty())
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
