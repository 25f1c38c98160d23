// Sleep, boost, wake-up, supervision, faults and auto-restart as a user plays
// them in a single-pump window: one table of scenarios, each a script of
// slider moves, buttons and checks at times of a simulated time line, run on
// the simplex, submersible and pump-down level models.

#include "PumpScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace pump_script;
using Kind = TSimulatorKind;

// The lamps by name.
#define LAMP(name) &TDriveIndicators::name, #name
// Like LAMP, expands to two arguments, a pointer to the member and its name as text:
// DISPLAY(dspSleepTimer1) becomes &TDriveIndicators::dspSleepTimer1, "dspSleepTimer1". The pointer
// can be written in the table before any window exists and be applied later to the indicators of
// the window under test. Both macros are undefined after the table, so their short names reach no
// further.
#define DISPLAY(name) &TDriveIndicators::name, #name

// One row of the table, holding data only; the test at the end of the file turns it into runs, one
// for each kind listed. Nothing carries over between rows, so a scenario must bring about
// everything it checks, beginning from the shared start position and the fixture's parameter
// values.
struct Scenario {
    const char* name;
    // An empty list would make the scenario run on nothing and pass without a check, so name at
    // least one kind.
    std::vector<Kind> kinds;
    // Display values that differ from the fixture's defaults, applied in the order written. Some
    // levels may be absolute or relative to the set point: P1-08 at -20 with the set point at 50
    // acts at 30, and with a P1-14 of 2 its alarm holds at 31 and clears at 32.5. Moving the set
    // point to 60 lifts the level to 40, so the alarm returns.
    std::vector<std::pair<const char*, double>> settings;
    // Moves and checks in rising order of time. At a shared time, checks of the old situation
    // stand before the move that ends it, as at 30 s in the first scenario. Checks on a delay sit
    // on both sides of its end: with P1-09 at 10 s and the valve opened at 30 s, the fault lamp is
    // still dark at 39.8 and lit at 40.3. Keep such gaps when changing a delay, since scans and
    // the falling pressure take time of their own.
    std::vector<Step> steps;
};

// For behaviour the three pump models share; scenarios about a difference between them, such as
// the end of the pre-charge, list their own kinds.
const std::vector<Kind> kAll = {Kind::SimulatorTV1A, Kind::SimulatorTV1B, Kind::SimulatorTV1C};
// Sleep when the feedback exceeds 55 PSI for 5 s; start again below 40 PSI after 2 s.
const std::vector<std::pair<const char*, double>> kSleepOnFeedback = {
    {"P1-04", 40}, {"P1-05", 2}, {"P2-01", 2}, {"P2-02", 55}, {"P2-03", 5}};

// Extends a base list of settings or overrides parts of it. The base is taken by value, so the
// shared constant stays as it is for the other scenarios.
std::vector<std::pair<const char*, double>> with(std::vector<std::pair<const char*, double>> base,
                                                 std::initializer_list<std::pair<const char*, double>> more)
{
    // Added at the end on purpose: settings are applied in order, so the last pair for a number
    // wins. With kSleepOnFeedback and a P1-04 of -5, the list holds P1-04 twice, first 40 and then
    // -5, and the run uses -5.
    base.insert(base.end(), more);
    return base;
}

