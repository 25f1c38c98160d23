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
#include <QToolButton>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface.h>

inline void queueClick(QWidget* w)
{
    QWidget* top = w->window();
    QWindow* handle = top->windowHandle();
    ASSERT_NE(handle, nullptr);
    const QPoint centre = w->rect().center();
    const QPointF local = w->mapTo(top, centre);
    const QPointF global = w->mapToGlobal(centre);
    using Input = QWindowSystemInterface;
    Input::handleMouseEvent<Input::AsynchronousDelivery>(handle, local, global, Qt::LeftButton, Qt::LeftButton,
                                                         QEvent::MouseButtonPress);
    Input::handleMouseEvent<Input::AsynchronousDelivery>(handle, local, global, Qt::NoButton, Qt::LeftButton,
                                                         QEvent::MouseButtonRelease);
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
