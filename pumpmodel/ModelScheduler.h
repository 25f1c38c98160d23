#pragma once
// Runs the handlers of model timers in time order on a time line of its own:
// simulated time in tests and benchmarks (as fast as the machine allows), or
// real time when TLiveDriveScheduler feeds it from a clock. Ties run in the
// order the timers were added. Deterministic: the same additions and
// advances give the same calls.

#include "ModelTimer.h"

#include <cstdint>
#include <deque>
#include <functional>

struct TTvMaxDrive;

class TModelScheduler
{
public:
    // Adds a timer; its handler runs once per interval while the timer is on.
    void Add(TModelTimer& Timer, std::function<void()> Handler);
    // Adds a drive's four timers (ramp, start-up, scan, restart clearing).
    void AddDrive(TTvMaxDrive& Drive);
    // Forgets the timers (their handlers no longer run).
    void Remove(const TModelTimer& Timer);
    void RemoveDrive(const TTvMaxDrive& Drive);
    void Clear();

    int64_t Now() const { return now_; }
    // Runs every tick due up to time T (ns), in order, then stands at T.
    void AdvanceTo(int64_t T);
    void AdvanceBy(int64_t Nanoseconds) { AdvanceTo(now_ + Nanoseconds); }
    // Ticks that fall further behind than this are dropped, as a window timer
    // drops the ticks it missed (live use); 0 keeps them all (simulation).
    void SetMaxBacklog(int64_t Nanoseconds) { maxBacklog_ = Nanoseconds; }
    // Handler calls made so far.
    uint64_t Dispatched() const { return dispatched_; }

private:
    struct Slot {
        TModelTimer* timer = nullptr;
        std::function<void()> handler;
        bool armed = false;
        uint64_t seenStarts = 0;
        int64_t due = 0;
    };
    void Rearm();
    void Compact();

    // A deque keeps a slot in place while more are added during a dispatch.
    std::deque<Slot> slots_;
    int64_t now_ = 0;
    int64_t maxBacklog_ = 0;
    uint64_t dispatched_ = 0;
    int depth_ = 0;
    bool removed_ = false;
};
