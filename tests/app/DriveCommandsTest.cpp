// The initialize, conversion and options commands over a drive made by hand,
// the drive commands against the test drive on the loopback address.

#include "FixtureDrive.h"
#include "FixtureDriveTest.h"
#include "ModalRunner.h"
#include "OverviewTestSupport.h"
#include "ScriptedFileDialogs.h"
#include "TestSupport.h"
#include "app/dialogs/PRMADV.h"
#include "app/mainwindow/Mainform1.h"
#include "app/parameters/PRMGRP2.h"
#include "app/project/ProjectCommands.h"
#include "app/project/ProjectFileDialogs.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Runs the commands in a real main window over the fixture's drive, with dialogs answered by
// script. The project's file name, its modified mark and the active drive record are globals which
// these tests change, so TearDown sets them back for the next test.
class DriveCommands : public FixtureDriveTest
{
protected:
    void SetUp() override
    {
        FixtureDriveTest::SetUp();
        openWindow([](TMainform1& w) {
            w.Dialogs.driveConversionOffered = [](int32_t) { return true; }; // the conversions are the tests' own
            w.BoolMainFormActive = true;
        });
        // The tests start from the welcome window, and then check which page a command leaves
        // showing.
        window->WelcomeWindowClick();
    }
    // The window goes first, then the editors kept in globals, then the fixture's drive. GroupPRM2
    // is set to null after its deletion so that no later test meets the old pointer.
    void TearDown() override
    {
        closeWindow();
        delete GroupPRM2;
        GroupPRM2 = nullptr;
        delete ADVPRM;
        FixtureDriveTest::TearDown();
        Project_Network.Saved_File_Name.clear();
        Project_Network.Project_Modified = false;
        Active_Drive_Record = 1;
    }
};

TEST_F(DriveCommands, OnlineInitializationWritesTheChosenValueAndResetsTheWorkingValue)
{
    TestDriveLink drive;
    ASSERT_TRUE(drive.ok());
    drive.answerAsTheFixturesDrive();
    // Starts the register at 0, so the 2 found afterwards can only have been written by the
    // command.
    drive.drive.registers.set(uint16_t(fixture->prm(u"P1-03"_qs).ADDRESS), 0);
    const int32_t mode = fixture->index(u"P1-03"_qs);
    DriveRecord(1).init_address_index = mode;
    modal::ScriptedAnswers answers;
    // Works the editor in place of a user. The payload carries the editor itself, and its result
    // after the click is returned as the dialog's answer.
    answers.handle(kAdvancedParameterEditorKind, [](modal::Question& q) {
        TADVPRM* editor = std::any_cast<TADVPRM*>(q.payload);
        editor->ValueList()->setCurrentIndex(2); // Triplex
        editor->SetButton->click();
        return editor->result();
    });
    window->InitializeClick();
    EXPECT_EQ(answers.count(kAdvancedParameterEditorKind), 1);
    EXPECT_EQ(drive.drive.registers.value(uint16_t(fixture->prm(u"P1-03"_qs).ADDRESS)), 2);
    // The drive holds 2 while the project's working value is back at 0, so the choice is sent once
    // and not kept as a project setting.
    EXPECT_EQ(fixture->prm(u"P1-03"_qs).Actual_Value.Value(), 0);
    EXPECT_EQ(window->CurrentPage(), 1);
    EXPECT_TRUE(window->BoolMainFormActive);
}

TEST_F(DriveCommands, TheApplicationsInitializationIsEditedInTheProjectAndNeverSent)
{
    TestDriveLink drive;
    ASSERT_TRUE(drive.ok());
    int requests = 0;
    // Counts each request that reaches the drive from here on, after the link is up. The count
    // must stay 0.
    drive.server->onRequest = [&](const QByteArray&) { ++requests; };
    const int32_t index = fixture->index(u"P1-03"_qs);
    // Both indexes are set, to different parameters. The editor must open on P1-03, which shows
    // that the application's index goes before the drive's P1-02.
    DriveRecord(1).init_address_app_index = index;
    DriveRecord(1).init_address_index = fixture->index(u"P1-02"_qs);
    bool editorShown = false;
    WhenModalShows closeEditor([&](QWidget* w) {
        // Checks the window and the selected parameter while the editor is open, then rejects it
        // so that InitializeClick can return.
        editorShown = w == GroupPRM2 && DriveRecord(1).Parameter_Index_Selected == index;
        GroupPRM2->reject();
    });
    window->InitializeClick();
    EXPECT_TRUE(editorShown);
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(window->CurrentPage(), 1);
}

