// Loading a drive of a database-served series: parameters, roles, tree,
// monitors, alarms, the finishing steps, the limits and the ways a load fails.

#include "DriveLoadFixture.h"

#include "model/ParameterLookup.h"
#include "platform/ModalSeam.h"
#include "script/ScriptEngineChanges.h"

#include <QTimer>

using namespace load_test;

namespace
{

// Parameters of every kind the loader tells apart, in the number order the
// database sorts them (letters without regard to case).
QString parameters()
{
    QString sql;
    // Designated initializers must follow the member order of ParameterRow; members left out keep
    // its defaults.
    const auto add = [&](ParameterRow r) { sql += parameterSql("A", r); };
    // Inserted ahead of A1-01, so that insertion order and number order differ. Its selection set
    // 21 is filled further down.
    add({.id = 102, .number = "A1-02", .name = "Control Method", .categoryName = "A Initialization", .selectId = 21,
         .maximum = 8, .fixedId = 1});
    add({.id = 101, .number = "A1-01", .name = "Access Level", .categoryName = "A Initialization", .maximum = 2,
         .def = 2, .fixedId = 2});
    add({.id = 103, .number = "A1-03", .name = "Initialize", .categoryName = "A Initialization", .maximum = 3330,
         .fixedId = 5});
    // Stored as two lines, "N" and "SET b1-01.VAL = 7". The load runs it at its end, which is why
    // b1-01 finishes with 7 and not its default of 1.
    add({.id = 104, .number = "A1-04", .name = "Initialize All", .categoryName = "A Initialization", .maximum = 10,
         .fixedId = 16, .script = "N|SET b1-01.VAL = 7"});
    add({.id = 106, .number = "A1-06", .name = "Application", .categoryName = "A Initialization", .maximum = 3,
         .fixedId = 6});
    // Has a role's fixed id but register address 0, so the load is expected to leave the
    // engineering setup index at -1.
    add({.id = 107, .number = "A1-07", .name = "Engineering", .categoryName = "A Initialization", .address = 0,
         .fixedId = 105});
    // The blank script is text, not NULL; it must still load as an empty script that is not
    // available.
    add({.id = 201, .number = "b1-01", .name = "Reference", .category = 2, .categoryName = "b Application",
         .address = 0x180, .maximum = 1000, .def = 1, .unit = 1, .script = "   "});
    // This row and the next differ in the fifth character of ControlDisp, which the first lacks:
    // b1-02 is expected hidden, b1-03 shown.
    add({.id = 202, .number = "b1-02", .category = 2, .categoryName = "b Application", .controlDisp = "0120"});
    add({.id = 203, .number = "b1-03", .category = 2, .categoryName = "b Application", .controlDisp = "01203"});
    // Offline code 2 hides a parameter but keeps its menu letter. Code 0 with edit type 7, in the
    // next row, leaves it visible but not enabled, and is loaded as code 2.
    add({.id = 204, .number = "b2-01", .category = 2, .categoryName = "b Application", .offline = 2});
    add({.id = 205, .number = "b2-02", .category = 2, .categoryName = "b Application", .editType = 7,
         .offline = 0});
    // Without a category of its own, it is expected to take the tree ids of b2-02, the row before
    // it in number order.
    add({.id = 206, .number = "b2-03", .category = 0, .categoryName = ""});
    // The number has no dash part. It is expected to stay hidden and to give the tree no main
    // group.
    add({.id = 301, .number = "C1", .category = 3, .categoryName = "C Tuning"});
    // Shares fixed id 7 with o2-05 so that two rows compete for the model role; the later one in
    // number order must win.
    add({.id = 401, .number = "o2-04", .name = "Model", .category = 4, .categoryName = "o Operator",
         .maximum = 255, .fixedId = 7});
    // The value 0x10001 has a bit set above the low 16, so a dependency of 1 shows that the upper
    // half is dropped.
    add({.id = 402, .number = "o2-05", .name = "Second Model", .category = 4, .categoryName = "o Operator",
         .maximum = 255, .fixedId = 7, .kvaDependent = 0x10001});
    sql += selectionSql("A", 1, 21, "0", "V/f") + selectionSql("A", 2, 21, "2", "Vector");
    // The title 'Basic Setup' replaces the plain sub group name A1 in the tree. The status of 5 is
    // the number of script calls expected after a load.
    sql += "INSERT INTO StrCategory_Main VALUES (7, 1000, 'A1', 'Basic Setup', '');\n"
           "UPDATE Inverters SET NOC_InitModeScript_Status = 5 WHERE InverterID = 7;\n";
    return sql;
}

// Seven monitors whose ids do not follow the number order throughout: UA-05 has id 3 but sorts
// sixth, after U1-12.
QString monitors()
{
    QString sql;
    const auto add = [&](MonitorRow r) { sql += monitorSql("A", r); };
    add({.id = 1, .number = "U1-01", .name = "Frequency Reference", .fixedId = 1001, .unit = 1});
    add({.id = 2, .number = "U1-05", .fixedId = 1026, .controlDisp = "3"});
    add({.id = 3, .number = "UA-05"});
    add({.id = 4, .number = "UB-05", .fixedId = 1028}); // a role only status bits give
    // Display type 6 marks a bit monitor, which is expected to load with a maximum of 1.
    add({.id = 5, .number = "U1-10", .dispType = 6});
    add({.id = 6, .number = "U1-11", .fixedId = 1015});
    // Hidden by its ControlDisp of "0", yet it still takes the role from U1-11, because the later
    // of two rows with one fixed id wins whether shown or not.
    add({.id = 7, .number = "U1-12", .fixedId = 1015, .controlDisp = "0"});
    return sql;
}

// Adds nothing to the fixture; TEST_F takes the class name as the suite name.
class DatabaseDriveLoad : public DriveLoadTest
{
};

// One load of the full series, checked from the columns through the roles to the state left
// behind. Later checks rely on the script having run, so b1-01 holds 7 while its default stays 1.
TEST_F(DatabaseDriveLoad, ParametersRolesAndFinishingSteps)
{
    openWith(parameters() + monitors() + alarmSql("A", 7, "Overcurrent", "oC") + alarmSql("A", 1, "Undervoltage", "Uv"));
    ASSERT_TRUE(load());
    Drive_Prm_Array& d = drive();
    // Asserted, not merely expected, because the checks below index the array directly.
    ASSERT_EQ(d.Number_of_Parameters, 15);
    // Number order without regard to case.
    EXPECT_EQ(d.Parameters[1]->Parameter_Number, "A1-01");
    EXPECT_EQ(d.Parameters[7]->Parameter_Number, "b1-01");
    // Sorting by character code would put the capital C before b1-01; without regard to case C1
    // comes after b2-03.
    EXPECT_EQ(d.Parameters[13]->Parameter_Number, "C1");
    EXPECT_EQ(d.strDBNameFilename, "STD.TVPSIMDATA");

    // Roles by fixed id; the later of two wins; engineering setup needs a register.
    EXPECT_EQ(d.access_level_address, indexOf("A1-01"));
    EXPECT_EQ(d.control_method_motor1_address, indexOf("A1-02"));
    EXPECT_EQ(d.init_address_index, indexOf("A1-03"));
    // No row carries a fixed id for this role, so it stays at -1.
    EXPECT_EQ(d.init_address_app_index, -1);
    EXPECT_EQ(d.init_all_address_index, indexOf("A1-04"));
    EXPECT_EQ(d.init_mode_selection_address, indexOf("A1-06"));
    // Both o2-04 and o2-05 claim this role, and o2-05 is read last.
    EXPECT_EQ(d.kva_selection_address, indexOf("o2-05"));
    EXPECT_EQ(d.EngineeringSetup_address_index, -1);

    // Columns and the unit catalogue.
    const PRM_Rec& ref = parameter("b1-01");
    EXPECT_EQ(ref.ID, 201);
    EXPECT_EQ(ref.NAME, "Reference");
    EXPECT_EQ(ref.ADDRESS, 0x180);
    EXPECT_EQ(ref.ADDRESS_NEW, 0x1180);
    EXPECT_EQ(ref.Unit_Name.Value(), "Hertz");
    EXPECT_EQ(ref.Unit_Name2.Value(), "Hz");
    EXPECT_DOUBLE_EQ(ref.Unit_Multiplier.Value(), 0.01);
    EXPECT_EQ(ref.Display_Digits.Value(), 2);
    EXPECT_EQ(ref.Category_ID, 2);
    EXPECT_TRUE(ref.Script.isEmpty());
    EXPECT_FALSE(ref.Script_Available);
    EXPECT_EQ(ref.Display_Status, 1);
    EXPECT_EQ(ref.Display_Flag.Value(), 1);
    EXPECT_EQ(ref.Size, 2);
    EXPECT_EQ(parameter("A1-04").Script, "N\r\nSET b1-01.VAL = 7");
    EXPECT_TRUE(parameter("A1-04").Script_Available);
    EXPECT_EQ(parameter("o2-05").PrmDependency, 1); // the low 16 bits
    const PRM_Rec& method = parameter("A1-02");
    // Guards the access to the second selection below.
    ASSERT_EQ(method.Selections.Total_Selections.Value(), 2);
    EXPECT_EQ(method.Selections.SelectionStrArray[2].Value(), "Vector");

    // Shown or not, and what the offline code makes of it.
    const struct {
        // The expected menu is '-' for b1-02 and C1, but b2-01 keeps 'b' although it is hidden
        // too. The offline column is the loaded code, which differs from the stored one for b2-02:
        // 0 becomes 2.
        const char* number;
        bool visible, enabled;
        char menu;
        int offline;
    } shown[] = {{"b1-01", true, true, 'b', 1},  {"b1-02", false, false, '-', 1}, {"b1-03", true, true, 'b', 1},
                 {"b2-01", false, false, 'b', 2}, {"b2-02", true, false, 'b', 2}, {"C1", false, false, '-', 1}};
    for (const auto& c : shown) {
        SCOPED_TRACE(c.number);
        const PRM_Rec& p = parameter(c.number);
        EXPECT_EQ(p.Visible_Prm, c.visible);
        EXPECT_EQ(p.Enabled_Prm, c.enabled);
        EXPECT_EQ(p.Menu, QChar(c.menu));
        EXPECT_EQ(p.Offline_Edit, c.offline);
    }
    // The number after the dash is split off even for a hidden parameter.
    EXPECT_EQ(parameter("b2-01").PRMNUM, 1);

    // The catalogue choices (model 1 is kVA 3, initialization mode 1 has the value 1);
    // the model's and the initialization mode's parameters have them as their defaults.
    EXPECT_EQ(parameter("A1-06").Actual_Value.Value(), 1);
    EXPECT_EQ(parameter("A1-06").default_value.Value(), 1);
    EXPECT_EQ(parameter("A1-02").Actual_Value.Value(), 0);
    // The stored default of o2-05 is 0, so the 3 in its actual, default and temporary values can
    // come only from the chosen model.
    EXPECT_EQ(parameter("o2-05").Actual_Value.Value(), 3);
    EXPECT_EQ(parameter("o2-05").default_value.Value(), 3);
    EXPECT_EQ(parameter("o2-05").Temp_Value, 3);

    // The initialize-all dependencies ran last, without asking.
    EXPECT_EQ(parameter("b1-01").Actual_Value.Value(), 7);
    // The script changes the actual value alone: the default and the drive value keep the 1 from
    // the table.
    EXPECT_EQ(parameter("b1-01").default_value.Value(), 1);
    EXPECT_EQ(parameter("b1-01").Drive_Value, 1);
    // Equals the NOC_InitModeScript_Status that parameters() sets for the series.
    EXPECT_EQ(frmScriptEngineChanges->NumberOfCalls, 5);
    EXPECT_FALSE(parameter("b1-01").Actual_Value.IsModified);

    // Afterwards: no parameter marked for a drive, every field linked, the
    // user-constant list built, the Abort button off.
    for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
        EXPECT_FALSE(d.Parameters[i]->Refresh_Prm2) << i;
    // The maximum was loaded as 2, so setting 3 is a real change. It must raise the refresh flag
    // cleared just before, which shows that the field is linked to its record.
    PRM_Rec& p = parameter("A1-01");
    p.Refresh_Prm = false;
    p.Max.SetValue(3);
    EXPECT_TRUE(p.Refresh_Prm);
    // A drive without parameters has a total of 1, so anything above that means parameters were
    // listed.
    EXPECT_GT(d.Total_User_Constants, 1);
    // After a load that succeeds the button stays visible but disabled; an aborted or failed load
    // hides it.
    EXPECT_TRUE(ddb->Status().AbortVisible());
    EXPECT_FALSE(ddb->Status().AbortEnabled());
    EXPECT_FALSE(boolAbortRequested);
}

// No rows beyond series A: the load must succeed, and the structures built without parameters must
// still be there.
TEST_F(DatabaseDriveLoad, AnEmptyDrive)
{
    openWith({});
    ASSERT_TRUE(load());
    EXPECT_EQ(drive().Number_of_Parameters, 0);
    EXPECT_EQ(drive().Parameter_Group_Tree.Number_Of_Groups, 4); // the root and the fixed groups
    EXPECT_EQ(drive().Num_of_Main_Groups_Sorted, 0);
    EXPECT_EQ(drive().Total_User_Constants, 1);
}

TEST_F(DatabaseDriveLoad, TheParameterTree)
{
    openWith(parameters());
    ASSERT_TRUE(load());
    const Drive_Prm_Array& d = drive();
    const PARAMETER_GROUP& tree = d.Parameter_Group_Tree;
    QStringList items;
    // Writes each group as title:node>parent, so that one comparison covers titles, ids, links and
    // order.
    for (int32_t i = 1; i <= tree.Number_Of_Groups; ++i) {
        const Parameter_Group_Item& g = *tree.GroupItems[i];
        items << QString("%1:%2>%3").arg(g.MAINTITLE).arg(g.TREE_NODE_ID).arg(g.TREE_NODE_LINK_ID);
    }
    // Root, the main groups of the shown categories (C1 is never shown), the
    // three fixed groups, then the sub groups in number order.
    EXPECT_EQ(items.join(", ").toStdString(),
              "Parameter Groups A drives:1>0, A Initialization:2>1, b Application:3>1, o Operator:4>1, "
              "Modified Parameters (Appl):30001>1, Modified Parameters (Std):29999>1, Pump Quick Setup:29998>1, "
              "Basic Setup:8>2, b1:9>3, b2:10>3, o2:11>4");
    // Slots 1 to 4 hold the root and main groups, 5 to 7 the fixed groups, and 8 onwards the sub
    // groups. Slot 9 is therefore b1, whose node id is also 9.
    EXPECT_EQ(tree.GroupItems[9]->SUBCATEGORY, "b Application");
    EXPECT_TRUE(tree.GroupItems[9]->PARAMETER_SUB_GROUP);
    EXPECT_EQ(d.Num_of_Main_Groups_Sorted, 3);
    // The four are Basic Setup, b1, b2 and o2.
    EXPECT_EQ(d.Num_of_Sub_Groups_Sorted, 4);

    // Gives the top level, group and sub group ids in that order. A1-01 yields 1, 2, 8: the root,
    // A Initialization and Basic Setup.
    const auto ids = [&](const char* number) {
        const PRM_Rec& p = parameter(number);
        return std::make_tuple(p.Tree_Node_Top_Level_ID, p.Tree_Node_Group_ID, p.Tree_Node_Subgroup_ID);
    };
    EXPECT_EQ(ids("A1-01"), std::make_tuple(1, 2, 8));
    EXPECT_EQ(ids("b1-03"), std::make_tuple(1, 3, 9));
    EXPECT_EQ(ids("b2-02"), std::make_tuple(1, 3, 10));
    // Hidden: no group; without a category: the ids of the sub group before it.
    EXPECT_EQ(ids("b2-01"), std::make_tuple(1, -1, -1));
    // The ids 3 and 10 are those of b2-02, the parameter just before it.
    EXPECT_EQ(ids("b2-03"), std::make_tuple(1, 3, 10));
    EXPECT_EQ(ids("C1"), std::make_tuple(-1, -1, -1));

    // The number-order table of the drive.
    EXPECT_EQ(Parameter_Sort_Table[1][7].index, 7);
    // The first index is the drive, the second the position in number order.
    EXPECT_EQ(Parameter_Sort_Table[1][7].PRMNUM, "b1-01");
}

TEST_F(DatabaseDriveLoad, MonitorsAndAlarms)
{
    // The alarm with id 7 is inserted before the one with id 1, so the order checked at the end
    // must come from sorting by id.
    openWith(parameters() + monitors() + alarmSql("A", 7, "Overcurrent", "oC") + alarmSql("A", 1, "Undervoltage", "Uv"));
    ASSERT_TRUE(load());
    const Drive_Prm_Array& d = drive();
    ASSERT_EQ(d.Number_of_Monitors, 7);
    // In number order, letters without regard to case.
    EXPECT_EQ(monitor(3).Monitor_Number, "U1-10");
    // Position 1 is also id 1 here; from position 3 on the two differ.
    const MON_Rec& ref = monitor(1);
    EXPECT_EQ(ref.ID, 1);
    EXPECT_EQ(ref.Monitor_Number, "U1-01");
    EXPECT_EQ(ref.NAME_FULL, "Frequency Reference");
    EXPECT_EQ(ref.Unit_Name, "Hertz");
    EXPECT_DOUBLE_EQ(ref.Unit_Multiplier.Value(), 0.01);
    EXPECT_EQ(ref.On_Bit_Name_Eng, "on");
    EXPECT_EQ(ref.Max, 1000); // no range and no tags
    EXPECT_FALSE(ref.boolBitMon);

    const struct {
        // UA-05 has no fixed id and is expected hidden. UB-05 is expected shown, with the letter
        // after the U as its sub menu. Hidden monitors keep '-' and 0.
        const char* number;
        bool visible;
        char sub;
        int prmnum;
    } shown[] = {{"U1-01", true, '1', 1},
                 {"U1-05", true, '1', 5},
                 {"UA-05", false, '-', 0},
                 {"UB-05", true, 'B', 5},
                 {"U1-12", false, '-', 0}};
    for (const auto& c : shown) {
        SCOPED_TRACE(c.number);
        const MON_Rec& m = monitor(monitorIndex(c.number));
        EXPECT_EQ(m.Visible_Mon, c.visible);
        EXPECT_EQ(m.Menu_Sub, QChar(c.sub));
        EXPECT_EQ(m.PRMNUM, c.prmnum);
    }
    const MON_Rec& bit = monitor(monitorIndex("U1-10"));
    EXPECT_TRUE(bit.boolBitMon);
    EXPECT_EQ(bit.Max, 1);

    // Roles: the database's own, the later of two; not those of status bits.
    EXPECT_EQ(d.inv_status_addr_monitor_FREF_index, 1);
    EXPECT_EQ(d.inv_status_addr_monitor_IOUT_index, 2);
    // U1-11 and U1-12 share fixed id 1015; the later one wins even though it is hidden.
    EXPECT_EQ(d.inv_status_addr_monitor_index, monitorIndex("U1-12"));
    // UB-05 carries fixed id 1028 but must not claim this role.
    EXPECT_EQ(d.inv_status_addr_monitor_OPE_DATA_ERROR_index, -1);

    ASSERT_EQ(d.Number_of_Alarms, 2);
    EXPECT_EQ(d.Alarms[1]->Alarm_Id, 1);
    EXPECT_EQ(d.Alarms[2]->AlarmName, "Overcurrent");
    EXPECT_EQ(d.Alarms[2]->AlarmCode, "oC");
}

TEST_F(DatabaseDriveLoad, MonitorTagsNameParameters)
{
    // A monitor table with scaling columns.
    QString sql = parameters() +
                  "ALTER TABLE A_Monitor ADD COLUMN MinTag TEXT; ALTER TABLE A_Monitor ADD COLUMN MaxTag TEXT;\n"
                  "ALTER TABLE A_Monitor ADD COLUMN MaxActualTag TEXT; ALTER TABLE A_Monitor ADD COLUMN MinRange "
                  "INTEGER;\nALTER TABLE A_Monitor ADD COLUMN MaxRange INTEGER;\n" +
                  monitors() +
                  "UPDATE A_Monitor SET MaxTag = 'B1-01', MinTag = 'b9-99' WHERE MonitorID = 1;\n"
                  "UPDATE A_Monitor SET MinRange = 5, MaxRange = 50 WHERE MonitorID = 2;\n";
    // The columns are added before the monitor rows and the updates that fill them. The monitor
    // inserts name their columns, so the added ones stay NULL until the updates.
    openWith(sql);
    ASSERT_TRUE(load());
    // The tag is written 'B1-01' and the parameter is b1-01, so tags match without regard to case.
    EXPECT_EQ(monitor(1).MaxPRMIndex, indexOf("b1-01"));
    // An unmatched tag leaves the index at 0 and adds a diagnostic; the load still succeeds.
    EXPECT_EQ(monitor(1).MinPRMIndex, 0);
    EXPECT_EQ(monitor(1).ParameterUnitID, 0); // only a library's tags give the unit
    EXPECT_TRUE(diagnostics().contains(">> U1-01: the tag b9-99 names no parameter (A_1000_Monitor)"));
    // Monitor 2 has a range but no tags, so its limits come straight from MinRange and MaxRange.
    EXPECT_EQ(monitor(2).Min, 5);
    EXPECT_EQ(monitor(2).Max, 50);
}

// Puts more rows in the tables than a drive can hold. The load must still succeed, keeping the
// first 5000 parameters, 1000 monitors and 500 alarms.
TEST_F(DatabaseDriveLoad, RecordsBeyondTheLimitsAreReadPast)
{
    // The markers stand for the row count, the table with its columns, and the selected values.
    const QString rows = QStringLiteral(
        "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
        "INSERT INTO A_%2 SELECT %3 FROM n;\n");
    // The printf text goes in last, so no later arg call scans its percent signs. Row 7 becomes
    // P0-07 and row 5001 becomes P50-01, one past the limit. The monitors all share one number, so
    // repeated numbers count as separate records.
    openWith(rows.arg(5001).arg("Parameter (ParameterID, Constant, ControlDisp, OffLineEdit)")
                 .arg("x, printf('P%d-%02d', x / 100, x % 100), '5', 1") +
             rows.arg(1001).arg("Monitor (MonitorID, Constant, ControlDisp)").arg("x, 'U1-01', '5'") +
             manyAlarmsSql("A", 600));
    ASSERT_TRUE(load());
    EXPECT_EQ(drive().Number_of_Parameters, 5000);
    EXPECT_EQ(drive().Number_of_Monitors, 1000);
    EXPECT_EQ(drive().Number_of_Alarms, 500);
    // The last alarm kept has id 500, so the surplus is cut from the end of the id order.
    EXPECT_EQ(drive().Alarms[500]->AlarmName, "Alarm 500");
}

TEST_F(DatabaseDriveLoad, AbortKeepsWhatWasRead)
{
    openWith(parameters());
    // The first servicing of the message queue sees the click.
    QTimer::singleShot(0, [this] { ddb->btnAbortClick(); });
    // The test runs no event loop of its own, so the timer can fire only when the load services
    // the queue. That happens after the first parameter, hence the count of 1 below.
    EXPECT_FALSE(load());
    EXPECT_EQ(drive().Number_of_Parameters, 1);
    EXPECT_FALSE(ddb->Status().AbortVisible());
    // The request is cleared again, so it cannot stop a later load.
    EXPECT_FALSE(boolAbortRequested);
    EXPECT_EQ(ddb->Status().Position(), 0);
}

// A read that fails part way is a message and a failed load.
TEST_F(DatabaseDriveLoad, AFailedReadIsAFailedLoad)
{
    // Pairs a damaging SQL statement with the start of the message it must cause. Parameter 201 is
    // b1-01, seventh in number order, hence "row 7". The last case rebuilds A_Monitor from a
    // column list that leaves out NewAddress.
    const struct {
        const char* what;
        const char* sql;
        const char* says;
    } cases[] = {
        {"a parameter value", "UPDATE A_Parameter SET DefVal = 'x' WHERE ParameterID = 201;\n",
         "A_1000_Parameter: row 7: the value \"x\" of DefVal is not a whole number"},
        {"an alarm", "INSERT INTO A_Alarm (AlarmID, AlarmName) VALUES ('seven', 'x');\n",
         "A_1000_Alarm: row 1: the value \"seven\" of AlarmID is not a whole number"},
        {"a monitor column",
         "CREATE TABLE M AS SELECT MonitorID, Constant, MName, MonNameID, MonName, GroupID, OnBitNameID, OnBName, "
         "OnBitName, OffBitNameID, OffBName, OffBitName, BitPosition, BitRange, AdrType, Address, Size, UnitID, "
         "UnitName, Unit, UnitCoef, UnitDigit, PrmUnitID, EditType, DispType, ControlDisp, \"Order\", Order2, "
         "MotorType, HelpID, HelpPath, fixed_id FROM A_Monitor;\nDROP TABLE A_Monitor;\n"
         "ALTER TABLE M RENAME TO A_Monitor;\n",
         "A_1000_Monitor: the column NewAddress is missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        openWith(parameters() + monitors() + c.sql);
        // Created after the database is open and anew for each case, so the count covers the
        // messages of this load alone.
        modal::ScriptedAnswers answers;
        EXPECT_FALSE(load());
        // Asserted because front() needs at least one message.
        ASSERT_EQ(answers.count("message"), 1);
        EXPECT_EQ(answers.asked().front().text, "The drive data of A drives software version 1000 could not be read.");
        EXPECT_TRUE(answers.asked().front().comment.startsWith(c.says)) << answers.asked().front().comment.toStdString();
        EXPECT_TRUE(diagnostics().contains(c.says));
        EXPECT_FALSE(ddb->Status().AbortVisible());
        // Gives the next case a new fixture state. The SetUp after the last case balances the
        // TearDown that GoogleTest itself runs when the test ends.
        TearDown();
        SetUp();
    }
}

TEST_F(DatabaseDriveLoad, DefinitionFileVersionsSortTheirMainGroups)
{
    QString sql;
    // The first category by number is Zeta and the second Alpha, so arrival order and name order
    // give opposite results.
    for (const auto& [id, number, category] : {std::tuple{1, "A1-01", "Zeta"}, {2, "b1-01", "Alpha"}})
        sql += parameterSql("A", {.id = id, .number = number, .category = id, .categoryName = category});
    openWith(sql);
    ASSERT_TRUE(load());
    EXPECT_EQ(drive().Sorted_Main_Groups[1].Node_Name, "Zeta"); // in the order they came

    Inverter_Flash_Version_Rec& v = *Product_Series[1]->Flash_Series[1];
    // Marks the version as served by a definition file, the one difference between the first load
    // and the second.
    v.boolExternalFileUsed = true;
    v.strExternalFileName = "custom.KCMTVPFls";
    modal::ScriptedAnswers answers;
    ASSERT_TRUE(load());
    EXPECT_EQ(drive().Sorted_Main_Groups[1].Node_Name, "Alpha");
    // Sorting the main groups by name must leave the parameters in number order.
    EXPECT_EQ(Parameter_Sort_Table[1][1].PRMNUM, "A1-01");
    // The file is not there: its reading says so, and the drive loads without it.
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, "FILE ERROR!");
}

// Changes the choices of a loaded drive and checks that the role parameter, the script results and
// the count of script calls follow.
TEST_F(DatabaseDriveLoad, RoleChangesRunTheDependencies)
{
    QString sql = parameters();
    // Gives the control method parameter, id 102, a script that sets b1-01 to 9, a value the load
    // itself does not produce.
    sql += "UPDATE A_Parameter SET DependScript = 'N' || char(13) || char(10) || 'SET b1-01.VAL = 9' "
           "WHERE ParameterID = 102;\n";
    openWith(sql);
    ASSERT_TRUE(load());
    Drive_Prm_Array& d = drive();
    // Clears the calls counted during the load.
    frmScriptEngineChanges->NumberOfCalls = 0;

    // The current choice: nothing happens.
    EXPECT_TRUE(ddb->change_control_mode_active_drive(1, 1));
    EXPECT_EQ(frmScriptEngineChanges->NumberOfCalls, 0);

    // Set to 0 so that a total above 1 can come only from a rebuild during the change.
    d.Total_User_Constants = 0;
    modal::ScriptedAnswers answers;
    EXPECT_TRUE(ddb->change_control_mode_active_drive(1, 2));
    EXPECT_EQ(answers.asked().size(), 0u); // no confirmation
    EXPECT_EQ(d.Active_Control_Method_Index, 2);
    // Control method 2 has the data value 2, "Vector".
    EXPECT_EQ(parameter("A1-02").Actual_Value.Value(), 2);
    EXPECT_EQ(parameter("b1-01").Actual_Value.Value(), 9);
    EXPECT_FALSE(parameter("b1-01").Actual_Value.IsModified);
    EXPECT_EQ(frmScriptEngineChanges->NumberOfCalls, 223);
    EXPECT_GT(d.Total_User_Constants, 1); // rebuilt

    // The series' own count of script calls, when it has one.
    Product_Series[1]->NOC_ModelKVAScript_SB = 150;
    // Model 2 is kVA 1. The count ends at 150, below the earlier 223, so it is set afresh and not
    // added to.
    EXPECT_TRUE(ddb->change_drive_KVA_active_drive(1, 2));
    EXPECT_EQ(parameter("o2-05").Actual_Value.Value(), 1);
    EXPECT_EQ(frmScriptEngineChanges->NumberOfCalls, 150);

    // No role parameter, or no such choice: nothing changes.
    EXPECT_FALSE(ddb->change_initialization_mode_active_drive(1, 3));
    // Choice 3 failed because the series has two modes. Choice 2 exists, so taking the role
    // parameter away is what makes the next call fail.
    d.init_mode_selection_address = -1;
    EXPECT_FALSE(ddb->change_initialization_mode_active_drive(1, 2));
    // Neither refused change may move the active index.
    EXPECT_EQ(d.Active_Init_Mode_Index, 1);

    // Capacity marks are a library's matter.
    EXPECT_TRUE(TDDB::Update_KVA_Dependent_Parameters(1, 1, true));
    // The update reports success but leaves the dependency from the table as it was.
    EXPECT_EQ(parameter("o2-05").PrmDependency, 1);
}

} // namespace
