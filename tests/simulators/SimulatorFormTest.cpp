// The single-pump windows as widgets: opened on the fixture drive, run to
// the set point in simulated time, a fault and its restart, the pump-down
// level window's readout and sensor selector, their lamps and displays read
// from the widgets; the page keys of all six windows; and shown modally from
// the main window's command.

#include "SimulatorScenario.h"

#include "EditingKeys.h"
#include "FocusShows.h"
#include "SliderClick.h"
#include "TestSupport.h"
#include "WidgetFit.h"
#include "app/ModalRunner.h"
#include "app/mainwindow/Mainform1.h"
#include "controls/AppStyle.h"
#include "controls/AnalogDisplay.h"
#include "controls/DialGauge.h"
#include "controls/GradientShape.h"
#include "controls/InstrumentSlider.h"
#include "controls/Led.h"
#include "controls/Motor.h"
#include "controls/Pipe.h"
#include "controls/SwitchLed.h"
#include "controls/SwitchSlider.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"
#include "pumpmodel/UnitInitialization.h"
#include "simulators/SimulatorServices.h"
#include "simulators/SimulatorWindows.h"
#include "simulators/TransducerPicture.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>
#include <optional>

namespace
{

template <typename Form> struct WindowOnFixture {
    pump_fixture::FixtureDrive parameters;
    TSimulatorUnit unit{Form::WindowTraits().Kind};
    TModelScheduler timers;
    Form form{&unit, &timers};

    void RunSeconds(double seconds) { timers.AdvanceBy(static_cast<int64_t>(std::llround(seconds * 1e9))); }
    // The window shown and active, to take the keys.
    bool showActive()
    {
        form.show();
        form.activateWindow();
        return QTest::qWaitForWindowActive(&form);
    }
    template <typename W> W* control(const char* name) { return qobject_cast<W*>(form.Control(QLatin1String(name))); }
    void type(QLineEdit* box, const QString& text)
    {
        box->setFocus();
        editing_keys::TypeOver(box, text);
    }
    // Valve at 20 %, feedback 20 and set point 50: the pump has to work.
    void regulate()
    {
        ClickSliderAt(form.ValvePercent, 20);
        type(form.FEEDBACK_EDITBOX, QStringLiteral("20"));
        type(form.SETPOINT_EDITBOX, QStringLiteral("50"));
        form.btnAuto->click();
    }
};

template <typename Form> void RunsToItsSetPoint()
{
    WindowOnFixture<Form> w;
    w.form.show();
    EXPECT_EQ(w.form.windowTitle(), QStringLiteral("Simulator"));
    EXPECT_EQ(w.form.PageControl1->tabText(w.form.PageControl1->currentIndex()), QStringLiteral("Control Panel"));
    EXPECT_FALSE(w.form.PageControl1->isTabVisible(1));
    EXPECT_DOUBLE_EQ(w.form.SetPoint->value(), 50); // Q1-01
    EXPECT_EQ(w.form.SETPOINT_EDITBOX->text(), QStringLiteral("50.0"));

    w.regulate();
    EXPECT_DOUBLE_EQ(w.form.ValvePercent->value(), 20);
    EXPECT_DOUBLE_EQ(w.form.Feedback->value(), 20);
    EXPECT_TRUE(w.form.S1->isOn());
    w.RunSeconds(60);

    EXPECT_NEAR(w.form.FeedbackGauge->value(), 50, 0.2);
    EXPECT_EQ(w.form.FeedbackGauge->caption(), QStringLiteral("PSI"));
    EXPECT_TRUE(w.form.RUNLED->isActive());
    EXPECT_TRUE(w.template control<controls::Led>("SYSTEM_OK_LED")->isActive());
    EXPECT_FALSE(w.template control<controls::Led>("DRIVE_FAULT_LED")->isActive());
    EXPECT_FALSE(w.template control<controls::Led>("LOW_FEEDBACK_ALARM_LED")->isActive());
    // 30 PSI from the pump through a valve at 20 %: 62.5 % of 60 Hz.
    EXPECT_NEAR(w.form.FOUT1->value(), 37.5, 0.5);
    EXPECT_EQ(w.form.FOUT1->precision(), 1);
    EXPECT_NEAR(w.form.FoutGauge->value(), 37.5, 0.5);
    EXPECT_NEAR(w.form.RPMGauge->value(), 1125, 20);
    for (const controls::DialGauge* gauge : {w.form.FoutGauge, w.form.RPMGauge}) // "000.00"
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{3,}\\.\\d\\d$")).match(gauge->valueText()).hasMatch())
            << qPrintable(gauge->objectName() + u' ' + gauge->valueText());
    EXPECT_NEAR(w.form.MOTORRPM_OUTPUT1->value(), 1125, 20);
    EXPECT_DOUBLE_EQ(w.form.MotorCurrentDisplay1->value(), 1); // 20 % of the 5 A at full valve
    EXPECT_EQ(w.form.MOTORCURRENT_EDITBOX->text(), QStringLiteral("1.0"));
    EXPECT_EQ(w.form.FB_UNIT->text(), QStringLiteral("PSI"));
    EXPECT_FALSE(w.form.Output_Current_ZeroDummy->isVisible());
    EXPECT_TRUE(w.form.Output_CurrentValve->isVisible());
    EXPECT_TRUE(w.form.MOTORCURRENT_EDITBOX->isReadOnly());
    auto* idle = w.template control<controls::AnalogDisplay>("dspLowFeedbackTimer1");
    EXPECT_EQ(idle->text(), QStringLiteral("10 s")); // P1-09, not counting
    EXPECT_EQ(idle->backgroundColor(), QColor::fromRgb(kIdleDisplayColour));

    // Water flows in the main pipes; a shut valve stops it while the motor turns.
    EXPECT_TRUE(w.template control<controls::Pipe>("Pump1_Pipe02")->isFlowing());
    EXPECT_FALSE(w.template control<controls::Pipe>("PipeHeader")->isFlowing());
    ClickSliderAt(w.form.ValvePercent, 0);
    w.RunSeconds(0.2);
    EXPECT_FALSE(w.template control<controls::Pipe>("Pump1_Pipe02")->isFlowing());
    EXPECT_TRUE(w.form.MOTOR1_MODE1A->isRunning());

    w.form.close();
    EXPECT_FALSE(w.form.isVisible());
    EXPECT_FALSE(w.form.Controller().Showing());
    EXPECT_FALSE(w.form.S1->isOn());
    EXPECT_FALSE(w.unit.SimDrive1().CaseTimer.Enabled());
}

} // namespace

