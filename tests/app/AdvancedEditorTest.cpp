// The advanced parameter editor ("Initialize Drive (Online)") over the
// fixture drive: picking, refusing and cancelling an entry, and what a
// parameter without a list shows.

#include "AskedTexts.h"
#include "EditingKeys.h"
#include "FixtureDrive.h"
#include "FixtureDriveTest.h"
#include "TestSupport.h"
#include "app/dialogs/PRMADV.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "script/ScriptEngineChanges.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Runs the global ADVPRM editor over the fixture's drive record. Tests either call
// ChooseAdvancedParameterValue with scripted answers, which covers the whole modal round, or use
// open() to inspect the controls without a modal loop.
class AdvancedEditorTest : public ParameterEditorTest
{
protected:
    void SetUp() override
    {
        // The base comes first here and last in TearDown, so the fixture drive outlives the editor
        // that points into its records.
        ParameterEditorTest::SetUp();
        ADVPRM = new TADVPRM;
    }
    void TearDown() override
    {
        delete ADVPRM;
        ParameterEditorTest::TearDown();
    }

    void select(const QString& number) { DriveRecord(1).Parameter_Index_Selected = fixture->index(number); }
    // Makes the calls that fill and show the sheet directly, without waiting for an answer. Every
    // call returns the same editor with a new sheet, so control pointers from an earlier call must
    // not be used afterwards.
    TADVPRM& open(const QString& number)
    {
        select(number);
        ADVPRM->FillControls(1, &DriveRecord(1));
        ADVPRM->FormShow();
        return *ADVPRM;
    }
    // Answers the editor's showing: picks the entry and presses a button.
    static void answerWith(modal::ScriptedAnswers& answers, int item, bool set)
    {
        answers.handle(kAdvancedParameterEditorKind, [item, set](modal::Question& q) {
            // The payload must hold exactly a TADVPRM pointer; any other type makes any_cast
            // throw.
            TADVPRM* editor = std::any_cast<TADVPRM*>(q.payload);
            // Picked before the click, because a disabled button ignores click() and Set is
            // disabled on the first entry. To set a value, item must therefore be above 0.
            editor->ValueList()->setCurrentIndex(item);
            (set ? editor->SetButton : editor->CancelButton)->click();
            return editor->result();
        });
    }
    // P1-03 doubles into P2-03 through its dependency script.
    void giveModeAScript()
    {
        PRM_Rec& mode = fixture->prm(u"P1-03"_qs);
        mode.Script_Available = true;
        // For example, picking 2 in P1-03 makes the script propose 4 for P2-03.
        mode.Script = u"N\r\nSET P2-03.VAL = VAL P1-03.VAL * 2"_qs;
    }
    // The stored whole number, not the displayed text: P1-01 shows 60.00 and holds 6000.
    int32_t value(const QString& number) { return fixture->prm(number).Actual_Value.Value(); }
};

TEST_F(AdvancedEditorTest, PickingAnEntryHandsItsValueBackAndKeepsTheDefault)
{
    giveModeAScript();
    select(u"P1-03"_qs);
    modal::ScriptedAnswers answers;
    // Accepts what the script proposes; the refusing case is in the next test.
    answers.handle(kRelatedParametersQuestion, [](modal::Question&) { return kRelatedParametersAccept; });
    answerWith(answers, 2, true);
    // No entry has this value, so a chosen that is still -1 shows that the call did not write to
    // it.
    int32_t chosen = -1;
    EXPECT_TRUE(ChooseAdvancedParameterValue(1, DriveRecord(1), chosen));
    EXPECT_EQ(chosen, 2);
    EXPECT_EQ(ADVPRM->windowTitle(), u"Initialize Drive (Online)"_qs);
    // The project keeps the default (with what its script makes of it); the value goes to the caller.
    EXPECT_EQ(value(u"P1-03"_qs), 0);
    EXPECT_EQ(value(u"P2-03"_qs), 0);
    // An accepted choice asks twice, while the refused one in the next test asks once.
    EXPECT_EQ(answers.count(kRelatedParametersQuestion), 2);
}

