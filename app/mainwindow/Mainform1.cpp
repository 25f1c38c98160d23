/*
 * Builds the main window from the command tables and keeps ribbon, backstage page, start area and
 * status bar in step with the project and the drive link. Controls are addressed by name, and a
 * command is enabled only when its last rule, a bound handler and the window it opens all agree.
 * Two timers drive the running window: one refreshes monitors and exchanges the heartbeat, the
 * other recomputes the status bar and the command states. Work outside the window goes through
 * Services, and a close asked for during a transfer is put off until that transfer has ended.
 */
#include "Mainform1.h"

#include "BackstageAboutPage.h"
#include "MainCommands.h"
#include "MainformTexts.h"
#include "StartPage.h"
#include "WindowDestroyedWatch.h"
#include "app/dialogs/PRMADV.h"
#include "app/parameters/MODSELECT.h"
#include "app/parameters/SearchIt.h"
#include "app/project/ApplicationPickers.h"
#include "app/project/ProjectCommands.h"
#include "app/startup/StartupSeams.h"
#include "comm/PanelFlags.h"
#include "comm/TransferCalls.h"
#include "comm/TransferRunner.h"
#include "comm/forms/MonitorPanel.h"
#include "comm/forms/OprPanelForm.h"
#include "controls/Backstage.h"
#include "controls/ElidedToolButton.h"
#include "controls/PageTabs.h"
#include "controls/Ribbon.h"
#include "files/CommandLineFile.h"
#include "files/RecentDocuments.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/CommSetup.h"
#include "model/LinkState.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/ProjectModified.h"
#include "model/TranslationConstVariables.h"
#include "model/TranslationHandling.h"
#include "platform/LinkOpener.h"
#include "platform/MainWindowHandle.h"
#include "platform/Messages.h"
#include "platform/TrustedFilesReport.h"
#include "simulators/SimulatorWindows.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <utility>

// The callbacks registered in joinLogicToMainWindow test this pointer at each call; the destructor
// sets it back to null.
TMainform1* Mainform1 = nullptr;
// Carried from tick to tick: HeartbeatTimerTimer hands it to DecideHeartbeatTick and stores the
// count that comes back.
int32_t Heartbeat_Count = 0;