TEST(SimulatorForm, SimplexWindowRunsToItsSetPoint)
{
    RunsToItsSetPoint<TSimTV1A>();
}

TEST(SimulatorForm, SubmersibleWindowRunsToItsSetPoint)
{
    RunsToItsSetPoint<TSimTV1B>();
}

namespace
{

template <typename Form> void ShowsALowFeedbackFaultAndItsRestarts()
{
    WindowOnFixture<Form> w;
    // Low feedback below 30 PSI for 3 s; two restarts 5 s after a fault.
    for (const auto& [number, value] :
         {std::pair{"P1-08", 30.0}, {"P1-09", 3.0}, {"P1-10", 0.0}, {"L5-01", 2.0}, {"L5-40", 1.0}, {"L5-04", 5.0}})
        w.parameters.Set(number, value);
    w.form.show();
    auto led = [&w](const char* name) { return w.template control<controls::Led>(name)->isActive(); };
    auto display = [&w](const char* name) { return w.template control<controls::AnalogDisplay>(name); };
    // The valve wide open: the pump adds nothing to the 20 PSI of the feedback slider.
    ClickSliderAt(w.form.ValvePercent, 100);
    w.type(w.form.FEEDBACK_EDITBOX, QStringLiteral("20"));
    w.form.btnAuto->click();
    EXPECT_FALSE(w.form.btnReset->isEnabled());

    w.RunSeconds(1.5);
    EXPECT_TRUE(led("LOW_FEEDBACK_ALARM_LED"));
    EXPECT_FALSE(led("LOW_FEEDBACK_FAULT_LED"));
    EXPECT_EQ(display("dspLowFeedbackTimer1")->backgroundColor(), QColor::fromRgb(kCountingDisplayColour));
    EXPECT_EQ(display("dspLowFeedbackTimer1")->text(), QStringLiteral("2 s"));

    w.RunSeconds(2);
    EXPECT_TRUE(led("LOW_FEEDBACK_FAULT_LED"));
    EXPECT_TRUE(led("DRIVE_FAULT_LED"));
    EXPECT_FALSE(led("SYSTEM_OK_LED"));
    EXPECT_TRUE(led("AUTO_RESTART_LED"));
    EXPECT_EQ(display("dspAutoRestart1")->backgroundColor(), QColor::fromRgb(kCountingDisplayColour));
    EXPECT_EQ(display("dspAutoRestart1")->text(), QStringLiteral("5 s"));
    EXPECT_TRUE(w.form.btnReset->isEnabled());
    EXPECT_DOUBLE_EQ(w.form.FOUT1->value(), 0);

    // Restarted after 5 s.
    w.RunSeconds(5.5);
    EXPECT_TRUE(led("SYSTEM_OK_LED"));
    EXPECT_FALSE(led("LOW_FEEDBACK_FAULT_LED"));
    EXPECT_FALSE(led("AUTO_RESTART_LED"));
    EXPECT_GT(w.form.FOUT1->value(), 0);
    EXPECT_TRUE(w.form.S1->isOn());

    // The third fault switches the run off and holds until the reset button.
    w.RunSeconds(16);
    EXPECT_FALSE(w.form.S1->isOn());
    EXPECT_TRUE(led("LOW_FEEDBACK_FAULT_LED"));
    EXPECT_FALSE(led("AUTO_RESTART_LED"));
    EXPECT_EQ(display("dspAutoRestart1")->backgroundColor(), QColor::fromRgb(kIdleDisplayColour));
    w.form.btnReset->click();
    w.RunSeconds(0.2);
    EXPECT_TRUE(led("SYSTEM_OK_LED"));
    EXPECT_FALSE(led("LOW_FEEDBACK_FAULT_LED"));
    EXPECT_FALSE(w.form.btnReset->isEnabled());
    w.form.close();
}

} // namespace

TEST(SimulatorForm, SimplexWindowShowsALowFeedbackFaultAndItsRestarts)
{
    ShowsALowFeedbackFaultAndItsRestarts<TSimTV1A>();
}

TEST(SimulatorForm, SubmersibleWindowShowsALowFeedbackFaultAndItsRestarts)
{
    ShowsALowFeedbackFaultAndItsRestarts<TSimTV1B>();
}

