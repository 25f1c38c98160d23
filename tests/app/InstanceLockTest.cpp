// The lock file of the single instance: only a process that holds it is a
// running instance, so a file left by one that ended (however it ended, and
// whatever the file holds) is taken over.

#include "app/startup/SingleInstance.h"

#include "PrivateRuntimeFolder.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using testing_support::ScopedEnvironmentVariable;

namespace
{

QString lockTestName()
{
    return QStringLiteral("tvsim-lock-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The lock file of an instance of this name in the runtime folder.
QString lockFileOf(const QString& RuntimeFolder, const QString& Name)
{
    return RuntimeFolder + u'/' + Name + QStringLiteral(".lock");
}

// A lock file that no process holds is stale, whatever it holds: the
// instance's mark goes away when its process ends, however it ends.
TEST(InstanceLock, ALockFileNoProcessHoldsIsTakenOver)
{
    // The id of a process that has ended.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const struct {
        const char* what;
        QByteArray held;
    } cases[] = {
        {"an empty lock file (a crash between making and writing it)", ""},
        {"one that holds no process id", "not a process\n"},
        {"one that names a process that has ended", QByteArray::number(ended) + "\ntvsim\nhost\n"},
        {"one that names a live process that does not hold it", QByteArray::number(::getpid()) + "\ntvsim\nhost\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PrivateRuntimeFolder runtime;
        ASSERT_TRUE(runtime.made());
        const QString runtimeFolder = runtime.path();
        const QString name = lockTestName();
        {
            QFile f(lockFileOf(runtimeFolder, name));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            ASSERT_EQ(f.write(c.held), c.held.size());
        }

        SingleInstance instance(name);
        EXPECT_TRUE(instance.claim());
        EXPECT_TRUE(instance.listen());
        // The file now names this process, and holds the name for it.
        qint64 pid = 0;
        QString host, application;
        EXPECT_TRUE(QLockFile(lockFileOf(runtimeFolder, name)).getLockInfo(&pid, &host, &application));
        EXPECT_EQ(pid, QCoreApplication::applicationPid());
        SingleInstance later(name);
        EXPECT_FALSE(later.claim());
    }
}

// Another process that holds the lock file is a running instance until it ends.
TEST(InstanceLock, ALockFileAnotherProcessHoldsIsARunningInstanceUntilItEnds)
{
    const PrivateRuntimeFolder runtime;
    ASSERT_TRUE(runtime.made());
    const QString runtimeFolder = runtime.path();
    const QString name = lockTestName();
    const QString lock = lockFileOf(runtimeFolder, name);
    {
        QFile f(lock);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // flock(1) holds it for as long as the command it runs reads its input.
    QProcess holder;
    holder.start(QStringLiteral("flock"),
                 {QStringLiteral("--nonblock"), lock, QStringLiteral("-c"), QStringLiteral("echo held; exec cat")});
    ASSERT_TRUE(holder.waitForStarted(5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return holder.canReadLine() || holder.state() != QProcess::Running; }, 10000));
    ASSERT_EQ(holder.readLine(), "held\n");

    SingleInstance instance(name);
    EXPECT_FALSE(instance.claim());
    EXPECT_TRUE(instance.available());

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_TRUE(instance.claim());
}

} // namespace
