// "Restart now" after a support file has been imported through the main
// window: this test process is the running program (it holds the
// single-instance claim), imports a definition file of a new software version
// through FILE > Open > Browse, and answers Yes twice. Once it has let go of
// its claim, the program it restarts (the built tvsim, on a copy of the
// program folder) must be running and offer the new version: a project of
// that version handed over to it opens without a word.

#include "app/startup/ProgramRestart.h"
#include "ProjectStartFixture.h"
#include "ScriptedFileDialogs.h"
#include "TestSupport.h"
#include "app/mainwindow/RecentDocumentsPane.h"
#include "app/startup/SingleInstance.h"
#include "app/startup/StartupSequence.h"
#include "controls/Backstage.h"
#include "files/FileProject.h"
#include "files/ProjectFileTestSupport.h"
#include "model/CatalogueLookups.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace project_test;
using testing_support::ScopedEnvironmentVariable;

namespace
{

bool writeBytes(const QString& Name, const QByteArray& Bytes)
{
    QFile f(Name);
    return f.open(QIODevice::WriteOnly) && f.write(Bytes) == Bytes.size();
}

// Copies what a folder holds into another, leaving the files already there.
void copyMissing(const QString& From, const QString& To)
{
    QDirIterator it(From, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = To + u'/' + QDir(From).relativeFilePath(source);
        QDir().mkpath(QFileInfo(target).absolutePath());
        if (!QFileInfo::exists(target)) {
            ASSERT_TRUE(QFile::copy(source, target)) << qPrintable(target);
        }
    }
}

// A program started on the program folder: the process (not this one) whose
// environment names it. Zero when there is none.
qint64 programStartedOn(const QString& Folder)
{
    const QByteArray wanted = "TVSIM_PROGRAM_FOLDER=" + QFile::encodeName(Folder);
    for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number || pid == QCoreApplication::applicationPid())
            continue;
        if (fileBytes(QStringLiteral("/proc/%1/environ").arg(pid)).split('\0').contains(wanted))
            return pid;
    }
    return 0;
}

class RestartAfterImport : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        // Named before anything can stop the set-up: the tear-down removes it.
        runtime = testing_support::shortScratchFolder() + "/run-" + QString::number(QCoreApplication::applicationPid());
        built = Program_Folder; // the build's program folder, with the program itself
        ASSERT_NO_FATAL_FAILURE(openShippedProgramFolder());
        ASSERT_NO_FATAL_FAILURE(copyMissing(built, folder));
        QDir(runtime).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(runtime));
        ASSERT_EQ(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    }
    void TearDown() override
    {
        if (restarted > 0) {
            ::kill(static_cast<pid_t>(restarted), SIGTERM);
            (void)QTest::qWaitFor([this] { return ::kill(static_cast<pid_t>(restarted), 0) != 0; }, 10000);
        }
        if (!runtime.isEmpty()) // an empty name is the working folder
            QDir(runtime).removeRecursively();
        ProjectStartTest::TearDown();
    }

    QString built;
    QString runtime;
    qint64 restarted = 0;
};

