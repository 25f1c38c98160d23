// Where a window opens: centred on what it belongs to, inside the screen.

#include "controls/WindowPlacement.h"

#include <gtest/gtest.h>

TEST(WindowPlacement, CentredOnItsAreaAndInsideTheScreen)
{
    const QRect screen(0, 0, 1024, 768);
    const struct {
        const char* name;
        QSize frame;
        QRect over;
        QPoint topLeft;
    } cases[] = {
        {"fits, centred on the screen", {1002, 730}, screen, {11, 19}},
        {"centred on a main window further right", {400, 300}, {600, 100, 800, 600}, {624, 250}},
        {"over a main window that reaches off the screen", {500, 400}, {-400, 0, 1000, 768}, {0, 184}},
        {"pushed back from the right and bottom edges", {500, 400}, {700, 500, 400, 300}, {524, 368}},
        {"larger than the screen: its top-left corner shows", {1242, 800}, screen, {0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(controls::CentredInside(c.frame, c.over, screen), c.topLeft) << c.name;
    // A second screen to the right keeps the window on that screen.
    EXPECT_EQ(controls::CentredInside({500, 400}, {1024, 0, 1280, 800}, {1024, 0, 1280, 800}), QPoint(1414, 200));
}
