#pragma once
// What the new-project, application and drive-selection commands of the main
// window call outside the window and the drive link form: the project
// information dialog, the simulator windows, the transfers of the drive link
// and the parameter overview. An empty entry does nothing (a dialog entry
// then answers as if accepted).

#include <QByteArray>
#include <cstdint>
#include <functional>

struct ProjectStartServices {
    // The project information dialog on the network's name, user and
    // information (BoolOverwriteInfo False); 1 when accepted.
    std::function<int32_t()> showProjectInfo;
    // Stores the default project information into the network.
    std::function<void()> saveDefaultProjectInfo;
    // The simulator window of an application code, modally.
    std::function<void(int32_t ApplicationCode)> showSimulator;
    // Drive link transfers.
    std::function<bool(int32_t Drive_Record, int32_t Mode)> readAllParametersFromDrive;
    std::function<bool(int32_t Drive_Record, int32_t Mode, const QByteArray& Data)> readProjectFromZendra;
    // Parameter overview of the main window.
    std::function<void(int32_t Drive_Record)> initializeParameterTree;
    std::function<void()> showParameterOverview;
    // Rebuilds the parameter and monitor tables of the selected tree node and starts the overview's update timer.
    std::function<void()> refreshOverviewTables;
    // Selects the first tree node and shows its group.
    std::function<void()> showFirstTreeNodeGroup;
    // Loads the quick-setup parameter list.
    std::function<void()> loadQuickSetupList;

    static ProjectStartServices Program();
};
