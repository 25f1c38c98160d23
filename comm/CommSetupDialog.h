#pragma once
// The communication side of the drive link dialog: its fields, the settings
// kept per user (key SOFTWARE\KORVANE\TVMAXSIM\COMM), the copies between the
// fields, the link's active settings and a project drive's Comm_setup, the
// connection summaries, the page commands, the connection test and the
// Network Configurator hand-over. A plain class: the page widget shows its
// fields, the form owns it.

#include "CommSetupFields.h"
#include "model/TranslationStore.h"
#include "model/uReg.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class TDriveLink;
class TDriveSelectionSide;

inline const QString kCommSettingsKeyPath = QStringLiteral("SOFTWARE\\KORVANE\\TVMAXSIM\\COMM");

// What the Network Configurator window reports when it closes.
struct NetworkConfiguratorResult {
    bool boolIPTransfer = false;
    bool AllDevicesSelected = false; // else a single device (SingleDeviceSelected)
    QString strIPSelected;
    QList<std::pair<QString, QString>> devices; // IP address and device type of each device found
    uint16_t modbusPort = 502;                  // the port the cards serve Modbus TCP on
};

// The connection summaries of the drive selection page.
struct CommSetupSummary {
    QString lblComsetup;
    QString lblUSBComsetup;
    QString lblIPAddr;
    QString lblIPAddrHint;
};

// The serial line's summary on the drive selection page: "[/dev/ttyUSB0 :1F - RS232/OPR]".
QString SerialSetupSummary(const QString& device, const QString& address, bool rs232, const TsiLang& texts);

class TCommSetupDialog
{
public:
    explicit TCommSetupDialog(TDriveLink& link);

    CommSetupFields Fields;
    TReg REGIST;
    TsiLang siLang1;
    TDriveSelectionSide* Selection = nullptr;

    int32_t Serial_Medium_Default = 0;
    int32_t Serial_Connection_Default = 0;
    int32_t Communication_Window_Result = 2;
    int32_t Private_Drive_Record = 1;
    bool btnEthernetConfiguratorVisible = false;
    bool BtnAbortScanVisible = false;
    bool DriveSelectionButtonsEnabled = true; // btnOk, btnScan, btnConnect

    // What the window does for the logic (all optional).
    struct ViewHooks {
        std::function<void()> fieldsChanged; // show Fields again
        std::function<void()> closeForm;
        std::function<void()> beep; // the warning sound of a field out of range
        std::function<void(const QString& topic)> showHelp;
        std::function<NetworkConfiguratorResult()> showNetworkConfigurator;
        std::function<void(bool visible, bool enabled)> databaseAbortButton; // the status window's Abort
    } View;

    // The registry.
    bool Load_Serial_Setup();
    bool Save_Serial_Setup();
    // Fields -> the link's Communication_Setup, the watchdog interval and the connection texts.
    void transfer_settings_to_comm_setup();
    // A project drive's selection and settings -> the dialog; the dialog -> the drive's Comm_setup.
    void load_settings_drive_record(int32_t Drive_Record);
    void save_settings_drive_record(int32_t Drive_Record);
    void SetIPAddress(const QString& strIPAddress, const QString& strDescription, int32_t intField);

    CommSetupSummary ConnectionSummary() const;

    // Pages.
    void MainPageChange(int32_t page);
    void CommunicationPageChange();
    void SER1Click();
    void SER2Click();
    void SER3Click();
    void LinkSerialSetupClick();
    void LinkEthernetSetupClick();
    void LinkUSBSetupClick();
    void BtnConfigureConnectionClick();
    void CloseCommSetupClick();

    // Commands.
    void btnOkClick();
    void btnTestClick();
    void btnHelpClick();
    // The Network Configurator hand-over; the entries it filled (0 the direct
    // IP, 1..8 the stations), none when nothing was handed over.
    std::vector<int32_t> btnEthernetConfiguratorClick();
    // Copies those entries' address, port and name into a drive's record.
    void save_ip_entries_drive_record(int32_t Drive_Record, const std::vector<int32_t>& Entries) const;

    // A field check when the field is entered or left: the field gets the
    // checked text, a range warning is shown with a beep.
    void CheckField(CommField field, QString& text);
    // Tells that a field did not take a typed character or a pasted text; it keeps Kept.
    void RefusedFieldInput(CommField field, const QString& offered, bool pasted, const QString& kept);
    // An IP address field (0 the direct IP, 1..8 the stations) left with its
    // text: an IPv4 address or host name goes into the field; anything else
    // is refused with a warning and a beep, and the field keeps its value.
    void CheckIpAddress(int32_t entry, const QString& text);

    // The form's life.
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormDestroy();

private:
    void fieldsChanged();
    void warn(const std::optional<QString>& warning);
    void selectMediumPage(int32_t medium);
    void fillFieldsFromRecord();

    TDriveLink& link_;
    // The serial device whose place in the system's list the settings' PORT
    // holds (as loaded or last saved): saving it again needs no look at the list.
    QString portIndexDevice_;
};
