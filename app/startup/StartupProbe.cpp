/*
 * When the environment asks for it, reports on standard output that the main window is up, then
 * exits or waits for standard input before closing the window.
 */
#include "StartupProbe.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cstdio>
#include <unistd.h>

void ReportShownMainWindowWhenProbed(QWidget* mainWindow)
{
    const QByteArray probe = qgetenv("TVSIM_STARTUP_PROBE");
    if (probe.isEmpty() || !mainWindow)
        return;
    const bool closeOnRequest = probe == "close";
    // Runs from the event loop, after the window's show and first paint events.
    QTimer::singleShot(0, mainWindow, [mainWindow, closeOnRequest] {
        std::fputs("shown\n", stdout);
        // Standard output is buffered when it is a pipe, so without the flush the waiting reader
        // might see nothing yet.
        std::fflush(stdout);
        if (!closeOnRequest) {
            QCoreApplication::exit(0);
            return;
        }
        auto* request = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, mainWindow);
        QObject::connect(request, &QSocketNotifier::activated, mainWindow, [mainWindow, request] {
            // The input is never read, so it stays readable and the notifier would fire again
            // while the window closes.
            request->setEnabled(false);
            mainWindow->close();
        });
    });
}
