/*
 * Checks the main window's rules for start-up, closing, command states, timers and handed-over
 * files without the real program behind it. Each window test builds the window on a set of
 * recording services, sets global project or drive state, calls the window's handlers directly and
 * compares the log and the control states. Questions to the user are answered by scripted answers
 * that live as long as their scope. The project and drive records are globals, so the fixture
 * resets them before and after each test. The last tests measure the ribbon's layout and read back
 * the pictures written for the reports.
 */
#include "TestSupport.h"
#include "app/mainwindow/MainCommands.h"
#include "app/mainwindow/Mainform1.h"
#include "controls/AppStyle.h"
#include "controls/Backstage.h"
#include "controls/Ribbon.h"
#include "model/CommSetup.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "pumpmodel/UnitInitialization.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLayoutItem>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// The dialog results as plain ints, for pushing as scripted answers.
constexpr int kYes = mrYes;
constexpr int kNo = mrNo;
constexpr int kCancel = mrCancel;

// Services that record what the window asks of the rest of the program.
struct Recorder {
    // One entry per recorded call, in call order. Tests clear it after the set-up they do not want
    // to see and then compare the whole list, so an additional call or a changed order fails them.
    QStringList log;
    // The answers below are read when a service is called, not when services() runs, so a test can
    // still change them after the window is made.
    bool dataBaseOpen = true;
    int32_t libraries = 0;
    // An empty text means that no refusal is reported.
    QString databaseRefusal; // why the drive database was refused, for its name
    bool saveSucceeds = true;

    // The functions capture this recorder by pointer, so it must stay in place and outlive the
    // window that holds them. Services whose calls do not matter to the tests answer with fixed
    // values and leave no entry in the log.
    MainWindowServices services()
    {
        MainWindowServices s;
        s.closeCommunications = [this] {
            log << QStringLiteral("close communications");
            return true;
        };
        s.closeDatabases = [this] { log << QStringLiteral("close databases"); };
        // The pause is only noted and does not wait, which keeps the tests fast and lets them
        // check the length asked for.
        s.pause = [this](int ms) { log << QStringLiteral("pause %1").arg(ms); };
        s.processMessages = [this] { log << QStringLiteral("messages"); };
        s.loadRecentDocuments = [this] { log << QStringLiteral("load recent"); };
        s.saveRecentDocuments = [this] { log << QStringLiteral("save recent"); };
        s.refreshRecentLinks = [] {};
        s.dataBaseOpen = [this] { return dataBaseOpen; };
        s.libraryCount = [this] { return libraries; };
        // The refusal is given for this one file name; a question about another name gets an empty
        // text.
        s.databaseRefusal = [this](const QString& name) {
            return name == QStringLiteral("STD.TVPSIMDATA") ? databaseRefusal : QString();
        };
        s.openFile = [this](const QString& f) { log << QStringLiteral("open ") + f; };
        s.saveProject = [this] {
            log << QStringLiteral("save project");
            return saveSucceeds;
        };
        s.updateMonitorPanel = [this](int32_t d, uint8_t add, const QString&, bool search) {
            // The numbers and the flag are written as digits: drive 1, an add of 32 and search
            // false give "monitor 1 32 0".
            log << QStringLiteral("monitor %1 %2 %3").arg(d).arg(add).arg(search);
        };
        s.serialHeartBeat = [this](int32_t d, uint8_t) { log << QStringLiteral("heartbeat %1").arg(d); };
        s.serialLockout = [] { return false; };
        s.statusStrength = [](int32_t) { return 60; };
        s.zendraConnected = [] { return false; };
        s.connectionText = [] { return QStringLiteral("COM1 9600"); };
        s.connectionHint = [] { return QString(); };
        s.displayLevel = [](int32_t) { return QStringLiteral("4"); };
        s.hideDatabaseStatus = [this] { log << QStringLiteral("hide status"); };
        s.hideLoadingScreen = [this] { log << QStringLiteral("hide loading"); };
        s.finishStartupForms = [this] { log << QStringLiteral("finish start-up forms"); };
        return s;
    }
};

