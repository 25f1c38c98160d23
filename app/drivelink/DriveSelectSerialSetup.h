#pragma once
// The drive link form: the one object through which every exchange with a
// drive passes, and the dialog in which the user chooses a drive and the way
// to reach it. MainPage page 0 is the "Drive Selection" page (the five
// dependent lists, the series picture, the connection lines and the scan,
// connect, select and cancel buttons), page 1 the communication setup. The
// form owns the link and the plain classes that do the work: the selection
// lists, the setup logic, the drive scan, the heartbeat and the parameter
// transfers and writes; it serves its lists to the communication side as its
// TDriveSelectionSide. Applying a choice to a drive record of the network
// is Change_drive_setup.

#include "comm/DriveSelectionLists.h"
#include "comm/CommSetupDialog.h"
#include "comm/CopyUnitLink.h"
#include "comm/DriveLink.h"
#include "comm/DriveScan.h"
#include "comm/DriveSelectionSide.h"
#include "comm/LinkHeartbeat.h"
#include "comm/ParameterTransfer.h"
#include "comm/ParameterWrite.h"
#include "model/CommSetup.h"
#include "model/TranslationStore.h"

#include <QByteArray>
#include <QDialog>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class TCommSetupPage;

// What the drive selection asks of the copy unit's side (the copy-unit link
// unless replaced). An empty entry does the least: no copy unit is found.
struct TDriveLinkCalls {
    std::function<bool(QByteArray& ZendraData, bool SHOW_STATUS_WINDOW)> ScanAndReadZendraSetup;
};

class TDrive_Select_Serial_Setup : public QDialog, public TDriveSelectionSide
{
    Q_OBJECT
public:
    explicit TDrive_Select_Serial_Setup(QWidget* parent = nullptr);
    explicit TDrive_Select_Serial_Setup(DriveLinkDevices devices, QWidget* parent = nullptr);
    ~TDrive_Select_Serial_Setup() override;

    // ---- The link and the logic ---------------------------------------------------------
    TDriveLink Link;
    TCommSetupDialog Setup;
    TDriveScan Scan;
    TLinkHeartbeat Heartbeat;
    TParameterTransfer Transfer;
    TParameterWrite Write;
    TCopyUnitLink CopyUnit;
    TDriveSelectionLists Lists;
    TDriveLinkCalls LinkCalls;
    TsiLang siLang1;

    // The link's active settings, the dialog's state and the lists' flags, by their names.
    comm_setup_record& Communication_Setup;
    int32_t& Private_Drive_Record;
    // 1 accepted (connected after a scan, or "Select Drive"), 2 cancelled or closed.
    int32_t& Communication_Window_Result;
    bool& Updating_Drive_Series;
    bool& Updating_Software_Version;
    bool& USB_DEVICE_CONNECTED;
    bool& ZENDRA_CONNECTED;
    bool& AbortAutoDriveScan;

    // ---- Widgets --------------------------------------------------------------------------
    QStackedWidget* MainPage = nullptr;
    QWidget* DriveSelectionPage = nullptr;
    TCommSetupPage* CommunicationSetupPage = nullptr;
    QComboBox* DriveSeries_Combo = nullptr;
    QComboBox* SoftwareVersion_Combo = nullptr;
    QComboBox* ModelRating_Combo = nullptr;
    QComboBox* ControlMethod_Combo = nullptr;
    QComboBox* Initialization_Combo = nullptr;
    QLabel* DriveImage = nullptr;
    QLabel* NoImage = nullptr;
    QRadioButton* SER1 = nullptr;
    QRadioButton* SER2 = nullptr;
    QRadioButton* SER3 = nullptr;
    QLabel* LinkSerialSetup = nullptr;
    QLabel* LinkEthernetSetup = nullptr;
    QLabel* LinkUSBSetup = nullptr;
    QLabel* lblInfoSm01 = nullptr;
    QLabel* lblInfoSm02 = nullptr;
    QLabel* lblInfoSm03 = nullptr;
    QLabel* lblComsetup = nullptr;
    QLabel* lblIPAddr = nullptr;
    QLabel* lblUSBComsetup = nullptr;
    QPushButton* btnScan = nullptr;
    QPushButton* BtnAbortScan = nullptr;
    QPushButton* btnConnect = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    // The USB devices of the last discovery: the drive's USB port (and "USB DRIVER NOT
    // PRESENT" when its maker reads otherwise), the copy unit, a platform-series drive's
    // USB serial device and the boot-mode device.
    QLabel* USB_CONNECTED = nullptr;
    QLabel* USB_CONNECTED2 = nullptr;
    QLabel* USB_DISCONNECTED = nullptr;
    QLabel* DriverLabel = nullptr;
    QLabel* ZENDRA_FOUND = nullptr;
    QLabel* QORDRIVE_FOUND = nullptr;
    QLabel* BOOTFLASHPORT_FOUND = nullptr;
    QCheckBox* Online_checkbox = nullptr; // shows whether the dialog's project drive is online
    QProgressBar* ScanProgress = nullptr; // shown with BtnAbortScan

