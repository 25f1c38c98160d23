// Headless scenarios of the application scan on the fixture drive, in
// simulated time: regulation, start delay, stop modes, hand mode,
// pre-charge and thrust bearing.

#include "PumpScenario.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

// A pump ready to regulate: valve closed, feedback slider at 20 PSI of 100,
// set point 50 PSI; the pump must run at 60 % to hold it.
struct Regulation : PumpScenario {
    Regulation()
    {
        Show();
        window.ValvePosition = 0;
        window.MoveFeedback(20);
        window.MoveSetPoint(50);
    }
};

TEST(PumpSystemModel, FeedbackAndCurrentFollowSpeedAndValve)
{
    struct Case {
        double perc, valve, slider, current;
        double feedback, scaledCurrent;
    } cases[] = {
        {0, 0, 20, 10, 20, 10}, // stopped: the sliders' values, whatever the valve
        {0, 60, 20, 10, 20, 10},
        {100, 0, 20, 10, 70, 2},    // full speed, valve closed: + half the range, 20 % current
        {100, 0, 80, 10, 100, 2},   // limited to the range
        {100, 100, 20, 10, 20, 10}, // valve open: the speed changes nothing
        {50, 50, 20, 10, 20 + 0.5 * 0.75 * 50, 10 - 10 * 0.8 * 0.75 * 0.5},
    };
    for (const Case& c : cases) {
        PumpScenario s;
        s.Show();
        TTvMaxDrive& d = s.drive();
        s.window.ValvePosition = c.valve;
        s.window.MoveFeedback(c.slider);
        d.OutputCurrentValue = c.current;
        d.output_frequency_perc = c.perc;
        s.Scans(1);
        EXPECT_NEAR(d.pump_feedback, c.feedback, 1e-9) << c.perc << " " << c.valve;
        EXPECT_NEAR(d.scaled_output_current, c.scaledCurrent, 1e-9) << c.perc << " " << c.valve;
        EXPECT_FLOAT_EQ(s.window.FeedbackGauge, static_cast<float>(c.feedback));
        EXPECT_NEAR(d.pump_feedback_PCT, c.feedback, 1e-9); // range 100
    }
}

TEST(ApplicationScan, SpeedValuesRunningBitsAndUnits)
{
    PumpScenario s;
    s.parameters.Prm("E2-04").Min.SetValue(-4);
    s.Show();
    TTvMaxDrive& d = s.drive();
    const struct {
        double hz;
        bool zero;
    } speeds[] = {{0.5, true}, {0.51, false}, {-0.5, true}, {30, false}};
    for (const auto& c : speeds) {
        d.output_frequency_perc = c.hz * 100 / 60;
        s.Scans(1);
        EXPECT_DOUBLE_EQ(d.output_frequency_U2, c.hz);
        EXPECT_EQ(is_bit_on(d.inv_sts_case, inv::ZeroSpeed), c.zero) << c.hz;
        EXPECT_EQ(is_bit_on(d.inv_sts_case, inv::Running), !c.zero) << c.hz;
        EXPECT_DOUBLE_EQ(d.motor_rpm, c.hz * 120 / 4);
        EXPECT_DOUBLE_EQ(d.Fout1Value, c.hz);
    }
    EXPECT_DOUBLE_EQ(d.RPMGaugeMaxValue, 1800); // 60 Hz, 4 poles
    s.parameters.Set("E2-04", -2);
    s.Scans(1);
    EXPECT_DOUBLE_EQ(d.motor_rpm, 0);
    EXPECT_DOUBLE_EQ(d.RPMGaugeMaxValue, 1800);
    s.parameters.Set("E1-04", 50);
    s.parameters.Set("E2-04", 2);
    s.Scans(1);
    EXPECT_DOUBLE_EQ(d.RPMGaugeMaxValue, 3000);

    // Feedback units: P1-03's unit, or three characters of a custom unit.
    EXPECT_EQ(d.FB_UNITStr, QStringLiteral("PSI"));
    s.parameters.Prm("P1-03").Unit_Name.SetValue(QStringLiteral("bar"));
    s.Scans(2); // the gauge caption follows the unit label a scan later
    EXPECT_EQ(s.window.FbUnit, QStringLiteral("bar"));
    EXPECT_EQ(s.window.GaugeCaption, QStringLiteral("bar"));
    s.parameters.Set("P1-02", 26);
    s.parameters.Set("P1-32", 'K');
    s.parameters.Set("P1-33", 'P');
    s.parameters.Set("P1-34", 'a');
    s.Scans(2);
    EXPECT_EQ(d.SP_UNITstr, QStringLiteral("KPa"));
    EXPECT_EQ(s.window.FbUnitA, QStringLiteral("KPa"));
    s.window.FeedbackPct = true;
    s.Scans(1);
    EXPECT_EQ(s.window.GaugeCaption, QStringLiteral("%"));
}