// The auto-restart display counts down the seconds the restart really waits:
// L5-04 after a low feedback fault, a tenth of P1-23's minutes after a loss of prime.
TEST(SimulatorForm, AutoRestartDisplayCountsTheWaitOfTheRestart)
{
    struct Case {
        const char* fault;
        std::vector<std::pair<const char*, double>> parameters;
        const char* lamp;
        double wait;
    };
    const Case cases[] = {
        {"low feedback",
         {{"P1-08", 30}, {"P1-09", 3}, {"P1-10", 0}, {"L5-40", 1}, {"L5-04", 8}},
         "LOW_FEEDBACK_FAULT_LED",
         8},
        // Full speed at 4 A, below the 5 A of P1-19: the pump runs dry.
        {"loss of prime",
         {{"P1-16", 1}, {"P1-19", 5}, {"P1-20", 3}, {"P1-22", 0}, {"P1-23", 5}, {"L5-51", 1}},
         "LOSS_OF_PRIME_FAULT_LED",
         30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        WindowOnFixture<TSimTV1A> w;
        w.parameters.Set("L5-01", 1);
        for (const auto& [number, value] : c.parameters)
            w.parameters.Set(number, value);
        w.form.show();
        auto led = [&w](const char* name) { return w.template control<controls::Led>(name)->isActive(); };
        auto* display = w.template control<controls::AnalogDisplay>("dspAutoRestart1");
        ClickSliderAt(w.form.ValvePercent, 100);
        w.type(w.form.FEEDBACK_EDITBOX, QStringLiteral("20"));
        w.type(w.form.MOTORCURRENT_EDITBOX, QStringLiteral("4"));
        w.form.btnAuto->click();
        double t = 0;
        while (!led("AUTO_RESTART_LED") && t < 30) {
            w.RunSeconds(0.1);
            t += 0.1;
        }
        ASSERT_TRUE(led("AUTO_RESTART_LED"));
        ASSERT_TRUE(led(c.lamp));
        w.RunSeconds(1.05);
        EXPECT_EQ(display->backgroundColor(), QColor::fromRgb(kCountingDisplayColour));
        EXPECT_EQ(display->text(), QString::number(c.wait - 1) + QStringLiteral(" s"));
        w.RunSeconds(c.wait - 2);
        EXPECT_TRUE(led(c.lamp));
        EXPECT_EQ(display->text(), QStringLiteral("1 s"));
        w.RunSeconds(1);
        EXPECT_FALSE(led(c.lamp));
        EXPECT_TRUE(led("SYSTEM_OK_LED"));
        w.form.close();
    }
}

TEST(SimulatorForm, PumpDownLevelWindowRunsWithItsTankReadoutAndSensorSelector)
{
    WindowOnFixture<TSimTV1C> w;
    TSimTV1C& f = w.form;
    f.show();
    EXPECT_EQ(f.Sheet->size(), QSize(1000, 700));
    for (const char* hidden : {"FeedbackGauge", "advBladder", "BladderTank", "SLEEP_BOOST_LED", "dspSleepBoost1",
                               "lblPumpControl", "imgUltraSound"})
        EXPECT_FALSE(f.Control(QLatin1String(hidden))->isVisible()) << hidden;
    for (const char* shown : {"Shape1", "LevelTank", "TANKLEVEL_DISPLAY", "fdbSelection", "imgSubTransducer"})
        EXPECT_TRUE(f.Control(QLatin1String(shown))->isVisible()) << shown;
    auto text = [&f](const char* name) {
        return f.findChild<QLabel*>(QLatin1String(name)) ? f.findChild<QLabel*>(QLatin1String(name))->text()
                                                         : QString();
    };
    EXPECT_EQ(text("Label76"), QStringLiteral("System Faults"));
    EXPECT_EQ(text("Label79"), QStringLiteral("Level"));
    EXPECT_EQ(text("Label84"), QStringLiteral("Motor (A)"));
    EXPECT_EQ(text("Label65"), QStringLiteral("Pump Control"));
    EXPECT_EQ(text("lblSleepTimer"), QStringLiteral("Sleep / Wait"));
    EXPECT_EQ(f.Control(QStringLiteral("lblSleepTimer"))->toolTip(), QStringLiteral("Click to set sleep level"));
    // The status lamps sit in the framed pump control block, the faults in the alarm panel.
    EXPECT_EQ(f.Control(QStringLiteral("SYSTEM_OK_LED"))->parentWidget(), f.Control(QStringLiteral("Shape1")));
    EXPECT_EQ(f.Control(QStringLiteral("THERMOSTAT_FAULT_LED"))->parentWidget(), f.Control(QStringLiteral("Panel2")));
    EXPECT_EQ(f.fdbSelection->position(), 0);
    EXPECT_EQ(f.fdbSelection->positionLabels(),
              (QStringList{QStringLiteral("Submersible"), QStringLiteral("Ultrasonic")}));
    EXPECT_EQ(f.TANKLEVEL_DISPLAY->precision(), 1);
    EXPECT_EQ(f.TANKLEVEL_DISPLAY->backgroundColor(), QColor(0, 128, 192));
    EXPECT_TRUE(f.TANKLEVEL_DISPLAY->unitsText().isEmpty());

    w.regulate();
    w.RunSeconds(60);
    EXPECT_NEAR(f.TANKLEVEL_DISPLAY->value(), 50, 0.2);
    EXPECT_EQ(f.TANKLEVEL_DISPLAY->text(), QStringLiteral("50.0"));
    EXPECT_GT(f.FOUT1->value(), 20);
    EXPECT_TRUE(w.template control<controls::Led>("SYSTEM_OK_LED")->isActive());

    // The user picks the ultrasonic transducer.
    const QPointF at = f.fdbSelection->stopPoint(1);
    QMouseEvent press(QEvent::MouseButtonPress, at, f.fdbSelection->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(f.fdbSelection, &press);
    EXPECT_EQ(f.fdbSelection->position(), 1);
    EXPECT_TRUE(f.imgUltraSound->isVisible());
    EXPECT_FALSE(f.imgSubTransducer->isVisible());

    // Shown again, the window keeps the choice.
    f.close();
    f.show();
    EXPECT_TRUE(f.imgUltraSound->isVisible());
    EXPECT_FALSE(f.imgSubTransducer->isVisible());
    f.close();
}

TEST(SimulatorForm, SubmersibleDiffersWhereItShould)
{
    WindowOnFixture<TSimTV1B> sub;
    WindowOnFixture<TSimTV1A> simplex;
    sub.form.show();
    simplex.form.show();
    EXPECT_EQ(sub.form.Sheet->width(), 1000);
    EXPECT_EQ(simplex.form.Sheet->width(), 990);
    for (const char* hidden : {"lblPreCharge", "PRECHARGE_LED", "dspPrecharge1"}) {
        EXPECT_FALSE(sub.form.Control(QLatin1String(hidden))->isVisible()) << hidden;
        EXPECT_TRUE(simplex.form.Control(QLatin1String(hidden))->isVisible()) << hidden;
    }
    EXPECT_EQ(qobject_cast<QLabel*>(sub.form.Control(QStringLiteral("lblSleepTimer")))->text(),
              QStringLiteral("Sleep / Wait"));
    EXPECT_EQ(qobject_cast<QLabel*>(simplex.form.Control(QStringLiteral("lblSleepTimer")))->text(),
              QStringLiteral("Sleep / Wait for Start"));
    EXPECT_TRUE(sub.form.Control(QStringLiteral("lblPumpControl"))->isVisible());
    EXPECT_FALSE(simplex.form.Control(QStringLiteral("lblPumpControl"))->isVisible());
    EXPECT_EQ(sub.form.advBladder->geometry(), QRect(521, 212, 58, 83));
    EXPECT_EQ(simplex.form.advBladder->geometry(), QRect(345, 546, 58, 83));
    // No information dialog in this build: no link to it.
    EXPECT_FALSE(simplex.form.OvcURL2->isVisible());
}

TEST(SimulatorForm, LinksCarryTheirHintsAndOpenTheKeypad)
{
    WindowOnFixture<TSimTV1A> w;
    w.form.show();
    auto* count = w.template control<controls::AnalogDisplay>("dspPumpoverCyclingCount1");
    EXPECT_EQ(count->toolTip(), QStringLiteral("Click to set over cycling protection (number of cycles)"));
    EXPECT_EQ(w.form.Control(QStringLiteral("lblSNMFault"))->toolTip(),
              QStringLiteral("Click to set not maintaining setpoint selection"));
    EXPECT_EQ(w.form.btnOff->toolTip(), QStringLiteral("Turn system off"));
    EXPECT_EQ(w.form.SETPOINT_EDITBOX->toolTip(), QStringLiteral("Double click to enter value via keypad"));

    ScriptedKeypad keypad(TypeAndEnter(QStringLiteral("3")));
    emit count->clicked();
    EXPECT_EQ(keypad.title, QStringLiteral("P2-10 title"));
    EXPECT_DOUBLE_EQ(w.parameters.Get("P2-10"), 3);

    // A double click on an edit box opens the keypad for its slider.
    keypad.act = TypeAndEnter(QStringLiteral("75"));
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), w.form.SETPOINT_EDITBOX->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w.form.SETPOINT_EDITBOX, &dbl);
    EXPECT_EQ(keypad.title, QStringLiteral("System Setpoint"));
    EXPECT_DOUBLE_EQ(w.form.SetPoint->value(), 75);
    EXPECT_EQ(w.form.SETPOINT_EDITBOX->text(), QStringLiteral("75.0"));

    // The edit boxes drop keys that are no part of a number.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(w.form.SETPOINT_EDITBOX, &letter);
    EXPECT_EQ(w.form.SETPOINT_EDITBOX->text(), QStringLiteral("75.0"));
    w.form.close();
}

