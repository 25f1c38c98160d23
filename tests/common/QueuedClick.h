#pragma once
// A click as the window system reports one: queued, and handled when the
// event loop next takes the user's input (a wait that holds input leaves it
// queued). And the main window's ribbon button of a command, shown on its tab.

#include "app/mainwindow/Mainform1.h"
#include "controls/Ribbon.h"

#include <QAction>
#include <QPoint>
#include <QPointF>
#include <QString>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

// The click at a point of the widget (its centre by default).
inline void queueClick(QWidget* w, QPoint centre)
{
    QWidget* top = w->window();
    QWindow* handle = top->windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPointF local = w->mapTo(top, centre);
    const QPointF global = w->mapToGlobal(centre);
    using Input = QWindowSystemInterface;
    Input::handleMouseEvent<Input::AsynchronousDelivery>(handle, local, global, Qt::LeftButton, Qt::LeftButton,
                                                         QEvent::MouseButtonPress);
    Input::handleMouseEvent<Input::AsynchronousDelivery>(handle, local, global, Qt::NoButton, Qt::LeftButton,
                                                         QEvent::MouseButtonRelease);
}

inline void queueClick(QWidget* w)
{
    queueClick(w, w->rect().center());
}

// The main window's ribbon tab bar, and the place of a tab on it (by the tab's name); (-1, -1) for none.
inline QTabBar* ribbonTabBar(TMainform1& Window)
{
    return Window.RibbonMenu()->findChild<QTabBar*>();
}
inline QPoint ribbonTabPlace(TMainform1& Window, const QString& Name)
{
    QTabBar* bar = ribbonTabBar(Window);
    const QString caption = Window.RibbonMenu()->tabCaption(Name);
    for (int i = 0; bar && i < bar->count(); ++i)
        if (bar->isTabVisible(i) && bar->tabText(i) == caption)
            return bar->tabRect(i).center();
    return {-1, -1};
}

// The ribbon button of the main window's command, its tab made current; null when no group holds it.
inline QToolButton* ribbonButton(TMainform1& Window, const QString& Name)
{
    controls::Ribbon* ribbon = Window.RibbonMenu();
    QAction* command = Window.command(Name);
    for (const QString& tab : ribbon->tabNames())
        for (controls::RibbonGroup* g : ribbon->groups(tab))
            if (command && g->commands().contains(command)) {
                ribbon->setCurrentTab(tab);
                return g->buttonFor(command);
            }
    return nullptr;
}
