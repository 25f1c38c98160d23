/*
 * Drives the single-parameter editor dialog from its fields and buttons and checks what reaches
 * the project's parameter records and, when a link is up, a simulated drive. A test opens the
 * editor for a parameter number, puts a text or selection in, presses Save or Write, and then
 * reads the raw stored value, the refresh marks, the messages asked and the drive's registers. One
 * fixture works on the dialog without showing it, a second shows it and sends real key and mouse
 * events, and a third adds the drive link. They share global state: the record of drive 1, the
 * composed time and the status dialog. Display types and stored values have to be set before the
 * editor is opened, and scripted answers must exist before the click that raises a question.
 */
#include "AskedTexts.h"
#include "EditingKeys.h"
#include "FixtureDrive.h"
#include "FixtureDriveTest.h"
#include "OverviewTestSupport.h"
#include "TestSupport.h"
#include "app/parameters/PRMGRP2.h"
#include "comm/CommErrorQuestion.h"
#include "model/GroupEditorRules.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "script/ScriptEngineChanges.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Base of the fixtures below. Its tests run without a drive link, so the editor offers Save, and
// questions are answered by script.
class GroupEditorTest : public ParameterEditorTest
{
protected:
    void SetUp() override
    {
        // The base set-up comes first and the editor last, so the services are complete when the
        // editor is constructed with them.
        ParameterEditorTest::SetUp();
        // Stands in for restoring the defaults: it counts the request and reports success but
        // moves no value, so a test can tell a restore from the save that follows it.
        services.restoreDefaults = [this](int32_t) {
            ++restores;
            return true;
        };
        services.writeProjectParameters = Write_Project_Parameters_To_Drive;
        // Adapts the five arguments of the service to the six of the real write function, with a
        // fixed 0 as the third.
        services.writeOneParameter = [](int32_t d, int32_t i, uint16_t v, bool m, int32_t r) {
            return Write_One_Parameter_To_Drive(d, i, 0, v, m, r);
        };
        editor = std::make_unique<TGroupPRM2>(nullptr, services);
    }
    void TearDown() override
    {
        // The editor goes before the base fixture, in the reverse order of SetUp, because
        // parameter records and editor fields are tied together through Edit_field and
        // Combo_field.
        editor.reset();
        ParameterEditorTest::TearDown();
    }

    // Builds the editor for a parameter, as the overview does before showing it.
    void open(const QString& number)
    {
        // FillControls is handed the drive record but no parameter number, so the selected index
        // must already be in the record when it runs.
        DriveRecord(1).Parameter_Index_Selected = fixture->index(number);
        editor->FillControls(1, &DriveRecord(1), false, false);
        editor->FormShow();
    }
    // The stored integer, without the decimals of the display: 55.5 Hz on a parameter shown with
    // two decimals reads as 5550 here.
    int32_t value(const QString& number) { return fixture->prm(number).Actual_Value.Value(); }
    void clearMarks()
    {
        // Parameters are numbered from 1 up to and including the count. Tests call this after
        // open(), so that a mark found later was set by the save or write under test.
        for (int32_t i = 1; i <= DriveRecord(1).Number_of_Parameters; ++i)
            DriveRecord(1).Parameters[i]->Refresh_Prm = DriveRecord(1).Parameters[i]->Refresh_Prm2 = false;
    }

    TGroupEditorServices services;
    std::unique_ptr<TGroupPRM2> editor;
    // Starts at zero for each test, because the test framework builds a new fixture object every
    // time.
    int restores = 0;
};

TEST_F(GroupEditorTest, ValueParameterGetsAnEditWithItsUnitAndRange)
{
    open(u"P1-01"_qs);
    ASSERT_NE(editor->ValueEdit(), nullptr);
    EXPECT_EQ(editor->ValueEdit()->text(), u"60.00"_qs);
    EXPECT_FALSE(editor->ValueEdit()->isHidden());
    // The label joins the unit and the range, with the limits written in the same two decimals as
    // the value.
    EXPECT_EQ(editor->UnitLabel()->text(), u"Hz (0.00 - 60.00)"_qs);
    EXPECT_EQ(editor->ParameterTabs->count(), 1);
    EXPECT_EQ(editor->ParameterTabs->tabText(0), u"Edit"_qs);
    EXPECT_EQ(editor->windowTitle(), u"Single Parameter Overview"_qs);
    // The caption is looked up by object name, which is built from the parameter's index and not
    // from its number.
    EXPECT_EQ(editor->Sheet()->findChild<QLabel*>(QStringLiteral("Label_%1").arg(fixture->index(u"P1-01"_qs)))->text(),
              u"P1-01 Frequency Reference"_qs);
    // The record points at the editor's own field, so the pointer is good only while this editor
    // lives.
    EXPECT_EQ(fixture->prm(u"P1-01"_qs).Edit_field, editor->ValueEdit());
    // Offline: Help, Default, Save and Cancel.
    EXPECT_FALSE(editor->btnSavePrm->isHidden());
    EXPECT_TRUE(editor->btnWriteToDrive->isHidden());
}

TEST_F(GroupEditorTest, EditingKeysWorkInTheValueField)
{
    open(u"P1-01"_qs);
    ASSERT_NE(editor->ValueEdit(), nullptr);
    EXPECT_EQ(editing_keys::FailingEditingKeys(editor->ValueEdit(), u"12"_qs), QStringList());
}

