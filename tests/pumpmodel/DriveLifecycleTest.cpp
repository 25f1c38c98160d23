/*
 * Checks one simulated pump drive from creation through power-up, running, closing and reopening,
 * then the arithmetic and timing of its speed ramp. Some tests call a timer's handler directly, so
 * exactly one tick happens with hand-set fields; others open the window with Show and let
 * RunSeconds advance simulated time so that the enabled timers fire themselves. A new PumpScenario
 * is built for each test and table case, so no drive state carries over.
 */
#include "PumpScenario.h"

#include <gtest/gtest.h>

namespace
{

TEST(DriveLifecycle, CreatePowerUpAndCloseDown)
{
    PumpScenario s;
    TTvMaxDrive& d = s.drive();
    EXPECT_EQ(d.DriveRecordIndex, 1);
    // A new drive is inert: no timer runs until PowerupDrive enables three of these four.
    for (const TModelTimer* t : {&d.AccDecTimer, &d.InitializationTimer, &d.CaseTimer, &d.AutoRestartClearTimer})
        EXPECT_FALSE(t->Enabled());
    EXPECT_EQ(d.CaseTimer.Interval(), kNanosecondsPerSecond / 45);
    // The ramp step of 1.67 / tacc relies on this rate: 60 ticks of 1.67 / 5 add about 20 % a
    // second, so 100 % takes 5 s.
    EXPECT_EQ(d.AccDecTimer.Interval(), kNanosecondsPerSecond / 60);
    EXPECT_EQ(d.operation_status, 1);
    EXPECT_DOUBLE_EQ(d.fmax, 60);
    EXPECT_DOUBLE_EQ(d.tacc, 100);
    EXPECT_EQ(d.pidsel, 1);
    EXPECT_EQ(d.SFunctions[1], QStringLiteral("AUTO RUN"));

    // SetMaster before the power-up is undone by it.
    d.SetMaster();
    d.PowerupDrive();
    EXPECT_FALSE(d.boolMasterDrive);
    EXPECT_TRUE(d.AccDecTimer.Enabled());
    EXPECT_TRUE(d.InitializationTimer.Enabled());
    EXPECT_TRUE(d.CaseTimer.Enabled());
    EXPECT_FALSE(d.AutoRestartClearTimer.Enabled());
    EXPECT_DOUBLE_EQ(d.fmax, 60.0);
    EXPECT_DOUBLE_EQ(d.feedback_range, 100.0);
    EXPECT_DOUBLE_EQ(d.pump_setpoint, 50.0); // Q1-01 at power-up

    // Running, then closed twice: the same start state both times.
    s.Show();
    s.window.MoveFeedback(10);
    s.Run(true);
    s.RunSeconds(3);
    // Without this the zero checks after closing would also pass for a drive that never ran.
    ASSERT_GT(d.output_frequency_perc, 0);
    d.CloseDriveSimulator();
    const uint16_t status = d.operation_status;
    const double perc = d.output_frequency_perc;
    d.CloseDriveSimulator();
    EXPECT_EQ(d.operation_status, status);
    EXPECT_EQ(perc, 0);
    EXPECT_EQ(d.output_frequency_perc, 0);
    // The run input has to drop in the drive and in the window's switches alike, or the drive
    // could start by itself when shown again.
    EXPECT_FALSE(d.SInput(1));
    EXPECT_FALSE(s.window.Switches[1]);
    EXPECT_FALSE(d.CaseTimer.Enabled());
    EXPECT_FALSE(d.AccDecTimer.Enabled());
    EXPECT_EQ(d.inv_sts_case, 0);
    EXPECT_EQ(d.pump_control, 0);

    // Shown again, it starts from there.
    s.Show();
    s.RunSeconds(1);
    EXPECT_EQ(d.operation_status, 1);
    EXPECT_DOUBLE_EQ(d.output_frequency_perc, 0);
}

TEST(DriveLifecycle, StartupTimerLoadsTheSetPointOnce)
{
    // The parameter replaces the set point only when it is non-zero and visible; otherwise the 7
    // written after Show stays.
    const struct {
        double q101;
        bool visible;
        double expected;
    } cases[] = {{62.5, true, 62.5}, {0, true, 7}, {62.5, false, 7}};
    for (const auto& c : cases) {
        PumpScenario s;
        s.parameters.Set("Q1-01", c.q101);
        s.parameters.Prm("Q1-01").Visible_Prm = c.visible;
        s.Show();
        s.drive().SetPointInput = 7;
        // 0.499 s and then 0.002 s more bracket the timer's half second.
        s.RunSeconds(0.499);
        EXPECT_DOUBLE_EQ(s.drive().SetPointInput, 7);
        s.RunSeconds(0.002);
        EXPECT_DOUBLE_EQ(s.drive().SetPointInput, c.expected);
        EXPECT_FALSE(s.drive().InitializationTimer.Enabled());
        // A second firing would overwrite this 8 with 62.5 in the first case.
        s.drive().SetPointInput = 8;
        s.RunSeconds(2);
        EXPECT_DOUBLE_EQ(s.drive().SetPointInput, 8);
    }
}

TEST(DriveLifecycle, AutoRestartClearingTimer)
{
    PumpScenario s;
    s.Show();
    TTvMaxDrive& d = s.drive();
    d.AutoRestart_Attempts = 2;
    d.AutoRestartClearTimer.SetEnabled(true);
    d.inv_sts_case = inv::ZeroSpeed;
    d.DriveAutoRestartClearTimerTimer();
    EXPECT_EQ(d.AutoRestart_Attempts, 2);
    EXPECT_TRUE(d.AutoRestartClearTimer.Enabled());
    // Running with a fault still advances the reset counter to 1, but the attempts are kept.
    d.inv_sts_case = inv::Running | inv::DriveFault;
    d.DriveAutoRestartClearTimerTimer();
    EXPECT_EQ(d.AutoRestart_Attempts, 2);
    EXPECT_EQ(d.AutoRestart_ResetCounter, 1);
    d.inv_sts_case = inv::Running;
    d.DriveAutoRestartClearTimerTimer();
    EXPECT_EQ(d.AutoRestart_Attempts, 0);
    EXPECT_EQ(d.AutoRestart_ResetCounter, 2);
    EXPECT_FALSE(d.AutoRestartClearTimer.Enabled());
}

TEST(SpeedRamp, StepsPerTick)
{
    // One ramp tick per row. With tacc 5 the step is 1.67 / 5 = 0.334, so 10 becomes 10.334; with
    // tdec 2 it is 0.835, so 50 becomes 49.165. A zero or negative tacc is written back as 0.01,
    // hence taccAfter, and its step of 167 reaches any target at once.
    struct Case {
        const char* what;
        double tacc, tdec, current, target;
        uint16_t status;
        double after, taccAfter;
    } cases[] = {
        {"up one step", 5, 5, 10, 50, 0, 10 + 1.67 / 5, 5},
        {"down one step", 5, 2, 50, 10, 0, 50 - 1.67 / 2, 5},
        {"target within a step", 5, 5, 10, 10.2, 0, 10.2, 5},
        {"target within 0.01 %", 5, 5, 10, 10.005, 0, 10.005, 5},
        {"zero time clamps", 0, 0, 0, 100, 0, 100, 0.01},
        {"negative time clamps", -3, 5, 0, 100, 0, 100, 0.01},
        // Ramping down to a small target: a value no larger than the down step becomes 0.
        {"down to small", 5, 2, 1.0, 0.5, 0, 0, 5},
        // With a drive fault no full step up, but a target within one step is taken.
        {"fault blocks up", 5, 5, 10, 50, inv::DriveFault, 10, 5},
        {"fault takes near target", 5, 5, 10, 10.2, inv::DriveFault, 10.2, 5},
        {"fault ramps down", 5, 5, 50, 10, inv::DriveFault, 50 - 1.67 / 5, 5},
    };
    for (const Case& c : cases) {
        PumpScenario s;
        TTvMaxDrive& d = s.drive();
        d.tacc = c.tacc;
        d.tdec = c.tdec;
        d.output_frequency_perc = c.current;
        d.Output = c.target;
        d.inv_sts_case = c.status;
        d.DriveAccDecTimerTimer();
        EXPECT_NEAR(d.output_frequency_perc, c.after, 1e-12) << c.what;
        EXPECT_DOUBLE_EQ(d.tacc, c.taccAfter) << c.what;
    }
    // The small target is ramped back up on the next tick.
    PumpScenario s;
    TTvMaxDrive& d = s.drive();
    d.tacc = 5;
    d.tdec = 2;
    d.output_frequency_perc = 1.0;
    d.Output = 0.5;
    d.DriveAccDecTimerTimer();
    ASSERT_DOUBLE_EQ(d.output_frequency_perc, 0);
    // From 0 the first tick gives 0.334; the remaining 0.166 is less than a step, so the second
    // lands exactly on 0.5.
    d.DriveAccDecTimerTimer();
    d.DriveAccDecTimerTimer();
    EXPECT_DOUBLE_EQ(d.output_frequency_perc, 0.5);
}

TEST(SpeedRamp, RampTimesAreCountedInTicks)
{
    // Hand mode at full knob: the ramp alone moves the speed, tacc seconds for 100 %.
    for (const double seconds : {5.0, 2.0, 10.0}) {
        PumpScenario s;
        s.parameters.SetRaw("H1-02", 0x80);
        s.parameters.Set("C1-01", seconds);
        s.parameters.Set("C1-02", seconds);
        s.Show();
        s.window.HandKnob = 100;
        s.drive().SetSInput(2, true);
        double asked = -1;
        double reached = -1;
        for (int ms = 1; ms <= (seconds + 2) * 1000 && reached < 0; ++ms) {
            s.RunSeconds(0.001);
            // Timing starts when the target reaches 100, not at the switch, which leaves out the
            // drive's delay in reacting to the input.
            if (asked < 0 && s.drive().Output == 100)
                asked = ms / 1000.0;
            if (reached < 0 && s.drive().output_frequency_perc == 100)
                reached = ms / 1000.0;
        }
        ASSERT_GE(asked, 0);
        // The ramp takes ceil(100 / (1.67 / tacc)) ticks at 60 ticks a second.
        const double ticks = std::ceil(100 / (1.67 / seconds));
        // The target can change anywhere between two ticks, so one tick plus the 1 ms polling step
        // is allowed.
        EXPECT_NEAR(reached - asked, ticks / 60.0, 1 / 60.0 + 0.001) << seconds;
        EXPECT_NEAR(reached - asked, seconds, 0.05) << seconds;

        // Down again with the same time.
        s.drive().SetSInput(2, false);
        const double from = s.timers.Now() / 1e9;
        // The time limit ends the loop if the speed never reaches 0, and the check below then
        // fails.
        while (s.drive().output_frequency_perc > 0 && s.timers.Now() / 1e9 < from + seconds + 2)
            s.RunSeconds(0.001);
        EXPECT_NEAR(s.timers.Now() / 1e9 - from, seconds, 0.05) << seconds;
    }
}

} // namespace
