#pragma once
// Acts on each modal window as it opens, in order, from inside its modal
// loop, so that a flow that opens several dialogs runs without a person. A
// modal window that opens when no action is left is closed and fails the test.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

class ModalSequence
{
public:
    ModalSequence()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start();
    }
    ~ModalSequence()
    {
        if (!actions_.empty())
            ADD_FAILURE() << actions_.size() << " expected modal window(s) never opened";
    }
    ModalSequence(const ModalSequence&) = delete;
    ModalSequence& operator=(const ModalSequence&) = delete;

    // The action for the next modal window.
    ModalSequence& then(std::function<void(QWidget*)> act)
    {
        actions_.push_back(std::move(act));
        return *this;
    }
    int opened() const { return opened_; }

private:
    void tick()
    {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible()) {
            current_ = nullptr;
            return;
        }
        if (w == current_) {
            if (deadline_.hasExpired())
                closeStuck(w, "a modal window stayed open");
            return;
        }
        current_ = w;
        ++opened_;
        deadline_ = QDeadlineTimer(10000);
        if (actions_.empty()) {
            closeStuck(w, "an unexpected modal window opened");
            return;
        }
        auto act = std::move(actions_.front());
        actions_.pop_front();
        act(w);
    }
    void closeStuck(QWidget* w, const char* why)
    {
        ADD_FAILURE() << why << ": " << qPrintable(w->objectName());
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->done(-99);
        else
            w->close();
    }

    std::deque<std::function<void(QWidget*)>> actions_;
    QTimer timer_;
    QPointer<QWidget> current_;
    QDeadlineTimer deadline_{10000};
    int opened_ = 0;
};
