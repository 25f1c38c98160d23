// The lag pump window as widgets on the fixture drive: three lag pumps staged
// in simulated time and shown with their lamps, contactors, motors, pipes and
// flow, the staging and boost displays, and the selector of the number of lag
// pumps, read from the widgets.

#include "SimulatorScenario.h"
#include "pumpmodel/PumpFixtureDemands.h"

#include "EditingKeys.h"
#include "SimulatorFormOnFixture.h"

#include "controls/AnalogDisplay.h"
#include "controls/InstrumentSlider.h"
#include "controls/Led.h"
#include "controls/Motor.h"
#include "controls/Pipe.h"
#include "simulators/SimulatorPicture.h"
#include "simulators/SimulatorWindows.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

struct LagPumpFormOnFixture : SimulatorFormOnFixture<TSimTV2A> {
    LagPumpFormOnFixture()
    {
        pump_fixture::SetLagPumps(parameters, 3);
        parameters.Set("P3-10", 5.0);
        parameters.Set("P3-11", 10.0);
    }
    void type(QLineEdit* box, const QString& text) { editing_keys::TypeOver(box, text); }
};

QString LagNumbered(const char* pattern, int n)
{
    return QString::fromLatin1(pattern).arg(n);
}

} // namespace

TEST(LagPumpForm, RunsThreeLagPumpsAndChangesTheirNumberWhileStopped)
{
    LagPumpFormOnFixture w;
    TSimTV2A& f = w.form;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Simulator"));
    EXPECT_EQ(f.Sheet->size(), QSize(1000, 700));
    // The common window without gauges of speed, bladder and speed and current readouts.
    for (const char* hidden : {"FoutGauge", "RPMGauge", "advBladder", "MOTORRPM_OUTPUT1", "MotorCurrentDisplay1"})
        EXPECT_FALSE(w.visible(QString::fromLatin1(hidden))) << hidden;
    for (const char* shown : {"FOUT1", "FLOW_DISPLAY", "FeedbackGauge", "dspStagingTimer1", "dspDestagingTimer1",
                              "dspSetpointBoost1", "SETPOINT_BOOST_LED", "PUMP4_MODE1", "Pump4_Pipe03"})
        EXPECT_TRUE(w.visible(QString::fromLatin1(shown))) << shown;
    EXPECT_FALSE(w.visible(QStringLiteral("Pump2_Pipe04")));
    // Texts of this window.
    EXPECT_EQ(qobject_cast<QLabel*>(w.control(QStringLiteral("Label76")))->text(),
              QStringLiteral("Number of Lag Pumps:"));
    EXPECT_EQ(qobject_cast<QLabel*>(w.control(QStringLiteral("lblPOCSensed")))->text(), QStringLiteral("Pump OC"));
    EXPECT_EQ(w.control(QStringLiteral("lblMDMEMF"))->toolTip(),
              QStringLiteral("Click to set digital output function (MD-ME-MF)"));
    EXPECT_EQ(w.control(QStringLiteral("dspDestagingTimer1"))->toolTip(),
              QStringLiteral("Click to set shutdown pump delay time"));
    ASSERT_TRUE(f.LagPumps);
    EXPECT_EQ(f.LagPumps->currentText(), QStringLiteral("3"));

    // The user: the valve at 50 %, the feedback 0, the auto button.
    f.ValvePercent->setValue(50);
    emit f.ValvePercent->valueEdited(50);
    w.type(f.FEEDBACK_EDITBOX, QStringLiteral("0"));
    f.btnAuto->click();
    w.RunSeconds(5.5);
    // The add delay counts.
    EXPECT_EQ(w.display(QStringLiteral("dspStagingTimer1"))->backgroundColor(),
              QColor::fromRgb(kCountingDisplayColour));
    EXPECT_FALSE(f.LagPumps->isEnabled());
    w.RunSeconds(14.5);

    for (int k = 1; k <= 4; ++k) {
        EXPECT_TRUE(w.lit(LagNumbered("PUMP%1_MODE1", k))) << k;
        EXPECT_TRUE(qobject_cast<controls::Motor*>(w.control(LagNumbered("MOTOR%1_MODE1A", k)))->isRunning()) << k;
        EXPECT_TRUE(w.flowing(LagNumbered("Pump%1_Pipe01", k))) << k;
    }
    for (int k = 1; k <= 3; ++k) {
        EXPECT_TRUE(w.visible(LagNumbered("imgContactor%1On", k))) << k;
        EXPECT_FALSE(w.visible(LagNumbered("imgContactor%1Off", k))) << k;
    }
    EXPECT_TRUE(w.flowing(QStringLiteral("EndPipe")));
    EXPECT_TRUE(w.flowing(QStringLiteral("Pump4_Pipe03")));
    // The drive at full speed and three lag pumps through the half-open valve.
    EXPECT_NEAR(f.FOUT1->value(), 60, 0.01);
    EXPECT_NEAR(f.FLOW_DISPLAY->value(), 200, 1e-9);
    EXPECT_EQ(f.Picture->PumpCount(), 4);

    // Less demand: the lag pumps go, each removal boosts the set point.
    w.type(f.SETPOINT_EDITBOX, QStringLiteral("15"));
    w.RunSeconds(4);
    EXPECT_FALSE(w.lit(QStringLiteral("PUMP4_MODE1")));
    EXPECT_TRUE(w.visible(QStringLiteral("imgContactor3Off")));
    EXPECT_TRUE(w.lit(QStringLiteral("SETPOINT_BOOST_LED")));
    EXPECT_DOUBLE_EQ(f.SetPoint->value(), 20);
    EXPECT_FALSE(f.SetPoint->isEnabled());
    EXPECT_EQ(f.SetPoint->backgroundColor(), QColor(128, 255, 0));
    EXPECT_EQ(f.SETPOINT_EDITBOX->text(), QStringLiteral("20.0"));
    EXPECT_EQ(w.display(QStringLiteral("dspSetpointBoost1"))->backgroundColor(),
              QColor::fromRgb(kCountingDisplayColour));
    w.RunSeconds(30);
    EXPECT_FALSE(w.lit(QStringLiteral("PUMP2_MODE1")));
    EXPECT_FALSE(w.flowing(QStringLiteral("Pump2_Pipe01")));
    EXPECT_DOUBLE_EQ(f.SetPoint->value(), 15);
    EXPECT_TRUE(f.SetPoint->isEnabled());

    // Stopped, the user picks one lag pump: the window shows two pumps.
    f.btnOff->click();
    w.RunSeconds(10);
    ASSERT_TRUE(f.LagPumps->isEnabled());
    f.LagPumps->setCurrentIndex(0);
    emit f.LagPumps->activated(0);
    EXPECT_DOUBLE_EQ(w.parameters.Get("P3-00"), 1);
    EXPECT_EQ(f.LagPumps->currentText(), QStringLiteral("1"));
    for (const char* hidden : {"PUMP3_MODE1", "MOTOR3_MODE1A", "Pump3_Pipe01", "PUMP4_MODE1", "Pump4_Pipe03",
                               "Pump2_Pipe03", "imgContactor2Off", "imgContactor3Off"})
        EXPECT_FALSE(w.visible(QString::fromLatin1(hidden))) << hidden;
    for (const char* shown : {"PUMP2_MODE1", "Pump2_Pipe04", "imgContactor1Off"})
        EXPECT_TRUE(w.visible(QString::fromLatin1(shown))) << shown;
    EXPECT_EQ(f.Picture->PumpCount(), 2);

    f.close();
    EXPECT_FALSE(f.Controller().Showing());
    EXPECT_FALSE(w.unit.SimDrive1().CaseTimer.Enabled());
}
