// One step of the drive's PI controller, in the percent scale of the model:
// error in % of the feedback range, speed demand in % of fmax.

#include "ModelNumbers.h"
#include "SimulatorUnit.h"
#include "SimulatorView.h"
#include "TTvMaxDrive.h"
#include "model/SharedHelpers.h"

#include <algorithm>
#include <cmath>

// The output is the error times P plus an integral kept between calls, both in percent, then
// passed through the lag speed override and raised to the minimum speed. OFF empties the integral
// and gives 0.
double TTvMaxDrive::PID(double SetPoint, double Feedback, double P, double I, bool RESET, bool OFF)
{
    const TSimulatorVariant& variant = Variant();
    double out = 0;
    if (OFF) {
        Integral = 0;
    } else {
        double e = 0;
        if (feedback_range != 0) {
            e = InverseActing() ? (Feedback - SetPoint) : (SetPoint - Feedback);
            // With a range of 200, set point 60 and feedback 50 give an error of 5 %, or -5 % when
            // inverse acting.
            e = GuardedRatio(e, feedback_range) * 100;
        }
        // Seed a cleared integral with the minimum speed (not with a zero fmax).
        if (!variant.LagPumps && Integral == 0)
            Integral = GuardedRatio(PID_min_speed * 100, fmax);
        // Placed after the seed, so a reset call starts from 0 and not from the minimum speed.
        if (RESET)
            Integral = 0;
        if (I > 0) {
            const double step = e * (0.05 / I);
            if (std::isfinite(step))
                Integral = Integral + step;
        }
        Integral = std::clamp(Integral, 0.0, 100.0);
        out = e * P + Integral;
        if (!std::isfinite(out))
            out = Integral;
        Error_Last = e;
        out = std::clamp(out, 0.0, 100.0);
        if (TSimulatorWindow* window = Window())
            window->ShowPIOutput(out, FloatToFixedText(2, out) + QStringLiteral(" %"));

        // A minimum of 30 with fmax 60 gives 50 %. The minimum is capped at fmax, so m does not
        // exceed 100.
        const double m = fmax == 0 ? 100.0 : std::min(PID_min_speed, fmax) * 100 / fmax;
        if (variant.LagPumps || variant.Networked)
            out = LagSpeedOverride(out);
        if (out < m)
            out = m;
        else if (out == m)
            Integral = m;
    }
    // The integral has already moved on by here; just the returned demand is held at 0 until the
    // output frequency reaches thrust_bearing_freq.
    if (is_bit_on(pump_control, pc::ThrustArmed) && std::fabs(output_frequency_U2) < thrust_bearing_freq)
        return 0;
    return out;
}

// While LagSpeedDelay is on, the present speed is held and calls are counted. The call that finds
// the delay reached clears the flag, and Lag_Speed_Mode takes over from the next one. A mode other
// than 0, 2 or 3 keeps the PI output.
double TTvMaxDrive::LagSpeedOverride(double out)
{
    const TSimulatorVariant& variant = Variant();
    const double R = variant.ScanRate;
    if (variant.LagPumps) {
        if (is_bit_off(multiplex_control, mux::LagSpeed))
            return out;
        if (is_bit_off(multiplex_control, mux::LagSpeedDelay)) {
            lag_speed_delay_int_timer = 0;
            switch (RoundHalfAway(Lag_Speed_Mode)) {
            case 0:
                out = GuardedRatio(lag_speed * 100, fmax);
                break;
            case 2:
                out = output_frequency_perc;
                break;
            case 3:
                // The gain is in percent: a speed of 80 % with gain 90 and bias 5 gives 77 %.
                out = output_frequency_U2_Pump2_perc * Lag_Speed_Follower_Gain / 100 + Lag_Speed_Follower_Bias;
                break;
            default:
                break;
            }
        } else if (static_cast<double>(lag_speed_delay_int_timer) >= RoundHalfAway(Lag_Speed_Delay_Time)) {
            clear_bit(multiplex_control, mux::LagSpeedDelay);
        } else {
            ++lag_speed_delay_int_timer;
            out = output_frequency_perc;
        }
        // Emptied on each overridden call, so the PI controller starts without an old integral
        // when the lag speed ends.
        Integral = 0;
        return out;
    }

    // The networked units, which show the lag speed delay.
    if (is_bit_off(multiplex_control, mux::LagSpeed)) {
        lag_speed_delay_int_timer = 0;
        ShowIdle(dspLagFixedTimer, Lag_Speed_Delay_Time, R);
        return out;
    }
    if (is_bit_off(multiplex_control, mux::LagSpeedDelay)) {
        lag_speed_delay_int_timer = 0;
        ShowIdle(dspLagFixedTimer, Lag_Speed_Delay_Time, R);
        switch (RoundHalfAway(Lag_Speed_Mode)) {
        case 0:
            out = GuardedRatio(lag_speed * 100, fmax);
            break;
        case 2:
            out = output_frequency_perc;
            break;
        case 3: {
            const bool triplex = variant.Kind == TSimulatorKind::SimulatorTV3;
            const TTvMaxDrive* next = nullptr;
            if (Unit && intNodeAddress == 1)
                next = &Unit->SimDrive(2);
            else if (Unit && triplex && intNodeAddress == 2)
                next = &Unit->SimDrive(3);
            // A drive without a next one, such as node 3, keeps the PI output.
            if (next)
                out = next->output_frequency_perc * Lag_Speed_Follower_Gain / 100 + Lag_Speed_Follower_Bias;
            break;
        }
        default:
            break;
        }
    } else if (static_cast<double>(lag_speed_delay_int_timer) >= RoundHalfAway(Lag_Speed_Delay_Time)) {
        clear_bit(multiplex_control, mux::LagSpeedDelay);
    } else {
        ++lag_speed_delay_int_timer;
        out = output_frequency_perc;
        ShowCounting(dspLagFixedTimer, Lag_Speed_Delay_Time, lag_speed_delay_int_timer, R);
    }
    return out;
}
