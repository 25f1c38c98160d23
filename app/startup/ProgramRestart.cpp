#include "ProgramRestart.h"

#include "app/mainwindow/Mainform1.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <optional>
#include <utility>

namespace
{
// The arguments of the restart asked for; none while no restart is asked for.
std::optional<QStringList> restartArguments;
} // namespace

bool ProgramCanRestart()
{
    return QCoreApplication::instance() && QFileInfo(QCoreApplication::applicationFilePath()).isExecutable();
}

bool RestartProgramWhenItEnds(const QStringList& Arguments)
{
    restartArguments = Arguments;
    if (Mainform1 && !Mainform1->close()) {
        restartArguments.reset();
        return false;
    }
    // The program ends even while another of its windows is open.
    QCoreApplication::quit();
    return true;
}

RestartOnExit::RestartOnExit(QString Program) : program_(std::move(Program))
{
}

RestartOnExit::~RestartOnExit()
{
    if (!restartArguments || !QCoreApplication::instance())
        return;
    const QStringList arguments = *restartArguments;
    restartArguments.reset();
    QProcess::startDetached(program_.isEmpty() ? QCoreApplication::applicationFilePath() : program_, arguments);
}
