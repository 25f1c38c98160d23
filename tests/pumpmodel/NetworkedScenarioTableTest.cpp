// Two and three networked drives as a user plays them in the duplex and
// triplex windows: the master stages and removes the other drives, hands the
// lag speed on, and the drives carry on when one of them faults. One table of
// scripts on a simulated time line, and the exchange itself.

#include "PumpScript.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using namespace pump_script;
using Kind = TSimulatorKind;

#define LAMP(name) &TDriveIndicators::name, #name
#define DISPLAY(name) &TDriveIndicators::name, #name

// ---- Checks of the staging -------------------------------------------------------------------

Check Pumps(uint16_t n, int32_t drive = 1)
{
    return {std::to_string(n) + " pumps counted" + OfDrive(drive),
            [n, drive](PumpScenario& s) { return s.drive(drive).pumps_running == n; }};
}
Check Word(uint16_t mask, bool set, int32_t drive = 1)
{
    return {"staging mask " + std::to_string(mask) + (set ? " set" : " clear") + OfDrive(drive),
            [=](PumpScenario& s) { return is_bit_on(s.drive(drive).multiplex_control, mask) == set; }};
}
Check Master(bool master, int32_t drive = 1)
{
    return {std::string(master ? "master" : "no master") + OfDrive(drive),
            [=](PumpScenario& s) { return s.drive(drive).boolMasterDrive == master; }};
}
Check FeedbackNear(double v, double tolerance)
{
    return {"feedback at " + std::to_string(v),
            [=](PumpScenario& s) { return std::fabs(s.drive().pump_feedback - v) <= tolerance; }};
}
// Drive a runs at Gain % of drive b's speed (lag speed mode 3).
Check Follows(int32_t a, int32_t b, double gain)
{
    return {"drive " + std::to_string(a) + " follows drive " + std::to_string(b), [=](PumpScenario& s) {
                return s.drive(b).output_frequency_perc > 10 &&
                       std::fabs(s.drive(a).output_frequency_perc - gain / 100 * s.drive(b).output_frequency_perc) <
                           1.5;
            }};
}
Check NeverCounted(Display display, const char* name, int32_t drive)
{
    return {std::string(name) + " never counting" + OfDrive(drive),
            [=](PumpScenario& s) { return (s.lamps(drive).*display).colour != kCountingDisplayColour; }};
}

// When the triplex of the staging script has its third drive, and when it has lost it again.
constexpr double TRIPLEX_ADDED = 21;
constexpr double THIRD_GONE = 68;

struct NetworkScenario {
    const char* name;
    std::vector<Kind> kinds;
    std::vector<std::pair<const char*, double>> settings;
    std::vector<Step> steps;
};

const std::vector<Kind> kBoth = {Kind::SimulatorTV2, Kind::SimulatorTV3};
// Networked pump mode, a fixed lag speed of 45 Hz, a removal at or below 20 Hz
// and a quick integral (1 s).
const std::vector<std::pair<const char*, double>> kNetwork = {{"P1-01", 3}, {"P9-05", 0}, {"P9-13", 20}, {"b5-03", 1}};

std::vector<std::pair<const char*, double>> plus(std::vector<std::pair<const char*, double>> base,
                                                 std::initializer_list<std::pair<const char*, double>> more)
{
    base.insert(base.end(), more);
    return base;
}

