#pragma once
// The drive link form: the "Drive Selection" page with the five dependent
// lists, the series picture and the scan, connect, select and cancel buttons,
// and the applying of a choice to a drive record of the network
// (Change_drive_setup). The communication setup page and the drive link
// belong to the same form; until they are part of it the calls the drive
// selection makes of them go through LinkCalls.

#include "DriveSelectionLists.h"
#include "model/CommSetup.h"
#include "model/TranslationStore.h"

#include <QByteArray>
#include <QDialog>
#include <cstdint>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;

// What the drive selection asks of the communication side. An empty entry
// does the least: no drive is found, nothing is written, nothing is open.
struct TDriveLinkCalls {
    // Scans the chosen medium; on success the lists show the drive found.
    std::function<bool(bool SHOW_STATUS_WINDOW)> ScanDriveSerialSetup;
    std::function<bool(QByteArray& ZendraData, bool SHOW_STATUS_WINDOW)> ScanAndReadZendraSetup;
    std::function<void(int32_t Mode)> SetZendraComport;
    std::function<bool()> Save_Serial_Setup;
    std::function<bool()> close_communications;
};

class TDrive_Select_Serial_Setup : public QDialog
{
    Q_OBJECT
public:
    explicit TDrive_Select_Serial_Setup(QWidget* parent = nullptr);
    ~TDrive_Select_Serial_Setup() override;

    // ---- Drive selection ------------------------------------------------------------------
    int32_t Private_Drive_Record = 1;
    // 1 accepted (connected after a scan, or "Select Drive"), 2 cancelled or closed.
    int32_t Communication_Window_Result = 2;
    TDriveSelectionLists Lists;
    bool& Updating_Drive_Series;
    bool& Updating_Software_Version;
    bool USB_DEVICE_CONNECTED = false;
    bool ZENDRA_CONNECTED = false;
    bool AbortAutoDriveScan = false;
    TsiLang siLang1;

    QTabWidget* PageControl;
    QWidget* DriveSelectionPage;
    QComboBox* DriveSeries_Combo;
    QComboBox* SoftwareVersion_Combo;
    QComboBox* ModelRating_Combo;
    QComboBox* ControlMethod_Combo;
    QComboBox* Initialization_Combo;
    QLabel* DriveImage;
    QLabel* NoImage;
    QRadioButton* SER1;
    QRadioButton* SER3;
    QLabel* LinkSerialSetup;
    QLabel* LinkUSBSetup;
    QLabel* lblInfoSm01;
    QLabel* lblInfoSm03;
    QLabel* lblComsetup;
    QLabel* lblUSBComsetup;
    QPushButton* btnScan;
    QPushButton* BtnAbortScan;
    QPushButton* btnConnect;
    QPushButton* btnOk;
    QPushButton* btnCancel;
    QCheckBox* Online_checkbox;

    bool Initialize_Drive_Series();
    bool Update_Software_Version_Series();
    bool Update_Model_Series();
    bool Update_ControlMode_Series();
    bool Update_InitMode_Series();
    void Set_ControlMode_Default();
    void Set_InitMode_Default(bool boolCheckProjectClosed);
    void Update_USB_Direct_Availability();
    void Update_Drive_Image();

    void DriveSeries_ComboPropertiesChange();
    void SoftwareVersion_ComboPropertiesChange();
    void Initialization_ComboPropertiesChange();
    void btnScanClick();
    void btnConnectClick();
    void btnCancelClick();
    void btnOkClick();
    void FormShow();

    // Shows the dialog (unless PassThrough) and applies the choice to the drive
    // record: -1 cancelled or refused, 1 a new series or version was written
    // (the drive's tables are to be built), 2 series and version stayed.
    int32_t Change_drive_setup(int32_t Drive_Record, bool PassThrough);

    // Shows the lists as they stand in the combo boxes.
    void ShowLists();

    // Asked before a change of series or version replaces the open project
    // (the main window's save question); true when the caller may go on.
    std::function<bool()> CheckProjectActiveSave;

    // ---- Communication setup --------------------------------------------------------------
    // The communication page joins PageControl; its settings live here.
    comm_setup_record Communication_Setup;
    TDriveLinkCalls LinkCalls;

    void load_settings_drive_record(int32_t Drive_Record);
    void save_settings_drive_record(int32_t Drive_Record);
    bool Save_Serial_Setup();
    bool ScanDriveSerialSetup(bool SHOW_STATUS_WINDOW);
    bool ScanAndReadZendraSetup(QByteArray& ZendraData, bool SHOW_STATUS_WINDOW);
    void SetZendraComport(int32_t Mode);
    bool close_communications();
    // The copy unit talks at 9600 baud (the third entry of the baud-rate list).
    void SelectCopyUnitBaudRate();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int r) override;

private:
    void buildWindow();
    // The role changes in place of Change_drive_setup; the result (-1 or 2).
    int32_t changeSetupInPlace(int32_t Drive_Record);
};

extern TDrive_Select_Serial_Setup* Drive_Select_Serial_Setup;