TEST(ApplicationScan, SteadyStateAtTheSetPointAndADemandStepRecovered)
{
    Regulation s;
    TTvMaxDrive& d = s.drive();
    s.Run(true);
    s.RunSeconds(60);
    EXPECT_EQ(d.operation_status, 2);
    EXPECT_EQ(d.pumps_running, 1);
    EXPECT_TRUE(is_bit_on(d.inv_sts_case, inv::Running));
    EXPECT_NEAR(d.pump_feedback, 50, 0.2);
    EXPECT_NEAR(d.output_frequency_perc, 60, 0.5);
    EXPECT_TRUE(s.window.boolDriveRunning);
    EXPECT_TRUE(s.window.RunLed);
    EXPECT_FALSE(s.window.ZeroDummyVisible);
    EXPECT_DOUBLE_EQ(s.window.BladderSize, 100);
    const double before = d.output_frequency_perc;

    // Opening the valve drops the pressure; the drive speeds up to recover it.
    s.window.ValvePosition = 40;
    s.RunSeconds(0.1);
    EXPECT_LT(d.pump_feedback, 48);
    s.RunSeconds(60);
    EXPECT_NEAR(d.pump_feedback, 50, 0.2);
    EXPECT_NEAR(d.output_frequency_perc, 30 / (0.84 * 0.5), 0.5);
    EXPECT_GT(d.output_frequency_perc, before);

    // A set point step is followed too.
    s.window.MoveSetPoint(40);
    s.RunSeconds(60);
    EXPECT_NEAR(d.pump_feedback, 40, 0.2);
}

TEST(ApplicationScan, StopModes)
{
    // Ramp to stop: the reference goes to 0 and the ramp decelerates with C1-02.
    {
        Regulation s;
        TTvMaxDrive& d = s.drive();
        s.Run(true);
        s.RunSeconds(60);
        ASSERT_NEAR(d.output_frequency_perc, 60, 0.5);
        s.Run(false);
        s.RunSeconds(0.1);
        EXPECT_DOUBLE_EQ(d.Output, 0);
        EXPECT_GT(d.output_frequency_perc, 50);
        s.RunSeconds(2.8);
        EXPECT_GT(d.output_frequency_perc, 0);
        s.RunSeconds(0.3); // 60 % at 5 s for 100 %: 3 s
        EXPECT_DOUBLE_EQ(d.output_frequency_perc, 0);
        s.RunSeconds(0.1);
        EXPECT_EQ(d.operation_status, 1);
        EXPECT_TRUE(is_bit_on(d.pump_control, pc::Stop));
    }
    // Coast to stop (b1-03 1 and 3): the output frequency is 0 at the end of the same scan.
    for (const int mode : {1, 3}) {
        Regulation s;
        s.parameters.Set("b1-03", mode);
        TTvMaxDrive& d = s.drive();
        s.Run(true);
        s.RunSeconds(30);
        ASSERT_GT(d.output_frequency_perc, 50);
        s.Run(false);
        s.Scans(1);
        EXPECT_DOUBLE_EQ(d.output_frequency_U2, 0) << mode;
        EXPECT_DOUBLE_EQ(d.output_frequency_perc, 0) << mode;
        EXPECT_TRUE(is_bit_on(d.inv_sts_case, inv::ZeroSpeed));
        s.Scans(1);
        EXPECT_EQ(d.operation_status, 1);
    }
}

