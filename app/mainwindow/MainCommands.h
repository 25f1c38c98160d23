#pragma once
// The main window's commands: where each sits on the ribbon, the backstage
// page and the start page, with its caption, hint and icon, when it may be
// used and which window it needs. A command is enabled when its rule holds,
// a handler is bound to it and its window (if any) is there.

#include "MainWindowDialogs.h"
#include "controls/Ribbon.h"

#include <QIcon>
#include <QString>
#include <QStringList>
#include <vector>

struct RibbonTabEntry {
    QString name;
    QString caption;
};

struct RibbonGroupEntry {
    QString tab;
    QString name;
    QString caption;
};

// When a command may be used.
enum class CommandRule {
    Always,          // whenever the window is usable; the command tells the user what it needs
    ProjectActive,   // while a project is active (the status timer switches it)
    CopyUnit,        // while a copy unit is connected
    CopyUnitProject, // while a copy unit is connected and a project is active
    NoEffect,        // a command of the design without effect: hidden and never bound
};

struct MainCommandEntry {
    QString name;
    QString caption;
    QString hint;
    QString icon;
    QString tab;   // ribbon tab; empty for a command that is not on the ribbon
    QString group;
    controls::RibbonButtonSize size = controls::RibbonButtonSize::Large;
    bool visible = true;
    CommandRule rule = CommandRule::Always;
    CommandWindow window = CommandWindow::None; // the window the command opens, when it lives elsewhere
};

struct BackstageItemEntry {
    QString name;
    QString caption;
    bool isTab = false;
    bool visible = true;
    bool separatorBefore = false;
};

// A page of command links: the start area's pages 2 to 4 and the backstage view's Help page.
struct CommandPageEntry {
    QString name;
    QString caption;
    std::vector<QString> commands;
};

struct HotSpotEntry {
    QString name;
    QString caption;
    QString hint;
    QString icon;
    QString command; // the command the hot spot runs
    bool visible = true;
};

const std::vector<RibbonTabEntry>& MainRibbonTabs();
const std::vector<RibbonGroupEntry>& MainRibbonGroups();
const std::vector<MainCommandEntry>& MainCommands();
// The command of a name; null when there is none.
const MainCommandEntry* FindMainCommand(const QString& name);
// The controls enabled exactly while a project is active (the table's rule).
QStringList ProjectCommandNames();
const std::vector<BackstageItemEntry>& MainBackstageItems();
const std::vector<CommandPageEntry>& MainCommandPages();
const std::vector<HotSpotEntry>& MainHotSpots();

// One of the program's icons (an SVG beside the program); an empty icon when missing.
QIcon ProgramIcon(const QString& name);
