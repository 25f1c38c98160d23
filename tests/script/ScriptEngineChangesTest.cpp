/*
 * Tests the confirmation of a parameter change that brings other changes with it. A script leaves
 * its proposals beside the actual values; the user is asked when a shown value would move, and the
 * proposals are then saved or dropped. Scripted answers take the user's place, and hooks put a
 * recording status window in the place of the application's. A second fixture takes the proposals
 * from the preview of a sample drive library instead. Several cases swap global tables, hooks or
 * objects, and these have to be put back before the locals they point to are gone.
 */
#include "script/ScriptEngineChanges.h"
#include "ScriptLines.h"

#include "DrvDatabase.h"
#include "ProgramGlobals.h"
#include "drivedata/SampleDriveLibraryFixture.h"
#include "model/DriveFixture.h"
#include "model/ScriptTables.h"
#include "platform/ModalSeam.h"
#include "script/ScriptEngineHooks.h"

namespace
{

// Records what a confirmation does to its status window. The counters run on over several
// confirmations of one test, so later expectations are totals; -1 shows a bar that was never
// touched.
class FakeStatusWindow : public TScriptStatusWindow
{
public:
    void ResetProgressBar(int32_t Maximum) override
    {
        maximum = Maximum;
        position = 0;
        ++resets;
    }
    void UpdateProgressBar(int32_t Position) override
    {
        position = Position;
        // Kept apart from the position, and not cleared by a reset, so that a bar which ran past
        // its maximum for a moment is still noticed.
        highest = std::max(highest, Position);
    }
    QString StatusText() const override { return text; }
    void SetStatusText(const QString& Text) override { text = Text; }
    bool StatusVisible() const override { return visible; }
    void ShowStatus(QWidget* Owner) override
    {
        visible = true;
        owner = Owner;
        ++shows;
    }
    void HideStatus() override
    {
        visible = false;
        ++hides;
    }
    void RefreshStatus() override { ++refreshes; }

    int32_t maximum = -1, position = -1, highest = 0, resets = 0, shows = 0, hides = 0, refreshes = 0;
    QString text;
    bool visible = false;
    QWidget* owner = nullptr;
};

// Windows the confirmation only hands on, never opens: distinct handles do.
QWidget* windowHandle(int& marker)
{
    // The result is good for comparing only. It is the address of an int, so using it as a widget
    // would be undefined behaviour.
    return reinterpret_cast<QWidget*>(&marker);
}

// Each setting can be left out on its own: without the dialog changes are saved unasked, without
// progress the status window is left alone, and without tracking nothing is marked as modified.
constexpr auto kAll = TScriptEngineChangesSetting::scsConfirmationDialog |
                      TScriptEngineChangesSetting::scsProgressDialog | TScriptEngineChangesSetting::scsTrackChanges;

// Gives each test four parameters with a role: one that is edited and carries the script, one
// whose value follows, one whose limit follows, and one that is not shown.
class RelatedParameters : public DriveFixture
{
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        edited = &addParameter(u"P1-01"_qs, 10);
        related = &addParameter(u"P1-02"_qs, 5, 0, 100);
        limited = &addParameter(u"P1-03"_qs, 3, 0, 50);
        hidden = &addParameter(u"P1-04"_qs, 0);
        // A change of this parameter is saved like the others, but it neither opens the dialog nor
        // gets a row in it.
        hidden->Visible_Prm = false;
        edited->Script_Available = true;
        // This becomes the maximum of the progress bar. It does not cap the scripts started: a
        // test below sets 2 and completes four starts.
        frmScriptEngineChanges->NumberOfCalls = 100;
        // The hooks are global and now point into this fixture, so they must be cleared before it
        // is destroyed.
        ScriptEngineHooks().StatusWindow = &status;
    }
    void TearDown() override
    {
        // Also drops the lambdas that tests install, which capture their locals by reference and
        // must not be called once the test body has ended.
        ScriptEngineHooks() = TScriptEngineHooks{};
        FreeDriveDll();
        DriveFixture::TearDown();
    }
    // Returns true when the change stands, with or without a question, and false when the user
    // declines or the script fails.
    bool confirm(int32_t value, TScriptEngineChangesSettings settings = kAll, const QString& message = u"msg"_qs)
    {
        return frmScriptEngineChanges->ConfirmScriptChanges(1, drive(), indexOf(*edited), value, settings, message);
    }
    // Clears both marks so that one found set afterwards can only come from the confirmation under
    // test.
    void clearMarks()
    {
        for (PRM_Rec* p : {edited, related, limited, hidden})
            p->Refresh_Prm = p->Refresh_Prm2 = false;
    }

