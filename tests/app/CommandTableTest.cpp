// Every command of the main window pressed in each project state: closed,
// active, modified and online. Each cell of the table says what the command
// does then, or that it cannot be used.

#include "FixtureDrive.h"
#include "FixtureDriveTest.h"
#include "OverviewTestSupport.h"
#include "TestSupport.h"
#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/mainwindow/MainCommands.h"
#include "app/mainwindow/Mainform1.h"
#include "app/parameters/ParameterGroupTree.h"
#include "app/parameters/SearchIt.h"
#include "app/project/Projectinfo.h"
#include "controls/Backstage.h"
#include "controls/Ribbon.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QAction>
#include <QSet>
#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Presses the main window's commands in four project states and compares the outcome with a table
// of short cell codes. For each row, the table test calls check(), which lets enter() set the
// global project, drive and network flags and run a status tick, then looks at the action and,
// where the cell names an effect, triggers it. Windows that a command would open are replaced by
// recorders that append to a shared list, and questions get scripted answers, so a press returns
// at once. The states are visited with Closed first, because leaving Closed is what makes enter()
// rebuild the parameter overview. Smaller tests cover missing windows, the ribbon's groups, one
// conditional command and the feedback question.
enum class State { Closed, Active, Modified, Online };
const char* stateName(State s)
{
    switch (s) {
    case State::Closed:
        return "closed";
    case State::Active:
        return "active";
    case State::Modified:
        return "modified";
    case State::Online:
        return "online";
    }
    // Reached only by a value outside the four enumerators; every listed state has returned its
    // name by then.
    return "";
}

// What a command does in a state:
//   "-"        it cannot be used (disabled)
//   "+"        it can be used (what it does is shown by other tests)
//   "h"        it is not shown
//   "p<n>"     it shows page n of the start area
//   "m:<text>" it asks a question whose text starts so
//   "q:<kind>" it asks a question of that kind
//   "w:<name>" it opens that window ("inactive": with the main window inactive meanwhile)
//   "n:<id>"   it shows the overview at the tree node of that id
struct CommandRow {
    // The name handed to window->command(). The four fields after it are the expected cells, in
    // the order in which the test enters the states, so a row reads from left to right as one run.
    const char* command;
    const char* closed;
    const char* active;
    const char* modified;
    const char* online;
};

// These cells carry their "m:" prefix and are compared by the start of the question, so the
// punctuation matters: the "!" here keeps this cell from accepting the longer question below,
// which goes on with a comma at the same place.
const char* const kNoProject = "m:There is currently no project active!";
const char* const kAskNewProject = "m:There is currently no project active, would you like to start a new project?";
const char* const kOffline = "m:Communication has not been established with the drive";
const char* const kFeedback = "m:If you require immediate support";