// The editor object is the same for both rounds, so the test shows that the success of the first
// leaves nothing behind that makes the second look set.
TEST_F(AdvancedEditorTest, ARefusedEntryIsNotSetAfterAnAcceptedOne)
{
    giveModeAScript();
    select(u"P1-03"_qs);
    int32_t chosen = -1;
    {
        // The inner block ends these answers before the second set is installed, so the final
        // count covers the refused round alone.
        modal::ScriptedAnswers answers;
        answers.handle(kRelatedParametersQuestion, [](modal::Question&) { return kRelatedParametersAccept; });
        answerWith(answers, 1, true);
        ASSERT_TRUE(ChooseAdvancedParameterValue(1, DriveRecord(1), chosen));
        EXPECT_EQ(chosen, 1);
    }
    // The user rejects what the script proposes: nothing is set, nothing goes to the drive.
    modal::ScriptedAnswers answers;
    answers.handle(kRelatedParametersQuestion, [](modal::Question&) { return kRelatedParametersCancel; });
    answerWith(answers, 2, true);
    chosen = -1;
    EXPECT_FALSE(ChooseAdvancedParameterValue(1, DriveRecord(1), chosen));
    EXPECT_EQ(chosen, -1);
    // This flag belongs to the editor and outlives a showing, so it has to be down again after the
    // refusal.
    EXPECT_FALSE(ADVPRM->Parameter_Set);
    EXPECT_EQ(value(u"P1-03"_qs), 0);
    EXPECT_EQ(answers.count(kRelatedParametersQuestion), 1);
}

TEST_F(AdvancedEditorTest, CancelSetsNothing)
{
    select(u"P1-03"_qs);
    modal::ScriptedAnswers answers;
    // Picks entry 2 first and then cancels, so there is a changed selection to be discarded.
    answerWith(answers, 2, false);
    int32_t chosen = -1;
    EXPECT_FALSE(ChooseAdvancedParameterValue(1, DriveRecord(1), chosen));
    EXPECT_EQ(chosen, -1);
    EXPECT_EQ(ADVPRM->result(), QDialog::Rejected);
    EXPECT_EQ(value(u"P1-03"_qs), 0);
}

TEST_F(AdvancedEditorTest, TheFirstEntryOfAListDisablesSet)
{
    TADVPRM& editor = open(u"P1-03"_qs);
    QComboBox* list = editor.ValueList();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 3);
    EXPECT_EQ(list->currentIndex(), 0);
    // The parameter record itself points at the list on the sheet, which is why it must be cleared
    // when the sheet goes, as checked at the end.
    EXPECT_EQ(fixture->prm(u"P1-03"_qs).Combo_field, list);
    EXPECT_FALSE(editor.SetButton->isEnabled());
    list->setCurrentIndex(1);
    EXPECT_TRUE(editor.SetButton->isEnabled());
    // Going back to the first entry must disable the button again; it is not enough that it
    // started disabled.
    list->setCurrentIndex(0);
    EXPECT_FALSE(editor.SetButton->isEnabled());
    // The label is found by its object name, which is built from the parameter's index in the
    // drive record.
    EXPECT_EQ(editor.Sheet()->findChild<QLabel*>(QStringLiteral("Label_%1").arg(fixture->index(u"P1-03"_qs)))->text(),
              u"P1-03 Pump Mode"_qs);
    // A new sheet takes the record's controls with the old one.
    open(u"P1-01"_qs);
    EXPECT_EQ(fixture->prm(u"P1-03"_qs).Combo_field, nullptr);
}

TEST_F(AdvancedEditorTest, AValueParameterIsShownButSetLeavesItAndSetsNothing)
{
    TADVPRM& editor = open(u"P1-01"_qs);
    QLineEdit* edit = editor.ValueEdit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->text(), u"60.00"_qs);
    EXPECT_EQ(editor.UnitLabel()->text(), u"Hz"_qs);
    EXPECT_EQ(editor.ValueList(), nullptr);
    // Only digits, "-" and the separators are typed.
    edit->clear();
    // The letter and the plus sign are dropped, so five key presses leave "5.5". The events carry
    // no real key code, so the filter has to judge the text.
    for (const char c : {'5', 'x', '.', '+', '5'}) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar::fromLatin1(c)));
        QApplication::sendEvent(edit, &press);
    }
    EXPECT_EQ(edit->text(), u"5.5"_qs);
    // The field reads 5.5 at this point, yet the stored value stays at 6000 and the editor does
    // not report a set value.
    editor.SetButton->click();
    EXPECT_FALSE(editor.Parameter_Set);
    EXPECT_EQ(value(u"P1-01"_qs), 6000);
}

TEST_F(AdvancedEditorTest, EditingKeysWorkInTheValueField)
{
    TADVPRM& editor = open(u"P1-01"_qs);
    ASSERT_NE(editor.ValueEdit(), nullptr);
    // The helper returns the keys that failed, so an empty list is the passing result.
    EXPECT_EQ(editing_keys::FailingEditingKeys(editor.ValueEdit(), u"12"_qs), QStringList());
}

