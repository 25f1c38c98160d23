#pragma once
// A user who goes on typing when a question comes up: the question shows in
// its real box, which gets "yes" and then Enter at whatever has the focus; a
// box still open after that is closed with Escape.

#include "ModalRunner.h"
#include "PendingClicks.h"
#include "app/dialogs/MessagePresenters.h"
#include "platform/ModalSeam.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace stray_keys
{

// The box's answer to the keys.
inline int Answer(modal::Question& Question)
{
    const WhenModalShows act([](QWidget* box) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(box));
        const auto focused = [box] { return box->focusWidget() ? box->focusWidget() : box; };
        QTest::keyClicks(focused(), QStringLiteral("yes"));
        if (pending_clicks::StaysOpenAfterPendingClicks(box))
            QTest::keyClick(focused(), Qt::Key_Return);
        if (box->isVisible())
            QTest::keyClick(box, Qt::Key_Escape);
    });
    return PresentMessageQuestion(Question);
}

} // namespace stray_keys
