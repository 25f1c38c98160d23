#include "LiveDriveScheduler.h"

namespace
{
// Wake-ups per second; the handlers run on average at their own rates.
constexpr int kPulseMilliseconds = 5;
// After a stall (a busy GUI thread) missed ticks are dropped, not caught up.
constexpr int64_t kMaxBacklog = 100 * kNanosecondsPerMillisecond;
} // namespace

TLiveDriveScheduler::TLiveDriveScheduler(QObject* parent) : QObject(parent)
{
    pulse_.setTimerType(Qt::PreciseTimer);
    pulse_.setInterval(kPulseMilliseconds);
    connect(&pulse_, &QTimer::timeout, this, &TLiveDriveScheduler::Pulse);
    timers_.SetMaxBacklog(kMaxBacklog);
}

void TLiveDriveScheduler::Start()
{
    if (pulse_.isActive())
        return;
    origin_ = timers_.Now();
    clock_.start();
    pulse_.start();
}

void TLiveDriveScheduler::Stop()
{
    if (!pulse_.isActive())
        return;
    Pulse();
    pulse_.stop();
}

void TLiveDriveScheduler::Pulse()
{
    timers_.AdvanceTo(origin_ + clock_.nsecsElapsed());
}
