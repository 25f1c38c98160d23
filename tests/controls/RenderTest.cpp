// Every instrument drawn offscreen at two sizes: it draws something, and what
// it draws shows its state where a user would look for it.

#include "controls/AnalogDisplay.h"
#include "controls/AnimationClock.h"
#include "controls/DialGauge.h"
#include "controls/GradientShape.h"
#include "controls/InstrumentSlider.h"
#include "controls/Knob.h"
#include "controls/Led.h"
#include "controls/LedBar.h"
#include "controls/Motor.h"
#include "controls/Pipe.h"
#include "controls/Pump.h"
#include "controls/SevenSegmentDisplay.h"
#include "controls/SlidingScale.h"
#include "controls/StripChart.h"
#include "controls/SwitchLed.h"
#include "controls/SwitchSlider.h"
#include "controls/Tank.h"
#include "controls/Valve.h"

#include <QImage>
#include <QSet>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace controls;

namespace
{

// Draws each instrument without a visible window by resizing and grabbing it, then judges the
// picture by its pixels. The colour tests ask for a clear lead of one channel, so shading and
// smoothed edges do not upset them. Sample points come from the widget's own mapping of values or
// are fixed for a given size. Motion is tested by advancing the shared clock by hand between two
// grabs, and the last test checks the chart's axis by its numbers, without drawing.
QImage render(QWidget& widget, QSize size)
{
    widget.resize(size);
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Looks at every second pixel in both directions, so the count is a lower bound: a 12x12 picture
// gives 36 samples.
int distinctColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return static_cast<int>(colours.size());
}

// White and grey fail, however bright, because no channel leads: (200, 80, 80) passes, (200, 200,
// 200) does not.
bool reddish(QColor c)
{
    return c.red() > 150 && c.red() > c.green() + 60 && c.red() > c.blue() + 60;
}
// Blue may come closer to green than red may, so a slightly bluish green still counts.
bool greenish(QColor c)
{
    return c.green() > 150 && c.green() > c.red() + 60 && c.green() > c.blue() + 40;
}
// Green is not looked at, so cyan such as (0, 200, 200) counts as blue too.
bool bluish(QColor c)
{
    return c.blue() > 120 && c.blue() > c.red() + 60;
}

// The point is cut down to whole pixels and must lie inside the image: outside it the colour is
// invalid and passes for none of the three, which would let a negative check succeed for nothing.
QColor pixelAt(const QImage& image, QPointF at)
{
    return image.pixelColor(static_cast<int>(at.x()), static_cast<int>(at.y()));
}

// Holds a factory instead of a widget, so each instrument is built at its turn and destroyed
// before the next one.
struct Subject {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> make;
    QSize small;
    QSize large;
};

} // namespace