TEST_F(GroupEditorTest, SelectionParameterGetsItsList)
{
    open(u"P1-03"_qs);
    QComboBox* list = editor->ValueList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentIndex(), 0);
    // A parameter with a list has no value field at all, so code that handles both kinds must test
    // for null before using either.
    EXPECT_EQ(editor->ValueEdit(), nullptr);
    EXPECT_EQ(fixture->prm(u"P1-03"_qs).Combo_field, list);
}

TEST_F(GroupEditorTest, TimeDisplayTypesShowTheirFields)
{
    PRM_Rec& time = fixture->prm(u"P2-07"_qs);
    struct Case {
        int32_t type;
        bool ampm;
        bool unitShown;
        const char* unitText;
    };
    // The display type decides which extra fields appear: 12 shows the unit without AM/PM, 13
    // shows AM/PM without the unit, and 14 shows both. A null unitText means that the text is not
    // compared.
    for (const Case& c :
         {Case{12, false, true, nullptr}, Case{13, true, false, nullptr}, Case{14, true, true, "(JP)"}}) {
        // Set before open(), which fills the controls; a later change would not show in the fields
        // already built.
        time.Display_Type.SetValue(c.type);
        open(u"P2-07"_qs);
        EXPECT_EQ(editor->HourField()->text(), u"07"_qs) << c.type;
        EXPECT_EQ(editor->MinuteField()->text(), u"30"_qs) << c.type;
        EXPECT_FALSE(editor->HourField()->isHidden());
        EXPECT_FALSE(editor->ColonLabel()->isHidden());
        // For a time the value field still exists but is hidden, unlike the list case above where
        // it is null.
        EXPECT_TRUE(editor->ValueEdit()->isHidden());
        EXPECT_EQ(!editor->AmPmList()->isHidden(), c.ampm) << c.type;
        EXPECT_EQ(!editor->UnitLabel()->isHidden(), c.unitShown) << c.type;
        if (c.unitText) {
            EXPECT_EQ(editor->UnitLabel()->text(), QString::fromLatin1(c.unitText));
        }
        // Hours and minutes are packed as hours times 100 plus minutes: 07 and 30 give 7 * 100 +
        // 30 = 730.
        EXPECT_EQ(Edited_Time_Value, 730) << c.type;
    }
}

TEST_F(GroupEditorTest, LeavingTimeFieldsPadsThemAndComposesTheTime)
{
    PRM_Rec& time = fixture->prm(u"P2-07"_qs);
    time.Display_Type.SetValue(12);
    open(u"P2-07"_qs);
    editor->HourField()->setText(u"7"_qs);
    // Called directly in place of a real loss of focus, since this fixture never shows the window.
    editor->CheckRangeTimeJP(editor->HourField());
    EXPECT_EQ(editor->HourField()->text(), u"07"_qs);
    // An empty minute field counts as zero and is filled in as "00", so the composed time is 7 *
    // 100 + 0 = 700.
    editor->MinuteField()->setText(QString());
    editor->CheckRangeTimeJP(editor->MinuteField());
    EXPECT_EQ(editor->MinuteField()->text(), u"00"_qs);
    EXPECT_EQ(Edited_Time_Value, 700);
    editor->HourField()->setText(u"24"_qs);
    editor->MinuteField()->setText(u"45"_qs);
    // The check of one field reads both. 24:45 lies past the end of the day, so the minutes are
    // forced to 00 and the time becomes 2400 and not 2445.
    editor->CheckRangeTimeJP(editor->MinuteField());
    EXPECT_EQ(Edited_Time_Value, 2400);
    EXPECT_EQ(editor->MinuteField()->text(), u"00"_qs);
    // Save stores the composed time, which is why the parameter ends at 2400.
    editor->btnSavePrm->click();
    EXPECT_TRUE(editor->Parameter_Saved);
    EXPECT_EQ(value(u"P2-07"_qs), 2400);
}

TEST_F(GroupEditorTest, SavingAnUnchangedTimeKeepsTheValue)
{
    // The composed time follows the shown value, not an earlier editing.
    Edited_Time_Value = 1111;
    fixture->prm(u"P2-07"_qs).Display_Type.SetValue(13);
    // Opening composes the time anew from the stored 730. Without that, the save below would store
    // the 1111 left in the global.
    open(u"P2-07"_qs);
    editor->btnSavePrm->click();
    EXPECT_EQ(value(u"P2-07"_qs), 730);
}

TEST_F(GroupEditorTest, SaveInRangeStoresTheValueAndMarksTheRow)
{
    open(u"P1-01"_qs);
    clearMarks();
    // One decimal typed on a two-decimal parameter is scaled by 100 all the same: 55.5 becomes
    // 5550, not 555.
    editor->ValueEdit()->setText(u"55.5"_qs);
    editor->btnSavePrm->click();
    EXPECT_TRUE(editor->Parameter_Saved);
    EXPECT_EQ(value(u"P1-01"_qs), 5550);
    EXPECT_TRUE(fixture->prm(u"P1-01"_qs).Refresh_Prm);
    EXPECT_TRUE(fixture->prm(u"P1-01"_qs).Refresh_Prm2);
    EXPECT_TRUE(DriveRecord(1).Modified);
}

