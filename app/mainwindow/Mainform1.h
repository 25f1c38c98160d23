#pragma once
// The main window: ribbon, backstage page, start page with its hot spots,
// status bar, the heartbeat and status timers, the project state switch and
// the closing sequence. Its rules live in MainWindowLogic; the calls into
// other parts of the program go through Services, which tests replace.

#include "MainWindowDialogs.h"
#include "app/parameters/MonitorOverview.h"
#include "app/parameters/ParameterOverview.h"
#include "app/project/ProjectStartServices.h"
#include "model/DriveRecords.h"
#include "model/MainWindowLogic.h"
#include "model/ScriptTables.h"
#include "model/TranslationStore.h"
#include "model/uReg.h"

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class QProgressBar;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class QTreeView;
class StartPage;
class TProjectCommands;
class TReport;
class TReportPanel;
struct TReportObject;
enum class TReportExportFormat;
class TRecentDocumentsController;
class TRecentDocumentsPane;
class TBackstageAboutPage;
class TDrive_Select_Serial_Setup;
namespace controls
{
class Backstage;
class Ribbon;
} // namespace controls

// What the main window calls outside itself.
struct MainWindowServices {
    std::function<bool()> closeCommunications;
    // Closes the drive control window (its stop on close still reaches the drive); unset, nothing to close.
    std::function<void()> closeDriveControl;
    std::function<void()> closeDatabases;
    std::function<void(int)> pause; // an event-loop wait
    std::function<void()> processMessages;
    std::function<void()> loadRecentDocuments;
    std::function<void()> saveRecentDocuments;
    std::function<void()> refreshRecentLinks;
    std::function<bool()> dataBaseOpen;
    std::function<int32_t()> libraryCount;
    // Why the drive database of that name was refused for its folder or file; empty when it was not (or unset).
    std::function<QString(const QString&)> databaseRefusal;
    std::function<void(const QString&)> openFile;
    std::function<bool()> saveProject;
    std::function<void(int32_t, uint8_t, const QString&, bool)> updateMonitorPanel;
    std::function<void(int32_t, uint8_t)> serialHeartBeat;
    std::function<bool()> serialLockout;
    std::function<int32_t(int32_t)> statusStrength;
    std::function<bool()> zendraConnected;
    std::function<QString()> connectionText;
    std::function<QString()> connectionHint;
    std::function<QString(int32_t)> displayLevel;
    std::function<void()> hideDatabaseStatus;
    // Whether the drive database's status window is showing; unset, it counts as showing.
    std::function<bool()> databaseStatusVisible;
    std::function<void()> hideLoadingScreen;
    // Creates the start-up forms still waiting behind the shown window; unset, nothing waits.
    std::function<void()> finishStartupForms;
    // Runs work whose result is needed only later behind the shown window; unset, the work runs at once.
    std::function<void(std::function<void()>)> runBehindShownWindow;
    // The pump quick setup rows that GetQuickPrmClick fills; unset, the list stays empty.
    std::function<LPSCRIPTGETDBINFO(int32_t Drive_Record)> quickSetupParameterList;
    // The Initialize command, for an initialization parameter opened from the overview.
    std::function<void()> initializeClick;
    // The "Modified Parameter Overview" choice of the compare view: the chosen
    // filter mode, or nothing when cancelled; unset, it is cancelled.
    std::function<std::optional<Parameter_Overview_Filter_Type>()> chooseModifiedOverview;
    // Opens a link with the desktop (web pages, the feedback mail); unset, nothing opens.
    std::function<bool(const QString&)> openLink;

    // The program's own services.
    static MainWindowServices Program();
};

// Writes the four multiplex pictures of the reports into the folder as PNG
// files; a picture that cannot be made or written is left out.
void SaveMultiplexPictures(const QString& folder);
// The same into the temporary folder, once per folder.
void SaveMultiplexPicturesOnce();

// Waits for ms milliseconds in an event loop (the window keeps painting).
void WaitWithEventLoop(int ms);

