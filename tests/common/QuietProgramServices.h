#pragma once
// The main window services of a window under test.

#include "app/mainwindow/Mainform1.h"

#include <functional>
#include <utility>

// The program's services without pauses, event processing or recent
// documents, with a drive database that is open while DataBaseOpen says so.
inline MainWindowServices QuietProgramServices(std::function<bool()> DataBaseOpen = [] { return true; })
{
    MainWindowServices s = MainWindowServices::Program();
    s.pause = [](int) {};
    s.processMessages = [] {};
    s.loadRecentDocuments = [] {};
    s.saveRecentDocuments = [] {};
    s.refreshRecentLinks = [] {};
    s.dataBaseOpen = std::move(DataBaseOpen);
    return s;
}
