#pragma once
// Where a window opens: centred on an area (the main window, the screen) and
// inside the available area of the screen there, so that on a small screen
// no part of it lies off the screen.

#include <QRect>

class QWidget;

namespace controls
{

// The top-left of a frame of the given size centred on Over, moved inside
// Area as far as it fits there (its top-left corner first when it is larger).
QPoint CentredInside(const QSize& Frame, const QRect& Over, const QRect& Area);

// The room the available area of a window's screen leaves the window inside
// its frame; very large where there is no screen.
QSize ScreenRoom(const QWidget* Window);

// A window's size of choice, made smaller to fit the available area of its
// screen with its frame (never smaller than its layout needs).
QSize FittedToScreen(const QWidget* Window, const QSize& Wanted);

// Moves a window there: centred on Over, or on the available area of its
// screen when Over is empty, and inside the available area of that screen.
void CentreWindow(QWidget* Window, const QRect& Over = QRect());

// Moves a window as little as it takes to lie inside the available area of
// its screen (its top-left corner first when it is larger).
void KeepInsideScreen(QWidget* Window);

} // namespace controls
