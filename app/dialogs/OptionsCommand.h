#pragma once
// The main window's Options command: shows the options dialog; when another
// drive database was chosen, offers to restart the program with it (after the
// save question; a cancelled save switches the choice back); rebuilds the
// overview when the access-related options changed.

#include <functional>

class TPSetup;

struct TOptionsCommandCalls {
    std::function<bool()> checkProjectActiveSave; // true: the project is closed (or there was none)
    std::function<void()> restartProgram;
    std::function<bool()> projectActive;
    std::function<void()> rebuildOverview;
    std::function<void(bool)> setMainFormActive; // the main window's BoolMainFormActive

    static TOptionsCommandCalls Program();
};

void RunOptionsCommand(TPSetup& Setup, const TOptionsCommandCalls& Calls);
