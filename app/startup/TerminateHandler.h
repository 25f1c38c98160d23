#pragma once
// The crash reporter's ends of the program: the terminate handler for an
// exception that leaves a noexcept boundary or a thread, and the program's
// end after the error box of an exception that reached the event loop. Both
// leave a crash report when the reporter is on.

#include <QString>
#include <exception>
#include <functional>

// The message of an exception (its what() text, or a fixed text for other types).
QString ExceptionMessage(const std::exception_ptr& error);

void InstallTerminateHandler();

// What ends the program after the error box: writes the report of the
// exception being handled, then runs end.
std::function<void()> ReportingTerminator(std::function<void()> end);