// Every script starts stopped with the valve at 50 % and the feedback slider
// at 0: one pump at full speed gives 37.5 PSI of 100; the drives accelerate
// over 5 s; add and remove delays of 5 s, a stabilization hold of 2 s and a
// lag speed delay of 5 s.
const std::vector<NetworkScenario>& NetworkScenarios()
{
    static const std::vector<NetworkScenario> table = {
        {"the master stages the second drive after the add delay, holds its speed, runs at the lag speed "
         "and removes the drive after the remove delay",
         kBoth,
         plus(kNetwork, {{"Q1-01", 55}}),
         {at(0, Run(true)), at(4, RunSwitch(false, 2)),
          // at full speed from about 4.6 s: the add delay counts
          at(7, Word(mux::AddRequest, true)), at(7, Shows(DISPLAY(dspStagingTimer1), 2.6, true, 0.3)),
          at(9.4, RunSwitch(false, 2)), at(10, RunSwitch(true, 2)), at(10, Pumps(2)), at(10, Pumps(2, 2)),
          at(10, Word(mux::Pump2 | mux::LagSpeed, true)),
          // the master holds its speed for the lag speed delay, then runs at the lag speed
          at(12, HzNear(60, 0.1)), at(12, Shows(DISPLAY(dspLagFixedTimer1), 2.6, true, 0.3)), at(16, HzNear(45, 0.1)),
          at(16, Shows(DISPLAY(dspLagFixedTimer1), 5, false)),
          // the drive that joined last regulates
          at(30, FeedbackNear(55, 0.5)), at(30, HzNear(45, 0.1)), at(30, HzAbove(40, 2)),
          at(30, Shows(DISPLAY(dspStagingTimer1), 5, false)), at(30, SetPoint(30)),
          // less demand: the second drive slows down below its removal frequency
          at(33, Word(mux::RemoveRequest, true)), at(33, Shows(DISPLAY(dspDestagingTimer1), 3, true, 2.0)),
          at(45, RunSwitch(false, 2)), at(45, Pumps(1)), at(45, Pumps(1, 2)), at(45, Word(mux::LagSpeed, false)),
          at(50, Stopped(2)), at(60, FeedbackNear(30, 0.5)), at(60, HzNear(48, 0.5)),
          at(60, Shows(DISPLAY(dspDestagingTimer1), 5, false))}},

        {"the duplex never runs a third pump",
         {Kind::SimulatorTV2},
         plus(kNetwork, {{"Q1-01", 90}, {"P9-25", 3}}),
         {at(0, Run(true)), at(40, Pumps(2)), at(40, HzNear(45, 0.1)), at(40, HzNear(60, 0.1, 2)),
          at(40, Word(mux::Pump3, false)), at(40, Word(mux::AddRequest, false))}},

        {"a pump limit below two never adds a pump",
         kBoth,
         plus(kNetwork, {{"Q1-01", 90}, {"P9-25", 1}}),
         {at(0, Run(true)), at(30, HzNear(60, 0.1)), at(30, Pumps(1)), at(30, RunSwitch(false, 2))}},

        {"a triplex limited to two pumps never starts the third drive",
         {Kind::SimulatorTV3},
         plus(kNetwork, {{"Q1-01", 90}, {"P9-25", 2}}),
         {at(0, Run(true)), at(60, Pumps(2)), at(60, HzNear(60, 0.1, 2)), at(60, RunSwitch(false, 3)),
          at(60, Stopped(3))}},

        {"the third drive joins when the second runs at the add frequency; the second drive then counts its "
         "own lag speed delay, once; the pumps leave in the reverse order",
         {Kind::SimulatorTV3},
         plus(kNetwork, {{"Q1-01", 80}, {"P9-25", 3}}),
         {at(0, Run(true)), at(10, Pumps(2)),
          // the master at its lag speed below the add frequency; drive 2 at full speed asks for drive 3
          at(17, HzNear(45, 0.1)), at(17, HzNear(60, 0.1, 2)), at(17, Word(mux::AddRequest, true)),
          at(17, RunSwitch(false, 3)), at(TRIPLEX_ADDED, RunSwitch(true, 3)), at(TRIPLEX_ADDED, Pumps(3)),
          at(TRIPLEX_ADDED, Pumps(3, 2)), at(TRIPLEX_ADDED, Pumps(3, 3)),
          at(TRIPLEX_ADDED, Word(mux::LagSpeedDelay, false)), at(TRIPLEX_ADDED, Word(mux::LagSpeed, true, 2)),
          at(TRIPLEX_ADDED, Shows(DISPLAY(dspLagFixedTimer1), 5, false)),
          at(TRIPLEX_ADDED + 1, Shows(DISPLAY(dspLagFixedTimer1), 2.3, true, 0.6, 2)),
          at(TRIPLEX_ADDED + 1, HzNear(60, 0.1, 2)), at(60, HzNear(45, 0.1, 2)),
          at(60, Shows(DISPLAY(dspLagFixedTimer1), 5, false, 0.1, 2)),
          at(60, NeverCounted(DISPLAY(dspLagFixedTimer1), 3)), at(60, FeedbackNear(80, 0.5)), at(60, HzAbove(20, 3)),
          at(60, Pumps(3)), at(60, Word(mux::LagSpeed, true, 2)), at(60, Word(0xFFFF, false, 3)), at(60, SetPoint(30)),
          // drive 3 goes first; drive 2 then regulates again
          at(THIRD_GONE, RunSwitch(false, 3)), at(THIRD_GONE, Pumps(2)),
          at(THIRD_GONE, Word(mux::Pump2 | mux::LagSpeed, true)), at(THIRD_GONE, Word(mux::Pump3, false)),
          at(THIRD_GONE, Word(0xFFFF, false, 2)), at(90, RunSwitch(false, 2)), at(90, Pumps(1)),
          at(90, Word(0xFFFF, false)), at(100, FeedbackNear(30, 0.5))}},

        {"with the lag drive followed, the lag speed passes along the chain of three",
         {Kind::SimulatorTV3},
         plus(kNetwork, {{"Q1-01", 80}, {"P9-25", 3}, {"P9-05", 3}, {"P9-30", 90}, {"P9-31", 0}}),
         {at(0, Run(true)), at(60, Pumps(3)), at(60, FeedbackNear(80, 0.5)), at(60, Follows(2, 3, 90)),
          at(60, Follows(1, 2, 90))}},

        {"a high feedback removes the last drive at once, without a stabilization hold",
         kBoth,
         plus(kNetwork, {{"Q1-01", 55}, {"P9-18", 90}}),
         {at(0, Run(true)), at(30, Pumps(2)), at(30, Feedback(95)), at(30.1, Pumps(1)), at(30.1, RunSwitch(false, 2)),
          at(30.1, Word(mux::Stabilizing, false))}},

        {"a low feedback removes the last drive at once as well",
         kBoth,
         plus(kNetwork, {{"Q1-01", 55}, {"P9-34", 40}}),
         {at(0, Run(true)), at(30, Pumps(2)), at(30, FeedbackNear(55, 0.5)), at(30, Valve(100)), at(30.2, Pumps(1)),
          at(30.2, RunSwitch(false, 2))}},

        {"a follower that faults drops out: the master removes it and carries on alone",
         {Kind::SimulatorTV2},
         plus(kNetwork, {{"Q1-01", 55}, {"H1-02", 0x20}}),
         {at(0, Run(true)), at(30, Pumps(2)), at(30, Input(2, true, 2)), at(30.2, Input(2, false, 2)),
          at(31, Lit(LAMP(DRIVE_FAULT_LED), 2)), at(31, Lit(LAMP(EXT_PUMP_FAULT_LED), 2)), at(31, Stopped(2)),
          at(31, Master(true)), at(31, RunSwitch(true)), at(31, HzNear(45, 0.1)), at(38, Pumps(1)),
          at(38, HzNear(60, 0.1)), at(38, Lit(LAMP(SYSTEM_OK_LED))), at(38, FeedbackNear(37.5, 0.1)),
          // the reset clears the follower's fault and switches the system off
          at(40, Reset()), at(40.2, Dark(LAMP(DRIVE_FAULT_LED), 2)), at(40.2, RunSwitch(false)),
          at(40.2, Master(true))}},

        {"the followers carry the demand while the master waits for its restart, counting the pumps that run; "
         "the restarted master takes its role back and stages again",
         {Kind::SimulatorTV3},
         plus(kNetwork, {{"Q1-01", 80}, {"P9-25", 3}, {"H1-02", 0x83}, {"L5-01", 3}, {"L5-53", 1}, {"L5-04", 20}}),
         {at(0, Run(true)),
          at(60, Pumps(3)),
          at(60, Input(2, true)),
          at(61, Lit(LAMP(THERMOSTAT_FAULT_LED))),
          at(61, Lit(LAMP(AUTO_RESTART_LED))),
          at(61, Input(2, false)),
          at(61, Master(false)),
          at(61, Stopped()),
          at(61, RunSwitch(true)),
          at(61, RunSwitch(true, 2)),
          at(61, RunSwitch(true, 3)),
          at(61, Pumps(2, 2)),
          at(61, Pumps(2, 3)),
          at(65, Word(0xFFFF, false, 2)),
          at(75, HzNear(60, 0.1, 2)),
          at(75, HzNear(60, 0.1, 3)),
          at(75, FeedbackNear(75, 0.1)),
          at(82, Master(true)),
          at(82, Dark(LAMP(DRIVE_FAULT_LED))),
          at(140, Pumps(3)),
          at(140, FeedbackNear(80, 0.5))}},

        {"the buttons stop the followers while the master is faulted and give the role back for good",
         {Kind::SimulatorTV3},
         plus(kNetwork, {{"Q1-01", 80}, {"P9-25", 3}, {"H1-02", 0x83}, {"L5-01", 3}, {"L5-53", 1}, {"L5-04", 60}}),
         {at(0, Run(true)), at(60, Pumps(3)), at(60, Input(2, true)), at(61, Input(2, false)), at(61, Master(false)),
          at(65, Run(false)), at(65.1, Master(true)), at(65.1, RunSwitch(false, 2)), at(66, RunSwitch(false, 3)),
          at(70, Master(true)), at(70, Lit(LAMP(DRIVE_FAULT_LED))), at(70, Stopped(2)), at(70, Stopped(3)),
          at(70, Pumps(0, 2)), at(70, Reset()), at(70.2, Master(true)), at(70.2, Run(true)), at(130, Pumps(3)),
          at(130, FeedbackNear(80, 0.5))}},

        {"on contactors the drive stages by its own speed, without a lag speed or remaining times",
         kBoth,
         {{"P1-01", 1}, {"P3-03", 58}, {"P3-05", 2}, {"P3-50", 40}, {"P3-09", 2}, {"b5-03", 1}, {"Q1-01", 55}},
         {at(0, Run(true)), at(20, Pumps(2)), at(20, RunSwitch(true, 2)), at(20, Word(mux::Pump2, true)),
          at(20, Word(mux::LagSpeed, false)), at(20, Shows(DISPLAY(dspStagingTimer1), 2, false)),
          at(20, FeedbackNear(55, 0.5)), at(20, SetPoint(15)), at(40, Pumps(1)), at(40, RunSwitch(false, 2)),
          at(40, Shows(DISPLAY(dspDestagingTimer1), 2, false))}},

        {"a pump mode without staging never starts another drive",
         kBoth,
         plus(kNetwork, {{"Q1-01", 90}, {"P1-01", 2}}),
         {at(0, Run(true)), at(30, HzNear(60, 0.1)), at(30, Pumps(1)), at(30, RunSwitch(false, 2)),
          at(30, Word(0xFFFF, false))}},

        {"without P9-25 the number of network pumps is the limit",
         {Kind::SimulatorTV2},
         plus(kNetwork, {{"Q1-01", 55}, {"P9-23", 2}}),
         {at(0, Act([](PumpScenario& s) { s.parameters.Prm("P9-25").Visible_Prm = false; })), at(0, Run(true)),
          at(30, Pumps(2)), at(30, FeedbackNear(55, 0.5))}},
    };
    return table;
}

