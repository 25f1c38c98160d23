#pragma once
// The modeless wait window: a borderless box with one bold line of text,
// shown over the main window during long operations.

#include "platform/WaitMessage.h"

#include <QWidget>

class QFrame;
class QLabel;

class THVMsg : public QWidget
{
    Q_OBJECT
public:
    // MainWindow is the window it stands over (it may be null).
    explicit THVMsg(QWidget* MainWindow = nullptr);

    // Shows the window with the text (changed in place when it is already
    // shown) and lets pending events run so that it paints at once.
    void DisplayMessage(const QString& strMsg);
    // Hides the window and lets pending events run.
    void HideMessage();

    QFrame* Shape1 = nullptr;
    QLabel* lblMessage = nullptr;

private:
    void centreOverMainWindow();
};

// Created once at start-up; null before that.
extern THVMsg* HVMsg;

// DisplayWaitMessage and HideWaitMessage (platform/WaitMessage.h) are HVMsg's
// DisplayMessage and HideMessage once a window was made, doing nothing while
// there is no HVMsg.