// The set-point, feedback and motor current boxes as a user types into them:
// the editing keys work, and Tab applies the typed value and moves on.
TEST(SimulatorForm, TabAppliesAnEditBoxAndMovesOn)
{
    WindowOnFixture<TSimTV1A> w;
    ASSERT_TRUE(w.showActive());
    const struct {
        QLineEdit* box;
        controls::InstrumentSlider* slider;
        const char* typed;
        double value;
    } boxes[] = {{w.form.SETPOINT_EDITBOX, w.form.SetPoint, "30", 30},
                 {w.form.FEEDBACK_EDITBOX, w.form.Feedback, "40", 40},
                 {w.form.MOTORCURRENT_EDITBOX, w.form.Output_Current, "3", 3}};
    for (const auto& b : boxes) {
        const QString name = b.box->objectName();
        b.box->setFocus();
        EXPECT_EQ(editing_keys::FailingEditingKeys(b.box, QStringLiteral("12")), QStringList()) << qPrintable(name);
        b.box->selectAll();
        QTest::keyClicks(b.box, QString::fromLatin1(b.typed));
        QTest::keyClick(b.box, Qt::Key_Tab);
        EXPECT_FALSE(b.box->hasFocus()) << qPrintable(name);
        EXPECT_DOUBLE_EQ(b.slider->value(), b.value) << qPrintable(name);
    }
    w.form.close();
}