// The rows are built at the first call and live until the program ends, so the returned reference
// stays valid. The order of the rows is free, but each entry of MainCommands() needs a row, or the
// table test fails for it.
const std::vector<CommandRow>& commandTable()
{
    // clang-format off
    static const std::vector<CommandRow> rows = {
        // command                            closed         active              modified              online
        {"ButtonNewProject",                  "+",           "+",                "+",                  "+"},
        {"dxBarButtonOpen",                   "+",           "+",                "+",                  "+"},
        {"SaveButton",                        "-",           "+",                "+",                  "+"},
        {"SaveAsButtonProject",               "-",           "+",                "+",                  "+"},
        {"CloseProjectButton",                "-",           "+",                "+",                  "+"},
        {"MobileBackupButton",                "-",           "+",                "+",                  "+"},
        {"ButtonZendraNewProject",            "-",           "-",                "-",                  "-"},
        {"ButtonZendraWrite",                 "-",           "-",                "-",                  "-"},
        {"DriveSelectionButton",              "+",           "+",                "+",                  "+"},
        {"ApplicationDemoButton",             "+",           "+",                "+",                  "+"},
        {"SimulatorButton",                   "+",           "+",                "+",                  "+"},
        {"WelcomeMenuButton",                 "p0",          "p0",               "p0",                 "p0"},
        {"ParameterOperationsButton",         "p2",          "p2",               "p2",                 "p2"},
        {"projectInformationButton",          kAskNewProject, "q:project-information", "q:project-information", "q:project-information"},
        {"PrintButton",                       "-",           "+",                "+",                  "+"},
        {"OptionsButton",                     "w:options inactive", "w:options inactive", "w:options inactive", "w:options inactive"},
        {"ParameterOverviewButton",           "p1",          "p1",               "p1",                 "p1"},
        {"ButtonFindParameters",              kNoProject,    "q:parameter-search", "q:parameter-search", "q:parameter-search"},
        {"ModifiedParameterOverviewButton",   kNoProject,    "n:29999",          "n:29999",            "n:29999"},
        {"ModifiedParameterAppOverviewButton", kNoProject,   "n:30001",          "n:30001",            "n:30001"},
        {"CompareParametersButton",           kNoProject,    kOffline,           kOffline,             "+"},
        {"PrintReportButton",                 "-",           "+",                "+",                  "+"},
        {"ExportPDFButton",                   "-",           "+",                "+",                  "+"},
        {"ExportReportButton",                "-",           "+",                "+",                  "+"},
        {"EmailReportButton",                 "-",           "+",                "+",                  "+"},
        {"ReadAllParametersButton",           "h",           "h",                "h",                  "h"},
        {"InitializeButton",                  "h",           "h",                "h",                  "h"},
        {"WriteAllParametersButton",          "-",           kOffline,           kOffline,             "m:Write the"},
        {"RestoreParametersButton",           kNoProject,    "m:Restore TVP parameters", "m:Restore TVP parameters", "m:Restore TVP parameters"},
        {"InitializeCustomButton",            "h",           "h",                "h",                  "h"},
        {"btnConvertProject",                 "-",           "w:conversion inactive", "m:Save active project?", "w:conversion inactive"},
        {"dxBarButtonNetworkConfig",          "w:network inactive", "w:network inactive", "w:network inactive", "w:network inactive"},
        {"MonitorButton",                     "w:monitor",   "w:monitor",        "w:monitor",          "w:monitor"},
        {"OperatorPanelButton",               "w:drive control", "w:drive control", "w:drive control", "w:drive control"},
        {"PreferencesButton",                 "w:options inactive", "w:options inactive", "w:options inactive", "w:options inactive"},
        {"HelpContentsButton",                "w:help Welcome", "w:help Welcome", "w:help Welcome",    "w:help Welcome"},
        {"HelpDocsButton",                    "p4",          "p4",               "p4",                 "p4"},
        {"DrivePDFButton",                    "w:documentation", "w:documentation", "w:documentation", "w:documentation"},
        {"AutoUpdateButton",                  "w:update",    "w:update",         "w:update",           "w:update"},
        {"ProgramVersionButton",              "w:about",     "w:about",          "w:about",            "w:about"},
        {"SaveButtonSmall",                   "-",           "+",                "+",                  "+"},
        {"SaveAsButtonSmall",                 "-",           "+",                "+",                  "+"},
        {"SaveAsButton",                      "h",           "h",                "h",                  "h"},
        {"dxbtnNew",                          "+",           "+",                "+",                  "+"},
        {"dxbtnPrint",                        "-",           "+",                "+",                  "+"},
        {"dxbtnCloseProject",                 "-",           "+",                "+",                  "+"},
        {"dxbtnOptions",                      "w:options inactive", "w:options inactive", "w:options inactive", "w:options inactive"},
        {"dxBarButtonExit",                   "+",           "+",                "+",                  "+"},
        {"RibbonMenuHelpButton",              "w:help Welcome", "w:help Welcome", "w:help Welcome",    "w:help Welcome"},
        {"btnProgramHistory",                 "w:history",   "w:history",        "w:history",          "w:history"},
        {"FeedbackButton",                    kFeedback,     kFeedback,          kFeedback,            kFeedback},
        {"ButtonFlashDrive",                  "h",           "h",                "h",                  "h"},
        {"TrendRecorderButton",               "h",           "h",                "h",                  "h"},
        {"FaultStatusButton",                 "h",           "h",                "h",                  "h"},
        {"MotorTuningButton",                 "h",           "h",                "h",                  "h"},
        {"DataLogFileButton",                 "h",           "h",                "h",                  "h"},
        {"bnTrace",                           "h",           "h",                "h",                  "h"},
        {"ToolsButton",                       "h",           "h",                "h",                  "h"},
    };
    // clang-format on
    return rows;
}