    PRM_Rec* edited = nullptr;
    PRM_Rec* related = nullptr;
    PRM_Rec* limited = nullptr;
    PRM_Rec* hidden = nullptr;
    FakeStatusWindow status;
};

// A change the user accepts marks the drive when it moved a working value,
// also when the edited value itself ends where it was (a command parameter).
TEST_F(RelatedParameters, AnAcceptedChangeOfOtherValuesMarksTheDrive)
{
    // The edited value starts at 10, so a row with 10 leaves it where it was and the script alone
    // decides. Moving P1-02 from 5 to 35 marks the drive; moving a maximum from 50 to 20 does not.
    // The last row repeats the 5 to 35 move without tracking.
    const struct {
        const char* what;
        int32_t value;
        const char* script;
        TScriptEngineChangesSettings settings;
        int answer;
        bool marked;
    } cases[] = {
        {"the edited value changes", 7, "SET P1-02.VAL = 5", kAll, kRelatedParametersAccept, true},
        {"only another value changes", 10, "SET P1-02.VAL = 35", kAll, kRelatedParametersAccept, true},
        {"only a limit changes", 10, "SET P1-03.MAX = 20", kAll, kRelatedParametersAccept, false},
        {"nothing changes", 10, "SET P1-02.VAL = 5", kAll, kRelatedParametersAccept, false},
        {"the user declines", 10, "SET P1-02.VAL = 35", kAll, kRelatedParametersCancel, false},
        {"changes not tracked", 10, "SET P1-02.VAL = 35", TScriptEngineChangesSetting::scsProgressDialog,
         kRelatedParametersAccept, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one fixture and an accepted row leaves its values behind, so whatever a
        // script here can move is put back first.
        edited->Actual_Value.SetValue(10);
        related->Actual_Value.SetValue(5);
        limited->Max.SetValue(50);
        edited->Script = lines({"N", c.script});
        drive().Modified = false;
        modal::ScriptedAnswers answers;
        // A default answer rather than a queued one, because not every row opens the dialog.
        answers.setDefaultAnswer(c.answer);
        confirm(c.value, c.settings);
        EXPECT_EQ(bool(drive().Modified), c.marked);
    }
}

TEST_F(RelatedParameters, AcceptSavesEveryProposal)
{
    // The script reads the proposed value of P1-01, not the stored one: 7 * 5 = 35, where the old
    // 10 would have given 50.
    edited->Script = lines({"N", "SET P1-02.VAL = VAL P1-01.VAL * 5", "SET P1-03.MAX = 20", "SET P1-04.VAL = 9"});
    clearMarks();
    modal::ScriptedAnswers answers;
    answers.push(kRelatedParametersAccept);
    EXPECT_TRUE(confirm(7));
    EXPECT_EQ(answers.count(kRelatedParametersQuestion), 1);
    EXPECT_EQ(edited->Actual_Value.Value(), 7);
    EXPECT_EQ(edited->Previous_Value.Value(), 10);
    EXPECT_TRUE(edited->Actual_Value.IsModified);
    EXPECT_EQ(related->Actual_Value.Value(), 35);
    EXPECT_EQ(limited->Max.Value(), 20);
    EXPECT_EQ(hidden->Actual_Value.Value(), 9);
    for (PRM_Rec* p : {related, limited, hidden}) {
        EXPECT_TRUE(p->Refresh_Prm2);
        // Once saved, a proposal must be gone, or the next confirmation would take it for a new
        // one.
        EXPECT_FALSE(p->Parameter_Modified_By_Script);
        EXPECT_FALSE(p->Actual_Value.HasScriptValue());
    }
    EXPECT_TRUE(related->Actual_Value.IsModified);
    EXPECT_TRUE(limited->Max.IsModified);
    EXPECT_FALSE(edited->Refresh_Prm2); // the set-value path marks the edited parameter itself

    // One row: the shown parameter whose actual value changes.
    const auto& rows = frmScriptEngineChanges->Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].Number, u"P1-02"_qs);
    EXPECT_EQ(rows[0].Title, u"Name of P1-02"_qs);
    EXPECT_EQ(rows[0].Setting, u"5"_qs);
    EXPECT_EQ(rows[0].NewSetting, u"35"_qs);
    EXPECT_EQ(rows[0].PrmNum, indexOf(*related));
    // The text covers more than the rows: the changed maximum of P1-03 appears here although it
    // has no row.
    const QString text = frmScriptEngineChanges->ChangeText();
    EXPECT_TRUE(text.contains(u"P1-02: Name of P1-02\r\n   actual value: 5 => 35\r\n      5 => 35"_qs));
    EXPECT_TRUE(text.contains(u"P1-03: Name of P1-03\r\n   max: 50 => 20"_qs));
}

