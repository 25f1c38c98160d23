#include "ProgramRestart.h"

#include "app/mainwindow/Mainform1.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

namespace
{
bool restartRequested = false;
}

bool ProgramCanRestart()
{
    return QCoreApplication::instance() && QFileInfo(QCoreApplication::applicationFilePath()).isExecutable();
}

bool RestartProgramWhenItEnds()
{
    restartRequested = true;
    if (Mainform1 && !Mainform1->close()) {
        restartRequested = false;
        return false;
    }
    return true;
}

RestartOnExit::~RestartOnExit()
{
    if (!restartRequested || !QCoreApplication::instance())
        return;
    restartRequested = false;
    QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1));
}
