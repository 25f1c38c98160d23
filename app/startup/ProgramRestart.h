#pragma once
// Starting the program again after an update has been installed: the main
// window is closed as the user would close it (a modified project is offered
// for saving first), and once this instance has ended and given up its
// single-instance claim, the new program starts with the same arguments.

// True when the program's executable can be started again.
bool ProgramCanRestart();
// Closes the main window and asks for the restart; false when the main window
// stays open (the user cancelled), and then nothing restarts. Call it with no
// modal window open.
bool RestartProgramWhenItEnds();

// Declared in main() before the single-instance claim, so that it ends after
// it: starts the program again when a restart was asked for.
class RestartOnExit
{
public:
    RestartOnExit() = default;
    RestartOnExit(const RestartOnExit&) = delete;
    RestartOnExit& operator=(const RestartOnExit&) = delete;
    ~RestartOnExit();
};
