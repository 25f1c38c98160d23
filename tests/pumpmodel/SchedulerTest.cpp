/*
 * Checks the simulated clock that calls the model's timers, and the live scheduler that ties it to
 * real time. Simulated time moves only when a test advances it, so calls can be counted against
 * the intervals. The last case runs a Qt event loop on the wall clock and can therefore only bound
 * its count.
 */
#include "PumpScenario.h"
#include "pumpmodel/LiveDriveScheduler.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

TEST(ModelScheduler, RunsEachTimerAtItsRateInTimeOrder)
{
    TModelScheduler timers;
    TModelTimer fast, slow, off;
    fast.SetInterval(10);
    slow.SetInterval(25);
    // This timer is added but not enabled, so no 'o' may turn up although 5 lies within the run.
    off.SetInterval(5);
    std::vector<std::pair<int64_t, char>> calls;
    timers.Add(fast, [&] { calls.emplace_back(timers.Now(), 'f'); });
    timers.Add(slow, [&] { calls.emplace_back(timers.Now(), 's'); });
    timers.Add(off, [&] { calls.emplace_back(timers.Now(), 'o'); });
    fast.SetEnabled(true);
    slow.SetEnabled(true);
    timers.AdvanceTo(50);
    // At 50 both timers are due, and the one added first is called first.
    const std::vector<std::pair<int64_t, char>> expected = {{10, 'f'}, {20, 'f'}, {25, 's'}, {30, 'f'},
                                                            {40, 'f'}, {50, 'f'}, {50, 's'}};
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(timers.Now(), 50);

    // Switching a timer off and on again starts a new interval.
    calls.clear();
    // Switched on again at 53, the timer is due at 53 + 10 = 63 and then at 73, past the end. Had
    // it kept its old rhythm, calls at 60 and 70 would show.
    fast.SetEnabled(false);
    timers.AdvanceTo(53);
    fast.SetEnabled(true);
    timers.AdvanceTo(70);
    const std::vector<std::pair<int64_t, char>> restarted = {{63, 'f'}};
    EXPECT_EQ(calls, restarted);
}

TEST(ModelScheduler, HandlerThatRestartsItsOwnTimer)
{
    TModelScheduler timers;
    TModelTimer t;
    t.SetInterval(10);
    int calls = 0;
    timers.Add(t, [&] {
        ++calls;
        // The restart at 10 makes 20 the next due time, so 100 units give ten calls; a tick left
        // over from before the restart would add more.
        t.SetEnabled(false);
        t.SetEnabled(true);
    });
    t.SetEnabled(true);
    timers.AdvanceTo(100);
    EXPECT_EQ(calls, 10);
}

TEST(ModelScheduler, DropsTicksFurtherBehindThanTheBacklog)
{
    TModelScheduler timers;
    TModelTimer t;
    t.SetInterval(10);
    int calls = 0;
    timers.Add(t, [&] { ++calls; });
    timers.SetMaxBacklog(30);
    t.SetEnabled(true);
    timers.AdvanceTo(1000);
    // Without the limit there would be 1000 / 10 = 100 calls. A backlog of 30 leaves 980, 990 and
    // 1000, and also 970 if the edge counts.
    EXPECT_LE(calls, 4);
    EXPECT_GE(calls, 3);
}

TEST(ModelScheduler, DriveRatesPerUnit)
{
    for (const auto& [kind, scans] :
         {std::pair{TSimulatorKind::SimulatorTV1A, 45}, std::pair{TSimulatorKind::SimulatorTV2, 32}}) {
        PumpScenario s(kind);
        s.Show();
        uint64_t before = s.timers.Dispatched();
        s.RunSeconds(10);
        // Per drive per second: the scan, 60 ramp ticks, and the one start-up tick once;
        // the networked window's exchange every 5 ms.
        const uint64_t exchanges = s.unit.Variant().Networked ? 10 * 200 : 0;
        // For 45 scans this is 10 * 105 + 1 = 1051 calls a drive, for 32 scans 921. The tolerance
        // of two a drive covers ticks at the ends of the window.
        const uint64_t expected = static_cast<uint64_t>(s.unit.DriveCount()) * (10 * (scans + 60) + 1) + exchanges;
        EXPECT_NEAR(static_cast<double>(s.timers.Dispatched() - before), static_cast<double>(expected),
                    2.0 * s.unit.DriveCount())
            << scans;
        EXPECT_EQ(s.drive().CaseTimer.Interval(), kNanosecondsPerSecond / scans);
        // A closed window and its drives are not called.
        s.window.Close();
        before = s.timers.Dispatched();
        s.RunSeconds(10);
        EXPECT_EQ(s.timers.Dispatched(), before);
    }
}

TEST(LiveDriveScheduler, NeverRunsFasterThanRealTime)
{
    PumpScenario s;
    s.Show();
    TLiveDriveScheduler live;
    live.AddDrive(s.drive());
    int scans = 0;
    live.Timers().Add(s.drive().CaseTimer, [&] { ++scans; });
    QElapsedTimer clock;
    clock.start();
    live.Start();
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    live.Stop();
    const double seconds = clock.nsecsElapsed() / 1e9;
    EXPECT_GT(scans, 0);
    // The clock starts before the scheduler and is read after it stops, so it covers the whole
    // run: 0.3 s allows 13 + 1 scans. A busy machine may give fewer, hence the loose lower bound.
    EXPECT_LE(scans, static_cast<int>(seconds * 45) + 1);
    EXPECT_FALSE(live.IsRunning());
}

} // namespace