// A keyboard user tabbing through the boxes of a stopped drive changes
// nothing: the current box shows 0 while its slider keeps the current at full
// valve, which the next run draws.
TEST(SimulatorForm, TabbingThroughTheBoxesChangesNothing)
{
    WindowOnFixture<TSimTV1A> w;
    w.form.Controller().MoveValve(100);
    ASSERT_TRUE(w.showActive());
    const double setPoint = w.form.SetPoint->value(), feedback = w.form.Feedback->value();
    const double current = w.form.Output_Current->value();
    ASSERT_GT(current, 0);
    ASSERT_EQ(w.form.MOTORCURRENT_EDITBOX->text(), QStringLiteral("0.0"));

    w.form.SETPOINT_EDITBOX->setFocus(Qt::TabFocusReason);
    QStringList passed;
    for (int i = 0; i < 20 && !w.form.btnAuto->hasFocus(); ++i) {
        passed << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    ASSERT_TRUE(w.form.btnAuto->hasFocus()) << qPrintable(passed.join(u' '));
    EXPECT_TRUE(passed.contains(QStringLiteral("FEEDBACK_EDITBOX")) &&
                passed.contains(QStringLiteral("MOTORCURRENT_EDITBOX")))
        << qPrintable(passed.join(u' '));
    EXPECT_DOUBLE_EQ(w.form.SetPoint->value(), setPoint);
    EXPECT_DOUBLE_EQ(w.form.Feedback->value(), feedback);
    EXPECT_DOUBLE_EQ(w.form.Output_Current->value(), current);

    // A feedback below the set point, typed, then AUTO: the pump runs.
    w.form.FEEDBACK_EDITBOX->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.form.FEEDBACK_EDITBOX, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.form.FEEDBACK_EDITBOX, QStringLiteral("0"));
    while (!w.form.btnAuto->hasFocus() && passed.size() < 40) {
        passed << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QTest::keyClick(w.form.btnAuto, Qt::Key_Space);
    ASSERT_TRUE(w.form.S1->isOn());
    w.RunSeconds(10);
    ASSERT_GT(w.form.FOUT1->value(), 0);
    EXPECT_DOUBLE_EQ(w.form.MotorCurrentDisplay1->value(), current);
    EXPECT_EQ(w.form.MOTORCURRENT_EDITBOX->text(), QString::number(current, 'f', 1));
    w.form.close();
}

// The keypad of a box opens on F2, and on Enter while the box holds the value
// it shows (Enter after typing applies what was typed).
TEST(SimulatorForm, TheKeyboardOpensAnEditBoxsKeypad)
{
    WindowOnFixture<TSimTV1A> w;
    ASSERT_TRUE(w.showActive());
    ScriptedKeypad keypad(TypeAndEnter(QStringLiteral("75")));
    w.form.SETPOINT_EDITBOX->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.form.SETPOINT_EDITBOX, Qt::Key_F2);
    EXPECT_EQ(keypad.title, QStringLiteral("System Setpoint"));
    EXPECT_DOUBLE_EQ(w.form.SetPoint->value(), 75);
    EXPECT_EQ(w.form.SETPOINT_EDITBOX->text(), QStringLiteral("75.0"));

    keypad.act = TypeAndEnter(QStringLiteral("40"));
    QTest::keyClick(w.form.SETPOINT_EDITBOX, Qt::Key_Tab);
    ASSERT_TRUE(w.form.FEEDBACK_EDITBOX->hasFocus());
    QTest::keyClick(w.form.FEEDBACK_EDITBOX, Qt::Key_Return);
    EXPECT_EQ(keypad.title, QStringLiteral("System Feedback"));
    EXPECT_DOUBLE_EQ(w.form.Feedback->value(), 40);

    QTest::keyClick(w.form.FEEDBACK_EDITBOX, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.form.FEEDBACK_EDITBOX, QStringLiteral("30"));
    QTest::keyClick(w.form.FEEDBACK_EDITBOX, Qt::Key_Return);
    EXPECT_EQ(keypad.shown, 2);
    EXPECT_DOUBLE_EQ(w.form.Feedback->value(), 30);
    w.form.close();
}

