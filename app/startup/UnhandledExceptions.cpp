/*
 * Guards event delivery: TGuardedApplication::notify passes through DeliverGuarded, which sends an
 * escaped exception to the error box and then to a replaceable terminator. That terminator runs
 * inside the catch block, so it can still read the current exception.
 */
#include "UnhandledExceptions.h"

#include "platform/Messages.h"

#include <cstdlib>
#include <exception>

namespace
{

std::function<void()>& terminator()
{
    static std::function<void()> terminate = [] { std::exit(0); };
    return terminate;
}

} // namespace

QString UnhandledExceptionText(const QString& Message)
{
    // For "disk full" this gives "EXCEPTION ERROR : disk full Program Aborted!".
    return QStringLiteral("EXCEPTION ERROR : ") + Message + QStringLiteral(" Program Aborted!");
}

void AbortOnUnhandledException(const QString& Message)
{
    ShowErrorMessage(UnhandledExceptionText(Message));
    // An empty terminator is allowed: then only the box shows, and DeliverGuarded returns false.
    if (terminator())
        terminator()();
}

void SetProgramTerminator(std::function<void()> terminate)
{
    terminator() = std::move(terminate);
}

TGuardedApplication::TGuardedApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool TGuardedApplication::notify(QObject* receiver, QEvent* event)
{
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}

bool DeliverGuarded(const std::function<bool()>& Deliver)
{
    try {
        return Deliver();
    } catch (const std::exception& e) {
        AbortOnUnhandledException(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        AbortOnUnhandledException(QStringLiteral("Unknown exception"));
    }
    return false;
}