TEST(ApplicationScan, StartDelay)
{
    const struct {
        double level;    // P1-04
        double waitAt;   // feedback that keeps the pump waiting
        double startAt;  // feedback that starts it
        uint16_t outlvl; // b5-09
    } cases[] = {
        {40, 41, 39, 0},  // absolute level
        {-5, 46, 44, 0},  // 5 below the set point of 50
        {-5, 54, 56, 1},  // inverse acting: 5 above it
        {0.5, 1, 0.4, 0}, // a low absolute level
    };
    for (const auto& c : cases) {
        PumpScenario s;
        s.parameters.Set("P1-04", c.level);
        s.parameters.Set("P1-05", 2.0);
        s.parameters.Set("b5-09", c.outlvl);
        s.Show();
        s.window.MoveSetPoint(50);
        s.window.MoveFeedback(c.waitAt);
        TTvMaxDrive& d = s.drive();
        s.Run(true);
        s.Scans(10);
        ASSERT_EQ(d.operation_status, 3) << c.level;
        EXPECT_TRUE(is_bit_on(d.pump_control, pc::Stop));
        EXPECT_TRUE(s.lamps().SLEEP_LED.lit); // waiting for start
        EXPECT_DOUBLE_EQ(s.lamps().dspStartTimer1.value, 2.0);
        EXPECT_EQ(s.lamps().dspStartTimer1.colour, kIdleDisplayColour);

        s.window.MoveFeedback(c.startAt);
        int scans = 0;
        while (d.operation_status == 3 && scans < 1000) {
            s.Scans(1);
            ++scans;
            if (scans == 45) {
                EXPECT_TRUE(s.lamps().START_LED.lit);
                EXPECT_NEAR(s.lamps().dspStartTimer1.value, 1.0, 1e-9);
                EXPECT_EQ(s.lamps().dspStartTimer1.colour, kCountingDisplayColour);
            }
        }
        // 2 s at 45 scans a second, then one scan to start.
        EXPECT_EQ(scans, 91) << c.level;
        EXPECT_EQ(d.operation_status, 2);
        EXPECT_EQ(d.pumps_running, 1);
    }
    // A feedback that rises again during the delay restarts it.
    PumpScenario s;
    s.parameters.Set("P1-04", 40);
    s.Show();
    s.window.MoveFeedback(30);
    s.Run(true);
    s.Scans(30);
    s.window.MoveFeedback(45);
    s.Scans(1);
    EXPECT_EQ(s.drive().sleep_wakeup_int_timer, 0u);
    // Without the run command the delay ends in the stopped state.
    s.Run(false);
    s.Scans(2);
    EXPECT_EQ(s.drive().operation_status, 1);
}

TEST(ApplicationScan, StartInhibitAndNoStartLevel)
{
    PumpScenario s;
    s.parameters.SetRaw("H1-02", 0x82);
    s.Show();
    TTvMaxDrive& d = s.drive();
    d.SetSInput(2, true);
    s.Run(true);
    s.Scans(20);
    EXPECT_EQ(d.operation_status, 1);
    EXPECT_TRUE(is_bit_on(d.pump_control, pc::Stop));
    // Without a start level the pump starts at once, even while still turning.
    d.output_frequency_perc = 20;
    s.Scans(1);
    ASSERT_TRUE(is_bit_on(d.inv_sts_case, inv::Running));
    d.SetSInput(2, false);
    s.Scans(1);
    EXPECT_EQ(d.operation_status, 2);
}