// No drive link is made here, so both initialize commands must stop at the same message, one
// question each.
TEST_F(DriveCommands, InitializingAnOfflineDriveSaysHowToGoOnline)
{
    modal::ScriptedAnswers answers;
    window->InitializeClick();
    window->InitializeCustomButtonClick();
    ASSERT_EQ(answers.asked().size(), 2u);
    for (const modal::Question& q : answers.asked())
        EXPECT_EQ(q.text, u"Communication has not been established with the drive, click on communication setup to go "
                          u"online."_qs);
    EXPECT_EQ(window->CurrentPage(), 1);
}

TEST_F(DriveCommands, AConvertedProjectIsModifiedAndSavedOnlyWhereTheUserChooses)
{
    const QString folder = testing_support::scratchFolder() + u"/converted"_qs;
    QDir().mkpath(folder);
    Project_Network.Saved_File_Name = folder + u"/Line.KTVSIMProj"_qs;
    // Fills drive record 2, which the scripted conversion names as its result, so it has to exist
    // before the command runs.
    TFixtureDrive converted(2);
    window->Dialogs.showDriveConversion = [](int32_t Drive_Record, int32_t Mode) {
        EXPECT_EQ(Drive_Record, 1);
        EXPECT_EQ(Mode, 0);
        return DriveConversionResult{1, 2};
    };
    window->refreshCommandStates();
    window->btnConvertProjectClick();
    EXPECT_EQ(Active_Drive_Record, 2);
    // The proposal keeps the folder and puts the conversion into the name: Line becomes Line
    // Conversion to Tivera Pump.
    const QString proposed = folder + u"/Line Conversion to Tivera Pump.KTVSIMProj"_qs;
    // With no saved name, saving has to ask for one, and so cannot overwrite Line.KTVSIMProj.
    EXPECT_TRUE(Project_Network.Saved_File_Name.isEmpty());
    EXPECT_TRUE(Project_Network.Project_Modified);
    EXPECT_EQ(window->CurrentPage(), 1);
    EXPECT_TRUE(window->BoolMainFormActive);

    // Saving asks where, offering the proposed name; cancelled, nothing is written.
    modal::ScriptedAnswers answers;
    answers.push(mrCancel);
    EXPECT_FALSE(window->SaveProject());
    ASSERT_EQ(answers.count(file_dialogs::kSaveFileKind), 1);
    const modal::Question& dialog = answers.asked().front();
    EXPECT_EQ(dialog.details.value(file_dialogs::kFileName).toString(), proposed);
    EXPECT_FALSE(QFileInfo::exists(proposed));
    EXPECT_TRUE(Project_Network.Project_Modified);
    // Record 2 belongs to the local drive above, so the active record returns to 1 before that
    // drive goes out of scope.
    Active_Drive_Record = 1;
}

TEST_F(DriveCommands, AbortAtTheSaveQuestionLeavesTheProjectBeforeConversion)
{
    // Unsaved changes are what bring up the save question.
    Project_Network.Project_Modified = true;
    bool converted = false;
    // Returns a successful conversion, so if Abort were passed over, both the flag and the active
    // record would show it.
    window->Dialogs.showDriveConversion = [&](int32_t, int32_t) {
        converted = true;
        return DriveConversionResult{1, 2};
    };
    modal::ScriptedAnswers answers;
    answers.push(mrAbort);
    window->btnConvertProjectClick();
    EXPECT_FALSE(converted);
    EXPECT_EQ(Active_Drive_Record, 1);
    EXPECT_TRUE(Project_Network.Project_Modified);
    EXPECT_TRUE(window->BoolMainFormActive);
    ASSERT_EQ(answers.asked().size(), 1u);
    // The buttons are a set of bits compared as a whole, so a missing or an extra button fails.
    EXPECT_EQ(answers.asked().front().details.value(QStringLiteral("buttons")).toInt(), int(mbYes | mbNo | mbAbort));
}

} // namespace
