/*
 * Checks the drive records and the project header, which are global state reached through
 * DriveRecord(n) and Project_Network. The fixture tests change that state directly, call a free
 * function such as ResetNetworkHeader or ClearProjectModified, and read the same records back. The
 * network is initialised before each of them, so no test has to build it. Tests that hang a heap
 * record in a drive's pointer slot own it, and must delete it and null the slot before they end.
 * The last two tests work on local objects and need no network.
 */
#include "model/DriveRecords.h"
#include "model/ProjectModified.h"

#include <QList>
#include <QObject>
#include <functional>
#include <gtest/gtest.h>
#include <utility>

namespace {

class DriveRecords : public ::testing::Test {
protected:
    // GoogleTest runs this before each TEST_F on the fixture. The plain TEST cases at the end of
    // the file go without it.
    void SetUp() override { InitDriveNetwork(); }
};

// Drive 3 is the contrast: it holds zeros where drives 1 and 2 hold -1, 1 or 31. A check for -1
// therefore does not recognise an untouched index in that record.
TEST_F(DriveRecords, StartUpCopiesDriveOneIntoDriveTwo)
{
    const Drive_Prm_Array& d1 = DriveRecord(1);
    const Drive_Prm_Array& d2 = DriveRecord(2);
    const Drive_Prm_Array& d3 = DriveRecord(3);
    // Pointers are listed because a braced list of the references would copy both whole records.
    for (const Drive_Prm_Array* d : {&d1, &d2}) {
        EXPECT_EQ(d->Number_of_Parameters, 0);
        EXPECT_EQ(d->Parameter_Index_Selected, -1);
        EXPECT_EQ(d->AutoTuningMode_Control_Tuning_address_index, 1);
        EXPECT_EQ(d->init_address_index, -1);
        EXPECT_EQ(d->inv_status_addr_monitor_EEPROM_ERROR_index, -1);
        EXPECT_EQ(d->Comm_setup.Serial_Address, 31);
        EXPECT_EQ(d->Comm_setup.Active_IP, QStringLiteral("192.16.1.20:502"));
        EXPECT_EQ(d->prmE201[8], -1.0);
        EXPECT_EQ(d->RUN_ADDR, -1);
    }
    EXPECT_EQ(d1.Comm_setup, d2.Comm_setup);
    EXPECT_EQ(d3.init_address_index, 0);
    EXPECT_EQ(d3.AutoTuningMode_Control_Tuning_address_index, 0);
    EXPECT_EQ(d3.inv_status_addr_monitor_FREF_index, 0);
    EXPECT_EQ(d3.Comm_setup.Serial_Address, 0);
    EXPECT_EQ(Bypass_Cube_Register, 14857);
}

TEST_F(DriveRecords, NetworkHeaderCountsFromActiveDrive)
{
    // The count follows the active drive, so 3 gives 3, but active drive 0 still gives 1.
    const struct {
        int32_t active;
        int32_t expected;
    } cases[] = {{3, 3}, {2, 2}, {1, 1}, {0, 1}};
    for (const auto& c : cases) {
        Active_Drive_Record = c.active;
        // Both fields get values the reset has to change; otherwise the checks below could pass on
        // a header that was already empty.
        Project_Network.Project_Name = QStringLiteral("x");
        Project_Network.Project_Modified = true;
        ResetNetworkHeader();
        EXPECT_EQ(Project_Network.Number_of_Drives_On_Network, c.expected) << c.active;
        EXPECT_TRUE(Project_Network.Project_Name.isEmpty());
        EXPECT_FALSE(Project_Network.Project_Modified);
    }
    // The last case leaves the global at 0, so it is put back to 1 for whatever runs next in this
    // process.
    Active_Drive_Record = 1;
}

// There are two levels of clearing: ClearDrivesModified leaves the project's own mark standing,
// while ClearProjectModified takes away that mark and the drives' marks together.
TEST_F(DriveRecords, ModifiedFlags)
{
    Project_Network.Number_of_Drives_On_Network = 2;
    Project_Network.Project_Modified = true;
    // The project's own mark is set at this point, and it does not count as a modified drive.
    EXPECT_FALSE(AnyDriveModified());
    DriveRecord(2).Modified = true;
    EXPECT_TRUE(AnyDriveModified());
    ClearDrivesModified();
    EXPECT_FALSE(AnyDriveModified());
    EXPECT_TRUE(Project_Network.Project_Modified);
    DriveRecord(1).Modified = true;
    ClearProjectModified();
    EXPECT_FALSE(DriveRecord(1).Modified);
    EXPECT_FALSE(Project_Network.Project_Modified);
}

// The project's modified state is one value: whichever mark a path sets, the
// value turns and its signal says so once; clearing the marks turns it back.
TEST_F(DriveRecords, EveryMarkTurnsTheOneModifiedValue)
{
    Project_Network.Number_of_Drives_On_Network = 2;
    ClearProjectModified();
    QList<bool> announced;
    // The handle is kept because the lambda has no context object that would end the connection,
    // and it captures the local list by reference.
    const QMetaObject::Connection listening =
        QObject::connect(&ProjectModifiedState(), &TProjectModifiedState::ModifiedChanged,
                         [&](bool Modified) { announced << Modified; });
    // Hands back what was announced since the last call and empties the list, so each check sees
    // new signals alone.
    const auto changes = [&] { return std::exchange(announced, {}); };
    struct Mark {
        const char* path;
        std::function<void()> set;
    };
    const Mark marks[] = {
        {"the project's own mark", [] { MarkProjectModified(); }},
        {"drive 1's mark", [] { DriveRecord(1).Modified = true; }},
        {"drive 2's mark", [] { DriveRecord(2).Modified = true; }},
        {"a drive record copied in",
         [] {
             // Modified arrives here as part of a whole-record assignment, which must announce the
             // change just as setting the flag directly does.
             Drive_Prm_Array changed;
             changed.Modified = true;
             DriveRecord(1) = changed;
         }},
    };
    for (const Mark& m : marks) {
        SCOPED_TRACE(m.path);
        m.set();
        EXPECT_TRUE(ProjectIsModified());
        EXPECT_EQ(changes(), QList<bool>{true});
        MarkProjectModified(); // already modified: nothing to announce
        EXPECT_EQ(changes(), QList<bool>{});
        // Also prepares the next case: a mark set on a project that is already modified would
        // announce nothing.
        ClearProjectModified();
        EXPECT_FALSE(ProjectIsModified());
        EXPECT_EQ(changes(), QList<bool>{false});
    }
    // Must run before the captured list goes out of scope. The EXPECT checks above don't leave the
    // function when they fail, so this line is still reached.
    QObject::disconnect(listening);
}

// The reset restores defaults and cuts the link between the values and Refresh_Prm, but it keeps
// NAME_OPR, Tuning_Prm and the selection texts.
TEST_F(DriveRecords, ParameterResetUnlinksAndMarksNothing)
{
    Drive_Prm_Array& d = DriveRecord(1);
    PRM_Rec* p = new PRM_Rec;
    d.Parameters[1] = p;
    d.Number_of_Parameters = 1;
    // After linking, setting a value raises the record's Refresh_Prm; without this call the check
    // that it is true would prove nothing about the link.
    p->LinkScriptableFields();
    p->Actual_Value.SetValue(42);
    p->Selections.SelectionStrArray[3].SetValue(QStringLiteral("On"));
    p->NAME_OPR = QStringLiteral("KEEP");
    p->Tuning_Prm = true;
    EXPECT_TRUE(p->Refresh_Prm);

    ResetParameterRecord(1, 1);
    EXPECT_FALSE(p->Refresh_Prm);
    EXPECT_EQ(p->Actual_Value.blnDirty, nullptr);
    // The value goes from 42 back to 0, yet Refresh_Prm reads false afterwards: the reset leaves
    // no mark of its own.
    EXPECT_EQ(p->Actual_Value.loiValue, 0);
    EXPECT_EQ(p->Parameter_Number, QStringLiteral("@@-00"));
    EXPECT_EQ(p->Category_Name, QStringLiteral("@@@@"));
    EXPECT_EQ(p->ADDRESS, -1);
    EXPECT_EQ(p->Control_Display, QStringLiteral("0000000"));
    EXPECT_EQ(p->User_Constant, 1);
    EXPECT_EQ(p->Unit_Multiplier.relValue, 1.0);
    EXPECT_EQ(p->Display_Digits.loiValue, 1);
    EXPECT_EQ(p->NAME_OPR, QStringLiteral("KEEP"));
    EXPECT_TRUE(p->Tuning_Prm);
    // The selection texts stay; only the count is cleared.
    EXPECT_EQ(p->Selections.SelectionStrArray[3].strValue, QStringLiteral("On"));
    p->Selections.SelectionStrArray[3].SetValue(QStringLiteral("Off"));
    EXPECT_FALSE(p->Refresh_Prm);

    p->ID = 9;
    ResetParameterRecord(1, 2); // beyond the count: nothing
    EXPECT_EQ(p->ID, 9);
    // The slot belongs to a global record that outlives the test, so it is nulled rather than left
    // pointing at freed memory.
    delete p;
    d.Parameters[1] = nullptr;
}

TEST_F(DriveRecords, MonitorResetDefaults)
{
    Drive_Prm_Array& d = DriveRecord(1);
    MON_Rec* m = new MON_Rec;
    d.Monitors[1] = m;
    d.Number_of_Monitors = 1;
    // These values differ from the defaults (4 against 2, 5 against 10000), so a field the reset
    // skipped would show.
    m->Size = 4;
    m->Max = 5;
    m->Display_Type = 7;
    m->Unit_Multiplier.SetValue(0.1);
    m->NAME = QStringLiteral("Output frequency");
    ResetMonitorRecord(1, 1);
    EXPECT_EQ(m->Size, 2);
    EXPECT_EQ(m->Max, 10000);
    EXPECT_EQ(m->Display_Type, 2);
    EXPECT_EQ(m->Unit_Multiplier.relValue, 1.0);
    EXPECT_TRUE(m->NAME.isEmpty());
    EXPECT_EQ(m->Monitor_Number, QStringLiteral("@@-00"));
    delete m;
    d.Monitors[1] = nullptr;
}

TEST(CommSetup, ResetGivesDefaultsForEveryStation)
{
    comm_setup_record s;
    ResetCommSetupRecord(s);
    EXPECT_EQ(s.Active_IP, QStringLiteral("192.16.1.20:502"));
    EXPECT_EQ(s.Active_UserName_IP, QStringLiteral("Direct IP"));
    // The names are built from the station's index, checked at both ends of the range, 1 and 8.
    EXPECT_EQ(s.User_Named_IP_Address[8], QStringLiteral("Drive 8"));
    EXPECT_EQ(s.User_Named_IP_Address[1], QStringLiteral("Drive 1"));
    EXPECT_EQ(s.Serial_Medium, -1);
    EXPECT_EQ(s.Baudrate, 2);
    EXPECT_EQ(s.Stop_bits, 1);
    // Every station, the last ones included, gets its delays.
    EXPECT_EQ(s.Transmission_Delay_IP[8], 0);
    EXPECT_EQ(s.Response_Delay_IP[8], 100);
    EXPECT_EQ(s.Response_Delay_IP[5], 100);
}

// Valid indexes run from 1 to the declared size. Both neighbours, 0 and size + 1, throw instead of
// reaching foreign memory.
TEST(OneBasedArray, RefusesIndexOutsideBounds)
{
    OneBased<int, 3> a;
    a[3] = 1;
    EXPECT_THROW(a[0], std::out_of_range);
    EXPECT_THROW(a[4], std::out_of_range);
    GrowingOneBased<int, 300> g;
    // std::as_const picks the reading operator, which answers the default 0 and allocates nothing.
    // Writing through the other one grows the storage just as far as the index: g[5] allocates 5
    // of the possible 300.
    EXPECT_EQ(std::as_const(g)[300], 0);
    EXPECT_EQ(g.allocated(), 0);
    g[5] = 3;
    EXPECT_EQ(g.allocated(), 5);
    EXPECT_THROW(g[301], std::out_of_range);
}

} // namespace
