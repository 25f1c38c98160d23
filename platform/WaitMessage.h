#pragma once
// The modeless wait window as the logic shows it during long operations: a
// box with one line of text over the main window. The window registers its
// calls when it is made; until then both do nothing.

#include <QString>
#include <functional>

struct WaitMessageCalls {
    std::function<void(const QString& strMsg)> display;
    std::function<void()> hide;
};

void SetWaitMessageCalls(WaitMessageCalls Calls);

// Shows the text (changed in place when already shown) and lets pending events run.
void DisplayWaitMessage(const QString& strMsg);
void HideWaitMessage();
