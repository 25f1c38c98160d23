// A wave on a register the test drive's motor computes (its output
// frequency) shows in the drive control only while the motor turns: a
// standing drive shows its own 0 Hz, whatever the wave says.

#include "DriveControlFixture.h"

#include <gtest/gtest.h>

namespace
{

class DriveMotionWave : public DriveControlFixture
{
};

TEST_F(DriveMotionWave, AWaveOnTheOutputFrequencyShowsOnlyWhileTheDriveRuns)
{
    // 0 to 60 Hz every 20 s; the clock stands where the wave is at 30 Hz.
    ASSERT_TRUE(connectDrive(ControlMedium::Tcp, QStringLiteral("wave 0x0041 = 0 6000 20\n")));
    drive.clock = [] { return int64_t{5000}; };
    TOprPanelLogic logic;
    ASSERT_TRUE(open(logic));
    EXPECT_FALSE(motion->running());
    EXPECT_EQ(logic.Display.Fout, 0.0);
    EXPECT_FALSE(logic.Display.Run);

    logic.btnOnClick();
    ASSERT_TRUE(waitFor([&] { return logic.Display.LedComRef && logic.Display.LedComSeq; }));
    EXPECT_EQ(logic.Display.Fout, 0.0);
    logic.RefEditCheck(QStringLiteral("20"));
    logic.RunFwdKeyClick();
    // At the reference the wave is shown.
    ASSERT_TRUE(waitFor([&] { return motion->outputFrequency() >= 2000.0 && logic.Display.Fout > 29.99; }))
        << logic.Display.Fout;
    EXPECT_NEAR(logic.Display.Fout, 30.0, 0.011);

    // Stopped, it is the motor's own value again.
    logic.StopKeyClick();
    ASSERT_TRUE(waitFor([&] { return !motion->running() && !logic.Display.Run; }));
    ASSERT_TRUE(waitFor([&] { return logic.Display.Fout == 0.0; })) << logic.Display.Fout;
    logic.btnOffClick();
    ASSERT_TRUE(waitFor([&] { return !logic.boolLocalOperatorActive; }));
    logic.FormClose();
}

} // namespace
