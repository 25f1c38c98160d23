// The logic of the duplex and triplex windows on the fixture drive, in
// simulated time: two and three pumps to the set point, the pipes, header and
// flow, the run buttons that address the master, the current readouts, the
// staging displays' links and the run lamp.

#include "SimulatorScenario.h"
#include "pumpmodel/PumpFixtureDemands.h"

#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"
#include "platform/Messages.h"
#include "pumpmodel/StatusBits.h"
#include "simulators/SimulatorWindowTraits.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

// A demand that N pumps share: valve at 50 %, feedback 0 (one pump at full
// speed gives 37.5 PSI), three pumps allowed, the lag drives at 45 Hz and
// removed at or below 20 Hz, a quick integral.
struct Network : SimulatorScenario {
    explicit Network(const TSimulatorWindowTraits& Traits, double SetPoint = 55) : SimulatorScenario(Traits)
    {
        pump_fixture::SetNetworkedPumps(parameters, SetPoint);
    }
    TTvMaxDrive& drive(int32_t n) { return unit.SimDrive(n); }
    void ShowDemand()
    {
        controller.FormShow();
        controller.MoveValve(50);
        controller.MoveFeedback(0);
    }
};

} // namespace

TEST(NetworkedWindow, TwoAndThreePumpsHoldTheSetPoint)
{
    for (const auto& [traits, setPoint, pumps] :
         {std::tuple{&DuplexWindowTraits(), 55.0, 2}, std::tuple{&TriplexWindowTraits(), 80.0, 3}}) {
        Network s(*traits, setPoint);
        std::map<int32_t, int> chartPoints;
        s.controller.AddChartPoint = [&](int32_t n, double, double) { ++chartPoints[n]; };
        s.ShowDemand();
        // Roles and addresses at every showing.
        for (int32_t n = 1; n <= s.unit.DriveCount(); ++n) {
            EXPECT_EQ(s.drive(n).boolMasterDrive, n == 1);
            EXPECT_EQ(s.drive(n).intNodeAddress, n);
        }
        EXPECT_TRUE(s.controller.CHARTTIMER.Enabled());
        s.controller.btnAutoClick();
        EXPECT_TRUE(s.c().S[1]);
        EXPECT_TRUE(s.drive(1).SInput(1));
        s.RunSeconds(60);

        const TSimulatorControls& c = s.c();
        EXPECT_NEAR(s.drive(1).pump_feedback, setPoint, 0.5) << pumps;
        EXPECT_EQ(s.drive(1).pumps_running, pumps);
        EXPECT_TRUE(s.controller.boolDriveRunning);
        EXPECT_TRUE(c.RUNLED);
        for (int32_t n = 1; n <= pumps; ++n) {
            const TSimPumpControls& p = c.Pump[n];
            EXPECT_TRUE(p.Lamps.DRIVE_RUN_LED.lit) << n;
            EXPECT_TRUE(p.Lamps.SYSTEM_OK_LED.lit) << n;
            EXPECT_GT(p.FOUT.Value, 20) << n;
            EXPECT_DOUBLE_EQ(p.FOUT.Value, s.drive(n).Fout1Value);
            EXPECT_TRUE(p.MotorTurning) << n;
            EXPECT_TRUE(p.PipesFlowing) << n;
            EXPECT_DOUBLE_EQ(p.MotorCurrentDisplay.Value, c.Output_CurrentValve.Position);
            EXPECT_GT(chartPoints[n], 1000) << n; // 20 a second
        }
        // The master at its lag speed; the drive that joined last regulates.
        EXPECT_NEAR(c.FOUT1.Value, 45, 0.1);
        EXPECT_TRUE(c.HeaderFlowing);
        EXPECT_EQ(c.Pump[1].Lamps.dspStagingTimer1.colour, kIdleDisplayColour);
        EXPECT_DOUBLE_EQ(c.Pump[1].Lamps.dspStagingTimer1.value, 5);
    }
}

