#pragma once
// The drive link form: the one object through which every exchange with a
// real drive passes, and the dialog in which the user chooses a drive and
// the way to reach it. Page 0 of MainPage is the drive selection page (its
// lists are served through a TDriveSelectionSide that the drive selection
// side of the program plugs in), page 1 the communication setup. The form
// owns the link and the plain classes that do the work: the setup logic,
// the drive scan, the heartbeat and the parameter transfers.

#include "CommSetupDialog.h"
#include "DriveLink.h"
#include "DriveScan.h"
#include "LinkHeartbeat.h"
#include "ParameterTransfer.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class TCommSetupPage;
class TDriveSelectionSide;

class TDrive_Select_Serial_Setup : public QDialog
{
    Q_OBJECT
public:
    explicit TDrive_Select_Serial_Setup(DriveLinkDevices devices = {}, QWidget* parent = nullptr);
    ~TDrive_Select_Serial_Setup() override;

    TDriveLink Link;
    TCommSetupDialog Setup;
    TDriveScan Scan;
    TLinkHeartbeat Heartbeat;
    TParameterTransfer Transfer;

    // The drive selection page and its lists (the form does not own the side).
    void setDriveSelection(TDriveSelectionSide* side, QWidget* page);
    TDriveSelectionSide* DriveSelection() const { return Setup.Selection; }

    QStackedWidget* MainPage = nullptr;
    TCommSetupPage* CommunicationSetupPage = nullptr;
    QLabel* lblComsetup = nullptr;
    QLabel* lblUSBComsetup = nullptr;
    QLabel* lblIPAddr = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnHelp = nullptr;
    QPushButton* BtnConfigureConnection = nullptr;
    QPushButton* BtnAbortScan = nullptr;

    // The operations other parts of the program call, by their names.
    bool open_communications() { return Link.open_communications(); }
    bool close_communications() { return Link.close_communications(); }
    void transfer_settings_to_comm_setup() { Setup.transfer_settings_to_comm_setup(); }
    void load_settings_drive_record(int32_t Drive_Record) { Setup.load_settings_drive_record(Drive_Record); }
    void save_settings_drive_record(int32_t Drive_Record) { Setup.save_settings_drive_record(Drive_Record); }
    bool Save_Serial_Setup() { return Setup.Save_Serial_Setup(); }
    void btnEthernetConfiguratorClick() { Setup.btnEthernetConfiguratorClick(); }
    void Serial_Heart_Beat(int32_t Drive_Record, uint8_t ADD) { Heartbeat.Serial_Heart_Beat(Drive_Record, ADD); }
    int32_t Serial_Status_Strength(int32_t Drive_Record) { return Heartbeat.Serial_Status_Strength(Drive_Record); }
    void Update_monitor_panel(int32_t Drive_Record, uint8_t ADD, const QString& SearchText, bool SearchActive)
    {
        Heartbeat.Update_monitor_panel(Drive_Record, ADD, SearchText, SearchActive);
    }
    bool ScanDriveSerialSetup(bool SHOW_STATUS_WINDOW) { return Scan.ScanDriveSerialSetup(SHOW_STATUS_WINDOW); }
    bool Read_All_Parameters_From_Drive(int32_t Drive_Record)
    {
        return Transfer.Read_All_Parameters_From_Drive(Drive_Record);
    }
    bool Compare_Parameters_With_Drive(int32_t Drive_Record)
    {
        return Transfer.Compare_Parameters_With_Drive(Drive_Record);
    }

    // Shows the logic's state in the window.
    void showState();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QWidget* buildDriveSelectionPage();
    void wire();

    QVBoxLayout* selectionArea_ = nullptr;
    QWidget* selectionPage_ = nullptr;
};

// Created once at start-up; null before that.
extern TDrive_Select_Serial_Setup* Drive_Select_Serial_Setup;
