// The link quality from the count of consecutive failed exchanges, and the
// transfer filter of the writes.

#include "comm/DriveLink.h"
#include "comm/LinkHeartbeat.h"
#include "comm/ParameterTransfer.h"
#include "model/DriveRecords.h"

#include <gtest/gtest.h>

namespace
{

QList<int32_t> qualityOver(int calls, int32_t failures, TDriveLink& link, TLinkHeartbeat& heartbeat)
{
    QList<int32_t> out;
    for (int i = 0; i < calls; ++i) {
        link.COMMUNICATION_ERROR = failures;
        out << heartbeat.Serial_Status_Strength(1);
    }
    return out;
}

TEST(LinkQuality, ClimbsByOneAndFallsByTwoTowardsTwentyLessTheFailures)
{
    TDriveLink link;
    TLinkHeartbeat heartbeat(link);
    int saved = 0;
    heartbeat.Calls.save_settings_drive_record = [&](int32_t) { ++saved; };

    link.Communication_Strength_Index = 20;
    EXPECT_EQ(qualityOver(3, 0, link, heartbeat), (QList<int32_t>{100, 100, 100}));
    // Five failures: 18, 16, 14, then up to 15 and held there.
    EXPECT_EQ(qualityOver(6, 5, link, heartbeat), (QList<int32_t>{90, 80, 70, 75, 75, 75}));
    // One accepted reply restores full quality at the next call.
    EXPECT_EQ(qualityOver(1, 0, link, heartbeat), QList<int32_t>{100});
    EXPECT_EQ(saved, 0);

    // Twenty failures bring it to nothing: the link closes and the drive's settings are saved.
    const QList<int32_t> falling = qualityOver(10, 20, link, heartbeat);
    EXPECT_EQ(falling.last(), 0);
    EXPECT_EQ(falling.first(), 90);
    EXPECT_GE(saved, 1);
    EXPECT_FALSE(link.COMM_OPEN());
    EXPECT_EQ(link.COMMUNICATION_ERROR, 0); // closing clears the count
}

TEST(ParameterTransferFilter, RolesAndSizeDependenciesByMode)
{
    InitDriveNetwork();
    Drive_Prm_Array& d = DriveRecord(1);
    struct Case {
        int32_t fixedId;
        uint16_t dependency;
        bool allowed[5]; // modes 0..4
    };
    const Case cases[] = {
        {0, 0, {true, true, true, true, true}},    {7, 0, {false, false, true, false, true}},
        {6, 0, {false, false, true, false, true}}, {0, 1, {false, false, true, true, true}},
        {0, 2, {false, true, true, true, true}},   {0, 4, {false, true, true, false, true}},
    };
    for (const Case& c : cases) {
        PRM_Rec p;
        p.FixedID = c.fixedId;
        p.PrmDependency = c.dependency;
        d.Parameters[1] = &p;
        d.Number_of_Parameters = 1;
        for (int mode = 0; mode < 5; ++mode)
            EXPECT_EQ(Parameter_Transfer_Allowed(1, 1, mode), c.allowed[mode])
                << "fixed id " << c.fixedId << ", dependency " << c.dependency << ", mode " << mode;
        d.Parameters[1] = nullptr;
        d.Number_of_Parameters = 0;
    }
    EXPECT_FALSE(Parameter_Transfer_Allowed(1, 1, 2)); // no such parameter
}

} // namespace