TEST_F(RelatedParameters, CancelRestoresEveryValue)
{
    // The last command writes a plain field directly instead of proposing a value, which is why
    // cancelling cannot undo it.
    edited->Script = lines({"N", "SET P1-02.VAL = 50", "SET P1-03.MAX = 20", "SET P1-04.VAL = 9", "SET P1-03.RFL = 1"});
    clearMarks();
    modal::ScriptedAnswers answers;
    answers.push(kRelatedParametersCancel);
    EXPECT_FALSE(confirm(7));
    EXPECT_EQ(edited->Actual_Value.Value(), 10);
    EXPECT_EQ(edited->Actual_Value.ScriptValue, 10);
    // The declined 7 must leave no trace in the history either.
    EXPECT_EQ(edited->Previous_Value.Value(), 10);
    EXPECT_EQ(related->Actual_Value.Value(), 5);
    EXPECT_EQ(limited->Max.Value(), 50);
    EXPECT_EQ(hidden->Actual_Value.Value(), 0);
    for (PRM_Rec* p : {related, limited, hidden}) {
        EXPECT_FALSE(p->Actual_Value.HasScriptValue());
        EXPECT_FALSE(p->Max.HasScriptValue());
        EXPECT_FALSE(p->Parameter_Modified_By_Script);
        EXPECT_TRUE(p->Refresh_Prm2); // the value put back is the one for a connected drive
    }
    EXPECT_EQ(limited->Change_Flag, 1); // a plain field is not taken back

    // The dialog closed any other way counts as Cancel.
    modal::ScriptedAnswers closed;
    closed.push(0);
    EXPECT_FALSE(confirm(7));
    EXPECT_EQ(related->Actual_Value.Value(), 5);
}

TEST_F(RelatedParameters, AFailingScriptChangesNothing)
{
    // The script breaks off at its IF, after two proposals have already been made, so there is
    // something to clean up.
    edited->Script = lines({"N", "SET P1-02.VAL = 50", "SET P1-03.MAX = 20", "IF 2 THEN", "ENDIF"});
    modal::ScriptedAnswers answers;
    // Should the dialog open by mistake, this answer would save the proposals and the checks below
    // would fail.
    answers.setDefaultAnswer(kRelatedParametersAccept);
    EXPECT_FALSE(confirm(7));
    EXPECT_TRUE(answers.asked().empty());
    EXPECT_EQ(edited->Actual_Value.Value(), 10);
    EXPECT_EQ(edited->Previous_Value.Value(), 10);
    EXPECT_EQ(related->Actual_Value.ScriptValue, 5);
    EXPECT_FALSE(related->Parameter_Modified_By_Script);

    // A later confirmation finds no proposal of the failed run to save.
    edited->Script = lines({"N", "SET P1-04.VAL = 1"});
    EXPECT_TRUE(confirm(8));
    EXPECT_EQ(related->Actual_Value.Value(), 5);
    EXPECT_EQ(limited->Max.Value(), 50);
    EXPECT_EQ(hidden->Actual_Value.Value(), 1);
}

