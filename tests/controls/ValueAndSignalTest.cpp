// Setters clamp to their ranges and only report real changes; programmatic
// changes never emit the user-interaction signals, user input always does.

#include "controls/AnalogDisplay.h"
#include "controls/DialGauge.h"
#include "controls/GradientShape.h"
#include "controls/InstrumentLook.h"
#include "controls/InstrumentSlider.h"
#include "controls/Knob.h"
#include "controls/Led.h"
#include "controls/LedBar.h"
#include "controls/Pipe.h"
#include "controls/SevenSegmentDisplay.h"
#include "controls/SlidingScale.h"
#include "controls/SwitchLed.h"
#include "controls/SwitchSlider.h"
#include "controls/Tank.h"
#include "controls/Valve.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariant>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace controls;

namespace
{

// Sends a left press and release at one point straight to the widget, so it need not be shown and
// no event loop runs. The position is in the widget's own coordinates, so tests resize the widget
// first.
void click(QWidget& widget, QPointF at)
{
    const QPointF global = widget.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
    // The buttons argument lists what is still held after the event, hence NoButton for the
    // release.
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &release);
}

// Sends a press without a release. Direct delivery bypasses the focus, so the widget does not need
// it.
void key(QWidget& widget, int k)
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
    QApplication::sendEvent(&widget, &press);
}

// Counts a signal's emissions and keeps the argument of the last one.
struct Spy {
    // The connection captures this and has no context object, so a Spy must stay where it was
    // built, and its sender must not emit once the Spy is gone.
    int count = 0;
    // Of several arguments the fold below leaves the last one here; a signal without arguments
    // leaves this invalid.
    QVariant last;
    // Base is deduced apart from Object, because a pointer to an inherited signal has the type of
    // the class that declares it.
    template <typename Object, typename Base, typename... Args> Spy(Object* object, void (Base::*signal)(Args...))
    {
        QObject::connect(object, signal, [this](Args... args) {
            ++count;
            ((last = QVariant::fromValue(args)), ...);
        });
    }
};

// Every result passes through double, integer properties by a cast, so that one table can hold all
// the widgets.
struct ClampCase {
    const char* what;
    std::function<double(double)> setAndRead; // sets the input on a fresh widget and reads the result back
    double input;
    double expected;
};

} // namespace

TEST(Clamping, SettersKeepValuesInsideTheirRanges)
{
    const double nan = std::nan("");
    const std::vector<ClampCase> cases = {
        {"slider above max",
         [](double v) {
             InstrumentSlider s;
             s.setRange(0, 50);
             s.setValue(v);
             return s.value();
         },
         80, 50},
        {"slider below min",
         [](double v) {
             InstrumentSlider s;
             s.setRange(10, 50);
             s.setValue(v);
             return s.value();
         },
         -5, 10},
        {"slider NaN ignored",
         [](double v) {
             InstrumentSlider s;
             // A known value goes in first, so that an ignored NaN can be told from one that
             // resets the slider.
             s.setValue(7);
             s.setValue(v);
             return s.value();
         },
         nan, 7},
        {"slider reversed range",
         [](double v) {
             InstrumentSlider s;
             // The limits are swapped into order. The minimum is what is read back, so the input
             // has no part in the expected 20.
             s.setRange(100, 20);
             s.setValue(v);
             return s.minimum();
         },
         0, 20},
        {"gauge above max",
         [](double v) {
             DialGauge g;
             g.setRange(0, 60);
             g.setValue(v);
             return g.value();
         },
         75, 60},
        {"gauge infinite ignored",
         [](double v) {
             DialGauge g;
             // Infinity is ignored and not clamped: the gauge keeps 30, whereas the finite 75 in
             // the case above goes to the maximum.
             g.setValue(30);
             g.setValue(v);
             return g.value();
         },
         INFINITY, 30},
        {"knob below min",
         [](double v) {
             Knob k;
             k.setRange(5, 9);
             k.setValue(v);
             return k.value();
         },
         0, 5},
        {"bar above max",
         [](double v) {
             LedBar b;
             b.setRange(0, 1800);
             b.setValue(v);
             return b.value();
         },
         4000, 1800},
        {"tank level",
         [](double v) {
             Tank t;
             // No range is set here; 130 comes back as 100, the tank's own upper limit.
             t.setLevel(v);
             return t.level();
         },
         130, 100},
        {"valve opening",
         [](double v) {
             Valve x;
             x.setOpening(v);
             return x.opening();
         },
         -1, 0},
        {"pipe interval zero",
         [](double v) {
             Pipe p;
             // The interval is held between 1 and 1000, as this case and the next show from both
             // ends.
             p.setFlowInterval(static_cast<int>(v));
             return double(p.flowInterval());
         },
         0, 1},
        {"pipe interval huge",
         [](double v) {
             Pipe p;
             p.setFlowInterval(static_cast<int>(v));
             return double(p.flowInterval());
         },
         5000, 1000},
        {"shape roundness",
         [](double v) {
             GradientShape g;
             g.setRoundness(v);
             return g.roundness();
         },
         3, 1},
        {"selector position",
         [](double v) {
             SwitchSlider s;
             // No labels are set, and 5 comes back as 1, the last position the selector has by
             // default.
             s.setPosition(static_cast<int>(v));
             return double(s.position());
         },
         5, 1},
        {"seven-segment decimals",
         [](double v) {
             SevenSegmentDisplay d;
             // Set before the decimals because it limits them: three digits leave room for two
             // decimals beside one whole digit, so 6 becomes 2.
             d.setDigitCount(3);
             d.setDecimals(static_cast<int>(v));
             return double(d.decimals());
         },
         6, 2},
    };
    // Exact comparison is right here, since a clamped value is the limit itself and not the result
    // of arithmetic.
    for (const ClampCase& c : cases)
        EXPECT_EQ(c.setAndRead(c.input), c.expected) << c.what;
}