// Gives each test fresh settings, newly initialised program units and a closed project. The test
// makes the window itself, so it can first set what the recorder answers.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::useFreshSettings();
        InitializeProgramUnits();
        Project_Status = Project_Tabs_Type::Project_Closed;
    }
    void TearDown() override
    {
        // The window goes first, while the globals it may still use and the recorder its
        // destructor logs to are in their last state. The units are then initialised again because
        // the tests write to the project and drive records.
        window.reset();
        Project_Status = Project_Tabs_Type::Project_Closed;
        InitializeProgramUnits();
    }
    TMainform1& make()
    {
        // A second call would replace the window and make earlier references to it dangle. The
        // recorder keeps its log across calls.
        window = std::make_unique<TMainform1>(recorder.services());
        return *window;
    }
    void makeActiveModifiedProject()
    {
        // Writes the globals directly instead of going through Set_Project_Status, so the window
        // learns of the project only when it next reads them.
        Project_Status = Project_Tabs_Type::Project_Active;
        Project_Network.Project_Modified = true;
    }

    // Declared before the window and therefore destroyed after it, since the window's services
    // point into the recorder.
    Recorder recorder;
    std::unique_ptr<TMainform1> window;
};

TEST_F(MainWindowTest, WithoutADatabaseEveryCommandIsOffAndTheUserIsTold)
{
    recorder.dataBaseOpen = false;
    modal::ScriptedAnswers answers;
    // Answers the message that FormShow raises, so that the test does not wait for a person.
    answers.setDefaultAnswer(1);
    TMainform1& w = make();
    w.FormShow();

    ASSERT_EQ(answers.count(messages::kMessageDialogKind), 1);
    const QString text = answers.asked().front().text;
    EXPECT_TRUE(text.startsWith(QStringLiteral("The drive database STD.TVPSIMDATA is not available")));
    EXPECT_TRUE(text.contains(QStringLiteral("\r\rTo select another database")));
    EXPECT_TRUE(w.NoDatabaseState());
    // The rules are checked over the shared name lists, so a control added to one of those lists
    // is covered here without a change to the test.
    for (const QString& name : NoDatabaseDisabledControlNames())
        EXPECT_FALSE(w.controlEnabledByRules(name)) << name.toStdString();
    for (const QString& name : NoDatabaseHiddenTabNames())
        EXPECT_FALSE(w.RibbonMenu()->isTabVisible(name)) << name.toStdString();
    for (const QString& name : NoDatabaseHiddenCommandNames())
        EXPECT_FALSE(w.controlShown(name)) << name.toStdString();
    EXPECT_FALSE(w.command(QStringLiteral("ButtonNewProject"))->isEnabled());
    EXPECT_FALSE(w.statusBar()->isEnabled());
    // Without a database the form does not become active and its status timer stays off, so no
    // tick can switch the commands on again.
    EXPECT_FALSE(w.StatusBarInfoUpdate()->isActive());
    EXPECT_FALSE(w.BoolMainFormActive);
    EXPECT_TRUE(recorder.log.contains(QStringLiteral("hide loading")));
    // Closing still works.
    EXPECT_TRUE(w.command(QStringLiteral("dxBarButtonExit"))->isEnabled());
}

// No update mends a database refused for its folder: the message says why instead.
TEST_F(MainWindowTest, ADatabaseRefusedForItsFolderIsNamedWithTheFolderAndTheReason)
{
    recorder.dataBaseOpen = false;
    recorder.databaseRefusal = QStringLiteral("the program folder is writable by others");
    const QString folder = Program_Folder;
    // The message names the program folder, so the global is set to a known path for the exact
    // comparison. It is put back before the first assert, because a failing assert leaves the test
    // at once and would pass the path on to later tests.
    Program_Folder = QStringLiteral("/home/engineer/apps/tvsim");
    modal::ScriptedAnswers answers;
    answers.setDefaultAnswer(1);
    make().FormShow();
    Program_Folder = folder;

    ASSERT_EQ(answers.count(messages::kMessageDialogKind), 1);
    EXPECT_EQ(answers.asked().front().text,
              QStringLiteral("The drive database STD.TVPSIMDATA in the folder /home/engineer/apps/tvsim was not read: "
                             "the program folder is writable by others. Only files that no other user can change are "
                             "read; once no other user can write them, start the program again.\r\rTo select another "
                             "database go to the program setup and select a different database file then restart "
                             "this program."));
    EXPECT_TRUE(window->NoDatabaseState());
}