TEST(Render, EveryInstrumentDrawsAtASmallAndALargeSize)
{
    const std::vector<Subject> subjects = {
        {"DialGauge",
         [] {
             auto w = std::make_unique<DialGauge>();
             w->setValue(40);
             w->setCaption("PSI");
             return w;
         },
         {60, 60},
         {300, 300}},
        {"InstrumentSlider", [] { return std::make_unique<InstrumentSlider>(); }, {50, 90}, {120, 400}},
        {"SlidingScale",
         [] {
             auto w = std::make_unique<SlidingScale>();
             w->setValue(40);
             return w;
         },
         {50, 80},
         {140, 400}},
        {"Knob", [] { return std::make_unique<Knob>(); }, {40, 40}, {200, 200}},
        {"Led",
         [] {
             auto w = std::make_unique<Led>();
             w->setActive(true);
             return w;
         },
         {12, 12},
         {64, 64}},
        {"SwitchLed",
         [] {
             auto w = std::make_unique<SwitchLed>();
             w->setCaption("RUN");
             return w;
         },
         {30, 26},
         {120, 100}},
        {"SwitchSlider", [] { return std::make_unique<SwitchSlider>(); }, {60, 40}, {240, 160}},
        {"AnalogDisplay",
         [] {
             auto w = std::make_unique<AnalogDisplay>();
             w->setValue(12.5);
             return w;
         },
         {40, 16},
         {240, 80}},
        {"SevenSegmentDisplay",
         [] {
             auto w = std::make_unique<SevenSegmentDisplay>();
             w->setValue(42);
             return w;
         },
         {40, 16},
         {300, 100}},
        {"LedBar",
         [] {
             auto w = std::make_unique<LedBar>();
             w->setValue(50);
             return w;
         },
         {12, 60},
         {40, 300}},
        {"Pipe",
         [] {
             auto w = std::make_unique<Pipe>(Pipe::Shape::TeeDown);
             w->setFlowing(true);
             return w;
         },
         {12, 12},
         {80, 80}},
        {"Valve", [] { return std::make_unique<Valve>(); }, {20, 20}, {160, 160}},
        {"Tank", [] { return std::make_unique<Tank>(); }, {24, 40}, {160, 260}},
        {"GradientShape", [] { return std::make_unique<GradientShape>(); }, {12, 16}, {116, 166}},
        {"Motor", [] { return std::make_unique<Motor>(); }, {40, 25}, {320, 200}},
        {"Pump", [] { return std::make_unique<Pump>(); }, {24, 24}, {200, 200}},
        {"StripChart",
         [] {
             auto w = std::make_unique<StripChart>();
             const int c = w->addChannel("PI Output", Qt::red);
             w->setTimeWindow(0);
             for (int i = 0; i < 100; ++i)
                 w->addPoint(c, i * 100, 50 + 40 * std::sin(i * 0.2));
             return w;
         },
         {140, 90},
         {600, 300}},
    };
    for (const Subject& s : subjects) {
        std::unique_ptr<QWidget> widget = s.make();
        // The same widget is drawn small and then large, so anything it keeps from the first
        // drawing must follow the new size.
        for (QSize size : {s.small, s.large}) {
            const QImage image = render(*widget, size);
            // Fails for a widget whose minimum size is above the wanted one, and on a screen with
            // a pixel ratio other than 1, where the grab has more pixels than the widget has
            // units.
            ASSERT_EQ(image.size(), size) << s.name;
            EXPECT_GE(distinctColours(image), 8) << s.name << " at " << size.width() << "x" << size.height();
        }
    }
}

TEST(Render, GaugeNeedlePointsAtItsValue)
{
    DialGauge gauge;
    gauge.setRange(0, 100);
    // Without the value text no digits can fall on a sampled point.
    gauge.setShowValueText(false);
    for (int side : {90, 280}) {
        for (double value : {10.0, 50.0, 85.0}) {
            gauge.setValue(value);
            const QImage image = render(gauge, {side, side});
            const QPointF centre(side / 2.0, side / 2.0);
            // The angle runs counter-clockwise from the right while y grows downwards, hence the
            // negated sine. At side 280 the point lies 78.4 pixels from the centre.
            auto along = [&](double v) {
                const double a = qDegreesToRadians(gauge.angleForValue(v));
                return centre + QPointF(std::cos(a), -std::sin(a)) * side * 0.28;
            };
            EXPECT_TRUE(reddish(pixelAt(image, along(value)))) << "value " << value << " side " << side;
            // The second point is 45 units further on, wrapped at 100 to stay on the scale: 10
            // gives 55, 50 gives 95 and 85 gives 30. No needle may be there.
            EXPECT_FALSE(reddish(pixelAt(image, along(std::fmod(value + 45, 100))))) << "value " << value;
        }
    }
}

TEST(Render, SliderPointerSitsAtItsValue)
{
    for (Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        InstrumentSlider slider(orientation);
        slider.setRange(0, 100);
        slider.setValue(75);
        const QSize size = orientation == Qt::Vertical ? QSize(80, 300) : QSize(300, 70);
        const QImage image = render(slider, size);
        // The point is asked for after render() has set the size it depends on. 25 mirrors 75
        // about the middle of the range, so a pointer running the wrong way fails both checks.
        EXPECT_TRUE(reddish(pixelAt(image, slider.pointForValue(75)))) << orientation;
        EXPECT_FALSE(reddish(pixelAt(image, slider.pointForValue(25)))) << orientation;
    }
}

