#include "WaitMessage.h"

namespace
{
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

void HideWaitMessage()
{
    if (waitMessageCalls().hide)
        waitMessageCalls().hide();
}
