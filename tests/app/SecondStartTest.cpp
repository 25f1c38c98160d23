// A start of the built program (a process of its own) while the name of the
// single instance is taken: a lock file that no process holds is no running
// instance, a start that cannot hand over says so and fails, and one that
// hands a project to a running window with a dialog open says on its standard
// error that it waits, while the window opens the project once the dialog
// closes; a named pipe handed over is named there as what it is. The running
// window is this test's own main window.

#include "AskedTexts.h"
#include "BuiltProgramStart.h"
#include "MainWindowInput.h"
#include "ModalRunner.h"
#include "ProjectStartFixture.h"
#include "ScriptedFileDialogs.h"
#include "TestSupport.h"
#include "app/dialogs/MessagePresenters.h"
#include "app/project/ProjectCommands.h"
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
#include <unistd.h>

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
        // Its runtime folder leaves room for the socket, whatever TMPDIR is.
        root = testing_support::shortScratchFolder() + "/second-start-" +
               QUuid::createUuid().toString(QUuid::WithoutBraces);
        runtime = root + "/run";
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_TRUE(QDir().mkpath(root + "/tmp"));
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    }
    void TearDown() override
    {
        EndStartedProgram(started, root);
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

    // The running instance: this test's window, as the program's main wires it.
    void listenWithTheWindow(SingleInstance& running)
    {
        ASSERT_TRUE(running.claim());
        ASSERT_TRUE(running.listen());
        QObject::connect(&running, &SingleInstance::activationRequested, window.get(), &TMainform1::BringToFront);
        QObject::connect(&running, &SingleInstance::handedOver, window.get(), &TMainform1::WMCopyData);
        running.deliverHandOvers();
        window->show();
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

// While the running window shows a dialog (a real message box) a second start
// hands it a project: a question it was asking already, or the one that
// opening the project asks (whether to save the modified project).
TEST_F(SecondStart, AProjectHandedOverWhileADialogIsOpenOpensWhenItClosesAndTheSecondStartSaysItWaits)
{
    ASSERT_NO_FATAL_FAILURE(openShippedProgramFolder());
    ASSERT_NO_FATAL_FAILURE(loadTiveraMaxProject(1020));
    const QString open = root + "/open.KTVSIMProj";
    const QString handedOver = root + "/handed over.KTVSIMProj";
    ASSERT_TRUE(Write_Project_File(Project_Network, open));
    ASSERT_TRUE(QFile::copy(open, handedOver));
    TDDB::Dispose_active_record(DriveRecord(1));
    // The window opens a project as the program's does.
    window->Services.openFile = [this](const QString& FileName) { window->ProjectCommands().OpenFile(FileName); };
    MutableSetupOptions()->SHOW_PROJECT_INFO = false;
    MutableSetupOptions()->SHOWAPP_WINDOW = false;

    const ScopedEnvironmentVariable folder("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    SingleInstance running(kSingleInstanceName);
    ASSERT_NO_FATAL_FAILURE(listenWithTheWindow(running));
    const QByteArray waiting = QFile::encodeName(QStringLiteral("the running instance shows a dialog: it opens %1 "
                                                                "when its dialog closes; this start waits until then")
                                                     .arg(handedOver));

    const struct {
        const char* what;
        bool modifiedProjectOpen; // else no project: Active Application asks to start one
        QString question;
        QMessageBox::StandardButton answer;
    } cases[] = {
        {"a question asked before the hand-over", false,
         QStringLiteral("There is currently no project active, would you like to start a new project?"),
         QMessageBox::Cancel},
        {"the question the hand-over asks", true, QStringLiteral("Save active project?"), QMessageBox::No},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.modifiedProjectOpen) {
            window->ProjectCommands().OpenFile(open);
            ASSERT_EQ(Project_Network.Saved_File_Name, open);
            Project_Network.Project_Modified = true;
        } else {
            ASSERT_NE(Project_Status, Project_Tabs_Type::Project_Active);
        }
        modal::ScriptedAnswers answers;
        answers.handle(messages::kMessageDialogKind, [](modal::Question& q) { return PresentMessageQuestion(q); });
        QByteArray said;
        QString openWhileAsked = QStringLiteral("(not asked)");
        const WhenModalShows whileAsked([&](QWidget* box) {
            if (started.state() == QProcess::NotRunning) {
                ASSERT_NO_FATAL_FAILURE(start({handedOver}));
            }
            (void)QTest::qWaitFor(
                [&] {
                    said += started.readAllStandardError();
                    return said.contains(waiting) || started.state() != QProcess::Running;
                },
                30000);
            openWhileAsked = Project_Network.Saved_File_Name;
            qobject_cast<QMessageBox*>(box)->button(c.answer)->click();
        });
        if (c.modifiedProjectOpen) {
            ASSERT_NO_FATAL_FAILURE(start({handedOver}));
        } else {
            ASSERT_TRUE(window_input::clickRibbonButton(*window, QStringLiteral("ApplicationDemoButton")));
        }
        // The project opens once the dialog has closed, and only then is the second start done.
        EXPECT_TRUE(QTest::qWaitFor([&] { return started.state() == QProcess::NotRunning; }, 30000));
        EXPECT_TRUE(said.contains(waiting)) << said.toStdString();
        EXPECT_EQ(openWhileAsked, c.modifiedProjectOpen ? open : QString());
        EXPECT_EQ(started.exitCode(), 0);
        EXPECT_FALSE(started.readAllStandardOutput().contains("shown"));
        EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
        EXPECT_EQ(Project_Network.Saved_File_Name, handedOver);
        EXPECT_EQ(texts(answers), QStringList{c.question});
    }
}

// A named pipe on the command line of a second start is handed over like a
// project file; the running window names it as the first start does, and the
// second start says that it handed it over.
TEST_F(SecondStart, APipeHandedOverIsNamedInTheRunningWindowAndTheSecondStartSaysItHandedItOver)
{
    ASSERT_NO_FATAL_FAILURE(openShippedProgramFolder());
    window->Services.openFile = [this](const QString& FileName) { window->ProjectCommands().OpenFile(FileName); };
    const QString pipe = root + "/pipe.KTVSIMProj";
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    const ScopedEnvironmentVariable folder("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    SingleInstance running(kSingleInstanceName);
    ASSERT_NO_FATAL_FAILURE(listenWithTheWindow(running));
    modal::ScriptedAnswers answers;
    // Started in the pipe's folder, so that the second start makes the full path itself.
    started.setWorkingDirectory(root);
    ASSERT_NO_FATAL_FAILURE(start({"pipe.KTVSIMProj"}));
    QByteArray said;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            said += started.readAllStandardError();
            return started.state() == QProcess::NotRunning;
        },
        60000));
    said += started.readAllStandardError();

    ASSERT_EQ(AskedTexts(answers), QStringList{"File is not a regular file!"});
    EXPECT_EQ(answers.asked()[0].comment,
              pipe + " is a named pipe, not a regular file. Only a regular file opens as a project.");
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
    EXPECT_EQ(started.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(started.exitCode(), 0);
    EXPECT_FALSE(started.readAllStandardOutput().contains("shown"));
    const QString handedOver =
        QStringLiteral("handed %1 over to the running instance (process %2)").arg(pipe).arg(::getpid());
    EXPECT_TRUE(QString::fromLocal8Bit(said).contains(handedOver)) << said.toStdString();
}

} // namespace