// Every script starts with the valve shut, the feedback slider at 20, the set
// point at 50 PSI of 100 and 5 A at full valve: the pump runs at 36 Hz to hold it.
const std::vector<Scenario>& Scenarios()
{
    // The expected times and values follow from the settings. In the first scenario the slider
    // passes 55 at 30 s, so the 5 s sleep timer shows 3 at 32 s; at 50 s it drops below 40, so the
    // 2 s start timer shows 1 at 51 s and the pump is in state 2 by 52.5 s. In the boost scenario
    // P2-05 asks for 40, but a quarter of the 100 range is 25, so the set point goes from 50 to
    // 75; a P2-05 of 10 is under that limit and gives 60.
    static const std::vector<Scenario> table = {
        {"sleep by feedback and wake-up below an absolute start level",
         kAll,
         kSleepOnFeedback,
         {at(0, Run(true)), at(30, State(2)), at(30, Shows(DISPLAY(dspSleepTimer1), 5, false)),
          at(30, Feedback(60)), // the demand is gone: the pressure stays above 55
          at(32, State(2)), at(32, Shows(DISPLAY(dspSleepTimer1), 3, true)), at(40, State(3)), at(40, Stopped()),
          at(40, Lit(LAMP(SLEEP_LED))), at(40, Shows(DISPLAY(dspStartTimer1), 2, false)), at(50, State(3)),
          at(50, Feedback(30)), at(51, State(3)), at(51, Lit(LAMP(START_LED))),
          at(51, Shows(DISPLAY(dspStartTimer1), 1, true)), at(52.5, State(2)), at(55, HzAbove(10)),
          at(55, Dark(LAMP(SLEEP_LED)))}},

        {"wake-up below a start level relative to the set point",
         kAll,
         with(kSleepOnFeedback, {{"P1-04", -5}}),
         {at(0, Run(true)), at(30, Feedback(60)), at(45, State(3)), at(45, Feedback(46)), at(55, State(3)),
          at(55, SetPoint(52)), at(55.5, State(3)), at(58, State(2)), // 46 is below 52 - 5
          at(60, SetPoint(50)), at(60, Feedback(60)), at(75, State(3)), at(75, Feedback(44)), at(78, State(2))}},

        {"sleep by output frequency once the pump has run above the sleep level",
         kAll,
         {{"P1-04", 40}, {"P2-01", 0}, {"P2-02", 30}, {"P2-03", 5}},
         {at(0, Run(true)), at(30, State(2)), at(30, HzAbove(30)),
          at(30, Feedback(40)), // 12 Hz now hold the set point
          at(34, State(2)), at(34, HzBelow(30)), at(45, State(3)), at(45, Lit(LAMP(SLEEP_LED)))}},

        {"no sleep by output frequency without first running above the sleep level",
         kAll,
         {{"P1-04", 48}, {"P2-01", 0}, {"P2-02", 30}, {"P2-03", 5}},
         {at(0, Feedback(45)), at(0, Run(true)), at(60, State(2)), at(60, HzAbove(3)), at(60, HzBelow(30))}},

        {"boost before sleeping: a quarter of the range at most, for its hold and maximum times",
         kAll,
         with(kSleepOnFeedback, {{"P2-03", 2}, {"P2-05", 40}, {"P2-06", 5}, {"P2-07", 10}}),
         {at(0, Run(true)), at(30, Feedback(60)), at(31.5, State(2)), at(33, State(7)), at(33, SetPointAt(75)),
          at(33, Lit(LAMP(SLEEP_BOOST_LED))), at(33, Shows(DISPLAY(dspSleepBoost1), 4, true)),
          at(33, Stored("Q1-01", 50)), at(36.5, SetPointAt(75)), at(37.5, SetPointAt(50)), at(37.5, State(7)),
          at(37.5, Lit(LAMP(SLEEP_BOOST_LED))), at(41.5, State(7)), at(42.5, NotState(7)),
          at(42.5, Dark(LAMP(SLEEP_BOOST_LED))), at(42.5, Shows(DISPLAY(dspSleepBoost1), 5, false)), at(50, State(3)),
          at(50, SetPointAt(50)), at(50, Stored("Q1-01", 50))}},

        {"a fault during the boost returns the set point",
         kAll,
         with(kSleepOnFeedback, {{"P2-03", 2}, {"P2-05", 10}, {"P2-06", 20}, {"P2-07", 30}, {"H1-02", 0x20}}),
         {at(0, Run(true)), at(30, Feedback(60)), at(33, State(7)), at(33, SetPointAt(60)),
          at(34, Input(2, true)), // an external fault
          at(34.2, Lit(LAMP(EXT_PUMP_FAULT_LED))), at(34.2, State(1)), at(34.2, SetPointAt(50)),
          at(34.2, Stored("Q1-01", 50)), at(34.2, Dark(LAMP(SLEEP_BOOST_LED)))}},

        {"a fault after the boost's hold time leaves the next boost whole",
         kAll,
         with(kSleepOnFeedback, {{"P2-03", 2}, {"P2-05", 10}, {"P2-06", 3}, {"P2-07", 20}, {"H1-02", 0x20}}),
         {at(0, Run(true)), at(30, Feedback(60)), at(33, SetPointAt(60)), at(36.5, State(7)), at(36.5, SetPointAt(50)),
          at(37, Input(2, true)), at(37.1, Input(2, false)), at(37.5, Faults(err::ExternalFault)), at(38, Reset()),
          at(38.1, Run(true)), at(38.1, Feedback(30)), at(42, State(2)), at(45, Feedback(60)), at(48, State(7)),
          at(48, SetPointAt(60))}},

        {"low feedback: alarm at once, fault after its delay, the run switched off",
         kAll,
         {{"P1-08", 30}, {"P1-09", 10}, {"P1-10", 0}},
         {at(0, Run(true)), at(30, Lit(LAMP(SYSTEM_OK_LED))), at(30, Dark(LAMP(LOW_FEEDBACK_ALARM_LED))),
          at(30, Shows(DISPLAY(dspLowFeedbackTimer1), 10, false)),
          at(30, Valve(100)), // the pump adds nothing: the feedback falls to the slider's 20
          at(35, Lit(LAMP(LOW_FEEDBACK_ALARM_LED))), at(35, Shows(DISPLAY(dspLowFeedbackTimer1), 5, true)),
          at(39.8, Dark(LAMP(LOW_FEEDBACK_FAULT_LED))), at(40.3, Lit(LAMP(LOW_FEEDBACK_FAULT_LED))),
          at(40.3, Lit(LAMP(DRIVE_FAULT_LED))), at(40.3, Dark(LAMP(SYSTEM_OK_LED))), at(40.3, Stopped()),
          at(40.3, RunSwitch(false)), at(60, Lit(LAMP(LOW_FEEDBACK_FAULT_LED))), at(60, Reset()),
          at(60.2, Dark(LAMP(LOW_FEEDBACK_FAULT_LED))), at(60.2, Lit(LAMP(SYSTEM_OK_LED))), at(60.2, Faults(0))}},

        {"low feedback counts its delay only while the pump runs or waits to start",
         kAll,
         {{"P1-08", 30}, {"P1-09", 10}, {"P1-10", 0}},
         {at(0, Valve(100)), at(1, Lit(LAMP(LOW_FEEDBACK_ALARM_LED))),
          at(30, Shows(DISPLAY(dspLowFeedbackTimer1), 10, true)), at(30, Faults(0)), at(30, Run(true)),
          at(39.8, Faults(0)), at(40.3, Faults(err::LowFeedback))}},

        {"low feedback without a delay faults in any state",
         kAll,
         {{"P1-08", 30}, {"P1-09", 0}, {"P1-10", 0}},
         {at(0, Valve(100)), at(0.1, Faults(err::LowFeedback)), at(0.2, Lit(LAMP(LOW_FEEDBACK_FAULT_LED)))}},

        {"low feedback clears only above its level plus the hysteresis; a relative level follows the set point",
         kAll,
         {{"P1-08", -20}, {"P1-10", 1}, {"P1-14", 2}},
         {at(0, Valve(100)), at(1, Lit(LAMP(LOW_FEEDBACK_ALARM_LED))), at(1, Feedback(31)),
          at(2, Lit(LAMP(LOW_FEEDBACK_ALARM_LED))), at(2, Feedback(32.5)), at(3, Dark(LAMP(LOW_FEEDBACK_ALARM_LED))),
          at(3, SetPoint(60)), at(4, Lit(LAMP(LOW_FEEDBACK_ALARM_LED))), at(30, Faults(0))}},

        {"high feedback: alarm, fault after its delay, hysteresis on the way down",
         kAll,
         {{"P1-11", 70}, {"P1-12", 5}, {"P1-13", 0}, {"P1-14", 2}},
         {at(0, Run(true)), at(30, Valve(100)), at(30, Feedback(75)), at(31, Lit(LAMP(HIGH_FEEDBACK_ALARM_LED))),
          at(31, Feedback(69)), at(32, Lit(LAMP(HIGH_FEEDBACK_ALARM_LED))), at(32, Shows(DISPLAY(dspHighFeedbackTimer1), 3, true)),
          at(32, Feedback(67)), at(33, Dark(LAMP(HIGH_FEEDBACK_ALARM_LED))), at(33, Feedback(75)),
          at(37.8, Faults(0)), at(38.3, Faults(err::HighFeedback)), at(38.3, Lit(LAMP(HIGH_FEEDBACK_FAULT_LED)))}},

        {"set point not met: the fault waits for the reset although restarts are allowed",
         kAll,
         {{"P1-15", 10}, {"P1-16", 5}, {"P1-17", 0}, {"L5-01", 3}, {"L5-40", 1}},
         {at(0, Run(true)), at(30, Dark(LAMP(SETPOINT_NOT_MET_ALARM_LED))), at(30, Valve(100)),
          at(31, Lit(LAMP(SETPOINT_NOT_MET_ALARM_LED))), at(31, Shows(DISPLAY(dspSetpointNotMetTimer1), 4, true)),
          at(34.8, Faults(0)), at(35.3, Faults(err::SetpointNotMet)), at(35.3, Lit(LAMP(DRIVE_FAULT_LED))),
          at(35.3, Dark(LAMP(PUMP_PROTECTION_FAULT_LED))), // the model lights no lamp of its own for it
          at(35.3, Lit(LAMP(AUTO_RESTART_LED))), at(90, Faults(err::SetpointNotMet)), at(90, RunSwitch(true)),
          at(90, Stopped()), at(90, Attempts(1)), at(90, Reset()), at(90.2, Faults(0)),
          at(90.2, Dark(LAMP(AUTO_RESTART_LED))), at(90.2, RunSwitch(false))}},

        {"set point not met as an alarm only",
         kAll,
         {{"P1-15", 10}, {"P1-16", 5}, {"P1-17", 1}},
         {at(0, Run(true)), at(30, Valve(100)), at(31, Lit(LAMP(SETPOINT_NOT_MET_ALARM_LED))), at(60, Faults(0)),
          at(60, Lit(LAMP(SETPOINT_NOT_MET_ALARM_LED))), at(60, Valve(0)), at(90, Dark(LAMP(SETPOINT_NOT_MET_ALARM_LED)))}},

        {"loss of prime: two restarts 6 s after the fault, the third fault holds until reset",
         kAll,
         {{"P1-16", 1}, {"P1-19", 5}, {"P1-20", 3}, {"P1-22", 0}, {"P1-23", 1}, {"L5-01", 2}, {"L5-51", 1}},
         {at(0, Valve(100)), at(0, Current(4)), // full speed at 4 A: the pump runs dry
          at(0, Run(true)), at(4.5, Dark(LAMP(LOSS_OF_PRIME_ALARM_LED))), at(6, Lit(LAMP(LOSS_OF_PRIME_ALARM_LED))),
          at(6.5, Shows(DISPLAY(dspLossofPrimeTimer1), 1.5, true)), at(10, Lit(LAMP(LOSS_OF_PRIME_FAULT_LED))),
          at(10, Lit(LAMP(AUTO_RESTART_LED))), at(10, Attempts(1)), at(10, Stopped()),
          at(12, Shows(DISPLAY(dspAutoRestart1), 2, true, 0.05)) /* 6 s less the 4 s since the fault */, at(15, Lit(LAMP(SYSTEM_OK_LED))), at(15, HzAbove(0)),
          at(23, Lit(LAMP(AUTO_RESTART_LED))), at(23, Attempts(2)), at(30, HzAbove(0)),
          at(40, Lit(LAMP(LOSS_OF_PRIME_FAULT_LED))), at(40, RunSwitch(false)), at(40, Dark(LAMP(AUTO_RESTART_LED))),
          at(90, Lit(LAMP(LOSS_OF_PRIME_FAULT_LED))), at(90, Attempts(2)), at(90, Reset()), at(90.2, Faults(0)),
          at(90.2, Run(true)), at(95, Attempts(0)), at(95, HzAbove(0))}},

        {"loss of prime needs the set-point-not-met time and the pump within 1 Hz of full speed",
         kAll,
         {{"P1-16", 0}, {"P1-19", 5}, {"P1-20", 3}, {"P1-22", 0}},
         {at(0, Valve(100)), at(0, Current(4)), at(0, Run(true)), at(30, Dark(LAMP(LOSS_OF_PRIME_ALARM_LED))),
          at(30, Faults(0))}},

        {"over-cycling as an alarm: the count of sleeps reaches the limit",
         kAll,
         with(kSleepOnFeedback, {{"P2-10", 2}, {"P2-11", 20}, {"P2-12", 1}}),
         {at(0, Run(true)), at(30, Feedback(60)), at(45, State(3)), at(45, Count(1)),
          at(45, Dark(LAMP(OVER_CYCLING_ALARM_LED))), at(45, Feedback(30)), at(50, State(2)),
          // running 20 s without a sleep takes one off the count
          at(52, Shows(DISPLAY(dspPumpoverCyclingTimer1), 15, true)), at(66, Count(1)), at(68, Count(0)),
          at(70, Feedback(60)), at(85, State(3)), at(85, Count(1)), at(85, Feedback(30)), at(90, State(2)),
          at(90, Feedback(60)), at(105, State(3)), at(105, Count(2)), at(105, Lit(LAMP(OVER_CYCLING_ALARM_LED))),
          at(105, Faults(0)), at(105, Run(false)), at(106, Count(0)), at(106, Dark(LAMP(OVER_CYCLING_ALARM_LED)))}},

        {"over-cycling as a fault",
         kAll,
         with(kSleepOnFeedback, {{"P2-10", 2}, {"P2-11", 20}, {"P2-12", 2}}),
         {at(0, Run(true)), at(30, Feedback(60)), at(45, State(3)), at(45, Feedback(30)), at(55, Feedback(60)),
          at(70, Faults(err::OverCycling)), at(70, Lit(LAMP(PUMP_OVER_CYCLING_FAULT_LED))), at(70, Count(0)),
          at(70, RunSwitch(false))}},

        {"thermostat: no fault while stopped, a fault once running, restarted after its interval",
         kAll,
         {{"H1-02", 0x87}, {"L5-01", 1}, {"L5-53", 1}, {"L5-04", 10}},
         {at(5, Faults(0)), at(5, Run(true)), at(5.5, Lit(LAMP(THERMOSTAT_FAULT_LED))),
          at(5.5, Lit(LAMP(AUTO_RESTART_LED))), at(10.1, Shows(DISPLAY(dspAutoRestart1), 5, true)),
          at(14.8, RunSwitch(true)), at(14.8, Attempts(1)),
          // restarted after 10 s, the drive faults again and gives up
          at(16, Faults(err::Thermostat)), at(16, RunSwitch(false)), at(16, Dark(LAMP(AUTO_RESTART_LED)))}},

        {"low water input while running",
         kAll,
         {{"H1-02", 0x85}, {"P1-30", 0}},
         {at(0, Run(true)), at(10, Input(2, true)), at(10.2, Lit(LAMP(LOW_FEEDBACK_FAULT_LED))),
          at(10.2, RunSwitch(false))}},

        {"external fault, held until the fault-reset input with the run off",
         kAll,
         {{"H1-02", 0x20}, {"H1-03", 0x14}, {"L5-01", 3}, {"L5-40", 1}},
         {at(0, Run(true)), at(10, Input(2, true)), at(10.1, Input(2, false)), at(10.3, Lit(LAMP(EXT_PUMP_FAULT_LED))),
          at(10.3, Lit(LAMP(AUTO_RESTART_LED))), at(30, Faults(err::ExternalFault)), at(30, Stopped()),
          at(30, Run(false)), at(31, Input(3, true)), at(31.1, Faults(0)), at(31.2, Lit(LAMP(SYSTEM_OK_LED))),
          at(31.2, Input(3, false)), at(31.2, Run(true)), at(40, HzAbove(10))}},

        // The variants.
        {"the submersible pump pre-charges for its full time whatever the level",
         {Kind::SimulatorTV1B},
         {{"P4-01", 60}, {"P4-02", 60}, {"P4-03", 1}},
         {at(0, Run(true)), at(30, Lit(LAMP(PRECHARGE_LED))), at(30, HzAbove(59)), at(59.5, Lit(LAMP(PRECHARGE_LED))),
          at(61, Dark(LAMP(PRECHARGE_LED))), at(90, HzBelow(40))}},

        {"the other pumps end the pre-charge at its level",
         {Kind::SimulatorTV1A, Kind::SimulatorTV1C},
         {{"P4-01", 60}, {"P4-02", 60}, {"P4-03", 1}},
         {at(0, Run(true)), at(1, Lit(LAMP(PRECHARGE_LED))), at(10, Dark(LAMP(PRECHARGE_LED)))}},

        {"the level readout shows the simulated level in every scan",
         {Kind::SimulatorTV1C},
         {},
         {at(0.1, Check{"readout at the slider's level while stopped",
                      [](PumpScenario& s) { return s.window.TankLevel == 20 && s.window.GaugeCaption == "PSI"; }}),
          at(0, Run(true)), at(30, Check{"readout follows the pump", [](PumpScenario& s) {
                                            // The readout has to equal the drive's feedback
                                            // exactly, because it should be the same number and
                                            // not a rounded or older one. The set point is only
                                            // approached by the control, so the distance from 50
                                            // is allowed to be up to half a unit.
                                            return s.window.TankLevel == s.drive().pump_feedback &&
                                                   std::fabs(s.window.TankLevel - 50) < 0.5;
                                        }}),
          at(30, Check{"no gauge caption written", [](PumpScenario& s) { return s.window.GaugeCaption == "PSI"; }})}},
    };
    return table;
}