class TMainform1 : public QMainWindow
{
    Q_OBJECT
public:
    enum class Overview_Type {
        Standard_Parameter_Overview,
        Modified_Parameter_Overview,
        Search_Parameter_Overview,
        Compare_Parameter_Overview,
        QuickSetup_Parameter_Overview
    };

    explicit TMainform1(MainWindowServices services = MainWindowServices::Program(), QWidget* parent = nullptr);
    ~TMainform1() override;

    // The recent projects and folders of the backstage view.
    std::unique_ptr<TRecentDocumentsController> FRecentDocumentsController;

    Overview_Type OVERVIEW_SELECTED = Overview_Type::Standard_Parameter_Overview;
    bool Refresh_Overview = false;
    bool Refresh_Tree_Node = false;
    Parameter_Overview_Filter_Type Last_Overview_Mode = Parameter_Overview_Filter_Type::None;
    bool BoolCloseApplication = false;
    bool BoolMainFormActive = false;
    bool BoolTreeNotActive = false;
    bool BoolCommandFileActive = false;
    int32_t RecentFileIndexSelected = -1;

    MainWindowServices Services;
    TReg REGIST;
    TsiLang siLang1;

    // Lifecycle.
    void FormShow();
    void FormActivate();
    void FormResize();
    bool FormCloseQuery();
    void FormClose();
    void FormDestroy();

    void Set_Project_Status(Project_Tabs_Type Mode);
    void enable_menu_functions(bool boolENA);
    void HeartbeatTimerTimer();
    void StatusBarInfoUpdateTimer();
    // The link's state on the status bar at once (ONLINE, LOST, OFFLINE), without asking the drive anything.
    void showLinkState();

    // A later start handed over a file name.
    void WMCopyData(const QString& text);
    // Restores, maximizes and brings the window to the front.
    void BringToFront();

    // Project handling used here.
    void OpenFile(const QString& FileName);
    bool Check_Project_Active_Save();
    QString Get_active_project_filename() const;

    // Opening, saving and closing projects (MainformProjectCommands.cpp).
    void OpenFileClick();
    bool OpenProject();
    bool SaveProject();
    bool SaveProjectAs();
    void SaveClickProject();
    void SaveAsProjectClick();
    void CloseProjectClick();
    void stProjectActiveClick();
    bool No_Project_Active_Message();
    TProjectCommands& ProjectCommands() const { return *projectCommands_; }
    void WelcomeWindowClick();
    void dxBarButtonExitClick();

    // ---- The ribbon's and the backstage view's commands (MainformCommands.cpp).
    // The windows the commands open that live elsewhere; a command whose window is missing stays disabled.
    MainWindowDialogs Dialogs = MainWindowDialogs::Program();
    void ParameterOperationsClick();
    void HelpDocsClick();
    void ReadAllParametersClick();
    // The same read, for windows that go on once the project holds the drive's values: true when it does.
    bool ReadAllParametersIntoProject();
    void InitializeClick();
    void InitializeCustomButtonClick();
    void RestoreParametersClick();
    void projectInformationButtonClick();
    void PreferencesClick();
    void btnConvertProjectClick(); // MainformConvertProject.cpp
    void dxBarButtonNetworkConfigClick();
    void HelpContentsClick();
    void GetHelp(const QString& HelpStr);
    void DrivePDFClick();
    void ProgramVersionClick();
    void btnProgramHistoryClick();
    void AutoUpdate_Click();
    void DummyLinkClick();
    void MonitorClick();
    void OperatorPanelClick();
    // Applies every command's rule, handler and window again (after Dialogs changed).
    void refreshCommandStates();
    // The page of the start area that is shown (0 welcome, 1 parameters, 2 operations, 3 startup tools, 4 help).
    int CurrentPage() const;
    TBackstageAboutPage* AboutPage() const { return aboutPage_; }
    TRecentDocumentsPane* RecentDocumentsPane() const { return recentPane_; }

