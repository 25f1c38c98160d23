// Drive Control checks the drive's rated current against the project's
// before it opens, against the test drive over Modbus TCP. A value the
// project cannot take (outside its range) is named by the read and not taken
// into the project, so the window does not open with a scaling that is not
// the drive's.

#include "DriveControlFixture.h"
#include "DriveEmulator.h"

#include "AskedTexts.h"
#include "model/DriveRecords.h"
#include "platform/Messages.h"

#include <gtest/gtest.h>

namespace
{

using DriveControlDriveSetup = DriveControlFixture;

const QString kScalingRefused =
    QStringLiteral("Parameters have to be read out in order to use the Digital Operator with the scaling.");

TEST_F(DriveControlDriveSetup, ARatedCurrentTheProjectCannotTakeKeepsTheWindowClosed)
{
    ASSERT_TRUE(connectDrive(ControlMedium::Tcp));
    PRM_Rec* rated = DriveRecord(1).Parameters[DriveRecord(1).inverter_rated_current_address_index];
    ASSERT_NE(rated, nullptr);
    ASSERT_EQ(rated->Parameter_Number, QStringLiteral("n9-01"));
    const int32_t projectValue = rated->Actual_Value.Value();
    const int32_t outside = rated->Max.Value() + 1;
    ASSERT_LE(outside, 0xFFFF);
    drive.registers.set(static_cast<uint16_t>(rated->ADDRESS), static_cast<uint16_t>(outside));

    TOprPanelLogic logic;
    logic.Services = services();
    EXPECT_FALSE(logic.ShowDigitalOperatorForm(1, 1));
    EXPECT_FALSE(logic.ControlTimer.isActive());
    const QStringList told = messages();
    ASSERT_FALSE(told.isEmpty());
    EXPECT_EQ(told.last(), kScalingRefused);
    // The read named the value and kept the project's.
    const QStringList named = AskedTexts(script, messages::kMessageDialogKind);
    ASSERT_EQ(named.size(), 1);
    EXPECT_TRUE(named[0].startsWith(QStringLiteral("Not taken from the drive, outside the project's range or list:")))
        << qPrintable(named[0]);
    EXPECT_TRUE(named[0].contains(QStringLiteral("n9-01"))) << qPrintable(named[0]);
    EXPECT_EQ(rated->Actual_Value.Value(), projectValue);
}

} // namespace
