/*
 * Forwards wait texts to callbacks kept in one process-wide record, and lets TCancellableWait put
 * a single-shot timer before them, so that a wait shorter than its delay shows nothing.
 */
#include "WaitMessage.h"

namespace
{
// Made at the first call, so a registration during static initialisation finds it ready.
WaitMessageCalls& waitMessageCalls()
{
    static WaitMessageCalls calls;
    return calls;
}
} // namespace

void SetWaitMessageCalls(WaitMessageCalls Calls)
{
    waitMessageCalls() = std::move(Calls);
}

void DisplayWaitMessage(const QString& strMsg)
{
    if (waitMessageCalls().display)
        waitMessageCalls().display(strMsg);
}

bool DisplayWaitMessageWithCancel(const QString& strMsg, std::function<void()> OnCancel)
{
    if (!waitMessageCalls().displayWithCancel)
        return false;
    waitMessageCalls().displayWithCancel(strMsg, std::move(OnCancel));
    return true;
}

void HideWaitMessage()
{
    if (waitMessageCalls().hide)
        waitMessageCalls().hide();
}

TCancellableWait::TCancellableWait(const QString& Text, int DelayMs) : text_(Text)
{
    delay_.setSingleShot(true);
    delay_.setInterval(DelayMs);
    QObject::connect(&delay_, &QTimer::timeout, [this] {
        // shown_ stays false when no window takes the text; then onShown_ is not called and the
        // destructor hides nothing.
        shown_ = DisplayWaitMessageWithCancel(text_, [this] {
            // A second call of Cancel ends here, so onCancelled_ runs at most once. cancelled_ is
            // set even when nobody watches.
            if (cancelled_)
                return;
            cancelled_ = true;
            if (onCancelled_)
                onCancelled_();
        });
        if (shown_ && onShown_)
            onShown_();
    });
    delay_.start();
}

TCancellableWait::~TCancellableWait()
{
    delay_.stop();
    if (shown_)
        HideWaitMessage();
}

void TCancellableWait::Watch(std::function<void()> Shown, std::function<void()> Cancelled)
{
    onShown_ = std::move(Shown);
    onCancelled_ = std::move(Cancelled);
}

void TCancellableWait::Unwatch()
{
    onShown_ = nullptr;
    onCancelled_ = nullptr;
}
