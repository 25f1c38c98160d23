#pragma once
// The modeless wait window: a borderless box with one bold line of text,
// shown over the main window during long operations. A wait that can be
// cancelled shows a Cancel button below the text (Escape presses it); the
// window then takes the user's input alone.

#include "platform/WaitMessage.h"

#include <QWidget>

#include <functional>

class QFrame;
class QKeyEvent;
class QLabel;
class QPushButton;

class THVMsg : public QWidget
{
    Q_OBJECT
public:
    // MainWindow is the window it stands over (it may be null).
    explicit THVMsg(QWidget* MainWindow = nullptr);

    // Shows the window with the text (changed in place when it is already
    // shown) and lets pending events run so that it paints at once.
    void DisplayMessage(const QString& strMsg);
    // The same with Cancel, which calls OnCancel.
    void DisplayMessageWithCancel(const QString& strMsg, std::function<void()> OnCancel);
    // Hides the window and lets pending events run.
    void HideMessage();

    QFrame* Shape1 = nullptr;
    QLabel* lblMessage = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void centreOverMainWindow();
    // Lays the window out with or without Cancel.
    void setCancellable(bool Cancellable);

    std::function<void()> onCancel_;
};

// Created once at start-up; null before that.
extern THVMsg* HVMsg;

// DisplayWaitMessage and HideWaitMessage (platform/WaitMessage.h) are HVMsg's
// DisplayMessage and HideMessage once a window was made, doing nothing while
// there is no HVMsg.
