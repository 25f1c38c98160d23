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
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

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
        runtime = testing_support::scratchFolder() + "/handover-" + QString::number(QCoreApplication::applicationPid());
        QDir(runtime).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(runtime + "/tmp"));
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    }
    void TearDown() override
    {
        if (first.state() != QProcess::NotRunning) {
            first.terminate();
            if (!first.waitForFinished(10000))
                first.kill();
            first.waitForFinished(5000);
        }
        if (!runtime.isEmpty()) // an empty name is the working folder
            QDir(runtime).removeRecursively();
        ProjectStartTest::TearDown();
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
    const QDeadlineTimer deadline(60000);
    while (claimHolder() != first.processId() && !deadline.hasExpired() && first.state() == QProcess::Running)
        QThread::msleep(2);
    ASSERT_EQ(claimHolder(), first.processId()) << "the first instance does not hold the claim";
    EXPECT_FALSE(second.claim());
    first.waitForReadyRead(0);
    ASSERT_FALSE(first.readAllStandardOutput().contains("shown")) << "the first instance had already started";

    EXPECT_EQ(second.handOver(project, 10000, 60000), HandOverResult::Handled);

    // Handled means opened: the project's information is in the first instance's temporary folder.
    const QString information = openedProjectInformationFile(runtime + "/tmp");
    const QDeadlineTimer written(5000);
    bool opened = false;
    while (!(opened = fileBytes(information).contains("Handed over at the start")) && !written.hasExpired())
        QThread::msleep(20);
    EXPECT_TRUE(opened) << "the project handed over did not open";
}

} // namespace
