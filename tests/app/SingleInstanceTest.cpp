#include "app/startup/SingleInstance.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

QString uniqueName()
{
    return QStringLiteral("tvsim-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// Runs the event loop until done() or the deadline.
template <typename Done>
void pumpUntil(Done done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

TEST(HandOverText, CarriesTheTextWithItsZeroCharacter)
{
    const QString name = QStringLiteral("C:\\a\\b.txt"); // 10 characters
    const QByteArray bytes = EncodeHandOverText(name);
    EXPECT_EQ(bytes.size(), 22);
    EXPECT_EQ(DecodeHandOverText(bytes), name);
    EXPECT_EQ(DecodeHandOverText(EncodeHandOverText(QStringLiteral("Pl\u00e4ne \u6d4b"))), QStringLiteral("Pl\u00e4ne \u6d4b"));
}

TEST(HandOverText, ReadsNoFurtherThanTheDataOrTheFirstZero)
{
    QByteArray noZero = EncodeHandOverText(QStringLiteral("abcdef"));
    noZero.chop(2);      // no terminating zero
    noZero.chop(1);      // and an odd size: the half character is dropped
    EXPECT_EQ(DecodeHandOverText(noZero), QStringLiteral("abcde"));
    const QByteArray early = EncodeHandOverText(QStringLiteral("ab")) + EncodeHandOverText(QStringLiteral("cd"));
    EXPECT_EQ(DecodeHandOverText(early), QStringLiteral("ab"));
    EXPECT_EQ(DecodeHandOverText(QByteArray()), QString());
}

TEST(SingleInstance, ASecondStartHandsItsFileToTheFirstAndWaitsForIt)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());

    QStringList events;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { events << QStringLiteral("activate"); });
    QObject::connect(&first, &SingleInstance::handedOver, [&](const QString& text) { events << text; });

    SingleInstance second(name);
    EXPECT_FALSE(second.claim());

    std::atomic<int> result{-1};
    std::thread sender([&] { result = second.handOver(QStringLiteral("/plant/north line.KTVSIMProj")) ? 1 : 0; });
    pumpUntil([&] { return result.load() >= 0; });
    sender.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(events, (QStringList{QStringLiteral("activate"), QStringLiteral("/plant/north line.KTVSIMProj")}));

    // Without a file the running window is only brought forward.
    events.clear();
    result = -1;
    std::thread bare([&] { result = second.handOver(QString()) ? 1 : 0; });
    pumpUntil([&] { return result.load() >= 0; });
    bare.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(events, QStringList{QStringLiteral("activate")});
}

// Opening a handed-over project shows dialogs (nested event loops); the
// sender may end meanwhile, and its connection goes away under the dialog.
TEST(SingleInstance, ASenderThatEndsWhileTheHandOverIsOpenLeavesTheRunningInstanceWhole)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());

    // The connection's own signal must have returned when the handler runs:
    // the connection may be freed under the handler's dialog.
    bool connectionSignalReturned = false;
    bool ranInsideConnectionSignal = false;
    auto* server = first.findChild<QLocalServer*>();
    ASSERT_NE(server, nullptr);
    QObject probe;
    QObject::connect(server, &QLocalServer::newConnection, &probe, [&] {
        for (QLocalSocket* connection : first.findChildren<QLocalSocket*>())
            QObject::connect(connection, &QLocalSocket::readyRead, &probe, [&] { connectionSignalReturned = true; });
    });

    std::promise<void> dialogOpen;
    QStringList received;
    bool closedBySendersEnd = false;
    QObject::connect(&first, &SingleInstance::handedOver, [&](const QString& text) {
        received << text;
        ranInsideConnectionSignal = !connectionSignalReturned;
        QEventLoop dialog;
        for (QLocalSocket* connection : first.findChildren<QLocalSocket*>())
            QObject::connect(connection, &QObject::destroyed, &dialog, [&] {
                closedBySendersEnd = true;
                dialog.quit();
            });
        QTimer::singleShot(5000, &dialog, &QEventLoop::quit);
        dialogOpen.set_value();
        dialog.exec();
    });

    std::atomic<bool> senderDone{false};
    std::thread sender([&] {
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        if (socket.waitForConnected(5000)) {
            const QByteArray text = EncodeHandOverText(QStringLiteral("/plant/south.KTVSIMProj"));
            QByteArray frame(4, '\0');
            qToLittleEndian<quint32>(static_cast<quint32>(text.size()), frame.data());
            socket.write(frame + text);
            socket.waitForBytesWritten(5000);
            // The second instance ends while the running one still shows its dialog.
            dialogOpen.get_future().wait_for(std::chrono::seconds(5));
        }
        socket.abort();
        senderDone = true;
    });
    pumpUntil([&] { return senderDone && !received.isEmpty(); });
    sender.join();
    // The event loop goes on over the place where the connection was.
    pumpUntil([] { return false; }, 100);
    EXPECT_EQ(received, QStringList{QStringLiteral("/plant/south.KTVSIMProj")});
    EXPECT_TRUE(closedBySendersEnd);
    EXPECT_FALSE(ranInsideConnectionSignal);
}

TEST(SingleInstance, AnOversizedHandOverIsRefused)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    int received = 0;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { ++received; });
    QObject::connect(&first, &SingleInstance::handedOver, [&](const QString&) { ++received; });

    std::atomic<bool> closed{false};
    std::thread sender([&] {
        QLocalSocket socket;
        socket.connectToServer(first.socketPath());
        if (!socket.waitForConnected(5000))
            return;
        QByteArray frame(4, '\0');
        qToLittleEndian<quint32>(SingleInstance::kMaxHandOverBytes + 1, frame.data());
        socket.write(frame);
        socket.waitForBytesWritten(5000);
        socket.waitForDisconnected(5000);
        closed = socket.state() == QLocalSocket::UnconnectedState;
    });
    QDeadlineTimer deadline(6000);
    while (!deadline.hasExpired() && !closed)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    sender.join();
    EXPECT_TRUE(closed.load());
    EXPECT_EQ(received, 0);
}

TEST(SingleInstance, TheNameIsFreeAgainWhenTheInstanceEnds)
{
    const QString name = uniqueName();
    {
        SingleInstance first(name);
        ASSERT_TRUE(first.claim());
        ASSERT_TRUE(first.listen());
    }
    SingleInstance next(name);
    EXPECT_TRUE(next.claim());
    EXPECT_TRUE(next.listen());
    // Nobody listens under another name: the hand-over fails instead of waiting.
    SingleInstance nobody(uniqueName());
    EXPECT_FALSE(nobody.handOver(QStringLiteral("/x"), 500, 500));
}

} // namespace