#undef LAMP
#undef DISPLAY

} // namespace

TEST(NetworkedScenarios, StagingLagSpeedAndFaults)
{
    for (const NetworkScenario& scenario : NetworkScenarios()) {
        for (Kind kind : scenario.kinds) {
            PumpScenario s(kind);
            for (const auto& [number, value] : scenario.settings)
                s.parameters.Set(number, value);
            s.Show();
            s.window.ValvePosition = 50;
            s.window.MoveFeedback(0);
            RunScript(s, scenario.steps,
                      std::string(scenario.name) + (kind == Kind::SimulatorTV2 ? " (duplex)" : " (triplex)"));
        }
    }
}

TEST(NetworkExchange, RunCommandsSpeedsAndCountsBetweenTheDrives)
{
    PumpScenario s(Kind::SimulatorTV3);
    s.Show();
    TTvMaxDrive& master = s.drive(1);
    TSimulatorUnit& unit = s.unit;
    // Stopped drives: nothing runs, and at zero speed the exchange leaves the run lamp alone.
    for (int32_t n = 1; n <= 3; ++n)
        s.drive(n).inv_sts_case = inv::ZeroSpeed;
    s.window.RunLed = true;
    unit.TransferNetworkRecords();
    EXPECT_FALSE(s.window.boolDriveRunning);
    EXPECT_TRUE(s.window.RunLed);
    // One drive runs, another stands: running, but the lamp is still left alone.
    s.drive(3).inv_sts_case = inv::Running;
    s.window.RunLed = false;
    unit.TransferNetworkRecords();
    EXPECT_TRUE(s.window.boolDriveRunning);
    EXPECT_FALSE(s.window.RunLed);

    // The master's staging word starts drive 2 (not 3), their speeds come back, the count goes out.
    master.multiplex_control = mux::Pump2;
    master.pumps_running = 2;
    s.drive(2).output_frequency_U2 = 41.5;
    s.drive(3).output_frequency_U2 = 12.25;
    s.drive(2).pumps_running = 7;
    unit.TransferNetworkRecords();
    EXPECT_TRUE(s.drive(2).SInput(1));
    EXPECT_TRUE(s.drive(2).boolPumpBypassStart);
    EXPECT_FALSE(s.drive(3).SInput(1));
    EXPECT_FALSE(s.drive(3).boolPumpBypassStart);
    EXPECT_DOUBLE_EQ(master.output_frequency_U2_Pump2, 41.5);
    EXPECT_DOUBLE_EQ(master.output_frequency_U2_Pump3, 12.25);
    EXPECT_EQ(s.drive(2).pumps_running, 2);
    EXPECT_EQ(s.drive(3).pumps_running, 2);

    // The third pump: the master's lag speed delay ends at once, drive 2 starts its own, once.
    master.multiplex_control = mux::Pump2 | mux::Pump3 | mux::LagSpeed | mux::LagSpeedDelay;
    master.pumps_running = 3;
    unit.TransferNetworkRecords();
    EXPECT_EQ(master.multiplex_control, mux::Pump2 | mux::Pump3 | mux::LagSpeed);
    EXPECT_EQ(s.drive(2).multiplex_control, mux::LagSpeed | mux::LagSpeedDelay);
    EXPECT_TRUE(s.drive(3).SInput(1));
    clear_bit(s.drive(2).multiplex_control, mux::LagSpeedDelay);
    unit.TransferNetworkRecords();
    EXPECT_EQ(s.drive(2).multiplex_control, mux::LagSpeed);

    // The master cleared its word: the followers lose their run commands.
    master.multiplex_control = 0;
    unit.TransferNetworkRecords();
    EXPECT_FALSE(s.drive(2).SInput(1));
    EXPECT_FALSE(s.drive(3).SInput(1));
}