TEST_F(MainWindowTest, ADriveDataLibraryIsEnoughToWork)
{
    recorder.dataBaseOpen = false;
    // The database is still reported as closed, so the two libraries alone must keep the window
    // out of its no-database state. No answer is scripted because no question may be asked.
    recorder.libraries = 2;
    modal::ScriptedAnswers answers;
    TMainform1& w = make();
    w.FormShow();
    EXPECT_EQ(answers.asked().size(), 0u);
    EXPECT_FALSE(w.NoDatabaseState());
    EXPECT_TRUE(w.StatusBarInfoUpdate()->isActive());
    EXPECT_EQ(w.StatusBarInfoUpdate()->interval(), 500);
    EXPECT_TRUE(w.BoolMainFormActive);
    EXPECT_TRUE(w.RibbonMenu()->isTabVisible(QStringLiteral("TabFile")));
    EXPECT_EQ(w.RibbonMenu()->currentTab(), QStringLiteral("TabFile"));
}

TEST_F(MainWindowTest, TimersStartAsDesigned)
{
    // FormShow is not called here: the heartbeat already runs after construction, while the status
    // timer has yet to start. The recent documents are the first thing the window asks its
    // services for.
    TMainform1& w = make();
    EXPECT_TRUE(w.HeartbeatTimer()->isActive());
    EXPECT_EQ(w.HeartbeatTimer()->interval(), 2500);
    EXPECT_FALSE(w.StatusBarInfoUpdate()->isActive());
    EXPECT_EQ(recorder.log.first(), QStringLiteral("load recent"));
    EXPECT_EQ(w.BackstageView()->activeTab(), QStringLiteral("bvtsOpen"));
}

