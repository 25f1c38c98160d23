#include "SevenZipProgram.h"

#include "platform/WaitMessage.h"

#include <QEventLoop>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace
{

constexpr int kStartTimeoutMs = 10000;
constexpr int kReapTimeoutMs = 5000;
// Enough of the error output for the program's messages.
constexpr qsizetype kErrorsKept = 64 * 1024;

// Kills the program's process group when the wait ends with it still running.
// The group's id is the program's own (it made a new session), and cannot be
// taken by another process while the program is not reaped.
class GroupEnd
{
public:
    explicit GroupEnd(QProcess& Process) : process_(Process) {}
    ~GroupEnd()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        QObject::disconnect(&process_, nullptr, nullptr, nullptr); // what it still writes is not wanted
        const qint64 pid = process_.processId();
        if (pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        process_.kill();
        process_.waitForFinished(kReapTimeoutMs);
    }

private:
    QProcess& process_;
};

// Watches a wait for as long as one run of the program lasts.
class WaitWatch
{
public:
    WaitWatch(TCancellableWait* Wait, std::function<void()> Shown, std::function<void()> Cancelled) : wait_(Wait)
    {
        if (wait_)
            wait_->Watch(std::move(Shown), std::move(Cancelled));
    }
    ~WaitWatch()
    {
        if (wait_)
            wait_->Unwatch();
    }
    WaitWatch(const WaitWatch&) = delete;
    WaitWatch& operator=(const WaitWatch&) = delete;

private:
    TCancellableWait* wait_;
};

} // namespace

namespace sevenzip
{

TSevenZipRun RunProgram(const QString& Program, const QStringList& Arguments, const QByteArray& Password,
                        qint64 OutputLimit, QDeadlineTimer Deadline, TCancellableWait* Wait)
{
    TSevenZipRun run;
    if (Wait && Wait->IsCancelled()) {
        run.Cancelled = true;
        return run;
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        // A new session has no controlling terminal: a password question can only read the input we give.
        ::setsid();
        // Killed with this program, however it ends.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
    });
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&process, &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError e) {
        if (e == QProcess::FailedToStart)
            loop.quit();
    });
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto takeOutput = [&] {
        if (run.OverLimit)
            return;
        run.Output += process.readAllStandardOutput();
        if (run.Output.size() > OutputLimit) {
            run.OverLimit = true;
            run.Output.clear();
            loop.quit();
        }
    };
    const auto takeErrors = [&] {
        const QByteArray more = process.readAllStandardError();
        run.Errors += more.left(std::max<qsizetype>(0, kErrorsKept - run.Errors.size()));
    };
    QObject::connect(&process, &QProcess::readyReadStandardOutput, &loop, takeOutput);
    QObject::connect(&process, &QProcess::readyReadStandardError, &loop, takeErrors);

    const GroupEnd groupEnd(process);
    process.start(Program, Arguments);
    if (!process.waitForStarted(kStartTimeoutMs))
        return run;
    run.Started = true;
    process.write(Password + '\n');
    process.closeWriteChannel();
    if (!Deadline.isForever())
        deadline.start(std::chrono::milliseconds(Deadline.remainingTime()));
    // Once the wait shows (with Cancel, taking the user's input alone) the loop runs again with that input.
    bool takeInput = Wait && Wait->IsShown();
    bool again = false;
    const WaitWatch watch(
        Wait,
        [&] {
            takeInput = again = true;
            loop.quit();
        },
        [&] {
            run.Cancelled = true;
            loop.quit();
        });
    do {
        again = false;
        if (process.state() != QProcess::NotRunning && !run.Cancelled)
            loop.exec(takeInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    } while (again && !run.Cancelled);
    if (process.state() != QProcess::NotRunning)
        return run; // the group goes with groupEnd
    takeOutput();
    takeErrors();
    run.Finished = !run.OverLimit && !run.Cancelled && process.exitStatus() == QProcess::NormalExit;
    run.ExitCode = process.exitCode();
    return run;
}

} // namespace sevenzip