// Holds a main window whose dialogs only record that they were opened, plus the drive link it
// works with. The recorders capture this fixture, so the window must not outlive it.
class CommandTable : public FixtureDriveTest
{
protected:
    void SetUp() override
    {
        FixtureDriveTest::SetUp();
        // Starting from Closed makes the first enter() of another state build the overview,
        // including the node added on the next line.
        Project_Status = Project_Tabs_Type::Project_Closed;
        addApplicationModifiedNode();
        link = std::make_unique<TDrive_Select_Serial_Setup>();
        // The global only points at the object that link owns, which is why TearDown() clears it
        // before the object goes.
        Drive_Select_Serial_Setup = link.get();
        // The configurator hangs on the drive link and not on the window's Dialogs, so it needs
        // its own recorder here. It writes to the same list as the others, and the "w:network
        // inactive" cells can be checked like any other window.
        link->Setup.View.showNetworkConfigurator = [this] {
            opened << QStringLiteral("network") + activity();
            return NetworkConfiguratorResult{};
        };
        window = std::make_unique<TMainform1>(QuietMainWindowServices());
        Mainform1 = window.get();
        window->Dialogs = recordingDialogs();
        // The commands' states depend on which dialogs are bound, so they are worked out again now
        // that the recorders are in place.
        window->refreshCommandStates();
        // With this flag false, activity() would mark every record as inactive, and the check
        // after each press would fail.
        window->BoolMainFormActive = true; // as after the first showing
    }
    void TearDown() override
    {
        // The window goes first, while the link and the global pointer to it still exist; then the
        // pointer is cleared, and only then is the link destroyed.
        closeWindow();
        Drive_Select_Serial_Setup = nullptr;
        link.reset();
        // These two windows are made on demand, by commands such as the search and the project
        // information. Deleting a null pointer does nothing, so a test that never opened them can
        // pass here too.
        delete SearchIt;
        delete Project_Information;
        // The online flag, like the modified flag reset below, is global state that enter() leaves
        // as the last state set it; left on, it would reach the next test.
        DriveRecord(1).Comm_setup.Online_Active = false;
        FixtureDriveTest::TearDown();
        Project_Network.Project_Modified = false;
    }

    // The fixture drive's tree gains the application's modified-parameter node at its end.
    void addApplicationModifiedNode()
    {
        auto item = std::make_unique<Parameter_Group_Item>();
        item->MAINTITLE = QStringLiteral("Modified Parameters (Appl)");
        item->MAIN_CATEGORY = true;
        item->TREE_NODE_ID = kTreeNodeModifiedApplication;
        item->VALID = item->VISIBLE = true;
        PARAMETER_GROUP& tree = fixture->drive().Parameter_Group_Tree;
        // The groups count from 1, so the counter is raised before it is used: with 10 groups the
        // new node goes to index 11 and the count becomes 11. The tree gets a plain pointer and
        // does not own the node.
        tree.GroupItems[++tree.Number_Of_Groups] = item.get();
        // Moving the owner does not move the node, so the pointer just stored in the tree stays
        // valid for as long as appNode holds it.
        appNode = std::move(item);
    }

    // Read at the moment a recorder runs, this tells whether the command had marked the main
    // window inactive before opening the other one: showing the options gives "options inactive",
    // the about box plain "about". Without a window the suffix is empty.
    QString activity() const { return window && !window->BoolMainFormActive ? QStringLiteral(" inactive") : QString(); }

