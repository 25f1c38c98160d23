#pragma once
// The main window's commands: where each sits on the ribbon, the backstage
// page and the start page, with its caption, hint and icon, when it may be
// used and which window it needs. A command is enabled when its rule holds,
// a handler is bound to it and its window (if any) is there.

#include "MainWindowDialogs.h"
#include "controls/Ribbon.h"

#include <QIcon>
#include <QString>
#include <vector>

struct RibbonTabSpec {
    QString name;
    QString caption;
};

struct RibbonGroupSpec {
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

struct MainCommandSpec {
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

struct BackstageItemSpec {
    QString name;
    QString caption;
    bool isTab = false;
    bool visible = true;
    bool separatorBefore = false;
};

// A page of command links: the start area's pages 2 to 4 and the backstage view's Help page.
struct CommandPageSpec {
    QString name;
    QString caption;
    std::vector<QString> commands;
};

struct HotSpotSpec {
    QString name;
    QString caption;
    QString hint;
    QString icon;
    QString command; // the command the hot spot runs
    bool visible = true;
};

const std::vector<RibbonTabSpec>& MainRibbonTabs();
const std::vector<RibbonGroupSpec>& MainRibbonGroups();
const std::vector<MainCommandSpec>& MainCommands();
// The command of a name; null when there is none.
const MainCommandSpec* FindMainCommand(const QString& name);
const std::vector<BackstageItemSpec>& MainBackstageItems();
const std::vector<CommandPageSpec>& MainCommandPages();
const std::vector<HotSpotSpec>& MainHotSpots();

// One of the program's icons (an SVG beside the program); an empty icon when missing.
QIcon ProgramIcon(const QString& name);
