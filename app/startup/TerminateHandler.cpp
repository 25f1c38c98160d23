/*
 * Turns the exception in flight into a message and a crash report, on two ways out of the program.
 * The terminate handler reports, shows a box where it can and leaves; ReportingTerminator wraps
 * another ending so that the report is written first. Both read std::current_exception.
 */
#include "TerminateHandler.h"

#include "CrashReporter.h"
#include "platform/Messages.h"
#include "UnhandledExceptions.h"

#include <QCoreApplication>
#include <QThread>
#include <cstdlib>

namespace {

bool g_terminating = false;

void onTerminate()
{
    const QString message = ExceptionMessage(std::current_exception());
    WriteCrashReport(message);
    const bool guiThread = QCoreApplication::instance() &&
                           QThread::currentThread() == QCoreApplication::instance()->thread();
    // Only the GUI thread may show a window. The flag stops a second box if terminate is entered
    // again while the first is up.
    if (guiThread && !g_terminating) {
        g_terminating = true;
        ShowErrorMessage(UnhandledExceptionText(message));
    }
    // Ends without running destructors or exit handlers.
    std::_Exit(0);
}

} // namespace

QString ExceptionMessage(const std::exception_ptr& error)
{
    if (!error)
        return QStringLiteral("Unknown exception");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

void InstallTerminateHandler()
{
    std::set_terminate(onTerminate);
}

std::function<void()> ReportingTerminator(std::function<void()> end)
{
    return [end = std::move(end)] {
        // Called from the handler that caught the exception: it is still the current one.
        WriteCrashReport(ExceptionMessage(std::current_exception()));
        if (end)
            end();
    };
}
