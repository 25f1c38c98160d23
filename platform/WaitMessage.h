#pragma once
// The modeless wait window as the logic shows it during long operations: a
// box with one line of text over the main window. The window registers its
// calls when it is made; until then they do nothing.

#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

struct WaitMessageCalls {
    std::function<void(const QString& strMsg)> display;
    std::function<void()> hide;
    // The text with a Cancel button (Escape too) that calls OnCancel; while it
    // shows, the user's input goes to the wait window alone.
    std::function<void(const QString& strMsg, std::function<void()> OnCancel)> displayWithCancel;
};

void SetWaitMessageCalls(WaitMessageCalls Calls);

// Shows the text (changed in place when already shown) and lets pending events run.
void DisplayWaitMessage(const QString& strMsg);
// The same with Cancel; false when no wait window can show it.
bool DisplayWaitMessageWithCancel(const QString& strMsg, std::function<void()> OnCancel);
void HideWaitMessage();

// A wait that may last: once it has lasted DelayMs (counted in the event
// loops that run meanwhile), its text shows with Cancel. The loop that waits
// watches it: Shown when the text shows (the loop may then take the user's
// input, which only the wait window gets), Cancelled when Cancel is pressed.
// The text goes when the wait ends.
class TCancellableWait
{
public:
    static constexpr int kDefaultDelayMs = 500;

    explicit TCancellableWait(const QString& Text, int DelayMs = kDefaultDelayMs);
    ~TCancellableWait();
    TCancellableWait(const TCancellableWait&) = delete;
    TCancellableWait& operator=(const TCancellableWait&) = delete;

    void Watch(std::function<void()> Shown, std::function<void()> Cancelled);
    void Unwatch();
    bool IsShown() const { return shown_; }
    bool IsCancelled() const { return cancelled_; }

private:
    QString text_;
    QTimer delay_;
    bool shown_ = false;
    bool cancelled_ = false;
    std::function<void()> onShown_;
    std::function<void()> onCancelled_;
};