    // ---- Drive selection (also the communication side's TDriveSelectionSide) --------------
    bool Initialize_Drive_Series() override;
    bool Update_Software_Version_Series() override;
    bool Update_Model_Series() override;
    bool Update_ControlMode_Series() override;
    bool Update_InitMode_Series() override;
    void Set_ControlMode_Default() override;
    void Set_InitMode_Default(bool boolCheckProjectClosed) override;
    void Update_USB_Direct_Availability() override;
    void Update_Drive_Image() override;
    void Initialization_ComboPropertiesChange() override;
    int32_t itemIndex(DriveSelectionList list) const override;
    void setItemIndex(DriveSelectionList list, int32_t position) override;
    QString seriesText() const override;
    void SelectDriveRecord(int32_t Drive_Record) override;
    bool& Updating_Drive_Series_Flag() override { return Lists.Updating_Drive_Series; }
    bool& Updating_Software_Version_Flag() override { return Lists.Updating_Software_Version; }

    void DriveSeries_ComboPropertiesChange();
    void SoftwareVersion_ComboPropertiesChange();
    void btnScanClick();
    void btnConnectClick();
    void btnCancelClick();
    void btnOkClick();

    // Shows the dialog (unless PassThrough) and applies the choice to the drive
    // record: -1 cancelled or refused, 1 a new series or version was written
    // (the drive's tables are to be built), 2 series and version stayed.
    int32_t Change_drive_setup(int32_t Drive_Record, bool PassThrough);

    // Shows the lists as they stand in the combo boxes.
    void ShowLists();
    // Shows what the last USB discovery found: the indicators, and the USB line
    // in place of the serial one while the drive's USB port is there.
    void usbDevicesChanged();
    // Shows the logic's state (fields, summaries, buttons) in the window.
    void showState();

    // Asked before a change of series or version replaces the open project
    // (the main window's save question); true when the caller may go on.
    std::function<bool()> CheckProjectActiveSave;

    // ---- Communication: the operations other parts of the program call, by their names ----
    bool open_communications() { return Link.open_communications(); }
    bool close_communications() { return Link.close_communications(); }
    void transfer_settings_to_comm_setup();
    void load_settings_drive_record(int32_t Drive_Record) { Setup.load_settings_drive_record(Drive_Record); }
    void save_settings_drive_record(int32_t Drive_Record);
    // The drive found is to be online: the next save of the settings into a
    // drive record puts it online while the link is open.
    void ChooseOnline();
    bool Save_Serial_Setup() { return Setup.Save_Serial_Setup(); }
    std::vector<int32_t> btnEthernetConfiguratorClick() { return Setup.btnEthernetConfiguratorClick(); }
    bool ScanDriveSerialSetup(bool SHOW_STATUS_WINDOW);
    bool ScanAndReadZendraSetup(QByteArray& ZendraData, bool SHOW_STATUS_WINDOW);
    void SetZendraComport(int32_t Mode);
    // The copy unit talks at 9600 baud (the third entry of the baud-rate list).
    void SelectCopyUnitBaudRate();
    void Serial_Heart_Beat(int32_t Drive_Record, uint8_t ADD) { Heartbeat.Serial_Heart_Beat(Drive_Record, ADD); }
    int32_t Serial_Status_Strength(int32_t Drive_Record) { return Heartbeat.Serial_Status_Strength(Drive_Record); }
    void Update_monitor_panel(int32_t Drive_Record, uint8_t ADD, const QString& SearchText, bool SearchActive)
    {
        Heartbeat.Update_monitor_panel(Drive_Record, ADD, SearchText, SearchActive);
    }
    bool Read_All_Parameters_From_Drive(int32_t Drive_Record)
    {
        return Transfer.Read_All_Parameters_From_Drive(Drive_Record);
    }
    bool Compare_Parameters_With_Drive(int32_t Drive_Record)
    {
        return Transfer.Compare_Parameters_With_Drive(Drive_Record);
    }

    // Showing (FormShow) fills the window before it appears, so that it opens at the size of what it shows.
    void setVisible(bool visible) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void done(int r) override;

private:
    void buildWindow();
    QWidget* buildDriveSelectionPage();
    QLayout* buildUsbIndicators(QWidget* parent);
    void wireLogic();
    // The role changes in place of Change_drive_setup; the result (-1 or 2). online:
    // whether the drive was online when the choice began.
    int32_t changeSetupInPlace(int32_t Drive_Record, bool online);
    // Tells the user of a lost link once no request runs any longer.
    void tellLinkLossWhenIdle();

    // The link is being reopened, tested or a drive scanned: the dialog's commands wait.
    bool setupBusy_ = false;
};

extern TDrive_Select_Serial_Setup* Drive_Select_Serial_Setup;
