// The main window's Convert Project command on the shipped drive database: the
// converted drive becomes the project's drive, the project counts as modified
// and saving it asks where, proposing a name after the target series.

#include "ModalRunner.h"
#include "ProjectStartFixture.h"
#include "TestSupport.h"
#include "app/project/ProjectCommands.h"
#include "app/project/ProjectFileDialogs.h"
#include "files/FileProject.h"
#include "files/forms/DriveConvert.h"
#include "model/CatalogueLookups.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace project_test;

namespace
{

class ConvertProject : public ProjectStartTest
{
protected:
    void SetUp() override
    {
        ProjectStartTest::SetUp();
        openShippedDatabase();
        // An open Tivera Max 1010 project saved in a folder of its own.
        Drive_Prm_Array& d = DriveRecord(1);
        d.Active_Drive_Series_Index = FindSeriesByName("TVM");
        d.Active_Flash_Series_Index = FindFlashVersion(d.Active_Drive_Series_Index, 1010);
        d.Active_Model_Series_Index = 1;
        d.Active_Control_Method_Index = 1;
        d.Active_Init_Mode_Index = 1;
        ASSERT_TRUE(database->create_drive_table(1, false));
        parameter(1, "C1-01")->Actual_Value.SetValue(123);
        Active_Drive_Record = 1;
        Project_Network.Number_of_Drives_On_Network = 1;
        window->Set_Project_Status(Project_Tabs_Type::Project_Active);
        saved = testing_support::scratchFolder() + "/pumps.KTVSIMProj";
        ASSERT_TRUE(Write_Project_File(Project_Network, saved));
        Project_Network.Saved_File_Name = saved;
        ClearProjectModified();
    }

    QString saved;
};

TEST_F(ConvertProject, TheConvertedDriveIsAModifiedProjectWithoutAFile)
{
    modal::ScriptedAnswers answers;
    answers.push(mrNo); // the log need not be shown
    WhenModalShows act([](QWidget*) {
        ASSERT_TRUE(DriveConverterSelect);
        DriveConverterSelect->SoftwareVersion_Combo->setCurrentText("1020");
        DriveConverterSelect->YesButton->click();
        DriveConverterSelect->btnTransfer->click();
    });
    window->btnConvertProjectClick();

    EXPECT_EQ(Active_Drive_Record, 2);
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_EQ(ActiveVersionOf(DriveRecord(2))->flash_version, 1020);
    EXPECT_EQ(parameterValue(2, "C1-01"), 123);
    EXPECT_TRUE(Project_Network.Project_Modified);
    EXPECT_TRUE(Project_Network.Saved_File_Name.isEmpty());

    // Save asks where, in the old project's folder under a name after the target series.
    QString proposed;
    const QString chosen = testing_support::scratchFolder() + "/converted.KTVSIMProj";
    answers.handle(file_dialogs::kSaveFileKind, [&](modal::Question& q) {
        proposed = q.details[file_dialogs::kFileName].toString();
        q.details[file_dialogs::kFileName] = chosen;
        return mrOk;
    });
    window->SaveClickProject();
    EXPECT_EQ(proposed, testing_support::scratchFolder() + "/pumps Conversion to Tivera Max.KTVSIMProj");
    EXPECT_TRUE(QFileInfo::exists(chosen));
    EXPECT_EQ(Project_Network.Saved_File_Name, chosen);
    EXPECT_FALSE(Project_Network.Project_Modified);
}

TEST_F(ConvertProject, ACancelledConversionChangesNothing)
{
    modal::ScriptedAnswers answers;
    WhenModalShows act([](QWidget*) { DriveConverterSelect->btnCancel->click(); });
    window->btnConvertProjectClick();
    EXPECT_EQ(Active_Drive_Record, 1);
    EXPECT_EQ(Project_Network.Saved_File_Name, saved);
    EXPECT_FALSE(Project_Network.Project_Modified);
    EXPECT_TRUE(answers.asked().empty());
}

// A conversion run and then cancelled: the project is neither modified nor changed.
TEST_F(ConvertProject, ACancelAfterAConversionLeavesTheProjectAsSaved)
{
    modal::ScriptedAnswers answers;
    answers.push(mrNo); // the log need not be shown
    WhenModalShows act([](QWidget*) {
        DriveConverterSelect->YesButton->click();
        EXPECT_TRUE(DriveConverterSelect->btnTransfer->isEnabled());
        DriveConverterSelect->btnCancel->click();
    });
    window->btnConvertProjectClick();
    EXPECT_EQ(Active_Drive_Record, 1);
    EXPECT_FALSE(Project_Network.Project_Modified);
    EXPECT_FALSE(AnyDriveModified());
    EXPECT_EQ(Project_Network.Number_of_Drives_On_Network, 1);
    const QString again = testing_support::scratchFolder() + "/again.KTVSIMProj";
    ASSERT_TRUE(Write_Project_File(Project_Network, again));
    QFile a(saved), b(again);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());
}

TEST(ConvertedProjectFileName, FollowsTheTargetSeries)
{
    EXPECT_EQ(ConvertedProjectFileName("/p/plant.KTVSIMProj", "Tivera Max"),
              "/p/plant Conversion to Tivera Max.KTVSIMProj");
    EXPECT_EQ(ConvertedProjectFileName("", "Tivera Max"), "Tivera Max Project");
}

} // namespace
