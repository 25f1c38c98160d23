// One drive with one to three fixed-speed lag pumps on contactors, as a user
// plays it in the lag pump window: the drive adds the lag pumps after the add
// delay and takes them off again after the remove delay (or at once on a
// quick removal), raises its set point for a while after each removal, and
// lets a lag pump help during the pre-charge. One table of scripts on a
// simulated time line.

#include "PumpScript.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace pump_script;

#define LAG_LAMP(name) &TDriveIndicators::name, #name
#define LAG_DISPLAY(name) &TDriveIndicators::name, #name

// ---- Checks of the lag pumps -----------------------------------------------------------------

Check LagPumpsRunning(uint16_t n)
{
    return {std::to_string(n) + " pumps counted", [n](PumpScenario& s) { return s.drive().pumps_running == n; }};
}
// Exactly these contactors closed (0x08 pump 2, 0x20 pump 3, 0x80 pump 4).
Check ClosedContactors(uint16_t masks)
{
    return {"contactors " + std::to_string(masks) + " closed", [masks](PumpScenario& s) {
                return (s.drive().multiplex_control & (mux::Pump2 | mux::Pump3 | mux::Pump4)) == masks;
            }};
}
Check StagingMask(uint16_t mask, bool set)
{
    return {"staging mask " + std::to_string(mask) + (set ? " set" : " clear"),
            [=](PumpScenario& s) { return is_bit_on(s.drive().multiplex_control, mask) == set; }};
}
// The window's contactor pictures of lag pump k: "on", "off" or "none".
Check ContactorPicture(int32_t k, const std::string& shown)
{
    return {"contactor " + std::to_string(k) + " shows " + shown, [=](PumpScenario& s) {
                const bool on = s.window.ContactorOn[k];
                const bool off = s.window.ContactorOff[k];
                return shown == "on" ? on && !off : shown == "off" ? off && !on : !on && !off;
            }};
}
Check FlowNear(double v, double tolerance)
{
    return {"flow " + std::to_string(v),
            [=](PumpScenario& s) { return std::fabs(s.drive().Flow1Value - v) <= tolerance; }};
}
Check PrechargeLagDone(bool done)
{
    return {std::string("pre-charge lag pump ") + (done ? "done" : "not done"),
            [done](PumpScenario& s) { return is_bit_on(s.drive().pump_control2, pc2::PrechargeLagDone) == done; }};
}
Check StagingDisplayNeverCounted()
{
    return {"staging displays never counting", [](PumpScenario& s) {
                return s.lamps().dspStagingTimer1.colour != kCountingDisplayColour &&
                       s.lamps().dspDestagingTimer1.colour != kCountingDisplayColour;
            }};
}
Check SelectorEnabled(bool enabled)
{
    return {std::string("lag pump selector ") + (enabled ? "enabled" : "disabled"),
            [enabled](PumpScenario& s) { return s.window.LagPumpSelectorEnabled == enabled; }};
}

struct LagScenario {
    const char* name;
    std::vector<std::pair<const char*, double>> settings;
    std::vector<Step> steps;
};

// Lag pumps on contactors, added at 58 Hz or more after 2 s, each removed at
// 40 Hz or less after 2 s, a stabilization hold of 2 s, a quick integral (1 s).
std::vector<std::pair<const char*, double>> lagPumps(int n, std::initializer_list<std::pair<const char*, double>> more)
{
    std::vector<std::pair<const char*, double>> settings = {{"P1-01", 1},  {"P3-00", n}, {"P3-03", 58}, {"P3-05", 2},
                                                            {"P3-09", 2},  {"P3-14", 2}, {"P3-50", 40}, {"P3-60", 40},
                                                            {"P3-70", 40}, {"b5-03", 1}, {"Q1-01", 55}};
    settings.insert(settings.end(), more);
    return settings;
}

