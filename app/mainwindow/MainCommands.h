#pragma once
// The main window's commands: where each sits on the ribbon, the backstage
// page and the start page, with its caption, hint and icon.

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

struct MainCommandSpec {
    QString name;
    QString caption;
    QString hint;
    QString icon;
    QString tab;   // ribbon tab; empty for a command that is not on the ribbon
    QString group;
    controls::RibbonButtonSize size = controls::RibbonButtonSize::Large;
    bool visible = true;
};

struct BackstageItemSpec {
    QString name;
    QString caption;
    bool isTab = false;
    bool visible = true;
    bool separatorBefore = false;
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
const std::vector<BackstageItemSpec>& MainBackstageItems();
const std::vector<HotSpotSpec>& MainHotSpots();

// One of the program's icons (an SVG beside the program); an empty icon when missing.
QIcon ProgramIcon(const QString& name);
