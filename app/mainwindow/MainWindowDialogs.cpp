/*
 * Fills the table of calls through which the main window opens windows that live elsewhere, and
 * answers whether the window a command needs is there. Program() hands out a table with the
 * program's own functions; has() maps a CommandWindow value to its entry and counts an empty
 * std::function as a missing window. The network configurator is the exception: it has no entry to
 * call, only a test.
 */
#include "MainWindowDialogs.h"

#include "app/dialogs/HvsAutoUpdate.h"
#include "app/dialogs/InformationWindows.h"
#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/startup/StartupSeams.h"
#include "comm/forms/MonitorPanel.h"
#include "comm/forms/OprPanelForm.h"
#include "files/forms/DriveConvert.h"
#include "platform/MainWindowHandle.h"

bool MainWindowDialogs::has(CommandWindow Window) const
{
    switch (Window) {
    case CommandWindow::None:
        return true;
    case CommandWindow::Options:
        return static_cast<bool>(showOptions);
    case CommandWindow::Help:
        return static_cast<bool>(showHelpTopic);
    case CommandWindow::DriveDocumentation:
        return static_cast<bool>(showDriveDocumentation);
    case CommandWindow::AboutBox:
        return static_cast<bool>(showAboutBox);
    case CommandWindow::RevisionHistory:
        return static_cast<bool>(showRevisionHistory);
    case CommandWindow::UpdateDialog:
        return static_cast<bool>(showUpdateDialog);
    case CommandWindow::DriveConversion:
        return static_cast<bool>(showDriveConversion);
    case CommandWindow::NetworkConfigurator:
        // When set, this test alone decides. Otherwise the drive link is asked, and a null
        // Drive_Select_Serial_Setup counts as no configurator.
        if (networkConfiguratorAvailable)
            return networkConfiguratorAvailable();
        return Drive_Select_Serial_Setup &&
               static_cast<bool>(Drive_Select_Serial_Setup->Setup.View.showNetworkConfigurator);
    case CommandWindow::MonitorPanel:
        return static_cast<bool>(showMonitorPanel);
    case CommandWindow::DriveControl:
        return static_cast<bool>(showDriveControl);
    }
    return false;
}

MainWindowDialogs MainWindowDialogs::Program()
{
    MainWindowDialogs d;
    d.showOptions = ShowOptionsDialog;
    d.showHelpTopic = ShowHelpTopic;
    d.showDriveDocumentation = ShowDriveDocumentation;
    d.showAboutBox = ShowAboutBox;
    d.showRevisionHistory = ShowRevisionHistory;
    // Without the dialog object nothing is shown and the stored option comes back, so the caller
    // gets a usable answer either way.
    d.showUpdateDialog = [] {
        if (!UpdateAvailableDialog)
            return OptionAutoUpdate();
        UpdateAvailableDialog->ShowUpdateDialog(QString());
        return UpdateAvailableDialog->boolAutoUpdateNotificationEnabled;
    };
    d.showDriveConversion = [](int32_t Drive_Record, int32_t) {
        DriveConversionResult r;
        r.result = ShowDriveConversion(Drive_Record, MainWindowHandle());
        // Read only after the conversion window has returned. With a null DriveConverterSelect the
        // record keeps its default of 0.
        if (DriveConverterSelect)
            r.TEMP_RECORD_ACTIVE = DriveConverterSelect->Conversion.TEMP_RECORD_ACTIVE;
        return r;
    };
    d.driveConversionOffered = [](int32_t Drive_Record) {
        return DriveConversionOffered(Drive_Record, MainWindowHandle());
    };
    d.showMonitorPanel = ShowMonitorPanel;
    d.showDriveControl = [] { ShowDriveControl(); };
    // A window still to come joins here by setting its entry. The network
    // configurator comes with the drive link (its Setup.View.showNetworkConfigurator).
    return d;
}