// When the drive has reached 58 Hz (it accelerates over 5 s), when each
// further pump is added (the hold, then a new add delay), when the set point
// drops so that the drive slows below the removal frequencies (it is below
// 40 Hz 1.7 s later), and when the first pump and each next one goes.
constexpr double AT_58HZ = 4.87;
constexpr double PUMP2_IN = AT_58HZ + 2;
constexpr double PUMP3_IN = PUMP2_IN + 4;
constexpr double PUMP4_IN = PUMP3_IN + 4;
constexpr double LOWER = 20;
constexpr double FIRST_OUT = LOWER + 1.7 + 2;
constexpr double NEXT_OUT = 4;

// Every script starts stopped with the valve at 50 % and the feedback slider
// at 0: the drive's own pump at full speed gives 37.5 PSI of 100, so at a set
// point of 55 PSI it runs at full speed and asks for every lag pump; at 15 PSI
// it slows to about 24 Hz.
const std::vector<LagScenario>& LagScenarios()
{
    static const std::vector<LagScenario> table = {
        {"one lag pump: added after the add delay, removed after the remove delay",
         lagPumps(1, {}),
         {at(0, Run(true)), at(0.5, ContactorPicture(1, "off")), at(0.5, ContactorPicture(2, "none")),
          at(1, SelectorEnabled(false)), at(AT_58HZ + 1, StagingMask(mux::AddRequest, true)),
          at(AT_58HZ + 1, Shows(LAG_DISPLAY(dspStagingTimer1), 1, true, 0.2)), at(AT_58HZ + 1, LagPumpsRunning(1)),
          at(PUMP2_IN + 0.3, LagPumpsRunning(2)), at(PUMP2_IN + 0.3, ClosedContactors(mux::Pump2)),
          at(PUMP2_IN + 0.3, StagingMask(mux::Stabilizing, true)), at(PUMP2_IN + 0.3, ContactorPicture(1, "on")),
          at(PUMP2_IN + 0.3, Shows(LAG_DISPLAY(dspStagingTimer1), 2, false)),
          // the drive at full speed and the lag pump give twice the flow at full speed
          at(PUMP2_IN + 3, FlowNear(200, 0.1)), at(PUMP2_IN + 3, StagingMask(mux::Stabilizing, false)),
          at(PUMP2_IN + 3, StagingMask(mux::AddRequest, false)), at(LOWER, SetPoint(15)),
          at(LOWER + 3, StagingMask(mux::RemoveRequest, true)),
          at(LOWER + 3, Shows(LAG_DISPLAY(dspDestagingTimer1), FIRST_OUT - LOWER - 3, true, 0.2)),
          at(FIRST_OUT - 0.2, LagPumpsRunning(2)), at(FIRST_OUT + 0.2, LagPumpsRunning(1)),
          at(FIRST_OUT + 0.2, ClosedContactors(0)), at(FIRST_OUT + 0.2, ContactorPicture(1, "off")),
          at(FIRST_OUT + 0.2, Shows(LAG_DISPLAY(dspDestagingTimer1), 2, false)), at(40, HzNear(24, 0.5)),
          at(40, FlowNear(40, 1)), at(40, Run(false)), at(50, Stopped()), at(50, SelectorEnabled(true)),
          at(50, FlowNear(0, 0))}},

        {"two lag pumps: pump 2, then pump 3 after the hold and a new add delay; pump 3 goes first",
         lagPumps(2, {}),
         {at(0, Run(true)), at(0.5, ContactorPicture(2, "off")), at(0.5, ContactorPicture(3, "none")),
          at(PUMP2_IN + 0.3, ClosedContactors(mux::Pump2)), at(PUMP2_IN + 3, StagingMask(mux::AddRequest, true)),
          at(PUMP3_IN - 0.3, LagPumpsRunning(2)), at(PUMP3_IN + 0.3, LagPumpsRunning(3)),
          at(PUMP3_IN + 0.3, ClosedContactors(mux::Pump2 | mux::Pump3)), at(PUMP3_IN + 0.3, ContactorPicture(2, "on")),
          at(LOWER - 1, FlowNear(300, 0.1)), at(LOWER - 1, StagingMask(mux::AddRequest, false)),
          at(LOWER, SetPoint(15)), at(FIRST_OUT + 0.2, LagPumpsRunning(2)),
          at(FIRST_OUT + 0.2, ClosedContactors(mux::Pump2)), at(FIRST_OUT + NEXT_OUT - 0.2, LagPumpsRunning(2)),
          at(FIRST_OUT + NEXT_OUT + 0.2, LagPumpsRunning(1)), at(FIRST_OUT + NEXT_OUT + 0.2, ClosedContactors(0))}},

        {"three lag pumps: added in the order 2, 3, 4 and removed in the reverse order",
         lagPumps(3, {}),
         {at(0, Run(true)), at(PUMP2_IN + 0.3, ClosedContactors(mux::Pump2)),
          at(PUMP3_IN + 0.3, ClosedContactors(mux::Pump2 | mux::Pump3)), at(PUMP4_IN - 0.3, LagPumpsRunning(3)),
          at(PUMP4_IN + 0.3, LagPumpsRunning(4)),
          at(PUMP4_IN + 0.3, ClosedContactors(mux::Pump2 | mux::Pump3 | mux::Pump4)),
          at(PUMP4_IN + 0.3, ContactorPicture(3, "on")), at(LOWER - 0.5, FlowNear(400, 0.1)),
          at(LOWER - 0.5, StagingMask(mux::AddRequest, false)), at(LOWER, SetPoint(15)),
          at(FIRST_OUT + 0.2, ClosedContactors(mux::Pump2 | mux::Pump3)),
          at(FIRST_OUT + 0.2, ContactorPicture(3, "off")), at(FIRST_OUT + NEXT_OUT + 0.2, ClosedContactors(mux::Pump2)),
          at(FIRST_OUT + 2 * NEXT_OUT + 0.2, ClosedContactors(0)),
          at(FIRST_OUT + 2 * NEXT_OUT + 0.2, LagPumpsRunning(1))}},

        {"no lag pump (P3-00 = 0) never adds a pump and shows no contactor",
         lagPumps(0, {}),
         {at(0, Run(true)), at(30, HzNear(60, 0.1)), at(30, LagPumpsRunning(1)), at(30, ClosedContactors(0)),
          at(30, ContactorPicture(1, "none")), at(30, FlowNear(100, 0.1))}},

        {"a pump mode without contactors (P1-01 = 0) never stages, whatever P3-00",
         lagPumps(3, {{"P1-01", 0}}),
         {at(0, Run(true)), at(30, HzNear(60, 0.1)), at(30, LagPumpsRunning(1)), at(30, StagingMask(0xFFFF, false))}},

        {"each removal raises the set point by P3-10 for P3-11, from the set point before the boost",
         lagPumps(3, {{"P3-10", 5}, {"P3-11", 10}}),
         {at(0, Run(true)), at(LOWER - 0.5, LagPumpsRunning(4)), at(LOWER, SetPoint(15)),
          at(FIRST_OUT - 0.2, SetPointAt(15)), at(FIRST_OUT + 0.2, LagPumpsRunning(3)),
          at(FIRST_OUT + 0.2, SetPointAt(20)), at(FIRST_OUT + 0.2, Lit(LAG_LAMP(SETPOINT_BOOST_LED))),
          at(FIRST_OUT + 2, Shows(LAG_DISPLAY(dspSetpointBoost1), 8, true, 0.2)),
          // the next removals come during the boost: it starts again, from 15
          at(FIRST_OUT + NEXT_OUT + 0.2, LagPumpsRunning(2)), at(FIRST_OUT + NEXT_OUT + 0.2, SetPointAt(20)),
          at(FIRST_OUT + NEXT_OUT + 2, Shows(LAG_DISPLAY(dspSetpointBoost1), 8, true, 0.2)),
          at(FIRST_OUT + 2 * NEXT_OUT + 0.2, LagPumpsRunning(1)), at(FIRST_OUT + 2 * NEXT_OUT + 0.2, SetPointAt(20)),
          at(FIRST_OUT + 2 * NEXT_OUT + 9.8, SetPointAt(20)), at(FIRST_OUT + 2 * NEXT_OUT + 10.2, SetPointAt(15)),
          at(FIRST_OUT + 2 * NEXT_OUT + 10.2, Dark(LAG_LAMP(SETPOINT_BOOST_LED))),
          at(FIRST_OUT + 2 * NEXT_OUT + 10.2, Shows(LAG_DISPLAY(dspSetpointBoost1), 10, false)),
          at(FIRST_OUT + 2 * NEXT_OUT + 20, HzNear(24, 0.5))}},

        {"stopping during a boost returns the set point before it",
         lagPumps(1, {{"P3-10", 5}, {"P3-11", 30}}),
         {at(0, Run(true)), at(LOWER - 1, LagPumpsRunning(2)), at(LOWER, SetPoint(15)),
          at(FIRST_OUT + 0.2, LagPumpsRunning(1)), at(FIRST_OUT + 0.2, SetPointAt(20)), at(FIRST_OUT + 1, Run(false)),
          at(FIRST_OUT + 5, Stopped()), at(FIRST_OUT + 5, SetPointAt(15)),
          at(FIRST_OUT + 5, Dark(LAG_LAMP(SETPOINT_BOOST_LED)))}},

        {"without a boost level there is no boost",
         lagPumps(1, {{"P3-10", 0}, {"P3-11", 10}}),
         {at(0, Run(true)), at(LOWER - 1, LagPumpsRunning(2)), at(LOWER, SetPoint(15)),
          at(FIRST_OUT + 0.2, LagPumpsRunning(1)), at(FIRST_OUT + 0.2, SetPointAt(15)),
          at(FIRST_OUT + 0.2, Dark(LAG_LAMP(SETPOINT_BOOST_LED)))}},

        {"hand mode during a boost ends it and returns the set point before it",
         lagPumps(1, {{"P3-10", 5}, {"P3-11", 30}, {"H1-02", 0x80}}),
         {at(0, Run(true)), at(LOWER - 1, LagPumpsRunning(2)), at(LOWER, SetPoint(15)),
          at(FIRST_OUT + 0.2, LagPumpsRunning(1)), at(FIRST_OUT + 0.2, SetPointAt(20)),
          at(FIRST_OUT + 1, Input(2, true)), at(FIRST_OUT + 1.2, State(6)), at(FIRST_OUT + 1.2, SetPointAt(15)),
          at(FIRST_OUT + 1.2, Dark(LAG_LAMP(SETPOINT_BOOST_LED)))}},

        {"a feedback at or above the high quick level takes the lag pumps off at once, one a scan",
         lagPumps(3, {{"P3-01", 1}, {"P3-15", 80}}),
         {at(0, Run(true)), at(LOWER - 0.5, LagPumpsRunning(4)), at(LOWER, Feedback(90)),
          at(LOWER + 0.2, LagPumpsRunning(1)), at(LOWER + 0.2, ClosedContactors(0)),
          at(LOWER + 0.2, StagingMask(mux::Stabilizing, false))}},

        {"a feedback at or below the low quick level takes a lag pump off at once",
         lagPumps(3, {{"P3-16", 20}}),
         {at(0, Run(true)), at(LOWER - 0.5, LagPumpsRunning(4)), at(LOWER, Valve(100)),
          at(LOWER + 0.1, LagPumpsRunning(3)), at(LOWER + 0.1, ClosedContactors(mux::Pump2 | mux::Pump3)),
          at(LOWER + 0.1, StagingMask(mux::Stabilizing, false))}},

        {"the pre-charge lag pump starts after its delay and stops after its run time",
         lagPumps(3, {{"P4-03", 5}, {"P3-40", 3}, {"P3-43", 1}, {"P3-41", 2}}),
         {at(0, Run(true)), at(30, Lit(LAG_LAMP(PRECHARGE_LED))), at(30, HzNear(30, 0.1)), at(30, LagPumpsRunning(1)),
          at(59.9, ClosedContactors(0)), at(60.2, ClosedContactors(mux::Pump3)), at(60.2, LagPumpsRunning(2)),
          at(60.2, ContactorPicture(2, "on")), at(60.2, FlowNear(150, 0.1)), at(179.9, ClosedContactors(mux::Pump3)),
          at(180.2, ClosedContactors(0)), at(180.2, LagPumpsRunning(1)), at(180.2, PrechargeLagDone(true)),
          // no other lag pump during the pre-charge; staging after it
          at(299, ClosedContactors(0)), at(299, Lit(LAG_LAMP(PRECHARGE_LED))), at(330, LagPumpsRunning(4))}},

        {"the pre-charge lag pump stops with the pre-charge when that ends first",
         lagPumps(3, {{"P4-03", 1}, {"P3-40", 2}, {"P3-43", 0.5}, {"P3-41", 10}, {"Q1-01", 15}}),
         {at(0, Run(true)), at(40, ClosedContactors(mux::Pump2)), at(59.5, ClosedContactors(mux::Pump2)),
          at(61, ClosedContactors(0)), at(61, LagPumpsRunning(1)), at(61, Dark(LAG_LAMP(PRECHARGE_LED))),
          at(61, PrechargeLagDone(false))}},

        {"a pre-charge lag pump that runs on (P3-42 not 0) is the one removed when the count drops to one",
         lagPumps(3, {{"P4-03", 0.5}, {"P3-40", 3}, {"P3-43", 0.1}, {"P3-41", 0.2}, {"P3-42", 1}, {"Q1-01", 15}}),
         {at(0, Run(true)), at(20, ClosedContactors(mux::Pump3)), at(29, LagPumpsRunning(2)),
          at(31, ClosedContactors(mux::Pump3)), at(31, LagPumpsRunning(2)), at(45, LagPumpsRunning(1)),
          at(45, ClosedContactors(0)), at(45, ContactorPicture(2, "off")), at(45, FlowNear(40, 1))}},

        {"with a pre-charge lag pump that runs on, the lag pumps added later take the open contactors",
         lagPumps(3, {{"P4-03", 0.5}, {"P3-40", 3}, {"P3-43", 0.1}, {"P3-41", 0.2}, {"P3-42", 1}}),
         {at(0, Run(true)), at(31, ClosedContactors(mux::Pump3)), at(31, LagPumpsRunning(2)),
          at(50, LagPumpsRunning(4)), at(50, ClosedContactors(mux::Pump2 | mux::Pump3 | mux::Pump4)),
          at(50, FlowNear(400, 0.1)), at(50, SetPoint(15)), at(80, LagPumpsRunning(1)), at(80, ClosedContactors(0))}},

        {"in pump mode 3 the drive stages as a master: the lag speed masks, no remaining times",
         lagPumps(1, {{"P1-01", 3}, {"P9-08", 0}, {"P9-09", 55}, {"P9-11", 2}, {"P9-16", 2}}),
         {at(0, Run(true)), at(8, LagPumpsRunning(2)), at(8, ClosedContactors(mux::Pump2)),
          at(8, StagingMask(mux::LagSpeed, true)), at(30, StagingDisplayNeverCounted())}},
    };
    return table;
}

#undef LAG_LAMP
#undef LAG_DISPLAY

} // namespace

TEST(LagPumpScenarios, StagingBoostAndPrechargeLagPump)
{
    for (const LagScenario& scenario : LagScenarios()) {
        PumpScenario s(TSimulatorKind::SimulatorTV2A);
        for (const auto& [number, value] : scenario.settings)
            s.parameters.Set(number, value);
        s.Show();
        s.window.ValvePosition = 50;
        s.window.MoveFeedback(0);
        RunScript(s, scenario.steps, scenario.name);
    }
}