TEST(NetworkedWindow, PipesHeaderAndFlow)
{
    struct Case {
        const TSimulatorWindowTraits* traits;
        std::vector<double> speeds; // output_frequency_perc of drive 1, 2, 3
        double valve;
        std::vector<int32_t> intervals; // 0: the pump's pipes show no flow
        int32_t header;                 // the header's interval, -1 no flow
    };
    const Case cases[] = {
        {&DuplexWindowTraits(), {0, 0}, 100, {0, 0}, -1},
        {&DuplexWindowTraits(), {50, 0}, 100, {51, 0}, 51},
        {&DuplexWindowTraits(), {0, 80}, 50, {0, 61}, 61},
        {&DuplexWindowTraits(), {50, 80}, 100, {51, 21}, 21},
        {&DuplexWindowTraits(), {50, 80}, 0, {101, 101}, -1}, // a shut valve: the pumps' pipes still flow
        {&TriplexWindowTraits(), {0, 0, 0}, 100, {0, 0, 0}, -1},
        {&TriplexWindowTraits(), {0, 80, 0}, 50, {0, 71, 0}, 5},
        {&TriplexWindowTraits(), {0, 0, 100}, 100, {0, 0, 11}, 5},
    };
    for (const Case& k : cases) {
        Network s(*k.traits);
        s.controller.FormShow();
        s.controller.MoveValve(k.valve);
        for (int32_t n = 1; n <= s.unit.DriveCount(); ++n)
            s.drive(n).output_frequency_perc = k.speeds[static_cast<std::size_t>(n - 1)];
        s.controller.MotorSimulatorTimerTimer();
        for (int32_t n = 1; n <= s.unit.DriveCount(); ++n) {
            const TSimPumpControls& p = s.c().Pump[n];
            const int32_t want = k.intervals[static_cast<std::size_t>(n - 1)];
            EXPECT_EQ(p.PipesFlowing, want != 0) << k.traits->FormClass.toStdString() << " drive " << n;
            if (want != 0) {
                EXPECT_EQ(p.PipeFlowInterval, want) << k.traits->FormClass.toStdString() << " drive " << n;
            }
        }
        EXPECT_EQ(s.c().HeaderFlowing, k.header >= 0) << k.traits->FormClass.toStdString();
        if (k.header >= 0) {
            EXPECT_EQ(s.c().HeaderFlowInterval, k.header) << k.traits->FormClass.toStdString();
        }
    }

    // The flow of both pumps through the valve, in the units of P6-06.
    Network s(DuplexWindowTraits());
    s.controller.FormShow();
    s.controller.MotorSimulatorTimerTimer();
    EXPECT_EQ(s.c().FlowUnits, QStringLiteral(" GPM ")); // no P6-06: the design's units
    s.parameters.Add({"P6-06", 0, 0, 6000, 0.1, 1, pump_fixture::kDecimal, "L/min"});
    InvalidateParameterMirrorIndex(1);
    s.drive(1).Flow1Value = 50; // P6-01 of 100 at 50 %
    s.drive(2).Flow1Value = 50;
    s.controller.MoveValve(100);
    s.controller.MotorSimulatorTimerTimer();
    EXPECT_DOUBLE_EQ(s.c().FLOW_DISPLAY.Value, 100);
    EXPECT_EQ(s.c().FlowUnits, QStringLiteral(" L/min"));
    s.controller.MoveValve(50);
    s.controller.MotorSimulatorTimerTimer();
    EXPECT_DOUBLE_EQ(s.c().FLOW_DISPLAY.Value, 50);
}

TEST(NetworkedWindow, RunButtonsAddressTheMasterAndRestoreTheRoles)
{
    Network s(TriplexWindowTraits());
    s.ShowDemand();
    // A fault of the master took the roles; the followers still run on their last command.
    s.drive(1).SetFollower();
    s.drive(1).errsts = err::ExternalFault;
    set_bit(s.drive(1).inv_sts_case, inv::DriveFault);
    s.drive(2).SetSInput(1, true);
    s.drive(3).SetSInput(1, true);
    s.c().S[1] = true;
    // While no drive is the master, the run switch reaches no drive.
    s.controller.S1Change();
    EXPECT_FALSE(s.drive(1).SInput(1));

    // Auto with the master faulted: the roles come back, every run input off, S1 off again.
    s.controller.btnAutoClick();
    EXPECT_TRUE(s.drive(1).boolMasterDrive);
    EXPECT_FALSE(s.drive(2).boolMasterDrive);
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_FALSE(s.drive(n).SInput(1)) << n;
    EXPECT_FALSE(s.c().S[1]);

    // The reset clears each faulted drive, and switches S1 off; then Auto runs the master.
    s.drive(3).errsts = err::Thermostat;
    set_bit(s.drive(3).inv_sts_case, inv::DriveFault | inv::AutoRestartPending);
    s.controller.btnResetButtonClick();
    for (int32_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(s.drive(n).errsts, 0) << n;
        EXPECT_FALSE(is_bit_on(s.drive(n).inv_sts_case, inv::DriveFault)) << n;
        EXPECT_FALSE(is_bit_on(s.drive(n).inv_sts_case, inv::AutoRestartPending)) << n;
    }
    s.controller.btnAutoClick();
    EXPECT_TRUE(s.c().S[1]);
    EXPECT_TRUE(s.drive(1).SInput(1));

    // While SimDrive1 is the master, Off leaves the followers' run commands to the exchange.
    s.drive(2).SetSInput(1, true);
    set_bit(s.drive(2).inv_sts_case, inv::AutoRestartPending);
    s.controller.btnOffClick();
    EXPECT_FALSE(s.c().S[1]);
    EXPECT_FALSE(s.drive(1).SInput(1));
    EXPECT_TRUE(s.drive(2).SInput(1));
    EXPECT_FALSE(is_bit_on(s.drive(2).inv_sts_case, inv::AutoRestartPending));

    // A fault of a follower alone also turns S1 off, and leaves the master's fault state alone.
    s.controller.btnAutoClick();
    s.drive(2).errsts = err::LowFeedback;
    set_bit(s.drive(2).inv_sts_case, inv::DriveFault);
    s.controller.btnResetButtonClick();
    EXPECT_FALSE(s.c().S[1]);
    EXPECT_FALSE(s.drive(1).SInput(1));
    EXPECT_EQ(s.drive(2).errsts, 0);
}

