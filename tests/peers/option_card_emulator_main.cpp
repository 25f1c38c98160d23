// Runs Ethernet option cards on loopback by hand, beside the program:
//
//   tvsim_option_card_emulator --port 46160 --cards 2
//
// Then tell the program to scan there, in its settings file:
//
//   [HKEY_CURRENT_USER\SOFTWARE\KORVANE\TVMAXSIM\COMM\ETHERNET_CONFIGURATOR]
//   BROADCAST=127.255.255.255
//   PORT=46160
//
// Card n answers from 127.0.0.(n + 1) with the password "pump"; every
// request heard is printed.

#include "OptionCardEmulator.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>
#include <QTimer>
#include <algorithm>

// Answers come from the event loop that app.exec() starts at the end; what precedes it only reads
// the options, opens the port and fills in the cards. Exit code 1 means the port or a card could
// not be set up, with the reason on stderr.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Ethernet option cards on loopback, for tests and trials."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"), QStringLiteral("UDP <port> of the cards."),
                                  QStringLiteral("port"), QStringLiteral("46160"));
    const QCommandLineOption broadcast(QStringLiteral("broadcast"), QStringLiteral("Broadcast <address> to listen on."),
                                       QStringLiteral("address"), QStringLiteral("127.255.255.255"));
    const QCommandLineOption count(QStringLiteral("cards"), QStringLiteral("Number of cards (1 to 9)."),
                                   QStringLiteral("n"), QStringLiteral("2"));
    parser.addOptions({port, broadcast, count});
    parser.process(app);

    QTextStream err(stderr);
    // Text that is not a number gives 0 and so one card; 12 gives 9. The upper bound must not
    // exceed the entries in types, which the loop below indexes without a check of its own.
    const int n = std::clamp(parser.value(count).toInt(), 1, 9);
    OptionCardEmulator cards;
    QString why;
    if (!cards.start(QHostAddress(parser.value(broadcast)), static_cast<uint16_t>(parser.value(port).toUInt()), why)) {
        err << why << Qt::endl;
        return 1;
    }
    static const char* const types[] = {"TVM 4A0018", "TVM 4A0031", "TVP 2A0056", "TVM 4A0060", "TVP 4A0089",
                                        "TVM 4A0103", "TVP 2A0115", "TVM 4A0140", "TVP 4A0168"};
    for (int i = 1; i <= n; ++i) {
        EmulatedOptionCard c;
        c.address = QHostAddress(QStringLiteral("127.0.0.%1").arg(i + 1));
        c.driveType = QString::fromLatin1(types[i - 1]);
        c.mac = QStringLiteral("00:50:C2:8A:10:%1").arg(i, 2, 10, QChar(u'0'));
        c.ip = QStringLiteral("192.168.1.%1").arg(20 + i);
        c.mode = i % 2 ? QStringLiteral("STATIC") : QStringLiteral("DHCP");
        c.optionCode = QStringLiteral("TV-ETH0%1").arg(i);
        if (!cards.addCard(c, why)) {
            err << why << Qt::endl;
            return 1;
        }
    }
    err << n << " option card(s) listening on " << parser.value(broadcast) << ':' << cards.port() << Qt::endl;
    // Counts the requests already printed. It lives outside the lambda, so each tick resumes where
    // the last one stopped and no request is printed twice.
    int shown = 0;
    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&] {
        for (; shown < cards.received().size(); ++shown) {
            // The pattern further down stops at the next semicolon, so "PassWord: pump;" prints as
            // "PassWord: ***;" and the items after it stay readable.
            QString text = QString::fromLatin1(cards.received().at(shown));
            // The password items stay off the terminal.
            text.replace(QRegularExpression(QStringLiteral("(PassWord: )[^;]*")), QStringLiteral("\\1***"));
            err << "heard: " << text << Qt::endl;
        }
    });
    // Requests are collected every 200 ms. The lambda holds references to locals of main, which
    // outlive the loop.
    report.start(200);
    return app.exec();
}
