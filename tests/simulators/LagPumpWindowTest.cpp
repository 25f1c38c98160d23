// The logic of the lag pump window on the fixture drive, in simulated time:
// the pump system for one to three lag pumps, the selector of their number,
// the set-point boost on the slider, the pipes, lamps and flow of the lag
// pumps, and the window's own parameter links.

#include "SimulatorScenario.h"
#include "pumpmodel/PumpFixtureDemands.h"

#include "model/DriveRecords.h"
#include "pumpmodel/StatusBits.h"
#include "simulators/SimulatorWindowTraits.h"

#include <gtest/gtest.h>

#include <map>

namespace
{

// Lag pumps on contactors added at 58 Hz after 2 s and removed at 40 Hz or
// less after 2 s, a hold of 2 s, a quick integral; a demand that needs every
// pump (valve at 50 %, feedback 0, set point 55 of 100).
struct LagPumpWindow : SimulatorScenario {
    explicit LagPumpWindow(int LagPumps = 3) : SimulatorScenario(LagPumpWindowTraits())
    {
        pump_fixture::SetLagPumps(parameters, LagPumps);
    }
    void ShowDemand()
    {
        controller.FormShow();
        controller.MoveValve(50);
        controller.MoveFeedback(0);
    }
    bool shown(const char* component) { return c().Shown.value(QString::fromLatin1(component), false); }
};

} // namespace

TEST(LagPumpWindow, ShowsThePumpSystemOfTheNumberOfLagPumps)
{
    struct Case {
        double p300;
        int32_t item;     // the selector's item
        int32_t pictured; // the picture of this many pumps is the one shown
        std::vector<const char*> shown, hidden;
    };
    const Case cases[] = {
        {1,
         0,
         2,
         {"Pump2_Pipe04", "imgContactor1Off"},
         {"PUMP3_MODE1", "MOTOR3_MODE1A", "Pump3_Pipe01", "Pump2_Pipe03", "PUMP4_MODE1", "Pump3_pipe04",
          "imgContactor2Off", "imgContactor3Off", "imgContactor1On"}},
        {2,
         1,
         3,
         {"PUMP3_MODE1", "MOTOR3_MODE1A", "Pump3_Pipe02", "Pump2_Pipe03", "Pump3_pipe04", "imgContactor2Off"},
         {"PUMP4_MODE1", "Pump4_Pipe01", "Pump3_Pipe03", "Pump2_Pipe04", "imgContactor3Off", "imgContactor2On"}},
        {3,
         2,
         4,
         {"PUMP4_MODE1", "MOTOR4_MODE1A", "Pump4_Pipe02", "Pump3_Pipe03", "Pump4_Pipe03", "imgContactor3Off"},
         {"Pump3_pipe04", "Pump2_Pipe04", "imgContactor3On"}},
        // any other number shows three
        {5, 2, 4, {"PUMP4_MODE1", "Pump4_Pipe03"}, {"Pump2_Pipe04"}},
    };
    for (const Case& k : cases) {
        for (int32_t series : {352, 357}) {
            LagPumpWindow s(1);
            s.parameters.Set("P3-00", k.p300);
            DriveRecord(1).Inverter_Series_ID = series;
            s.controller.FormShow();
            const TSimulatorControls& c = s.c();
            EXPECT_EQ(c.LagPumpsItemIndex, k.item) << k.p300;
            for (const char* name : k.shown)
                EXPECT_TRUE(s.shown(name)) << name << " with " << k.p300;
            for (const char* name : k.hidden)
                EXPECT_FALSE(s.shown(name)) << name << " with " << k.p300;
            // Only the picture of this series with n lag pumps and pump 1.
            for (int32_t pumps = 2; pumps <= 4; ++pumps) {
                EXPECT_EQ(c.ImgPump[pumps - 1], series == 352 && pumps == k.pictured) << k.p300;
                EXPECT_EQ(c.ImgPumpTvOmni[pumps - 1], series == 357 && pumps == k.pictured) << k.p300;
            }
            EXPECT_EQ(c.Picture, series == 357 ? TDrivePicture::TvOMNI : TDrivePicture::TvMax);
            // The drive's motor current: E2-01 at most, half of it at the start, whatever the lag pumps.
            EXPECT_NEAR(c.Output_Current.Max, 10, 1e-9) << k.p300;
            EXPECT_NEAR(c.Output_Current.Position, 5, 1e-9) << k.p300;
            // The output labels keep their terminals' names.
            EXPECT_EQ(c.lblM1M2, QStringLiteral("M1-M2"));
        }
    }
    DriveRecord(1).Inverter_Series_ID = 0;

    // The model shows the contactor pictures of the pumps the system has.
    LagPumpWindow s(2);
    s.ShowDemand();
    s.RunSeconds(0.2);
    EXPECT_TRUE(s.controller.ContactorImageVisible(1, false));
    EXPECT_TRUE(s.controller.ContactorImageVisible(2, false));
    EXPECT_FALSE(s.controller.ContactorImageVisible(3, false));
    EXPECT_FALSE(s.controller.ContactorImageVisible(3, true));
}