TEST(ApplicationScan, HandMode)
{
    struct Case {
        const char* what;
        double knob, handRef, handFreq, thrust;
        int32_t preset; // 0 none, else Q1-0(preset+1) selected by the preset inputs
        double presetValue;
        double output;
    } cases[] = {
        {"knob", 30, 0, 45, 0, 0, 0, 30},
        {"knob below thrust", 30, 0, 45, 20, 0, 0, 100.0 / 3},
        {"knob above thrust", 40, 0, 45, 20, 0, 0, 40},
        {"fixed hand speed", 30, 1, 45, 0, 0, 0, 75},
        {"hand speed below thrust", 30, 1, 10, 20, 0, 0, 100.0 / 3},
        {"hand speed above fmax", 30, 1, 90, 0, 0, 0, 100},
        {"preset 2 taken as Hz", 30, 0, 45, 0, 1, 50, 50.0 * 100 / 60},
        {"preset above 60 is fmax", 30, 0, 45, 0, 1, 61, 100},
        {"preset 4", 30, 0, 45, 0, 3, 30, 50},
    };
    for (const Case& c : cases) {
        PumpScenario s;
        s.parameters.SetRaw("H1-02", 0x80);
        s.parameters.SetRaw("H1-03", 0x8D);
        s.parameters.SetRaw("H1-04", 0x8E);
        s.parameters.Set("P5-01", c.handRef);
        s.parameters.Prm("P5-02").Max.SetValue(1000);
        s.parameters.Set("P5-02", c.handFreq);
        s.parameters.Set("P4-12", c.thrust);
        s.parameters.Set("Q1-02", c.presetValue);
        s.parameters.Set("Q1-04", c.presetValue);
        s.Show();
        s.window.HandKnob = c.knob;
        TTvMaxDrive& d = s.drive();
        d.SetSInput(2, true);
        d.SetSInput(3, (c.preset & 1) != 0);
        d.SetSInput(4, (c.preset & 2) != 0);
        s.Scans(3);
        EXPECT_EQ(d.operation_status, 6) << c.what;
        EXPECT_EQ(d.pumps_running, 1) << c.what;
        EXPECT_NEAR(d.Output, c.output, 1e-9) << c.what;
        EXPECT_TRUE(is_bit_on(d.pump_control, pc::PrechargeDone)) << c.what;
        // Leaving hand mode stops the pump.
        d.SetSInput(2, false);
        s.Scans(1);
        EXPECT_EQ(d.operation_status, 1) << c.what;
    }
}

// Counts the scans in which the pre-charge ran, until it is done.
int precharge_scans(PumpScenario& s, int limit)
{
    TTvMaxDrive& d = s.drive();
    int n = 0;
    for (int k = 0; k < limit; ++k) {
        s.Scans(1);
        if (is_bit_on(d.almsts, alm::Precharge))
            ++n;
        if (is_bit_on(d.pump_control, pc::PrechargeDone) && !is_bit_on(d.almsts, alm::Precharge))
            break;
    }
    return n;
}

