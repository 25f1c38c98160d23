/*
 * Blocks a caller inside a nested event loop until its condition holds or its time is up.
 * waitUntil keeps the state of a wait on its own stack and hangs it on current_, linked to the
 * wait it interrupted, so wake() reaches the innermost wait. Input holds are applied at the moment
 * a loop or an event pass starts.
 */
#include "LinkWait.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

struct LinkWaiter::Running {
    QEventLoop loop;
    QTimer deadline;
    const std::function<bool()>* done = nullptr;
    bool restartOnWake = false;
    // Remembers that the condition held once, so the wait still answers true if the condition has
    // lapsed before its loop returns.
    bool finished = false;
    Running* outer = nullptr;
};

bool LinkWaiter::waitUntil(const std::function<bool()>& done, int timeoutMs, QEventLoop::ProcessEventsFlags flags,
                           bool restartOnWake)
{
    if (done())
        return true;
    timeoutMs = std::clamp(timeoutMs, 0, kMaxWaitMs);
    if (timeoutMs == 0)
        return false;

    Running run;
    run.done = &done;
    run.restartOnWake = restartOnWake;
    run.outer = current_;
    run.deadline.setSingleShot(true);
    run.deadline.setTimerType(Qt::PreciseTimer);
    run.deadline.setInterval(timeoutMs);
    QObject::connect(&run.deadline, &QTimer::timeout, &run.loop, [&run] { run.loop.quit(); });
    // Flags set by other code (a stop button) are seen within one tick.
    QTimer tick;
    tick.setInterval(25);
    QObject::connect(&tick, &QTimer::timeout, &run.loop, [&run] {
        if ((*run.done)()) {
            run.finished = true;
            run.loop.quit();
        }
    });
    current_ = &run;
    run.deadline.start();
    tick.start();
    run.loop.exec(flagsNow(flags));
    current_ = run.outer;
    return run.finished || done();
}

void LinkWaiter::pause(int ms, QEventLoop::ProcessEventsFlags flags)
{
    static const std::function<bool()> never = [] { return false; };
    // A pause of 0 ms returns without processing events.
    waitUntil(never, ms, flags);
}

QEventLoop::ProcessEventsFlags LinkWaiter::flagsNow(QEventLoop::ProcessEventsFlags flags) const
{
    return inputHeld_ > 0 ? flags | QEventLoop::ExcludeUserInputEvents : flags;
}

void LinkWaiter::passEvents(QEventLoop::ProcessEventsFlags flags) const
{
    QCoreApplication::processEvents(flagsNow(flags));
}

void LinkWaiter::wake()
{
    Running* run = current_;
    if (!run)
        return;
    if ((*run->done)()) {
        run->finished = true;
        run->loop.quit();
    } else if (run->restartOnWake) {
        // The full interval starts again: with 500 ms, a wake at 400 ms moves the end to 900 ms.
        run->deadline.start();
    }
}