    MainWindowDialogs recordingDialogs()
    {
        MainWindowDialogs d;
        // Makes a recorder for dialogs without arguments or result. The inner function keeps only
        // the pointer to the name, so the name must be a string literal or something else that
        // lives as long as the dialogs.
        auto record = [this](const char* name) {
            return [this, name] { opened << QString::fromLatin1(name) + activity(); };
        };
        d.showOptions = record("options");
        // The topic becomes part of the record, so a cell such as "w:help Welcome" checks which
        // page was asked for as well as that help opened.
        d.showHelpTopic = [this](const QString& topic) { opened << QStringLiteral("help ") + topic + activity(); };
        d.showDriveDocumentation = record("documentation");
        d.showAboutBox = record("about");
        d.showRevisionHistory = record("history");
        d.showUpdateDialog = [this] {
            opened << QStringLiteral("update") + activity();
            return false;
        };
        d.showDriveConversion = [this](int32_t, int32_t) {
            opened << QStringLiteral("conversion") + activity();
            return DriveConversionResult{};
        };
        d.showMonitorPanel = record("monitor");
        d.showDriveControl = record("drive control");
        return d;
    }

    // Moves the program into a state by setting the globals the commands look at. It can be called
    // from any other state, as both flags are written each time.
    void enter(State s)
    {
        window->ShowBackstage(false);
        // Online and Modified exclude each other here: the online state is an unmodified project.
        // That is why btnConvertProject opens its window when online but asks about saving when
        // modified.
        DriveRecord(1).Comm_setup.Online_Active = s == State::Online;
        Project_Network.Project_Modified = s == State::Modified;
        if (s == State::Closed) {
            // Closing only changes the status. The overview is cleared on the way back to an open
            // project, so Closed, Active, Modified, Online rebuilds the tree once, at Active.
            Project_Status = Project_Tabs_Type::Project_Closed;
        } else if (Project_Status != Project_Tabs_Type::Project_Active) {
            Project_Status = Project_Tabs_Type::Project_Active;
            // The old contents are cleared before the tree is filled again for drive 1, and the
            // search is made ready last, once there is a tree to search.
            window->Clear_Parameter_Overview();
            window->Clear_Monitor_Overview();
            window->Initialize_parameter_tree(1);
            window->clear_and_enable_search();
        }
        // Setting the globals does not by itself change any action. The tick is called directly,
        // so the new enabled and visible states are there without waiting for a timer.
        window->StatusBarInfoUpdateTimer();
    }

    // Translates the selected position into the node's id, which is what the "n:" cells name.
    // Positions run from 1 to the number of groups; anything outside gives -1, which no cell
    // expects.
    int32_t selectedNodeId() const
    {
        const int32_t index = window->SelectedTreeStateIndex();
        const PARAMETER_GROUP& tree = DriveRecord(1).Parameter_Group_Tree;
        return index >= 1 && index <= tree.Number_Of_Groups ? tree.GroupItems[index]->TREE_NODE_ID : -1;
    }