TEST_F(GroupEditorTest, RefusedValuesLeaveTheParameterAlone)
{
    struct Case {
        const char* number;
        const char* text;
    };
    // Above the maximum, not a number, a hexadecimal text that is none.
    for (const Case& c : {Case{"P1-01", "70"}, Case{"P1-02", "abc"}, Case{"P2-06", "G1"}}) {
        const QString number = QString::fromLatin1(c.number);
        // Read before opening, so the comparison also catches a change made by opening the editor.
        const int32_t before = value(number);
        open(number);
        // setText sends no key events, so a text that typing would filter out still reaches Save
        // and has to be refused there.
        editor->ValueEdit()->setText(QString::fromLatin1(c.text));
        editor->btnSavePrm->click();
        EXPECT_FALSE(editor->Parameter_Saved) << c.number;
        EXPECT_EQ(value(number), before) << c.number;
    }
    open(u"P1-01"_qs);
    editor->ValueEdit()->setText(u"70"_qs);
    // Called without the button to see the result code: 2 is the answer for 70 against a maximum
    // of 60.00.
    EXPECT_EQ(editor->SaveControls(1), 2);
}

TEST_F(GroupEditorTest, HexadecimalAndSignedTextsAreConverted)
{
    open(u"P2-06"_qs);
    editor->ValueEdit()->setText(u"2A"_qs);
    editor->btnSavePrm->click();
    // The text is read in base 16: 2A is 2 * 16 + 10 = 42.
    EXPECT_EQ(value(u"P2-06"_qs), 42);

    // The range runs from -100 to 100, so both signs are within limits and the sign handling alone
    // decides the result.
    PRM_Rec& offset =
        fixture->addParameter(u"P2-08"_qs, u"Level Offset"_qs, 0, -100, 100, 1.0, 0, {}, TFixtureDrive::PressureGroup);
    offset.Display_Type.SetValue(212);
    open(u"P2-08"_qs);
    editor->ValueEdit()->setText(u"+5"_qs);
    editor->btnSavePrm->click();
    // On display type 212 a leading plus is stored as a negative number, so "+5" gives -5. The
    // save then rewrites the field, which shows "-5".
    EXPECT_EQ(value(u"P2-08"_qs), -5);
    EXPECT_EQ(editor->ValueEdit()->text(), u"-5"_qs);
}

// A value typed into an editable list is saved as the text that leaving the
// field wrote back shows it: "-5" becomes "+5" on the signed display and is
// saved as -5; "20" on a hexadecimal display is 20h.
TEST_F(GroupEditorTest, AValueTypedIntoAnEditableListKeepsItsMeaning)
{
    PRM_Rec& level =
        fixture->addParameter(u"P2-09"_qs, u"Wake Level"_qs, 0, -100, 100, 1.0, 0, {}, TFixtureDrive::PressureGroup);
    // Edit type 0 together with a selection and SelectionEditType 1 yields an editable list, so a
    // value outside the selections can be typed.
    level.Edit_Type = 0;
    fixture->addSelection(level, 100, u"Disabled"_qs);
    level.Selections.SelectionEditType = 1;
    const struct {
        int32_t displayType;
        const char* typed;
        const char* shown; // after leaving the field
        int32_t saved;
    } cases[] = {{212, "-5", "+5", -5}, {5, "20", "20", 0x20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.displayType);
        level.Display_Type.SetValue(c.displayType);
        // Each case starts from 0, so the -5 saved by the first cannot pass for a result of the
        // second.
        level.Actual_Value.SetValue(0);
        open(u"P2-09"_qs);
        QComboBox* list = editor->ValueList();
        ASSERT_TRUE(list && list->isEditable());
        list->lineEdit()->setText(QString::fromLatin1(c.typed));
        // Stands for leaving the field and must come before Save, which reads the rewritten text:
        // "-5" turns into "+5" here, and "+5" is what is stored as -5.
        editor->CheckRange_ComboEdit(list->lineEdit());
        EXPECT_EQ(list->currentText(), QString::fromLatin1(c.shown));
        editor->btnSavePrm->click();
        EXPECT_TRUE(editor->Parameter_Saved);
        EXPECT_EQ(value(u"P2-09"_qs), c.saved);
    }
}

// A parameter of no edit kind and no selections takes a typed value in its
// value field, read as its display shows it.
TEST_F(GroupEditorTest, AValueTypedForAParameterWithoutAnEditKindKeepsItsMeaning)
{
    PRM_Rec& level =
        fixture->addParameter(u"P2-09"_qs, u"Wake Level"_qs, 0, -100, 100, 1.0, 0, {}, TFixtureDrive::PressureGroup);
    // The same edit type as in the test before, but with no selections added, so the editor falls
    // back to the plain value field.
    level.Edit_Type = 0;
    const struct {
        int32_t displayType;
        const char* typed;
        // The sign has to be written out to be turned round: "+5" is stored as -5 but a bare "5"
        // as 5. On display type 5 the text "20" is hexadecimal, which is 32.
        int32_t saved;
    } cases[] = {{212, "+5", -5}, {212, "5", 5}, {5, "20", 0x20}};
    for (const auto& c : cases) {
        // Traced by the typed text, because display type 212 occurs twice and would not tell the
        // cases apart.
        SCOPED_TRACE(c.typed);
        level.Display_Type.SetValue(c.displayType);
        level.Actual_Value.SetValue(0);
        open(u"P2-09"_qs);
        ASSERT_TRUE(editor->ValueEdit());
        editor->ValueEdit()->setText(QString::fromLatin1(c.typed));
        editor->btnSavePrm->click();
        EXPECT_TRUE(editor->Parameter_Saved);
        EXPECT_EQ(value(u"P2-09"_qs), c.saved);
    }
}

