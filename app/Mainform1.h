#pragma once
// The main window: ribbon, backstage page, start page with its hot spots,
// status bar, the heartbeat and status timers, the project state switch and
// the closing sequence. Its rules live in MainWindowLogic; the calls into
// other parts of the program go through Services, which tests replace.

#include "MainWindowLogic.h"
#include "model/DriveRecords.h"
#include "model/TranslationStore.h"
#include "model/uReg.h"

#include <QHash>
#include <QMainWindow>
#include <QSet>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QProgressBar;
class QStackedWidget;
class QTabWidget;
class QTableView;
class QTimer;
class QToolButton;
class QTreeView;
class StartPage;
namespace controls {
class Backstage;
class Ribbon;
} // namespace controls

// What the main window calls outside itself.
struct MainWindowServices {
    std::function<bool()> closeCommunications;
    std::function<void()> closeDatabases;
    std::function<void(int)> pause;            // an event-loop wait
    std::function<void()> processMessages;
    std::function<void()> loadRecentDocuments;
    std::function<void()> saveRecentDocuments;
    std::function<void()> refreshRecentLinks;
    std::function<bool()> dataBaseOpen;
    std::function<int32_t()> libraryCount;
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
    std::function<void()> hideLoadingScreen;

    // The program's own services.
    static MainWindowServices Program();
};

// Writes the four multiplex pictures of the reports into the folder as PNG
// files; a picture that cannot be made or written is left out.
void SaveMultiplexPictures(const QString& folder);

// Waits for ms milliseconds in an event loop (the window keeps painting).
void WaitWithEventLoop(int ms);

class TMainform1 : public QMainWindow {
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

    // A later start handed over a file name.
    void WMCopyData(const QString& text);
    // Restores, maximizes and brings the window to the front.
    void BringToFront();

    // Project handling used here.
    void OpenFile(const QString& FileName);
    bool Check_Project_Active_Save();
    QString Get_active_project_filename() const;
    void WelcomeWindowClick();
    void dxBarButtonExitClick();
    // The "&Active Application" command: the simulator window of the project's application.
    void ApplicationDemoClick();

    // Overview and report page operations that the project state switch uses.
    void Clear_Parameter_Overview();
    void Clear_Monitor_Overview();
    void clear_and_enable_search();
    void clear_drive_setting_overview();
    void ReportSelectionChange();
    void clear_email_form();
    void set_email_subject(const QString& strSubject, const QString& strFileTitle);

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
    QString EmailSubject() const { return emailSubject_; }
    QString FeedbackLink() const { return feedbackLink_; }

    void ShowBackstage(bool show);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void buildWindow();
    void buildStatusBar();
    void setControlEnabled(const QString& name, bool enabled);
    void setControlVisible(const QString& name, bool visible);
    QWidget* controlWidget(const QString& name) const;
    void applyStatusBarState(const StatusBarState& s);
    void showNoDatabaseCase();
    void runUpdateReminder();

    controls::Ribbon* ribbon_ = nullptr;
    controls::Backstage* backstage_ = nullptr;
    QStackedWidget* pages_ = nullptr;   // the ribbon page and the backstage page
    QTabWidget* ParameterTabs = nullptr;
    StartPage* startPage_ = nullptr;
    QTreeView* ParameterGroupTree = nullptr;
    QTableView* PRMGRID = nullptr;
    QLineEdit* SearchEdit = nullptr;
    QLabel* AutoUpdate_Label = nullptr;
    QToolButton* Focusbutton = nullptr;
    QProgressBar* CommunicationStrength = nullptr;
    QToolButton* btnOnlineOffline = nullptr;
    QTimer* heartbeatTimer_ = nullptr;
    QTimer* statusTimer_ = nullptr;

    QHash<QString, QAction*> commands_;
    QSet<QString> boundCommands_;
    QHash<QString, bool> ruleEnabled_;
    bool shown_ = false;
    bool closeAccepted_ = false;
    bool destroyed_ = false;
    bool noDatabase_ = false;
    bool addressColumnsVisible_ = false;
    QString emailAddress_, emailSubject_, emailBody_;
    QString feedbackLink_;
};

extern TMainform1* Mainform1;
// Heartbeat ticks since the last drive heartbeat while the monitor node is selected.
extern int32_t Heartbeat_Count;
