#pragma once
// The program-wide handler for exceptions that no code handles: one error box
// "EXCEPTION ERROR : <message> Program Aborted!", a crash report when the
// reporter is on, then the program ends with exit code 0.

#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

// The question kind of the error box on the modal seam.
inline const QString kUnhandledExceptionQuestion = QStringLiteral("unhandled-exception");

QString UnhandledExceptionText(const QString& message);
// The message of an exception (its what() text, or a fixed text for other types).
QString ExceptionMessage(const std::exception_ptr& error);

// Shows the error box, writes the report and ends the program.
void HandleUnhandledException(const QString& message);
// What ends the program (tests replace it; the default ends the process with 0).
void SetProgramAbortAction(std::function<void()> action);
// Installs the handler for exceptions that leave a noexcept boundary or a thread.
void InstallTerminateHandler();

// Runs one event delivery; an exception leaving it goes to the handler.
bool RunGuarded(const std::function<bool()>& deliver);

// The application object: every event handler runs inside the handler above.
class TvsimApplication : public QApplication {
    Q_OBJECT
public:
    TvsimApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