    // ---- Search, compare and the modified views (MainformSearch.cpp).
    void FindParametersClick();
    void SearchEditPropertiesChange();
    void SearchEditExit();
    // The note beside the search box: shown while a search finds nothing.
    void updateSearchResultNote(bool Searching);
    void Set_Filter_Overview(int32_t Active_Parameter_Record, Parameter_Overview_Filter_Type Mode);
    void ModifiedParameterOverviewClick();
    void ModifiedParameterAppOverviewClick();
    void CompareParametersClick();
    QLineEdit* SearchBox() const { return SearchEdit; }
    // The tree node (group item index) whose group item has the tree node id; -1 when the tree has none.
    int32_t TreeIndexOfNodeId(int32_t TreeNodeId) const;

    // Overview and report page operations that the project state switch uses.
    void Clear_Parameter_Overview();
    void Clear_Monitor_Overview();
    void clear_and_enable_search();
    void clear_drive_setting_overview();

    // ---- Parameter and monitor overview (Mainform1Overview.cpp).
    void Initialize_parameter_tree(int32_t Active_Parameter_Record);
    void Update_Parameter_Table(int32_t Tree_Index, int32_t Active_Parameter_Record,
                                Parameter_Overview_Filter_Type Mode, bool New_Data);
    void Update_Monitor_Table(int32_t Tree_Index, int32_t Active_Parameter_Record, Overview_Type Mode, bool New_Data,
                              bool FilterActive);
    void Update_Monitor_Table_Entry(int32_t Active_Parameter_Record, int32_t mon_index);
    void ParameterGroupTreeChange();
    void ParameterGroupTreeClick();
    void ParameterOverviewClick();
    void display_parameter_group(int32_t Active_Parameter_Selected);
    void Edit_ParameterClick();
    void ParameterCellClick(const QModelIndex& Index);
    void ParameterCellDblClick(const QModelIndex& Index);
    void ParameterKeyPress(int Key);
    void ParameterFocusedRecordChanged(const QModelIndex& Current);
    void show_drive_setting_overview();
    void GetQuickPrmClick();
    // The overview's parts.
    TParameterOverview& ParameterOverview() const { return *parameterOverview_; }
    TMonitorOverview& MonitorOverview() const { return *monitorOverview_; }
    QTreeView* ParameterGroupTreeView() const { return ParameterGroupTree; }
    QStandardItemModel* ParameterGroupTreeModel() const { return treeModel_; }
    QTableView* ParameterGrid() const { return PRMGRID; }
    QTableView* MonitorGrid() const { return MonitorView; }
    bool MonitorLevelsShown() const;
    // The monitor text list that the project file keeps: one line per monitor row.
    const QStringList& MonitorMemo() const { return monitorOverview_->MemoLines(); }
    // Brings the overview in line with the project after a command: the rows
    // of a project or drive not shown yet are built for the selected node,
    // values changed since are rewritten in place (the filter kept), a closed
    // project keeps no rows; the caption and status bar follow at once.
    void refreshOverviewForProject();
    // Selects a tree node by its state index (as a click would); false when there is none.
    bool SelectTreeNode(int32_t StateIndex);
    // The state index of the selected tree node; -1 for none.
    int32_t SelectedTreeStateIndex() const;

    // ---- Parameter reports and mail (Mainform1Report.cpp).
    void ReportSelectionChange();
    void clear_email_form();
    void set_email_subject(const QString& strSubject, const QString& strFileTitle);
    QString GetActivePrmReport();
    void Initialize_Print_Overview(int32_t Active_Parameter_Record);
    void PrmReportBeforePrint(TReportObject& Object);
    void PrmReportGetValue(const QString& VarName, int32_t Record, QString& Value);
    void Preview_reportClick();
    void print_reportClick();
    void PDFClick();
    void XLSClick();
    void RTFClick();
    void HTMLClick();
    void JPGClick();
    void GIFClick();
    void BMPClick();
    void TIFFClick();
    void CreateMailClick();
    void ExportReportButtonClick();
    void EmailReportButtonClick();
    void MailQuickButtonClick();
    TReportPanel* ReportPanel() const { return ReportSelection; }

