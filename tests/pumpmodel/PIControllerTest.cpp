#include "PumpScenario.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{

struct PiRig : PumpScenario {
    explicit PiRig(TSimulatorKind kind = TSimulatorKind::SimulatorTV1A) : PumpScenario(kind)
    {
        Show();
        TTvMaxDrive& d = drive();
        d.feedback_range = 100;
        d.fmax = 60;
        d.PID_min_speed = 0;
        d.Integral = 0;
        d.pid_outlvl_sel = 0;
        d.pump_control = 0;
        d.multiplex_control = 0;
    }
};

TEST(PIController, OneStepCases)
{
    struct Case {
        const char* what;
        double sp, fb, P, I;
        bool reset, off;
        double minSpeed, fmax, range, integral;
        uint16_t outlvl;
        double result, integralAfter;
    } cases[] = {
        // A cleared integral is seeded with the minimum speed in %.
        {"seeded", 50, 50, 1, 10, false, false, 12, 60, 100, 0, 0, 20, 20},
        // Error +10 % with I = 5 adds 0.1 per step.
        {"integrates", 60, 50, 0, 5, false, false, 0, 60, 100, 30, 0, 30.1, 30.1},
        {"saturates", 60, 50, 0, 5, false, false, 0, 60, 100, 99.95, 0, 100, 100},
        // Inverse acting: feedback above the set point is a positive error.
        {"inverse", 50, 60, 2, 0, false, false, 0, 60, 100, 10, 1, 30, 10},
        {"normal, negative error", 50, 60, 2, 0, false, false, 0, 60, 100, 10, 0, 0, 0},
        // Below the minimum the result is the minimum; the integral is left alone.
        {"floor", 50, 50, 1, 0, false, false, 30, 60, 100, 10, 0, 50, 10},
        // Exactly at the minimum the integral becomes the minimum.
        {"at floor", 50, 50, 1, 0, false, false, 30, 60, 100, 50, 0, 50, 50},
        {"reset", 60, 50, 1, 0, true, false, 0, 60, 100, 40, 0, 10, 0},
        {"off", 60, 50, 1, 5, false, true, 30, 60, 100, 40, 0, 0, 0},
        {"I <= 0 freezes", 60, 50, 0, -1, false, false, 0, 60, 100, 40, 0, 40, 40},
        // No range: no error. No fmax: the minimum is 100 %.
        {"zero range", 60, 50, 1, 5, false, false, 0, 60, 0, 40, 0, 40, 40},
        {"zero fmax", 60, 50, 1, 5, false, false, 12, 0, 100, 0, 0, 100, 0.1},
    };
    for (const Case& c : cases) {
        PiRig rig;
        TTvMaxDrive& d = rig.drive();
        d.PID_min_speed = c.minSpeed;
        d.fmax = c.fmax;
        d.feedback_range = c.range;
        d.Integral = c.integral;
        d.pid_outlvl_sel = c.outlvl;
        const double r = d.PID(c.sp, c.fb, c.P, c.I, c.reset, c.off);
        EXPECT_NEAR(r, c.result, 1e-9) << c.what;
        EXPECT_NEAR(d.Integral, c.integralAfter, 1e-9) << c.what;
        EXPECT_TRUE(std::isfinite(r)) << c.what;
    }
}

