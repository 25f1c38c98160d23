#pragma once
// What the simulator windows call outside themselves: the main window's
// parameter editor and help, and the simulator information dialog. Each is
// set by the part that provides it; while one is missing its links do nothing
// (and "Supported Functions" is not offered).

#include <QString>
#include <cstdint>
#include <functional>

struct TSimulatorServices {
    // Opens the parameter editor modally for parameter index i of the active drive record.
    std::function<void(int32_t)> displayParameterGroup;
    // Shows a topic of the program's help.
    std::function<void(const QString&)> getHelp;
    // Shows the simulator information dialog with page N modally.
    std::function<void(int32_t)> showInformation;
};

TSimulatorServices& SimulatorServices();
