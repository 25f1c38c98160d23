// The duplex and triplex windows as widgets on the fixture drive: run to the
// set point with two and three pumps in simulated time, their lamps, readouts,
// pipes, staging displays, pages and charts read from the widgets.

#include "SimulatorScenario.h"
#include "pumpmodel/PumpFixtureDemands.h"

#include "EditingKeys.h"
#include "SimulatorFormOnFixture.h"
#include "SliderClick.h"

#include "controls/AnalogDisplay.h"
#include "controls/DialGauge.h"
#include "controls/InstrumentSlider.h"
#include "controls/Led.h"
#include "controls/Motor.h"
#include "controls/Pipe.h"
#include "controls/StripChart.h"
#include "simulators/SimulatorWindows.h"

#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

template <typename Form> struct NetworkedFormOnFixture : SimulatorFormOnFixture<Form> {
    explicit NetworkedFormOnFixture(double setPoint) { pump_fixture::SetNetworkedPumps(this->parameters, setPoint); }
    // The user: the valve slider clicked at 50 %, the feedback typed 0, the auto button.
    void demand()
    {
        ClickSliderAt(this->form.ValvePercent, 50);
        editing_keys::TypeOver(this->form.FEEDBACK_EDITBOX, QStringLiteral("0"));
        this->form.btnAuto->click();
    }
};

QString Numbered(const char* pattern, int n)
{
    return QString::fromLatin1(pattern).arg(n);
}

// Both windows: what each drive shows once the pumps hold the set point.
template <typename Form> void RunsItsPumpsToTheSetPoint(double setPoint, int pumps, const char* header)
{
    NetworkedFormOnFixture<Form> w(setPoint);
    Form& f = w.form;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Simulator"));
    // The pages: control panel, the drives' inputs (the duplex shows them), the
    // drives' faults and alarms; their tabs in the row across the window.
    ASSERT_EQ(f.PageControl1->count(), 1 + 2 * pumps);
    for (int n = 1; n <= pumps; ++n) {
        EXPECT_EQ(f.PageControl1->tabText(n), Numbered("Drive %1: Digital Inputs", n));
        EXPECT_EQ(f.PageControl1->isTabVisible(n), pumps == 2);
        EXPECT_EQ(f.PageControl1->tabText(pumps + n), Numbered("Drive %1: Faults && Alarms", n));
        EXPECT_TRUE(f.PageControl1->isTabVisible(pumps + n));
    }
    ASSERT_TRUE(f.PageTabs);
    ASSERT_EQ(f.PageTabs->count(), f.PageControl1->count());
    for (int i = 0; i < f.PageTabs->count(); ++i) {
        EXPECT_EQ(f.PageTabs->tabText(i), f.PageControl1->tabText(i));
        EXPECT_EQ(f.PageTabs->isTabVisible(i), f.PageControl1->isTabVisible(i));
    }
    EXPECT_DOUBLE_EQ(f.SetPoint->value(), setPoint);
    w.demand();
    w.RunSeconds(60);

    for (int n = 1; n <= pumps; ++n) {
        EXPECT_TRUE(w.lit(Numbered("PUMP%1_RUN_LED", n))) << n;
        EXPECT_TRUE(w.lit(n == 1 ? QStringLiteral("SYSTEM_OK_LED") : Numbered("SYSTEM%1_OK_LED", n))) << n;
        EXPECT_GT(w.display(Numbered("FOUT%1", n))->value(), 20) << n;
        EXPECT_GT(w.display(Numbered("MOTORRPM_OUTPUT%1", n))->value(), 600) << n;
        EXPECT_TRUE(qobject_cast<controls::Motor*>(w.control(Numbered("MOTOR%1_MODE1A", n)))->isRunning()) << n;
        EXPECT_TRUE(w.flowing(Numbered("Pump%1_Pipe01", n))) << n;
        auto* chart = qobject_cast<controls::StripChart*>(w.control(Numbered("PumpChart%1", n)));
        ASSERT_TRUE(chart) << n;
        EXPECT_EQ(chart->channelName(0), QStringLiteral("PI Output"));
        EXPECT_EQ(chart->channelName(1), QStringLiteral("Output Freq."));
        EXPECT_GT(chart->channelData(1).size(), 100u) << n;
    }
    EXPECT_TRUE(w.flowing(QString::fromLatin1(header)));
    EXPECT_TRUE(f.RUNLED->isActive());
    // The master at its lag speed, its staging displays idle at their full times.
    EXPECT_NEAR(f.FOUT1->value(), 45, 0.1);
    EXPECT_EQ(w.display(QStringLiteral("dspStagingTimer1"))->text(), QStringLiteral("5 s"));
    EXPECT_EQ(w.display(QStringLiteral("dspDestagingTimer1"))->backgroundColor(), QColor::fromRgb(kIdleDisplayColour));
    for (const char* hidden : {"dspStagingTimer2", "dspDestagingTimer2", "dspSleepBoost1", "dspPrecharge1"})
        EXPECT_FALSE(w.control(QString::fromLatin1(hidden))->isVisible()) << hidden;

    // Every drive's faults page links its labels as drive 1's do.
    ScriptedKeypad keypad(TypeAndEnter(QStringLiteral("12")));
    emit qobject_cast<TLinkLabel*>(w.control(Numbered("lblLFSensed%1", pumps)))->clicked();
    EXPECT_EQ(keypad.title, QStringLiteral("P1-08 title"));
    EXPECT_DOUBLE_EQ(w.parameters.Get("P1-08"), 12);

    f.close();
    EXPECT_FALSE(f.Controller().Showing());
    EXPECT_FALSE(w.unit.SimDrive(pumps).CaseTimer.Enabled());
    EXPECT_FALSE(f.Controller().CHARTTIMER.Enabled());
}

} // namespace