// Waits without blocking the program: the local loop goes on handling timers, painting and input.
// A caller must therefore expect other handlers, even commands, to run before this returns.
void WaitWithEventLoop(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Puts the program's own functions into the services. Several entries, among them pause,
// processMessages, closeDatabases and zendraConnected, are called further down without a test for
// empty, so another set of services has to fill them too. Others, such as closeDriveControl or
// hideLoadingScreen, are tested first and may stay empty.
MainWindowServices MainWindowServices::Program()
{
    MainWindowServices s;
    s.closeCommunications = CloseDriveCommunications;
    s.closeDriveControl = CloseDriveControl;
    s.closeDatabases = CloseDriveDatabases;
    s.pause = WaitWithEventLoop;
    s.processMessages = [] { QCoreApplication::processEvents(); };
    s.dataBaseOpen = DriveDatabaseOpen;
    s.databaseRefusal = DriveDatabaseRefusal;
    s.libraryCount = DriveDataLibraryCount;
    // openFile, saveProject, the recent documents and their links stay empty: the window uses its own.
    s.updateMonitorPanel = UpdateMonitorPanel;
    s.serialHeartBeat = SerialHeartBeat;
    s.serialLockout = SerialLockout;
    s.statusStrength = SerialStatusStrength;
    s.zendraConnected = ZendraConnected;
    s.connectionText = ActiveConnectionText;
    s.connectionHint = ActiveConnectionHint;
    s.displayLevel = ParameterDisplayLevel;
    s.hideDatabaseStatus = HideDriveDatabaseStatusWindow;
    s.databaseStatusVisible = DriveDatabaseStatusWindowVisible;
    s.hideLoadingScreen = [] {};
    s.chooseModifiedOverview = ChooseModifiedOverview;
    // Program_Folder is read when a link is opened, not when the services are put together, so a
    // folder set later still counts.
    s.openLink = [](const QString& Link) { return platform::OpenLink(Link, Program_Folder); };
    return s;
}

namespace
{

// The database the message about a missing database names: the active one, else the chosen one.
QString MissingDriveDatabaseName()
{
    const QString active = ActiveDriveDatabaseName();
    if (!active.isEmpty())
        return active;
    // With no active database the settings are asked for the chosen one; the last argument is the
    // default, so the message has a name to show even when nothing is stored.
    TReg reg;
    reg.setPath(kSetupKeyPath);
    return reg.ReadString(QStringLiteral("PRG"), QStringLiteral("ACTIVE_DB"), QStringLiteral("STD.TVPSIMDATA"));
}

// The logic reaches the main window through these: its windows stand over
// it, the transfers switch its commands and clear its views.
void joinLogicToMainWindow()
{
    // The calls into the window read the global Mainform1 at the moment they run instead of
    // keeping a pointer. They can therefore be registered while the window is still being
    // constructed and may outlast it: as long as Mainform1 is null the lookup returns null and the
    // transfer calls do nothing.
    SetMainWindowLookup([]() -> QWidget* { return Mainform1; });
    TransferCalls& calls = Transfer_Calls();
    calls.enable_menu_functions = [](bool enable) {
        if (Mainform1)
            Mainform1->enable_menu_functions(enable);
    };
    calls.Clear_Parameter_Overview = [] {
        if (Mainform1)
            Mainform1->Clear_Parameter_Overview();
    };
    calls.clear_and_enable_search = [] {
        if (Mainform1)
            Mainform1->clear_and_enable_search();
    };
    calls.clear_drive_setting_overview = [] {
        if (Mainform1)
            Mainform1->clear_drive_setting_overview();
    };
    calls.choose_advanced_parameter_value = [](int32_t Drive_Record, int32_t& Value) {
        // The range test has to come first: && then keeps DriveRecord from being evaluated for an
        // invalid number. In that case the call returns false and Value stays as it was.
        return IsValidDriveNumber(Drive_Record) &&
               ChooseAdvancedParameterValue(Drive_Record, DriveRecord(Drive_Record), Value);
    };
}

} // namespace

// The order counts. buildWindow creates the widgets, actions and timers that FormCreate goes on to
// use, for instance ParameterTabs, backstage_ and heartbeatTimer_. The watch for a window
// destroyed from outside is connected last, when there is a finished window to close.
TMainform1::TMainform1(MainWindowServices services, QWidget* parent)
    : QMainWindow(parent), Services(std::move(services))
{
    setObjectName(QStringLiteral("Mainform1"));
    joinLogicToMainWindow();
    buildWindow();
    attachProjectCommands();
    FormCreate();
    connect(new TWindowDestroyedWatch(this), &TWindowDestroyedWatch::destroyedFromOutside, this,
            &TMainform1::windowDestroyedFromOutside);
}

void TMainform1::windowDestroyedFromOutside()
{
    // Qt still counts the gone window as shown. Its questions (a transfer, an
    // unsaved project) need a window over which to ask: the widget gets a new
    // one, and stays with it when the user keeps the program open.
    destroy(true, true);
    // Since Qt still takes the widget for visible, show() alone would do nothing; hiding it first
    // makes show() create and display the new window.
    hide();
    show();
    // Goes through closeEvent like any other close, so the questions are asked and the user can
    // still refuse.
    close();
}

// Child widgets are normally deleted by the base class destructor, which runs when the members of
// this class are already gone. The three views are therefore deleted by hand here. Deleting a
// child also takes it out of its parent's list, so it is not deleted a second time.
TMainform1::~TMainform1()
{
    FormDestroy();
    // The views go before the overview models they show.
    delete ParameterGroupTree;
    delete PRMGRID;
    delete MonitorView;
    // Only the window that the global names clears it; another instance going away leaves the
    // pointer alone.
    if (Mainform1 == this)
        Mainform1 = nullptr;
}

// Creates the whole content of the window, still hidden and without a project. The actions come
// first because the ribbon, the quick buttons and the backstage page look them up in commands_ by
// name. The binding of handlers comes last, since bindCommand ignores a name that has no action
// yet.
void TMainform1::buildWindow()
{
    siLang1 = MainformTranslationTable();
    siLang1.ActiveLanguage = ActiveLanguageIndex();

    auto* central = new QWidget(this);
    auto* centralLayout = new QVBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    centralLayout->setSpacing(0);
    pages_ = new QStackedWidget(central);
    centralLayout->addWidget(pages_);
    setCentralWidget(central);

    // Commands.
    for (const MainCommandEntry& commandEntry : MainCommands()) {
        auto* action = new QAction(ProgramIcon(commandEntry.icon), commandEntry.caption, this);
        action->setObjectName(commandEntry.name);
        action->setToolTip(commandEntry.hint);
        action->setVisible(commandEntry.visible);
        // Each action starts disabled. bindCommand switches it on once it has a handler, so a
        // command that nothing binds stays grey.
        action->setEnabled(false);
        commands_.insert(commandEntry.name, action);
    }

    // Ribbon page: ribbon, then the start area.
    // A stack shows and polishes its first page when it is added: the pages are added while
    // still empty, so that their contents are polished and laid out once, when the window shows.
    auto* ribbonPage = new QWidget(pages_);
    pages_->addWidget(ribbonPage);
    auto* ribbonLayout = new QVBoxLayout(ribbonPage);
    ribbonLayout->setContentsMargins(0, 0, 0, 0);
    ribbonLayout->setSpacing(0);
    ribbon_ = new controls::Ribbon(ribbonPage);
    ribbon_->setObjectName(QStringLiteral("RibbonMenu"));
    for (const RibbonTabEntry& tab : MainRibbonTabs())
        ribbon_->addTab(tab.name, tab.caption);
    for (const RibbonGroupEntry& g : MainRibbonGroups())
        ribbon_->addGroup(g.tab, g.name, g.caption);
    // A command without a tab, or with a group the ribbon does not return, gets no ribbon button.
    // Its action exists all the same, for the backstage page, the quick buttons or a hot spot.
    for (const MainCommandEntry& commandEntry : MainCommands())
        if (!commandEntry.tab.isEmpty())
            if (controls::RibbonGroup* g = ribbon_->group(commandEntry.tab, commandEntry.group))
                g->addAction(commands_.value(commandEntry.name), commandEntry.size);
    connect(ribbon_, &controls::Ribbon::fileButtonClicked, this, [this] { ShowBackstage(true); });

    AutoUpdate_Label = new QLabel(ribbon_);
    AutoUpdate_Label->setObjectName(QStringLiteral("AutoUpdate_Label"));
    AutoUpdate_Label->hide();
    AutoUpdate_Label->setCursor(Qt::PointingHandCursor);
    AutoUpdate_Label->installEventFilter(this); // a click runs the update check
    ribbon_->addCornerWidget(AutoUpdate_Label);
    for (const QString& name : {QStringLiteral("SaveButtonSmall"), QStringLiteral("SaveAsButtonSmall"),
                                QStringLiteral("RibbonMenuHelpButton")}) {
        auto* quick = new QToolButton(ribbon_);
        quick->setObjectName(name + QStringLiteral("Quick"));
        quick->setProperty("quickAccess", true);
        quick->setDefaultAction(commands_.value(name));
        quick->setToolButtonStyle(Qt::ToolButtonIconOnly);
        quick->setIconSize(QSize(16, 16));
        quick->setAutoRaise(true);
        // The default action gives the button its icon, text, tooltip and enabled state, but a
        // tool button does not follow the action's visibility, so that is bound separately.
        controls::bindButtonVisibility(quick, commands_.value(name));
        ribbon_->addCornerWidget(quick);
    }
    ribbonLayout->addWidget(ribbon_);

    auto* mainProgramPanel = new QWidget(ribbonPage);
    mainProgramPanel->setObjectName(QStringLiteral("MainProgramPanel"));
    auto* mainLayout = new QVBoxLayout(mainProgramPanel);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    ParameterTabs = new QTabWidget(mainProgramPanel);
    ParameterTabs->setObjectName(QStringLiteral("ParameterTabs"));
    ParameterTabs->setDocumentMode(true);
    controls::HidePageTabs(*ParameterTabs); // pages are chosen by the commands

    startPage_ = new StartPage(ParameterTabs);
    // The order of adding fixes the page numbers: Welcome is 0, Parameters 1, and the four pages
    // added further down are 2 to 5. FormCreate and WelcomeWindowClick select page 0 by its
    // number, so a page put in front would break them.
    ParameterTabs->addTab(startPage_, QStringLiteral(" Welcome "));
    for (const HotSpotEntry& spot : MainHotSpots()) {
        QToolButton* b = startPage_->addHotSpot(spot.name, spot.caption, spot.hint, ProgramIcon(spot.icon));
        b->setVisible(spot.visible);
        // The command is looked up by name at the click. While it is disabled, or when the table
        // has no such command, the click does nothing.
        connect(b, &QToolButton::clicked, this, [this, cmd = spot.command] {
            if (QAction* a = commands_.value(cmd); a && a->isEnabled())
                a->trigger();
        });
    }

    auto* overview = new QWidget(ParameterTabs);
    overview->setObjectName(QStringLiteral("ParameterOverviewParentPanel"));
    auto* overviewLayout = new QVBoxLayout(overview);
    auto* searchPanel = new QWidget(overview);
    searchPanel->setObjectName(QStringLiteral("SearchPanel"));
    auto* searchLayout = new QHBoxLayout(searchPanel);
    searchLayout->setContentsMargins(0, 0, 0, 0);
    searchLayout->addWidget(new QLabel(QStringLiteral("Active Search:"), searchPanel));
    SearchEdit = new QLineEdit(searchPanel);
    SearchEdit->setObjectName(QStringLiteral("SearchEdit"));
    SearchEdit->setPlaceholderText(QStringLiteral("Search parameters and monitors"));
    SearchEdit->setMaxLength(kSearchTextMaxLength);
    SearchEdit->setValidator(NewSearchTextValidator(SearchEdit));
    // Its button shows only with a text: it comes behind the shown window (the style's icon loads slowly).
    if (Services.runBehindShownWindow)
        Services.runBehindShownWindow([edit = QPointer<QLineEdit>(SearchEdit)] {
            // The QPointer turns null when the edit is deleted, so a task that runs only after the
            // window has gone finds nothing to do.
            if (edit)
                edit->setClearButtonEnabled(true);
        });
    else
        SearchEdit->setClearButtonEnabled(true);
    SearchEdit->installEventFilter(this);
    searchLayout->addWidget(SearchEdit, 1);
    lblSearchResult = new QLabel(searchPanel);
    lblSearchResult->setObjectName(QStringLiteral("lblSearchResult"));
    lblSearchResult->hide();
    searchLayout->addWidget(lblSearchResult);
    overviewLayout->addWidget(searchPanel);
    auto* split = new QSplitter(overview);
    ParameterGroupTree = new QTreeView(split);
    ParameterGroupTree->setObjectName(QStringLiteral("ParameterGroupTree"));
    ParameterGroupTree->setHeaderHidden(true);
    buildOverviewGrids(split); // the grid levels, legend and buttons (Mainform1Overview.cpp)
    split->setStretchFactor(1, 3);
    overviewLayout->addWidget(split, 1);
    overviewLayout->addWidget(buildReportPanel(overview));
    ParameterTabs->addTab(overview, QStringLiteral(" Parameters "));
    // Pages 2 to 4 are pages of command links (buildCommandPages); page 5 is the flash-tool page.
    for (const char* caption : {"Parameter Operations ", "Startup Tools ", "Help ", "Flash Tool"}) {
        auto* page = new QWidget(ParameterTabs);
        ParameterTabs->addTab(page, QString::fromLatin1(caption));
    }
    mainLayout->addWidget(ParameterTabs);
    ribbonLayout->addWidget(mainProgramPanel, 1);

    // Backstage page.
    backstage_ = new controls::Backstage(pages_);
    backstage_->setObjectName(QStringLiteral("BackstageView"));
    for (const BackstageItemEntry& item : MainBackstageItems()) {
        if (item.separatorBefore)
            backstage_->addSeparator();
        if (item.isTab) {
            auto* page = new QWidget(backstage_);
            page->setObjectName(item.name + QStringLiteral("Page"));
            backstage_->addTab(item.name, item.caption, page);
            backstage_->setItemVisible(item.name, item.visible);
        } else {
            // A command entry reuses the action created above, and setControlEnabled and
            // setControlVisible reach it through that action. The entry's own visible flag is
            // applied to tabs only.
            backstage_->addCommand(commands_.value(item.name));
        }
    }
    connect(backstage_, &controls::Backstage::backRequested, this, [this] { ShowBackstage(false); });
    // Added second and so at index 1, behind the ribbon page at index 0. ShowBackstage switches
    // between the two by these numbers.
    pages_->addWidget(backstage_);

    buildStatusBar();

    // Both timers are only prepared here. FormCreate starts the heartbeat; the status timer starts
    // near the end of FormShow, and not at all when no database can be used.
    heartbeatTimer_ = new QTimer(this);
    heartbeatTimer_->setObjectName(QStringLiteral("HeartbeatTimer"));
    heartbeatTimer_->setInterval(kHeartbeatFirstInterval);
    connect(heartbeatTimer_, &QTimer::timeout, this, &TMainform1::HeartbeatTimerTimer);
    statusTimer_ = new QTimer(this);
    statusTimer_->setObjectName(QStringLiteral("StatusBarInfoUpdate"));
    statusTimer_->setInterval(kStatusTimerInterval);
    connect(statusTimer_, &QTimer::timeout, this, &TMainform1::StatusBarInfoUpdateTimer);
    // The MODIFIED mark follows the project's state as soon as the running command returns.
    connect(
        &ProjectModifiedState(), &TProjectModifiedState::ModifiedChanged, this,
        [this] {
            // Status and flag are read when the queued call runs, not when the signal was sent. If
            // one command modifies a project and then closes it, the call finds the project closed
            // and the mark stays hidden.
            setControlVisible(QStringLiteral("stModified"),
                              Project_Status == Project_Tabs_Type::Project_Active && ProjectIsModified());
        },
        Qt::QueuedConnection);

    // A close the user asked for while a transfer ran outside a command of this window: the transfer has ended.
    connect(&TransferRunner(), &TTransferRunner::stateChanged, this, [this](TransferState State) {
        // While a command of this window is still running, commandsRunning_ is above 0 and the
        // wrapper in bindCommand does the closing instead. Clearing the flag before the close
        // keeps the two places from both acting on one request.
        if (State == TransferState::Ended && closeAfterCommand_ && commandsRunning_ == 0) {
            closeAfterCommand_ = false;
            // This slot is called from within the runner's own state change, so the close waits
            // for the next pass of the event loop, when the runner has finished reporting.
            QTimer::singleShot(0, this, [this] { close(); });
        }
    });
    connectOverview();
    buildCommandPages();
    bindCommand(QStringLiteral("dxBarButtonExit"), [this] { dxBarButtonExitClick(); });
    bindMainCommands();
    bindProjectStartCommands();
    resize(1280, 800);
}

// Creates the items of the status bar. Clickable ones become tool buttons on the permanent side at
// the right, the others labels at the left. Later code finds most of them by object name, so the
// names in the table must match those used in applyStatusBarState and showLinkState.
void TMainform1::buildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);

    CommunicationStrength = new QProgressBar(bar);
    CommunicationStrength->setObjectName(QStringLiteral("CommunicationStrength"));
    CommunicationStrength->setToolTip(QStringLiteral("Communication strength"));
    CommunicationStrength->setRange(0, 100);
    CommunicationStrength->setTextVisible(false);
    CommunicationStrength->setFixedWidth(90);
    bar->addWidget(CommunicationStrength);

    btnOnlineOffline = new QToolButton(bar);
    btnOnlineOffline->setObjectName(QStringLiteral("btnOnlineOffline"));
    btnOnlineOffline->setToolTip(QStringLiteral("Communication Status"));
    btnOnlineOffline->setAutoRaise(true);
    bar->addWidget(btnOnlineOffline);

    struct Item {
        const char* name;
        const char* caption;
        const char* hint;
        bool clickable;
    };
    static const Item items[] = {
        {"stCommunicationInfo", "", "", false},
        {"stDriveInfoLabel", "", "Active Drive Selected, click here to view / edit", true},
        {"stDriveReady", "RDY", "Drive ready", false},
        {"stFaultLabel", "FAULT", "Drive Fault Active", false},
        {"stDriveRunLabel", "RUN", "Drive running", false},
        {"stFactoryMode", "FACTORY MODE", "FACTORY MODE", false},
        {"stModified", "MODIFIED", "Click here to save active project", true},
        {"stProjectActive", "CLOSE PROJECT", "Click here to close the active project", true},
        {"stProjectClosed", "START PROJECT", "Click here to start a new project", true},
    };
    for (const Item& i : items) {
        QWidget* w = nullptr;
        if (i.clickable) {
            // The drive's names give up room first: they end in "…" where the bar cuts them.
            auto* b =
                qstrcmp(i.name, "stDriveInfoLabel") == 0 ? new controls::ElidedToolButton(bar) : new QToolButton(bar);
            b->setText(QString::fromLatin1(i.caption));
            b->setAutoRaise(true);
            b->setCursor(Qt::PointingHandCursor);
            w = b;
        } else {
            auto* l = new QLabel(QString::fromLatin1(i.caption), bar);
            w = l;
        }
        w->setObjectName(QString::fromLatin1(i.name));
        w->setToolTip(QString::fromLatin1(i.hint));
        // Marks the item for the loop below, which hides the bar's items by this property.
        w->setProperty("statusItem", true);
        if (i.clickable)
            bar->addPermanentWidget(w);
        else
            bar->addWidget(w);
    }
    // Everything starts hidden until a status tick decides what to show. Only direct children that
    // are marked, or are one of the two named widgets, are touched, so widgets the status bar
    // keeps for itself stay as they are.
    for (QWidget* w : bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->property("statusItem").toBool() || w == CommunicationStrength || w == btnOnlineOffline)
            w->hide();
}

