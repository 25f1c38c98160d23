// A window laid out at a designed size on a scrolling sheet: the whole sheet
// where the room allows, else the room with the scroll bars it then needs;
// and the control that takes the focus scrolls into view.

#include "controls/ScrollingSheet.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

TEST(ScrollingSheet, TheWindowShowsTheWholeSheetWhereTheRoomAllowsElseScrolls)
{
    QWidget window;
    controls::ScrollingSheet sheet(QSize(1000, 700), &window);
    const int bar = sheet.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &sheet);
    const struct {
        const char* name;
        QSize room;
        QSize window;
    } cases[] = {
        {"room to spare", {1920, 1080}, {1000, 700}},
        {"exactly the sheet", {1000, 700}, {1000, 700}},
        {"too low: a vertical bar beside the whole width", {1065, 598}, {1000 + bar, 598}},
        {"too low, and too narrow for the bar too", {1005, 598}, {1005, 598}},
        {"too narrow: a horizontal bar below the whole height", {798, 798}, {798, 700 + bar}},
        {"too small both ways", {640, 480}, {640, 480}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sheet.WindowSizeFor(c.room), c.window) << c.name;
}

TEST(ScrollingSheet, TheFocusedControlScrollsIntoView)
{
    QWidget window;
    controls::ScrollingSheet sheet(QSize(400, 1200), &window);
    auto* top = new QLineEdit(sheet.Sheet());
    top->setGeometry(10, 10, 100, 24);
    auto* bottom = new QLineEdit(sheet.Sheet());
    bottom->setGeometry(10, 1150, 100, 24);
    window.setFixedSize(420, 300);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    top->setFocus();
    EXPECT_EQ(sheet.verticalScrollBar()->value(), 0);
    bottom->setFocus(); // as a click or a letter gives it, not Tab alone
    const QRect shown(bottom->mapTo(sheet.viewport(), QPoint(0, 0)), bottom->size());
    EXPECT_TRUE(sheet.viewport()->rect().contains(shown)) << shown.y();
}
