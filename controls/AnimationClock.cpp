/*
 * Drives the animations of all subscribed instruments from one shared timer. The timer runs only
 * while there are subscribers; each timeout measures the real time passed, caps it and hands it to
 * the visible instruments through advance, which then emits ticked.
 */
#include "AnimationClock.h"

#include "Instrument.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

namespace controls
{

namespace
{
// The QPointer turns null when the application deletes the clock, so existingInstance then returns
// null, not a dangling pointer.
QPointer<AnimationClock>& clockPointer()
{
    static QPointer<AnimationClock> clock;
    return clock;
}
// A stalled event loop must not make the animations jump.
constexpr int kLongestStepMs = 200;
} // namespace

AnimationClock::AnimationClock(QObject* parent) : QObject(parent), m_timer(this)
{
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &AnimationClock::onTimeout);
}

AnimationClock& AnimationClock::instance()
{
    QPointer<AnimationClock>& clock = clockPointer();
    if (!clock)
        clock = new AnimationClock(QCoreApplication::instance()); // dies with the application
    return *clock;
}

AnimationClock* AnimationClock::existingInstance()
{
    return clockPointer().data();
}

void AnimationClock::subscribe(Instrument* instrument)
{
    // A second subscription is ignored, so an instrument gets one tick per step.
    if (!instrument || m_subscribers.contains(instrument))
        return;
    m_subscribers.append(instrument);
    if (!m_timer.isActive()) {
        // Restarted with the timer, so the idle time before it does not count in the first step.
        m_sinceLastTick.start();
        m_timer.start();
    }
}

void AnimationClock::unsubscribe(Instrument* instrument)
{
    // The list holds plain pointers: an instrument must be taken out before it is destroyed.
    m_subscribers.removeAll(instrument);
    if (m_subscribers.isEmpty())
        m_timer.stop();
}

bool AnimationClock::isSubscribed(const Instrument* instrument) const
{
    return std::find(m_subscribers.cbegin(), m_subscribers.cend(), instrument) != m_subscribers.cend();
}

void AnimationClock::onTimeout()
{
    const qint64 elapsed = m_sinceLastTick.restart();
    // After a stall of 1500 ms the instruments advance by 200 ms only.
    advance(static_cast<int>(std::clamp<qint64>(elapsed, 0, kLongestStepMs)));
}

void AnimationClock::advance(int elapsedMs)
{
    // A subscriber may subscribe or leave while it animates: walk a copy and
    // skip the ones that left meanwhile.
    const QList<Instrument*> subscribers = m_subscribers;
    for (Instrument* instrument : subscribers) {
        // Membership is tested before the pointer is used, since an instrument that left may
        // already be gone. Hidden ones stay subscribed but get no tick.
        if (!m_subscribers.contains(instrument) || !instrument->isVisible())
            continue;
        instrument->animationTick(elapsedMs);
    }
    emit ticked(elapsedMs);
}

} // namespace controls
