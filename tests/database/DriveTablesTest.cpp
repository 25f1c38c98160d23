/*
 * Builds small databases from SQL text and checks how drive 1 gets its table names, is loaded, is
 * set back to defaults and is emptied. The database tests write and open the database first,
 * because opening fills the catalogue in Product_Series; they then put series and version indexes
 * into the record from DriveRecord(1), call ddb and read the same record back. That record
 * outlives a single test, so the fixture empties it after each one. Messages that a call would
 * show are caught by a ScriptedAnswers object that has to exist before the call. The sort checks
 * at the end need neither a database nor a drive.
 */
#include "DatabaseFixture.h"

#include "drivedata/DriveDllBinding.h"
#include "model/Catalogue.h"
#include "model/ProjectModified.h"
#include "platform/ModalSeam.h"

using db_test::baseSql;
using db_test::seriesSql;

namespace
{

// Notes whether the status window was up whenever the bar moved.
class StatusProbe : public TDDBStatusState
{
public:
    // The flag is held by reference and belongs to the test, because ddb takes over the probe
    // itself; the flag must therefore outlive the probe's use.
    explicit StatusProbe(bool& shownWhileMoving) : shown_(shownWhileMoving) {}
    void SetPosition(int32_t Position) override
    {
        // The position is compared before and after the base call, so a call that leaves the bar
        // where it was does not count as a move.
        const int32_t before = this->Position();
        TDDBStatusState::SetPosition(Position);
        // The flag only ever goes from false to true. A check that the window stayed hidden has to
        // come before the first load that shows it.
        if (this->Position() != before)
            shown_ = shown_ || Visible();
    }

private:
    bool& shown_;
};

class DriveTables : public db_test::ProgramFolderTest
{
public:
    void TearDown() override
    {
        // The record is emptied while it still holds the pointers the test put in; the state is
        // reset after that, and the base clean-up runs last.
        TDDB::Dispose_active_record(DriveRecord(1));
        ResetDriveState(1);
        db_test::ProgramFolderTest::TearDown();
    }
    // Drive 1 gets series 1 and its version with that number.
    void chooseVersion(int32_t flash)
    {
        // Looks the version up by its number, because the record stores the 1-based place in the
        // catalogue and not the number. Needs an opened database, or there is no series 1 to
        // search.
        Drive_Prm_Array& d = DriveRecord(1);
        d.Active_Drive_Series_Index = 1;
        d.Active_Flash_Series_Index = 0;
        for (int32_t v = 1; v <= Product_Series[1]->Flash_Version_Total; ++v)
            if (Product_Series[1]->Flash_Series[v]->flash_version == flash)
                d.Active_Flash_Series_Index = v;
        // Index 0 means no version was found. The assertion leaves only this helper, so the
        // calling test still runs on after the failure is noted.
        ASSERT_GT(d.Active_Flash_Series_Index, 0);
    }
    // Puts a new parameter into a slot of drive 1 and returns it for further set-up. The record
    // keeps the pointer, and disposing the record clears the slot.
    PRM_Rec* addParameter(int32_t index, int32_t def, int32_t actual)
    {
        Drive_Prm_Array& d = DriveRecord(1);
        auto* p = new PRM_Rec;
        p->default_value.SetValue(def);
        p->Actual_Value.SetValue(actual);
        d.Parameters[index] = p;
        // The count is the highest index used, not the number of records: adding 1 and then 4000
        // gives 4000, with nothing added in between.
        d.Number_of_Parameters = std::max(d.Number_of_Parameters, index);
        return p;
    }
};

// One series A with ID 7. Each pair is a version and its base, so 1010 builds on 1000 and 1000 on
// nothing; the single model row supplies the name A-1.
QString sql()
{
    return baseSql() + seriesSql("A", 7, {"1000:0", "1010:1000"}) +
           "INSERT INTO A_InvForm (InverterID, kVAval, FormName) VALUES (7, 1, 'A-1');\n";
}

TEST_F(DriveTables, TableNamesOfADrive)
{
    makeDatabase("STD.TVPSIMDATA", sql());
    ASSERT_TRUE(open());
    ddb->set_active_table_names(1, "A", 7, 1010, -1);
    const Drive_Prm_Array& d = DriveRecord(1);
    EXPECT_EQ(d.strTopLevelTableNameSoftwareID, "A_1010");
    EXPECT_EQ(d.Inverter_Series_ID_Str, "7");
    EXPECT_EQ(d.Inverter_Axis, -1);
    // Top-level names carry the series alone, while the names of a version's own tables put its
    // number in between: A_Parameter against A_1010_Parameter.
    EXPECT_EQ(d.ParameterTopLevelTableName, "A_Parameter");
    EXPECT_EQ(d.ParameterTableName, "A_1010_Parameter");
    EXPECT_EQ(d.StrParamSelectTopLevelTableName, "A_StrParamSelect");
    EXPECT_EQ(d.StrVisualMonitorTableName, "A_1010_StrVisualMonitor");
    EXPECT_TRUE(ddb->Drive_Tables_Exist(1));
    // Names are set for a version the database does not have; only the existence check tells the
    // difference.
    ddb->set_active_table_names(1, "A", 7, 1020, -1);
    EXPECT_FALSE(ddb->Drive_Tables_Exist(1));
}

TEST_F(DriveTables, ChainOfBaseVersionsFromTheCatalogue)
{
    makeDatabase("STD.TVPSIMDATA", sql());
    ASSERT_TRUE(open());
    const Drive_Series_Rec& a = *Product_Series[1];
    // Follows the bases down from 1010 and stores the chain from index 1 with the oldest base
    // first: 1000, then 1010.
    ddb->get_dependency_base_version(1, 1010, &a.Flash_Series, a.Flash_Version_Total);
    const Drive_Prm_Array& d = DriveRecord(1);
    ASSERT_EQ(d.Num_of_Flash_Sorted_Dependency_Entries, 2);
    EXPECT_EQ(d.Sorted_flash_Array[1], "1000");
    EXPECT_EQ(d.Sorted_flash_Array[2], "1010");

    // A circle is reported, not followed.
    a.Flash_Series[1]->base_version = 1010;
    ddb->set_active_table_names(1, "A", 7, 1010, -1);
    modal::ScriptedAnswers answers;
    ddb->get_dependency_base_version(1, 1010, &a.Flash_Series, a.Flash_Version_Total);
    // With 1000 now based on 1010 the walk would come back to its start. The list ends empty
    // rather than half filled, and one message is shown.
    EXPECT_EQ(DriveRecord(1).Num_of_Flash_Sorted_Dependency_Entries, 0);
    EXPECT_EQ(answers.count("message"), 1);
}

TEST_F(DriveTables, CreatingADriveLoadsItWithTheStatusWindowWhenAsked)
{
    // The parameter row goes into the top-level table, yet the load below reads one parameter
    // through A_1010_Parameter, the working table of the version.
    makeDatabase("STD.TVPSIMDATA", sql() + "INSERT INTO A_Parameter (ParameterID, Constant) VALUES (1, 'A1-01');\n");
    ASSERT_TRUE(open());
    chooseVersion(1010);
    // Whether the window is up while the loader moves the progress bar.
    bool shownWhileLoading = false;
    // The probe has to be in place before the first load. The load without the window comes first,
    // since the probe's flag cannot go back to false.
    ddb->SetStatusView(std::make_unique<StatusProbe>(shownWhileLoading));
    EXPECT_TRUE(ddb->create_drive_table(1, false));
    EXPECT_FALSE(shownWhileLoading);
    EXPECT_EQ(DriveRecord(1).ParameterTableName, "A_1010_Parameter");
    EXPECT_EQ(DriveRecord(1).Number_of_Parameters, 1);
    EXPECT_TRUE(ddb->create_drive_table(1, true));
    EXPECT_TRUE(shownWhileLoading);
    EXPECT_FALSE(ddb->StatusVisible());

    // A drive without a software version loads nothing.
    DriveRecord(1).Active_Flash_Series_Index = 0;
    EXPECT_FALSE(ddb->create_drive_table(1, false));
}

TEST_F(DriveTables, MissingWorkingTablesAreAMessageNotABuild)
{
    // Both versions have their model tables, but the other working tables are not built. The model
    // tables are there to show that a failed load leaves existing tables alone.
    makeDatabase("STD.TVPSIMDATA",
                 sql() + "CREATE TABLE A_1000_InvForm AS SELECT * FROM A_InvForm;\n"
                         "CREATE TABLE A_1010_InvForm AS SELECT * FROM A_InvForm;\n",
                 {}, {.buildWorkingTables = false});
    ASSERT_TRUE(open());
    chooseVersion(1000);
    modal::ScriptedAnswers answers;
    EXPECT_FALSE(ddb->create_drive_table(1, true));
    EXPECT_EQ(DriveRecord(1).Parameter_Group_Tree.Number_Of_Groups, 0); // not loaded
    EXPECT_FALSE(ddb->StatusVisible());
    ASSERT_EQ(answers.count("message"), 1);
    EXPECT_TRUE(answers.asked().front().text.contains("is not available"));
    EXPECT_TRUE(ddb->MAINDB.tableExists("A_1000_InvForm")); // nothing dropped
}

TEST_F(DriveTables, LibraryVersionGoesStraightToTheLoader)
{
    makeDatabase("STD.TVPSIMDATA", sql());
    // The library's version is entered in the table before the database is opened, because opening
    // is what turns it into a series of the catalogue.
    Inverter_DLLFlash_Version_Rec lib;
    lib.boolActive = true;
    lib.SeriesName = "LIB";
    lib.flash_version = 5;
    DLLFlash_Version_Table[1] = lib;
    DLLFlash_Version_Count = 1;
    ASSERT_TRUE(open());
    // The library's series can stand before or after series A. The comparison adds 0 or 1, which
    // gives index 1 or 2.
    const int32_t s = 1 + (Product_Series[1]->SeriesName != "LIB");
    ASSERT_EQ(Product_Series[s]->SeriesName, "LIB");
    DriveRecord(1).Active_Drive_Series_Index = s;
    DriveRecord(1).Active_Flash_Series_Index = 1;
    // No table is looked for: the loader asks for the library, which is not there.
    modal::ScriptedAnswers answers;
    EXPECT_FALSE(ddb->create_drive_table(1, false));
    ASSERT_EQ(answers.asked().size(), 1u);
    // The version number is padded to five digits, so 5 reads 00005.
    EXPECT_TRUE(answers.asked().front().text.startsWith("File not found: LIB version 00005"))
        << answers.asked().front().text.toStdString();
    EXPECT_FALSE(DriveDllLoaded());
}

TEST_F(DriveTables, RestoringDefaultsKeepsTheRoleParameters)
{
    makeDatabase("STD.TVPSIMDATA", sql());
    ASSERT_TRUE(open());
    chooseVersion(1000);
    Drive_Prm_Array& d = DriveRecord(1);
    // Each default differs from the working value 99, so a parameter that was restored can be told
    // from one that was left alone.
    for (int32_t i = 1; i <= 6; ++i)
        addParameter(i, 10 * i, 99);
    d.control_method_motor1_address = 2;
    d.init_mode_selection_address = 3;
    d.kva_selection_address = 4;
    d.init_all_address_index = 5;
    d.init_address_index = 6;
    // Raises the maximum so that the 2220 expected below lies within the parameter's range.
    d.Parameters[6]->Max.SetValue(3330);
    d.Total_User_Constants = 0;
    d.Parameters[1]->Refresh_Prm = false;
    d.Parameters[1]->LinkScriptableFields();
    EXPECT_TRUE(ddb->restore_default_prm_record(1));
    EXPECT_EQ(d.Parameters[1]->Actual_Value.Value(), 10);
    EXPECT_EQ(d.Parameters[1]->Temp_Value, 10);
    EXPECT_EQ(d.Parameters[1]->Drive_Value, 10);
    EXPECT_TRUE(d.Parameters[1]->Refresh_Prm);
    // The control method, initialization mode and capacity choices keep 99 instead of going back
    // to 20, 30 and 40.
    for (int32_t i = 2; i <= 4; ++i)
        EXPECT_EQ(d.Parameters[i]->Actual_Value.Value(), 99) << i;
    // The initialize parameter is set through the set-value path.
    EXPECT_EQ(d.Parameters[6]->Actual_Value.Value(), 2220);
    EXPECT_EQ(d.Total_User_Constants, 1); // rebuilt: the empty choice
}

// Restoring the defaults changes the project when it replaces a working value,
// also on a drive without an initialization that would mark it.
TEST_F(DriveTables, RestoringDefaultsMarksTheDriveWhenAValueChanges)
{
    makeDatabase("STD.TVPSIMDATA", sql());
    ASSERT_TRUE(open());
    chooseVersion(1000);
    Drive_Prm_Array& d = DriveRecord(1);
    for (int32_t i = 1; i <= 3; ++i)
        addParameter(i, 10 * i, 10 * i);
    d.Total_User_Constants = 0;
    // The unchanged case runs first, so a mark that the changed case leaves on the drive cannot
    // spoil it. Parameter 2 has the default 20 and starts at 20, then at 25.
    for (const bool changed : {false, true}) {
        SCOPED_TRACE(changed ? "a value off its default" : "every value at its default");
        d.Parameters[2]->Actual_Value.SetValue(changed ? 25 : 20);
        ClearProjectModified();
        EXPECT_TRUE(ddb->restore_default_prm_record(1));
        EXPECT_EQ(d.Parameters[2]->Actual_Value.Value(), 20);
        EXPECT_EQ(bool(d.Modified), changed);
        EXPECT_EQ(ProjectIsModified(), changed);
    }
}

TEST_F(DriveTables, DisposingEmptiesTheDrive)
{
    Drive_Prm_Array& d = DriveRecord(1);
    addParameter(1, 0, 0);
    // Leaves a wide gap after parameter 1, so disposing has to get past empty slots to reach the
    // last record.
    addParameter(4000, 0, 0);
    d.Monitors[3] = new MON_Rec;
    d.Number_of_Monitors = 3;
    d.Alarms[1] = new ALARM_Rec;
    d.Number_of_Alarms = 1;
    d.Parameter_Group_Tree.GroupItems[2] = new Parameter_Group_Item;
    d.Parameter_Group_Tree.Number_Of_Groups = 2;
    EXPECT_TRUE(TDDB::Dispose_active_record(d));
    EXPECT_EQ(d.Number_of_Parameters, 0);
    EXPECT_EQ(d.Parameters[4000], nullptr);
    EXPECT_EQ(d.Monitors[3], nullptr);
    EXPECT_EQ(d.Number_of_Alarms, 0);
    EXPECT_EQ(d.Parameter_Group_Tree.Number_Of_Groups, 0);
}

TEST_F(DriveTables, ModelNamesFollowTheInitializationMode)
{
    makeDatabase("STD.TVPSIMDATA", sql());
    ASSERT_TRUE(open());
    chooseVersion(1000);
    Inverter_Flash_Version_Rec& v = *Product_Series[1]->Flash_Series[DriveRecord(1).Active_Flash_Series_Index];
    Inverter_Model_Rec& m = *v.Model_Series[1];
    m.actual_name_based_on_init_mode.actual_name_KVA[2] = "A-1 (Europe)";
    DriveRecord(1).Active_Init_Mode_Index = 2;
    ddb->Update_Model_Strings(1);
    // Mode 2 has a name of its own, but it is not used until the version's flag says that names
    // depend on the mode.
    EXPECT_EQ(m.display_name, "A-1");
    v.boolMultiModelStringsInitMode = true;
    ddb->Update_Model_Strings(1);
    EXPECT_EQ(m.display_name, "A-1 (Europe)");
    DriveRecord(1).Active_Init_Mode_Index = 11;
    ddb->Update_Model_Strings(1); // out of range: unchanged, no crash
    EXPECT_EQ(m.display_name, "A-1 (Europe)");
}

// Rows 1 on of a sort table hold the names, each with its row's number;
// the names in the order the sort leaves them, joined by "|".
template <typename Table, typename Row>
std::string sortedNames(Table& table, QString Row::*name, const QStringList& names,
                        void (*sort)(Table&, int32_t, int32_t))
{
    const int32_t n = static_cast<int32_t>(names.size());
    for (int32_t i = 1; i <= n; ++i)
        table[i] = {i, names[i - 1]};
    // Both bounds are inclusive and start at 1; row 0 is not part of the sort.
    sort(table, 1, n);
    QStringList sorted;
    for (int32_t i = 1; i <= n; ++i)
        sorted << table[i].*name;
    return sorted.join(u'|').toStdString();
}

TEST(DriveSorts, ParameterNumbersAndGroupNamesWithoutCase)
{
    Parameter_Sort_Array table;
    // Case is ignored, a shorter text comes before a longer one that begins with it, and Ä sorts
    // behind b instead of next to A.
    EXPECT_EQ(sortedNames(table, &PrmRecSort::PRMNUM, {"b1-02", "A1-10", "a1-01", "A1", "Ä1-00"},
                          TDDB::Sort_Parameter_Numbers),
              "A1|a1-01|A1-10|b1-02|Ä1-00");
    TDDB::Sort_Parameter_Numbers(table, 1, 5000 + 3); // past the table: ends quietly

    Sorted_Parameter_Group_Series groups;
    EXPECT_EQ(sortedNames(groups, &main_group_item::Node_Name, {"b Application", "C Tuning", "B", "a", "Ä"},
                          TDDB::Sort_Main_Group_Items),
              "a|B|b Application|C Tuning|Ä");
}

} // namespace