TEST(LagPumpWindow, TheNumberOfLagPumpsChangesOnlyWhileThePumpStands)
{
    LagPumpWindow s(3);
    int information = 0;
    SimulatorServices().showInformation = [&](int32_t page) {
        EXPECT_EQ(page, 5);
        ++information;
    };
    s.ShowDemand();
    EXPECT_EQ(information, 1);
    s.RunSeconds(0.2);
    EXPECT_TRUE(s.c().LagPumpsEnabled);
    s.controller.btnAutoClick();
    s.RunSeconds(20);
    ASSERT_EQ(s.drive().pumps_running, 4);
    EXPECT_FALSE(s.c().LagPumpsEnabled);
    s.controller.LagPumpsChange(0);
    EXPECT_DOUBLE_EQ(s.parameters.Get("P3-00"), 3);
    EXPECT_EQ(s.c().LagPumpsItemIndex, 2);

    s.controller.btnOffClick();
    s.RunSeconds(10);
    EXPECT_TRUE(s.c().LagPumpsEnabled);
    s.controller.LagPumpsChange(1);
    // The simulation starts again with two lag pumps, without the information page.
    EXPECT_DOUBLE_EQ(s.parameters.Get("P3-00"), 2);
    EXPECT_EQ(information, 1);
    EXPECT_TRUE(s.controller.boolShowInfoOnShow);
    EXPECT_EQ(s.c().LagPumpsItemIndex, 1);
    EXPECT_TRUE(s.shown("PUMP3_MODE1"));
    EXPECT_FALSE(s.shown("PUMP4_MODE1"));
    EXPECT_TRUE(s.drive().CaseTimer.Enabled());
    EXPECT_DOUBLE_EQ(s.c().Feedback.Position, 50); // the sliders start again
    s.controller.MoveFeedback(0);
    s.controller.btnAutoClick();
    s.RunSeconds(20);
    EXPECT_EQ(s.drive().pumps_running, 3);
    EXPECT_EQ(s.drive().multiplex_control & (mux::Pump2 | mux::Pump3 | mux::Pump4), mux::Pump2 | mux::Pump3);
    SimulatorServices().showInformation = nullptr;
}

TEST(LagPumpWindow, TheBoostAfterARemovalHoldsTheSetPointSliderAndReturnsIt)
{
    LagPumpWindow s(2);
    s.parameters.Set("P3-10", 5);
    s.parameters.Set("P3-11", 10);
    s.ShowDemand();
    s.controller.btnAutoClick();
    s.RunSeconds(20);
    ASSERT_EQ(s.drive().pumps_running, 3);
    s.controller.MoveSetPoint(15);
    // The drive is below 40 Hz 1.7 s later; the first pump goes 2 s after that.
    s.RunSeconds(4);
    ASSERT_EQ(s.drive().pumps_running, 2);
    TSimulatorControls& c = s.c();
    EXPECT_DOUBLE_EQ(c.SetPoint.Position, 20);
    EXPECT_FALSE(c.SetPoint.Enabled);
    EXPECT_EQ(c.SetPoint.Background, simcolours::kSliderBoost);
    EXPECT_EQ(c.Feedback.Background, simcolours::kSliderBoost);
    EXPECT_TRUE(c.Feedback.Enabled);
    EXPECT_EQ(c.SETPOINT_EDITBOX.Text, QStringLiteral("20.0"));
    EXPECT_DOUBLE_EQ(s.parameters.Get("Q1-01"), 20);
    EXPECT_DOUBLE_EQ(s.drive().SetPointInput, 20);
    EXPECT_TRUE(c.Lamps.SETPOINT_BOOST_LED.lit);
    // A set point typed during the boost does not last.
    c.SETPOINT_EDITBOX.Text = QStringLiteral("30");
    s.controller.SETPOINT_EDITBOXExit();
    EXPECT_DOUBLE_EQ(c.SetPoint.Position, 20);
    // The second removal starts the boost again from 15; its end returns 15.
    s.RunSeconds(4.2);
    ASSERT_EQ(s.drive().pumps_running, 1);
    EXPECT_DOUBLE_EQ(c.SetPoint.Position, 20);
    s.RunSeconds(10);
    EXPECT_DOUBLE_EQ(c.SetPoint.Position, 15);
    EXPECT_TRUE(c.SetPoint.Enabled);
    EXPECT_EQ(c.SetPoint.Background, simcolours::kSliderBlue);
    EXPECT_DOUBLE_EQ(s.parameters.Get("Q1-01"), 15);
    EXPECT_FALSE(c.Lamps.SETPOINT_BOOST_LED.lit);
    EXPECT_DOUBLE_EQ(c.Lamps.dspSetpointBoost1.value, 10);
}