// Sets the starting state from the constructor, before the window is shown. Work that needs the
// visible window or a checked database waits for FormShow.
void TMainform1::FormCreate()
{
    setWindowTitle(strPROGRAM_NAME_MAINFORM_TITLE);
    REGIST.setPath(kSetupKeyPath);
    ParameterTabs->setCurrentIndex(0);
    if (Services.loadRecentDocuments)
        Services.loadRecentDocuments();
    backstage_->setActiveTab(QStringLiteral("bvtsOpen"));
    OVERVIEW_SELECTED = Overview_Type::Standard_Parameter_Overview;
    BoolCloseApplication = false;
    BoolTreeNotActive = false;
    BoolCommandFileActive = false;
    // The reports' pictures are written behind the shown window, or by the first report.
    if (Services.runBehindShownWindow)
        Services.runBehindShownWindow([] { SaveMultiplexPicturesOnce(); });
    else
        SaveMultiplexPicturesOnce();
    RecentFileIndexSelected = -1;
    feedbackLink_ = Product_Link_Table[0].isEmpty() ? kMakerFeedbackLink : Product_Link_Table[0];
    if (Services.refreshRecentLinks)
        Services.refreshRecentLinks();
    // Started last, when the widgets and flags that a tick reads are in place. Ticks can come
    // before FormShow has run; BoolMainFormActive tells the decision about that.
    heartbeatTimer_->start();
}

