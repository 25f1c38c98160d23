#pragma once
// What happens to an exception that reaches the event loop: an error box
// "EXCEPTION ERROR : <message> Program Aborted!" with OK, then the program
// ends at once (exit code 0), without saving or asking anything.

#include <QApplication>
#include <functional>

QString UnhandledExceptionText(const QString& Message);

// Shows the error box and ends the program.
void AbortOnUnhandledException(const QString& Message);

// Runs Deliver; an exception that escapes it goes to AbortOnUnhandledException
// (and the result is false).
bool DeliverGuarded(const std::function<bool()>& Deliver);

// How the program ends after the box (std::exit(0) unless replaced; tests replace it).
void SetProgramTerminator(std::function<void()> terminate);

// The program's application object: delivers every event and turns an
// exception that escapes a handler into AbortOnUnhandledException.
class TGuardedApplication : public QApplication
{
    Q_OBJECT
public:
    TGuardedApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