TEST(LagPumpWindow, ClosingDuringABoostKeepsTheSetPointBeforeIt)
{
    LagPumpWindow s(1);
    s.parameters.Set("P3-10", 5);
    s.parameters.Set("P3-11", 60);
    s.ShowDemand();
    s.controller.btnAutoClick();
    s.RunSeconds(20);
    s.controller.MoveSetPoint(15);
    s.RunSeconds(4);
    ASSERT_EQ(s.drive().pumps_running, 1);
    ASSERT_DOUBLE_EQ(s.parameters.Get("Q1-01"), 20);
    s.controller.FormClose();
    EXPECT_DOUBLE_EQ(s.parameters.Get("Q1-01"), 15);
    // Shown again, the window starts from the set point before the boost.
    s.controller.FormShow();
    EXPECT_DOUBLE_EQ(s.c().SetPoint.Position, 15);
    EXPECT_TRUE(s.c().SetPoint.Enabled);
}

TEST(LagPumpWindow, PipesLampsMotorsAndFlowOfTheLagPumps)
{
    struct Case {
        double speed;   // output_frequency_perc
        uint16_t word;  // multiplex_control
        uint16_t pumps; // pumps_running
        double valve;
        int32_t mainInterval; // 0: the main pipes show no flow
        double flow;          // through the valve
    };
    const Case cases[] = {
        {0, 0, 0, 100, 0, 0},
        {50, 0, 1, 100, 51, 50},
        {100, mux::Pump2 | mux::Pump3 | mux::Pump4, 4, 100, 1, 400},
        {80, mux::Pump2, 2, 50, 61, 90},
        // a shut valve: the main pipes still flow, the flow display shows 0
        {80, mux::Pump2 | mux::Pump3, 3, 0, 101, 0},
    };
    for (const Case& k : cases) {
        LagPumpWindow s(3);
        s.controller.FormShow();
        s.controller.MoveValve(k.valve);
        TTvMaxDrive& d = s.drive();
        d.output_frequency_perc = k.speed;
        d.multiplex_control = k.word;
        d.pumps_running = k.pumps;
        d.Flow1Value = k.speed + (k.pumps > 1 ? (k.pumps - 1) * 100 : 0); // P6-01 of 100
        put_bit(d.inv_sts_case, inv::Running, k.speed > 0);
        s.controller.MotorSimulatorTimerTimer();
        s.controller.MotorSimulatorTimerTimer(); // the motors follow the lamps of the tick before
        const TSimulatorControls& c = s.c();
        EXPECT_EQ(c.PipesFlowing, k.mainInterval != 0) << k.speed;
        if (k.mainInterval != 0) {
            EXPECT_EQ(c.PipeFlowInterval, k.mainInterval) << k.speed;
        }
        EXPECT_NEAR(c.FLOW_DISPLAY.Value, k.flow, 1e-9) << k.speed;
        EXPECT_EQ(c.LagPump[1].Running, k.speed > 0);
        EXPECT_EQ(c.LagPump[1].MotorTurning, k.speed > 0);
        const uint16_t masks[] = {mux::Pump2, mux::Pump3, mux::Pump4};
        for (int32_t pump = 2; pump <= 4; ++pump) {
            const bool on = is_bit_on(k.word, masks[pump - 2]);
            const TSimLagPump& p = c.LagPump[pump];
            EXPECT_EQ(p.Running, on) << pump;
            EXPECT_EQ(p.MotorTurning, on) << pump;
            EXPECT_EQ(p.PipesFlowing, on) << pump;
            if (on) {
                EXPECT_EQ(p.PipeFlowInterval, RoundHalfAway(101 - k.valve)) << pump;
            }
        }
    }
}

TEST(LagPumpWindow, ItsLinksOpenTheLagPumpParameters)
{
    const std::map<QString, QString> links = {{"dspStagingTimer1", "P3-05"},
                                              {"dspDestagingTimer1", "P3-09"},
                                              {"lblSetpointboost", "P3-10"},
                                              {"dspSetpointBoost1", "P3-11"},
                                              {"FLOW_DISPLAY", "P6-01"}};
    for (const auto& [control, parameter] : links) {
        LagPumpWindow s(3);
        s.controller.FormShow();
        ScriptedKeypad keypad(TypeAndEnter(QStringLiteral("7")));
        s.controller.ParameterLinkClick(control);
        EXPECT_EQ(keypad.title, parameter + QStringLiteral(" title")) << control.toStdString();
        EXPECT_DOUBLE_EQ(s.parameters.Get(parameter.toLatin1().constData()), 7) << control.toStdString();
    }
    EXPECT_EQ(FindParameterLink(LagPumpWindowTraits(), QStringLiteral("dspDestagingTimer1"))->Hint,
              QStringLiteral("Click to set shutdown pump delay time"));
    // The duplex keeps its own.
    EXPECT_EQ(FindParameterLink(DuplexWindowTraits(), QStringLiteral("dspDestagingTimer1"))->Parameter,
              QStringLiteral("P9-15"));
}