TEST(Render, LampsValvesAndTanksShowTheirState)
{
    Led led;
    led.setOnColor(QColor(0, 255, 0));
    led.setActive(true);
    QImage image = render(led, {40, 40});
    EXPECT_TRUE(greenish(image.pixelColor(20, 22)));
    led.setActive(false);
    image = render(led, {40, 40});
    EXPECT_FALSE(greenish(image.pixelColor(20, 22)));

    Valve valve;
    valve.setOpen(true);
    image = render(valve, {100, 100});
    // The same pixel is read for the open and the closed valve, so only the state can account for
    // the change of colour.
    EXPECT_TRUE(greenish(image.pixelColor(25, 70)));
    valve.setOpen(false);
    image = render(valve, {100, 100});
    EXPECT_TRUE(reddish(image.pixelColor(25, 70)));

    Tank tank;
    tank.setLevel(50);
    image = render(tank, {100, 200});
    EXPECT_TRUE(bluish(image.pixelColor(50, 160))); // a quarter up: under water
    EXPECT_FALSE(bluish(image.pixelColor(50, 50))); // three quarters up: empty
    // The pixel that was empty at level 50 must now be under water.
    tank.setLevel(90);
    image = render(tank, {100, 200});
    EXPECT_TRUE(bluish(image.pixelColor(50, 50)));
}

TEST(Render, MovingPartsMoveOnlyWhileRunning)
{
    Pipe pipe(Pipe::Shape::Horizontal);
    pipe.resize(200, 20);
    // Each widget is shown because the clock skips hidden ones; unshown, they would stand still
    // even when running.
    pipe.show();
    Motor motor;
    motor.resize(160, 100);
    motor.show();
    Pump pump;
    pump.resize(100, 100);
    pump.show();

    // True means that one tick left the picture unchanged, so the widget stood still.
    auto frames = [&](QWidget& w) {
        const QImage before = w.grab().toImage();
        AnimationClock::instance().advance(60);
        return before == w.grab().toImage();
    };
    // These checks also prove that two grabs of an unchanged widget are equal, without which the
    // differences expected below would mean nothing.
    EXPECT_TRUE(frames(pipe));
    EXPECT_TRUE(frames(motor));
    EXPECT_TRUE(frames(pump));

    pipe.setFlowing(true);
    motor.setRunning(true);
    pump.setRunning(true);
    // Every call ticks the shared clock and moves all three, which does no harm as each call takes
    // its own picture first.
    EXPECT_FALSE(frames(pipe));
    EXPECT_FALSE(frames(motor));
    EXPECT_FALSE(frames(pump));

    // Flowing shows a pattern in the bore that a still pipe does not have.
    pipe.setFlowing(false);
    // No tick passes between this grab and the next, so a difference comes from the flowing state
    // and not from a moved pattern.
    const QImage still = pipe.grab().toImage();
    pipe.setFlowing(true);
    EXPECT_NE(still, pipe.grab().toImage());
}

TEST(Render, StripChartDrawsItsTraces)
{
    StripChart chart;
    const int c = chart.addChannel("Output Freq.", Qt::blue);
    chart.setTimeWindow(0);
    // A constant 50 makes the trace a level line.
    for (int i = 0; i <= 200; ++i)
        chart.addPoint(c, i * 100, 50);
    const QImage image = render(chart, {400, 240});
    int blue = 0;
    // Every pixel is counted here, since a thin level line could fall between sampled rows.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            blue += bluish(image.pixelColor(x, y)) ? 1 : 0;
    EXPECT_GT(blue, 150); // a line across most of the plot
}