TEST_F(MainWindowTest, CancelAtTheSaveQuestionKeepsTheWindowOpen)
{
    TMainform1& w = make();
    w.show();
    makeActiveModifiedProject();
    // Cleared after the window is shown, so that the empty log at the end proves that a cancelled
    // close asked nothing of the services, not even to process messages.
    recorder.log.clear();
    {
        modal::ScriptedAnswers answers;
        answers.push(kCancel);
        EXPECT_FALSE(w.close());
        ASSERT_EQ(answers.count(messages::kMessageDialogKind), 1);
        EXPECT_EQ(answers.asked().front().text, QStringLiteral("Save active project?"));
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_FALSE(w.BoolCloseApplication);
    EXPECT_TRUE(w.HeartbeatTimer()->isActive());
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    EXPECT_TRUE(recorder.log.isEmpty());
}

TEST_F(MainWindowTest, AFailedSaveKeepsTheWindowOpen)
{
    TMainform1& w = make();
    w.show();
    makeActiveModifiedProject();
    // The user answers yes, but the save service returns false. The close must stop there, before
    // the link is closed, or the unsaved changes would be lost.
    recorder.saveSucceeds = false;
    modal::ScriptedAnswers answers;
    answers.push(kYes);
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(recorder.log.contains(QStringLiteral("save project")));
    EXPECT_FALSE(recorder.log.contains(QStringLiteral("close communications")));
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
}

TEST_F(MainWindowTest, ClosingClosesTheLinkThenTheDatabasesWithoutPausesThenSavesTheRecentLists)
{
    TMainform1& w = make();
    w.show();
    makeActiveModifiedProject();
    recorder.log.clear();
    modal::ScriptedAnswers answers;
    // No discards the changes, so the close goes on without a save. The exact list below also
    // proves that neither "save project" nor a pause was logged.
    answers.push(kNo);
    EXPECT_TRUE(w.close());
    EXPECT_TRUE(w.BoolCloseApplication);
    EXPECT_EQ(Project_Status, Project_Tabs_Type::Project_Closed);
    EXPECT_EQ(recorder.log, (QStringList{QStringLiteral("messages"), QStringLiteral("close communications"),
                                         QStringLiteral("messages"), QStringLiteral("close databases")}));
    // The heartbeat stops at its next tick.
    w.HeartbeatTimerTimer();
    // Closing sets BoolCloseApplication but leaves the timer alone; the tick called by hand above
    // sees the closing state and stops it.
    EXPECT_FALSE(w.HeartbeatTimer()->isActive());
    recorder.log.clear();
    // The recent lists are saved by the window's destruction, not by close(), so the log is
    // cleared first and the window destroyed here.
    window.reset();
    EXPECT_EQ(recorder.log, QStringList{QStringLiteral("save recent")});
}

TEST_F(MainWindowTest, ClosingWithoutAProjectAsksNothing)
{
    TMainform1& w = make();
    w.show();
    // With nothing scripted, the object serves to prove that no question came up.
    modal::ScriptedAnswers answers;
    EXPECT_TRUE(w.close());
    EXPECT_EQ(answers.asked().size(), 0u);
    EXPECT_TRUE(recorder.log.contains(QStringLiteral("close databases")));
}

TEST_F(MainWindowTest, CommandsFollowTheProjectState)
{
    TMainform1& w = make();
    // The tick is called by hand, so the test need not wait for the timer or show the form. Each
    // change of the globals below takes effect at such a call.
    w.StatusBarInfoUpdateTimer();
    for (const QString& name : ProjectCommandNames())
        EXPECT_FALSE(w.controlEnabledByRules(name)) << name.toStdString();
    EXPECT_TRUE(w.controlShown(QStringLiteral("stProjectClosed")));
    EXPECT_FALSE(w.controlShown(QStringLiteral("stProjectActive")));
    EXPECT_EQ(w.windowTitle(), strPROGRAM_NAME_MAINFORM_TITLE);

    Project_Status = Project_Tabs_Type::Project_Active;
    // The title takes the file name without folder and extension: "/plant/North.KTVSIMProj" adds "
    // - North".
    Project_Network.Saved_File_Name = QStringLiteral("/plant/North.KTVSIMProj");
    w.StatusBarInfoUpdateTimer();
    for (const QString& name : ProjectCommandNames())
        EXPECT_TRUE(w.controlEnabledByRules(name)) << name.toStdString();
    EXPECT_TRUE(w.controlShown(QStringLiteral("stProjectActive")));
    EXPECT_FALSE(w.controlShown(QStringLiteral("stProjectClosed")));
    EXPECT_FALSE(w.controlShown(QStringLiteral("stModified")));
    EXPECT_EQ(w.windowTitle(), strPROGRAM_NAME_MAINFORM_TITLE + QStringLiteral(" - North"));
    EXPECT_TRUE(w.BackstageView()->isItemEnabled(QStringLiteral("bvtsSave")));

    // The modified mark is separate from the active mark: an open project without changes shows
    // only the latter.
    Project_Network.Project_Modified = true;
    w.StatusBarInfoUpdateTimer();
    EXPECT_TRUE(w.controlShown(QStringLiteral("stModified")));
}

TEST_F(MainWindowTest, LongOperationsSwitchTheCommandsAsAWhole)
{
    TMainform1& w = make();
    // Switching off covers the ribbon as a whole as well as each control in the list; switching on
    // must bring back both.
    w.enable_menu_functions(false);
    for (const QString& name : MenuFunctionControlNames())
        EXPECT_FALSE(w.controlEnabledByRules(name)) << name.toStdString();
    EXPECT_FALSE(w.RibbonMenu()->isEnabled());
    recorder.log.clear();
    w.enable_menu_functions(true);
    for (const QString& name : MenuFunctionControlNames())
        EXPECT_TRUE(w.controlEnabledByRules(name)) << name.toStdString();
    EXPECT_TRUE(w.RibbonMenu()->isEnabled());
    // The recorder leaves databaseStatusVisible unset, and in that case the pause of 100 is made.
    EXPECT_EQ(recorder.log, (QStringList{QStringLiteral("messages"), QStringLiteral("hide status"),
                                         QStringLiteral("pause 100"), QStringLiteral("messages")}));
}

TEST_F(MainWindowTest, SwitchingTheCommandsOnWaitsOnlyForAShowingStatusWindow)
{
    TMainform1& w = make();
    bool showing = false;
    // The service reads the local flag by reference, so the test can switch the status window
    // between showing and hidden without making a new window.
    w.Services.databaseStatusVisible = [&] { return showing; };
    w.enable_menu_functions(false);
    recorder.log.clear();
    w.enable_menu_functions(true);
    // With the status window hidden the pause drops out, while hiding it and processing messages
    // remain.
    EXPECT_EQ(recorder.log,
              (QStringList{QStringLiteral("messages"), QStringLiteral("hide status"), QStringLiteral("messages")}));
    showing = true;
    recorder.log.clear();
    w.enable_menu_functions(true);
    EXPECT_TRUE(recorder.log.contains(QStringLiteral("pause 100")));
}

TEST_F(MainWindowTest, HeartbeatRefreshesTheOfflineDrivesMonitors)
{
    TMainform1& w = make();
    // Drive 1 is offline here and has monitors, so the tick asks for a monitor update. It also
    // shortens the interval from the starting 2500 ms to 1000 ms.
    DriveRecord(1).Number_of_Monitors = 5;
    w.HeartbeatTimerTimer();
    EXPECT_EQ(recorder.log.last(), QStringLiteral("monitor 1 32 0"));
    EXPECT_EQ(w.HeartbeatTimer()->interval(), 1000);
    EXPECT_TRUE(w.HeartbeatTimer()->isActive());

    DriveRecord(1).Comm_setup.Online_Active = true; // online, a parameter group shown
    w.HeartbeatTimerTimer();
    EXPECT_EQ(recorder.log.last(), QStringLiteral("heartbeat 1"));

    recorder.log.clear();
    // While the communication set-up is open the tick must leave the link alone, but the timer
    // keeps running. The flag is global and is cleared right after the call, before the checks.
    Comm_Setup_Open = true;
    w.HeartbeatTimerTimer();
    Comm_Setup_Open = false;
    EXPECT_TRUE(recorder.log.isEmpty());
    EXPECT_TRUE(w.HeartbeatTimer()->isActive());
}

// What is there is opened (the opening names what is no regular file, as for
// the command line's file); a name that is gone, or one handed over while
// another is being opened, is dropped.
TEST_F(MainWindowTest, AHandedOverFileIsOpenedWhenItIsThereAndNoOtherIsBeingOpened)
{
    TMainform1& w = make();
    const QString file = testing_support::scratchFolder() + QStringLiteral("/handed.KTVSIMProj");
    QFile f(file);
    // An empty file is enough, because the window only checks that the name exists and the
    // recorded open service reads nothing.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    recorder.log.clear();
    w.WMCopyData(file + QStringLiteral(".gone"));
    EXPECT_TRUE(recorder.log.isEmpty());
    // Stands for an opening in progress. The hand-over that comes meanwhile is dropped, not
    // queued: the file is opened below only because it is handed over again.
    w.BoolCommandFileActive = true; // another hand-over is being opened
    w.WMCopyData(file);
    EXPECT_TRUE(recorder.log.isEmpty());
    w.BoolCommandFileActive = false;
    w.WMCopyData(file);
    // The forms still waiting behind the window are made before the project opens.
    EXPECT_EQ(recorder.log, (QStringList{QStringLiteral("finish start-up forms"), QStringLiteral("open ") + file}));
    // The flag must be down again after an opening, or each later hand-over would be dropped.
    EXPECT_FALSE(w.BoolCommandFileActive);
    recorder.log.clear();
    // A folder exists too, so it is passed on to the open service like a file.
    w.WMCopyData(testing_support::scratchFolder());
    EXPECT_EQ(recorder.log, (QStringList{QStringLiteral("finish start-up forms"),
                                         QStringLiteral("open ") + testing_support::scratchFolder()}));
}

TEST_F(MainWindowTest, ClosingTheProjectResetsItAndTheHotSpotsFollowTheirCommands)
{
    TMainform1& w = make();
    Project_Network.Project_Name = QStringLiteral("North");
    Project_Network.Project_Modified = true;
    // Closing through the window resets the project record and asks for a new overview, unlike the
    // fixture's direct write to Project_Status.
    w.Set_Project_Status(Project_Tabs_Type::Project_Closed);
    EXPECT_TRUE(Project_Network.Project_Name.isEmpty());
    EXPECT_FALSE(Project_Network.Project_Modified);
    EXPECT_TRUE(w.Refresh_Overview);
    EXPECT_EQ(w.OVERVIEW_SELECTED, TMainform1::Overview_Type::Standard_Parameter_Overview);

    int exits = 0;
    // The counter shows that a click on the start page's hot spot runs the function bound to the
    // command, exactly once.
    w.bindCommand(QStringLiteral("ButtonNewProject"), [&] { ++exits; });
    auto* hotSpot = w.findChild<QToolButton*>(QStringLiteral("HotSpot_NewProject"));
    ASSERT_NE(hotSpot, nullptr);
    {
        modal::ScriptedAnswers answers; // the new project stops at its project information
        hotSpot->click();
    }
    EXPECT_EQ(exits, 1);
    // The hot spot has no state of its own to set; it must go off together with its command.
    w.enable_menu_functions(false);
    EXPECT_FALSE(hotSpot->isEnabled());
    EXPECT_FALSE(w.command(QStringLiteral("ButtonNewProject"))->isEnabled());
    w.enable_menu_functions(true);
    EXPECT_TRUE(w.command(QStringLiteral("ButtonNewProject"))->isEnabled());
    // A command whose window the program does not have yet stays off whatever the rules say.
    w.Dialogs.showMonitorPanel = nullptr;
    w.refreshCommandStates();
    EXPECT_TRUE(w.controlEnabledByRules(QStringLiteral("MonitorButton")));
    EXPECT_FALSE(w.command(QStringLiteral("MonitorButton"))->isEnabled());
    w.Dialogs.showMonitorPanel = [] {};
    w.refreshCommandStates();
    EXPECT_TRUE(w.command(QStringLiteral("MonitorButton"))->isEnabled());
}

TEST_F(MainWindowTest, TheStartPageLinkRestoresToDefaultAsItsCommandDoes)
{
    TMainform1& w = make();
    w.show();
    // Brings up the start page, since the link must be visible to take the mouse click below.
    w.WelcomeWindowClick();
    auto* link = w.findChild<QToolButton*>(QStringLiteral("RestoreParametersButtonStartLink"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(), QStringLiteral("Restore to Default"));
    EXPECT_TRUE(link->isVisible());
    {
        modal::ScriptedAnswers answers;
        QTest::mouseClick(link, Qt::LeftButton);
        ASSERT_EQ(answers.asked().size(), 1u);
        // No project is active, so the click gets no further than this message, which is enough to
        // show that the link reaches the command.
        EXPECT_EQ(answers.asked()[0].text, QStringLiteral("There is currently no project active!"));
    }
    w.enable_menu_functions(false);
    EXPECT_FALSE(link->isEnabled());
    w.enable_menu_functions(true);
    EXPECT_TRUE(link->isEnabled());
}

} // namespace

namespace
{

TEST_F(MainWindowTest, At1280PixelsTheWindowFitsAndEveryRibbonCaptionShowsWhole)
{
    TMainform1& w = make();
    // The style sheet affects fonts and margins and so the measured widths; it has to be set
    // before the first size hint is read.
    w.setStyleSheet(controls::applicationStyleSheet());
    EXPECT_LE(w.minimumSizeHint().width(), 1280);
    for (const QString& tab : w.RibbonMenu()->tabNames()) {
        // The tab's groups fit in one row without scrolling...
        const QWidget* page = w.RibbonMenu()->findChild<QWidget*>(tab);
        ASSERT_NE(page, nullptr) << qPrintable(tab);
        EXPECT_LE(page->minimumSizeHint().width(), 1280) << qPrintable(tab);
        // ...and no button is ever made narrower than its whole caption.
        for (const MainCommandEntry& commandEntry : MainCommands()) {
            // Commands of other tabs and hidden commands are passed over. This is the visibility
            // of the action, which does not depend on the window being shown.
            if (commandEntry.tab != tab || !w.command(commandEntry.name)->isVisible())
                continue;
            QToolButton* b = w.RibbonMenu()->group(tab, commandEntry.group)->buttonFor(w.command(commandEntry.name));
            ASSERT_NE(b, nullptr) << qPrintable(commandEntry.name);
            // The least width a layout gives the button.
            EXPECT_GE(QWidgetItem(b).minimumSize().width(), b->sizeHint().width()) << qPrintable(commandEntry.name);
            // A caption may have several lines, and the button must be wider than each of them:
            // for "Restore\nDefault" both words are measured separately.
            for (const QString& line : b->text().split(u'\n'))
                EXPECT_GT(b->sizeHint().width(), b->fontMetrics().horizontalAdvance(line))
                    << qPrintable(commandEntry.name);
        }
    }
}

TEST(MultiplexPictures, AreWrittenForTheReports)
{
    const QString folder = testing_support::scratchFolder() + QStringLiteral("/pictures");
    // Creates the folder along with its missing parents, so the pictures have a place to go.
    QDir().mkpath(folder);
    SaveMultiplexPictures(folder);
    for (const char* name :
         {"TvMax_Multiplex_Middle", "TvMax_Multiplex_End", "TvLite_Multiplex_Middle", "TvLite_Multiplex_End"}) {
        // An image that is missing or cannot be decoded loads as a null image, so one check covers
        // both cases.
        const QImage image(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
        EXPECT_FALSE(image.isNull()) << name;
    }
    SaveMultiplexPictures(folder + QStringLiteral("/missing/folder")); // ignored
}

} // namespace