TEST_F(GroupEditorTest, DefaultShowsTheDefaultAndCancelChangesNothing)
{
    open(u"P2-01"_qs);
    EXPECT_EQ(editor->ValueEdit()->text(), u"50.0"_qs);
    // Default changes the field alone. The record keeps 500 (50.0) while 40.0 is shown, so Cancel
    // has nothing to put back.
    editor->btnDefault->click();
    EXPECT_EQ(editor->ValueEdit()->text(), u"40.0"_qs);
    editor->btnCancel->click();
    EXPECT_FALSE(editor->Parameter_Saved);
    EXPECT_EQ(value(u"P2-01"_qs), 500);
}

TEST_F(GroupEditorTest, ScriptProposalsAreKeptOrDroppedWithTheEdit)
{
    for (const int answer : {kRelatedParametersAccept, kRelatedParametersCancel}) {
        // Both values are put back on each pass, because the accepted pass leaves 150 and 300
        // behind.
        fixture->prm(u"P2-02"_qs).Actual_Value.SetValue(100);
        fixture->prm(u"P2-03"_qs).Actual_Value.SetValue(200);
        open(u"P2-02"_qs);
        clearMarks();
        // Created inside the loop so that the count below covers a single pass.
        modal::ScriptedAnswers answers;
        answers.handle(kRelatedParametersQuestion, [answer](modal::Question&) { return answer; });
        editor->ValueEdit()->setText(u"150"_qs);
        editor->btnSavePrm->click();
        EXPECT_EQ(answers.count(kRelatedParametersQuestion), 1);
        const bool accepted = answer == kRelatedParametersAccept;
        EXPECT_EQ(editor->Parameter_Saved, accepted);
        EXPECT_EQ(value(u"P2-02"_qs), accepted ? 150 : 100);
        // For an edit of 150 the script proposes 300 for P2-03. Refusing the proposal also drops
        // the edit itself, so the pair stays at 100 and 200.
        EXPECT_EQ(value(u"P2-03"_qs), accepted ? 300 : 200);
        EXPECT_TRUE(fixture->prm(u"P2-03"_qs).Refresh_Prm2); // kept or put back, it is the drive's value to be
    }
}

TEST_F(GroupEditorTest, InitializationSelectionAnsweredWithCancelChangesNothing)
{
    PRM_Rec& mode = fixture->prm(u"P1-03"_qs);
    mode.FixedID = 20001;
    open(u"P1-03"_qs);
    editor->ValueList()->setCurrentIndex(2);
    modal::ScriptedAnswers answers;
    // Queued before the click, since the question is raised and answered while click() runs.
    answers.push(mrCancel);
    editor->btnSavePrm->click();
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, u"Initialization"_qs);
    EXPECT_EQ(answers.asked()[0].comment, u"This selection requires initialization, continue?"_qs);
    EXPECT_TRUE(answers.asked()[0].details.value(QStringLiteral("cancelFirst")).toBool()); // the values go
    EXPECT_FALSE(editor->Parameter_Saved);
    EXPECT_EQ(value(u"P1-03"_qs), 0);
    // Cancel must end the save before the restore is requested; a restore made first could not be
    // taken back by the answer.
    EXPECT_EQ(restores, 0);

    // Offline and Yes: the defaults come back, then the selection is set.
    answers.push(mrYes);
    // Opening again sets the list back to the stored selection 0, so index 2 has to be chosen a
    // second time.
    open(u"P1-03"_qs);
    editor->ValueList()->setCurrentIndex(2);
    editor->btnSavePrm->click();
    EXPECT_EQ(restores, 1);
    EXPECT_TRUE(editor->Parameter_Saved);
    // The restore stub changes no value, so the 2 found here can come only from the save.
    EXPECT_EQ(value(u"P1-03"_qs), 2);
}

// The editor as the user has it: shown, typed into, pasted into, its buttons pressed.
class GroupEditorWindowTest : public GroupEditorTest
{
protected:
    // Opens a new editor for a parameter and selects its value, as a user who is about to type over it.
    QLineEdit* show(const QString& number)
    {
        // A new dialog for each call, so that neither the result code nor the text of an earlier
        // case carries over. The previous editor is destroyed once the new one has been built.
        editor = std::make_unique<TGroupPRM2>(nullptr, services);
        open(number);
        editor->show();
        editor->activateWindow();
        // Focus can be given reliably only in an active window, so this wait comes before
        // setFocus.
        EXPECT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        QLineEdit* field = editor->ValueEdit();
        // Null for a parameter that is edited in a list; callers that may get one assert on the
        // result.
        if (!field)
            return nullptr;
        field->setFocus();
        EXPECT_TRUE(QTest::qWaitFor([field] { return field->hasFocus(); }));
        // With the whole value selected, the first key typed or the text pasted replaces it and is
        // not added to it.
        field->selectAll();
        return field;
    }
    static void paste(QLineEdit* field, const QString& text)
    {
        // Goes through the clipboard and Ctrl+V so that the field's own key handling sees the
        // paste. The clipboard is shared by the whole application and keeps the text afterwards.
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
    }
    static QString lastComment(const modal::ScriptedAnswers& answers)
    {
        // Gives the comment of the latest message dialog, or an empty string when none was asked.
        const QStringList comments = AskedComments(answers, messages::kMessageDialogKind);
        return comments.isEmpty() ? QString() : comments.last();
    }
};

