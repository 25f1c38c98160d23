#include "app/startup/SingleInstance.h"

#include "PrivateRuntimeFolder.h"
#include "QtMessages.h"
#include "ShortTemporaryFolder.h"
#include "TestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUuid>
#include <QtEndian>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <string>
#include <thread>

#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

using testing_support::ScopedEnvironmentVariable;

constexpr uid_t kOtherUser = 65534;

QString uniqueName()
{
    return QStringLiteral("tvsim-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

TEST(HandOverText, CarriesTheTextWithItsZeroCharacter)
{
    const QString name = QStringLiteral("C:\\a\\b.txt"); // 10 characters
    const QByteArray bytes = EncodeHandOverText(name);
    EXPECT_EQ(bytes.size(), 22);
    EXPECT_EQ(DecodeHandOverText(bytes), name);
    EXPECT_EQ(DecodeHandOverText(EncodeHandOverText(QStringLiteral("Pl\u00e4ne \u6d4b"))),
              QStringLiteral("Pl\u00e4ne \u6d4b"));
}

TEST(HandOverText, ReadsNoFurtherThanTheDataOrTheFirstZero)
{
    QByteArray noZero = EncodeHandOverText(QStringLiteral("abcdef"));
    noZero.chop(2); // no terminating zero
    noZero.chop(1); // and an odd size: the half character is dropped
    EXPECT_EQ(DecodeHandOverText(noZero), QStringLiteral("abcde"));
    const QByteArray early = EncodeHandOverText(QStringLiteral("ab")) + EncodeHandOverText(QStringLiteral("cd"));
    EXPECT_EQ(DecodeHandOverText(early), QStringLiteral("ab"));
    EXPECT_EQ(DecodeHandOverText(QByteArray()), QString());
}

// While the running window shows a dialog a later start says what happens
// when it closes: a project opens, a pipe or a folder is only named.
TEST(HandOverText, TheWaitForADialogSaysWhatTheRunningWindowWillDo)
{
    const QString folder = testing_support::scratchFolder() + QStringLiteral("/waiting");
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/a folder")));
    const QString project = folder + QStringLiteral("/North.KTVSIMProj");
    QFile file(project);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString pipe = folder + QStringLiteral("/pipe.KTVSIMProj");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString tail = QStringLiteral(" when its dialog closes; this start waits until then");
    const QString head = QStringLiteral("the running instance shows a dialog: ");
    EXPECT_EQ(WaitingForDialogText(project), head + QStringLiteral("it opens ") + project + tail);
    EXPECT_EQ(WaitingForDialogText(pipe), head + QStringLiteral("it names ") + pipe +
                                              QStringLiteral(", which is no regular file,") + tail);
    EXPECT_EQ(WaitingForDialogText(folder + QStringLiteral("/a folder")),
              head + QStringLiteral("it names ") + folder + QStringLiteral("/a folder, which is no regular file,") + tail);
    EXPECT_EQ(WaitingForDialogText(QString()), head + QStringLiteral("it comes forward") + tail);
}

TEST(SingleInstance, ASecondStartHandsItsFileToTheFirstAndWaitsForIt)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    first.deliverHandOvers();

    QStringList events;
    QObject::connect(&first, &SingleInstance::activationRequested, [&] { events << QStringLiteral("activate"); });
    QObject::connect(&first, &SingleInstance::handedOver, [&](const QString& text) { events << text; });

    SingleInstance second(name);
    EXPECT_FALSE(second.claim());

    std::atomic<int> result{-1};
    std::thread sender([&] {
        result = second.handOver(QStringLiteral("/plant/north line.KTVSIMProj")) == HandOverResult::Handled ? 1 : 0;
    });
    (void)QTest::qWaitFor([&] { return result.load() >= 0; }, 10000);
    sender.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(events, (QStringList{QStringLiteral("activate"), QStringLiteral("/plant/north line.KTVSIMProj")}));

    // Without a file the running window is only brought forward.
    events.clear();
    result = -1;
    std::thread bare([&] { result = second.handOver(QString()) == HandOverResult::Handled ? 1 : 0; });
    (void)QTest::qWaitFor([&] { return result.load() >= 0; }, 10000);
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
    first.deliverHandOvers();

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
    (void)QTest::qWaitFor([&] { return senderDone && !received.isEmpty(); }, 10000);
    sender.join();
    // The event loop goes on over the place where the connection was.
    QTest::qWait(100);
    EXPECT_EQ(received, QStringList{QStringLiteral("/plant/south.KTVSIMProj")});
    EXPECT_TRUE(closedBySendersEnd);
    EXPECT_FALSE(ranInsideConnectionSignal);
}

// A project handed over while a dialog shows opens when the dialog closes;
// the opening shows a dialog of its own (a file that is no project), whose
// closing must not reach the watch of the first dialog again.
TEST(SingleInstance, AHandOverHeldForADialogOpensOnceWhenItCloses)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    first.deliverHandOvers();

    QWidget shownFirst;
    shownFirst.setWindowModality(Qt::ApplicationModal);
    shownFirst.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000));

    QStringList received;
    QObject::connect(&first, &SingleInstance::handedOver, [&](const QString& text) {
        received << text;
        QDialog openingsOwn;
        QTimer::singleShot(0, &openingsOwn, &QDialog::accept);
        openingsOwn.exec();
        // The opening goes on, letting events run as the window's does.
        QCoreApplication::processEvents();
    });
    QtMessages::recorded().clear();
    const QtMessages messages;
    SingleInstance second(name);
    std::atomic<int> result{-1};
    std::thread sender([&] {
        result = second.handOver(QStringLiteral("/plant/held.KTVSIMProj")) == HandOverResult::Handled ? 1 : 0;
    });
    (void)QTest::qWaitFor([&] { return !QtMessages::recorded().filter("shows a dialog").isEmpty(); }, 10000);
    EXPECT_TRUE(received.isEmpty());
    shownFirst.hide();
    (void)QTest::qWaitFor([&] { return result.load() >= 0; }, 10000);
    sender.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(received, QStringList{QStringLiteral("/plant/held.KTVSIMProj")});
    EXPECT_EQ(QtMessages::count(QStringLiteral("null receiver")), 0) << QtMessages::recorded().join(u'\n').toStdString();
}