TEST(ApplicationScan, PrechargeByTimeLevelAndInput)
{
    // By time: 1 minute is 2700 scans; the timer counts while it is at most 2700.
    {
        Regulation s;
        s.parameters.Set("P4-03", 1.0);
        s.parameters.Set("P4-02", 30.0);
        TTvMaxDrive& d = s.drive();
        s.Scans(1);
        EXPECT_TRUE(is_bit_on(d.pump_control, pc::PrechargeArmed));
        s.Run(true);
        s.Scans(5);
        EXPECT_TRUE(s.lamps().PRECHARGE_LED.lit);
        EXPECT_DOUBLE_EQ(d.Output, 50); // 30 Hz of 60
        EXPECT_DOUBLE_EQ(d.PID_Output, 0);
        EXPECT_NEAR(s.lamps().dspPrecharge1.value, (2700 - 4) / 2700.0, 1e-9); // minutes
        EXPECT_EQ(s.lamps().dspPrecharge1.colour, kCountingDisplayColour);
        EXPECT_EQ(precharge_scans(s, 5000) + 4, 2702); // 2701 counting and the finishing scan
        EXPECT_FALSE(is_bit_on(d.pump_control, pc::PrechargeArmed));
        EXPECT_EQ(d.precharge_timer, 0u);
        s.Scans(1);
        EXPECT_GT(d.Output, 50); // the PI controller has taken over (feedback far below the set point)
        EXPECT_EQ(s.lamps().dspPrecharge1.colour, kIdleDisplayColour);
        EXPECT_DOUBLE_EQ(s.lamps().dspPrecharge1.value, 1.0);

        // Removing and re-applying the run command starts a new pre-charge.
        s.Run(false);
        d.output_frequency_perc = 0;
        s.Scans(3);
        s.Run(true);
        s.Scans(3);
        EXPECT_TRUE(is_bit_on(d.almsts, alm::Precharge));
    }
    // By level: it ends in the first scan in which the feedback exceeds P4-01.
    for (const TSimulatorKind kind : {TSimulatorKind::SimulatorTV1A, TSimulatorKind::SimulatorTV1B}) {
        PumpScenario s(kind);
        s.parameters.Set("P4-03", 1.0);
        s.parameters.Set("P4-01", 30.0);
        s.Show();
        s.window.MoveFeedback(40);
        s.Run(true);
        s.Scans(1);
        const int n = precharge_scans(s, 5000);
        // The submersible unit ends a pre-charge by its time only.
        EXPECT_EQ(n, kind == TSimulatorKind::SimulatorTV1A ? 1 : 2702) << static_cast<int>(kind);
    }
    // The pre-charge disable input skips it.
    {
        PumpScenario s;
        s.parameters.Set("P4-03", 1.0);
        s.parameters.SetRaw("H1-02", 0x84);
        s.Show();
        s.drive().SetSInput(2, true);
        s.Run(true);
        EXPECT_EQ(precharge_scans(s, 10), 0);
        EXPECT_TRUE(is_bit_on(s.drive().pump_control, pc::PrechargeDone));
    }
}

TEST(ApplicationScan, ThrustBearing)
{
    Regulation s;
    s.parameters.Set("P4-12", 20.0);
    s.parameters.Set("P4-11", 1.0);
    s.parameters.Set("P4-13", 2.0);
    TTvMaxDrive& d = s.drive();
    s.RunSeconds(0.5);
    EXPECT_TRUE(is_bit_on(d.pump_control, pc::ThrustArmed));
    EXPECT_DOUBLE_EQ(d.tacc, 5.0); // stopped: the normal times
    s.Run(true);
    bool sawThrust = false;
    bool sawLamp = false;
    double reached = -1;
    for (int ms = 1; ms <= 5000; ++ms) {
        s.RunSeconds(0.001);
        const double f = std::fabs(d.output_frequency_U2);
        if (f > 0 && f < 19.5 && is_bit_on(d.pump_control, pc::ThrustActive)) {
            sawThrust = true;
            EXPECT_DOUBLE_EQ(d.tacc, 1.0);
            EXPECT_DOUBLE_EQ(d.tdec, 2.0);
            EXPECT_DOUBLE_EQ(d.PID_Output, 0);
            EXPECT_DOUBLE_EQ(d.PID_min_speed, 20.0);
        }
        sawLamp = sawLamp || s.lamps().THRUST_LED.lit;
        if (reached < 0 && f >= 20)
            reached = ms / 1000.0;
    }
    EXPECT_TRUE(sawThrust);
    EXPECT_TRUE(sawLamp);
    EXPECT_FALSE(s.lamps().THRUST_LED.lit);
    // 33.3 % at 1 s for 100 %, plus a scan or two.
    EXPECT_NEAR(reached, 1.0 / 3, 0.08);
    EXPECT_DOUBLE_EQ(d.tacc, 5.0);
    EXPECT_FALSE(is_bit_on(d.pump_control, pc::ThrustActive));
    // The PI output never asks for less than the thrust bearing speed.
    s.window.MoveSetPoint(5);
    s.RunSeconds(20);
    EXPECT_NEAR(d.output_frequency_U2, 20, 0.05);
}

} // namespace