// Renders four SVG pictures into PNG files of the same base name in the given folder, each at the
// SVG's default size. A picture that is missing or not valid is skipped without stopping the
// others.
void SaveMultiplexPictures(const QString& folder)
{
    for (const char* name :
         {"TvMax_Multiplex_Middle", "TvMax_Multiplex_End", "TvLite_Multiplex_Middle", "TvLite_Multiplex_End"}) {
        const QString base = QString::fromLatin1(name);
        // An empty folder leaves the bytes empty, so each picture is skipped and nothing is
        // written.
        const QByteArray bytes = folder.isEmpty()
                                     ? QByteArray()
                                     : platform::ReadTrustedPicture(Program_Folder + QStringLiteral("/pictures/") +
                                                                    base + QStringLiteral(".svg"));
        QSvgRenderer svg(bytes);
        if (bytes.isEmpty() || !svg.isValid())
            continue; // the reports then go without the picture
        QImage image(svg.defaultSize(), QImage::Format_ARGB32);
        // A new QImage has undefined pixels, so it must be filled before painting. White also
        // becomes the background wherever the SVG paints nothing.
        image.fill(Qt::white);
        QPainter p(&image);
        svg.render(&p);
        // Ends the painting before the image is saved, so that the file gets the finished picture.
        p.end();
        image.save(folder + u'/' + base + QStringLiteral(".png"), "PNG");
    }
}

void SaveMultiplexPicturesOnce()
{
    // Remembers the folder rather than a mere flag. While Temp_Folder is empty nothing is recorded
    // and a later call can still write; when the folder changes, the pictures are written again
    // into the new one. The folder is noted before the writing, so a picture that failed is not
    // tried again for the same folder.
    static QString savedIn;
    if (Temp_Folder.isEmpty() || savedIn == Temp_Folder)
        return;
    savedIn = Temp_Folder;
    SaveMultiplexPictures(Temp_Folder);
}

// Gives the command of this name its handler and marks it as bound, which is one of the three
// conditions for being enabled. A name without an action is ignored. The handler runs inside a
// wrapper that counts running commands, refreshes the overview afterwards and carries out a close
// that was put off.
void TMainform1::bindCommand(const QString& name, std::function<void()> handler)
{
    QAction* action = commands_.value(name);
    if (!action)
        return;
    boundCommands_.insert(name);
    connect(action, &QAction::triggered, this, [this, handler = std::move(handler)] {
        // The window may be deleted while the handler runs. The QPointer is a local and outlives
        // that, so the wrapper can tell and return without touching a member.
        const QPointer<TMainform1> window(this);
        // Commands can nest, because a handler that runs an event loop lets the user start another
        // one. The count then goes 1, 2, 1, 0, and only the outermost command, which brings it
        // back to 0, may close the window.
        ++commandsRunning_;
        handler();
        if (!window)
            return;
        --commandsRunning_;
        refreshOverviewForProject();
        // A close the user asked for while the command's transfer ran: the transfer has ended.
        if (commandsRunning_ == 0 && closeAfterCommand_) {
            closeAfterCommand_ = false;
            close();
        }
    });
    // A name that no rule has switched yet counts as allowed, so such a command becomes usable on
    // binding if its window is there. A rule set before the binding is honoured here.
    action->setEnabled(ruleEnabled_.value(name, true) && commandWindowAvailable(name));
}

// True for a name that the command table does not know, and also for an entry with
// CommandWindow::None: in both cases no window is needed.
bool TMainform1::commandWindowAvailable(const QString& name) const
{
    const MainCommandEntry* command = FindMainCommand(name);
    return !command || Dialogs.has(command->window);
}

// Works out the state of each action anew from rule, handler and window. The status timer calls it
// at each tick, so a command whose window joins later becomes usable without anyone setting its
// rule again.
void TMainform1::refreshCommandStates()
{
    for (auto it = commands_.cbegin(); it != commands_.cend(); ++it) {
        const bool effective =
            ruleEnabled_.value(it.key(), true) && boundCommands_.contains(it.key()) && commandWindowAvailable(it.key());
        if (it.value()->isEnabled() != effective)
            it.value()->setEnabled(effective);
    }
}

// Null for a name without an action.
QAction* TMainform1::command(const QString& name) const
{
    return commands_.value(name);
}

// Answers what the rules allow, not what the user sees. A command whose rule is on but which has
// no handler or no window is grey on the ribbon and still gives true here. Only a name that is
// neither in the rules nor a command is answered from the widget itself.
bool TMainform1::controlEnabledByRules(const QString& name) const
{
    if (ruleEnabled_.contains(name))
        return ruleEnabled_.value(name);
    if (commands_.contains(name))
        return true; // no rule has switched it
    if (QWidget* w = controlWidget(name))
        return w->isEnabled();
    return false;
}