// A value outside the range: Save says so with the range, and the editor
// stays open with what was typed; the parameter keeps its value.
TEST_F(GroupEditorWindowTest, AValueOutsideTheRangeIsRefusedAloudAndTheEditorStays)
{
    // The maximum 600.0 is 6000 in raw form, so 600.1 is the smallest step above it. Of the eleven
    // nines the field keeps six, and the message quotes those six because it reports what the
    // field holds.
    const struct {
        const char* typed;
        const char* shown; // the field holds six characters
        const char* said;
    } cases[] = {
        {"7000", "7000", "\"7000\" is above the maximum of P1-02 Acceleration Time."},
        {"600.1", "600.1", "\"600.1\" is above the maximum of P1-02 Acceleration Time."},
        {"99999999999", "999999", "\"999999\" is above the maximum of P1-02 Acceleration Time."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        modal::ScriptedAnswers answers;
        QLineEdit* field = show(u"P1-02"_qs);
        ASSERT_TRUE(field);
        QTest::keyClicks(field, QString::fromLatin1(c.typed));
        QTest::mouseClick(editor->btnSavePrm, Qt::LeftButton);
        EXPECT_EQ(AskedTexts(answers, messages::kMessageDialogKind), QStringList{QString::fromLatin1(c.said)});
        EXPECT_EQ(lastComment(answers),
                  u"P1-02 Acceleration Time takes a number from 0.0 to 600.0 s; it keeps 10.0 s."_qs);
        EXPECT_TRUE(editor->isVisible());
        // A dialog that had closed itself through Save would report Accepted, so this and the
        // visibility check together show that it stayed open.
        EXPECT_NE(editor->result(), QDialog::Accepted);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
        EXPECT_FALSE(editor->Parameter_Saved);
        EXPECT_EQ(value(u"P1-02"_qs), 100);
    }

    // A value within the range then saves and closes.
    modal::ScriptedAnswers answers;
    QLineEdit* field = show(u"P1-02"_qs);
    // The minus key is dropped, which leaves "250". With one decimal that is stored as 2500.
    QTest::keyClicks(field, u"-250"_qs); // no sign where the value cannot be below zero
    QTest::mouseClick(editor->btnSavePrm, Qt::LeftButton);
    EXPECT_EQ(editor->result(), QDialog::Accepted);
    EXPECT_TRUE(editor->Parameter_Saved);
    EXPECT_TRUE(answers.asked().empty());
    EXPECT_EQ(value(u"P1-02"_qs), 2500);
}

// A pasted text goes through the rule that typing goes through: what can
// form no number is refused aloud with the range and the field keeps its
// text, where typing drops the character it does not take.
TEST_F(GroupEditorWindowTest, PastingFollowsTheRuleOfTyping)
{
    const QString range = u"P1-02 Acceleration Time takes a number from 0.0 to 600.0 s; it keeps 10.0 s."_qs;
    // The refusals differ in cause: a letter inside, a sign where the minimum is zero, a letter at
    // the end, and seven characters where the field holds six.
    for (const char* refused : {"1e3", "-5", "12a", "1234567"}) {
        SCOPED_TRACE(refused);
        modal::ScriptedAnswers answers;
        QLineEdit* field = show(u"P1-02"_qs);
        paste(field, QString::fromLatin1(refused));
        EXPECT_EQ(AskedTexts(answers, messages::kMessageDialogKind),
                  QStringList{u'"' + QString::fromLatin1(refused) + u"\" cannot be pasted here."_qs});
        EXPECT_EQ(lastComment(answers), range);
        // A refused paste is dropped whole. The old text survives although it was selected and
        // would have been replaced.
        EXPECT_EQ(field->text(), u"10.0"_qs);
    }
    {
        modal::ScriptedAnswers answers;
        QLineEdit* field = show(u"P1-02"_qs);
        QTest::keyClicks(field, u"1e3"_qs);
        EXPECT_TRUE(answers.asked().empty());
        // Typing is filtered key by key: the "e" is lost without a message, and "1" and "3"
        // remain.
        EXPECT_EQ(field->text(), u"13"_qs);
    }
    // What forms a number is pasted, and saved as typing it would be.
    modal::ScriptedAnswers answers;
    QLineEdit* field = show(u"P1-02"_qs);
    paste(field, u"12.5"_qs);
    EXPECT_EQ(field->text(), u"12.5"_qs);
    QTest::mouseClick(editor->btnSavePrm, Qt::LeftButton);
    EXPECT_TRUE(answers.asked().empty());
    EXPECT_EQ(value(u"P1-02"_qs), 125);
}

// A hexadecimal field: a pasted text that is no hexadecimal number is
// refused aloud; a typed value above the maximum becomes the maximum when
// the field is left by Tab, and the editor says so.
TEST_F(GroupEditorWindowTest, AHexadecimalFieldSaysWhatItDoesNotTake)
{
    const QString range = u"P2-06 Input Terminal Mask takes a hexadecimal number from 00 to FF; it keeps 1F."_qs;
    {
        modal::ScriptedAnswers answers;
        QLineEdit* field = show(u"P2-06"_qs);
        // G is not a hexadecimal digit, so the text cannot form a number in this field, whatever
        // the range.
        paste(field, u"G1"_qs);
        EXPECT_EQ(AskedTexts(answers, messages::kMessageDialogKind), QStringList{u"\"G1\" cannot be pasted here."_qs});
        EXPECT_EQ(lastComment(answers), range);
        EXPECT_EQ(field->text(), u"1F"_qs);
    }
    modal::ScriptedAnswers answers;
    QLineEdit* field = show(u"P2-06"_qs);
    QTest::keyClicks(field, u"FFF"_qs);
    // The limit is applied when the focus leaves, not while typing: FFF (4095) stays until Tab and
    // then becomes FF (255).
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(field->text(), u"FF"_qs);
    EXPECT_EQ(AskedTexts(answers, messages::kMessageDialogKind),
              QStringList{u"\"FFF\" is above the maximum of P2-06 Input Terminal Mask: the field now holds FF."_qs});
    EXPECT_EQ(lastComment(answers), range);
    // Save comes after the correction, so it stores the corrected FF without a further message.
    QTest::mouseClick(editor->btnSavePrm, Qt::LeftButton);
    EXPECT_EQ(value(u"P2-06"_qs), 0xFF);
}

// Adds a simulated drive that starts out in agreement with the project, so any difference found
// after a write was made by that write.
class GroupEditorDriveTest : public GroupEditorTest
{
protected:
    void SetUp() override
    {
        GroupEditorTest::SetUp();
        // The link is set up after the base fixture, because the loop below copies the parameters
        // that already exist. A failed assertion here also keeps the test body from running.
        rig = std::make_unique<TestDriveLink>();
        ASSERT_TRUE(rig->ok());
        for (int32_t i = 1; i <= DriveRecord(1).Number_of_Parameters; ++i) {
            // Registers are 16 bits wide and unsigned, so a negative value would be stored wrapped
            // round: -5 as 65531.
            const PRM_Rec& p = *DriveRecord(1).Parameters[i];
            rig->drive.registers.set(static_cast<uint16_t>(p.ADDRESS), static_cast<uint16_t>(p.Actual_Value.Value()));
        }
        rig->drive.registers.set(TFixtureDrive::kVolatileStore, 0);
        rig->drive.registers.set(TFixtureDrive::kNonVolatileStore, 0);
        // The identity registers must match the project's drive. Tests that write depend on it,
        // since a drive of another series gets nothing.
        rig->drive.registers.set(TFixtureDrive::kSeriesRegister, TFixtureDrive::kSeriesCode);
        rig->drive.registers.set(TFixtureDrive::kVersionRegister, TFixtureDrive::kVersion);
        rig->drive.registers.set(TFixtureDrive::kModelRegister, TFixtureDrive::kModel);
        fixture->prm(u"P2-02"_qs).Refresh_Prm2 = false;
    }
    void TearDown() override
    {
        // The link is taken down before the editor and the base fixture, in the reverse order of
        // SetUp.
        rig.reset();
        GroupEditorTest::TearDown();
    }
    uint16_t driveValue(const QString& number)
    {
        // Reads the simulated drive's register directly and not over the link, so it adds no frame
        // to those the tests inspect.
        return rig->drive.registers.value(static_cast<uint16_t>(fixture->prm(number).ADDRESS));
    }
    // Edits P2-02 to 150, accepting the script's proposal for P2-03, and presses Write.
    void writeScriptedEdit(modal::ScriptedAnswers& answers)
    {
        open(u"P2-02"_qs);
        clearMarks();
        answers.handle(kRelatedParametersQuestion, [](modal::Question&) { return kRelatedParametersAccept; });
        // A communication error is answered with Abort, so a refused register ends the write at
        // once and no retry follows. The handlers stay in the caller's object, which can then
        // count and read the questions.
        answers.handle(kCommErrorQuestionKind, [](modal::Question&) { return comm_error_answer::Abort; });
        answers.handle(messages::kMessageDialogKind, [](modal::Question&) { return mrOk; });
        editor->ValueEdit()->setText(u"150"_qs);
        editor->btnWriteToDrive->click();
    }

    std::unique_ptr<TestDriveLink> rig;
};

TEST_F(GroupEditorDriveTest, OnlineTheEditorOffersTheDriveWrite)
{
    // With the link up, the buttons are the reverse of the offline case: Write is offered and Save
    // is hidden.
    open(u"P1-01"_qs);
    EXPECT_FALSE(editor->btnWriteToDrive->isHidden());
    EXPECT_TRUE(editor->btnSavePrm->isHidden());
    EXPECT_EQ(editor->btnWriteToDrive->x(), 448);
    EXPECT_FALSE(editor->btnHelp->isHidden());
    EXPECT_FALSE(editor->btnDefault->isHidden());
    EXPECT_FALSE(editor->btnCancel->isHidden());
}

TEST_F(GroupEditorDriveTest, WriteSendsTheEditAndItsDependentsToTheDrive)
{
    modal::ScriptedAnswers answers;
    writeScriptedEdit(answers);
    EXPECT_TRUE(editor->Parameter_Transmitted);
    EXPECT_TRUE(editor->Parameter_Saved);
    EXPECT_EQ(driveValue(u"P2-02"_qs), 150);
    EXPECT_EQ(driveValue(u"P2-03"_qs), 300);
    EXPECT_EQ(value(u"P2-03"_qs), 300);
    EXPECT_FALSE(fixture->prm(u"P2-03"_qs).Refresh_Prm2); // the marks are cleared after every write
    // The non-volatile store went last.
    const QVector<QByteArray> frames = rig->drive.framesSeen();
    ASSERT_FALSE(frames.isEmpty());
    const QByteArray last = frames.last();
    ASSERT_GE(last.size(), 10);
    // In a Modbus TCP frame seven header bytes and the function code come first, so the register
    // address is in bytes 8 and 9, high byte first.
    EXPECT_EQ((uint8_t(last[8]) << 8) | uint8_t(last[9]), TFixtureDrive::kNonVolatileStore);
}

// A value typed into the editor and written: the drive gets it once, then the store.
TEST_F(GroupEditorDriveTest, AWrittenValueGoesOnceBeforeTheStore)
{
    modal::ScriptedAnswers answers;
    answers.handle(kCommErrorQuestionKind, [](modal::Question&) { return comm_error_answer::Abort; });
    open(u"P1-01"_qs);
    clearMarks();
    editor->show();
    editor->ValueEdit()->selectAll();
    QTest::keyClicks(editor->ValueEdit(), u"45"_qs);
    QTest::mouseClick(editor->btnWriteToDrive, Qt::LeftButton);
    EXPECT_TRUE(editor->Parameter_Transmitted);
    EXPECT_EQ(driveValue(u"P1-01"_qs), 4500);
    // The registers written, in order (function 06h of each Modbus TCP frame).
    QList<uint16_t> written;
    // A single-register write takes 12 bytes: 7 of header, 1 of function code, 2 of address and 2
    // of value. The size is tested first so that a shorter frame is not read past its end.
    for (const QByteArray& frame : rig->drive.framesSeen())
        if (frame.size() >= 12 && uint8_t(frame[7]) == 0x06)
            written << static_cast<uint16_t>((uint8_t(frame[8]) << 8) | uint8_t(frame[9]));
    // Comparing the whole list catches a repeated write, an extra register and a wrong order
    // alike.
    EXPECT_EQ(written, (QList<uint16_t>{static_cast<uint16_t>(fixture->prm(u"P1-01"_qs).ADDRESS),
                                        TFixtureDrive::kNonVolatileStore}));
}

TEST_F(GroupEditorDriveTest, AbortedPartWayTheProjectKeepsWhatReachedTheDrive)
{
    delete StatusDlg;
    // Takes the place of the global status dialog and stops the write after the first of the two
    // parameters: P2-02 arrives and P2-03 does not.
    StatusDlg = new AbortAtBar(1);
    modal::ScriptedAnswers answers;
    writeScriptedEdit(answers);
    delete StatusDlg;
    // Set to null after the delete, so that nothing run later uses the destroyed dialog through
    // the global.
    StatusDlg = nullptr;
    EXPECT_FALSE(editor->Parameter_Transmitted);
    EXPECT_EQ(driveValue(u"P2-02"_qs), 150);
    EXPECT_EQ(value(u"P2-02"_qs), 150);
    EXPECT_EQ(driveValue(u"P2-03"_qs), 200);
    EXPECT_EQ(value(u"P2-03"_qs), 200);
    ASSERT_EQ(answers.count(messages::kMessageDialogKind), 1);
    EXPECT_EQ(answers.asked().back().text,
              u"Writing to the drive was stopped. Written to the drive: P2-02. The drive has not stored them in its "
              "non-volatile memory: they may be lost when it is switched off. Not written: 1 of the 2 parameters "
              "(P2-03). The project keeps the written values; the other parameters are back to their values from "
              "before the change."_qs);
}

TEST_F(GroupEditorDriveTest, ADriveThatIsNotTheProjectsGetsNothing)
{
    // One off the expected series code is enough for the identity check, which runs before the
    // first write, to refuse the drive.
    rig->drive.registers.set(TFixtureDrive::kSeriesRegister, TFixtureDrive::kSeriesCode + 1);
    modal::ScriptedAnswers answers;
    writeScriptedEdit(answers);
    EXPECT_FALSE(editor->Parameter_Transmitted);
    // Function 03h reads registers, so the identity may be asked for, but no frame may carry a
    // write.
    for (const QByteArray& frame : rig->drive.framesSeen())
        EXPECT_EQ(uint8_t(frame[7]), 0x03) << "only reads";
    EXPECT_EQ(driveValue(u"P2-02"_qs), 100);
    EXPECT_EQ(value(u"P2-02"_qs), 100);
}

TEST_F(GroupEditorDriveTest, RefusedTransferPutsEveryValueBack)
{
    // Both registers refuse writes, so the transfer stops at the first one and the project goes
    // back to 100 and 200 in full.
    rig->drive.registers.readOnly(static_cast<uint16_t>(fixture->prm(u"P2-02"_qs).ADDRESS));
    rig->drive.registers.readOnly(static_cast<uint16_t>(fixture->prm(u"P2-03"_qs).ADDRESS));
    modal::ScriptedAnswers answers;
    writeScriptedEdit(answers);
    EXPECT_FALSE(editor->Parameter_Transmitted);
    EXPECT_EQ(value(u"P2-02"_qs), 100);
    EXPECT_EQ(value(u"P2-03"_qs), 200);
    EXPECT_TRUE(editor->PartlyWrittenParameters().isEmpty());
    EXPECT_EQ(driveValue(u"P2-02"_qs), 100);
    // Stopped at its start, the write still says that nothing reached the drive.
    ASSERT_EQ(answers.count(messages::kMessageDialogKind), 1);
    EXPECT_EQ(answers.asked().back().text,
              u"Writing to the drive was stopped. No parameter reached the drive. Not "
              "written: 2 of the 2 parameters (P2-02, P2-03). The project keeps its values from before the change."_qs);
}

TEST_F(GroupEditorDriveTest, WriteFailingPartWayKeepsWhatTheDriveTookAndSaysSo)
{
    // Only the dependent refuses. The edit goes out first and stays in the drive, so P2-02 keeps
    // 150 in the project while P2-03 returns to 200.
    rig->drive.registers.readOnly(static_cast<uint16_t>(fixture->prm(u"P2-03"_qs).ADDRESS));
    modal::ScriptedAnswers answers;
    writeScriptedEdit(answers);
    EXPECT_FALSE(editor->Parameter_Transmitted);
    // The drive has the edit but refused its dependent: the project agrees with it.
    EXPECT_EQ(driveValue(u"P2-02"_qs), 150);
    EXPECT_EQ(value(u"P2-02"_qs), 150);
    EXPECT_EQ(driveValue(u"P2-03"_qs), 200);
    EXPECT_EQ(value(u"P2-03"_qs), 200);
    EXPECT_EQ(editor->PartlyWrittenParameters(), QStringList{u"P2-02"_qs});
    bool told = false;
    // Looks through all the messages for one that names P2-02, so the test does not hang on its
    // exact wording or place.
    for (const modal::Question& q : answers.asked())
        told = told || (q.kind == messages::kMessageDialogKind && q.text.contains(u"P2-02"_qs));
    EXPECT_TRUE(told);
}

// Write with a value that does not read (pasted past the key filter): the
// editor says why and stays, and nothing goes to the drive or the project.
TEST_F(GroupEditorDriveTest, AValueThatDoesNotReadIsNeitherSentNorDropped)
{
    open(u"P2-02"_qs);
    modal::ScriptedAnswers answers;
    // Counted after opening, so traffic caused by opening the editor is not held against Write.
    const qsizetype framesBefore = rig->drive.framesSeen().size();
    editor->ValueEdit()->selectAll();
    // insert() replaces the selection without key events, which is how a misplaced minus sign gets
    // past the key filter.
    editor->ValueEdit()->insert(u"1-5"_qs);
    editor->btnWriteToDrive->click();
    ASSERT_EQ(answers.count(messages::kMessageDialogKind), 1);
    EXPECT_EQ(answers.asked().back().text, u"\"1-5\" is not a number."_qs);
    EXPECT_NE(editor->result(), QDialog::Accepted);
    EXPECT_EQ(editor->ValueEdit()->text(), u"1-5"_qs);
    // Write has to be usable again after the refusal, so that the user can correct the text and
    // press it once more.
    EXPECT_TRUE(editor->btnWriteToDrive->isEnabled());
    EXPECT_EQ(rig->drive.framesSeen().size(), framesBefore);
    EXPECT_EQ(value(u"P2-02"_qs), 100);
}

// Write with a value outside the range: refused aloud, nothing goes to the
// drive, and the editor stays with the typed value.
TEST_F(GroupEditorDriveTest, AValueOutsideTheRangeIsNeitherSentNorDropped)
{
    open(u"P2-02"_qs);
    editor->show();
    modal::ScriptedAnswers answers;
    const qsizetype framesBefore = rig->drive.framesSeen().size();
    editor->ValueEdit()->selectAll();
    // Real keys this time: the digits pass the key filter, so the range check made by Write is
    // what refuses 501.
    QTest::keyClicks(editor->ValueEdit(), u"501"_qs);
    QTest::mouseClick(editor->btnWriteToDrive, Qt::LeftButton);
    EXPECT_EQ(AskedTexts(answers, messages::kMessageDialogKind),
              QStringList{u"\"501\" is above the maximum of P2-02 Feedback Scaling."_qs});
    EXPECT_TRUE(editor->isVisible());
    EXPECT_NE(editor->result(), QDialog::Accepted);
    EXPECT_EQ(editor->ValueEdit()->text(), u"501"_qs);
    EXPECT_TRUE(editor->btnWriteToDrive->isEnabled());
    EXPECT_TRUE(editor->btnCancel->isEnabled());
    // An equal frame count shows that the refusal came before any exchange, not even a read of the
    // drive's identity.
    EXPECT_EQ(rig->drive.framesSeen().size(), framesBefore);
    EXPECT_EQ(value(u"P2-02"_qs), 100);
    EXPECT_FALSE(editor->Parameter_Transmitted);
}

} // namespace
