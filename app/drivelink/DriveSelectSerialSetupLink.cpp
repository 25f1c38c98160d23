// The drive link form's communication side: the logic's hooks into the
// window and the main window, and the operations that take the page's fields first.

#include "DriveSelectSerialSetup.h"
#include "ProgramDriveLink.h"
#include "app/dialogs/InformationWindows.h"
#include "comm/DatabaseStatusAccess.h"
#include "comm/forms/CommSetupPage.h"
#include "comm/forms/EthernetConfigurator.h"
#include "model/DriveLinkSeam.h"
#include "platform/ModalSeam.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTimer>

void TDrive_Select_Serial_Setup::wireLogic()
{
    Setup.Selection = this;
    Scan.Selection = this;
    CopyUnit.Selection = this;
    CopyUnit.View.showSerialSummary = [this](const QString& text) { lblComsetup->setText(text); };
    Link.View.SetZendraComport = [this](int32_t mode) { CopyUnit.SetZendraComport(mode); };
    Link.View.SetQORComport = [this](int32_t mode) { CopyUnit.SetQORComport(mode); };
    LinkCalls.ScanAndReadZendraSetup = [this](QByteArray& data, bool showStatus) {
        return CopyUnit.ScanAndReadZendraSetup(data, showStatus);
    };

    Link.View.setSetupButtonsEnabled = [this](bool enabled) {
        setupBusy_ = !enabled;
        showState();
    };
    Link.View.onlineCheckboxCleared = [this] {
        Setup.Fields.online = false;
        showState();
    };
    Link.View.linkClosed = [this](bool lost) {
        Setup.Fields.online = false;
        showState();
        RefreshMainWindowStatus();
        if (lost && Link.LinkLossUntold())
            tellLinkLossWhenIdle();
    };
    // Every window that shows the link's state shows it as it changes.
    connect(&Link, &TDriveLink::stateChanged, this, [] { ShowLinkStateInMainWindow(); });
    Link.View.usbDevicesChanged = [this] { usbDevicesChanged(); };
    Link.View.transferSettingsToCommSetup = [this] { transfer_settings_to_comm_setup(); };
    Link.View.closeDatabaseProgress = [] { HideDatabaseStatus(); };

    Setup.View.fieldsChanged = [this] { showState(); };
    Setup.View.closeForm = [this] { done(Communication_Window_Result == 1 ? Accepted : Rejected); };
    Setup.View.beep = [] { QApplication::beep(); };
    Setup.View.showHelp = ShowHelpTopic;
    Setup.View.showNetworkConfigurator = [this] { return ShowETHForm(isVisible() ? this : parentWidget()); };

    Scan.View.transferSettings = Link.View.transferSettingsToCommSetup;
    Scan.View.setTestBar = [this](int32_t percent) {
        Setup.Fields.testBar = percent;
        showState();
    };
    Scan.View.setAbortScanVisible = [this](bool visible) {
        Setup.BtnAbortScanVisible = visible;
        showState();
    };

    JoinHeartbeatToMainWindow(Heartbeat);
    Heartbeat.Calls.save_settings_drive_record = [this](int32_t d) { save_settings_drive_record(d); };
    Heartbeat.Calls.medium = [this] { return Setup.Fields.medium; };

    SetDriveLinkHardTerminateHandler([this] {
        Link.boolHardTerminateCommunication = true;
        Link.waiter().wake();
    });
}

void TDrive_Select_Serial_Setup::tellLinkLossWhenIdle()
{
    // The loss is seen inside the medium's own event; a request that ran then
    // may tell it itself. Asked from the event loop, after that request, and
    // once the box the user may be reading is closed.
    constexpr int kRetryMs = 100;
    QTimer::singleShot(0, this, [this] {
        if (!Link.LinkLossUntold())
            return;
        if (Link.SerialLockout || Link.waiter().waiting() || modal::asking()) {
            QTimer::singleShot(kRetryMs, this, [this] { tellLinkLossWhenIdle(); });
            return;
        }
        Link.reportLinkLost(Link.driveNameOf(Active_Drive_Record));
    });
}

void TDrive_Select_Serial_Setup::showState()
{
    if (!CommunicationSetupPage)
        return;
    const CommSetupFields& f = Setup.Fields;
    MainPage->setCurrentIndex(f.mainPage);
    CommunicationSetupPage->showFields();
    const CommSetupSummary summary = Setup.ConnectionSummary();
    lblComsetup->setText(summary.lblComsetup);
    lblUSBComsetup->setText(summary.lblUSBComsetup);
    lblIPAddr->setText(summary.lblIPAddr);
    lblIPAddr->setToolTip(summary.lblIPAddrHint);
    SER1->setChecked(f.medium == 0);
    SER2->setChecked(f.medium == 1);
    SER3->setChecked(f.medium == 2);
    // The state the status bar shows too, not a copy of it.
    Online_checkbox->setChecked(ProjectDriveOnline(Private_Drive_Record));
    // While the link is reopened, tested or a drive scanned, only Stop Scan and Help act.
    for (QPushButton* b : {btnOk, btnScan, btnConnect})
        b->setEnabled(!setupBusy_ && Setup.DriveSelectionButtonsEnabled);
    btnCancel->setEnabled(!setupBusy_);
    MainPage->setEnabled(!setupBusy_);
    // Stop Scan takes Scan Drive's place: the one that goes hides first, since
    // shown together for a moment the two would widen the window.
    QPushButton* going = Setup.BtnAbortScanVisible ? btnScan : BtnAbortScan;
    QPushButton* coming = Setup.BtnAbortScanVisible ? BtnAbortScan : btnScan;
    going->hide();
    coming->show();
    ScanProgress->setVisible(Setup.BtnAbortScanVisible);
    ScanProgress->setValue(f.testBar);
}

void TDrive_Select_Serial_Setup::transfer_settings_to_comm_setup()
{
    CommunicationSetupPage->takeFields();
    Setup.transfer_settings_to_comm_setup();
}

void TDrive_Select_Serial_Setup::save_settings_drive_record(int32_t Drive_Record)
{
    CommunicationSetupPage->takeFields();
    Setup.save_settings_drive_record(Drive_Record);
    showState();
}

void TDrive_Select_Serial_Setup::ChooseOnline()
{
    Setup.Fields.online = true;
}

bool TDrive_Select_Serial_Setup::ScanDriveSerialSetup(bool SHOW_STATUS_WINDOW)
{
    CommunicationSetupPage->takeFields();
    const bool found = Scan.ScanDriveSerialSetup(SHOW_STATUS_WINDOW);
    ShowLists();
    Update_Drive_Image();
    return found;
}

bool TDrive_Select_Serial_Setup::ScanAndReadZendraSetup(QByteArray& ZendraData, bool SHOW_STATUS_WINDOW)
{
    if (!LinkCalls.ScanAndReadZendraSetup)
        return false;
    const bool found = LinkCalls.ScanAndReadZendraSetup(ZendraData, SHOW_STATUS_WINDOW);
    ShowLists();
    return found;
}

void TDrive_Select_Serial_Setup::SetZendraComport(int32_t Mode)
{
    if (Link.View.SetZendraComport)
        Link.View.SetZendraComport(Mode);
}

void TDrive_Select_Serial_Setup::SelectCopyUnitBaudRate()
{
    Setup.Fields.baudrate = 2;
    Communication_Setup.Baudrate = 2;
    showState();
}
