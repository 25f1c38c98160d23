// A second start hands its project over while the first instance (the built
// tvsim, a process of its own) is still starting: the hand-over waits until
// the first instance's window is ready, which then opens the project, and
// only then is the second start told it was handled.

#include "ProjectStartFixture.h"
#include "TestSupport.h"
#include "app/startup/SingleInstance.h"
#include "app/startup/StartupSequence.h"
#include "files/FileProject.h"
#include "files/ProjectFileTestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

using namespace project_test;
using testing_support::ScopedEnvironmentVariable;

namespace
{

class HandOverAtStart : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        runtime =
            testing_support::shortScratchFolder() + "/handover-" + QString::number(QCoreApplication::applicationPid());
        QDir(runtime).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(runtime + "/tmp"));
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    }
    void TearDown() override
    {
        if (first.state() != QProcess::NotRunning) {
            ::kill(pid_t(first.processId()), SIGCONT); // one the test stopped
            first.terminate();
            if (!first.waitForFinished(10000))
                first.kill();
            first.waitForFinished(5000);
        }
        if (!runtime.isEmpty()) // an empty name is the working folder
            QDir(runtime).removeRecursively();
        ProjectStartTest::TearDown();
    }

    // Starts the built program as the first instance; it says "shown" once its window shows, then waits.
    void startFirst()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TVSIM_PROGRAM_FOLDER", Program_Folder);
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("TMPDIR", runtime + "/tmp");
        environment.insert("XDG_RUNTIME_DIR", runtime);
        environment.insert("TVSIM_STARTUP_PROBE", "close");
        first.setProcessEnvironment(environment);
        first.start(Program_Folder + "/tvsim", {});
        ASSERT_TRUE(first.waitForStarted(10000));
    }

    QString runtime;
    QProcess first;
};

TEST_F(HandOverAtStart, AProjectHandedOverWhileTheFirstInstanceStartsOpensThere)
{
    // The project handed over: a new one, with information that shows where it opens.
    ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
    Project_Network.Project_Info = QStringLiteral("{\\rtf1 Handed over at the start}");
    const QString project = testing_support::scratchFolder() + "/handed-over.KTVSIMProj";
    ASSERT_TRUE(Write_Project_File(Project_Network, project));

    saveOptionsOpeningOnlyTheProject(); // for the first instance

    const ScopedEnvironmentVariable runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TVSIM_PROGRAM_FOLDER", Program_Folder);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("TMPDIR", runtime + "/tmp");
    environment.insert("TVSIM_STARTUP_PROBE", "close"); // says "shown" once the window is shown, then waits
    first.setProcessEnvironment(environment);
    first.start(Program_Folder + "/tvsim", {});
    ASSERT_TRUE(first.waitForStarted(10000));

    // As soon as the first instance holds the claim, a second start hands its project over.
    SingleInstance second(kSingleInstanceName);
    const auto claimHolder = [&] { return otherClaimHolder(second.socketPath()); };
    (void)QTest::qWaitFor([&] { return claimHolder() == first.processId() || first.state() != QProcess::Running; },
                          60000);
    ASSERT_EQ(claimHolder(), first.processId()) << "the first instance does not hold the claim";
    EXPECT_FALSE(second.claim());
    first.waitForReadyRead(0);
    ASSERT_FALSE(first.readAllStandardOutput().contains("shown")) << "the first instance had already started";

    EXPECT_EQ(second.handOver(project, 10000, 60000), HandOverResult::Handled);

    // Handled means opened: the project's information is in the first instance's temporary folder.
    const QString information = openedProjectInformationFile(runtime + "/tmp");
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileBytes(information).contains("Handed over at the start"); }))
        << "the project handed over did not open";
}

// A first instance that hangs (here: stopped) answers nothing: a later start
// says at once that it waits for it, naming its process, and gives up after
// seconds with a failure, instead of waiting for minutes without a word.
TEST_F(HandOverAtStart, ALaterStartNamesAHungFirstInstanceAtOnceAndGivesUpOnItSoon)
{
    saveOptionsOpeningOnlyTheProject();
    ASSERT_NO_FATAL_FAILURE(startFirst());
    QByteArray shown;
    (void)QTest::qWaitFor(
        [&] {
            shown += first.readAllStandardOutput();
            return shown.contains("shown") || first.state() != QProcess::Running;
        },
        60000);
    ASSERT_TRUE(shown.contains("shown")) << first.readAllStandardError().toStdString();
    ASSERT_EQ(::kill(pid_t(first.processId()), SIGSTOP), 0);

    const QString project = runtime + "/handed over.KTVSIMProj";
    {
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    QProcess later;
    later.setProcessEnvironment(first.processEnvironment());
    later.start(Program_Folder + "/tvsim", {project});
    ASSERT_TRUE(later.waitForStarted(10000));
    const QByteArray waiting = QFile::encodeName(
        QStringLiteral("waiting for the running instance (process %1) to open %2").arg(first.processId()).arg(project));
    QByteArray said;
    (void)QTest::qWaitFor(
        [&] {
            said += later.readAllStandardError();
            return said.contains(waiting) || later.state() != QProcess::Running;
        },
        30000);
    EXPECT_TRUE(said.contains(waiting)) << said.toStdString();
    EXPECT_EQ(later.state(), QProcess::Running) << "the later start said so only when it ended";

    // Not minutes: the test's own bound is a minute.
    const bool ended = later.waitForFinished(60000);
    if (!ended)
        later.kill();
    later.waitForFinished(10000);
    said += later.readAllStandardError();
    ASSERT_TRUE(ended) << "the later start still waits";
    EXPECT_EQ(later.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(later.exitCode(), 1);
    EXPECT_TRUE(said.contains(QFile::encodeName(
        QStringLiteral("the running instance (process %1) has not answered for 15 s: nothing was handed over")
            .arg(first.processId()))))
        << said.toStdString();
}

} // namespace