TEST(Render, PeakNeedleStaysWhereItWasPutAndTheScaleFollowsItsRange)
{
    DialGauge gauge;
    gauge.setRange(0, 100);
    gauge.setShowValueText(false);
    gauge.setShowPeakNeedle(true);
    gauge.setValue(80);
    gauge.setPeakValue(80);
    // The value drops after the peak was set at 80; the peak needle must not follow it down.
    gauge.setValue(20);
    const int side = 240;
    const QPointF centre(side / 2.0, side / 2.0);
    auto along = [&](double v) {
        const double a = qDegreesToRadians(gauge.angleForValue(v));
        return centre + QPointF(std::cos(a), -std::sin(a)) * side * 0.3;
    };
    QImage image = render(gauge, {side, side});
    EXPECT_TRUE(bluish(pixelAt(image, along(80))));
    EXPECT_TRUE(reddish(pixelAt(image, along(20))));

    // Drawn once, the dial is drawn anew for another range: the needle keeps its value on the new scale.
    gauge.setRange(0, 40);
    EXPECT_EQ(gauge.peakValue(), 40); // kept inside the range
    image = render(gauge, {side, side});
    EXPECT_TRUE(reddish(pixelAt(image, along(20))));
    // 20 is half of the range 0 to 40, so the needle stands half the sweep from the start, and the
    // angle falls as the value rises.
    EXPECT_NEAR(gauge.angleForValue(20), gauge.startAngle() - gauge.sweepAngle() / 2, 1e-9);
    // A second gauge reaches the same state without ever having had the old range. Equal pictures
    // show that nothing of the old scale is left in the first.
    const QImage fresh = [&] {
        DialGauge other;
        other.setRange(0, 40);
        other.setShowValueText(false);
        other.setShowPeakNeedle(true);
        other.setValue(20);
        other.setPeakValue(40);
        return render(other, {side, side});
    }();
    EXPECT_EQ(image, fresh);
}

TEST(Render, SlidingScaleShowsTheValueAtItsPointer)
{
    SlidingScale scale;
    scale.setRange(0, 60);
    scale.setValue(30);
    // The window is 24 wide, 12 to each side of the value: 30 - 12 = 18 and 30 + 12 = 42.
    EXPECT_EQ(scale.windowMinimum(), 18); // 40 % of the range around the value
    EXPECT_EQ(scale.windowMaximum(), 42);
    EXPECT_EQ(scale.labelStep(), 10);
    const QImage middle = render(scale, {110, 300});
    EXPECT_TRUE(reddish(pixelAt(middle, QPointF(55, 150)))); // the pointer across the middle
    // One unit of a 24-unit window is about 12 pixels at most in a height of 300, enough to change
    // the picture.
    scale.setValue(31);
    EXPECT_NE(render(scale, {110, 300}), middle); // the tape moved
    // A value below the range is held at its lower end.
    scale.setValue(-5);
    EXPECT_EQ(scale.value(), 0);
}

TEST(StripChartScaling, AutomaticMaximumHoldsHigherValuesAtRoundSteps)
{
    StripChart chart;
    const int c = chart.addChannel("Flow", Qt::blue);
    chart.setYRange(0, 100);
    chart.addPoint(c, 0, 130);
    EXPECT_EQ(chart.yMaximum(), 100); // off: the axis stays
    chart.setAutoScaleMaximum(true);
    chart.addPoint(c, 100, 130);
    // 140 is the next multiple of 20 above 130; further down, 1400 is the next multiple of 200
    // above 1234.
    EXPECT_EQ(chart.yMaximum(), 140);
    chart.addPoint(c, 200, 1234);
    EXPECT_EQ(chart.yMaximum(), 1400);
    // A low value afterwards does not bring the axis down again.
    chart.addPoint(c, 300, 50);
    EXPECT_EQ(chart.yMaximum(), 1400);
    chart.setChannelColor(c, Qt::red);
    EXPECT_EQ(chart.channelColor(c), QColor(Qt::red));
}