TEST(Slider, ProgrammaticChangesNotifyOnlyRealChangesAndNeverAsUserEdits)
{
    InstrumentSlider slider;
    slider.setRange(0, 100);
    Spy changed(&slider, &InstrumentSlider::valueChanged);
    Spy edited(&slider, &InstrumentSlider::valueEdited);

    slider.setValue(40);
    slider.setValue(40);
    slider.setRange(0, 30); // clamps the value: a change, but not the user's
    slider.setRange(0, 30);

    // One change for 40 and one when the new range pulls 40 down to 30; repeating the value or the
    // range reports nothing.
    ASSERT_EQ(changed.count, 2);
    EXPECT_EQ(changed.last.toDouble(), 30.0);
    EXPECT_EQ(edited.count, 0);
}

TEST(Slider, UserInputEmitsEditsWithStepsAndSnappedPositions)
{
    InstrumentSlider slider(Qt::Vertical);
    slider.resize(80, 220);
    slider.setRange(0, 10);
    slider.setPrecision(1);
    slider.setSmallStep(0.1);
    slider.setPageStep(1);
    slider.setValue(5);
    Spy edited(&slider, &InstrumentSlider::valueEdited);

    key(slider, Qt::Key_Up);
    key(slider, Qt::Key_Up);
    key(slider, Qt::Key_Up);
    // Adding 0.1 three times in double arithmetic can miss 5.3 in the last digits, so the exact
    // comparison requires each step to be rounded to the precision.
    EXPECT_EQ(slider.value(), 5.3); // exact steps, no float drift
    key(slider, Qt::Key_PageDown);
    EXPECT_EQ(slider.value(), 4.3);
    key(slider, Qt::Key_End);
    key(slider, Qt::Key_Up); // already at the maximum: no edit
    EXPECT_EQ(slider.value(), 10.0);
    // Three presses of Up, one PageDown and one End; the Up at the maximum adds nothing.
    EXPECT_EQ(edited.count, 5);

    // A click on the track jumps there, snapped to the label precision.
    const QPointF at = slider.pointForValue(2.437);
    click(slider, at);
    // The tolerance is less than one step of 0.1, so together with the next check only 2.4 passes.
    EXPECT_NEAR(slider.value(), 2.4, 0.051);
    EXPECT_EQ(slider.value(), std::round(slider.value() * 10) / 10);
    EXPECT_EQ(edited.count, 6);

    // A disabled slider takes no input.
    slider.setEnabled(false);
    // QWidget drops key and mouse events while disabled, even when they are sent directly. Home
    // would have moved the slider to 0.
    key(slider, Qt::Key_Home);
    EXPECT_NE(slider.value(), 0.0);
}