// The window's links (the parameter links of its status panel, its help)
// take Tab and open with Enter or Space.
TEST(SimulatorForm, TabReachesTheLinksAndEnterOrSpaceOpensThem)
{
    WindowOnFixture<TSimTV1A> w;
    QStringList helped;
    const auto help = SimulatorServices().getHelp;
    SimulatorServices().getHelp = [&](const QString& topic) { helped << topic; };
    ASSERT_TRUE(w.showActive());
    ScriptedKeypad keypad(TypeAndEnter(QStringLiteral("4")));
    const auto tabTo = [&](const QWidget* target) {
        for (int i = 0; i < 80 && !target->hasFocus(); ++i)
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w.form, Qt::Key_Tab);
        return target->hasFocus();
    };
    QWidget* notMet = w.form.Control(QStringLiteral("lblSNMSensed")); // P1-15 on the keypad
    ASSERT_TRUE(tabTo(notMet));
    QTest::keyClick(notMet, Qt::Key_Space);
    EXPECT_EQ(keypad.title, QStringLiteral("P1-15 title"));
    EXPECT_DOUBLE_EQ(w.parameters.Get("P1-15"), 4);

    ASSERT_TRUE(tabTo(w.form.HELP));
    QTest::keyClick(w.form.HELP, Qt::Key_Return);
    EXPECT_EQ(helped.size(), 1);
    SimulatorServices().getHelp = help;
    w.form.close();
}

// In the program's look each control Tab reaches shows the focus: the
// sliders, the boxes, the AUTO and OFF buttons, the links, in each window.
template <typename Form> QStringList controlsWithoutVisibleFocus()
{
    WindowOnFixture<Form> w;
    EXPECT_TRUE(w.showActive());
    QStringList faults;
    for (int page = 0; page < w.form.PageControl1->count(); ++page) {
        if (!w.form.PageControl1->isTabVisible(page))
            continue;
        w.form.PageControl1->setCurrentIndex(page);
        for (const QString& f : focus_shows::WithoutVisibleFocus(&w.form))
            if (!faults.contains(f))
                faults << f;
    }
    w.form.close();
    return faults;
}

// What a check of one window finds in each of the six, named by window.
template <typename Check> QStringList inEveryWindow(Check check)
{
    QStringList found;
    const auto add = [&found](const char* window, const QStringList& faults) {
        for (const QString& f : faults)
            found << QString::fromLatin1(window) + QStringLiteral(": ") + f;
    };
    add("TSimTV1A", check.template operator()<TSimTV1A>());
    add("TSimTV1B", check.template operator()<TSimTV1B>());
    add("TSimTV1C", check.template operator()<TSimTV1C>());
    add("TSimTV2A", check.template operator()<TSimTV2A>());
    add("TSimTV2", check.template operator()<TSimTV2>());
    add("TSimTV3", check.template operator()<TSimTV3>());
    return found;
}

TEST(SimulatorForm, EveryControlTheKeyboardReachesShowsTheFocus)
{
    qApp->setStyleSheet(controls::applicationStyleSheet());
    EXPECT_EQ(inEveryWindow([]<typename Form>() { return controlsWithoutVisibleFocus<Form>(); }), QStringList());
    qApp->setStyleSheet(QString());
}

// The pages without a tab that the page keys show: Ctrl+Tab and
// Ctrl+Shift+Tab pressed on the page shown, and in the networked windows the
// arrow keys on the row of tabs (which must mark the page shown).
template <typename Form> QStringList hiddenPagesTheKeysShow()
{
    WindowOnFixture<Form> w;
    w.form.show();
    QTabWidget* pages = w.form.PageControl1;
    QTabBar* row = w.form.PageTabs;
    QStringList hidden;
    auto look = [&] {
        const int page = pages->currentIndex();
        if (!pages->isTabVisible(page))
            hidden << widget_fit::shownText(pages->tabText(page));
        if (row && row->currentIndex() != page)
            hidden << QStringLiteral("row of tabs on %1").arg(row->currentIndex());
    };
    for (const Qt::KeyboardModifiers keys :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
        for (int press = 0; press < pages->count(); ++press) {
            QTest::keyClick(pages->currentWidget(), Qt::Key_Tab, keys);
            look();
        }
    }
    for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Left}) {
        for (int press = 0; row && press < row->count(); ++press) {
            QTest::keyClick(row, key);
            look();
        }
    }
    EXPECT_EQ(pages->currentIndex(), 0);
    w.form.close();
    return hidden;
}

TEST(SimulatorForm, ThePageKeysShowOnlyThePagesWithTabs)
{
    EXPECT_EQ(inEveryWindow([]<typename Form>() { return hiddenPagesTheKeysShow<Form>(); }), QStringList());
}