// A later start that hands over while the running instance is still starting
// waits until the instance delivers; one that has given up by then is dropped.
TEST(SingleInstance, AHandOverBeforeTheReceiverIsReadyWaitsForIt)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    QStringList received;
    QObject::connect(&first, &SingleInstance::handedOver, [&](const QString& text) { received << text; });

    SingleInstance second(name);
    std::atomic<int> gaveUp{-1}, waited{-1};
    std::thread impatient([&] {
        gaveUp = second.handOver(QStringLiteral("/plant/early.KTVSIMProj"), 5000, 200) == HandOverResult::Handled;
    });
    std::thread patient([&] {
        waited = second.handOver(QStringLiteral("/plant/late.KTVSIMProj"), 5000, 30000) == HandOverResult::Handled;
    });
    (void)QTest::qWaitFor([&] { return gaveUp.load() >= 0; }, 10000);
    impatient.join();
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.heldHandOvers() == 2; })) << "both have been read";
    EXPECT_EQ(gaveUp.load(), 0);
    EXPECT_EQ(waited.load(), -1);
    EXPECT_TRUE(received.isEmpty());

    first.deliverHandOvers();
    (void)QTest::qWaitFor([&] { return waited.load() >= 0; }, 10000);
    patient.join();
    EXPECT_EQ(waited.load(), 1);
    EXPECT_EQ(received, QStringList{QStringLiteral("/plant/late.KTVSIMProj")});
}

// A running instance whose event loop does not run (it hangs) accepts the
// connection (the system does that for it) but answers nothing: the later
// start names it at once and gives up once the bound has passed.
TEST(SingleInstance, AHungRunningInstanceIsNamedAtOnceAndGivenUpOn)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    first.deliverHandOvers();
    SingleInstance second(name);
    QtMessages messages;
    QtMessages::recorded().clear();

    // On this thread, whose event loop does not run meanwhile.
    EXPECT_EQ(second.handOver(QStringLiteral("/plant/east.KTVSIMProj"), 5000, 300), HandOverResult::NoAnswer);
    const QString pid = QString::number(QCoreApplication::applicationPid());
    EXPECT_EQ(QtMessages::recorded().filter(QStringLiteral("running instance")),
              (QStringList{QStringLiteral("waiting for the running instance (process %1) to open "
                                          "/plant/east.KTVSIMProj")
                               .arg(pid),
                           QStringLiteral("the running instance (process %1) has not answered for 1 s: nothing was "
                                          "handed over; should it hang, end it and start the program again")
                               .arg(pid)}));
}

// A running instance that takes longer than the bound (a dialog its opening
// shows, a long opening) says meanwhile that it is alive: the later start waits.
TEST(SingleInstance, ARunningInstanceThatTakesLongerThanTheBoundIsWaitedFor)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    first.deliverHandOvers();
    QStringList received;
    QObject::connect(&first, &SingleInstance::handedOver, [&](const QString& text) {
        QEventLoop opening;
        QTimer::singleShot(2500, &opening, &QEventLoop::quit);
        opening.exec();
        received << text;
    });

    SingleInstance second(name);
    std::atomic<int> result{-1};
    std::thread sender([&] {
        result = second.handOver(QStringLiteral("/plant/west.KTVSIMProj"), 5000, 1500) == HandOverResult::Handled;
    });
    (void)QTest::qWaitFor([&] { return result.load() >= 0; }, 10000);
    sender.join();
    EXPECT_EQ(result.load(), 1);
    EXPECT_EQ(received, QStringList{QStringLiteral("/plant/west.KTVSIMProj")});
}