TEST_F(RelatedParameters, AScriptThatRunsAwayIsRefusedQuickly)
{
    // The edited parameter's script calls one that keeps changing the edited value.
    hidden->Script = lines(
        {"CAL_P1-04", "SET P1-02.VAL = 77", "SETDEP P1-01.VAL = 1", "SETDEP P1-01.VAL = 2", "SETDEP P1-01.VAL = 3"});
    // The two scripts keep each other going: this one calls P1-04, which sets P1-01 to 1, 2 and 3
    // in turn. The run has to be broken off from outside the scripts.
    edited->Script = lines({"CAL_P1-01", "CALL P1-04"});
    frmScriptEngineChanges->NumberOfCalls = 50;
    status.visible = true;
    modal::ScriptedAnswers answers;
    answers.setDefaultAnswer(kRelatedParametersAccept);
    EXPECT_FALSE(confirm(7));
    // The user is not asked about the half-finished result; the 77 proposed for P1-02 is dropped
    // with the rest.
    EXPECT_TRUE(answers.asked().empty());
    EXPECT_EQ(edited->Actual_Value.Value(), 10);
    EXPECT_EQ(edited->Actual_Value.ScriptValue, 10);
    EXPECT_EQ(related->Actual_Value.Value(), 5);
    EXPECT_FALSE(related->Parameter_Modified_By_Script);
    // The status window is redrawn while its bar moves, not for every script started.
    EXPECT_LE(status.refreshes, 50 + 2);
}

TEST_F(RelatedParameters, TheDialogShowsOnlyWhenAShownValueChanges)
{
    modal::ScriptedAnswers answers;
    // Cancel is the default so that any dialog opened by mistake turns the expected true into
    // false.
    answers.setDefaultAnswer(kRelatedParametersCancel);
    // Nothing proposed.
    edited->Script = lines({"N", "SET P1-02.VAL = 5"});
    EXPECT_TRUE(confirm(7));
    // Only a hidden parameter and a limit change: saved without asking.
    edited->Script = lines({"N", "SET P1-04.VAL = 9", "SET P1-03.MAX = 20"});
    EXPECT_TRUE(confirm(8));
    EXPECT_EQ(hidden->Actual_Value.Value(), 9);
    EXPECT_EQ(limited->Max.Value(), 20);
    // A parameter not shown for the active control method is not listed either.
    limited->Control_Display = u"0555555555"_qs;
    edited->Script = lines({"N", "SET P1-03.VAL = 30"});
    // The edited parameter already holds 8 from the step before, so P1-03 going from 3 to 30 is
    // the only change.
    EXPECT_TRUE(confirm(8));
    EXPECT_EQ(limited->Actual_Value.Value(), 30);
    // No confirmation asked for: saved, and without tracking nothing is marked modified.
    edited->Actual_Value.IsModified = false;
    edited->Script = lines({"N", "SET P1-02.VAL = 60"});
    // P1-02 is shown and goes from 5 to 60, which would open the dialog if the settings asked for
    // it.
    EXPECT_TRUE(confirm(9, TScriptEngineChangesSetting::scsProgressDialog));
    EXPECT_EQ(related->Actual_Value.Value(), 60);
    EXPECT_FALSE(related->Actual_Value.IsModified); // not tracked
    EXPECT_FALSE(edited->Actual_Value.IsModified);
    EXPECT_TRUE(answers.asked().empty());
    // No parameter at the index.
    EXPECT_FALSE(frmScriptEngineChanges->ConfirmScriptChanges(1, drive(), 4999, 1, kAll, QString()));
}

TEST_F(RelatedParameters, ProgressShowsInTheStatusWindow)
{
    PRM_Rec& callee = addParameter(u"P9-01"_qs, 0);
    callee.Script = lines({"CAL_P9-01", "SET P1-04.VAL = 1"});
    edited->Script = lines({"CAL_P1-01", "CALL P9-01", "CALL P9-01", "CALL P9-01"});
    // Chosen below the number of starts, the edited script and three calls, so that the bar has to
    // stop at its maximum.
    frmScriptEngineChanges->NumberOfCalls = 2;
    int editorMarker = 0;
    QWidget* editor = windowHandle(editorMarker);
    ScriptEngineHooks().VisibleGroupEditor = [&] { return editor; };
    // An empty message selects the standard text checked below.
    EXPECT_TRUE(confirm(7, TScriptEngineChangesSetting::scsProgressDialog, QString()));
    EXPECT_EQ(status.maximum, 2);
    EXPECT_EQ(status.highest, 2); // four starts, the bar stops at its maximum
    EXPECT_EQ(frmScriptEngineChanges->CallCounter(), 2);
    EXPECT_EQ(status.text, u"Please wait processing dependencies......"_qs);
    EXPECT_EQ(status.shows, 1);
    EXPECT_EQ(status.hides, 1);
    EXPECT_EQ(status.owner, editor);
    EXPECT_FALSE(status.visible);

    // Already visible: neither shown nor hidden, but reset and labelled.
    status.visible = true;
    // The window was visible before the run, so it belongs to whoever showed it and must still be
    // there afterwards; the counts of one show and one hide stem from the first run.
    EXPECT_TRUE(confirm(8, TScriptEngineChangesSetting::scsProgressDialog, u"Loading"_qs));
    EXPECT_EQ(status.resets, 2);
    EXPECT_EQ(status.text, u"Loading"_qs);
    EXPECT_EQ(status.shows, 1);
    EXPECT_EQ(status.hides, 1);
    EXPECT_TRUE(status.visible);

    // Without the progress setting the window is left alone.
    status.visible = false;
    // Empty settings also leave out the dialog and the tracking; the reset count stays at the 2 of
    // the runs before.
    EXPECT_TRUE(confirm(9, {}));
    EXPECT_EQ(status.resets, 2);
}

