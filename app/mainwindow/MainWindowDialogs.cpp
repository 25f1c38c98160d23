#include "MainWindowDialogs.h"

#include "app/dialogs/InformationWindows.h"
#include "app/drivelink/DriveSelectSerialSetup.h"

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
    // Each window still to come sets its entry here when it joins the program:
    // d.showUpdateDialog                     the update dialog
    // d.showDriveConversion                  the drive conversion window
    // d.showMonitorPanel, d.showDriveControl the monitor panel and the drive control window
    // The network configurator joins through the drive link (its showNetworkConfigurator).
    return d;
}