    // Commands by name (ribbon buttons, backstage items, status bar items, hot spots).
    QAction* command(const QString& name) const;
    // The state the window's rules gave a control, whether or not its command is available yet.
    bool controlEnabledByRules(const QString& name) const;
    bool controlShown(const QString& name) const;
    // Binds a command's handler; a command without one stays disabled.
    void bindCommand(const QString& name, std::function<void()> handler);

    controls::Ribbon* RibbonMenu() const { return ribbon_; }
    controls::Backstage* BackstageView() const { return backstage_; }
    QTimer* HeartbeatTimer() const { return heartbeatTimer_; }
    QTimer* StatusBarInfoUpdate() const { return statusTimer_; }
    bool NoDatabaseState() const { return noDatabase_; }
    QString EmailSubject() const;
    QString FeedbackLink() const { return feedbackLink_; }

    void ShowBackstage(bool show);

    // New project, application choice and drive selection.
    ProjectStartServices ProjectStart = ProjectStartServices::Program();
    void NewProjectClick();
    void ButtonZendraNewProjectClick();
    void ButtonZendraWriteClick();
    // Writes the active drive's parameters to the connected drive.
    void WriteAllParametersClick();
    void auto_scan_start_new_project();
    void auto_scan_start_new_project_from_Zendra();
    void start_new_project_no_startup();
    void DriveSelectionClick();
    int32_t DriveSelection();
    void startup_window();
    int32_t InitializeAppData(int32_t Drive_Record, int32_t loiValue);
    // AskedByUser: the user chose the command (a drive without a picker then
    // says how its application is chosen); opening a project starts it too.
    void ApplicationDemoClick(bool AskedByUser = true);
    void SimulatorClick(bool AskedByUser = true);
    void GetApplicationClick();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The window system destroyed the window from outside: a new one takes its
    // place and is closed as a close asks, so that no process outlives it.
    void windowDestroyedFromOutside();
    void FormCreate();
    void buildWindow();
    void buildStatusBar();
    void setControlEnabled(const QString& name, bool enabled);
    void setControlVisible(const QString& name, bool visible);
    QWidget* controlWidget(const QString& name) const;
    void applyStatusBarState(const StatusBarState& s);
    void showNoDatabaseCase();
    void runUpdateReminder();
    // Opening, saving and closing projects, the recent documents and the project information.
    void attachProjectCommands();
    void bindProjectStartCommands();
    // The first steps of every project start, and the steps once the drive's tables exist.
    void projectReset();
    void projectStart();
    // Builds the active drive's tables behind the status window; false leaves the project closed.
    bool buildActiveDriveTables();
    // The drive chosen in the drive selection dialog starts the project (its tables, then the start window).
    void startWithSelectedDrive(bool ClearModified);
    // Where a project started on a scanned drive takes its values: all the
    // drive's parameters (the project then counts as unmodified), or the
    // project the Zendra holds.
    enum class TScanProjectSource { DriveParameters, ZendraProject };
    // A new project on the drive Scan finds, with the values Read takes;
    // without a drive found, the drive selection's choice starts it.
    void startNewProjectFromScan(TScanProjectSource Source,
                                 const std::function<bool(TDrive_Select_Serial_Setup&)>& Scan,
                                 const std::function<bool()>& Read);
    // A new project's overview, shown when its application choice is over.
    void showNewProjectOverview();
    // For a drive without an application picker: how its simulator is chosen.
    void tellHowToChooseTheApplication();
    // Shows the simulator window of an application code over the refreshed overview.
    void showApplicationSimulator(int32_t Code);
    bool askStartNewProject();
    // The commands and pages of the ribbon, the start area and the backstage view (MainformCommands.cpp).
    void bindMainCommands();
    void buildCommandPages();
    bool commandWindowAvailable(const QString& Name) const;
    // The overview rebuilt for the active drive: drive columns cleared, first node, rows, overview shown.
    void showFirstTreeNodeOverview(bool ShowOverview);
    void runInitialize(bool Custom);
    void restoreDefaultsAfterInitialization();
    // Selects the tree node of a group item by its tree node id and runs the tree change; false when absent.
    bool selectTreeNodeById(int32_t TreeNodeId);
    // The overview page (Mainform1Overview.cpp).
    QWidget* buildOverviewGrids(QWidget* Parent);
    void connectOverview();
    void showMonitorLevels(bool Monitors);
    void setHeartbeatPaceForMonitors();
    void setOverviewEmailSubject(const QString& Suffix, const QString& Title);
    void setAddressColumnsVisible(bool Visible);
    void clearTree();
    // The report panel and the frame of the report commands (Mainform1Report.cpp).
    QWidget* buildReportPanel(QWidget* Parent);
    bool loadParameterReport(TReport& Report, bool ActiveTemplate);
    void exportParameterReport(TReportExportFormat Format, bool ActiveTemplate);
    bool treeChangedSinceClick_ = false;

