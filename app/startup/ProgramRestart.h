#pragma once
// Starting the program again (after an update has been installed, a support
// file imported or another drive database chosen): the main window is closed
// as the user would close it (a modified project is offered for saving
// first), and once this instance has ended and given up its single-instance
// claim, the new program starts. Started while this one still holds the
// claim, it would hand over to it and end.

#include <QString>
#include <QStringList>

// True when the program's executable can be started again.
bool ProgramCanRestart();
// Closes the main window and asks for the restart, with these arguments;
// false when the main window stays open (the user cancelled), and then
// nothing restarts. Call it with no modal window open.
bool RestartProgramWhenItEnds(const QStringList& Arguments = {});

// Declared in main() before the single-instance claim, so that it ends after
// it: starts the program again when a restart was asked for.
class RestartOnExit
{
public:
    // Program: the executable to start; empty for this one.
    explicit RestartOnExit(QString Program = {});
    RestartOnExit(const RestartOnExit&) = delete;
    RestartOnExit& operator=(const RestartOnExit&) = delete;
    ~RestartOnExit();

private:
    QString program_;
};