TEST(PIController, DisplayShowsThePIValueBeforeFloorAndThrust)
{
    PiRig rig;
    TTvMaxDrive& d = rig.drive();
    d.PID_min_speed = 12;
    EXPECT_DOUBLE_EQ(d.PID(50, 50, 1, 10, false, false), 20);
    EXPECT_DOUBLE_EQ(rig.window.PIOutputValue, 20);
    EXPECT_EQ(rig.window.PIOutputCaption, QStringLiteral("20.00 %"));

    // Below the floor: the result is the floor, the display the lower value.
    d.PID_min_speed = 30;
    d.Integral = 10;
    EXPECT_DOUBLE_EQ(d.PID(50, 50, 1, 0, false, false), 50);
    EXPECT_DOUBLE_EQ(rig.window.PIOutputValue, 10);

    // Thrust bearing armed below its speed: 0, and the display still shows the PI value.
    d.PID_min_speed = 0;
    d.thrust_bearing_freq = 20;
    d.output_frequency_U2 = 10;
    set_bit(d.pump_control, pc::ThrustArmed);
    EXPECT_DOUBLE_EQ(d.PID(60, 50, 1, 0, false, false), 0);
    EXPECT_DOUBLE_EQ(rig.window.PIOutputValue, 20);

    // Off: 0 and the display keeps its last value.
    rig.window.PIOutputValue = 42;
    clear_bit(d.pump_control, pc::ThrustArmed);
    EXPECT_DOUBLE_EQ(d.PID(60, 50, 1, 0, false, true), 0);
    EXPECT_DOUBLE_EQ(rig.window.PIOutputValue, 42);
}

TEST(PIController, LagSpeedOverrides)
{
    // Lag-pump unit: lag speed 45 Hz of 60 Hz is 75 %, and the integral is emptied.
    {
        PiRig rig(TSimulatorKind::SimulatorTV2A);
        TTvMaxDrive& d = rig.drive();
        d.multiplex_control = mux::LagSpeed;
        d.Lag_Speed_Mode = 0;
        d.lag_speed = 45;
        d.PID_min_speed = 12;
        d.Integral = 30;
        EXPECT_DOUBLE_EQ(d.PID(50, 50, 1, 0, false, false), 75);
        EXPECT_DOUBLE_EQ(d.Integral, 0);
        // While the delay runs the drive holds its speed, then the delay flag goes.
        d.multiplex_control = mux::LagSpeed | mux::LagSpeedDelay;
        d.Lag_Speed_Delay_Time = 2;
        d.output_frequency_perc = 66;
        EXPECT_DOUBLE_EQ(d.PID(50, 50, 1, 0, false, false), 66);
        EXPECT_DOUBLE_EQ(d.PID(50, 50, 1, 0, false, false), 66);
        EXPECT_EQ(d.lag_speed_delay_int_timer, 2u);
        d.PID(50, 50, 1, 0, false, false);
        EXPECT_FALSE(is_bit_on(d.multiplex_control, mux::LagSpeedDelay));
        // The lag-pump unit does not seed the integral.
        d.multiplex_control = 0;
        d.Integral = 0;
        EXPECT_DOUBLE_EQ(d.PID(50, 50, 1, 0, false, false), 20);
        EXPECT_DOUBLE_EQ(d.Integral, 0);
    }
    // Duplex master in follower mode 3: the follower's speed times gain plus bias.
    {
        PiRig rig(TSimulatorKind::SimulatorTV2);
        TTvMaxDrive& d = rig.drive();
        rig.drive(2).output_frequency_perc = 80;
        d.multiplex_control = mux::LagSpeed;
        d.Lag_Speed_Mode = 3;
        d.Lag_Speed_Follower_Gain = 50;
        d.Lag_Speed_Follower_Bias = 5;
        d.Lag_Speed_Delay_Time = 64;
        d.Integral = 30;
        EXPECT_DOUBLE_EQ(d.PID(50, 50, 0, 0, false, false), 45);
        EXPECT_DOUBLE_EQ(d.Integral, 30);
        EXPECT_DOUBLE_EQ(rig.lamps().dspLagFixedTimer1.value, 2.0);
        EXPECT_EQ(rig.lamps().dspLagFixedTimer1.colour, kIdleDisplayColour);
        d.multiplex_control = mux::LagSpeed | mux::LagSpeedDelay;
        d.output_frequency_perc = 40;
        EXPECT_DOUBLE_EQ(d.PID(50, 50, 0, 0, false, false), 40);
        EXPECT_DOUBLE_EQ(rig.lamps().dspLagFixedTimer1.value, 63.0 / 32);
        EXPECT_EQ(rig.lamps().dspLagFixedTimer1.colour, kCountingDisplayColour);
    }
}

} // namespace