TEST_F(RelatedParameters, PendingUnitsAndSelectionsAreSettledWithTheRest)
{
    // With a multiplier of 0.5 and one digit, the raw value 20 set by the script reads as 10.0 bar
    // in the dialog.
    UnitData bar{4, 0, u"bar"_qs, u"bar (gauge)"_qs, 0.5, 1};
    UnitData* savedUnit = Units_Series[1];
    const int32_t savedCount = Units_Series_Count;
    // The global table now points to a local, so the saved entry and count must be restored before
    // the test ends.
    Units_Series[1] = &bar;
    Units_Series_Count = 1;
    int selectLists = 0;
    // Builds the list as script values only, so that it stays a proposal like the rest and can be
    // dropped on Cancel. The mode passed in has to ask for that.
    ScriptEngineHooks().Create_Parameter_Select_ListDB = [&](int32_t, Drive_Prm_Array& d, int32_t index,
                                                             TScriptableValueMode mode, bool initial) {
        ++selectLists;
        EXPECT_EQ(mode, TScriptableValueMode::svmScriptValue);
        EXPECT_FALSE(initial);
        SelectionPrm& s = d.Parameters[index]->Selections;
        s.Total_Selections.ScriptValue = 2;
        s.SelectionData[1].ScriptValue = 10;
        s.SelectionStrArray[1].ScriptValue = u"Low"_qs;
        s.SelectionData[2].ScriptValue = 20;
        s.SelectionStrArray[2].ScriptValue = u"High"_qs;
        return true;
    };
    addSelection(*related, 1, u"Old"_qs);
    // The script sets only the numbers of the unit and the list; the names, multiplier and entries
    // belonging to them are looked up afterwards and must share their fate.
    edited->Script = lines({"N", "SET P1-02.UNITID = 4", "SET P1-02.SELECTID = 7", "SET P1-02.VAL = 20"});

    modal::ScriptedAnswers answers;
    answers.push(kRelatedParametersCancel);
    EXPECT_FALSE(confirm(7));
    EXPECT_EQ(selectLists, 1);
    EXPECT_EQ(related->Unit_Name.Value(), QString());
    EXPECT_FALSE(related->Unit_Name.HasScriptValue());
    EXPECT_DOUBLE_EQ(related->Unit_Multiplier.Value(), 1.0);
    EXPECT_EQ(related->Selections.Total_Selections.Value(), 1);
    // Entry 2 did not exist before the script, so it must lose its proposal even though there is
    // no old text to go back to.
    EXPECT_FALSE(related->Selections.SelectionStrArray[2].HasScriptValue());
    EXPECT_EQ(related->Selections.SelectionStrArray[1].Value(), u"Old"_qs);

    // The same script runs a second time from the restored state, which also shows that the
    // cancelled run left nothing that gets in its way.
    answers.push(kRelatedParametersAccept);
    EXPECT_TRUE(confirm(7));
    ASSERT_EQ(frmScriptEngineChanges->Rows().size(), 1u);
    EXPECT_EQ(frmScriptEngineChanges->Rows()[0].NewSetting, u"10.0 bar"_qs); // the pending unit shows
    EXPECT_EQ(frmScriptEngineChanges->Rows()[0].NewDescription, u"Low"_qs);
    EXPECT_EQ(related->Unit_Id.Value(), 4);
    EXPECT_EQ(related->Unit_Name.Value(), u"bar"_qs);
    EXPECT_EQ(related->Unit_Name2.Value(), u"bar (gauge)"_qs);
    EXPECT_EQ(related->Display_Digits.Value(), 1);
    EXPECT_DOUBLE_EQ(related->Unit_Multiplier.Value(), 0.5);
    EXPECT_EQ(related->Select_Id.Value(), 7);
    EXPECT_EQ(related->Selections.Total_Selections.Value(), 2);
    EXPECT_EQ(related->Selections.SelectionStrArray[2].Value(), u"High"_qs);
    EXPECT_EQ(related->Selections.SelectionData[2].Value(), 20);

    Units_Series[1] = savedUnit;
    Units_Series_Count = savedCount;
}