#undef LAMP
#undef DISPLAY

// Gives the text that tells apart the runs of one scenario in the test's messages. The results are
// string literals, so there is nothing to free.
const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::SimulatorTV1A:
        return "simplex";
    case Kind::SimulatorTV1B:
        return "submersible";
    case Kind::SimulatorTV1C:
        return "pump-down level";
    // Reached by no scenario in the table; a kind newly added there needs its own case, or its
    // messages will not say which model failed.
    default:
        return "other";
    }
}

} // namespace

// Runs the whole table as a single test, so a filter cannot pick out one scenario and the label
// has to identify it. An exception, such as the one Set throws for an unknown parameter number,
// ends the test and leaves the remaining scenarios unrun.
TEST(PumpScenarios, SleepSupervisionFaultsAndRestarts)
{
    for (const Scenario& scenario : Scenarios()) {
        for (Kind kind : scenario.kinds) {
            // Built anew for every run and destroyed at the end of it. Its fixture refills the
            // drive record with the default parameters, so settings, faults and counts from one
            // run cannot reach the next. Moving it out of the loop would break that.
            PumpScenario s(kind);
            // Written straight into the record before the window is shown and before any simulated
            // time passes, so the first scan already works with the scenario's values.
            for (const auto& [number, value] : scenario.settings)
                s.parameters.Set(number, value);
            s.Show();
            // The common start position, set after the settings and before the script. A scenario
            // that needs another one changes it with a step at time 0, as those with Valve(100) or
            // Feedback(45) do. The expected frequencies depend on these numbers: holding 50 from a
            // slider at 20 takes 36 Hz and from 40 takes 12 Hz, so by the same ratio 45 takes
            // about 6 Hz, which stays under the 30 Hz sleep level.
            s.window.ValvePosition = 0;
            s.window.MoveFeedback(20);
            s.window.MoveSetPoint(50);
            // The loss-of-prime scenarios rest on this current: they set P1-19 to 5 and lower the
            // current to 4, so that it falls below that level.
            s.drive().OutputCurrentValue = 5;
            // The label joins scenario and model, for example "over-cycling as a fault (simplex)",
            // since the same script may pass on one model and fail on another.
            RunScript(s, scenario.steps, std::string(scenario.name) + " (" + KindName(kind) + ")");
        }
    }
}
