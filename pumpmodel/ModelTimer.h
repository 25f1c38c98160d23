#pragma once
// A timer of the pump model as plain state: an interval and an on/off switch.
// The model never reads a clock; a scheduler (simulated or live) watches these
// timers and calls their handlers when they are due.

#include <cstdint>

class TModelTimer
{
public:
    // Interval in nanoseconds of the scheduler's time.
    int64_t Interval() const { return interval_; }
    void SetInterval(int64_t Nanoseconds) { interval_ = Nanoseconds > 0 ? Nanoseconds : 1; }

    bool Enabled() const { return enabled_; }
    // Switching a timer on (from off) starts a new interval, as a window timer does.
    void SetEnabled(bool On)
    {
        if (On && !enabled_)
            ++starts_;
        enabled_ = On;
    }
    // Counts the switchings on; a scheduler re-arms the timer when it changes.
    uint64_t Starts() const { return starts_; }

private:
    int64_t interval_ = 1;
    bool enabled_ = false;
    uint64_t starts_ = 0;
};

constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
constexpr int64_t kNanosecondsPerMillisecond = 1'000'000;