TEST_F(AdvancedEditorTest, NoParameterOrNoDriveBuildsNothing)
{
    // One past the last parameter, the nearest index that selects nothing.
    DriveRecord(1).Parameter_Index_Selected = DriveRecord(1).Number_of_Parameters + 1;
    ADVPRM->FillControls(1, &DriveRecord(1));
    EXPECT_EQ(ADVPRM->Sheet(), nullptr);
    EXPECT_EQ(ADVPRM->ParameterTabs->count(), 0);
    EXPECT_FALSE(ADVPRM->SetButton->isEnabled());

    modal::ScriptedAnswers answers;
    int32_t chosen = -1;
    // The record passed is a valid one, so the refusal comes from drive number 4.
    EXPECT_FALSE(ChooseAdvancedParameterValue(4, DriveRecord(1), chosen));
    // Stops the test when nothing was asked, since the next line reads the first entry.
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, u"Invalid drive selection record, parameter edit currently unavailable!"_qs);
}

// The value field takes what forms a number: the sign in front only, and
// only where the value may be below zero; one decimal separator.
TEST_F(AdvancedEditorTest, TheValueFieldTakesOnlyWhatFormsANumber)
{
    // Its range reaches down to -1000, so a leading minus is allowed, unlike in P1-01, which
    // starts at 0.00.
    fixture->addParameter(u"P2-08"_qs, u"Level Offset"_qs, 0, -1000, 1000, 0.1, 1, u"PSI"_qs,
                          TFixtureDrive::PressureGroup);
    // In "1-5" the minus is dropped and 15 remains; in "1.2.5" the second point is dropped and
    // 1.25 remains; in "-1-2" the sign in front stays and the later one goes, giving -12.
    const struct {
        const char* number;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"P1-01", "1-5", "15"},
        {"P1-01", "1.2.5", "1.25"},
        {"P2-08", "-1-2", "-12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " " + c.typed);
        // Opened anew for each case, so the field belongs to the parameter of that case and
        // nothing typed before remains.
        QLineEdit* edit = open(QString::fromLatin1(c.number)).ValueEdit();
        ASSERT_NE(edit, nullptr);
        edit->clear();
        for (const char* k = c.typed; *k; ++k) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(QChar::fromLatin1(*k)));
            QApplication::sendEvent(edit, &press);
        }
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.shown));
    }
}

// The value field as the user has it: a pasted text that forms no number is
// refused aloud, and a value above the maximum that Tab brings to the
// maximum says so.
TEST_F(AdvancedEditorTest, TheValueFieldSaysWhatItDoesNotTake)
{
    TADVPRM& editor = open(u"P1-01"_qs);
    editor.show();
    editor.activateWindow();
    // Keyboard focus needs an active window, and the Tab step below depends on the field really
    // having and then losing focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    QLineEdit* edit = editor.ValueEdit();
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([edit] { return edit->hasFocus(); }));
    const QString range = u"P1-01 Frequency Reference takes a number from 0.00 to 60.00 Hz; it keeps 60.00 Hz."_qs;

    modal::ScriptedAnswers answers;
    // With everything selected, the paste would replace the whole text, so what is judged is "-5"
    // alone and not a mix with 60.00.
    edit->selectAll();
    QApplication::clipboard()->setText(u"-5"_qs);
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(edit->text(), u"60.00"_qs);
    EXPECT_EQ(AskedTexts(answers, messages::kMessageDialogKind), QStringList{u"\"-5\" cannot be pasted here."_qs});
    EXPECT_EQ(AskedComments(answers, messages::kMessageDialogKind), QStringList{range});

    edit->selectAll();
    QTest::keyClicks(edit, u"70"_qs);
    // Typing 70 is allowed; the maximum is applied when Tab leaves the field, and the text goes
    // back to 60.00.
    QTest::keyClick(edit, Qt::Key_Tab);
    EXPECT_EQ(edit->text(), u"60.00"_qs);
    // Index 1, because the refused paste above is still the first entry in the same answers.
    // value() gives an empty string when there is no second message, so the comparison fails
    // without a crash.
    EXPECT_EQ(AskedTexts(answers, messages::kMessageDialogKind).value(1),
              u"\"70\" is above the maximum of P1-01 Frequency Reference: the field now holds 60.00."_qs);
}

} // namespace