TEST(SingleInstance, AnOversizedHandOverIsRefused)
{
    const QString name = uniqueName();
    SingleInstance first(name);
    ASSERT_TRUE(first.claim());
    ASSERT_TRUE(first.listen());
    first.deliverHandOvers();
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
    (void)QTest::qWaitFor([&] { return closed.load(); }, 6000);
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
    EXPECT_EQ(nobody.handOver(QStringLiteral("/x"), 500, 500), HandOverResult::NoAnswer);
}

// A program of another user listening under the instance's name gets nothing:
// not the file name, not even the frame that brings a window forward.
TEST(SingleInstance, NothingIsHandedToAServerOfAnotherUser)
{
    if (getuid() != 0)
        GTEST_SKIP() << "serving a socket as another user needs root";
    // The other user's server listens in a folder it may write to; its socket
    // is then moved to the instance's name in the user's runtime folder.
    QTemporaryDir base(QStringLiteral("/tmp/tvsim-test-XXXXXX"));
    ASSERT_TRUE(base.isValid());
    ASSERT_EQ(chmod(QFile::encodeName(base.path()).constData(), 0711), 0);
    const QString runtimeFolder = base.path() + QStringLiteral("/run");
    const QString sharedFolder = base.path() + QStringLiteral("/shared");
    ASSERT_EQ(mkdir(QFile::encodeName(runtimeFolder).constData(), 0700), 0);
    ASSERT_EQ(mkdir(QFile::encodeName(sharedFolder).constData(), 0700), 0);
    ASSERT_EQ(chmod(QFile::encodeName(sharedFolder).constData(), 0777), 0);
    const ScopedEnvironmentVariable runtime("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder));
    SingleInstance second(uniqueName());
    ASSERT_EQ(second.socketPath().left(runtimeFolder.size() + 1), runtimeFolder + u'/');

    const QString listening = sharedFolder + QStringLiteral("/listening.sock");
    QProcess server;
    server.setReadChannel(QProcess::StandardError);
    server.start(QStringLiteral("setpriv"),
                 {QStringLiteral("--reuid=%1").arg(kOtherUser), QStringLiteral("--regid=%1").arg(kOtherUser),
                  QStringLiteral("--clear-groups"), QStringLiteral("socat"), QStringLiteral("-d"), QStringLiteral("-d"),
                  QStringLiteral("-u"), QStringLiteral("UNIX-LISTEN:") + listening, QStringLiteral("STDOUT")});
    ASSERT_TRUE(server.waitForStarted(5000));
    QByteArray log;
    (void)QTest::qWaitFor(
        [&] {
            log += server.readAllStandardError();
            return log.contains("listening on") || server.state() != QProcess::Running;
        },
        10000);
    ASSERT_TRUE(log.contains("listening on")) << log.toStdString();
    ASSERT_EQ(std::rename(QFile::encodeName(listening).constData(), QFile::encodeName(second.socketPath()).constData()),
              0);

    EXPECT_EQ(second.handOver(QStringLiteral("/plant/confidential.KTVSIMProj"), 5000, 300),
              HandOverResult::ForeignServer);
    // The server ends when the connection closes; whatever reached it came out on its output.
    if (!server.waitForFinished(5000))
        server.kill();
    server.waitForFinished(5000);
    EXPECT_EQ(server.readAllStandardOutput(), QByteArray());
}

// When the user's private temporary folder has been taken by someone else,
// the instance lives in a folder of the user's cache folder (one per machine),
// never in a folder others share; without that, it runs without the claim.
TEST(SingleInstance, AForeignPrivateFolderLeadsToNoSharedFolder)
{
    if (getuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    for (const bool cacheUsable : {true, false}) {
        SCOPED_TRACE(cacheUsable ? "a cache folder" : "no cache folder");
        // Short, whatever TMPDIR is: the socket's path has little room.
        const ShortTemporaryFolder systemTemp;
        ASSERT_TRUE(systemTemp.isValid());
        ASSERT_EQ(chmod(QFile::encodeName(systemTemp.path()).constData(), 01777), 0);
        const QByteArray taken =
            QFile::encodeName(systemTemp.path() + QStringLiteral("/tvsim-") + QString::number(getuid()));
        ASSERT_EQ(mkdir(taken.constData(), 0777), 0);
        ASSERT_EQ(chown(taken.constData(), kOtherUser, kOtherUser), 0);
        const ShortTemporaryFolder cacheBase;
        ASSERT_TRUE(cacheBase.isValid());
        QFile plain(cacheBase.path() + QStringLiteral("/file"));
        ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
        plain.close();
        // A cache folder below a plain file cannot be made.
        const QString cache =
            cacheBase.path() + (cacheUsable ? QStringLiteral("/cache") : QStringLiteral("/file/cache"));
        const ScopedEnvironmentVariable tmp("TMPDIR", QFile::encodeName(systemTemp.path()));
        const ScopedEnvironmentVariable runtime("XDG_RUNTIME_DIR", std::nullopt);
        const ScopedEnvironmentVariable cacheHome("XDG_CACHE_HOME", QFile::encodeName(cache));

        {
            // A name as short as the program's, as a socket's path has little room.
            SingleInstance instance(QStringLiteral("tvsim-test-%1").arg(QCoreApplication::applicationPid()));
            EXPECT_EQ(instance.available(), cacheUsable);
            if (cacheUsable) {
                // The folder of this machine (its host name, or a digest of a long one).
                const QString folder = QFileInfo(instance.socketPath()).path();
                EXPECT_TRUE(folder.startsWith(cache + QStringLiteral("/tvsim/run-"))) << folder.toStdString();
                EXPECT_EQ(QFileInfo(folder).path(), cache + QStringLiteral("/tvsim"));
                EXPECT_TRUE(instance.claim());
                EXPECT_TRUE(instance.listen());
            } else {
                EXPECT_EQ(instance.socketPath(), QString());
                EXPECT_FALSE(instance.claim());
                EXPECT_FALSE(instance.listen());
                EXPECT_EQ(instance.handOver(QStringLiteral("/plant/x.KTVSIMProj"), 200, 200), HandOverResult::NoAnswer);
            }
            // Nothing of the instance was left in the shared folder or the taken one.
            EXPECT_EQ(QDir(systemTemp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                      QStringList{QStringLiteral("tvsim-") + QString::number(getuid())});
            EXPECT_EQ(QDir(QFile::decodeName(taken)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
                      QStringList());
        }
    }
}

// A lock file that is not the user's own names no instance of the user's, even
// when it holds a live process of the program's name (here: this test
// program): the start runs by itself instead of handing over to nobody, and
// says why on the standard error.
struct ForeignLockCase {
    const char* name; // the case's test name
    const char* what;
    bool needsRoot; // giving a file to another user
};

class ForeignLockFile : public ::testing::TestWithParam<ForeignLockCase>
{
};

TEST_P(ForeignLockFile, IsNoRunningInstance)
{
    const ForeignLockCase& c = GetParam();
    SCOPED_TRACE(c.what);
    if (c.needsRoot && getuid() != 0)
        GTEST_SKIP() << c.what << ": giving a file to another user needs root";
    const PrivateRuntimeFolder runtime;
    ASSERT_TRUE(runtime.made());
    const QString runtimeFolder = runtime.path();
    const QString name = uniqueName();
    const QString lockPath = runtimeFolder + u'/' + name + QStringLiteral(".lock");

    // What a lock of a live process of this program's name holds.
    QByteArray held;
    {
        QLockFile live(runtime.base() + QStringLiteral("/live.lock"));
        ASSERT_TRUE(live.tryLock(0));
        QFile f(runtime.base() + QStringLiteral("/live.lock"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        held = f.readAll();
    }
    const QString planted = c.needsRoot ? lockPath : runtime.base() + QStringLiteral("/elsewhere.lock");
    {
        QFile f(planted);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(held);
    }
    if (c.needsRoot) {
        ASSERT_EQ(chown(QFile::encodeName(lockPath).constData(), kOtherUser, kOtherUser), 0);
    } else {
        ASSERT_TRUE(QFile::link(planted, lockPath));
    }

    QtMessages messages;
    QtMessages::recorded().clear();
    SingleInstance instance(name);
    EXPECT_FALSE(instance.claim());
    EXPECT_FALSE(instance.available()) << "this start would hand over to no instance of the user's";
    EXPECT_FALSE(instance.listen());
    EXPECT_EQ(QtMessages::count(lockPath), 1) << QtMessages::recorded().join(u'\n').toStdString();
    // What the other user left stays as it was.
    QFile left(planted);
    ASSERT_TRUE(left.open(QIODevice::ReadOnly));
    EXPECT_EQ(left.readAll(), held);
}

INSTANTIATE_TEST_SUITE_P(
    SingleInstance, ForeignLockFile,
    ::testing::Values(ForeignLockCase{"LockFileOfAnotherUser", "a lock file of another user", true},
                      ForeignLockCase{"LinkInTheLockFilesPlace", "a link in the lock file's place", false}),
    [](const ::testing::TestParamInfo<ForeignLockCase>& info) { return std::string(info.param.name); });

} // namespace