namespace
{

// The pages a keyboard user reaches in a networked window, in the order
// reached: Ctrl+Tab from where the focus is when the window opens, then, once
// Tab has brought the focus to the row of tabs, the right arrow.
template <typename Form> std::pair<QStringList, QStringList> pagesReachedByKeys()
{
    WindowOnFixture<Form> w;
    w.form.show();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w.form));
    QTabWidget* pages = w.form.PageControl1;
    QTabBar* row = w.form.PageTabs;
    const auto focus = [&]() -> QWidget* {
        QWidget* f = QApplication::focusWidget();
        return f ? f : &w.form;
    };
    const auto shown = [&] { return widget_fit::shownText(pages->tabText(pages->currentIndex())); };
    std::pair<QStringList, QStringList> reached;
    for (int press = 0; press < pages->count(); ++press) {
        QTest::keyClick(focus(), Qt::Key_Tab, Qt::ControlModifier);
        reached.first << shown();
    }
    // Ctrl+Shift+Tab goes back.
    QTest::keyClick(focus(), Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    reached.first << shown();
    QTest::keyClick(focus(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    reached.first << shown();

    pages->setCurrentIndex(0);
    const int focusable = static_cast<int>(w.form.template findChildren<QWidget*>().size());
    for (int press = 0; press < focusable && QApplication::focusWidget() != row; ++press)
        QTest::keyClick(focus(), Qt::Key_Tab);
    if (QApplication::focusWidget() != row) {
        ADD_FAILURE() << "Tab never reaches the row of tabs";
        return reached;
    }
    for (int press = 0; press < pages->count(); ++press) {
        QTest::keyClick(row, Qt::Key_Right);
        reached.second << shown();
    }
    w.form.close();
    return reached;
}

} // namespace

TEST(SimulatorForm, AKeyboardUserReachesEveryShownPageOfTheNetworkedWindows)
{
    const QString panel = QStringLiteral("Control Panel");
    const QString in1 = QStringLiteral("Drive 1: Digital Inputs"), in2 = QStringLiteral("Drive 2: Digital Inputs");
    const QString f1 = QStringLiteral("Drive 1: Faults & Alarms"), f2 = QStringLiteral("Drive 2: Faults & Alarms"),
                  f3 = QStringLiteral("Drive 3: Faults & Alarms");
    const auto [duplexTabs, duplexArrows] = pagesReachedByKeys<TSimTV2>();
    EXPECT_EQ(duplexTabs, QStringList({in1, in2, f1, f2, panel, f2, f1}));
    // The arrows stop at the last tab.
    EXPECT_EQ(duplexArrows, QStringList({in1, in2, f1, f2, f2}));
    const auto [triplexTabs, triplexArrows] = pagesReachedByKeys<TSimTV3>();
    EXPECT_EQ(triplexTabs, QStringList({f1, f2, f3, panel, f1, f2, f3, f2, f1}));
    EXPECT_EQ(triplexArrows, QStringList({f1, f2, f3, f3, f3, f3, f3}));
}

// Whether a picture of a widget shows colour (a lamp's green, lit or not) rather than greys.
bool showsColour(QWidget& widget)
{
    const QImage picture = widget.grab().toImage();
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.hsvSaturation() >= 90 && c.value() >= 40)
                return true;
        }
    return false;
}

// The duplex window shows its drives' input pages: a click switches the
// input, and the drive acts on it as H1-0n says (here S3 an external fault),
// the other drive untouched; a second click switches it off again. Every
// switch of a shown page shows its lamp's colour.
TEST(SimulatorForm, TheDuplexInputSwitchesSwitchTheirDrivesInputs)
{
    struct Case {
        const char* page;
        const char* input;
        const char* faulted;
        const char* healthy;
    };
    const Case cases[] = {{"Drive 1: Digital Inputs", "S3", "EXT_PUMP_FAULT_LED", "EXT2_PUMP_FAULT_LED"},
                          {"Drive 2: Digital Inputs", "iSwitchLed2", "EXT2_PUMP_FAULT_LED", "EXT_PUMP_FAULT_LED"}};
    for (const Case& k : cases) {
        WindowOnFixture<TSimTV2> w;
        w.parameters.SetRaw("H1-03", 0x20);
        w.form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.form));
        QTabWidget* pages = w.form.PageControl1;
        int page = -1;
        for (int i = 0; i < pages->count(); ++i)
            if (pages->isTabVisible(i) && pages->tabText(i) == QLatin1String(k.page))
                page = i;
        ASSERT_GE(page, 0) << k.page;
        pages->setCurrentIndex(page);
        for (controls::SwitchLed* s : pages->widget(page)->findChildren<controls::SwitchLed*>()) {
            EXPECT_TRUE(s->isEnabled()) << qPrintable(s->objectName());
            EXPECT_TRUE(showsColour(*s)) << qPrintable(s->objectName());
        }
        auto* input = w.control<controls::SwitchLed>(k.input);
        ASSERT_TRUE(input) << k.input;
        w.RunSeconds(1);
        ASSERT_FALSE(w.control<controls::Led>(k.faulted)->isActive()) << k.faulted;

        QTest::mouseClick(input, Qt::LeftButton);
        w.RunSeconds(1);
        EXPECT_TRUE(input->isOn()) << k.input;
        EXPECT_TRUE(w.control<controls::Led>(k.faulted)->isActive()) << k.faulted;
        EXPECT_FALSE(w.control<controls::Led>(k.healthy)->isActive()) << k.healthy;

        QTest::mouseClick(input, Qt::LeftButton);
        w.RunSeconds(1);
        EXPECT_FALSE(input->isOn()) << k.input;
        w.form.close();
    }
}

// The triplex hides its drives' input pages: their switches take no click and show grey.
TEST(SimulatorForm, TheTriplexHiddenInputSwitchesTakeNoClickAndLookInert)
{
    WindowOnFixture<TSimTV3> w;
    w.form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.form));
    int switches = 0;
    for (controls::SwitchLed* s : w.form.PageControl1->findChildren<controls::SwitchLed*>()) {
        if (s == w.form.S1)
            continue; // the run switch, which the run buttons work
        ++switches;
        QTest::mouseClick(s, Qt::LeftButton);
        EXPECT_FALSE(s->isOn()) << qPrintable(s->objectName());
        EXPECT_FALSE(s->isEnabled()) << qPrintable(s->objectName());
        EXPECT_FALSE(showsColour(*s)) << qPrintable(s->objectName());
    }
    EXPECT_EQ(switches, 3 * 7);
    w.form.close();
}

