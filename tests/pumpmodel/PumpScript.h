#pragma once
// Scripts of a pump scenario: what the user does and what the user sees at
// times of a simulated time line. A check names the drive it looks at (1 by
// default) where a window runs several.

#include "PumpScenario.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace pump_script
{

using Lamp = TIndicatorLamp TDriveIndicators::*;
using Display = TIndicatorDisplay TDriveIndicators::*;

struct Check {
    std::string what;
    std::function<bool(PumpScenario&)> holds;
};
using Act = std::function<void(PumpScenario&)>;

// At a time (seconds from the start of the script): an action or a check.
struct Step {
    double at;
    Act act;
    Check check;
};
inline Step at(double t, Act a)
{
    return {t, std::move(a), {}};
}
inline Step at(double t, Check c)
{
    return {t, nullptr, std::move(c)};
}

// What the drives do, for the message of a failed check.
inline std::string Describe(PumpScenario& s)
{
    char line[160];
    std::snprintf(line, sizeof line, "feedback %.2f;", s.drive().pump_feedback);
    std::string text = line;
    for (int32_t n = 1; n <= s.unit.DriveCount(); ++n) {
        const TTvMaxDrive& d = s.drive(n);
        std::snprintf(line, sizeof line, " drive %d: state %u, %.2f Hz, staging 0x%04x, %u pumps, run %d;", n,
                      d.operation_status, d.output_frequency_U2, d.multiplex_control, d.pumps_running,
                      d.SInput(1) ? 1 : 0);
        text += line;
    }
    return text;
}

// Runs the steps from the scenario's present time on; a check that fails names the script.
inline void RunScript(PumpScenario& s, const std::vector<Step>& steps, const std::string& name)
{
    const int64_t start = s.timers.Now();
    for (const Step& step : steps) {
        s.timers.AdvanceTo(start + static_cast<int64_t>(std::llround(step.at * 1e9)));
        if (step.act)
            step.act(s);
        else
            EXPECT_TRUE(step.check.holds(s))
                << name << " at " << step.at << " s: " << step.check.what << "\n  (" << Describe(s) << ")";
    }
}

inline std::string OfDrive(int32_t n)
{
    return n == 1 ? std::string() : " of drive " + std::to_string(n);
}

// ---- What the user does ----------------------------------------------------------------------

inline Act Run(bool on)
{
    return [on](PumpScenario& s) {
        if (on)
            s.window.btnAutoClick();
        else
            s.window.btnOffClick();
    };
}
inline Act Reset()
{
    return [](PumpScenario& s) { s.window.btnResetButtonClick(); };
}
inline Act Feedback(double v)
{
    return [v](PumpScenario& s) { s.window.MoveFeedback(v); };
}
inline Act SetPoint(double v)
{
    return [v](PumpScenario& s) { s.window.MoveSetPoint(v); };
}
inline Act Valve(double percent)
{
    return [percent](PumpScenario& s) { s.window.ValvePosition = percent; };
}
// The motor current the window hands the model while the pump runs.
inline Act Current(double amps)
{
    return [amps](PumpScenario& s) { s.drive().OutputCurrentValue = amps; };
}
inline Act Input(int32_t n, bool on, int32_t drive = 1)
{
    return [n, on, drive](PumpScenario& s) { s.drive(drive).SetSInput(n, on); };
}

// ---- What the user sees ----------------------------------------------------------------------

inline Check State(uint16_t state, int32_t drive = 1)
{
    return {"state " + std::to_string(state) + OfDrive(drive),
            [state, drive](PumpScenario& s) { return s.drive(drive).operation_status == state; }};
}
inline Check NotState(uint16_t state)
{
    return {"not state " + std::to_string(state),
            [state](PumpScenario& s) { return s.drive().operation_status != state; }};
}
inline Check Lit(Lamp lamp, const char* name, int32_t drive = 1)
{
    return {std::string(name) + " lit" + OfDrive(drive),
            [lamp, drive](PumpScenario& s) { return (s.lamps(drive).*lamp).lit; }};
}
inline Check Dark(Lamp lamp, const char* name, int32_t drive = 1)
{
    return {std::string(name) + " dark" + OfDrive(drive),
            [lamp, drive](PumpScenario& s) { return !(s.lamps(drive).*lamp).lit; }};
}
// A remaining-time display: its value (within a scan or two) and whether it counts.
inline Check Shows(Display display, const char* name, double value, bool counting, double tolerance = 0.1,
                   int32_t drive = 1)
{
    return {std::string(name) + " shows " + std::to_string(value) + (counting ? " counting" : " idle") + OfDrive(drive),
            [=](PumpScenario& s) {
                const TIndicatorDisplay& d = s.lamps(drive).*display;
                return std::fabs(d.value - value) <= tolerance &&
                       d.colour == (counting ? kCountingDisplayColour : kIdleDisplayColour);
            }};
}
inline Check Count(double n)
{
    return {"cycle count " + std::to_string(n),
            [n](PumpScenario& s) { return s.lamps().dspPumpoverCyclingCount1.value == n; }};
}
inline Check HzAbove(double hz, int32_t drive = 1)
{
    return {"above " + std::to_string(hz) + " Hz" + OfDrive(drive),
            [hz, drive](PumpScenario& s) { return s.drive(drive).output_frequency_U2 > hz; }};
}
inline Check HzBelow(double hz, int32_t drive = 1)
{
    return {"below " + std::to_string(hz) + " Hz" + OfDrive(drive),
            [hz, drive](PumpScenario& s) { return s.drive(drive).output_frequency_U2 < hz; }};
}
inline Check HzNear(double hz, double tolerance, int32_t drive = 1)
{
    return {"at " + std::to_string(hz) + " Hz" + OfDrive(drive),
            [=](PumpScenario& s) { return std::fabs(s.drive(drive).output_frequency_U2 - hz) <= tolerance; }};
}
inline Check Stopped(int32_t drive = 1)
{
    return {"stopped" + OfDrive(drive), [drive](PumpScenario& s) { return s.drive(drive).output_frequency_U2 == 0; }};
}
inline Check SetPointAt(double v)
{
    return {"set point " + std::to_string(v), [v](PumpScenario& s) {
                return std::fabs(s.drive().SetPointInput - v) < 1e-9 && std::fabs(s.window.SetPointSlider - v) < 1e-9;
            }};
}
inline Check Stored(const char* number, double v)
{
    return {std::string(number) + " holds " + std::to_string(v),
            [=](PumpScenario& s) { return std::fabs(s.parameters.Get(number) - v) < 1e-9; }};
}
// The run input S1 of a drive: the window's run switch, or a follower's run command.
inline Check RunSwitch(bool on, int32_t drive = 1)
{
    return {std::string(on ? "run switch on" : "run switch off") + OfDrive(drive),
            [on, drive](PumpScenario& s) { return s.drive(drive).SInput(1) == on; }};
}
inline Check Attempts(int32_t n)
{
    return {"restart attempts " + std::to_string(n),
            [n](PumpScenario& s) { return s.drive().AutoRestart_Attempts == n; }};
}
inline Check Faults(uint16_t mask, int32_t drive = 1)
{
    return {"faults " + std::to_string(mask) + OfDrive(drive),
            [mask, drive](PumpScenario& s) { return s.drive(drive).errsts == mask; }};
}

} // namespace pump_script
