/*
 * Tests RebuildUserConstantList, which fills a drive's User_Constant_Selections from its
 * parameters and monitors. Each test sets up records through the VisibilityFixture, rebuilds the
 * list and looks at the index, address and monitor flag of the entries. Entry 1 is the empty
 * choice; the qualifying parameters follow in the drive's sort order, and the shown monitors come
 * after them.
 */
#include "model/UserConstantList.h"
#include "VisibilityFixture.h"

#include <algorithm>

namespace
{

class UserConstants : public VisibilityFixture
{
protected:
    // The list of drive d as (index, address, monitor) triples after the empty choice.
    std::vector<std::tuple<int32_t, int32_t, bool>> entries(int d)
    {
        const Drive_Prm_Array& drive = DriveRecord(d);
        std::vector<std::tuple<int32_t, int32_t, bool>> out;
        // Total_User_Constants includes the empty choice at place 1, so real entries run from 2 up
        // to and including the total. A total of 1 gives an empty result.
        for (int k = 2; k <= drive.Total_User_Constants; ++k)
            out.emplace_back(drive.User_Constant_Selections.PrmIndexArray[k],
                             drive.User_Constant_Selections.PrmAddrData[k],
                             drive.User_Constant_Selections.boolMonitor[k]);
        return out;
    }
    // Adds a parameter marked as a user constant. Of the display statuses tried in these tests, 1
    // and 2 are listed while 0 and 3 are not.
    PRM_Rec& userParameter(int d, int32_t address, int32_t displayStatus = 1)
    {
        PRM_Rec& p = addParameter(d, QStringLiteral("44"));
        p.User_Constant = 1;
        p.Display_Status = displayStatus;
        p.ADDRESS = address;
        return p;
    }
};

TEST_F(UserConstants, EmptyDriveKeepsTheEmptyChoice)
{
    DriveRecord(1).Total_User_Constants = 40; // a list from before
    EXPECT_TRUE(RebuildUserConstantList(DriveRecord(1)));
    EXPECT_EQ(DriveRecord(1).Total_User_Constants, 1);
    EXPECT_EQ(DriveRecord(1).User_Constant_Selections.PrmIndexArray[1], 0);
    EXPECT_EQ(DriveRecord(1).User_Constant_Selections.PrmAddrData[1], 0);
    EXPECT_FALSE(DriveRecord(1).User_Constant_Selections.boolMonitor[1]);
}

TEST_F(UserConstants, QualifyingParametersThenShownMonitors)
{
    userParameter(1, 0x100, 1);                                // 1
    userParameter(1, 0x101, 2);                                // 2
    userParameter(1, 0x102, 3);                                // 3: not listed
    userParameter(1, 0x103, 0);                                // 4: not listed
    addParameter(1, QStringLiteral("44")).ADDRESS = 0x104;     // 5: no user constant
    // User_Constant is not set here, yet this parameter is expected in the list: its FixedID of 1
    // lets it in. Parameter 5, which has neither, stays out.
    PRM_Rec& fixed = addParameter(1, QStringLiteral("44"), 1); // 6: the control method parameter
    fixed.Display_Status = 1;
    fixed.ADDRESS = 0x105;
    // This call also adds a parameter, the seventh. Coming after the others, it leaves their
    // indexes as numbered above, and it is not listed itself.
    setAccessLevel(1, 0); // monitors at level 0 show up to E; AnyNonZero admits "Z" too
    MON_Rec& m1 = addMonitor(1, QStringLiteral("0Z"));
    m1.User_Constant = 1;
    m1.ADDRESS = 0x200;
    MON_Rec& m2 = addMonitor(1, QStringLiteral("00"));
    m2.User_Constant = 1; // never shown
    MON_Rec& m3 = addMonitor(1, QStringLiteral("0B"), false);
    m3.User_Constant = 1;                                // not Visible_Mon
    addMonitor(1, QStringLiteral("0B")).ADDRESS = 0x203; // no user constant
    RebuildUserConstantList(DriveRecord(1));
    using E = std::tuple<int32_t, int32_t, bool>;
    // A monitor's index counts within the monitors, so the last entry starts again at 1 and only
    // the flag tells it from parameter 1.
    EXPECT_EQ(entries(1), (std::vector<E>{{1, 0x100, false}, {2, 0x101, false}, {6, 0x105, false}, {1, 0x200, true}}));
}

TEST_F(UserConstants, UsesTheSortOrderOfTheDriveItRebuilds)
{
    // Drive 2 is filled first, so that a rebuild using the data of the drive loaded last would
    // give the wrong order or addresses.
    for (int32_t a : {10, 11, 12})
        userParameter(2, a);
    for (int32_t a : {20, 21, 22})
        userParameter(1, a);
    // Drive 2 sorts its parameters 3, 1, 2; drive 1 (loaded last) keeps 1, 2, 3.
    Parameter_Sort_Table[2][1].index = 3;
    Parameter_Sort_Table[2][2].index = 1;
    Parameter_Sort_Table[2][3].index = 2;
    RebuildUserConstantList(DriveRecord(2));
    using E = std::tuple<int32_t, int32_t, bool>;
    // The first number is the parameter's own index, not its place in the order: place 1 of the
    // sort table holds index 3, whose address is 12.
    EXPECT_EQ(entries(2), (std::vector<E>{{3, 12, false}, {1, 10, false}, {2, 11, false}}));
    RebuildUserConstantList(DriveRecord(1));
    EXPECT_EQ(entries(1), (std::vector<E>{{1, 20, false}, {2, 21, false}, {3, 22, false}}));
}

TEST_F(UserConstants, StopsAtItsBound)
{
    // Gives the drive as many parameters as it can hold, all qualifying, so that the list fills up
    // before the monitor's turn comes.
    for (int i = 1; i <= kMaxParameters; ++i)
        userParameter(1, i);
    addMonitor(1, QStringLiteral("04")).User_Constant = 1;
    EXPECT_TRUE(RebuildUserConstantList(DriveRecord(1)));
    const Drive_Prm_Array& d = DriveRecord(1);
    EXPECT_EQ(d.Total_User_Constants, kMaxUserConstants);
    // The empty choice takes one place, so the last place holds the parameter with an index one
    // lower than the bound. A full list is not an error, as the call still returns true.
    EXPECT_EQ(d.User_Constant_Selections.PrmIndexArray[kMaxUserConstants], kMaxUserConstants - 1);
    EXPECT_FALSE(d.User_Constant_Selections.boolMonitor[kMaxUserConstants]);
}

} // namespace