// The main window's command opens the window of the project's application modally.
class ActiveApplication : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::useFreshSettings();
        Project_Status = Project_Tabs_Type::Project_Closed;
        CreateSimulatorStartupForm(QStringLiteral("TSimTV1A"));
        CreateSimulatorStartupForm(QStringLiteral("TSimTV1B"));
        CreateSimulatorStartupForm(QStringLiteral("TSimTV1C"));
        CreateSimulatorStartupForm(QStringLiteral("TSimTV2"));
        CreateSimulatorStartupForm(QStringLiteral("TSimTV3"));
        CreateSimulatorStartupForm(QStringLiteral("TSimTV2A"));
        window = std::make_unique<TMainform1>();
    }
    void TearDown() override
    {
        window.reset();
        DestroySimulatorForms();
        parameters.reset(); // before the units are reset, which forget the records
        Project_Status = Project_Tabs_Type::Project_Closed;
        InitializeProgramUnits();
    }
    void trigger()
    {
        QAction* a = window->command(QStringLiteral("ApplicationDemoButton"));
        ASSERT_TRUE(a);
        ASSERT_TRUE(a->isEnabled());
        a->trigger();
    }

    std::optional<pump_fixture::FixtureDrive> parameters{std::in_place};
    std::unique_ptr<TMainform1> window;
};

TEST_F(ActiveApplication, ShowsTheWindowOfTheApplicationCode)
{
    Project_Status = Project_Tabs_Type::Project_Active;
    for (const auto& [code, form] : {std::pair<int, TSimulatorForm*>{101, SimTV1A},
                                     {102, SimTV1B},
                                     {103, SimTV1C},
                                     {104, SimTV2A},
                                     {105, SimTV2},
                                     {106, SimTV3}}) {
        parameters->Set("A1-99", code);
        QWidget* shown = nullptr;
        bool wasShowing = false;
        WhenModalShows closer([&](QWidget* w) {
            shown = w;
            wasShowing = form->Controller().Showing();
            w->close();
        });
        trigger();
        EXPECT_EQ(shown, form) << code;
        EXPECT_TRUE(wasShowing);
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(form->Controller().Showing());
        EXPECT_TRUE(window->BoolMainFormActive);
    }
    EXPECT_EQ(SimulatorWindowFor(107), nullptr);
    EXPECT_FALSE(ShowSimulatorWindow(107));
}

TEST_F(ActiveApplication, EachWindowIsCreatedOnTheFirstAskAndKept)
{
    DestroySimulatorForms();
    const auto globalOf = [](int code) -> TSimulatorForm* {
        const TSimulatorForm* forms[] = {SimTV1A, SimTV1B, SimTV1C, SimTV2A, SimTV2, SimTV3};
        return const_cast<TSimulatorForm*>(forms[code - 101]);
    };
    for (int code = 101; code <= 106; ++code) {
        EXPECT_EQ(globalOf(code), nullptr) << code;
        TSimulatorForm* form = SimulatorWindowFor(code);
        ASSERT_NE(form, nullptr) << code;
        EXPECT_EQ(form, globalOf(code)) << code;
        EXPECT_EQ(SimulatorWindowFor(code), form) << code;
        EXPECT_FALSE(form->isVisible()) << code;
    }
    EXPECT_NE(dynamic_cast<TSimTV1A*>(SimulatorWindowFor(101)), nullptr);
    EXPECT_NE(dynamic_cast<TSimTV3*>(SimulatorWindowFor(106)), nullptr);
    EXPECT_EQ(SimulatorWindowFor(100), nullptr);
}

TEST_F(ActiveApplication, WithoutAProjectAsksToStartOne)
{
    modal::ScriptedAnswers answers;
    answers.push(mrCancel);
    trigger();
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked().front().text,
              QStringLiteral("There is currently no project active, would you like to start a new project?"));
    EXPECT_FALSE(SimTV1A->isVisible());
}

// The set-point, feedback and motor current boxes take what forms a number
// ("-" in front only, one decimal separator); a pasted text that is no
// number moves nothing and the box shows the value again.
TEST(SimulatorForm, AnEditBoxTakesOnlyANumber)
{
    WindowOnFixture<TSimTV1A> w;
    ASSERT_TRUE(w.showActive());
    const QString separator(Decimal_Separator);
    const struct {
        QLineEdit* box;
        controls::InstrumentSlider* slider;
        QString typed;
        QString shown;
        double value;
    } boxes[] = {{w.form.SETPOINT_EDITBOX, w.form.SetPoint, "3-0", "30", 30},
                 {w.form.FEEDBACK_EDITBOX, w.form.Feedback, "4" + separator + "5" + separator + "6", "4" + separator + "56",
                  4.56}};
    for (const auto& b : boxes) {
        SCOPED_TRACE(qPrintable(b.box->objectName()));
        b.box->setFocus();
        b.box->selectAll();
        QTest::keyClicks(b.box, b.typed);
        EXPECT_EQ(b.box->text(), b.shown);
        QTest::keyClick(b.box, Qt::Key_Tab);
        EXPECT_NEAR(b.slider->value(), b.value, 0.051);

        const double before = b.slider->value();
        const QString shownBefore = b.box->text();
        b.box->setFocus();
        b.box->selectAll();
        b.box->insert(QStringLiteral("1-5"));
        QTest::keyClick(b.box, Qt::Key_Tab);
        EXPECT_DOUBLE_EQ(b.slider->value(), before);
        EXPECT_EQ(b.box->text(), shownBefore);
    }
    w.form.close();
}
