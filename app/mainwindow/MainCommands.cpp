/*
 * Holds the main window's commands and their places as constant tables: ribbon tabs, ribbon
 * groups, commands, backstage items, command pages and start page hot spots. The tables refer to
 * each other by name only: a group names its tab, a command names its tab and group, and pages and
 * hot spots name commands. A renamed entry therefore has to be renamed in each table that uses it,
 * as the compiler checks none of these strings. FindMainCommand turns a name into its entry,
 * ProgramIcon turns an icon name into a picture, and ProjectCommandNames picks out the commands
 * tied to an active project.
 */
#include "MainCommands.h"

#include "controls/DeferredSvgIcon.h"

#include "model/ProgramGlobals.h"
#include "platform/TrustedFilesReport.h"

#include <QFileInfo>

using controls::RibbonButtonSize;

// The table is built at the first call and lives until the program ends, so callers may keep the
// reference. The first string is the key that groups and commands use, the second the caption
// shown: "TabFile" is the tab captioned HOME.
const std::vector<RibbonTabEntry>& MainRibbonTabs()
{
    static const std::vector<RibbonTabEntry> tabs = {
        {QStringLiteral("TabFile"), QStringLiteral("HOME")},
        {QStringLiteral("TabEdit"), QStringLiteral("PARAMETERS")},
        {QStringLiteral("TabStartup"), QStringLiteral("STARTUP")},
        {QStringLiteral("TabTools"), QStringLiteral("TOOLS")},
        {QStringLiteral("TabHelp"), QStringLiteral("HELP")},
    };
    return tabs;
}

// Each entry gives the tab's key, the group's own key and its caption. The tab key has to be
// spelled as in MainRibbonTabs, and the group key is what a command entry repeats to land in that
// group.
const std::vector<RibbonGroupEntry>& MainRibbonGroups()
{
    static const std::vector<RibbonGroupEntry> groups = {
        {QStringLiteral("TabFile"), QStringLiteral("grpProject"), QStringLiteral("Project")},
        {QStringLiteral("TabFile"), QStringLiteral("grpCopyUnit"), QStringLiteral("Copy Unit")},
        {QStringLiteral("TabFile"), QStringLiteral("grpApplication"), QStringLiteral("Application")},
        {QStringLiteral("TabFile"), QStringLiteral("grpNavigate"), QStringLiteral("Navigate")},
        {QStringLiteral("TabFile"), QStringLiteral("grpProjectInfo"), QStringLiteral("Information")},
        {QStringLiteral("TabEdit"), QStringLiteral("grpParameters"), QStringLiteral("Parameters")},
        {QStringLiteral("TabEdit"), QStringLiteral("grpReport"), QStringLiteral("Report")},
        {QStringLiteral("TabEdit"), QStringLiteral("grpDrive"), QStringLiteral("Drive")},
        {QStringLiteral("TabEdit"), QStringLiteral("grpConvert"), QStringLiteral("Conversion")},
        {QStringLiteral("TabStartup"), QStringLiteral("grpStartup"), QStringLiteral("Startup Tools")},
        {QStringLiteral("TabStartup"), QStringLiteral("grpMonitor"), QStringLiteral("Monitor")},
        {QStringLiteral("TabTools"), QStringLiteral("grpTools"), QStringLiteral("Tools")},
        {QStringLiteral("TabHelp"), QStringLiteral("grpHelp"), QStringLiteral("Help")},
        {QStringLiteral("TabHelp"), QStringLiteral("grpAbout"), QStringLiteral("About")},
        {QStringLiteral("TabHelp"), QStringLiteral("grpOptions"), QStringLiteral("Options")},
    };
    return groups;
}