TEST(Slider, DraggingThePointerFollowsTheMouse)
{
    InstrumentSlider slider(Qt::Horizontal);
    slider.resize(300, 60);
    slider.setRange(0, 100);
    slider.setValue(20);
    Spy edited(&slider, &InstrumentSlider::valueEdited);

    const QPointF from = slider.pointForValue(20) + QPointF(2, 0); // grab the pointer a little off centre
    // Carries the same offset as the grab, so a pointer held off centre should end at 70.
    const QPointF to = slider.pointForValue(70) + QPointF(2, 0);
    QMouseEvent press(QEvent::MouseButtonPress, from, slider.mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&slider, &press);
    EXPECT_EQ(slider.value(), 20.0); // grabbing does not move it
    // No button causes a move, so the first button argument is NoButton; the held left button in
    // the second marks it as a drag.
    QMouseEvent move(QEvent::MouseMove, to, slider.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&slider, &move);
    // The track is at most 300 pixels for 100 units, so one pixel is worth at least a third of a
    // unit and an exact match cannot be asked for.
    EXPECT_NEAR(slider.value(), 70.0, 1.0);
    EXPECT_GE(edited.count, 1);
}

TEST(Knob, KeysTurnItAsTheUsersEdit)
{
    Knob knob;
    knob.setRange(0, 60);
    knob.setValue(30);
    Spy edited(&knob, &Knob::valueEdited);
    key(knob, Qt::Key_PageUp);
    EXPECT_EQ(knob.value(), 40.0);
    // Set by the program, so the edit count stays at the one from PageUp.
    knob.setValue(10);
    ASSERT_EQ(edited.count, 1);
    // The angle falls as the value rises, which is a clockwise turn when angles are counted
    // counter-clockwise, as Qt's arcs are.
    EXPECT_LT(knob.angleForValue(60), knob.angleForValue(0)); // clockwise up the scale
}

TEST(SwitchLed, OnlyTheUsersToggleIsReportedAsSuch)
{
    SwitchLed sw;
    sw.resize(50, 40);
    Spy changed(&sw, &SwitchLed::onChanged);
    Spy byUser(&sw, &SwitchLed::toggledByUser);

    sw.setOn(true);
    sw.setOn(true);
    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(byUser.count, 0);

    // The switch is on, so this click turns it off: both signals fire once more, and the user's
    // signal carries the new state, false.
    click(sw, QPointF(25, 20));
    EXPECT_FALSE(sw.isOn());
    EXPECT_EQ(changed.count, 2);
    ASSERT_EQ(byUser.count, 1);
    EXPECT_FALSE(byUser.last.toBool());

    key(sw, Qt::Key_Space);
    EXPECT_TRUE(sw.isOn());
    EXPECT_EQ(byUser.count, 2);
}

TEST(ClickableInstruments, ClicksAreReportedAndStateChangesAreNot)
{
    Led led;
    led.resize(20, 20);
    AnalogDisplay display;
    display.resize(80, 24);
    Spy ledClicks(&led, &Led::clicked);
    Spy ledChanges(&led, &Led::activeChanged);
    Spy displayClicks(&display, &AnalogDisplay::clicked);
    Spy displayChanges(&display, &AnalogDisplay::valueChanged);

    // Each setter is called twice with the same value, and only the first call counts as a change.
    led.setActive(true);
    led.setActive(true);
    display.setValue(12.5);
    display.setValue(12.5);
    EXPECT_EQ(ledChanges.count, 1);
    EXPECT_EQ(displayChanges.count, 1);
    EXPECT_EQ(ledClicks.count, 0);
    EXPECT_EQ(displayClicks.count, 0);

    click(led, QPointF(10, 10));
    click(display, QPointF(40, 12));
    EXPECT_EQ(ledClicks.count, 1);
    EXPECT_EQ(displayClicks.count, 1);
    SlidingScale scale;
    // The scale is never shown, so the explicit size is what puts the click below inside it.
    scale.resize(80, 200);
    Spy scaleClicks(&scale, &SlidingScale::clicked);
    scale.setValue(30);
    click(scale, QPointF(40, 100));
    EXPECT_EQ(scaleClicks.count, 1);
    EXPECT_EQ(scale.value(), 30); // a click does not move the scale
    EXPECT_TRUE(led.isActive()); // a click does not switch a lamp
}

