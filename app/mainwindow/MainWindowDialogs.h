#pragma once
// The windows that the main window's commands open and that live elsewhere
// in the program. Each is one call here; a command whose window is not given
// stays disabled (see the window column of the command table). A window that
// joins the program sets its entry in MainWindowDialogs::Program().

#include <QString>
#include <cstdint>
#include <functional>

// The later windows a command needs, by name in the command table.
enum class CommandWindow {
    None,
    Options,             // the options dialog
    Help,                // the help pages at a topic
    DriveDocumentation,  // the drive documentation list
    AboutBox,            // the about box
    RevisionHistory,     // the revision history
    UpdateDialog,        // the update dialog
    DriveConversion,     // the drive conversion window
    NetworkConfigurator, // the Ethernet option card configurator (through the drive link)
    MonitorPanel,        // the monitor panel
    DriveControl,        // the drive control window
};

// What the drive conversion window hands back.
struct DriveConversionResult {
    int32_t result = 0;             // 1: the converted data went into the project
    int32_t TEMP_RECORD_ACTIVE = 0; // the drive record that holds the converted drive
};

struct MainWindowDialogs {
    // The options dialog with its database restart question.
    std::function<void()> showOptions;
    // The help topic (a page name without extension).
    std::function<void(const QString& Topic)> showHelpTopic;
    std::function<void()> showDriveDocumentation; // TDocForm, modal
    std::function<void()> showAboutBox;           // TAboutBox, modal
    std::function<void()> showRevisionHistory;    // TREVHIS1, modal
    // TUpdateAvailableDialog.ShowUpdateDialog; afterwards its boolAutoUpdateNotificationEnabled.
    std::function<bool()> showUpdateDialog;
    // TDriveConverterSelect.show_drive_conversion_window for a drive record and mode.
    std::function<DriveConversionResult(int32_t Drive_Record, int32_t Mode)> showDriveConversion;
    // Whether the drive's series offers a conversion, telling the user when it
    // offers none; unset: every drive's does.
    std::function<bool(int32_t Drive_Record)> driveConversionOffered;
    std::function<void()> showMonitorPanel;
    std::function<void()> showDriveControl;
    // Whether the drive link can show the network configurator; unset: when
    // the program's drive link has a configurator window.
    std::function<bool()> networkConfiguratorAvailable;

    bool has(CommandWindow Window) const;

    // The windows the program has.
    static MainWindowDialogs Program();
};