// One entry for each command, with its values in the order of the column line below. Values left
// out at the end take the defaults of MainCommandEntry, so a value further right can only be given
// together with those before it. An "&" in a caption marks the access key: "New Pro&ject" answers
// to J. Names have to stay unique, because FindMainCommand returns the first match; the same
// window may well be opened by several entries, as W::Options is by PreferencesButton,
// OptionsButton and dxbtnOptions.
const std::vector<MainCommandEntry>& MainCommands()
{
    // Small goes to four commands of grpProject and to the commands that have no tab; the other
    // ribbon commands are Large.
    const auto L = RibbonButtonSize::Large;
    const auto S = RibbonButtonSize::Small;
    // These keys repeat those of MainRibbonTabs. An entry with {} for both tab and group belongs
    // to no ribbon page and is reached by its name from elsewhere.
    const QString home = QStringLiteral("TabFile");
    const QString edit = QStringLiteral("TabEdit");
    const QString startup = QStringLiteral("TabStartup");
    const QString tools = QStringLiteral("TabTools");
    const QString help = QStringLiteral("TabHelp");
    // Written out only where a window follows it, since the rule stands before the window in the
    // entry. HelpDocsButton, for example, ends at its size and leaves visible, rule and window to
    // their defaults.
    const auto always = CommandRule::Always;
    // ProjectCommandNames collects the entries with this rule, so giving it to a command also puts
    // that command in the list.
    const auto project = CommandRule::ProjectActive;
    // Marks entries kept in the table without a function. Each of them is also set not visible, so
    // that no dead button is shown.
    const auto none = CommandRule::NoEffect;
    using W = CommandWindow;
    // name, caption, hint, icon, tab, group, size, visible, rule, window
    static const std::vector<MainCommandEntry> commands = {
        {"ButtonNewProject", "New Pro&ject", "Start a new project", "new", home, "grpProject", L},
        {"dxBarButtonOpen", "&Open", "Open a project file", "open", home, "grpProject", L},
        {"SaveButton", "&Save", "Save the active project", "save", home, "grpProject", S, true, project},
        {"SaveAsButtonProject", "Sa&ve As...", "Save the active project under another name", "saveas", home,
         "grpProject", S, true, project},
        {"CloseProjectButton", "&Close Project", "Close the active project", "close", home, "grpProject", S, true,
         project},
        {"MobileBackupButton", "Mobile &Backup", "Save the modified parameters as a backup for the mobile app",
         "mobile", home, "grpProject", S, true, project},
        {"ButtonZendraNewProject", "New from Cop&y Unit", "Start a project from the USB parameter copy unit",
         "copyunit", home, "grpCopyUnit", L, true, CommandRule::CopyUnit},
        {"ButtonZendraWrite", "Write to Copy &Unit",
         "Write the project's drive and modified parameters to the USB parameter copy unit", "copyunitwrite", home,
         "grpCopyUnit", L, true, CommandRule::CopyUnitProject},
        {"DriveSelectionButton", "&Drive Selection", "Choose the drive of the active project", "tools", home,
         "grpApplication", L},
        {"ApplicationDemoButton", "&Active Application", "Start the simulator of the project's application",
         "operations", home, "grpApplication", L},
        {"SimulatorButton", "Select App&lication", "Choose the pump application of the project", "operations", home,
         "grpApplication", L},
        {"WelcomeMenuButton", "Welcome &Menu", "Show the start page", "welcome", home, "grpNavigate", L},
        {"ParameterOperationsButton", "Param&eter Operations", "Show the parameter operations", "operations", home,
         "grpNavigate", L},
        {"projectInformationButton", "Project &Info", "Show the project information", "info", home, "grpProjectInfo",
         L},
        {"PrintButton", "&Print Parameters", "Print the active parameter list", "print", home, "grpProjectInfo", L,
         true, project},

        {"ParameterOverviewButton", "Parameter &Overview", "Show the parameters of the project", "overview", edit,
         "grpParameters", L},
        {"ButtonFindParameters", "F&ind Parameters", "Search the parameters", "search", edit, "grpParameters", L},
        {"ModifiedParameterOverviewButton", "Mo&dified Parameters (Std)",
         "Show the parameters that differ from their defaults", "modified", edit, "grpParameters", L},
        {"ModifiedParameterAppOverviewButton", "Modified Parameters (App&l)",
         "Show the parameters that differ from the application's presets", "modified", edit, "grpParameters", L},
        {"CompareParametersButton", "Comp&are", "Compare the working values with the connected drive", "compare", edit,
         "grpParameters", L},
        {"PrintReportButton", "&Print / Report Preview", "Preview and print the active parameter list", "print", edit,
         "grpReport", L, true, project},
        {"ExportPDFButton", "&Export to PDF", "Export Active Parameter List to PDF File", "pdf", edit, "grpReport", L,
         true, project},
        {"ExportReportButton", "E&xport", "Export the active parameter list", "export", edit, "grpReport", L, true,
         project},
        {"EmailReportButton", "E-&mail", "Email Active Parameter List", "mail", edit, "grpReport", L, true, project},
        {"ReadAllParametersButton", "Read Parameters", "Read all parameters from the drive", "read", edit, "grpDrive",
         L, false},
        {"InitializeButton", "Initialize", "Initialize the drive", "initialize", edit, "grpDrive", L, false},
        {"WriteAllParametersButton", "Write Parameter&s", "Write the project's parameters to the drive", "write", edit,
         "grpDrive", L, true, project},
        {"RestoreParametersButton", "Restore to Defa&ult", "Restore the parameters to factory default", "restore", edit,
         "grpDrive", L},
        // Shown while the drive has a second application initialization parameter.
        {"InitializeCustomButton", "Custom Initiali&ze", "Initialize the application parameters", "initialize", edit,
         "grpDrive", L, false},
        {"btnConvertProject", "&Convert Project", "Convert the project to another drive", "convert", edit, "grpConvert",
         L, true, project, W::DriveConversion},

        {"dxBarButtonNetworkConfig", "Network &Configurator", "Configure Ethernet option cards", "network", startup,
         "grpStartup", L, true, always, W::NetworkConfigurator},
        {"MonitorButton", "&Monitor", "Show the drive's monitors live", "monitor", startup, "grpMonitor", L, true,
         always, W::MonitorPanel},
        {"OperatorPanelButton", "&Drive Control", "Run the drive from this computer", "drivecontrol", startup,
         "grpMonitor", L, true, always, W::DriveControl},

        {"PreferencesButton", "&Options", "Program options", "options", tools, "grpTools", L, true, always, W::Options},

        {"HelpContentsButton", "&Program Help", "Show the program help", "help", help, "grpHelp", L, true, always,
         W::Help},
        {"HelpDocsButton", "&Help Documents", "Show the help documents", "docs", help, "grpHelp", L},
        {"DrivePDFButton", "&Drive Documention", "Show the drive documentation", "pdf", help, "grpHelp", L, true,
         always, W::DriveDocumentation},
        {"AutoUpdateButton", "&Check for Update", "Check for a program update", "update", help, "grpAbout", L, true,
         always, W::UpdateDialog},
        {"ProgramVersionButton", "&Version", "Program version", "version", help, "grpAbout", L, true, always,
         W::AboutBox},
        {"OptionsButton", "Opt&ions", "Program options", "options", help, "grpOptions", L, true, always, W::Options},

        // Commands of the pages, the backstage view and the quick access (not on a ribbon page).
        {"SaveButtonSmall", "&Save", "Save the active project", "save", {}, {}, S, true, project},
        {"SaveAsButtonSmall",
         "Save As...",
         "Save the active project under another name",
         "saveas",
         {},
         {},
         S,
         true,
         project},
        {"SaveAsButton", "Save As...", "Save the active project under another name", "saveas", {}, {}, S, false},
        {"dxbtnNew", "&New", "Start a new project", "new", {}, {}, S},
        {"dxbtnPrint", "&Print", "Print the active parameter list", "print", {}, {}, S, true, project},
        {"dxbtnCloseProject", "&Close Project", "Close the active project", "close", {}, {}, S, true, project},
        {"dxbtnOptions", "Op&tions", "Program options", "options", {}, {}, S, true, always, W::Options},
        {"dxBarButtonExit", "E&xit", "Close the program", "exit", {}, {}, S},
        {"RibbonMenuHelpButton", "Help", "Program help", "help", {}, {}, S, true, always, W::Help},
        {"btnProgramHistory",
         "Program History",
         "Show the revision history",
         "history",
         {},
         {},
         S,
         true,
         always,
         W::RevisionHistory},
        {"FeedbackButton",
         "Submit Comments, Suggestions or Bugs",
         "Send us your comments by e-mail",
         "feedback",
         {},
         {},
         S},

        // Commands of the design without effect.
        {"ButtonFlashDrive", "Flash Drive", "Write drive software", "flash", startup, "grpStartup", L, false, none},
        {"TrendRecorderButton", "Trend Recorder", {}, {}, {}, {}, S, false, none},
        {"FaultStatusButton", "Fault Status", {}, {}, {}, {}, S, false, none},
        {"MotorTuningButton", "Motor Tuning", {}, {}, {}, {}, S, false, none},
        {"DataLogFileButton", "Data Log File", {}, {}, {}, {}, S, false, none},
        {"bnTrace", "Trace", {}, {}, {}, {}, S, false, none},
        {"ToolsButton", "Tools", "Tools", "tools", tools, "grpTools", L, false, none},
    };
    return commands;
}

