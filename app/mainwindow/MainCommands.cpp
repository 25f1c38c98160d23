#include "MainCommands.h"

#include "model/ProgramGlobals.h"

#include <QFileInfo>

using controls::RibbonButtonSize;

const std::vector<RibbonTabSpec>& MainRibbonTabs()
{
    static const std::vector<RibbonTabSpec> tabs = {
        {QStringLiteral("TabFile"), QStringLiteral("HOME")},
        {QStringLiteral("TabEdit"), QStringLiteral("PARAMETERS")},
        {QStringLiteral("TabStartup"), QStringLiteral("STARTUP")},
        {QStringLiteral("TabTools"), QStringLiteral("TOOLS")},
        {QStringLiteral("TabHelp"), QStringLiteral("HELP")},
    };
    return tabs;
}

const std::vector<RibbonGroupSpec>& MainRibbonGroups()
{
    static const std::vector<RibbonGroupSpec> groups = {
        {QStringLiteral("TabFile"), QStringLiteral("grpProject"), QStringLiteral("Project")},
        {QStringLiteral("TabFile"), QStringLiteral("grpCopyUnit"), QStringLiteral("Copy Unit")},
        {QStringLiteral("TabFile"), QStringLiteral("grpApplication"), QStringLiteral("Application")},
        {QStringLiteral("TabFile"), QStringLiteral("grpNavigate"), QStringLiteral("Navigate")},
        {QStringLiteral("TabFile"), QStringLiteral("grpApplication"), QStringLiteral("Application")},
        {QStringLiteral("TabFile"), QStringLiteral("grpProjectInfo"), QStringLiteral("Information")},
        {QStringLiteral("TabEdit"), QStringLiteral("grpParameters"), QStringLiteral("Parameters")},
        {QStringLiteral("TabEdit"), QStringLiteral("grpReport"), QStringLiteral("Report")},
        {QStringLiteral("TabEdit"), QStringLiteral("grpDrive"), QStringLiteral("Drive")},
        {QStringLiteral("TabEdit"), QStringLiteral("grpConvert"), QStringLiteral("Conversion")},
        {QStringLiteral("TabStartup"), QStringLiteral("grpStartup"), QStringLiteral("Startup Tools")},
        {QStringLiteral("TabTools"), QStringLiteral("grpTools"), QStringLiteral("Tools")},
        {QStringLiteral("TabHelp"), QStringLiteral("grpHelp"), QStringLiteral("Help")},
        {QStringLiteral("TabHelp"), QStringLiteral("grpAbout"), QStringLiteral("About")},
    };
    return groups;
}