    // Checks one cell: presses the command when the cell says what it does.
    void check(const QString& name, const QString& expected, State s)
    {
        SCOPED_TRACE(name.toStdString() + " when " + stateName(s));
        enter(s);
        QAction* a = window->command(name);
        // A failed ASSERT leaves only this call of check(), so the remaining cells of the table
        // are still examined. This one also catches a row whose command does not exist.
        ASSERT_NE(a, nullptr);
        // A hidden command is done here: whether it is also disabled is left open.
        if (expected == u"h") {
            EXPECT_FALSE(a->isVisible());
            return;
        }
        EXPECT_TRUE(a->isVisible());
        if (expected == u"-") {
            EXPECT_FALSE(a->isEnabled());
            return;
        }
        ASSERT_TRUE(a->isEnabled());
        // Such a command is deliberately not pressed, so dxBarButtonExit, for one, is checked for
        // being usable without being carried out.
        if (expected == u"+")
            return;

        // Start from a page that the expected one is not.
        if (expected == u"p2")
            window->HelpDocsClick();
        else
            window->ParameterOperationsClick();
        // Records of earlier cells would otherwise count as windows opened by this press, since
        // the list is compared as a whole.
        opened.clear();
        modal::ScriptedAnswers answers;
        // Every question is answered with Cancel, so none waits for a user and the command goes no
        // further than asking. For a modified project, btnConvertProject thus stops at the save
        // question.
        answers.setDefaultAnswer(mrCancel);
        a->trigger();
        // A command may mark the window inactive while another one is open, but must have set the
        // flag back by the time it returns. The "inactive" cells check the first half, this line
        // the second.
        EXPECT_TRUE(window->BoolMainFormActive) << "the main window stays inactive";

        // "m:Write the" splits into the kind "m:" and the argument "Write the". Page cells have no
        // colon: "p2" gives the kind "p2" and an empty argument, so they are recognised by their
        // first letter and the number is read from the second character on.
        const QString kind = expected.left(2);
        const QString arg = expected.mid(2);
        if (kind.startsWith(u'p')) {
            EXPECT_EQ(window->CurrentPage(), expected.mid(1).toInt());
        } else if (kind == u"m:") {
            // The list must hold something before its last entry is read. Only the last question
            // is compared, so a command may ask others before it.
            ASSERT_FALSE(answers.asked().empty());
            EXPECT_TRUE(answers.asked().back().text.startsWith(arg)) << qPrintable(answers.asked().back().text);
        } else if (kind == u"q:") {
            EXPECT_EQ(answers.count(arg), 1);
        } else if (kind == u"w:") {
            // The whole list is compared, so a second window, or a missing or extra " inactive",
            // fails the cell.
            EXPECT_EQ(opened, QStringList{arg});
        } else if (kind == u"n:") {
            // The node alone would not do: the overview must also be the page in front, and the
            // press started from page 2.
            EXPECT_EQ(window->CurrentPage(), 1);
            EXPECT_EQ(selectedNodeId(), arg.toInt());
        } else {
            // Keeps a mistyped cell in the table from passing unnoticed.
            ADD_FAILURE() << "unknown cell " << qPrintable(expected);
        }
    }

    std::unique_ptr<Parameter_Group_Item> appNode;
    std::unique_ptr<TDrive_Select_Serial_Setup> link;
    // What the recorders wrote since the last press, in order of opening, in the wording of the
    // "w:" cells without their prefix.
    QStringList opened;
};

TEST_F(CommandTable, EveryCommandInEveryProjectState)
{
    QSet<QString> listed;
    for (const CommandRow& row : commandTable()) {
        const QString name = QString::fromLatin1(row.command);
        listed << name;
        // Closed comes first in each row, so the next state starts from a newly built overview,
        // whatever the previous command selected or searched for.
        check(name, QString::fromUtf8(row.closed), State::Closed);
        check(name, QString::fromUtf8(row.active), State::Active);
        check(name, QString::fromUtf8(row.modified), State::Modified);
        check(name, QString::fromUtf8(row.online), State::Online);
    }
    // The other direction: check() fails for a row without a command, and this loop for a command
    // without a row, so a new command cannot be added without deciding its cells.
    for (const MainCommandEntry& commandEntry : MainCommands())
        EXPECT_TRUE(listed.contains(commandEntry.name)) << "no row for " << qPrintable(commandEntry.name);
}