// Looks the name up by an exact, case-sensitive comparison from the top of the table. The pointer
// leads into the static table, so it stays valid and must not be deleted. Null means that no
// command has this name, which callers have to expect for names such as "bvtsSave" that exist only
// as backstage items.
const MainCommandEntry* FindMainCommand(const QString& name)
{
    for (const MainCommandEntry& c : MainCommands())
        if (c.name == name)
            return &c;
    return nullptr;
}

// Two kinds of entries share this list. Those starting with "bvts" have true as their third value
// and are not in the command table; the others have false there and carry the name of a command in
// MainCommands, such as dxbtnNew. Captions are given here separately, so changing a command's
// caption leaves its backstage item as it was.
const std::vector<BackstageItemEntry>& MainBackstageItems()
{
    static const std::vector<BackstageItemEntry> items = {
        {"dxbtnNew", "&New", false},
        {"bvtsOpen", "&Open", true, true, true},
        {"bvtsSave", "&Save", true},
        {"bvtsSaveAs", "Save &As", true},
        {"bvtsHelp", "&Help", true},
        {"bvtsTools", "Tools", true, false},
        {"bvtsMaintenance", "Maintenance", true, false},
        {"bvtsAbout", "A&bout", true},
        {"dxbtnPrint", "Print", false, true, true},
        {"dxbtnCloseProject", "Close Project", false},
        {"dxbtnOptions", "Options", false},
        {"dxBarButtonExit", "Exit", false, true, true},
    };
    return items;
}

