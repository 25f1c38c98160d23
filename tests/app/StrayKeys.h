#pragma once
// A user who goes on typing when a question comes up: the question shows in
// its real box, which gets "yes" and then Enter at whatever has the focus; a
// box still open after that is closed with Escape.

#include "ModalRunner.h"
#include "app/dialogs/MessagePresenters.h"
#include "platform/ModalSeam.h"

#include <QDeadlineTimer>
#include <QTest>

namespace stray_keys
{

// The box's answer to the keys.
inline int Answer(modal::Question& Question)
{
    const WhenModalShows act([](QWidget* box) {
        const auto focused = [box] { return box->focusWidget() ? box->focusWidget() : box; };
        QTest::keyClicks(focused(), QStringLiteral("yes"));
        // A button pressed by its letter clicks a moment later.
        const QDeadlineTimer deadline(300);
        while (box->isVisible() && !deadline.hasExpired())
            QTest::qWait(10);
        if (box->isVisible())
            QTest::keyClick(focused(), Qt::Key_Return);
        if (box->isVisible())
            QTest::keyClick(box, Qt::Key_Escape);
    });
    return PresentMessageQuestion(Question);
}

} // namespace stray_keys
