#pragma once
// What keys typed at a box have set going: a button pressed by its letter or
// its shortcut shows down and clicks a moment later. Waits until that click
// has come (or the box has closed), then lets the events it posted run, so a
// key that follows can no longer overtake it.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace pending_clicks
{

inline bool AnyButtonDown(const QWidget* box)
{
    const auto buttons = box->findChildren<QAbstractButton*>();
    for (const QAbstractButton* b : buttons)
        if (b->isDown())
            return true;
    return false;
}

// True when the box is still open once the clicks the keys set going have come.
inline bool StaysOpenAfterPendingClicks(QWidget* box)
{
    EXPECT_TRUE(QTest::qWaitFor([box] { return !box->isVisible() || !AnyButtonDown(box); }, 10000))
        << "a button stayed down";
    QCoreApplication::processEvents();
    return box->isVisible();
}

} // namespace pending_clicks
