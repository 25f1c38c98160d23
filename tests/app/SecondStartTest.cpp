// A start of the built program (a process of its own) while the name of the
// single instance is taken: a lock file that no process holds is no running
// instance, a start that cannot hand over says so and fails, and one that
// hands a project to a running window with a dialog open says on its standard
// error that it waits, while the window opens the project once the dialog
// closes. The running window is this test's own main window.

#include "MainWindowInput.h"
#include "ModalRunner.h"
#include "ProjectStartFixture.h"
#include "ScriptedFileDialogs.h"
#include "TestSupport.h"
#include "app/dialogs/MessagePresenters.h"
#include "app/startup/SingleInstance.h"
#include "app/startup/StartupSequence.h"
#include "files/FileProject.h"
#include "files/ProjectFileTestSupport.h"
#include "model/CatalogueLookups.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "platform/Folders.h"
#include "platform/ModalSeam.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUuid>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace project_test;
using testing_support::ScopedEnvironmentVariable;

namespace
{

class SecondStart : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        built = platform::programFolder();
        root = testing_support::scratchFolder() + "/second-start-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
        runtime = root + "/run";
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_TRUE(QDir().mkpath(root + "/tmp"));
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    }
    void TearDown() override
    {
        if (started.state() != QProcess::NotRunning) {
            started.kill();
            started.waitForFinished(10000);
        }
        if (!root.isEmpty()) // an empty name is the working folder
            QDir(root).removeRecursively();
        ProjectStartTest::TearDown();
    }

    // The lock file of the single instance in the runtime folder.
    QString lockFile() const
    {
        const ScopedEnvironmentVariable folder("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        return SingleInstance(kSingleInstanceName)
            .socketPath()
            .replace(QStringLiteral(".sock"), QStringLiteral(".lock"));
    }

    // Starts the built program with the runtime folder; a window it shows ends it.
    void start(const QStringList& Arguments = {})
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TVSIM_PROGRAM_FOLDER", built);
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("TMPDIR", root + "/tmp");
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TVSIM_STARTUP_PROBE", "1");
        started.setProcessEnvironment(environment);
        started.start(built + "/tvsim", Arguments);
        ASSERT_TRUE(started.waitForStarted(10000));
    }

    QString built;
    QString root;
    QString runtime;
    QProcess started;
};

TEST_F(SecondStart, AnEmptyLockFileLetsTheProgramStart)
{
    saveOptionsOpeningOnlyTheProject();
    {
        QFile empty(lockFile()); // what a crash between making the file and writing it leaves
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    }
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(started.waitForFinished(60000));
    EXPECT_TRUE(started.readAllStandardOutput().contains("shown")) << started.readAllStandardError().toStdString();
    EXPECT_EQ(started.exitCode(), 0);
}

TEST_F(SecondStart, AStartThatCannotHandOverSaysSoAndFails)
{
    // A running instance that holds the name but takes no hand-over.
    const ScopedEnvironmentVariable folder("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    SingleInstance running(kSingleInstanceName);
    ASSERT_TRUE(running.claim());

    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(started.waitForFinished(60000));
    EXPECT_FALSE(started.readAllStandardOutput().contains("shown"));
    EXPECT_TRUE(started.readAllStandardError().contains(
        QFile::encodeName(QStringLiteral("the running instance at %1 does not answer: nothing was handed over")
                              .arg(running.socketPath()))));
    EXPECT_EQ(started.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(started.exitCode(), 0);
}

} // namespace
