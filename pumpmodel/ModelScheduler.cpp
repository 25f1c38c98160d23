/*
 * Keeps one slot per added timer and calls the handlers in order of their due times. AdvanceTo
 * lets Rearm pick up timers switched on or off, moves the clock to the earliest tick due and runs
 * it, until none is due. Since handlers may remove timers, a removed slot is just blanked, and
 * Compact erases it once no dispatch runs. Slots point at the timers, so a timer must outlive its
 * slot.
 */
#include "ModelScheduler.h"

#include "TTvMaxDrive.h"

#include <algorithm>

void TModelScheduler::Add(TModelTimer& Timer, std::function<void()> Handler)
{
    Slot s;
    s.timer = &Timer;
    s.handler = std::move(Handler);
    slots_.push_back(std::move(s));
}

void TModelScheduler::AddDrive(TTvMaxDrive& Drive)
{
    TTvMaxDrive* d = &Drive;
    Add(d->AccDecTimer, [d] { d->DriveAccDecTimerTimer(); });
    Add(d->InitializationTimer, [d] { d->DriveInitializationTimerTimer(); });
    Add(d->CaseTimer, [d] { d->DriveCaseTimerTimer(); });
    Add(d->AutoRestartClearTimer, [d] { d->DriveAutoRestartClearTimerTimer(); });
}

void TModelScheduler::Remove(const TModelTimer& Timer)
{
    for (Slot& s : slots_)
        if (s.timer == &Timer) {
            s.timer = nullptr;
            removed_ = true;
        }
    Compact();
}

void TModelScheduler::RemoveDrive(const TTvMaxDrive& Drive)
{
    for (const TModelTimer* t :
         {&Drive.AccDecTimer, &Drive.InitializationTimer, &Drive.CaseTimer, &Drive.AutoRestartClearTimer})
        Remove(*t);
}

void TModelScheduler::Clear()
{
    for (Slot& s : slots_)
        s.timer = nullptr;
    removed_ = true;
    Compact();
}

void TModelScheduler::Compact()
{
    // Slots are dropped only outside a dispatch, so a running handler keeps its slot.
    if (depth_ > 0 || !removed_)
        return;
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.timer == nullptr; }),
                 slots_.end());
    removed_ = false;
}

void TModelScheduler::Rearm()
{
    for (Slot& s : slots_) {
        if (!s.timer)
            continue;
        if (!s.timer->Enabled()) {
            s.armed = false;
        } else if (!s.armed || s.seenStarts != s.timer->Starts()) {
            // Switched on: the first tick comes one interval later.
            s.armed = true;
            // A timer switched off and on between two passes still looks armed; the changed start
            // count reveals it and begins a full new interval.
            s.seenStarts = s.timer->Starts();
            s.due = now_ + s.timer->Interval();
        }
    }
}

void TModelScheduler::AdvanceTo(int64_t T)
{
    ++depth_;
    for (;;) {
        Rearm();
        Slot* next = nullptr;
        for (Slot& s : slots_)
            if (s.timer && s.armed && s.due <= T && (!next || s.due < next->due))
                next = &s;
        if (!next)
            break;
        // With a limit of 100 ms, T at 1000 ms and a tick due at 200, the tick moves to 900 and
        // those between are dropped.
        if (maxBacklog_ > 0 && T - next->due > maxBacklog_)
            next->due = T - maxBacklog_;
        if (next->due > now_)
            now_ = next->due;
        // Set before the call, so that a handler restarting its own timer gets a fresh due time
        // from the next Rearm.
        next->due += next->timer->Interval();
        ++dispatched_;
        next->handler();
    }
    if (T > now_)
        now_ = T;
    --depth_;
    Compact();
}
