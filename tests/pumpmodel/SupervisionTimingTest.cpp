// The supervision scan by scan: when a detection becomes an alarm, a fault, a
// lamp and a restart; levels relative to the set point; the edges of the
// loss-of-prime and sleep conditions.

#include "PumpScenario.h"

#include <gtest/gtest.h>

TEST(SupervisionTiming, DetectionAlarmFaultAndLampsScanByScan)
{
    // Low feedback without a delay, the drive stopped: the fault follows in the scan after the detection.
    PumpScenario s;
    s.parameters.Set("P1-08", 30);
    s.parameters.Set("P1-09", 0);
    s.parameters.Set("P1-10", 0);
    s.Show();
    s.window.ValvePosition = 100;
    s.window.MoveFeedback(20);
    TTvMaxDrive& d = s.drive();
    s.Scans(1);
    EXPECT_TRUE(is_bit_on(d.pump_control, pc::LowFeedback));
    EXPECT_EQ(d.almsts, 0);
    EXPECT_EQ(d.errsts, 0);
    s.Scans(1);
    EXPECT_EQ(d.almsts, alm::LowFeedback);
    EXPECT_EQ(d.errsts, err::LowFeedback);
    EXPECT_FALSE(s.lamps().LOW_FEEDBACK_ALARM_LED.lit);
    s.Scans(1);
    EXPECT_TRUE(s.lamps().LOW_FEEDBACK_ALARM_LED.lit);
    EXPECT_TRUE(s.lamps().LOW_FEEDBACK_FAULT_LED.lit);
    EXPECT_TRUE(is_bit_on(d.inv_sts_case, inv::DriveFault));
    EXPECT_FALSE(s.lamps().DRIVE_FAULT_LED.lit);
    s.Scans(1);
    EXPECT_TRUE(s.lamps().DRIVE_FAULT_LED.lit);
    EXPECT_FALSE(s.lamps().SYSTEM_OK_LED.lit);
    EXPECT_TRUE(d.btnResetButtonEnabled);
}

TEST(SupervisionTiming, LossOfPrimeRestartsATenthOfItsMinutesAfterTheFault)
{
    PumpScenario s;
    for (const auto& [number, value] : {std::pair{"P1-16", 1.0},
                                        {"P1-19", 5.0},
                                        {"P1-20", 0.0},
                                        {"P1-22", 0.0},
                                        {"P1-23", 1.0},
                                        {"L5-01", 1.0},
                                        {"L5-51", 1.0}})
        s.parameters.Set(number, value);
    s.Show();
    s.window.ValvePosition = 100;
    TTvMaxDrive& d = s.drive();
    d.OutputCurrentValue = 4;
    s.Run(true);
    s.Scans(2); // running
    d.output_frequency_perc = 100;
    int32_t scans = 0;
    while (is_bit_off(d.inv_sts_case, inv::DriveFault) && scans < 100) {
        s.Scans(1);
        ++scans;
    }
    ASSERT_EQ(d.errsts, err::LossOfPrime);
    ASSERT_TRUE(is_bit_on(d.inv_sts_case, inv::AutoRestartPending));
    // The counter advances by 10 a scan towards P1-23 x 60 x 45: 270 scans, 6 s.
    int32_t waited = 0;
    while (d.errsts != 0 && waited < 1000) {
        s.Scans(1);
        ++waited;
        if (waited == 45) {
            EXPECT_NEAR(s.lamps().dspAutoRestart1.value, 5, 1e-9); // seconds left of the 6
            EXPECT_EQ(s.lamps().dspAutoRestart1.colour, kCountingDisplayColour);
        }
    }
    EXPECT_EQ(waited, 270);
    EXPECT_TRUE(s.drive().SInput(1));
}

TEST(SupervisionTiming, LossOfPrimeOnlyWithinOneHertzOfFullSpeed)
{
    for (const auto& [hz, detected] : {std::pair{58.9, false}, {59.0, true}}) {
        PumpScenario s;
        s.parameters.Set("P1-16", 1);
        s.parameters.Set("P1-19", 5);
        s.parameters.Set("P1-22", 1);
        s.Show();
        s.window.ValvePosition = 100;
        TTvMaxDrive& d = s.drive();
        d.OutputCurrentValue = 4;
        s.Run(true);
        s.Scans(2);
        d.output_frequency_perc = hz * 100 / 60;
        s.Scans(3);
        EXPECT_EQ(is_bit_on(d.pump_control2, pc2::LossOfPrime), detected) << hz;
        EXPECT_EQ(is_bit_on(d.almsts, alm::LossOfPrime), detected) << hz;
        EXPECT_EQ(d.errsts, 0) << hz; // alarm only
    }
}

TEST(SupervisionTiming, LevelsRelativeToTheSetPoint)
{
    const struct {
        double low, high, setPoint;
        double lowLevel, highLevel;
    } cases[] = {
        {-10, -10, 50, 40, 60},
        {-10, -10, 5, 0, 15}, // a low level below 0 becomes 0
        {30, 70, 50, 30, 70},
    };
    for (const auto& c : cases) {
        PumpScenario s;
        s.parameters.Set("P1-08", c.low);
        s.parameters.Set("P1-11", c.high);
        s.Show();
        s.window.MoveSetPoint(c.setPoint);
        s.Scans(1);
        EXPECT_DOUBLE_EQ(s.drive().pid_feedback_low_level, c.lowLevel) << c.low << " " << c.setPoint;
        EXPECT_DOUBLE_EQ(s.drive().pid_feedback_high_level, c.highLevel) << c.high << " " << c.setPoint;
    }
}

TEST(SupervisionTiming, SleepWithoutADelayAndSleepDisabled)
{
    // Sleep delay 0: the pump sleeps in the first scan in which the condition holds.
    PumpScenario s;
    for (const auto& [number, value] :
         {std::pair{"P1-04", 40.0}, {"P2-01", 2.0}, {"P2-02", 55.0}, {"P2-03", 0.0}, {"P2-05", 0.0}})
        s.parameters.Set(number, value);
    s.Show();
    s.window.MoveFeedback(60);
    TTvMaxDrive& d = s.drive();
    s.Run(true);
    s.Scans(2); // the first scan finds the zero-speed bit
    ASSERT_EQ(d.operation_status, 3); // a start level: the pump waits while the feedback is high
    s.window.MoveFeedback(20);
    while (d.operation_status == 3)
        s.Scans(1);
    ASSERT_EQ(d.operation_status, 2);
    s.window.MoveFeedback(60);
    s.Scans(1);
    EXPECT_EQ(d.operation_status, 4);
    s.Scans(1);
    EXPECT_EQ(d.operation_status, 1);
    EXPECT_EQ(d.over_cycle_count, 0); // no over-cycling check: nothing counted

    // P1-04 = 0 disables sleep whatever P2-01 and P2-02 say; the sleep disable input too.
    for (const auto& [startLevel, disableInput] : {std::pair{0.0, false}, {40.0, true}}) {
        PumpScenario t;
        t.parameters.Set("P1-04", startLevel);
        t.parameters.Set("P2-01", 2);
        t.parameters.Set("P2-02", 55);
        t.parameters.SetRaw("H1-02", 0x81);
        t.Show();
        t.drive().SetSInput(2, disableInput);
        t.window.MoveFeedback(startLevel > 0 ? 20 : 60);
        t.Run(true);
        t.Scans(200);
        t.window.MoveFeedback(60);
        t.Scans(500);
        EXPECT_EQ(t.drive().operation_status, 2) << startLevel;
        EXPECT_FALSE(is_bit_on(t.drive().pump_control, pc::SleepEnabled)) << startLevel;
    }
}
