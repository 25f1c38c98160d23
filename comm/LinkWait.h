#pragma once
// Waiting for a drive without freezing the window: an event loop that ends
// when a condition holds or a deadline passes. Receive handlers call wake()
// so that the condition is looked at the moment bytes arrive; a slow timer
// also looks at it, for flags that other code sets (a hard stop).

#include <QEventLoop>
#include <functional>

class LinkWaiter
{
public:
    // Longest wait any caller may ask for; longer requests are cut to it.
    static constexpr int kMaxWaitMs = 30000;

    // Runs the event loop until done() holds or timeoutMs have passed; true
    // when done() held. With restartOnWake, each wake() starts the deadline
    // anew (a watchdog that every received chunk resets).
    bool waitUntil(const std::function<bool()>& done, int timeoutMs,
                   QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents, bool restartOnWake = false);

    // Waits the given time, processing events (a delay that keeps the window alive).
    void pause(int ms, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

    // Looks at the condition of the running wait at once.
    void wake();

    bool waiting() const { return current_ != nullptr; }

    // While input is held, every wait leaves the user's input (keys, clicks,
    // a window's close) queued until the hold ends: a command never runs
    // nested inside the wait of an exchange the program makes of its own.
    void holdInput() { ++inputHeld_; }
    void releaseInput() { --inputHeld_; }
    // The flags a wait or an event pass runs with now.
    QEventLoop::ProcessEventsFlags flagsNow(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) const;
    // Lets pending events run once, with the flags of now.
    void passEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents) const;

private:
    struct Running;
    Running* current_ = nullptr;
    int inputHeld_ = 0;
};
