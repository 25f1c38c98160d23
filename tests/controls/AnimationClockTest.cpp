// The shared animation tick: one timer for all instruments, running only
// while something animates, and skipping instruments that are not visible.

#include "controls/AnimationClock.h"
#include "controls/DialGauge.h"
#include "controls/Motor.h"
#include "controls/Pipe.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

using controls::AnimationClock;
using controls::Pipe;

namespace
{

// Puts pipes, a motor and a dial gauge on the one process-wide animation clock and checks which of
// them it counts, how far a tick moves them and when its timer stops. Most tests call advance()
// with a chosen time, so the result does not hang on real time; one waits for the timer itself. As
// the tests share the clock, the exact subscriber counts hold only because each test's instruments
// are destroyed when it ends.
std::unique_ptr<Pipe> flowingPipe(bool shown)
{
    auto pipe = std::make_unique<Pipe>(Pipe::Shape::Horizontal);
    pipe->resize(200, 16);
    pipe->setFlowInterval(20);
    pipe->setFlowing(true);
    if (shown)
        pipe->show();
    return pipe;
}

} // namespace

TEST(AnimationClock, OneTimerServesEveryInstrumentAndStopsWhenNothingAnimates)
{
    AnimationClock& clock = AnimationClock::instance();
    auto a = flowingPipe(true);
    auto b = flowingPipe(true);
    controls::Motor motor;
    motor.setRunning(true);

    EXPECT_EQ(clock.findChildren<QTimer*>().size(), 1);
    EXPECT_TRUE(clock.isRunning());
    // The motor was never shown and still counts: running makes a subscriber, being visible only
    // decides whether a tick moves it.
    EXPECT_EQ(clock.subscriberCount(), 3);

    a->setFlowing(false);
    motor.setRunning(false);
    EXPECT_TRUE(clock.isRunning());
    b.reset(); // a destroyed instrument leaves the clock
    EXPECT_EQ(clock.subscriberCount(), 0);
    EXPECT_FALSE(clock.isRunning());
}

TEST(AnimationClock, AdvancesVisibleSubscribersAndSkipsHiddenOnes)
{
    auto shown = flowingPipe(true);
    auto hidden = flowingPipe(false);
    auto still = std::make_unique<Pipe>(Pipe::Shape::Horizontal);
    still->resize(200, 16);
    still->show();

    AnimationClock::instance().advance(100);

    EXPECT_GT(shown->flowOffset(), 0.0);
    EXPECT_EQ(hidden->flowOffset(), 0.0);
    EXPECT_EQ(still->flowOffset(), 0.0); // not flowing: not subscribed

    hidden->show();
    AnimationClock::instance().advance(100);
    EXPECT_GT(hidden->flowOffset(), 0.0);
}

TEST(AnimationClock, AFasterFlowIntervalMovesThePatternFurther)
{
    auto slow = flowingPipe(true);
    auto fast = flowingPipe(true);
    slow->setFlowInterval(100);
    fast->setFlowInterval(20);
    AnimationClock::instance().advance(40);
    // For intervals of 100 and 20 the ideal ratio is five; asking for more than three leaves room
    // for rounding.
    EXPECT_GT(fast->flowOffset(), slow->flowOffset() * 3);
}

TEST(AnimationClock, ItsTimerDrivesTheAnimation)
{
    auto pipe = flowingPipe(true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pipe->flowOffset() != 0.0; }, 3000));
    EXPECT_GT(pipe->flowOffset(), 0.0);
}

TEST(AnimationClock, SmoothNeedleGlidesToItsValueAndThenLeavesTheClock)
{
    controls::DialGauge gauge;
    gauge.resize(120, 120);
    gauge.setSmoothNeedle(true);
    gauge.show();
    gauge.setValue(80);
    EXPECT_TRUE(gauge.isAnimating());
    EXPECT_LT(gauge.needleValue(), 80.0);

    AnimationClock::instance().advance(50);
    const double midway = gauge.needleValue();
    EXPECT_GT(midway, 0.0);
    EXPECT_LT(midway, 80.0);

    // The bound of 100 ticks lets a needle that never arrives fail the checks below instead of
    // looping forever.
    for (int i = 0; i < 100 && gauge.isAnimating(); ++i)
        AnimationClock::instance().advance(50);
    EXPECT_EQ(gauge.needleValue(), 80.0);
    EXPECT_FALSE(gauge.isAnimating());
}