TEST(NetworkedWindow, EachRunningDriveTakesTheSlidersCurrent)
{
    Network s(DuplexWindowTraits());
    s.controller.FormShow();
    s.controller.MoveValve(100);
    s.controller.MoveOutputCurrent(6);
    s.drive(2).inv_sts_case = inv::Running;
    s.drive(1).inv_sts_case = inv::ZeroSpeed;
    s.controller.Output_CurrentPositionChange();
    EXPECT_DOUBLE_EQ(s.c().Pump[1].MotorCurrentDisplay.Value, 0);
    EXPECT_DOUBLE_EQ(s.drive(1).OutputCurrentValue, 0);
    EXPECT_DOUBLE_EQ(s.c().Pump[2].MotorCurrentDisplay.Value, 6);
    EXPECT_DOUBLE_EQ(s.drive(2).OutputCurrentValue, 6);
    EXPECT_DOUBLE_EQ(s.c().MotorCurrentDisplayA.Value, 6);
    s.drive(2).inv_sts_case = inv::ZeroSpeed;
    s.controller.Output_CurrentPositionChange();
    EXPECT_DOUBLE_EQ(s.c().MotorCurrentDisplayA.Value, 0);
    EXPECT_DOUBLE_EQ(s.drive(2).OutputCurrentValue, 0);
}

TEST(NetworkedWindow, StagingDisplaysAndFlowOpenTheirParameters)
{
    Network s(DuplexWindowTraits());
    s.controller.FormShow();
    ScriptedKeypad keypad(TypeAndEnter(QStringLiteral("7")));
    for (const auto& [control, number] : {std::pair{"dspStagingTimer1", "P9-11"},
                                          {"dspDestagingTimer1", "P9-15"},
                                          {"dspLagFixedTimer1", "P9-07"},
                                          {"FLOW_DISPLAY", "P6-01"}}) {
        s.controller.ParameterLinkClick(QString::fromLatin1(control));
        EXPECT_EQ(keypad.title, QString::fromLatin1(number) + QStringLiteral(" title")) << control;
        EXPECT_DOUBLE_EQ(s.parameters.Get(number), 7) << control;
    }
    EXPECT_EQ(FindParameterLink(QStringLiteral("FLOW_DISPLAY"))->Hint,
              QStringLiteral("Click to set flow meter scaling"));
}

TEST(NetworkedWindow, WhileAFollowerRunsTheKeypadRefusesParametersFixedDuringRun)
{
    Network s(DuplexWindowTraits());
    s.controller.FormShow();
    s.parameters.Prm("P9-11").Change_Flag = 0;
    s.drive(2).inv_sts_case = inv::Running;
    s.drive(1).inv_sts_case = inv::ZeroSpeed;
    s.controller.MotorSimulatorTimerTimer(); // the exchange: the system runs
    ASSERT_TRUE(s.controller.boolDriveRunning);
    ScriptedKeypad keypad(TypeAndEnter(QStringLiteral("9")));
    keypad.answers.setDefaultAnswer(mrOk);
    s.controller.ParameterLinkClick(QStringLiteral("dspStagingTimer1"));
    EXPECT_EQ(keypad.shown, 0);
    EXPECT_DOUBLE_EQ(s.parameters.Get("P9-11"), 5);
}

TEST(NetworkedWindow, WhileTheMasterIsFaultedTheTriplexRunLampBlinksForAFollowersRunCommand)
{
    for (const auto* traits : {&DuplexWindowTraits(), &TriplexWindowTraits()}) {
        Network s(*traits);
        s.controller.FormShow();
        set_bit(s.drive(1).inv_sts_case, inv::DriveFault);
        set_bit(s.drive(2).pump_control, pc::RunCommand);
        s.c().RUNLED = false;
        s.controller.OperatorLedTimerTimer();
        const bool first = s.c().RUNLED;
        s.controller.OperatorLedTimerTimer();
        if (traits == &TriplexWindowTraits()) {
            EXPECT_TRUE(first);
            EXPECT_FALSE(s.c().RUNLED);
        } else {
            EXPECT_FALSE(first); // the duplex looks at the master only
            EXPECT_FALSE(s.c().RUNLED);
        }
    }
}

TEST(NetworkedWindow, NoPictureForTheSeries357Drive)
{
    Network s(TriplexWindowTraits());
    DriveRecord(1).Inverter_Series_ID = 357;
    s.controller.FormShow();
    EXPECT_EQ(s.c().Picture, TDrivePicture::None);
    DriveRecord(1).Inverter_Series_ID = 0;
}