// The drive database object's own status window, when no other is set.
class StatusProbe : public TScriptTableSource
{
public:
    // The REF line of the script leads here in the middle of the run, the one moment at which the
    // status window is up. The state is noted now and checked later, and a count of 0 reports an
    // empty table.
    uint32_t Get_KZDRVDBAScriptGetTableDataNum_Base1(int32_t, int32_t, int32_t, int32_t, uint16_t& count) override
    {
        visible = DDB->StatusVisible();
        owner = DDB->PopupParent();
        text = DDB->Status().Text();
        count = 0;
        return 0;
    }
    uint32_t Set_KZDRVDBAScriptGetTableDataList_Base1_Base0(int32_t, int32_t, int32_t, int32_t, uint16_t,
                                                            LPSCRIPTGETDBINFO&) override
    {
        // With a count of 0 above there is nothing to hand over, so the caller's pointer is left
        // as it is.
        return 0;
    }
    bool visible = false;
    QWidget* owner = nullptr;
    QString text;
};

TEST_F(RelatedParameters, TheDatabaseStatusWindowShowsDuringTheRun)
{
    // The fixture's recording window would take precedence, so it is removed to let the database
    // object's own window serve.
    ScriptEngineHooks().StatusWindow = nullptr;
    // Allocated on the heap because it has to be deleted at a chosen moment, while the product
    // count is held at 0.
    auto* database = new TDDB;
    TDDB& ddb = *database;
    TDDB* savedDDB = DDB;
    DDB = &ddb;
    int mainMarker = 0, editorMarker = 0;
    QWidget* main = windowHandle(mainMarker);
    QWidget* editor = windowHandle(editorMarker);
    // The run borrows this setting: the visible editor becomes the parent while the script works,
    // and the main window must be back afterwards.
    ddb.SetPopupParent(main);
    ScriptEngineHooks().VisibleGroupEditor = [&] { return editor; };
    StatusProbe probe;
    SetScriptTableSource(&probe);
    edited->Script = lines({"N", "REF X(1 0 P1-02)"});
    EXPECT_TRUE(confirm(7, TScriptEngineChangesSetting::scsProgressDialog, u"Working"_qs));
    EXPECT_TRUE(probe.visible);
    EXPECT_EQ(probe.owner, editor);
    EXPECT_EQ(probe.text, u"Working"_qs);
    EXPECT_FALSE(ddb.StatusVisible());
    EXPECT_EQ(ddb.PopupParent(), main);
    // The probe is a local, so the global source must let go of it before the test returns.
    SetScriptTableSource(nullptr);
    // The object frees the catalogue it built; this one belongs to the fixture.
    const int32_t count = Product_Series_Count;
    // With a count of 0 the destructor finds no series to free. The count comes back right after,
    // since the fixture still needs its catalogue for its own clean-up.
    Product_Series_Count = 0;
    delete database;
    Product_Series_Count = count;
    DDB = savedDDB;
}

