#pragma once
// The program-wide option flags as plain data, and their loading from and
// saving to the settings (key SOFTWARE\KORVANE\TVMAXSIM\SETUP, section "PRG").
// The options form TPSetup carries these fields; logic and tests can use the
// struct without a window.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TCustomRegistry;

struct TPSetupOptions {
    // Read by other parts of the program.
    bool DEFAULT_TO_LATEST_SOFTWARE = true;    // "L1A"
    bool AUTO_OVERVIEW = true;                 // "L7"
    bool SHOW_PROJECT_INFO = true;             // "L8"
    bool AUTO_OVERVIEW2 = true;                // "L13"
    bool SHOWAPP_WINDOW = true;                // "L61"
    bool SHOW_STARTUP_WINDOW = true;           // "L24"
    bool READ_PRM_ON_STARTUP = true;           // "L25"
    bool READ_PRM_AFTER_INITIALIZATION = true; // "L29"
    bool SHOWSCAN_DIALOG = true;               // "L12"
    bool PRM_EDIT_BUTTONS = false;             // "L30"
    bool SHOW_ADDR_INFO = false;               // "L37"
    // Always False: the stored "L42" never switches it on.
    bool VIEW_PARAMETERS_INDEPENDENT_OF_ACCESS_LEVEL = false;
    // Always False: "L15A" is written False whenever the options load.
    bool FACTORY_ENABLED = false;
    bool SHOWINFO_DIALOG = true;                 // "L60"
    bool AUTO_IGNORE = false;                    // "L22"
    bool ZENDRA_AUTO_COMM = true;                // "L31"
    bool CTRLMETHOD_INITIALIZE = false;          // "L32"
    bool CHECK_DRIVE_SETUP = true;               // "L36"
    bool WARNING_KVA_DOES_NOT_MATCH = true;      // "L41"
    bool ERROR_ON_UNKNOW_REGISTER_MATCH = false; // "L34"
    bool ERROR_ON_OUT_OF_RANGE_MATCH = false;    // "L35"
    bool DefaultToLastDriveSeries = true;        // "L43"
    bool EVENTLOG = false;                       // "L11"
    // "L50"; loaded from the update notification setting.
    bool AUTO_UPDATE = false;

    // Stored and reloaded, read nowhere else.
    bool QCONFIRM = false;                      // "L2"
    bool Q1CONFIRM = false;                     // "L20"
    bool AUTO_SCAN = false;                     // "L3"
    bool START_WELCOME = true;                  // "L4"
    bool AUTO_QUESTION = false;                 // "L5"
    bool AUTO_VISUAL_SETUP = false;             // "L6"
    bool BACKUP_QUESTION = true;                // "L26"
    bool PRM_LIMITS = false;                    // "L27"
    bool LISTMENU = false;                      // "L10"
    bool HEARTBEAT_ENABLED = true;              // "L14"
    bool WARNING_FLASHID_DOES_NOT_MATCH = true; // "L33"
    bool RUN_ENABLED = false;                   // "L16"
    bool STOP_ENABLED = false;                  // "L17"
    bool RESET_ENABLED = false;                 // "L18"
    bool REF_ENABLED = false;                   // "L19"
    bool FWDREV_ENABLED = false;                // "L23"
    bool OPR_STOP_ON_CLOSE = false;             // "L21"
    bool SHOW_WARNING = true;                   // "L28"
    bool TREND_SIGNAL_STORE = true;             // "L38"
    bool MONITOR_SIGNAL_STORE = true;           // "L39"
    bool STATUS_SIGNAL_STORE = true;            // "L40"

    QString ProjectFolderDefault;                              // "ProjectFolder"
    int32_t AUTO_UPDATE_REMINDER = 7;                          // "UpdateReminder", days 0..30
    int32_t intDefRegionSelectionBase = 0;                     // "Region", selection 0..8
    int32_t intDefRegionSelection = 0;                         // the region code of that selection
    int32_t intDefTerminalBoardSelectionBase = 0;              // "TerminalBoard", selection 0..3
    int32_t intDefTerminalBoardSelection = 1;                  // the terminal board code of that selection
    int32_t NODE_SCAN_MAX = 16;                                // "NSC", 1..254
    QString Active_DB_Name = QStringLiteral("STD.TVPSIMDATA"); // "ACTIVE_DB"
    int32_t intDatabaseOrgSelected = 0;
    int32_t intDatabaseNewSelected = 0;
    QString LastDriveSeriesName = QStringLiteral("Tivera Max"); // "LastDriveSeries_CMTivera"
};

// One Boolean option: its settings value name, its field and its default.
struct TSetupBooleanOption {
    const char* value;
    bool TPSetupOptions::*field;
    bool defaultValue;
};

// Every Boolean option held in "PRG", in loading order. "L15A" and "L42" are
// among them although their fields stay False; "L50" is not (see AUTO_UPDATE),
// nor "L9", which has no field.
const std::vector<TSetupBooleanOption>& SetupBooleanOptions();

inline const QString kSetupSection = QStringLiteral("PRG");
inline const QString kUpdateNotificationSection = QStringLiteral("AutomaticUpdate\\UpdateNotification");
inline const QString kUpdateNotificationValue = QStringLiteral("UpdateNotification");
inline const QString kDefaultDatabaseName = QStringLiteral("STD.TVPSIMDATA");

// Loads every option from the settings, with its default and its clamp;
// FACTORY_ENABLED and VIEW_PARAMETERS_INDEPENDENT_OF_ACCESS_LEVEL end False.
// The registry component's path must be the setup key.
void LoadSetupOptions(TPSetupOptions& Options, TCustomRegistry& Reg);
// Writes every option back ("L42" excepted: it holds the dialog's check box state).
void SaveSetupOptions(const TPSetupOptions& Options, TCustomRegistry& Reg);

// The update reminder list: 0 "Never" (0 days or less), 1 "Every week"
// (1..29), 2 "Every month" (30 and more); each position is stored as 0, 7 or 30 days.
int32_t UpdateReminderPosition(int32_t Days);
int32_t UpdateReminderDays(int32_t Position);

// What switches the crash reporter on or off when "L11" (EVENTLOG) loads;
// the start-up code installs it. Without one, loading switches nothing.
void SetEventLogSwitch(std::function<void(bool)> apply);

// Empties Product_Link_Table and, from "product.ucm" in Folder, reads
// "ProductURL" of sections "1".."8" into entries 1..8; entry 0 then takes
// the entry of Locale_Url_Index.
void LoadProductLinks(const QString& Folder);

// The option flags in force: those the options form registered, or the
// defaults before it exists. Logic reads them here; the form owns them.
const TPSetupOptions& SetupOptions();
// The registered options for the few places that change one (null before
// the options form exists).
TPSetupOptions* MutableSetupOptions();
void RegisterSetupOptions(TPSetupOptions* Options);