// Looks a name up as an action, then a ribbon tab, then a backstage item and last a widget.
// setControlVisible uses the same order, so both mean the same control when a name occurs in more
// than one place. An unknown name gives false.
bool TMainform1::controlShown(const QString& name) const
{
    if (QAction* a = commands_.value(name))
        return a->isVisible();
    if (ribbon_->tabNames().contains(name))
        return ribbon_->isTabVisible(name);
    if (backstage_->item(name))
        return backstage_->isItemVisible(name);
    // isVisibleTo leaves the window's own state out, so the answer also holds before the window is
    // first shown. A hidden parent between the widget and the window still makes it false.
    if (QWidget* w = controlWidget(name))
        return w->isVisibleTo(this);
    return false;
}

// Finds a widget by object name at any depth below the window; null when there is none. The ribbon
// and the status bar are answered directly, without a search.
QWidget* TMainform1::controlWidget(const QString& name) const
{
    if (name == QStringLiteral("RibbonMenu"))
        return ribbon_;
    if (name == QStringLiteral("StatusBar"))
        return statusBar();
    return findChild<QWidget*>(name);
}

// Stores the rule before anything else, even for a name that matches no control. For a command the
// rule alone is not enough: switching on one that is still unbound leaves it grey, but bindCommand
// finds the stored value later and enables it then.
void TMainform1::setControlEnabled(const QString& name, bool enabled)
{
    ruleEnabled_.insert(name, enabled);
    if (QAction* a = commands_.value(name)) {
        const bool effective = enabled && boundCommands_.contains(name) && commandWindowAvailable(name);
        if (a->isEnabled() != effective)
            a->setEnabled(effective);
        return;
    }
    if (backstage_->item(name)) {
        backstage_->setItemEnabled(name, enabled);
        return;
    }
    if (QWidget* w = controlWidget(name); w && w->isEnabled() != enabled)
        w->setEnabled(enabled);
}

// Unlike the enabled state, visibility is not stored: a call for a name that matches nothing
// leaves no trace and has no later effect.
void TMainform1::setControlVisible(const QString& name, bool visible)
{
    if (QAction* a = commands_.value(name)) {
        if (a->isVisible() != visible)
            a->setVisible(visible);
        return;
    }
    if (ribbon_->tabNames().contains(name)) {
        ribbon_->setTabVisible(name, visible);
        return;
    }
    if (backstage_->item(name)) {
        backstage_->setItemVisible(name, visible);
        return;
    }
    // Compared through isVisibleTo, so that the test also works while the window itself is hidden.
    if (QWidget* w = controlWidget(name); w && w->isVisibleTo(this) != visible)
        w->setVisible(visible);
}

void TMainform1::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    // The start-up work belongs to the first show only; the hide and show in
    // windowDestroyedFromOutside must not repeat it. It is queued so that it runs once this event
    // has been handled, not in the middle of showing the window.
    if (!shown_) {
        shown_ = true;
        QMetaObject::invokeMethod(this, &TMainform1::FormShow, Qt::QueuedConnection);
    }
}

// Does the part of the start-up that needs the shown window: update dialog, database check,
// start-up file and reminder. Without a usable database it returns early. BoolMainFormActive is
// then not set, no file is opened and the status timer does not start.
void TMainform1::FormShow()
{
    // With a closed project this runs the whole clean-up of a closing, so the views and counters
    // begin empty.
    Set_Project_Status(Project_Status);
    if (const QScreen* s = screen(); s && !isMaximized())
        setGeometry(s->availableGeometry()); // where no window manager maximizes
    setWindowState(windowState() | Qt::WindowMaximized);
    FormResize();
    ReportSelectionChange();
    ribbon_->setCurrentTab(QStringLiteral("TabFile"));
    // The feedback goes to the product's link, else to the maker's mail address.
    feedbackLink_ = Product_Link_Table[0].isEmpty() ? kMakerFeedbackLink : Product_Link_Table[0];
    setWindowTitle(strPROGRAM_NAME_MAINFORM_TITLE);

    // The update dialog gets the server's address and credentials from the settings.
    const UpdateServerSettings server = ReadUpdateServerSettings();
    InitializeUpdateDialog(kSetupKeyPath, strPROGRAM_NAME_AUTO_UPDATE_TITLE, server.httpUserName, server.httpPassword,
                           server.infoFileUrl, QStringLiteral("KTVMAX_SIM_001"));
    const QString activeDb = ActiveDriveDatabaseName();
    // The active database may have an update address of its own, which then replaces the one just
    // set. The series table is read from index 1, with null and invalid entries passed over. The
    // search ends at the first entry of that name, whether or not it has an address.
    for (int32_t i = 1; i <= Database_Series_Count; ++i) {
        const Database_Record* r = Database_Series[i];
        if (r && r->DBValid && r->strDBName.compare(activeDb, Qt::CaseInsensitive) == 0) {
            if (!r->strUpdateMain.isEmpty() && !server.updateFolderUrl.isEmpty())
                InitializeUpdateDialog(kSetupKeyPath, strPROGRAM_NAME_AUTO_UPDATE_TITLE, server.httpUserName,
                                       server.httpPassword, server.updateFolderUrl + r->strUpdateMain,
                                       QStringLiteral("KTVMAX_SIM_001"));
            break;
        }
    }

    if (!ProgramCanWork(Services.dataBaseOpen(), Services.libraryCount())) {
        showNoDatabaseCase();
        return;
    }
    noDatabase_ = false;
    if (Services.refreshRecentLinks)
        Services.refreshRecentLinks();
    SetOptionAutoUpdate(AutoUpdateNotificationEnabled());
    AutoUpdate_Label->hide();
    AutoUpdate_Label->setText(strAUU_Update_Available);
    AutoUpdate_Label->setVisible(CheckForUpdateAuto(true));

    if (Services.hideLoadingScreen)
        Services.hideLoadingScreen();
    // Set before the start-up file is opened. The heartbeat hands this flag to its decision at
    // each tick.
    BoolMainFormActive = true;

    // Anything else than a regular file is named as such by the open.
    Startup_File_Exists = NamesExistingFile(Startup_File_Name);
    // An existing file is opened and no problem is looked at. Otherwise std::exchange takes the
    // stored problem out and leaves an empty one behind, so it is reported once.
    if (Startup_File_Exists)
        OpenFile(Startup_File_Name);
    else if (const TCommandLineProblem problem = std::exchange(StartupFileProblem(), {}); !problem.Empty())
        MessageDlgDetailed(problem.Message, problem.Detail, TMsgDlgType::mtInformation, mbOK, this);

    statusTimer_->start();
    runUpdateReminder();
}

