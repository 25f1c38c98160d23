#pragma once
// Acts on the modal window a call opens, from inside its modal loop, so
// that widget tests never wait for a person. Keep the object alive across
// the call. A window still open when the deadline passes is closed and the
// test fails.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

class WhenModalShows
{
public:
    explicit WhenModalShows(std::function<void(QWidget*)> act) : act_(std::move(act))
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    WhenModalShows(const WhenModalShows&) = delete;
    WhenModalShows& operator=(const WhenModalShows&) = delete;

private:
    void tick()
    {
        QWidget* w = QApplication::activeModalWidget();
        const bool open = w && w->isVisible();
        if (!acted_ && open) {
            acted_ = true;
            act_(w);
        } else if (acted_ && !open) {
            timer_.stop();
        } else if (deadline_.hasExpired()) {
            ADD_FAILURE() << (acted_ ? "the modal window stayed open" : "no modal window opened");
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->done(-99);
            timer_.stop();
        }
    }

    std::function<void(QWidget*)> act_;
    QTimer timer_;
    QDeadlineTimer deadline_{10000};
    bool acted_ = false;
};