TEST(NetworkExchange, WithoutAMasterTheFollowersKeepTheirRunCommandsAndCountThePumpsThatRun)
{
    PumpScenario s(Kind::SimulatorTV3);
    s.Show();
    TTvMaxDrive& master = s.drive(1);
    master.multiplex_control = mux::Pump2 | mux::Pump3 | mux::LagSpeed;
    master.pumps_running = 3;
    s.unit.TransferNetworkRecords();
    // The master drops out (a fault took its role): drives 2 and 3 run on.
    master.SetFollower();
    master.multiplex_control = 0;
    master.inv_sts_case = inv::ZeroSpeed | inv::DriveFault;
    s.drive(2).inv_sts_case = inv::Running;
    s.drive(3).inv_sts_case = inv::Running;
    s.drive(2).output_frequency_U2 = 50;
    s.unit.TransferNetworkRecords();
    EXPECT_TRUE(s.drive(2).SInput(1));
    EXPECT_TRUE(s.drive(3).SInput(1));
    EXPECT_EQ(s.drive(2).pumps_running, 2);
    EXPECT_EQ(s.drive(3).pumps_running, 2);
    EXPECT_DOUBLE_EQ(master.output_frequency_U2_Pump2, 0); // nothing comes back
}

// The scan that adds the second pump does not also ask to remove it: the
// drive just told to start still stands (rule 0), and the demand that called
// for it is no surplus yet (rule 1, here with a level that always holds).
TEST(NetworkedStaging, ThePumpAddedInAScanIsNotJudgedForRemovalInThatScan)
{
    for (int32_t shutdownMode : {0, 1}) {
        PumpScenario s(Kind::SimulatorTV2);
        s.parameters.Set("P1-01", 3);
        s.parameters.Set("P9-11", 0); // add at once
        s.parameters.Set("P9-12", shutdownMode);
        s.parameters.Set("P9-14", -100);
        s.Show();
        s.window.ValvePosition = 100;
        s.window.btnAutoClick();
        TTvMaxDrive& master = s.drive(1);
        // The master at full speed in its running state, the follower standing.
        master.operation_status = 2;
        master.pumps_running = 1;
        for (int32_t scan = 0; scan < 5 && master.pumps_running < 2; ++scan) {
            master.output_frequency_perc = 100;
            master.case_apl();
        }
        ASSERT_EQ(master.pumps_running, 2) << shutdownMode;
        EXPECT_EQ(master.multiplex_control, mux::Pump2 | mux::Stabilizing | mux::LagSpeed | mux::LagSpeedDelay)
            << shutdownMode;
    }
}