void TMainform1::runUpdateReminder()
{
    const QString section = QStringLiteral("PRG");
    const QString value = QStringLiteral("AutoUpdateReminder");
    const QDate today = QDate::currentDate();
    const QString stored = REGIST.ReadString(section, value, QString());
    // A date never stored and an empty one are both passed on as no value. Reading and writing use
    // the same short date format, so the stored text can be understood again.
    const ReminderDecision d = DecideUpdateReminder(OptionAutoUpdate(), OptionUpdateReminderDays(),
                                                    stored.isEmpty() ? std::nullopt : std::optional<QString>(stored),
                                                    today, Locale_Short_Date_Format);
    // Written before the check is started, so the date is kept even if the check fails or is
    // broken off.
    if (d.writeToday)
        REGIST.WriteString(section, value, FormatReminderDate(today, Locale_Short_Date_Format));
    if (d.runUpdate)
        RunManualUpdateCheck();
}

// Leaves the window open but reduced when no drive database can be used, then tells the user why.
void TMainform1::showNoDatabaseCase()
{
    noDatabase_ = true;
    // setControlEnabled stores these as rules, so neither a later binding nor refreshCommandStates
    // switches the commands on again.
    for (const QString& name : NoDatabaseDisabledControlNames())
        setControlEnabled(name, false);
    for (const QString& name : NoDatabaseHiddenTabNames())
        setControlVisible(name, false);
    for (const QString& name : NoDatabaseHiddenCommandNames())
        setControlVisible(name, false);
    if (Services.hideLoadingScreen)
        Services.hideLoadingScreen();
    // The message names the database that could not be used; one refused for
    // its folder or file says why, since no update mends that.
    const QString name = MissingDriveDatabaseName();
    const QString refusal = Services.databaseRefusal ? Services.databaseRefusal(name) : QString();
    // The reason follows the database's name directly, which is why the refusal text begins with a
    // space. Folder and refusal go into one arg call on purpose: replaced one after the other, a
    // folder whose name contains %2 would have the refusal put into its name.
    const QString why = refusal.isEmpty()
                            ? siLang1[QStringLiteral("IDS_128")] + siLang1[QStringLiteral("IDS_129")]
                            : QStringLiteral(" in the folder %1 was not read: %2. Only files that no other user can "
                                             "change are read; once no other user can write them, start the program "
                                             "again.")
                                  .arg(QDir::toNativeSeparators(Program_Folder), refusal);
    const QString text =
        siLang1[QStringLiteral("IDS_127")] + name + why + QStringLiteral("\r\r") + siLang1[QStringLiteral("IDS_130")];
    ShowInformationMessage(text, this);
}

void TMainform1::FormActivate()
{
    // A showing application picker is not left behind the main window.
    for (QWidget* picker :
         {static_cast<QWidget*>(ProjectView), static_cast<QWidget*>(ProjectView2), static_cast<QWidget*>(ProjectView3)})
        if (picker && picker->isVisible()) {
            picker->raise();
            picker->activateWindow();
        }
}

void TMainform1::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    // ActivationChange is sent when the window gains the focus and when it loses it; only the gain
    // counts here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TMainform1::FormResize()
{
    startPage_->placeHotSpots();
}

namespace
{
const QString kCloseDuringTransfer = QStringLiteral(
    "Parameters are being transferred to or from the drive. Stop the transfer and close the program? (No lets the "
    "transfer go on.)");
} // namespace

