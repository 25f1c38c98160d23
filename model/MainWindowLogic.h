#pragma once
// The main window's rules, kept apart from its widgets: the heartbeat and
// status timers, the caption, the command sets switched as a whole, the
// start page's hot-spot places and the update reminder.

#include "model/LinkState.h"
#include "model/ProgramGlobals.h"

#include <QDate>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

// Timer intervals in milliseconds.
constexpr int kHeartbeatFirstInterval = 2500;
constexpr int kHeartbeatInterval = 1000;
constexpr int kHeartbeatFastInterval = 10;
constexpr int kStatusTimerInterval = 500;
// Ticks of the fast monitor refresh between two drive heartbeats.
constexpr int32_t kHeartbeatTicksPerExchange = 50;
// The overview tree's monitor node.
constexpr int32_t kMonitorNodeStateIndex = 32767;

// Drive status word bits shown in the status bar.
constexpr uint32_t kStatusBitReady = 0x0040;
constexpr uint32_t kStatusBitFault = 0x4000;
constexpr uint32_t kStatusBitRun = 0x0001;

struct HeartbeatInputs {
    bool closeApplication = false;
    bool commSetupOpen = false;
    bool reportExportBusy = false;
    bool parameterTransferBusy = false;
    bool livePanelActive = false; // the monitor panel's meters or the drive control window talk to the drive
    int32_t activeDrive = 0;
    int32_t numberOfMonitors = 0;
    bool online = false;
    bool serialLockout = false;
    bool treeHasNodes = false;
    bool monitorNodeSelected = false;
    bool mainFormActive = false;
    int32_t heartbeatCount = 0;
};

enum class HeartbeatAction { StopTimer, Skip, Run };

struct HeartbeatTick {
    HeartbeatAction action = HeartbeatAction::Run;
    int interval = kHeartbeatInterval; // the timer's interval from now on
    bool refreshMonitor = false;       // refresh the next monitor of the overview
    bool exchangeHeartbeat = false;    // exchange the drive heartbeat
    int32_t heartbeatCount = 0;        // the new tick count
};

HeartbeatTick DecideHeartbeatTick(const HeartbeatInputs& in);

struct StatusInputs {
    Project_Tabs_Type projectStatus = Project_Tabs_Type::Project_Closed;
    int32_t activeDrive = 0;
    LinkState link = LinkState::Offline; // the link's state for the active drive
    int32_t linkStrength = 0;     // 0..100
    int32_t initAddressAppIndex2 = 0;
    bool zendraConnected = false;
    bool showAddressInfo = false;
    QString programTitle;         // the main window's title text
    QString projectFileName;      // the active project's file name
    int32_t statusMonitorIndex = -1;
    uint32_t statusValue = 0;     // the status monitor's value
    QString displayLevel;         // the drive's parameter display level
    bool modified = false;
    QString driveInfo;            // series and model display names
    QString connectionText;
    QString connectionHint;
    QString onlineText;           // IDS_167
    QString offlineText;          // IDS_168
};

// What one status timer tick sets; an empty field is left as it is.
struct StatusBarState {
    bool communicationStrengthVisible = false;
    int communicationStrength = 0;
    bool initializeCustomVisible = false;
    bool zendraEnabled = false;
    std::optional<QString> caption;
    std::optional<bool> flashDriveEnabled;
    std::optional<bool> readyVisible, faultVisible, runVisible, factoryModeVisible;
    std::optional<bool> projectActiveVisible, projectClosedVisible;
    std::optional<bool> communicationInfoVisible, modifiedVisible, driveInfoVisible;
    std::optional<QString> onlineOfflineText;
    std::optional<QString> driveInfoText;
    std::optional<QString> communicationText, communicationHint;
    std::optional<bool> projectCommandsEnabled;
    std::optional<bool> addressColumnsVisible;
};

StatusBarState ComputeStatusBarState(const StatusInputs& in);

// The status bar's word for the link's state: OnlineText, "LOST" while the online drive is silent, else OfflineText.
QString LinkStateText(LinkState State, const QString& OnlineText, const QString& OfflineText);

// The caption: the title, and " - " with the project file name while a project is active.
QString MainWindowCaption(Project_Tabs_Type status, int32_t activeDrive, const QString& title,
                          const QString& projectFileName);

// The active project's file name without folder and extension, else the
// project name made a valid file name, else the default name.
QString ActiveProjectFileName(const QString& savedFileName, const QString& projectName, const QString& defaultName);

// The name a converted project is offered under: the saved name without its
// extension + ConversionText + the new series' display name + ".KTVSIMProj",
// or, for a project never saved, the display name + " Project".
QString ConvertedProjectFileName(const QString& SavedFileName, const QString& SeriesDisplayName,
                                 const QString& ConversionText);

// Without an open drive database and without any drive data library the program cannot work.
bool ProgramCanWork(bool dataBaseOpen, int32_t libraryCount);

// The command sets switched as a whole, by control name.
QStringList MenuFunctionControlNames();        // switched by enable_menu_functions
QStringList NoDatabaseDisabledControlNames();  // disabled when no database is open
QStringList NoDatabaseHiddenTabNames();        // ribbon tabs hidden then
QStringList NoDatabaseHiddenCommandNames();    // commands and backstage tabs hidden then

// The convention of the long commands: the main window counts as inactive
// while one runs (the heartbeat's fast refresh pauses) and as active again on
// every way out; a long command run by another leaves it inactive until the
// outer one ends.
class LongCommandScope
{
public:
    explicit LongCommandScope(bool& MainFormActive) : active_(MainFormActive)
    {
        ++depth_;
        active_ = false;
    }
    ~LongCommandScope()
    {
        if (--depth_ == 0)
            active_ = true;
    }
    LongCommandScope(const LongCommandScope&) = delete;
    LongCommandScope& operator=(const LongCommandScope&) = delete;

private:
    bool& active_;
    inline static int depth_ = 0;
};

struct HotSpotPlace {
    QString name;
    QPoint designPosition; // on the 1000 x 416 drawing
};
const std::vector<HotSpotPlace>& HotSpotPlaces();
constexpr int kStartPictureWidth = 1000;
constexpr int kStartPictureHeight = 416;
// Where a hot spot goes on a picture of the given size (the drawing is centred).
QPoint HotSpotTopLeft(QSize picture, QPoint designPosition);

struct ReminderDecision {
    bool writeToday = false;
    bool runUpdate = false;
};
// The update reminder at the first showing. stored is the stored date text
// (nullopt when there is none); dates are texts in dateFormat.
ReminderDecision DecideUpdateReminder(bool autoUpdate, int32_t reminderDays, const std::optional<QString>& stored,
                                      const QDate& today, const QString& dateFormat);
// The short date format with a four-digit year, so that a stored date reads back as the same day.
QString ReminderDateFormat(const QString& shortDateFormat);
QString FormatReminderDate(const QDate& date, const QString& shortDateFormat);
