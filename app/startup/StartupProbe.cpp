#include "StartupProbe.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <cstdio>

void ReportShownMainWindowWhenProbed(QWidget* mainWindow)
{
    if (qEnvironmentVariableIsEmpty("TVSIM_STARTUP_PROBE") || !mainWindow)
        return;
    // Runs from the event loop, after the window's show and first paint events.
    QTimer::singleShot(0, mainWindow, [] {
        std::fputs("shown\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}
