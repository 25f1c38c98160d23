#pragma once
// Acts on the modal window a call opens, from inside its modal loop, so
// that widget tests never wait for a person. A window still open when the
// deadline passes is closed and the test fails.

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

inline void whenModalShows(std::function<void(QWidget*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    const QDeadlineTimer deadline(10000);
    QObject::connect(timer, &QTimer::timeout, [timer, deadline, act, acted = false]() mutable {
        QWidget* w = QApplication::activeModalWidget();
        if (!acted && w && w->isVisible()) {
            acted = true;
            act(w);
            return;
        }
        if (acted && !(w && w->isVisible())) {
            timer->deleteLater();
            timer->stop();
            return;
        }
        if (deadline.hasExpired()) {
            ADD_FAILURE() << (acted ? "the modal window stayed open" : "no modal window opened");
            if (auto* dialog = qobject_cast<QDialog*>(w))
                dialog->done(-99);
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}