// Adds parameters under the ids of the sample library, so that the values of its preview can be
// matched with them.
class LibraryRelatedParameters : public RelatedParameters
{
protected:
    void SetUp() override
    {
        RelatedParameters::SetUp();
        // Ends the set-up if the library cannot be served; without this wrapper a fatal failure
        // inside the helper would only return from the helper.
        ASSERT_NO_FATAL_FAILURE(serveFromSampleLibrary(savedFolder_));
        model = &addParameter(u"o2-04"_qs, 0x63, 0, 255, 1, 0, 5);
        model->ID = 15204;
        voltage = &addParameter(u"E1-01"_qs, 230, 155, 255);
        voltage->ID = 5101;
        voltage->Unit_Name.SetValue(u"V"_qs);
        // The raw 600 with a multiplier of 0.01 and two digits reads as 6.00 A in the dialog.
        current = &addParameter(u"E2-01"_qs, 600, 60, 1200, 0.01, 2);
        current->ID = 5201;
        current->Unit_Name.SetValue(u"A"_qs);
        PRM_Rec& autodep = addParameter(u"A1-12"_qs, 1);
        autodep.ID = 1112;
    }
    void TearDown() override
    {
        testing_support::setSampleLibraryFailures("");
        // The program folder is a global that serving the library has changed, so it is put back
        // for the tests that follow.
        Program_Folder = savedFolder_;
        RelatedParameters::TearDown();
    }
    bool confirmModel(int32_t kva)
    {
        return frmScriptEngineChanges->ConfirmScriptChanges(1, drive(), indexOf(*model), kva, kAll, QString());
    }
    // Reads the library's own memory rather than the model. If the call leaves the value alone,
    // the -1 cannot be mistaken for a setting.
    int32_t libraryValue(int32_t id)
    {
        int32_t v = -1;
        EXPECT_EQ(DriveDllFunctions.Param_GetValue(id, &v), 0);
        return v;
    }

    PRM_Rec* model = nullptr;
    PRM_Rec* voltage = nullptr;
    PRM_Rec* current = nullptr;
    QString savedFolder_;
};

// Unlike the proposals of a script, the previewed values are not saved into the model. Accepting
// stores the edited value and marks the others for refresh, so E2-01 keeps its 600 although the
// dialog announced 4.10 A.
TEST_F(LibraryRelatedParameters, TheLibraryPreviewIsShownAndTheLibraryLeftAsItWas)
{
    modal::ScriptedAnswers answers;
    answers.push(kRelatedParametersAccept);
    EXPECT_TRUE(confirmModel(0x93));
    EXPECT_EQ(answers.count(kRelatedParametersQuestion), 1);
    const auto& rows = frmScriptEngineChanges->Rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Number, u"E1-01"_qs);
    EXPECT_EQ(rows[0].Setting, u"230 V"_qs);
    EXPECT_EQ(rows[0].NewSetting, u"460 V"_qs);
    EXPECT_EQ(rows[1].Number, u"E2-01"_qs);
    EXPECT_EQ(rows[1].Setting, u"6.00 A"_qs);
    EXPECT_EQ(rows[1].NewSetting, u"4.10 A"_qs);
    // The model holds only the edited value; the library keeps its memory.
    EXPECT_EQ(model->Actual_Value.Value(), 0x93);
    EXPECT_EQ(current->Actual_Value.Value(), 600);
    EXPECT_TRUE(current->Refresh_Prm2);
    EXPECT_FALSE(current->Parameter_Modified_By_Script);
    // The preview needs the edited value in the library for a while; afterwards the memory must
    // hold the old 0x63 again.
    EXPECT_EQ(libraryValue(15204), 0x63);
    EXPECT_EQ(libraryValue(5201), 600);

    // The second change starts from the accepted 0x93, so declining leads back to that and not to
    // the first value.
    answers.push(kRelatedParametersCancel);
    EXPECT_FALSE(confirmModel(0x64));
    EXPECT_EQ(model->Actual_Value.Value(), 0x93);
}

TEST_F(LibraryRelatedParameters, AFailingPreviewLetsTheChangeStand)
{
    ASSERT_TRUE(testing_support::setSampleLibraryFailures("Param_GetDependParamPreview"));
    modal::ScriptedAnswers answers;
    // A failing script refuses the change, but a failing preview does not: without rows there is
    // nothing to ask, and the edited value is saved.
    EXPECT_TRUE(confirmModel(0x93));
    EXPECT_TRUE(answers.asked().empty());
    EXPECT_TRUE(frmScriptEngineChanges->Rows().empty());
    EXPECT_EQ(model->Actual_Value.Value(), 0x93);

    // Without a backup of its memory the library is not written to.
    ASSERT_TRUE(testing_support::setSampleLibraryFailures("Backup_EEPROMTable"));
    answers.push(kRelatedParametersAccept);
    EXPECT_TRUE(confirmModel(0x94));
    // Still the first value, although the model has meanwhile taken 0x93 and 0x94.
    EXPECT_EQ(libraryValue(15204), 0x63);
    ASSERT_EQ(frmScriptEngineChanges->Rows().size(), 2u);
    EXPECT_EQ(frmScriptEngineChanges->Rows()[1].NewSetting, u"5.40 A"_qs); // the preview's own value
}

} // namespace