TEST(NetworkedForm, DuplexRunsTwoPumpsToTheSetPoint)
{
    RunsItsPumpsToTheSetPoint<TSimTV2>(55, 2, "Pump_1_2_Pipe02");
    NetworkedFormOnFixture<TSimTV2> w(55);
    w.form.show();
    EXPECT_TRUE(w.form.FeedbackGauge->isVisible());
    EXPECT_TRUE(w.form.FLOW_DISPLAY->isVisible());
    EXPECT_EQ(w.form.FLOW_DISPLAY->toolTip(), QStringLiteral("Click to set flow meter scaling"));
    EXPECT_TRUE(w.control(QStringLiteral("dspLagFixedTimer1"))->isVisible());
    EXPECT_FALSE(w.control(QStringLiteral("dspLagFixedTimer2"))->isVisible());
    w.form.close();
}

TEST(NetworkedForm, TriplexRunsThreePumpsToTheSetPoint)
{
    RunsItsPumpsToTheSetPoint<TSimTV3>(80, 3, "Pump_1_2_3_Pipe01");
    NetworkedFormOnFixture<TSimTV3> w(80);
    w.form.show();
    EXPECT_FALSE(w.form.FeedbackGauge->isVisible());
    EXPECT_EQ(w.form.FLOW_DISPLAY, nullptr);
    for (const char* shown : {"dspLagFixedTimer1", "dspLagFixedTimer2", "lblD3", "PUMP3_RUN_LED", "THRUST3_LED"})
        EXPECT_TRUE(w.control(QString::fromLatin1(shown))->isVisible()) << shown;
    EXPECT_FALSE(w.control(QStringLiteral("dspLagFixedTimer3"))->isVisible());
    // The restart interval is no link in this window.
    EXPECT_TRUE(w.control(QStringLiteral("dspAutoRestart1"))->toolTip().isEmpty());
    w.form.close();
}

// A page chosen in the row of tabs shows; the next showing starts on the
// control panel again.
template <typename Form> void EveryShowingStartsOnTheControlPanel()
{
    NetworkedFormOnFixture<Form> w(55);
    Form& f = w.form;
    for (int page = 1; page < f.PageTabs->count(); ++page) {
        if (!f.PageTabs->isTabVisible(page))
            continue;
        f.show();
        EXPECT_EQ(f.PageControl1->currentIndex(), 0);
        QTest::mouseClick(f.PageTabs, Qt::LeftButton, {}, f.PageTabs->tabRect(page).center());
        EXPECT_EQ(f.PageControl1->currentIndex(), page);
        EXPECT_TRUE(f.PageControl1->widget(page)->isVisible()) << page;
        f.close();
        f.show();
        EXPECT_EQ(f.PageControl1->currentIndex(), 0) << "after page " << page;
        EXPECT_EQ(f.PageTabs->currentIndex(), 0) << "after page " << page;
        f.close();
    }
}

TEST(NetworkedForm, EveryShowingStartsOnTheControlPanel)
{
    EveryShowingStartsOnTheControlPanel<TSimTV2>();
    EveryShowingStartsOnTheControlPanel<TSimTV3>();
}