    controls::Ribbon* ribbon_ = nullptr;
    controls::Backstage* backstage_ = nullptr;
    QStackedWidget* pages_ = nullptr; // the ribbon page and the backstage page
    QTabWidget* ParameterTabs = nullptr;
    StartPage* startPage_ = nullptr;
    QTreeView* ParameterGroupTree = nullptr;
    QTableView* PRMGRID = nullptr;
    QTableView* MonitorView = nullptr;
    QStackedWidget* OverviewLevels = nullptr;
    QLabel* ParameterGroupName = nullptr;
    QLabel* MonitorGroupName = nullptr;
    QLabel* Creating_overview = nullptr;
    QPushButton* Edit_Parameter = nullptr;
    QStandardItemModel* treeModel_ = nullptr;
    std::unique_ptr<TParameterOverview> parameterOverview_;
    std::unique_ptr<TMonitorOverview> monitorOverview_;
    QLineEdit* SearchEdit = nullptr;
    QLabel* lblSearchResult = nullptr; // says when a search finds nothing
    QLabel* AutoUpdate_Label = nullptr;
    QProgressBar* CommunicationStrength = nullptr;
    QToolButton* btnOnlineOffline = nullptr;
    QTimer* heartbeatTimer_ = nullptr;
    QTimer* statusTimer_ = nullptr;

    QHash<QString, QAction*> commands_;
    QSet<QString> boundCommands_;
    QHash<QString, bool> ruleEnabled_;
    bool shown_ = false;
    bool closeAccepted_ = false;
    // Closing waits for the transfer it stopped: it comes again once the command that ran it has ended.
    bool closeAfterCommand_ = false;
    int commandsRunning_ = 0;
    bool destroyed_ = false;
    bool noDatabase_ = false;
    bool addressColumnsVisible_ = false;
    TReportPanel* ReportSelection = nullptr;
    QString feedbackLink_;
    std::unique_ptr<TProjectCommands> projectCommands_;
    TRecentDocumentsPane* recentPane_ = nullptr;
    TBackstageAboutPage* aboutPage_ = nullptr;
};

extern TMainform1* Mainform1;
// The parameter index of the overview row last clicked or focused; -1 while
// no valid row is focused, 0 after the overview was cleared.
extern int32_t Overview_Selected_Parameter;
// Heartbeat ticks since the last drive heartbeat while the monitor node is selected.
extern int32_t Heartbeat_Count;
// The script-table rows of the active application (group 0 rows, then group 1).
extern LPSCRIPTGETDBINFO Application_Parameter_List;
extern int32_t Application_Parameter_Count;
// The script-table rows of the quick setup list.
extern LPSCRIPTGETDBINFO QuickSetup_Parameter_List;
extern int32_t QuickSetup_Parameter_Count;