// The drives of a network feed one header: each drive's scan sees the feedback
// raised by the sum of all pump speeds, and the current scaled from the sum of
// all currents.
TEST(NetworkedPumpSystem, EveryDriveSeesTheHeaderOfAllPumps)
{
    struct Case {
        Kind kind;
        std::vector<double> perc, current;
        double valve, slider;
        double feedback, scaledCurrent;
    } cases[] = {
        // 60 % + 40 %, valve at 50 % (V = 0.25): 35 A less 1.0 x 0.75 x 0.8 x 35.
        {Kind::SimulatorTV3, {60, 40, 0}, {20, 15, 0}, 50, 0, 37.5, 14},
        {Kind::SimulatorTV2, {50, 50}, {10, 10}, 50, 10, 10 + 0.75 * 0.5 * 100, 20 - 0.75 * 0.8 * 20},
        // All at full speed with the valve shut: limited to the range.
        {Kind::SimulatorTV3, {100, 100, 100}, {5, 5, 5}, 0, 0, 100, 15 - 3 * 0.8 * 15},
        // Valve fully open: the speeds add nothing.
        {Kind::SimulatorTV2, {100, 100}, {5, 5}, 100, 20, 20, 10},
        // Stopped: the slider's feedback.
        {Kind::SimulatorTV3, {0, 0, 0}, {0, 0, 0}, 0, 30, 30, 0},
    };
    for (const Case& c : cases) {
        PumpScenario s(c.kind);
        s.Show();
        s.window.ValvePosition = c.valve;
        s.window.MoveFeedback(c.slider);
        const int32_t count = s.unit.DriveCount();
        for (int32_t n = 1; n <= count; ++n) {
            s.drive(n).output_frequency_perc = c.perc[static_cast<std::size_t>(n - 1)];
            s.drive(n).OutputCurrentValue = c.current[static_cast<std::size_t>(n - 1)];
        }
        for (int32_t n = 1; n <= count; ++n) {
            s.drive(n).case_apl();
            EXPECT_NEAR(s.drive(n).pump_feedback, c.feedback, 1e-9) << count << " drives, drive " << n;
            EXPECT_NEAR(s.drive(n).scaled_output_current, c.scaledCurrent, 1e-9) << count << " drives, drive " << n;
        }
    }
}