TEST(SwitchSlider, ChoosingAPositionIsTheUsersEdit)
{
    SwitchSlider selector;
    selector.setPositionLabels({"Submersible", "Ultrasonic"});
    selector.resize(140, 60);
    Spy changed(&selector, &SwitchSlider::positionChanged);
    Spy edited(&selector, &SwitchSlider::positionEdited);

    // The click point is asked of the selector after its labels and size are set, since both can
    // move the stops.
    click(selector, selector.stopPoint(1));
    EXPECT_EQ(selector.position(), 1);
    EXPECT_EQ(edited.count, 1);
    selector.setPosition(0);
    // The click and the setter each changed the position, but only the click counts as an edit.
    EXPECT_EQ(changed.count, 2);
    EXPECT_EQ(edited.count, 1);

    selector.setPositionLabels({"A", "B", "C"});
    // Position 2 is valid with three labels; when only two remain it becomes 1, the last one left.
    selector.setPosition(2);
    selector.setPositionLabels({"A", "B"}); // fewer positions pull the position in
    EXPECT_EQ(selector.position(), 1);
}

TEST(Readouts, ShowTheValueWithItsDecimalsUnitsAndSeparator)
{
    AnalogDisplay display;
    display.setValue(12.345);
    display.setPrecision(2);
    display.setUnitsText(" s");
    EXPECT_EQ(display.text(), "12.35 s");
    // Rounds to zero at two decimals, and the minus sign is dropped with it: "0.00", not "-0.00".
    display.setValue(-0.001);
    EXPECT_EQ(display.text(), "0.00 s");

    // The separator is shared and not a property of one display. It is put back to a point below,
    // or later tests that expect a point could fail.
    look::setDecimalSeparator(u',');
    display.setValue(7.5);
    EXPECT_EQ(display.text(), "7,50 s");
    // The last argument is the count of whole digits, filled with zeros: 6 becomes 006. As the
    // next case shows, a minus sign stands in front of them and is not counted.
    EXPECT_EQ(look::formatFixedPadded(6.25, 2, 3), "006,25");
    look::setDecimalSeparator(u'.');
    EXPECT_EQ(look::formatFixedPadded(-6.24, 1, 3), "-006.2");
    // A value that is not a number shows as dashes, never as digits.
    EXPECT_EQ(look::formatFixed(std::nan(""), 1), "---");
}

TEST(Readouts, SevenSegmentCellsAlignRightAndShowDashesWhenTooWide)
{
    struct Case {
        double value;
        int decimals;
        int digits;
        bool zeros;
        const char* cells;
    };
    // The decimal point takes no digit of its own: 12.5 on four digits gives five characters, "
    // 12.5". A minus sign does take one. 12345 does not fit four digits, so all four show dashes
    // and no shortened, misleading number.
    const Case cases[] = {
        {12.5, 1, 4, false, " 12.5"}, {12.5, 1, 4, true, "012.5"},  {-3, 0, 3, false, " -3"},
        {-0.04, 1, 3, false, " 0.0"}, {12345, 0, 4, false, "----"}, {60, 2, 5, true, "060.00"},
    };
    for (const Case& c : cases) {
        SevenSegmentDisplay d;
        // Digits before decimals, because the digit count limits how many decimals are accepted.
        d.setDigitCount(c.digits);
        d.setDecimals(c.decimals);
        d.setLeadingZeros(c.zeros);
        d.setValue(c.value);
        EXPECT_EQ(d.cellText(), QString::fromLatin1(c.cells)) << c.value;
    }
}

TEST(LedBar, LightsSegmentsInProportionToTheValue)
{
    LedBar bar;
    bar.setRange(0, 60);
    bar.setSegmentCount(20);
    bar.setValue(30);
    // Half of the range lights half of the segments: 30 / 60 * 20 = 10. The ends must be exact,
    // none lit at the minimum and all 20 at the maximum.
    EXPECT_EQ(bar.litSegments(), 10);
    bar.setValue(0);
    EXPECT_EQ(bar.litSegments(), 0);
    bar.setValue(60);
    EXPECT_EQ(bar.litSegments(), 20);
}
