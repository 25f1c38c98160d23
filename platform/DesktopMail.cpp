/*
 * Starts the desktop's mail command with arguments made from a message and reports how it ended.
 * RunDesktopMail looks the program up, starts it and waits in a local event loop that quits at the
 * command's end, at a failed start or at the deadline.
 */
#include "DesktopMail.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

namespace platform
{

QStringList DesktopMailArguments(const DesktopMailMessage& Message)
{
    QStringList args{QStringLiteral("--utf8")};
    if (!Message.subject.isEmpty())
        args << QStringLiteral("--subject") << Message.subject;
    if (!Message.body.isEmpty())
        args << QStringLiteral("--body") << Message.body;
    if (!Message.attachment.isEmpty())
        args << QStringLiteral("--attach") << Message.attachment;
    if (!Message.recipient.isEmpty())
        args << Message.recipient;
    return args;
}

QString DesktopMailProgram()
{
    return QStandardPaths::findExecutable(kDesktopMailCommand);
}

DesktopMailOutcome RunDesktopMail(const DesktopMailMessage& Message, int WaitMs)
{
    DesktopMailOutcome outcome;
    const QString program = DesktopMailProgram();
    // The outcome is still the default one, NotFound.
    if (program.isEmpty())
        return outcome;
    // On the heap and owned by the application, since destroying a QProcess kills its program and
    // this one may outlast the call.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments(DesktopMailArguments(Message));
    process->setStandardInputFile(QProcess::nullDevice());
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());

    QEventLoop loop;
    bool ended = false;
    // With the loop as context both connections end when it is destroyed, so a command that ends
    // later does not reach these locals.
    QObject::connect(process, &QProcess::finished, &loop, [&] {
        ended = true;
        loop.quit();
    });
    // After a failed start there is no finished signal; after a crash there is, so other errors do
    // not end the wait.
    QObject::connect(process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart) {
            ended = true;
            loop.quit();
        }
    });
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(WaitMs);
    process->start();
    // A failed start may be reported inside start(), before the loop runs, where quit() would have
    // no effect; the flag catches that.
    if (!ended)
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    if (!ended) {
        // The mail program's window is open and holds the command: it ends on its own.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        outcome.kind = DesktopMailOutcome::Kind::StillRunning;
        return outcome;
    }
    // Asked first, because a process that never started still reports a normal exit status.
    if (process->error() == QProcess::FailedToStart)
        outcome.kind = DesktopMailOutcome::Kind::NotStarted;
    else if (process->exitStatus() == QProcess::CrashExit)
        outcome.kind = DesktopMailOutcome::Kind::Crashed;
    else
        outcome.kind = DesktopMailOutcome::Kind::Finished;
    outcome.exitCode = process->exitCode();
    process->deleteLater();
    return outcome;
}

} // namespace platform
