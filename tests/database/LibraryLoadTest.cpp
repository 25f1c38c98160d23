// Loading a drive of a library-served series from the sample drive data
// library (series TVP, version 1013), the library's failure switches, the
// refresh after a change, and the fault texts and monitors of such a drive.

#include "DriveLoadFixture.h"
#include "UserGroups.h"

#include "drivedata/DriveDllBinding.h"
#include "drivedata/SampleDriveLibraryFixture.h"
#include "model/DisplayFormatting.h"
#include "model/ParameterLookup.h"
#include "model/SetValue.h"
#include "platform/ModalSeam.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <sys/stat.h>

using namespace load_test;

namespace
{

// Each test starts with the sample library copied into its program folder, the catalogue opened
// and drive 1 set to a valid choice, but with nothing loaded yet. The test may change the choice
// and then calls load().
class LibraryDriveLoad : public DriveLoadTest
{
public:
    void SetUp() override
    {
        DriveLoadTest::SetUp();
        // The loader looks for the library in the program folder, under the series name and the
        // version padded to five digits: 1013 gives TVP_01013.
        ASSERT_TRUE(QFile::copy(testing_support::sampleProgramFolder() + "/TVP_01013.so",
                                QDir(folder).filePath("TVP_01013.so")));
        // Entered before the catalogue is opened, since opening it creates the TVP series that the
        // loop below searches for.
        DLLFlash_Version_Table[1] = SampleLibraryRecord();
        DLLFlash_Version_Count = 1;
        openWith({});
        // The series is found by name, because its place in the catalogue depends on what else the
        // database holds.
        for (int32_t s = 1; s <= Product_Series_Count; ++s)
            if (Product_Series[s]->SeriesName == "TVP")
                drive().Active_Drive_Series_Index = s;
        ASSERT_EQ(series().SeriesName, "TVP");
        // The sample library's defaults: model 0x63, V/f, the pump preset (value 1).
        choose(2, 1, 2);
    }
    void TearDown() override
    {
        // The switches are cleared while the library is still loaded. A library that stays mapped
        // would otherwise carry them into the next test.
        testing_support::setSampleLibraryFailures("");
        FreeDriveDll();
        // The table entry is released only after the library itself has been let go.
        FreeLibraryRecord(DLLFlash_Version_Table[1]);
        DriveLoadTest::TearDown();
    }
    // Takes 1-based places in the version's lists, not parameter values: model 2 is capacity 0x63
    // and model 5 is 0x93. The combination is not checked here; load() turns down one that does
    // not fit.
    void choose(int32_t model, int32_t controlMethod, int32_t initMode)
    {
        drive().Active_Flash_Series_Index = 1;
        drive().Active_Model_Series_Index = model;
        drive().Active_Control_Method_Index = controlMethod;
        drive().Active_Init_Mode_Index = initMode;
    }
    const Drive_Series_Rec& series() { return *Product_Series[drive().Active_Drive_Series_Index]; }
    // Loads with failure switches of the library in force from its loading on
    // (a library that stays mapped keeps the switches set last), then clears them.
    bool loadFailing(const char* switches)
    {
        // A switch is a function name, optionally followed by @ and a number that limits the
        // failure to that argument: Param_GetUnitName@3101 fails for parameter 3101 alone,
        // Mon_GetMonCount without a number fails outright.
        qputenv("TVSIM_DRIVELIB_FAIL", switches);
        testing_support::setSampleLibraryFailures(switches);
        // The result is held back so that the switches are cleared on success and on failure
        // alike.
        const bool result = load();
        qunsetenv("TVSIM_DRIVELIB_FAIL");
        testing_support::setSampleLibraryFailures("");
        return result;
    }
    // Reads a value from the library itself and not from the drive's record, which shows whether a
    // change really reached the library. The library must be loaded.
    int32_t library(int32_t id)
    {
        // A failed read leaves -1, which no caller expects, so the comparison in the test fails as
        // well.
        int32_t v = -1;
        EXPECT_EQ(DriveDllFunctions.Param_GetValue(id, &v), 0);
        return v;
    }
};

TEST_F(LibraryDriveLoad, TheSampleLibraryDrive)
{
    modal::ScriptedAnswers answers;
    ASSERT_TRUE(load());
    EXPECT_EQ(answers.asked().size(), 0u);
    const Drive_Prm_Array& d = drive();
    // 163 drive parameters without the first, 4 tuning parameters without the last.
    ASSERT_EQ(d.Number_of_Parameters, 165);
    // That makes 162 drive parameters and 3 tuning parameters. The drive parameters come first, so
    // the last tuning parameter ends up at index 165.
    EXPECT_EQ(d.Parameters[1]->Parameter_Number, "A1-01");
    EXPECT_EQ(d.Parameters[165]->Parameter_Number, "T1-04");
    EXPECT_TRUE(d.Parameters[165]->Tuning_Prm);
    EXPECT_TRUE(DriveDllLoaded()); // it stays loaded for the set-value path

    const PRM_Rec& accel = parameter("C1-01");
    EXPECT_EQ(accel.ID, 3101);
    EXPECT_EQ(accel.NAME, "Acceleration Time 1");
    EXPECT_EQ(accel.Unit_Name.Value(), "s");
    // Values are kept as whole numbers and scaled for display: with 0.1 and one digit, 200 reads
    // 20.0 s and the maximum of 60000 reads 6000.0 s.
    EXPECT_DOUBLE_EQ(accel.Unit_Multiplier.Value(), 0.1);
    EXPECT_EQ(accel.Display_Digits.Value(), 1);
    EXPECT_EQ(accel.ADDRESS, 0x0200);
    EXPECT_EQ(accel.ADDRESS_NEW, 0x0200);
    EXPECT_EQ(accel.Size, 2);
    EXPECT_EQ(accel.Max.Value(), 60000);
    EXPECT_EQ(accel.Actual_Value.Value(), 200);
    EXPECT_EQ(accel.Display_Status, 1); // listed by the views, as a database parameter
    EXPECT_EQ(accel.Display_Flag.Value(), 1);
    EXPECT_EQ(accel.Edit_Type, 1);
    EXPECT_EQ(accel.MotorType, 1);
    EXPECT_EQ(accel.Change_Flag, 1);
    EXPECT_FALSE(accel.EnterRequired);
    EXPECT_EQ(accel.Limit_Check, 0);
    EXPECT_TRUE(accel.Visible_Prm);
    EXPECT_EQ(accel.Category_Name, "C Tuning");
    const PRM_Rec& stop = parameter("b1-03");
    // The library offers selections for this parameter, and that makes its edit type 2 where a
    // plain number such as C1-01 has 1.
    EXPECT_EQ(stop.Select_Id.Value(), 1);
    EXPECT_EQ(stop.Selections.Total_Selections.Value(), 2);
    EXPECT_EQ(stop.Edit_Type, 2);

    // Categories in the order their letters appear.
    EXPECT_EQ(parameter("A1-01").Category_ID, 12001);
    // A new letter takes the next number, so A is 12001, B 12002 and C 12003. The second b1
    // parameter below shares the number of the first.
    EXPECT_EQ(parameter("b1-01").Category_ID, 12002);
    EXPECT_EQ(parameter("b1-01").Category_Name, "B Application");
    EXPECT_EQ(parameter("b1-03").Category_ID, 12002);
    EXPECT_EQ(accel.Category_ID, 12003);

    // Roles by fixed id, and by number; fixed id 5 has both initialize roles.
    EXPECT_EQ(d.access_level_address, indexOf("A1-01"));
    // A role holds the parameter's index in the record, not its ID, and is -1 when no parameter
    // has it.
    EXPECT_EQ(d.control_method_motor1_address, indexOf("A1-02"));
    EXPECT_EQ(d.init_address_index, indexOf("A1-03"));
    EXPECT_EQ(d.init_address_app_index, indexOf("A1-03"));
    EXPECT_EQ(parameter("A1-03").Offline_Edit, 1);
    EXPECT_EQ(d.init_mode_selection_address, indexOf("A1-06"));
    EXPECT_EQ(d.kva_selection_address, indexOf("o2-04"));
    EXPECT_EQ(d.TimeFormat_Index, indexOf("o4-22"));
    EXPECT_EQ(d.AutoTuningMasterMode_address_index, indexOf("T1-01"));

    // The finish went through the library: the catalogue's model is kept and
    // is the parameter's default; the initialize parameter holds 2220.
    EXPECT_EQ(parameter("o2-04").Actual_Value.Value(), 0x63);
    EXPECT_EQ(parameter("o2-04").default_value.Value(), 0x63);
    EXPECT_EQ(d.Active_Model_Series_Index, 2);
    // Read from the library and then from the record, because the finish has to leave the same
    // value in both.
    EXPECT_EQ(library(1103), 2220);
    EXPECT_EQ(parameter("A1-03").Actual_Value.Value(), 2220);
    // No parameter may be left waiting for a second refresh once the load is done.
    for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
        EXPECT_FALSE(d.Parameters[i]->Refresh_Prm2) << i;
    EXPECT_GE(d.Total_User_Constants, 1);

    // The tree: sub groups named by the library where it knows the key.
    const PARAMETER_GROUP& tree = d.Parameter_Group_Tree;
    EXPECT_EQ(tree.GroupItems[1]->MAINTITLE, "Parameter Groups " + series().display_name);
    EXPECT_EQ(tree.GroupItems[2]->MAINTITLE, "A Initialization");
    // Main groups and sub groups share one list, so the sub groups are picked out by their flag.
    // The list is 1-based, and its first entry is the title of the whole tree.
    QStringList subs;
    for (int32_t i = 1; i <= tree.Number_Of_Groups; ++i)
        if (tree.GroupItems[i]->PARAMETER_SUB_GROUP)
            subs << tree.GroupItems[i]->MAINTITLE;
    EXPECT_EQ(subs.first(), "A1 Initialization");
    EXPECT_EQ(accel.Tree_Node_Group_ID, 4);
    EXPECT_EQ(parameter("T1-01").Tree_Node_Group_ID, -1); // a tuning parameter is never listed
}

TEST_F(LibraryDriveLoad, MonitorsStatusBitsAndFaults)
{
    ASSERT_TRUE(load());
    const Drive_Prm_Array& d = drive();
    // 18 monitors, 13 status bits, 4 status monitors and the reference.
    ASSERT_EQ(d.Number_of_Monitors, 36);
    const MON_Rec& fref = monitor(monitorIndex("U1-01"));
    EXPECT_EQ(fref.NAME, "Frequency Reference");
    EXPECT_EQ(fref.Unit_Name, "Hz");
    // With this multiplier the maximum of 10000 stands for 100.00 Hz.
    EXPECT_DOUBLE_EQ(fref.Unit_Multiplier.Value(), 0.01);
    EXPECT_EQ(fref.Max, 10000);
    EXPECT_EQ(fref.Category_Name, "Status Monitors");
    EXPECT_TRUE(fref.Visible_Mon);
    // The role found through the fixed ID must lead to the same record as a search by monitor
    // number.
    EXPECT_EQ(d.inv_status_addr_monitor_FREF_index, monitorIndex("U1-01"));
    EXPECT_EQ(d.inv_status_addr_monitor_IOUT_index, monitorIndex("U1-03"));
    EXPECT_EQ(d.inv_status_addr_monitor_Current_Fault_index, monitorIndex("U2-01"));

    // Display types and ranges.
    EXPECT_EQ(monitor(monitorIndex("U1-26")).Display_Type, 140); // type 5, base 3
    EXPECT_EQ(monitor(monitorIndex("U1-07")).Max, 100);          // no range: 100 / multiplier 1
    EXPECT_EQ(monitor(monitorIndex("U2-01")).Max, 255);          // type 9, range 10000
    EXPECT_EQ(monitor(monitorIndex("U1-13")).Max, 65535);
    // The range and unit of this monitor come from parameters: one field holds the index of P1-03,
    // the other the ID of a parameter and not an index.
    const MON_Rec& feedback = monitor(monitorIndex("U5-01"));
    EXPECT_EQ(feedback.MaxPRMIndex, indexOf("P1-03"));
    EXPECT_EQ(feedback.ParameterUnitID, 16103);
    EXPECT_EQ(feedback.Unit_Name, "PSI");

    // Status bits and status monitors exist for their roles only.
    const MON_Rec& ready = monitor(d.inv_status_addr_monitor_rdy_status_index);
    // Such a record is found through its role. It describes one bit of a register: position 5 of
    // 0x002C is the mask 0x20.
    EXPECT_EQ(ready.FixedID, 1012);
    EXPECT_EQ(ready.ADDRESS, 0x002C);
    EXPECT_EQ(ready.Bit_Position, 5);
    // The record is kept for its role and must not turn up among the visible monitors.
    EXPECT_FALSE(ready.Visible_Mon);
    EXPECT_EQ(ready.Control_Display, "000000000");
    EXPECT_GT(d.inv_status_addr_monitor_EEPROM_ERROR_index, 0);
    EXPECT_GT(d.inv_status_addr_monitor_tune_command_index, 0);
    const MON_Rec& reference = monitor(d.inv_status_addr_monitor_opr_reference_index);
    EXPECT_EQ(reference.FixedID, 1017);
    EXPECT_EQ(reference.Unit_Name, "Hz");
    EXPECT_EQ(reference.Display_Type, 4);
    EXPECT_EQ(reference.ParameterUnitID, 4101);
    EXPECT_EQ(d.Number_of_Alarms, 0);

    // Fault texts come from the library.
    ALARM_Rec fault;
    EXPECT_TRUE(TDDB::GetFaultInfo_DLL(7, fault));
    EXPECT_EQ(fault.AlarmCode, "oC");
    EXPECT_EQ(fault.AlarmName, "Overcurrent");
    // The same record is used again on purpose: an unknown code has to replace the texts of fault
    // 7, not leave them standing.
    EXPECT_FALSE(TDDB::GetFaultInfo_DLL(99, fault));
    EXPECT_EQ(fault.AlarmCode, "-");
    EXPECT_EQ(fault.AlarmName, "-");
    // As the fault monitor shows it.
    MON_Rec& current = monitor(d.inv_status_addr_monitor_Current_Fault_index);
    // The code is written into the monitor as if it had been read from the drive, and the fault
    // texts are then looked up from that value.
    current.Actual_Value = 7;
    GetAlarmInfo(1, current, false, fault);
    EXPECT_EQ(fault.AlarmName, "Overcurrent");
    // The library is still loaded, so the switch takes effect at once. Only the name of fault 7
    // fails: the result is False, but the code already found stays in the record.
    ASSERT_TRUE(testing_support::setSampleLibraryFailures("GetResourceString@40007"));
    EXPECT_FALSE(TDDB::GetFaultInfo_DLL(7, fault));
    EXPECT_EQ(fault.AlarmCode, "oC");
    EXPECT_EQ(fault.AlarmName, "-");
}

// A failing attribute call leaves the field's default and writes a line.
TEST_F(LibraryDriveLoad, FailingCallsGiveDefaultsAndDiagnosticLines)
{
    // Each case names the call that fails, the line it must write and a check of the field. The
    // checks get the fixture as an argument because the lambdas capture nothing.
    const struct {
        const char* failure;
        const char* line;
        std::function<void(LibraryDriveLoad&)> check;
    } cases[] = {
        {"Param_GetUnitName@3101", ">> C1-01: no unit text (Param_GetUnitName)",
         [](LibraryDriveLoad& t) { EXPECT_EQ(t.parameter("C1-01").Unit_Name.Value(), ""); }},
        {"Param_GetInvMessageID@3101", ">> C1-01: no name message (Param_GetInvMessageID)",
         [](LibraryDriveLoad& t) { EXPECT_EQ(t.parameter("C1-01").NAME, "<No Title>"); }},
        {"Param_GetRegNo@3101", ">> C1-01: no register (Param_GetRegNo)",
         [](LibraryDriveLoad& t) { EXPECT_EQ(t.parameter("C1-01").ADDRESS, 0); }},
        {"Get_SpecialAttribute@3101", ">> C1-01: no display status, 1 used (Get_SpecialAttribute)",
         [](LibraryDriveLoad& t) {
             // The replacement value has to reach both fields, as the views would otherwise not
             // list the parameter.
             EXPECT_EQ(t.parameter("C1-01").Display_Status, 1);
             EXPECT_EQ(t.parameter("C1-01").Display_Flag.Value(), 1);
         }},
        {"Param_GetDecimal@3101", ">> C1-01: no decimals (Param_GetDecimal)",
         [](LibraryDriveLoad& t) {
             // The multiplier and the digits both come from the decimals, so one failing call
             // leaves both at 0.
             EXPECT_EQ(t.parameter("C1-01").Unit_Multiplier.Value(), 0.0);
             EXPECT_EQ(t.parameter("C1-01").Display_Digits.Value(), 0);
         }},
        {"Param_GetSize@3101", ">> C1-01: no size (Param_GetSize)",
         [](LibraryDriveLoad& t) { EXPECT_EQ(t.parameter("C1-01").Size, 0); }},
        {"Param_GetDefVal@3101", ">> C1-01: no default, 0 used (Param_GetDefVal)",
         [](LibraryDriveLoad& t) {
             // Default and value are read by separate calls. The default falls to 0 while the
             // working value is still the library's 200.
             EXPECT_EQ(t.parameter("C1-01").default_value.Value(), 0);
             EXPECT_EQ(t.parameter("C1-01").Actual_Value.Value(), 200);
         }},
        {"Param_GetValue@3101", ">> C1-01: no value, the default used (Param_GetValue)",
         [](LibraryDriveLoad& t) { EXPECT_EQ(t.parameter("C1-01").Actual_Value.Value(), 200); }},
        {"Param_GetUpperLim@3101", ">> C1-01: no maximum (Param_GetUpperLim)",
         [](LibraryDriveLoad& t) { EXPECT_EQ(t.parameter("C1-01").Max.Value(), 0); }},
        {"Param_GetOfflineEdit@12501", ">> L5-01: no offline edit code, 1 used (Param_GetOfflineEdit)",
         [](LibraryDriveLoad& t) { EXPECT_EQ(t.parameter("L5-01").Offline_Edit, 1); }},
        {"Param_GetUserSelect@1101", ">> A1-01: no user-constant flag, 1 used (Param_GetUserSelect)",
         [](LibraryDriveLoad& t) { EXPECT_EQ(t.parameter("A1-01").User_Constant, 1); }},
        {"Param_GetWriteDuringRun@3101", ">> C1-01: no change-during-run flag (Param_GetWriteDuringRun)",
         [](LibraryDriveLoad& t) { EXPECT_EQ(t.parameter("C1-01").Change_Flag, 0); }},
        {"Param_GetDispAll@3101", ">> C1-01: no visibility text (Param_GetDispAll)",
         [](LibraryDriveLoad& t) {
             // A parameter without a visibility text counts as not visible.
             EXPECT_EQ(t.parameter("C1-01").Control_Display, "");
             EXPECT_FALSE(t.parameter("C1-01").Visible_Prm);
         }},
        {"Param_GetEditType@2103", ">> b1-03: no edit type (Param_GetEditType)",
         [](LibraryDriveLoad& t) { EXPECT_EQ(t.parameter("b1-03").Edit_Type, 2); }}, // it has selections
        {"Param_GetFixedID@1101", ">> A1-01: no fixed id (Param_GetFixedID)",
         [](LibraryDriveLoad& t) {
             // Roles are given out by fixed ID, so without one the access level has no parameter
             // and stays -1.
             EXPECT_EQ(t.parameter("A1-01").FixedID, 0);
             EXPECT_EQ(t.drive().access_level_address, -1);
         }},
        {"Param_GetParameterID@3", ">> 0/3: no parameter id (Param_GetParameterID)",
         [](LibraryDriveLoad& t) {
             // Position 3 (the initialize parameter) is left out; the next take its index.
             EXPECT_EQ(t.indexOf("A1-03"), -1);
             // No gap is left in the record: A1-06 moves from index 4 to 3, and the count falls
             // from 165 to 164.
             EXPECT_EQ(t.drive().Parameters[3]->Parameter_Number, "A1-06");
             EXPECT_EQ(t.drive().Number_of_Parameters, 164);
         }},
        {"Mon_GetFixedID@21103", ">> U1-03: no fixed id, none used (Mon_GetFixedID)",
         [](LibraryDriveLoad& t) {
             // Not the previous monitor's fixed id: that role stays with it.
             EXPECT_EQ(t.drive().inv_status_addr_monitor_IOUT_index, -1);
             EXPECT_EQ(t.drive().inv_status_addr_monitor_FOUT_index, t.monitorIndex("U1-02"));
         }},
        {"Mon_GetRegNo@21103", ">> U1-03: no register, dropped (Mon_GetRegNo)",
         [](LibraryDriveLoad& t) {
             // Dropped after it took its role: the role goes with it, the slot is the next monitor's.
             EXPECT_EQ(t.monitorIndex("U1-03"), -1);
             EXPECT_EQ(t.drive().inv_status_addr_monitor_IOUT_index, -1);
             EXPECT_EQ(t.monitor(3).Monitor_Number, "U1-06");
             // One fewer than the 36 of a full load, as the dropped monitor leaves no empty slot
             // behind.
             EXPECT_EQ(t.drive().Number_of_Monitors, 35);
         }},
        {"FixedIDBit_GetBitFixedID@2", ">> 1220: a status bit left out (FixedIDBit_GetBitFixedID)",
         [](LibraryDriveLoad& t) {
             // The ready and reset roles are lost, but the fault role is still found, so a failed
             // status bit does not stop the others from being read.
             EXPECT_EQ(t.drive().inv_status_addr_monitor_rdy_status_index, -1);
             EXPECT_EQ(t.drive().inv_status_addr_monitor_reset_fault_index, -1);
             EXPECT_GT(t.drive().inv_status_addr_monitor_fault_status_index, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.failure);
        // Without this, a line written by an earlier case could satisfy the search below.
        ClearDatabaseDiagnostics();
        // A failing attribute is not a failing load: the result must still be True. Each round
        // loads the same drive again over the records of the round before.
        ASSERT_TRUE(loadFailing(c.failure));
        EXPECT_TRUE(diagnostics().contains(c.line)) << diagnostics().toStdString();
        c.check(*this);
    }
}

TEST_F(LibraryDriveLoad, LoadsThatEndWithFalse)
{
    // No monitor count, no parameter count: False without a message.
    modal::ScriptedAnswers answers;
    EXPECT_FALSE(loadFailing("Mon_GetMonCount"));
    // The parameters are read before the monitors, so they are already complete when the monitor
    // count fails.
    EXPECT_EQ(drive().Number_of_Parameters, 165);
    EXPECT_FALSE(loadFailing("Param_GetParamCount@1"));
    // The 165 parameters of the previous load are gone too; a load that fails this early leaves
    // the record empty and not with old contents.
    EXPECT_EQ(drive().Number_of_Parameters, 0);
    EXPECT_EQ(answers.asked().size(), 0u);
    EXPECT_TRUE(diagnostics().contains(">> TVP: no parameter count (Param_GetParamCount)"));

    // No library file: the message, and the Abort button is left as it was.
    QFile::remove(QDir(folder).filePath("TVP_01013.so"));
    EXPECT_FALSE(load());
    // The answers have been collected since the start of the test, so this one message is the only
    // one from all three loads.
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked().front().text, "File not found: TVP version 01013, please reinstall software or run the "
                                            "automatic update.");
    EXPECT_TRUE(ddb->Status().AbortVisible());
    EXPECT_TRUE(ddb->Status().AbortEnabled());
}

TEST_F(LibraryDriveLoad, ALibraryOthersCanChangeIsNotOpened)
{
    const QByteArray path = QFile::encodeName(QDir(folder).filePath("TVP_01013.so"));
    // Mode 0664 lets the group write to the file. Whether that matters depends on who belongs to
    // the group.
    ASSERT_EQ(::chmod(path.constData(), 0664), 0);
    // Its group has another member.
    const testing_support::ScopedAccountDatabase groups(testing_support::UserPrivateGroups(true));
    modal::ScriptedAnswers answers;
    EXPECT_FALSE(load());
    ::chmod(path.constData(), 0644);
    // The refusal comes before the library is opened, so nothing of it stays loaded.
    EXPECT_FALSE(DriveDllLoaded());
    ASSERT_EQ(answers.asked().size(), 1u);
    // The user's message and the diagnostic line must give the same reason, so both are built from
    // this text.
    const QString reason = "the file is writable by others (the group engineer has other members: trainer)";
    EXPECT_TRUE(answers.asked().front().text.startsWith("The drive data library TVP_01013.so was not loaded: " +
                                                        reason + '.'))
        << answers.asked().front().text.toStdString();
    EXPECT_TRUE(diagnostics().contains("drive data library TVP_01013.so refused: " + reason))
        << diagnostics().toStdString();
}

TEST_F(LibraryDriveLoad, AControlMethodTheModelDoesNotOffer)
{
    // EZ vector control is offered by the 400 V models only.
    choose(2, 3, 2);
    // Collects the message of the failing load. The second load, further down, must return True
    // with the same control method and another model.
    modal::ScriptedAnswers answers;
    EXPECT_FALSE(load());
    ASSERT_EQ(answers.count("message"), 1);
    EXPECT_EQ(answers.asked().front().text, "Control Method");
    EXPECT_EQ(answers.asked().front().comment,
              "Control Method selected in the drive setup is not supported by the selected drive model.\r\rPlease "
              "click new project and select different control method.");
    EXPECT_EQ(drive().Number_of_Parameters, 165); // the records stay
    EXPECT_EQ(drive().Number_of_Monitors, 36);
    // The choice is turned down only after everything has been read, and by then the Abort button
    // is hidden again. With a missing library file it is still showing.
    EXPECT_FALSE(ddb->Status().AbortVisible());

    choose(5, 3, 2); // 0x93, a 400 V model
    EXPECT_TRUE(load());
    // The model is given to the library as its capacity code and not as index 5, and the library
    // adjusts the values that depend on it.
    EXPECT_EQ(library(15204), 0x93);
    EXPECT_EQ(library(5201), 410); // the model's motor current followed
}

TEST_F(LibraryDriveLoad, RefreshReadsTheLibraryAgain)
{
    ASSERT_TRUE(load());
    PRM_Rec& accel = parameter("C1-01");
    // Changes the library behind the record's back: the record still holds 200 until the refresh
    // reads the new 300.
    ASSERT_EQ(DriveDllFunctions.Param_SetValue(3101, 300), 0);
    ASSERT_EQ(DriveDllFunctions.Param_SetEnter(), 0);
    // The flag and the unit are spoiled by hand, so the checks below can only pass if the refresh
    // sets both again.
    accel.Refresh_Prm = false;
    accel.Unit_Name.SetValue("x");
    EXPECT_TRUE(ddb->refresh_DLL_Parameters(1, true));
    // The refresh moves the old working value here before it stores the new one.
    EXPECT_EQ(accel.Previous_Value.Value(), 200);
    EXPECT_EQ(accel.Actual_Value.Value(), 300);
    EXPECT_TRUE(accel.Refresh_Prm);
    EXPECT_EQ(accel.Unit_Name.Value(), "s");
    EXPECT_EQ(parameter("A1-03").Offline_Edit, 1);
    // The bar ends at the number of parameters, so its position can be read as the parameter
    // reached.
    EXPECT_EQ(ddb->Status().Position(), drive().Number_of_Parameters);
    EXPECT_FALSE(ddb->StatusVisible());

    // The feedback unit of the pump parameters follows the system units and the display digits.
    ASSERT_EQ(SetParameterValue(1, drive(), indexOf("P1-02"), 8, false, false, true, true), 0);
    // Changing P1-02 has to update other records as well: P1-03 shows PSI with the library's
    // defaults and bar after the change.
    EXPECT_EQ(parameter("P1-03").Unit_Name.Value(), "bar");
    ASSERT_EQ(SetParameterValue(1, drive(), indexOf("b5-39"), 2, false, false, true, true), 0);
    EXPECT_EQ(parameter("P1-03").Display_Digits.Value(), 2);

    // Abort: False, the window hidden again.
    QTimer::singleShot(0, [this] { ddb->btnAbortClick(); });
    // The click waits in the event queue and can only arrive if the refresh handles events while
    // it runs. That is how it lands in the middle of the work.
    EXPECT_FALSE(ddb->refresh_DLL_Parameters(1, true));
    EXPECT_FALSE(ddb->StatusVisible());
    // The request has to be withdrawn at the end, or the next run could take it for its own.
    EXPECT_FALSE(boolAbortRequested);
}

TEST_F(LibraryDriveLoad, RoleChangesGoThroughTheLibrary)
{
    ASSERT_TRUE(load());
    Drive_Prm_Array& d = drive();
    // Asking for the model already in force counts as success, not as a failure.
    EXPECT_TRUE(ddb->change_drive_KVA_active_drive(1, 2)); // the current one: nothing to do
    EXPECT_TRUE(ddb->change_drive_KVA_active_drive(1, 5));
    EXPECT_EQ(d.Active_Model_Series_Index, 5);
    EXPECT_EQ(library(15204), 0x93);

    ASSERT_TRUE(testing_support::setSampleLibraryFailures("Param_SetValue@15204"));
    EXPECT_FALSE(ddb->change_drive_KVA_active_drive(1, 1));
    // The index changes only after the library has accepted the value. It stays at 5 and not 1, so
    // record and library still name the same model.
    EXPECT_EQ(d.Active_Model_Series_Index, 5);
    testing_support::setSampleLibraryFailures("");
    EXPECT_FALSE(ddb->change_initialization_mode_active_drive(1, 9)); // no such choice

    // The parameters whose values follow the capacity, probed for every control method.
    const int32_t kept = library(1102);
    // Puts a mark on a parameter that does not depend on the capacity. It is absent from the list
    // below, so old marks are cleared before new ones are set.
    parameter("C1-01").PrmDependency = 1;
    // The capacity passed in differs from the 0x93 in force, which gives the probe two capacities
    // to compare.
    EXPECT_TRUE(TDDB::Update_KVA_Dependent_Parameters(1, 0x63, true));
    QStringList marked;
    for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
        if (d.Parameters[i]->PrmDependency == 1)
            marked << d.Parameters[i]->Parameter_Number;
    EXPECT_EQ(marked.join(' ').toStdString(), "E1-01 E2-01 n9-01 T1-04");
    // Probing switches the control method in the library, so the value read beforehand must be
    // back in place afterwards, and the capacity likewise.
    EXPECT_EQ(library(1102), kept); // the library is as it was
    EXPECT_EQ(library(15204), 0x93);
    EXPECT_EQ(library(1112), 1);

    // With false the call only takes the marks away again and still reports success.
    EXPECT_TRUE(TDDB::Update_KVA_Dependent_Parameters(1, 0x63, false));
    for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
        EXPECT_EQ(d.Parameters[i]->PrmDependency, 0);
    // Without a capacity parameter there is nothing to probe with, and the call returns False.
    d.kva_selection_address = -1;
    EXPECT_FALSE(TDDB::Update_KVA_Dependent_Parameters(1, 0x63, true));
}

} // namespace
