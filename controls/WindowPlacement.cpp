/*
 * Works out window positions and sizes for the outer frame, because the frame has to fit on the
 * screen, not just the client area. ScreenRoom() takes the margins from frameOf() off the
 * available area, while CentreWindow() and KeepInsideScreen() add them to the window's size. Both
 * then place the frame's top-left corner, which is the point that QWidget::pos() and move() use.
 */
#include "WindowPlacement.h"

#include <QApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace controls
{

QPoint CentredInside(const QSize& Frame, const QRect& Over, const QRect& Area)
{
    QPoint p(Over.left() + (Over.width() - Frame.width()) / 2, Over.top() + (Over.height() - Frame.height()) / 2);
    if (Area.isValid()) {
        // The max comes last so that the left edge wins when the frame is too wide: 1200 in an
        // area of 0 ... 1000 gives -200 at most, then 0.
        p.setX(std::max(Area.left(), std::min(p.x(), Area.left() + Area.width() - Frame.width())));
        p.setY(std::max(Area.top(), std::min(p.y(), Area.top() + Area.height() - Frame.height())));
    }
    return p;
}

namespace
{

// The frame the window manager puts around a window: the window's own once it
// has one, else that of the active window or of another window shown.
QMargins frameOf(const QWidget* window)
{
    QList<const QWidget*> candidates{window, QApplication::activeWindow()};
    for (const QWidget* w : QApplication::topLevelWidgets())
        candidates << w;
    for (const QWidget* w : candidates) {
        if (!w || !w->isVisible())
            continue;
        const QRect frame = w->frameGeometry();
        const QRect client = w->geometry();
        // Equal rectangles show no frame, so the search goes on to the next window.
        if (frame != client)
            return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                            frame.bottom() - client.bottom());
    }
    return {};
}

} // namespace

QSize ScreenRoom(const QWidget* Window)
{
    const QScreen* screen = Window->screen() ? Window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    return screen->availableGeometry().size().shrunkBy(frameOf(Window));
}

QSize FittedToScreen(const QWidget* Window, const QSize& Wanted)
{
    // The minimum is applied last and beats the screen: 900 wanted, room for 800 and a minimum of
    // 850 give 850.
    return Wanted.boundedTo(ScreenRoom(Window)).expandedTo(Window->minimumSizeHint());
}

void CentreWindow(QWidget* Window, const QRect& Over)
{
    // screenAt() gives null for a point on no screen, hence the fallbacks below.
    QScreen* screen = Over.isValid() ? QGuiApplication::screenAt(Over.center()) : nullptr;
    if (!screen)
        screen = Window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const QMargins m = frameOf(Window);
    const QSize frame = Window->size().grownBy(m);
    Window->move(CentredInside(frame, Over.isValid() ? Over : area, area));
}

void KeepInsideScreen(QWidget* Window)
{
    const QScreen* screen = Window->screen() ? Window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = Window->size().grownBy(frameOf(Window));
    const QPoint at = Window->pos();
    QPoint inside(std::max(area.left(), std::min(at.x(), area.left() + area.width() - frame.width())),
                  std::max(area.top(), std::min(at.y(), area.top() + area.height() - frame.height())));
    if (inside != at)
        Window->move(inside);
}

} // namespace controls