// Decides whether the window may close. A running transfer is dealt with first, then the unsaved
// project, and only then are link and databases closed. An ignored event leaves the window open
// and the program running.
void TMainform1::closeEvent(QCloseEvent* event)
{
    // After one accepted close a further close event goes straight through, so the questions and
    // the closing work are not repeated.
    if (closeAccepted_) {
        event->accept();
        return;
    }
    if (TransferRunner().Running()) {
        // The transfer's wait runs under this close: it ends first, as a stopped
        // transfer does, and the closing comes once its command has ended.
        event->ignore();
        // The stop has been asked for already; further attempts to close are ignored without a
        // second question.
        if (closeAfterCommand_)
            return;
        if (MessageDlg(kCloseDuringTransfer, TMsgDlgType::mtConfirmation, mbYes | mbNo, this) != mrYes)
            return;
        // Set before the stop is requested, so that an Ended state reported from within that call
        // already finds the flag.
        closeAfterCommand_ = true;
        TransferRunner().RequestStop();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    // Set before FormClose, because that processes events: a second close event arriving there is
    // accepted at once instead of closing link and databases twice.
    closeAccepted_ = true;
    FormClose();
    event->accept();
}

bool TMainform1::FormCloseQuery()
{
    if (!Check_Project_Active_Save())
        return false;
    // Set only when the project question did not stop the close; a refused close must leave the
    // program working. The heartbeat passes this flag to its decision, which can stop the timer.
    BoolCloseApplication = true;
    Services.processMessages();
    return true;
}

void TMainform1::FormClose()
{
    // The link and the databases close at once: the events of the link's
    // closing run before the databases close, and nothing is waited for.
    Services.closeCommunications();
    Services.processMessages();
    Services.closeDatabases();
}

void TMainform1::FormDestroy()
{
    // The work is done once, however often this is called; the destructor calls it as well.
    if (destroyed_)
        return;
    destroyed_ = true;
    // An exception leaving a destructor ends the program, so nothing may get out of here.
    try {
        if (Services.saveRecentDocuments)
            Services.saveRecentDocuments();
    } catch (...) {
        // The recent lists are not worth a failed exit.
    }
}

void TMainform1::dxBarButtonExitClick()
{
    close();
}

void TMainform1::ShowBackstage(bool show)
{
    pages_->setCurrentIndex(show ? 1 : 0);
}

// Takes over the new project status. For any mode but Project_Closed that is all; a closing first
// empties everything that belonged to the project: header, overviews, search, drive record, tree
// and parameter counts.
void TMainform1::Set_Project_Status(Project_Tabs_Type Mode)
{
    if (Mode == Project_Tabs_Type::Project_Closed) {
        // The drive control window works on the project's drive: it closes while the drive is still there.
        if (Services.closeDriveControl)
            Services.closeDriveControl();
        // Forgotten here so that the name proposed for the closed project is not offered for the
        // next one. FormShow calls this method too, and projectCommands_ may be null.
        if (projectCommands_)
            projectCommands_->ProposedFileName.clear();
        ResetNetworkHeader();
        ClearProjectModified();
        clear_and_enable_search();
        Clear_Parameter_Overview();
        Clear_Monitor_Overview();
        clear_email_form();
        clear_drive_setting_overview();
        // Must come after clear_and_enable_search, which switches the box on; without a project
        // there is nothing to search.
        SearchEdit->setEnabled(false);
        // Drive records run from 1 to kMaxDrives. Any other number, such as 0, names no drive, and
        // nothing is reset.
        if (Active_Drive_Record >= 1 && Active_Drive_Record <= kMaxDrives) {
            ResetDriveState(Active_Drive_Record);
            ResetDriveHeader(Active_Drive_Record);
            ResetCommSetup(Active_Drive_Record);
        }
        clearTree();
        Application_Parameter_Count = 0;
        QuickSetup_Parameter_Count = 0;
        QuickSetup_Parameter_List.clear();
    }
    // Set last, so the clean-up above still sees the status the project had before.
    Project_Status = Mode;
}

// Switches the menu commands off and on again around work such as a transfer, which reaches this
// through Transfer_Calls. It sets rules only: with true, a command that lacks its handler or its
// window stays disabled.
void TMainform1::enable_menu_functions(bool boolENA)
{
    // The focus waits on the ribbon's tabs, where one sees it, while the commands change.
    RibbonMenu()->setKeyboardOnTabs(true);
    for (const QString& name : MenuFunctionControlNames()) {
        setControlEnabled(name, boolENA);
        // This button follows the new-project button only while the connection is there. The
        // status tick sets its rule as well, from the state it computes.
        if (name == QStringLiteral("ButtonNewProject") && Services.zendraConnected())
            setControlEnabled(QStringLiteral("ButtonZendraNewProject"), boolENA);
    }
    // Only the enabling branch handles events and may wait. Other handlers can run in it, so a
    // caller must not count on the state being unchanged after the call.
    if (boolENA) {
        Services.processMessages();
        // The pause lets a showing status window go; with none showing, nothing is waited for.
        const bool statusShowing = !Services.databaseStatusVisible || Services.databaseStatusVisible();
        Services.hideDatabaseStatus();
        if (statusShowing)
            Services.pause(100);
        Services.processMessages();
    }
}

// Collects the state of program and drive, lets DecideHeartbeatTick choose interval and action,
// and carries the action out. StopTimer ends the ticks, as nothing here starts the timer again;
// Skip leaves it running and does no work this time.
void TMainform1::HeartbeatTimerTimer()
{
    HeartbeatInputs in;
    in.closeApplication = BoolCloseApplication;
    in.commSetupOpen = Comm_Setup_Open;
    in.reportExportBusy = Report_Export_Busy;
    in.parameterTransferBusy = Parameter_Transfer_Busy;
    in.livePanelActive = Operator_Panel_Active || Monitor_Panel_Active;
    in.activeDrive = Active_Drive_Record;
    const bool validDrive = Active_Drive_Record >= 1 && Active_Drive_Record <= kMaxDrives;
    if (validDrive) {
        const Drive_Prm_Array& d = DriveRecord(Active_Drive_Record);
        in.numberOfMonitors = d.Number_of_Monitors;
        in.online = d.Comm_setup.Online_Active;
    } else {
        // A number outside the valid range is passed on as 0, and the fields for monitors and link
        // keep their defaults, because there is no record to read them from.
        in.activeDrive = 0;
    }
    in.serialLockout = Services.serialLockout();
    in.treeHasNodes = treeModel_->rowCount() > 0;
    in.monitorNodeSelected = SelectedTreeStateIndex() == kMonitorNodeStateIndex;
    in.mainFormActive = BoolMainFormActive;
    in.heartbeatCount = Heartbeat_Count;

    const HeartbeatTick tick = DecideHeartbeatTick(in);
    heartbeatTimer_->setInterval(tick.interval);
    if (tick.action == HeartbeatAction::StopTimer) {
        heartbeatTimer_->stop();
        return;
    }
    if (tick.action == HeartbeatAction::Skip)
        return;
    // Stopped during the work, so that no tick starts inside another one should the work handle
    // events. The interval then counts from the end of the work, not from its beginning.
    heartbeatTimer_->stop();
    try {
        if (tick.refreshMonitor)
            Services.updateMonitorPanel(Active_Drive_Record, 32, SearchEdit->text(),
                                        OVERVIEW_SELECTED == Overview_Type::Search_Parameter_Overview);
        // Stored between the two steps. If the refresh throws, the old count stays and the next
        // tick decides with it again; if the exchange throws, the new count is already kept.
        Heartbeat_Count = tick.heartbeatCount;
        if (tick.exchangeHeartbeat)
            Services.serialHeartBeat(Active_Drive_Record, 32);
    } catch (...) {
        // A failed tick is dropped; the next one tries again.
    }
    heartbeatTimer_->start();
}

// Gathers the status inputs, has ComputeStatusBarState turn them into a display state and applies
// it. The timer rests meanwhile, so ticks do not overlap. Texts and link details are filled in
// only for a valid drive, the project's own texts only while a project is active.
void TMainform1::StatusBarInfoUpdateTimer()
{
    statusTimer_->stop();
    StatusInputs in;
    in.projectStatus = Project_Status;
    in.activeDrive = Active_Drive_Record;
    const bool validDrive = Active_Drive_Record >= 1 && Active_Drive_Record <= kMaxDrives;
    if (!validDrive)
        in.activeDrive = 0;
    in.programTitle = strPROGRAM_NAME_MAINFORM_TITLE;
    in.onlineText = siLang1[QStringLiteral("IDS_167")];
    in.offlineText = siLang1[QStringLiteral("IDS_168")];
    in.zendraConnected = Services.zendraConnected();
    if (validDrive) {
        const Drive_Prm_Array& d = DriveRecord(Active_Drive_Record);
        if (ProjectDriveOnline(Active_Drive_Record))
            in.linkStrength = Services.statusStrength(Active_Drive_Record);
        // Read after the strength: a link whose strength ran out has just gone offline.
        in.link = ProjectDriveLinkState(Active_Drive_Record);
        in.initAddressAppIndex2 = d.init_address_app_index2;
        in.statusMonitorIndex = d.inv_status_addr_monitor_index;
        // Monitor numbers run from 1 to Number_of_Monitors. With 40 monitors, an index of 0 or 41
        // is passed over, as is a null entry, and statusValue keeps its default.
        if (in.statusMonitorIndex >= 1 && in.statusMonitorIndex <= d.Number_of_Monitors &&
            d.Monitors[in.statusMonitorIndex])
            in.statusValue = static_cast<uint32_t>(d.Monitors[in.statusMonitorIndex]->Actual_Value);
        if (Project_Status == Project_Tabs_Type::Project_Active) {
            in.projectFileName = Get_active_project_filename();
            in.displayLevel = Services.displayLevel(Active_Drive_Record);
            in.modified = ProjectIsModified();
            in.connectionText = Services.connectionText();
            in.connectionHint = Services.connectionHint();
            in.driveInfo = DriveCaption(d);
        }
    }
    in.showAddressInfo = OptionShowAddressInfo();
    applyStatusBarState(ComputeStatusBarState(in));
    refreshCommandStates(); // windows that joined since
    statusTimer_->start();
}

// Brings the link's display up to date from the link state alone: the caption over the monitor
// list, then the online button, the strength bar and the drive's state labels.
void TMainform1::showLinkState()
{
    // The monitor list keeps the values last read while the drive is silent,
    // and once the loss closed the link: it says so.
    if (auto* caption = findChild<QLabel*>(QStringLiteral("MonitorGridCaption"))) {
        const LinkState shown = ProjectDriveLinkState(Active_Drive_Record);
        // A silent drive always counts as last seen. An offline link does so only if the loss
        // closed it and the project is still active; a link closed in any other way gets the plain
        // caption.
        const bool lastSeen = shown == LinkState::Lost || (shown == LinkState::Offline && ProgramLinkClosedByLoss() &&
                                                           Project_Status == Project_Tabs_Type::Project_Active);
        caption->setText(lastSeen ? QStringLiteral("Monitors: ") + kLastValuesSeenText : QStringLiteral("Monitors"));
    }
    // Without an active project, a valid drive and a shown online button the status bar is left as
    // it is. It is applyStatusBarState that first shows the button.
    if (Project_Status != Project_Tabs_Type::Project_Active || Active_Drive_Record < 1 ||
        Active_Drive_Record > kMaxDrives || !btnOnlineOffline->isVisibleTo(this))
        return;
    const LinkState link = ProjectDriveLinkState(Active_Drive_Record);
    // Everything but Offline counts as online, Lost included: while a drive is silent the strength
    // bar and the connection text stay in place.
    const bool online = link != LinkState::Offline;
    const QString text = LinkStateText(link, siLang1[QStringLiteral("IDS_167")], siLang1[QStringLiteral("IDS_168")]);
    if (btnOnlineOffline->text() != text)
        btnOnlineOffline->setText(text);
    setControlVisible(QStringLiteral("stCommunicationInfo"), online);
    // Going offline hides the three drive states at once, since they no longer describe anything.
    // Coming online does not show them; that is left to applyStatusBarState, whose state is
    // computed from the drive's status value.
    if (!online)
        for (const char* name : {"stDriveReady", "stFaultLabel", "stDriveRunLabel"})
            setControlVisible(QString::fromLatin1(name), false);
    if (CommunicationStrength->isVisibleTo(this) != online)
        CommunicationStrength->setVisible(online);
}

// Carries a computed state over to the controls. The optional fields mean "leave as it is" when
// empty, the plain ones are applied at each call. Texts and values are compared first, so a widget
// is not set again to what it already shows.
void TMainform1::applyStatusBarState(const StatusBarState& s)
{
    auto show = [this](const QString& name, const std::optional<bool>& visible) {
        if (visible)
            setControlVisible(name, *visible);
    };
    if (CommunicationStrength->isVisibleTo(this) != s.communicationStrengthVisible)
        CommunicationStrength->setVisible(s.communicationStrengthVisible);
    if (CommunicationStrength->value() != s.communicationStrength)
        CommunicationStrength->setValue(s.communicationStrength);
    setControlVisible(QStringLiteral("InitializeCustomButton"), s.initializeCustomVisible);
    setControlEnabled(QStringLiteral("ButtonZendraNewProject"), s.zendraEnabled);
    setControlEnabled(QStringLiteral("ButtonZendraWrite"),
                      s.zendraEnabled && Project_Status == Project_Tabs_Type::Project_Active);
    if (s.caption && windowTitle() != *s.caption)
        setWindowTitle(*s.caption);
    if (s.flashDriveEnabled)
        setControlEnabled(QStringLiteral("ButtonFlashDrive"), *s.flashDriveEnabled);
    show(QStringLiteral("stDriveReady"), s.readyVisible);
    show(QStringLiteral("stFaultLabel"), s.faultVisible);
    show(QStringLiteral("stDriveRunLabel"), s.runVisible);
    show(QStringLiteral("stFactoryMode"), s.factoryModeVisible);
    show(QStringLiteral("stProjectActive"), s.projectActiveVisible);
    show(QStringLiteral("stProjectClosed"), s.projectClosedVisible);
    show(QStringLiteral("stCommunicationInfo"), s.communicationInfoVisible);
    show(QStringLiteral("stModified"), s.modifiedVisible);
    if (s.driveInfoText)
        if (auto* b = findChild<QToolButton*>(QStringLiteral("stDriveInfoLabel")); b && b->text() != *s.driveInfoText)
            b->setText(*s.driveInfoText);
    show(QStringLiteral("stDriveInfoLabel"), s.driveInfoVisible);
    // The hint is looked at only together with a text; a state that brings a hint alone changes
    // nothing.
    if (s.communicationText)
        if (auto* l = findChild<QLabel*>(QStringLiteral("stCommunicationInfo"))) {
            if (l->text() != *s.communicationText)
                l->setText(*s.communicationText);
            if (s.communicationHint && l->toolTip() != *s.communicationHint)
                l->setToolTip(*s.communicationHint);
        }
    if (s.onlineOfflineText) {
        if (btnOnlineOffline->text() != *s.onlineOfflineText)
            btnOnlineOffline->setText(*s.onlineOfflineText);
        if (!btnOnlineOffline->isVisibleTo(this))
            btnOnlineOffline->show();
    }
    // Switches all commands bound to an active project in one go, by their rule. One without a
    // handler or a window stays grey even when the value is true.
    if (s.projectCommandsEnabled)
        for (const QString& name : ProjectCommandNames())
            setControlEnabled(name, *s.projectCommandsEnabled);
    if (s.addressColumnsVisible)
        setAddressColumnsVisible(*s.addressColumnsVisible);
}

// Opens a file whose name reaches the running program from outside. A request that comes while
// another is being opened is dropped, not queued.
void TMainform1::WMCopyData(const QString& text)
{
    // Whatever is there is opened as the first start's file is: what is no regular file is named so.
    if (BoolCommandFileActive || !NamesExistingFile(text))
        return;
    // Guards against nesting: opening a file may handle events, and a second request arriving then
    // must not start another open inside the first.
    BoolCommandFileActive = true;
    try {
        OpenFile(text);
    } catch (...) {
        // Reset before the exception is passed on; left set, the flag would make each later
        // request be ignored.
        BoolCommandFileActive = false;
        throw;
    }
    BoolCommandFileActive = false;
}

// Ends with a maximized, active window whatever its state was before; a minimized one is restored
// first.
void TMainform1::BringToFront()
{
    if (isMinimized())
        showNormal();
    showMaximized();
    raise();
    activateWindow();
}

// Opens a file for both the start-up and WMCopyData. finishStartupForms is optional, but openFile
// is called without a test and has to be set before the first open. The overview is refreshed
// afterwards, since no command wrapper does it on this path.
void TMainform1::OpenFile(const QString& FileName)
{
    // A project uses the windows of the whole start-up.
    if (Services.finishStartupForms)
        Services.finishStartupForms();
    Services.openFile(FileName);
    refreshOverviewForProject();
}

// False means that the project must stay open; FormCloseQuery then refuses the close.
bool TMainform1::Check_Project_Active_Save()
{
    return projectCommands_->Check_Project_Active_Save();
}

QString TMainform1::Get_active_project_filename() const
{
    return ActiveProjectFileName(Project_Network.Saved_File_Name, Project_Network.Project_Name, strDefault_Filename);
}

void TMainform1::WelcomeWindowClick()
{
    ParameterTabs->setCurrentIndex(0);
    ribbon_->setCurrentTab(QStringLiteral("TabFile"));
}

// Used by the transfers through Transfer_Calls and by the closing of a project. It leaves the box
// enabled, so whoever wants it off has to switch it off afterwards, as Set_Project_Status does.
void TMainform1::clear_and_enable_search()
{
    SearchEdit->setEnabled(true);
    const QSignalBlocker quiet(SearchEdit); // emptying the box is not a search
    SearchEdit->clear();
    lblSearchResult->hide();
}
