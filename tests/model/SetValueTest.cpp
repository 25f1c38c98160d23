#include "SetValue.h"
#include "ValueFitText.h"

#include "DriveFixture.h"
#include "DrvDatabase.h"
#include "ProgramGlobals.h"
#include "drivedata/SampleDriveLibraryFixture.h"
#include "platform/ModalSeam.h"
#include "script/ScriptEngineChanges.h"

#include <memory>

namespace
{

QString lines(std::initializer_list<const char*> list)
{
    QStringList l;
    for (const char* s : list)
        l << QString::fromLatin1(s);
    return l.join(QStringLiteral("\r\n"));
}

class SetValue : public DriveFixture
{
protected:
    int32_t set(PRM_Rec& p, int32_t value, bool showDialog = false, bool checkMax = true, bool refresh = true)
    {
        return SetParameterValue(1, drive(), indexOf(p), value, showDialog, false, checkMax, refresh);
    }
    modal::ScriptedAnswers answers;
};

TEST_F(SetValue, ResultsOfTheChecks)
{
    const struct {
        const char* what;
        int32_t min, max, size, editType, value;
        bool checkMax;
        int32_t result, stored;
    } cases[] = {
        {"accepted", 0, 100, 2, 1, 40, true, 0, 40},
        {"below the minimum", 10, 100, 2, 1, 5, true, 1, 20},
        {"below the minimum, edit type 1003", 10, 100, 2, 1003, 5, true, 0, 5},
        {"below the minimum, edit type 2003", 10, 100, 2, 2003, 5, true, 0, 5},
        {"above the maximum", 0, 100, 2, 1, 101, true, 2, 20},
        {"above the maximum, not checked", 0, 100, 2, 1, 101, false, 0, 101},
        {"edit type 1003 still checks the maximum", 10, 100, 2, 1003, 101, true, 2, 20},
        {"16-bit pattern of a signed value", -100, 100, 2, 1, 65534, true, 0, -2},
        {"8-bit pattern of a signed value", -100, 100, 1, 1, 255, true, 0, -1},
        {"unsigned stays unsigned", 0, 1000, 2, 1, 65535, true, 2, 20},
        {"unsigned, maximum not checked", 0, 1000, 2, 1, 65535, false, 0, 65535},
        {"four bytes are taken as they are", -100, 100, 4, 1, 65534, true, 2, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PRM_Rec& p = addParameter(u"C1-01"_qs, 20, c.min, c.max);
        p.Size = c.size;
        p.Edit_Type = c.editType;
        EXPECT_EQ(set(p, c.value, false, c.checkMax), c.result);
        EXPECT_EQ(p.Actual_Value.Value(), c.stored);
        EXPECT_FALSE(Last_Set_Value_Unchanged);
        // A refused value is redrawn but not marked for writing to a drive.
        EXPECT_TRUE(p.Refresh_Prm);
        EXPECT_EQ(p.Refresh_Prm2, c.result == 0);
        if (c.result == 0) {
            EXPECT_EQ(p.Previous_Value.Value(), 20);
            EXPECT_EQ(Last_Set_Value, c.stored);
            EXPECT_TRUE(p.Actual_Value.IsModified);
            EXPECT_TRUE(drive().Modified);
            EXPECT_TRUE(p.Value_Modified_From_Default);
        } else {
            EXPECT_FALSE(p.Actual_Value.IsModified);
            EXPECT_FALSE(drive().Modified);
        }
        drive().Modified = false;
    }
}

TEST_F(SetValue, InvalidIndexAndTheSameValue)
{
    PRM_Rec& p = addParameter(u"C1-01"_qs, -1, -100, 100);
    for (int32_t index : {0, 2, 5001, -3}) {
        EXPECT_EQ(SetParameterValue(1, drive(), index, 5, false, false, true, true), 4);
        EXPECT_TRUE(Last_Set_Value_Unchanged);
        EXPECT_EQ(Last_Set_Value, 0xFFFFFF);
    }
    // The actual value again, also as its 16-bit pattern: nothing happens.
    for (int32_t value : {-1, 65535}) {
        EXPECT_EQ(set(p, value), 0);
        EXPECT_TRUE(Last_Set_Value_Unchanged);
        EXPECT_EQ(Last_Set_Value, value);
        EXPECT_FALSE(p.Refresh_Prm);
        EXPECT_FALSE(p.Refresh_Prm2);
        EXPECT_FALSE(drive().Modified);
    }
    EXPECT_EQ(p.Previous_Value.Value(), -1);
}

TEST_F(SetValue, SelectionLists)
{
    PRM_Rec& p = addParameter(u"b1-01"_qs, 1, 0, 100);
    for (int v : {0, 1, 2, 3, 5})
        addSelection(p, v, QStringLiteral("Choice %1").arg(v));
    EXPECT_EQ(set(p, 4), 3);
    EXPECT_EQ(p.Actual_Value.Value(), 1);
    EXPECT_EQ(Last_Set_Value, 4);
    EXPECT_EQ(set(p, 5), 0);
    p.Selections.SelectionEditType = 1; // the list also takes other values
    EXPECT_EQ(set(p, 4), 0);
    EXPECT_EQ(p.Actual_Value.Value(), 4);
}

// A value as a drive holds it: whether the project may take it, and how the
// overview and the transfer messages name one it may not.
TEST_F(SetValue, ADrivesValueFitsTheLimitsAndTheFixedList)
{
    PRM_Rec& time = addParameter(u"C1-01"_qs, 50, 0, 60000, 0.1, 1);
    time.Unit_Name.SetValue(u"s"_qs);
    PRM_Rec& bias = addParameter(u"d1-01"_qs, 0, -100, 100);
    PRM_Rec& choice = addParameter(u"b1-01"_qs, 1, 0, 3);
    for (int v : {0, 1, 3, 5})
        addSelection(choice, v, QStringLiteral("Choice %1").arg(v));
    const struct {
        PRM_Rec* p;
        int32_t editType, listEditType, raw;
        TValueFit fit;
        int32_t value;
        const char* text;
    } cases[] = {
        {&time, 1, 0, 60000, TValueFit::Fits, 60000, "6000.0 s"},
        {&time, 1, 0, 65000, TValueFit::AboveMaximum, 65000, "6500.0 s \u2014 outside 0.0 \u2026 6000.0"},
        {&bias, 1, 0, 0xFFF6, TValueFit::Fits, -10, "-10"},
        {&bias, 1, 0, 0xFF00, TValueFit::BelowMinimum, -256, "-256 \u2014 outside -100 \u2026 100"},
        {&bias, 1003, 0, 0xFF00, TValueFit::Fits, -256, "-256"},
        {&choice, 1, 0, 3, TValueFit::Fits, 3, "3"},
        {&choice, 1, 0, 2, TValueFit::NotInList, 2, "2 \u2014 not in its list"},
        {&choice, 1, 0, 9, TValueFit::NotInList, 9, "9 \u2014 not in its list"},
        {&choice, 1, 0, 5, TValueFit::NotInList, 5, "5 \u2014 not in its list"}, // listed, but above the maximum
        {&choice, 1, 1, 2, TValueFit::Fits, 2, "2"},                             // a list the user may type into
        {&choice, 1, 1, 9, TValueFit::AboveMaximum, 9, "9 \u2014 outside 0 \u2026 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        c.p->Edit_Type = c.editType;
        c.p->Selections.SelectionEditType = c.listEditType;
        const TFittedValue f = FitParameterValue(*c.p, c.raw);
        EXPECT_EQ(f.Fit, c.fit);
        EXPECT_EQ(f.Value, c.value);
        EXPECT_EQ(FittedValueText(1, *c.p, f), QString::fromUtf8(c.text));
    }
}

TEST_F(SetValue, DependencyScriptsDecide)
{
    PRM_Rec& p = addParameter(u"P1-01"_qs, 10);
    PRM_Rec& related = addParameter(u"P1-02"_qs, 5);
    p.Script_Available = true;
    p.Script = lines({"N", "SET P1-02.VAL = VAL P1-01.VAL + 1"});
    answers.push(kRelatedParametersCancel);
    EXPECT_EQ(set(p, 20, true), -1);
    EXPECT_EQ(p.Actual_Value.Value(), 10);
    EXPECT_EQ(related.Actual_Value.Value(), 5);
    EXPECT_FALSE(p.Refresh_Prm2);
    EXPECT_FALSE(drive().Modified);

    answers.push(kRelatedParametersAccept);
    EXPECT_EQ(set(p, 20, true), 0);
    EXPECT_EQ(related.Actual_Value.Value(), 21);
    EXPECT_TRUE(related.Refresh_Prm2);
    EXPECT_TRUE(drive().Modified);

    // Without the dialog nothing is asked; a failing script refuses.
    EXPECT_EQ(set(p, 30, false), 0);
    EXPECT_EQ(related.Actual_Value.Value(), 31);
    EXPECT_EQ(answers.asked().size(), 2u);
    p.Script = lines({"N", "SET P1-02.VAL = 1", "IF 2 THEN", "ENDIF"});
    EXPECT_EQ(set(p, 40, false), -1);
    EXPECT_EQ(p.Actual_Value.Value(), 30);
    EXPECT_EQ(related.Actual_Value.Value(), 31);
    // An earlier change's mark of the drive stays.
    EXPECT_TRUE(drive().Modified);
}

TEST_F(SetValue, RolesFollowAcceptedValues)
{
    PRM_Rec& model = addParameter(u"o2-04"_qs, 0x63, 0, 255);
    model.FixedID = 7;
    drive().kva_selection_address = indexOf(model);
    PRM_Rec& method = addParameter(u"A1-02"_qs, 0, 0, 8);
    method.FixedID = 1;
    drive().control_method_motor1_address = indexOf(method);
    PRM_Rec& preset = addParameter(u"A1-06"_qs, 0, 0, 3);
    preset.FixedID = 6;
    drive().init_mode_selection_address = indexOf(preset);
    PRM_Rec& access = addParameter(u"A1-01"_qs, 2, 0, 2);
    access.FixedID = 2;
    drive().access_level_address = indexOf(access);

    EXPECT_EQ(set(model, 0x64), 0);
    EXPECT_EQ(drive().Active_Model_Series_Index, 3);
    EXPECT_EQ(set(model, 0x77), 0); // no such model: the index stays
    EXPECT_EQ(drive().Active_Model_Series_Index, 3);

    EXPECT_EQ(drive().Total_User_Constants, 0);
    EXPECT_EQ(set(method, 2), 0);
    EXPECT_EQ(drive().Active_Control_Method_Index, 2);
    EXPECT_GE(drive().Total_User_Constants, 1); // rebuilt

    EXPECT_EQ(set(preset, 3), 0);
    EXPECT_EQ(drive().Active_Init_Mode_Index, 4);

    drive().Total_User_Constants = 0;
    Monitor_Lists_Changed = false;
    EXPECT_EQ(set(access, 3), 2); // refused: nothing follows
    EXPECT_EQ(drive().Total_User_Constants, 0);
    EXPECT_FALSE(Monitor_Lists_Changed);
    EXPECT_EQ(set(access, 1), 0);
    EXPECT_GE(drive().Total_User_Constants, 1);
    EXPECT_TRUE(Monitor_Lists_Changed);
}

TEST_F(SetValue, Wrappers)
{
    PRM_Rec& half = addParameter(u"C1-01"_qs, 0, -100, 100, 0.5, 1);
    const struct {
        double multiplier, display;
        int32_t raw;
    } cases[] = {{0.5, 6.25, 13}, {0.5, -6.25, -13}, {0.0, 12.5, 13}, {0.1, 2.25, 23}, {1.0, -0.5, -1}};
    for (const auto& c : cases) {
        half.Unit_Multiplier.SetValue(c.multiplier);
        EXPECT_EQ(SetParameterDisplayValue(1, drive(), indexOf(half), c.display, false, false, true, true), 0);
        EXPECT_EQ(half.Actual_Value.Value(), c.raw) << c.display;
    }
    EXPECT_EQ(SetParameterDisplayValue(1, drive(), 99, 1.0, false, false, true, true), 4);

    // Shown values past the signed range of a two-byte value are refused, not
    // taken as the word of a value below zero (33.0 would be 33000, the word of -32536).
    PRM_Rec& fine = addParameter(u"C1-03"_qs, 500, -100, 32767, 0.001, 3);
    fine.Size = 2;
    EXPECT_EQ(SetParameterDisplayValue(1, drive(), indexOf(fine), 33.0, false, false, true, true), 2);
    EXPECT_EQ(SetParameterDisplayValue(1, drive(), indexOf(fine), -33.0, false, false, true, true), 1);
    EXPECT_EQ(fine.Actual_Value.Value(), 500);
    EXPECT_EQ(SetParameterDisplayValue(1, drive(), indexOf(fine), 32.767, false, false, true, true), 0);
    EXPECT_EQ(fine.Actual_Value.Value(), 32767);

    PRM_Rec& temp = addParameter(u"C1-02"_qs, 7, -100, 100);
    EXPECT_EQ(SetParameterTempValue(1, drive(), indexOf(temp), 65535), 0);
    EXPECT_EQ(temp.Temp_Value, -1);
    EXPECT_EQ(temp.Actual_Value.Value(), 7);
    EXPECT_EQ(SetParameterTempValue(1, drive(), indexOf(temp), -101), 1);
    EXPECT_EQ(SetParameterTempValue(1, drive(), indexOf(temp), 101), 2);
    temp.Edit_Type = 3;
    EXPECT_EQ(SetParameterTempValue(1, drive(), indexOf(temp), -101), 0);
    EXPECT_EQ(SetParameterTempValue(1, drive(), 4999, 1), 4);

    PRM_Rec& choice = addParameter(u"b1-01"_qs, 0, 0, 100);
    addSelection(choice, 0, u"Keypad"_qs);
    addSelection(choice, 3, u"Option"_qs);
    // The list shows 00:Keypad, 03:Option and 07:Extra.
    EXPECT_EQ(SetParameterFromSelection(1, drive(), indexOf(choice), -1, {}, false, true), 1); // nothing chosen
    EXPECT_EQ(SetParameterFromSelection(1, drive(), indexOf(choice), 2, 7, false, true), 2);
    EXPECT_EQ(SetParameterFromSelection(1, drive(), indexOf(choice), 1, 3, false, true), 0);
    EXPECT_EQ(choice.Actual_Value.Value(), 3);

    PRM_Rec& uc = addParameter(u"A2-01"_qs, 0, 0, 0xFFFF, 1, 0, 2005);
    drive().Total_User_Constants = 2;
    drive().User_Constant_Selections.PrmAddrData[1] = 0;
    drive().User_Constant_Selections.PrmAddrData[2] = 0x0200;
    // The second entry, "C1-01 Acceleration".
    EXPECT_EQ(SetParameterFromUserConstant(1, drive(), indexOf(uc), 2, false, false), 0);
    EXPECT_EQ(uc.Actual_Value.Value(), 0x0200);
}

// A library-served drive: the sample library holds the values the model writes.
class SetValueLibrary : public SetValue
{
protected:
    void SetUp() override
    {
        SetValue::SetUp();
        ASSERT_NO_FATAL_FAILURE(serveFromSampleLibrary(savedFolder_));
        accel = &addParameter(u"C1-01"_qs, 200, 0, 60000, 0.1, 1);
        accel->ID = 3101;
        model = &addParameter(u"o2-04"_qs, 0x63, 0, 255, 1, 0, 5);
        model->ID = 15204;
        model->FixedID = 7;
        model->EnterRequired = true;
        drive().kva_selection_address = indexOf(*model);
        initialize = &addParameter(u"A1-03"_qs, 0, 0, 3330);
        initialize->ID = 1103;
        initialize->FixedID = 5;
        // The library's automatic dependency switch is off between writes.
        libraryWrite(1112, 0);
        // The drive database object re-reads the drive from the library.
        ddb_ = std::make_unique<TDDB>();
        DDB = ddb_.get();
        answers.setDefaultAnswer(kRelatedParametersAccept);
    }
    void TearDown() override
    {
        testing_support::setSampleLibraryFailures("");
        FreeDriveDll();
        Program_Folder = savedFolder_;
        SetValue::TearDown();
        // After the fixture's catalogue is gone: the object frees what is left.
        ddb_.reset();
    }
    // Whether the drive was read from the library since the last call: the
    // library gives the acceleration time its unit.
    bool refreshed()
    {
        const bool read = accel->Unit_Name.Value() == u"s"_qs;
        const bool marked = accel->Refresh_Prm;
        accel->Unit_Name.SetValue(QString());
        accel->Refresh_Prm = marked;
        return read;
    }
    void libraryWrite(int32_t id, int32_t value)
    {
        ASSERT_EQ(DriveDllFunctions.Param_SetValue(id, value), 0);
        ASSERT_EQ(DriveDllFunctions.Param_SetEnter(), 0);
    }
    int32_t library(int32_t id)
    {
        int32_t v = -1;
        EXPECT_EQ(DriveDllFunctions.Param_GetValue(id, &v), 0);
        return v;
    }
    void fail(const char* failureList) { ASSERT_TRUE(testing_support::setSampleLibraryFailures(failureList)); }

    PRM_Rec* accel = nullptr;
    PRM_Rec* model = nullptr;
    PRM_Rec* initialize = nullptr;
    std::unique_ptr<TDDB> ddb_;
    QString savedFolder_;
};

TEST_F(SetValueLibrary, ValuesAreWrittenThroughTheLibrary)
{
    DDB->Status().SetMaximum(99);
    EXPECT_EQ(SetParameterValue(1, drive(), indexOf(*accel), 300, true, false, true, true), 0);
    EXPECT_EQ(library(3101), 300);
    EXPECT_EQ(library(1112), 0); // the switch is put back
    // Re-read with the status bar, since the dialog was on.
    EXPECT_TRUE(refreshed());
    EXPECT_EQ(DDB->Status().Maximum(), drive().Number_of_Parameters);
    EXPECT_FALSE(DDB->StatusVisible());
    EXPECT_TRUE(accel->Refresh_Prm2);

    // A model change is committed with the switch on: the library's dependents follow.
    EXPECT_EQ(set(*model, 0x93), 0);
    EXPECT_EQ(library(15204), 0x93);
    EXPECT_EQ(library(5201), 410);
    EXPECT_EQ(library(1112), 0);
    EXPECT_EQ(drive().Active_Model_Series_Index, 5);

    // Without RefreshDll nothing is re-read; a refused value still puts the switch back and re-reads.
    refreshed();
    EXPECT_EQ(set(*accel, 400, false, true, false), 0);
    EXPECT_FALSE(refreshed());
    EXPECT_EQ(set(*accel, 70000), 2);
    EXPECT_TRUE(refreshed());
    EXPECT_EQ(library(1112), 0);
    EXPECT_EQ(library(3101), 400);
}

TEST_F(SetValueLibrary, ARefusedValueIsTakenBackWhole)
{
    fail("Param_SetValue@3101");
    EXPECT_EQ(set(*accel, 300), -1);
    EXPECT_EQ(accel->Actual_Value.Value(), 200);
    EXPECT_EQ(accel->Previous_Value.Value(), 200);
    EXPECT_FALSE(accel->Actual_Value.IsModified);
    EXPECT_FALSE(drive().Modified);
    EXPECT_FALSE(accel->Refresh_Prm2);
    EXPECT_EQ(library(1112), 0);

    // The roles made for a refused value are not kept.
    fail("Param_SetValue@15204");
    EXPECT_EQ(set(*model, 0x93), -1);
    EXPECT_EQ(model->Actual_Value.Value(), 0x63);
    EXPECT_EQ(drive().Active_Model_Series_Index, 2);
    EXPECT_EQ(library(15204), 0x63);
}

TEST_F(SetValueLibrary, TheSwitchIsPutBackWhenACallFailsPartWay)
{
    // Committing fails: the switch was already set to 1 in the library's memory.
    fail("Param_SetEnter");
    EXPECT_EQ(set(*accel, 300), -1);
    EXPECT_EQ(accel->Actual_Value.Value(), 200);
    EXPECT_EQ(library(1112), 0);
    EXPECT_FALSE(refreshed()); // the call ended at once

    // The switch cannot be read: refused at once, nothing changed.
    fail("Param_GetValue@1112");
    EXPECT_EQ(set(*accel, 300), -1);
    EXPECT_EQ(library(3101), 200);
    EXPECT_FALSE(accel->Refresh_Prm);

    // The initialize parameter (fixed id 5) does without the switch.
    EXPECT_EQ(set(*initialize, 2220), 0);
    EXPECT_EQ(library(1103), 2220);

    // Setting the switch fails: refused at once.
    fail("Param_SetValue@1112=7");
    EXPECT_EQ(set(*accel, 350), -1);
    EXPECT_EQ(accel->Actual_Value.Value(), 200);
    fail("");
    EXPECT_EQ(library(3101), 200);
    EXPECT_EQ(library(1112), 0);
}

} // namespace
