#include "EventLoopPause.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

void PauseProcessingEvents(int32_t Milliseconds)
{
    if (!QCoreApplication::instance())
        return;
    if (Milliseconds <= 0) {
        QCoreApplication::processEvents();
        return;
    }
    QEventLoop loop;
    QTimer::singleShot(Milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

void ProcessPendingEvents()
{
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();
}
