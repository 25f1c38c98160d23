#pragma once
// Follows the program's modal windows (dialogs and message boxes shown
// modally) while it lives: says when one shows, and when none is open any
// more.

#include <QObject>

class ModalWindowWatch : public QObject
{
    Q_OBJECT
public:
    explicit ModalWindowWatch(QObject* parent = nullptr);
    ~ModalWindowWatch() override;

    static bool ModalWindowOpen();
    // Brings the open modal window (if any) to the front, over windows just raised.
    static void RaiseModalWindow();

signals:
    void modalWindowShown();
    // From the event loop, once the last open modal window has closed.
    void allModalWindowsClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool checkQueued_ = false;
};