const std::vector<MainCommandSpec>& MainCommands()
{
    const auto L = RibbonButtonSize::Large;
    const auto S = RibbonButtonSize::Small;
    const QString home = QStringLiteral("TabFile");
    const QString edit = QStringLiteral("TabEdit");
    const QString startup = QStringLiteral("TabStartup");
    const QString tools = QStringLiteral("TabTools");
    const QString help = QStringLiteral("TabHelp");
    static const std::vector<MainCommandSpec> commands = {
        {"ButtonNewProject", "New Project", "Start a new project", "new", home, "grpProject", L},
        {"dxBarButtonOpen", "&Open", "Open a project file", "open", home, "grpProject", L},
        {"SaveButton", "&Save", "Save the active project", "save", home, "grpProject", S},
        {"SaveAsButtonProject", "Save As...", "Save the active project under another name", "saveas", home,
         "grpProject", S},
        {"CloseProjectButton", "Close Project", "Close the active project", "close", home, "grpProject", S},
        {"MobileBackupButton", "Mobile Backup", "Save the modified parameters as a backup for the mobile app",
         "mobile", home, "grpProject", S},
        {"ButtonZendraNewProject", "New from Copy Unit", "Start a project from the USB parameter copy unit",
         "copyunit", home, "grpCopyUnit", L},
        {"ButtonZendraWrite", "Write to Copy Unit",
         "Write the project's drive and modified parameters to the USB parameter copy unit", "copyunitwrite", home,
         "grpCopyUnit", L},
        {"DriveSelectionButton", "Drive Selection", "Choose the drive of the active project", "tools", home,
         "grpApplication", L},
        {"ApplicationDemoButton", "&Active Application", "Start the simulator of the project's application",
         "operations", home, "grpApplication", L},
        {"SimulatorButton", "Select App&lication", "Choose the pump application of the project", "operations", home,
         "grpApplication", L},
        {"WelcomeMenuButton", "Welcome &Menu", "Show the start page", "welcome", home, "grpNavigate", L},
        {"ParameterOperationsButton", "Param&eter Operations", "Show the parameter operations", "operations", home,
         "grpNavigate", L},
        {"projectInformationButton", "Project &Info", "Show the project information", "info", home,
         "grpProjectInfo", L},
        {"PrintButton", "Print Parameters", "Print the active parameter list", "print", home, "grpProjectInfo", L},

        {"ButtonFindParameters", "Find Parameters", "Search the parameters", "search", edit, "grpParameters", L},
        {"PrintReportButton", "&Print / Report Preview", "Preview and print the active parameter list", "print", edit,
         "grpReport", L},
        {"ExportPDFButton", "&Export to PDF", "Export Active Parameter List to PDF File", "pdf", edit, "grpReport", L},
        {"ExportReportButton", "E&xport", "Export the active parameter list", "export", edit, "grpReport", L},
        {"EmailReportButton", "E-&mail", "Email Active Parameter List", "mail", edit, "grpReport", L},
        {"ReadAllParametersButton", "Read Parameters", "Read all parameters from the drive", "read", edit, "grpDrive",
         L, false},
        {"WriteAllParametersButton", "Write Parameters", "Write the project's parameters to the drive", "write", edit,
         "grpDrive", L},
        {"RestoreParametersButton", "Restore to Defa&ult", "Restore the parameters to factory default", "restore", edit,
         "grpDrive", L},
        {"InitializeCustomButton", "Custom Initialize", "Initialize the application parameters", "initialize", edit,
         "grpDrive", L, false},
        {"btnConvertProject", "&Convert Project", "Convert the project to another drive", "convert", edit,
         "grpConvert", L},

        {"ButtonFlashDrive", "Flash Drive", "Write drive software", "flash", startup, "grpStartup", L},
        {"dxBarButtonNetworkConfig", "Network Configurator", "Configure Ethernet option cards", "network", startup,
         "grpStartup", L},

        {"PreferencesButton", "Op&tions", "Program options", "options", tools, "grpTools", L},
        {"ToolsButton", "Tools", "Tools", "tools", tools, "grpTools", L, false},

        {"HelpContentsButton", "Program Help", "Show the program help", "help", help, "grpHelp", L},
        {"HelpDocsButton", "Help Documents", "Show the help documents", "docs", help, "grpHelp", L},
        {"DrivePDFButton", "Drive Documention", "Show the drive documentation", "pdf", help, "grpHelp", L},
        {"AutoUpdateButton", "Check for Update", "Check for a program update", "update", help, "grpAbout", L},
        {"ProgramVersionButton", "Version", "Program version", "version", help, "grpAbout", L},

        // Quick access and menu commands (not on a ribbon page).
        {"SaveButtonSmall", "&Save", "Save the active project", "save", {}, {}, S},
        {"SaveAsButtonSmall", "Save As...", "Save the active project under another name", "saveas", {}, {}, S},
        {"SaveAsButton", "Save As...", "Save the active project under another name", "saveas", {}, {}, S, false},
        {"dxbtnNew", "New", "Start a new project", "new", {}, {}, S},
        {"dxbtnPrint", "Print", "Print the active parameter list", "print", {}, {}, S},
        {"dxbtnCloseProject", "Close Project", "Close the active project", "close", {}, {}, S},
        {"dxbtnOptions", "Options", "Program options", "options", {}, {}, S},
        {"dxBarButtonExit", "E&xit", "Close the program", "exit", {}, {}, S},
        {"RibbonMenuHelpButton", "Help", "Program help", "help", {}, {}, S},
    };
    return commands;
}

const std::vector<BackstageItemSpec>& MainBackstageItems()
{
    static const std::vector<BackstageItemSpec> items = {
        {"dxbtnNew", "New", false},
        {"bvtsOpen", "Open", true, true, true},
        {"bvtsSave", "Save", true},
        {"bvtsSaveAs", "Save As", true},
        {"bvtsHelp", "Help", true},
        {"bvtsTools", "Tools", true, false},
        {"bvtsMaintenance", "Maintenance", true, false},
        {"bvtsAbout", "About", true},
        {"dxbtnPrint", "Print", false, true, true},
        {"dxbtnCloseProject", "Close Project", false},
        {"dxbtnOptions", "Options", false},
        {"dxBarButtonExit", "Exit", false, true, true},
    };
    return items;
}

const std::vector<HotSpotSpec>& MainHotSpots()
{
    // Startup tools, the wizard and maintenance have no page of their own: their hot spots stay hidden.
    static const std::vector<HotSpotSpec> spots = {
        {"HotSpot_NewProject", "New Project", "Start a new project", "new", "ButtonNewProject"},
        {"HotSpot_OpenProject", "Open Project", "Open a project file", "open", "dxBarButtonOpen"},
        {"HotSpot_StartupTools", "Startup Tools", "Startup tools", "tools", "StartupTools", false},
        {"HotSpot_Wizard", "Wizard", "Wizard", "initialize", "HotSpot_Wizard", false},
        {"HotSpot_ParameterOperations", "Parameter Operations", "Show the parameter operations", "operations",
         "ParameterOperationsButton"},
        {"HotSpot_SearchParameters", "Find Parameters", "Search the parameters", "search", "ButtonFindParameters"},
        {"HotSpot_HelpOverview", "Help", "Show the help documents", "help", "HelpDocsButton"},
        {"HotSpot_Maintenance", "Maintenance", "Maintenance", "tools", "Maintenance", false},
    };
    return spots;
}

QIcon ProgramIcon(const QString& name)
{
    const QString path = Program_Folder + QStringLiteral("/icons/") + name + QStringLiteral(".svg");
    return QFileInfo::exists(path) ? QIcon(path) : QIcon();
}
