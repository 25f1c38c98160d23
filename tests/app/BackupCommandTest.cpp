// The main window's Mobile Backup command over the project fixture, with the
// sample drive data library serving the library drive.

#include "ProjectWindowTest.h"
#include "ScriptedFileDialogs.h"
#include "StrayKeys.h"
#include "TestSupport.h"
#include "app/mainwindow/Mainform1.h"
#include "app/project/BackupExportCommand.h"
#include "drivedata/DriveDllBinding.h"
#include "drivedata/SampleDriveLibraryFixture.h"
#include "files/ProjectFileFixture.h"
#include "files/ProjectFileTestSupport.h"
#include "model/SetupOptions.h"
#include "platform/ModalSeam.h"
#include "pumpmodel/UnitInitialization.h"

#include <QAction>
#include <QDir>
#include <gtest/gtest.h>
#include <memory>

using namespace project_fixture;
using namespace project_test;

namespace
{

class BackupCommand : public ProjectWindowTest
{
protected:
    void SetUp() override
    {
        ProjectWindowTest::SetUp();
        savedProgramFolder_ = Program_Folder;
    }
    void TearDown() override
    {
        FreeDriveDll();
        Program_Folder = savedProgramFolder_;
        ProjectWindowTest::TearDown();
    }

    // The fixture's library series TVL, served by the sample library.
    void openLibraryDrive()
    {
        fixture->openDrive(2, 1);
        Program_Folder = testing_support::sampleProgramFolder();
        ASSERT_TRUE(LoadDriveDll(u"TVP"_qs, 1013));
        Project_Status = Project_Tabs_Type::Project_Active;
    }
    // The command on the first drive of the fixture's series at Series: no
    // file is asked for; what the user is told.
    QStringList refusalFor(int32_t Series)
    {
        fixture->openDrive(Series, 1);
        Project_Status = Project_Tabs_Type::Project_Active;
        modal::ScriptedAnswers answers;
        trigger();
        EXPECT_EQ(answers.count(file_dialogs::kSaveFileKind), 0);
        return texts(answers);
    }
    void trigger()
    {
        QAction* a = window->command(u"MobileBackupButton"_qs);
        ASSERT_NE(a, nullptr);
        window->StatusBarInfoUpdateTimer(); // the commands follow the project state
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
    }

private:
    QString savedProgramFolder_;
};

TEST_F(BackupCommand, SavesTheArchiveUnderTheChosenNameAndAsksBeforeReplacingIt)
{
    openLibraryDrive();
    const QString path = folder + u"/plant.cmbkp"_qs;
    {
        modal::ScriptedAnswers answers;
        chooseFile(answers, file_dialogs::kSaveFileKind, folder + u"/plant.txt"_qs);
        trigger();
        ASSERT_EQ(answers.count(file_dialogs::kSaveFileKind), 1);
        EXPECT_EQ(answers.asked()[0].title, kBackupDialogTitle);
        EXPECT_EQ(DialogNameFilters(answers.asked()[0].details.value(file_dialogs::kFilter).toString()),
                  QStringList{u"Mobile App Backup (*.cmbkp)"_qs});
        EXPECT_EQ(texts(answers), QStringList());
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{u"plant.cmbkp"_qs});
    const QByteArray first = fileBytes(path);
    EXPECT_TRUE(first.startsWith("PK"));

    QFile::resize(path, 2); // so that a replaced file shows
    const struct {
        const char* way;
        int answer; // none: a user who goes on typing in the real box
        bool replaced;
    } ways[] = {{"No", mrNo, false}, {"stray keys", -1, false}, {"Yes", mrYes, true}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        modal::ScriptedAnswers answers;
        chooseFile(answers, file_dialogs::kSaveFileKind, path);
        if (w.answer < 0)
            answers.handle(messages::kMessageDialogKind, stray_keys::Answer);
        else
            answers.push(w.answer);
        trigger();
        EXPECT_EQ(texts(answers), QStringList{path + u" already exists!\rDo you want to replace it?"_qs});
        EXPECT_EQ(fileBytes(path).size() > 2, w.replaced);
    }
}

// The save dialog starts beside the project's file, else in the default
// project folder: never in the program's working folder.
TEST_F(BackupCommand, TheSaveDialogStartsInTheProjectsFolder)
{
    openLibraryDrive();
    TPSetupOptions* const registered = MutableSetupOptions();
    TPSetupOptions options = SetupOptions();
    options.ProjectFolderDefault = folder + u"/projects"_qs;
    RegisterSetupOptions(&options);
    const struct {
        QString savedFileName;
        QString initialDir;
    } cases[] = {
        {folder + u"/site/North.KTVSIMProj"_qs, folder + u"/site"_qs},
        {QString(), folder + u"/projects"_qs},
    };
    for (const auto& c : cases) {
        Project_Network.Saved_File_Name = c.savedFileName;
        modal::ScriptedAnswers answers;
        answers.push(mrCancel);
        trigger();
        EXPECT_EQ(answers.count(file_dialogs::kSaveFileKind), 1);
        if (!answers.asked().empty()) {
            EXPECT_EQ(answers.asked()[0].details.value(file_dialogs::kInitialDir).toString(), c.initialDir);
        }
    }
    Project_Network.Saved_File_Name.clear();
    RegisterSetupOptions(registered);
}

TEST_F(BackupCommand, ADatabaseDriveHasNoBackupAndNoFileIsAskedFor)
{
    // The user learns which drives have a backup and what to do instead, in the terms of the program's windows.
    EXPECT_EQ(refusalFor(1),
              QStringList{u"Mobile Backup is not available for TVX drives (software 1030). The mobile app takes "
                          u"backups only of drive series that come with their own drive data library (here: TVL). "
                          u"To keep the settings of this drive, save the project."_qs});
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST_F(BackupCommand, ALibraryDriveWhoseLibraryIsNotLoadedSaysSo)
{
    EXPECT_EQ(refusalFor(2),
              QStringList{u"Mobile Backup is not available for TVL drives (software 2000): the drive data library "
                          u"of the drive is not loaded."_qs});
}

} // namespace