// Each page has an object name, a heading and the names of its commands in the order of their
// links. Every name listed has an entry in MainCommands. The heading of bvtsHelpPage is empty, and
// TCommandPage hides an empty heading. ReadAllParametersButton is listed although its entry is not
// visible: TCommandPage places a link only while its action is visible, so the link takes its
// place if the command is shown later.
const std::vector<CommandPageEntry>& MainCommandPages()
{
    static const std::vector<CommandPageEntry> pages = {
        {"ParameterOperationsPage",
         "Parameter Operations",
         {"ParameterOverviewButton", "ButtonFindParameters", "ModifiedParameterOverviewButton",
          "ModifiedParameterAppOverviewButton", "CompareParametersButton", "ReadAllParametersButton",
          "WriteAllParametersButton", "RestoreParametersButton"}},
        {"StartupToolsPage", "Startup Tools", {"dxBarButtonNetworkConfig", "MonitorButton", "OperatorPanelButton"}},
        {"HelpPage",
         "Help",
         {"HelpContentsButton", "DrivePDFButton", "AutoUpdateButton", "ProgramVersionButton", "FeedbackButton"}},
        {"bvtsHelpPage",
         {},
         {"HelpContentsButton", "DrivePDFButton", "AutoUpdateButton", "btnProgramHistory", "FeedbackButton"}},
    };
    return pages;
}

// The fifth value names what the spot starts. For the visible spots it is a command of
// MainCommands, for example ButtonFindParameters. The three spots with false at the end name no
// command there, so FindMainCommand gives null for them.
const std::vector<HotSpotEntry>& MainHotSpots()
{
    // Startup tools, the wizard and maintenance have no page of their own: their hot spots stay hidden.
    static const std::vector<HotSpotEntry> spots = {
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

// Takes the bare icon name of a table entry: "save" stands for icons/save.svg in the program
// folder. Program_Folder has to be set before the call, because the path is put together here and
// not when the picture is read.
QIcon ProgramIcon(const QString& name)
{
    const QString path = Program_Folder + QStringLiteral("/icons/") + name + QStringLiteral(".svg");
    // Only the file's existence is checked now; the reading is left to the callback. The path is
    // captured by value since the callback can run after this function has returned. A name
    // without a file gives a null icon, which leaves the command with its text.
    return QFileInfo::exists(path) ? controls::DeferredSvgIcon([path] { return platform::ReadTrustedPicture(path); })
                                   : QIcon();
}

// Returns the names in table order, followed by the two backstage items. Only the exact rule
// ProjectActive counts: ButtonZendraWrite has CopyUnitProject and is therefore not in the list.
QStringList ProjectCommandNames()
{
    QStringList names;
    for (const MainCommandEntry& c : MainCommands())
        if (c.rule == CommandRule::ProjectActive)
            names << c.name;
    // The backstage tabs for saving have no entry in MainCommands, so the loop cannot find them
    // and they are added by hand. A further tab that depends on a project has to be added here
    // too.
    names << QStringLiteral("bvtsSave") << QStringLiteral("bvtsSaveAs");
    return names;
}