TEST_F(CommandTable, CommandsWhoseWindowIsMissingStayOff)
{
    // A default set of dialogs has no window bound. The configurator is removed separately because
    // it belongs to the link.
    window->Dialogs = MainWindowDialogs{};
    link->Setup.View.showNetworkConfigurator = nullptr;
    for (State s : {State::Closed, State::Active, State::Online}) {
        // The status tick inside enter() is what makes the commands notice that their windows are
        // gone.
        enter(s);
        for (const MainCommandEntry& commandEntry : MainCommands()) {
            if (commandEntry.window != CommandWindow::None) {
                EXPECT_FALSE(window->command(commandEntry.name)->isEnabled())
                    << qPrintable(commandEntry.name) << " " << stateName(s);
            }
        }
    }
    // A window that joins later is taken up by the next status tick.
    window->Dialogs.showAboutBox = [] {};
    // Nothing but the tick runs between binding the about box and the check, so the tick itself
    // has to look at the bindings again.
    window->StatusBarInfoUpdateTimer();
    EXPECT_TRUE(window->command(QStringLiteral("ProgramVersionButton"))->isEnabled());
}

TEST(MainWindowDialogs, TheProgramBindsEveryWindowItHas)
{
    // The network configurator comes with the drive link (see CommandsWhoseWindowIsMissingStayOff).
    const MainWindowDialogs program = MainWindowDialogs::Program();
    using W = CommandWindow;
    // The list is kept by hand: a window kind added to CommandWindow is covered here only once it
    // is named. On failure the kind is printed as its number.
    for (W w : {W::Options, W::Help, W::DriveDocumentation, W::AboutBox, W::RevisionHistory, W::UpdateDialog,
                W::DriveConversion, W::MonitorPanel, W::DriveControl})
        EXPECT_TRUE(program.has(w)) << int(w);
}

TEST_F(CommandTable, TheRibbonHasEachGroupOnce)
{
    QStringList groups;
    // The tab is part of the key, so two tabs may each have a group of the same name, but one tab
    // may not have it twice.
    for (const RibbonGroupEntry& g : MainRibbonGroups())
        groups << g.tab + u'/' + g.name;
    // removeDuplicates() returns how many entries it removed, so 0 means that all of them
    // differed.
    EXPECT_EQ(groups.removeDuplicates(), 0);
    for (const MainCommandEntry& c : MainCommands()) {
        // A command with an empty tab has no place on the ribbon, so there is no group to look up.
        if (!c.tab.isEmpty()) {
            EXPECT_NE(window->RibbonMenu()->group(c.tab, c.group), nullptr) << qPrintable(c.name);
        }
    }
}

TEST_F(CommandTable, CustomInitializeShowsWhileTheDriveHasASecondApplicationInitialization)
{
    enter(State::Active);
    EXPECT_FALSE(window->command(QStringLiteral("InitializeCustomButton"))->isVisible());
    // Any parameter's index serves here, as long as it is not 0; 0 stands for no second
    // initialization and keeps the command hidden, as in the table's cells.
    DriveRecord(1).init_address_app_index2 = fixture->index(QStringLiteral("P1-03"));
    window->StatusBarInfoUpdateTimer();
    EXPECT_TRUE(window->command(QStringLiteral("InitializeCustomButton"))->isVisible());
    // Set back by hand, because this class's TearDown() does not touch the field.
    DriveRecord(1).init_address_app_index2 = 0;
}

TEST_F(CommandTable, FeedbackOpensTheMailLinkOnlyOnOk)
{
    QStringList links;
    // Replacing the service keeps a mail program from starting and shows exactly which links would
    // have been opened.
    window->Services.openLink = [&](const QString& link) {
        links << link;
        return true;
    };
    modal::ScriptedAnswers answers;
    // The answers are used up in this order: the first click meets Cancel and must open nothing,
    // the second meets OK and must open one link.
    answers.push(mrCancel);
    answers.push(mrOk);
    window->DummyLinkClick();
    EXPECT_TRUE(links.isEmpty());
    window->DummyLinkClick();
    // Asserted rather than expected, because the next line reads the first element, which an empty
    // list does not have.
    ASSERT_EQ(links.size(), 1);
    EXPECT_TRUE(links.front().startsWith(QStringLiteral("mailto:")));
    EXPECT_TRUE(answers.asked().front().text.contains(QStringLiteral("\r\rClick \"Ok\" to Submit comments")));
}

} // namespace
