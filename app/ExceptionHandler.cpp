/*
 * Catches exceptions that nothing else handled, reports them and ends the program. Exceptions from
 * event delivery pass from TvsimApplication::notify through RunGuarded to
 * HandleUnhandledException, while std::terminate leads to onTerminate. Both paths share
 * g_handling, which keeps a second error from opening another box.
 */
#include "ExceptionHandler.h"

#include "CrashReporter.h"
#include "platform/ModalSeam.h"

#include <QThread>
#include <cstdlib>

namespace {

std::function<void()>& abortAction()
{
    static std::function<void()> action = [] { std::exit(0); };
    return action;
}

bool g_handling = false;

// Writes the report on whatever thread failed, but shows the box only on the GUI thread, where
// widgets may be used.
void onTerminate()
{
    const QString message = ExceptionMessage(std::current_exception());
    WriteCrashReport(message);
    const bool guiThread = QCoreApplication::instance() &&
                           QThread::currentThread() == QCoreApplication::instance()->thread();
    if (guiThread && !g_handling) {
        g_handling = true;
        modal::Question q;
        q.kind = kUnhandledExceptionQuestion;
        q.text = UnhandledExceptionText(message);
        modal::ask(q, 1);
    }
    // Ends the process without running static destructors or exit handlers, as the program's state
    // can no longer be relied on.
    std::_Exit(0);
}

} // namespace

QString UnhandledExceptionText(const QString& message)
{
    return QStringLiteral("EXCEPTION ERROR : ") + message + QStringLiteral(" Program Aborted!");
}

QString ExceptionMessage(const std::exception_ptr& error)
{
    if (!error)
        return QStringLiteral("Unknown error");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown exception");
    }
}

void HandleUnhandledException(const QString& message)
{
    if (g_handling) {
        // An error while the error box is up: end at once.
        abortAction()();
        return;
    }
    g_handling = true;
    WriteCrashReport(message);
    modal::Question q;
    q.kind = kUnhandledExceptionQuestion;
    q.text = UnhandledExceptionText(message);
    modal::ask(q, 1);
    // Reset before the abort action because a replaced action may return, and the next error must
    // then be handled in full.
    g_handling = false;
    abortAction()();
}

void SetProgramAbortAction(std::function<void()> action)
{
    abortAction() = action ? std::move(action) : [] { std::exit(0); };
}

void InstallTerminateHandler()
{
    std::set_terminate(onTerminate);
}

TvsimApplication::TvsimApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool RunGuarded(const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (...) {
        HandleUnhandledException(ExceptionMessage(std::current_exception()));
    }
    // Reached only when the abort action returned; the event then counts as not handled.
    return false;
}

bool TvsimApplication::notify(QObject* receiver, QEvent* event)
{
    return RunGuarded([&] { return QApplication::notify(receiver, event); });
}