TEST_F(RestartAfterImport, TheProgramStartsAgainAndOffersTheImportedVersion)
{
    // A definition file of a version the program does not know yet: the shipped one, renumbered.
    QByteArray definition = fileBytes(folder + "/TVM_1021_ScheduledRun.KCMTVPFls");
    ASSERT_TRUE(definition.contains("[NEW SOFTWARE VERSION]\r\n1021"));
    definition.replace("[NEW SOFTWARE VERSION]\r\n1021", "[NEW SOFTWARE VERSION]\r\n1025");
    definition.replace("1021 Scheduled Run", "1025 Restart Check");
    const QString imported = testing_support::scratchFolder() + "/TVM_1025_RestartCheck.KCMTVPFls";
    ASSERT_TRUE(writeBytes(imported, definition));

    // A project of that version: one of 1021, renumbered.
    ASSERT_NO_FATAL_FAILURE(loadTiveraMaxProject(1021));
    Project_Network.Project_Info = QStringLiteral("{\\rtf1 Restart check}");
    const QString project = testing_support::scratchFolder() + "/restart-check.KTVSIMProj";
    ASSERT_TRUE(Write_Project_File(Project_Network, project));
    QByteArray projectBytes = fileBytes(project);
    ASSERT_TRUE(projectBytes.contains("[SOFTWARE VERSION]\r\n\r\n1021\r\n"));
    projectBytes.replace("[SOFTWARE VERSION]\r\n\r\n1021\r\n", "[SOFTWARE VERSION]\r\n\r\n1025\r\n");
    ASSERT_TRUE(writeBytes(project, projectBytes));
    TDDB::Dispose_active_record(DriveRecord(1));
    Project_Network.Project_Info.clear();

    saveOptionsOpeningOnlyTheProject(); // for the restarted program

    const ScopedEnvironmentVariable programFolder("TVSIM_PROGRAM_FOLDER", QFile::encodeName(folder));
    const ScopedEnvironmentVariable runtimeFolder("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const ScopedEnvironmentVariable platform("QT_QPA_PLATFORM", QByteArray("offscreen"));
    ASSERT_TRUE(QDir().mkpath(runtime + "/tmp"));
    const ScopedEnvironmentVariable temporary("TMPDIR", QFile::encodeName(runtime + "/tmp"));
    window->show();
    QString socket;
    {
        const RestartOnExit restart(built + "/tvsim");
        {
            SingleInstance running(kSingleInstanceName);
            ASSERT_TRUE(running.claim());
            ASSERT_TRUE(running.listen());
            socket = running.socketPath();

            window->ShowBackstage(true);
            window->BackstageView()->setActiveTab(kBackstageOpenTab);
            auto* pane = window->findChild<TRecentDocumentsPane*>();
            ASSERT_NE(pane, nullptr);
            if (!pane->ComputerLocation()->isChecked())
                QTest::mouseClick(pane->ComputerLocation(), Qt::LeftButton);
            auto* browse = pane->findChild<QPushButton*>(QStringLiteral("btnBrowsePath"));
            ASSERT_TRUE(browse && browse->isVisible());
            modal::ScriptedAnswers answers;
            chooseFile(answers, file_dialogs::kOpenFileKind, imported);
            answers.push(mrYes); // import it
            answers.push(mrYes); // restart now
            QTest::mouseClick(browse, Qt::LeftButton);
            EXPECT_EQ(texts(answers, messages::kMessageKind),
                      (QStringList{"Import support file", "Support file successfully imported!"}));
            EXPECT_EQ(fileBytes(folder + "/TVM_1025_RestartCheck.KCMTVPFls"), definition);
            EXPECT_FALSE(window->isVisible()); // the program ends
            // Nothing is started while this program holds the claim: it would hand over to it and end.
            EXPECT_EQ(programStartedOn(folder), 0);
        }
    } // the claim is given up, then the program starts again

    (void)QTest::qWaitFor([&] { return (restarted = otherClaimHolder(socket)) != 0; }, 90000);
    ASSERT_GT(restarted, 0) << "no program holds the claim";
    EXPECT_EQ(programStartedOn(folder), restarted);

    // A project of the new version handed over opens there: its information reaches the program's
    // temporary folder. A hand-over to a start still under way waits for its window; should one still
    // go unanswered, it is handed over again until the deadline.
    const QString information = openedProjectInformationFile(runtime + "/tmp");
    SingleInstance later(kSingleInstanceName);
    EXPECT_FALSE(later.claim());
    const bool opened = QTest::qWaitFor(
        [&] {
            later.handOver(project, 5000, 10000);
            return QTest::qWaitFor([&] { return fileBytes(information).contains("Restart check"); }, 2000);
        },
        90000);
    EXPECT_TRUE(opened) << "the project of the imported version did not open";
}

} // namespace
