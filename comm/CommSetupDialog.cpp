/*
 * Moves the connection settings between four places: the editable Fields, the settings store
 * behind REGIST, the link's Communication_Setup and the Comm_setup of a drive record.
 * Load_Serial_Setup and fillFieldsFromRecord fill Fields; Save_Serial_Setup and
 * transfer_settings_to_comm_setup carry them out again, turning the texts of numeric fields into
 * numbers through CommFieldValue. Edits reach the link only with a transfer, so commands that use
 * the link transfer first. After a change the View callbacks tell the form, and each callback is
 * tested before use because it may be unset.
 */
#include "CommSetupDialog.h"
#include "model/CatalogueLookups.h"

#include "DatabaseStatusAccess.h"
#include "DriveLink.h"
#include "DriveLinkTexts.h"
#include "DriveSelectionSide.h"
#include "SerialPortNames.h"
#include "model/Catalogue.h"
#include "model/DriveRecords.h"
#include "model/DrvDatabase.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "model/SharedHelpers.h"
#include "model/uReg.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"
#include "platform/uHelp.h"

namespace
{

const QString MAIN = QStringLiteral("MAIN");
const QString SERIAL = QStringLiteral("SERIAL");
const QString ETHERNET = QStringLiteral("ETHERNET_MBTCP");

// Replaces a value outside the range instead of clamping it: a stored station address of 300
// becomes the fallback 31, not 254.
int32_t inRange(int32_t value, int32_t lo, int32_t hi, int32_t fallback)
{
    return value < lo || value > hi ? fallback : value;
}

// Row 0 uses the bare key and the others add their number, so the keys run IP, IP1, IP2 up to IP8.
QString rowSuffix(int row)
{
    return row == 0 ? QString() : QString::number(row);
}

// How a port shows in the connection texts: its device, "-" for none.
QString portText(const QString& device)
{
    return device.isEmpty() ? QStringLiteral("-") : device;
}

// protocol and Address_Offset by medium.
void setProtocolOfMedium(comm_setup_record& s)
{
    switch (s.Serial_Medium) {
    case 1:
        s.protocol = 1;
        s.Address_Offset = 1;
        break;
    case 2:
        s.protocol = 2;
        s.Address_Offset = 0;
        break;
    // Medium 0 and any unknown medium, a negative one included, get the serial values.
    default:
        s.protocol = 0;
        s.Address_Offset = 0;
        break;
    }
    // A medium without an entry in the table leaves Active_Medium as it was; the check also keeps
    // the index inside the table.
    if (s.Serial_Medium >= 0 && s.Serial_Medium < SerialMediumTxt.size())
        s.Active_Medium = SerialMediumTxt[s.Serial_Medium];
}

} // namespace

// Writes the opening bracket, the port and the address; what follows the address, a closing
// bracket included, has to come from the text IDS_245 or IDS_246.
QString SerialSetupSummary(const QString& device, const QString& address, bool rs232, const TsiLang& texts)
{
    return u'[' + portText(device.trimmed()) + QStringLiteral(" :") + address +
           texts[rs232 ? QStringLiteral("IDS_245") : QStringLiteral("IDS_246")];
}

// Sets up the store's path and the texts but reads no settings; FormCreate does that.
TCommSetupDialog::TCommSetupDialog(TDriveLink& link) : link_(link)
{
    REGIST.setPath(kCommSettingsKeyPath);
    siLang1 = DriveLinkFormTexts();
}

void TCommSetupDialog::fieldsChanged()
{
    if (View.fieldsChanged)
        View.fieldsChanged();
}

// ---- the registry

bool TCommSetupDialog::Load_Serial_Setup()
{
    CommSetupFields& f = Fields;
    REGIST.Open();
    const int32_t medium = inRange(REGIST.ReadInteger(MAIN, QStringLiteral("MEDIUM"), 0), 0, 2, 0);
    const int32_t connection = inRange(REGIST.ReadInteger(MAIN, QStringLiteral("CONNECTIONTYPE"), 0), 0, 1, 0);
    // The device path; settings from before it was kept name a port index only.
    const int32_t port =
        inRange(REGIST.ReadInteger(SERIAL, QStringLiteral("PORT"), 0), 0, kSerialPortIndexCount - 1, 0);
    const QString device = REGIST.ReadString(SERIAL, QStringLiteral("PORT_DEVICE"), QString()).trimmed();
    // A stored device path wins over the port index, which serves only when the path is blank.
    f.comportDevice = device.isEmpty() ? SerialPortDeviceName(port) : device;
    // Remembers which device the stored PORT belongs to, so that Save_Serial_Setup looks up the
    // port list only after a change.
    portIndexDevice_ = f.comportDevice.trimmed();
    f.parity = inRange(REGIST.ReadInteger(SERIAL, QStringLiteral("PARITY"), 0), 0, 2, 0);
    f.baudrate = inRange(REGIST.ReadInteger(SERIAL, QStringLiteral("BAUDRATE"), 2), 0, 6, 2);
    f.address = StationAddressText(inRange(REGIST.ReadInteger(SERIAL, QStringLiteral("ADDRESS"), 31), 1, 254, 31));
    f.address2 = StationAddressText(inRange(REGIST.ReadInteger(SERIAL, QStringLiteral("ADDRESS2"), 31), 1, 254, 31));
    f.echoBack = REGIST.ReadBoolean(SERIAL, QStringLiteral("ECHOBACK"), false);
    f.rtsControl = REGIST.ReadBoolean(SERIAL, QStringLiteral("RTSCONTROL"), false);
    f.transmissionDelay =
        QString::number(inRange(REGIST.ReadInteger(SERIAL, QStringLiteral("TRANSMISSION_DELAY"), 1), 0, 100, 1));
    f.responseDelay =
        QString::number(inRange(REGIST.ReadInteger(SERIAL, QStringLiteral("RESPONSE_DELAY"), 10), 10, 5000, 10));
    // The Ethernet delays have five rows, 0 to 4, while there are nine address entries, 0 to 8;
    // DelayRowOfStation gives the row for a station.
    for (int row = 0; row <= 4; ++row)
        f.transmissionDelayIp[row] = QString::number(inRange(
            REGIST.ReadInteger(ETHERNET, QStringLiteral("TRANSMISSION_DELAY_IP") + rowSuffix(row), 0), 0, 100, 0));
    for (int row = 0; row <= 4; ++row)
        f.responseDelayIp[row] = QString::number(inRange(
            REGIST.ReadInteger(ETHERNET, QStringLiteral("RESPONSE_DELAY_IP") + rowSuffix(row), 1000), 10, 50000, 1000));
    for (int i = 0; i <= 8; ++i) {
        const QString ip = REGIST.ReadString(ETHERNET, QStringLiteral("IP") + rowSuffix(i), kDefaultIpAddress);
        // Text that is neither an IP address nor a host name is replaced, so each entry holds
        // something usable as a target.
        f.ipAddress[i] = IsIpAddressOrHostName(ip) ? ip : kDefaultIpAddress;
    }
    for (int i = 0; i <= 8; ++i)
        f.ipPort[i] = QString::number(
            inRange(REGIST.ReadInteger(ETHERNET, QStringLiteral("PORTNO") + rowSuffix(i), 502), 1, 32768, 502));
    // The unsigned cast lets one comparison catch both ends: -1 becomes 4294967295, which is above
    // 8, and so selects entry 0.
    auto selection = static_cast<uint32_t>(REGIST.ReadInteger(ETHERNET, QStringLiteral("IP_SELECT"), 0));
    if (selection > 8)
        selection = 0;
    // Names exist for stations 1 to 8 only; entry 0 is the plain address without a station name.
    for (int i = 1; i <= 8; ++i)
        f.stationName[i] =
            REGIST.ReadString(ETHERNET, QStringLiteral("STATION%1").arg(i), QStringLiteral("Drive %1").arg(i))
                .left(kMaxStationNameLength);

    Serial_Medium_Default = medium;
    // Sets both the medium and the page, and already notifies the form. Fields assigned after this
    // reach it with the last fieldsChanged below.
    selectMediumPage(medium);
    Serial_Connection_Default = connection;
    f.connectionType = connection;
    f.ipSelection = static_cast<int32_t>(selection);
    // Writes the checked value back, so a stored selection outside 0 to 8 is put right at once.
    REGIST.WriteInteger(ETHERNET, QStringLiteral("IP_SELECT"), f.ipSelection);
    REGIST.Close();
    fieldsChanged();
    return true;
}

bool TCommSetupDialog::Save_Serial_Setup()
{
    const CommSetupFields& f = Fields;
    // Some sixty values: the settings file is written once, at the end.
    const platform::SettingsBatch batch = REGIST.WriteBatch();
    REGIST.Open();
    // The same limits as in the load: a medium outside 0 to 2 is stored as 0.
    const int32_t medium = f.medium >= 0 && f.medium <= 2 ? f.medium : 0;
    REGIST.WriteInteger(MAIN, QStringLiteral("MEDIUM"), medium);
    Serial_Medium_Default = medium;
    const int32_t connection = f.connectionType == 1 ? 1 : 0;
    REGIST.WriteInteger(MAIN, QStringLiteral("CONNECTIONTYPE"), connection);
    Serial_Connection_Default = connection;
    // PORT stays the port index that readers of the index alone understand;
    // a device the system does not list leaves it as it was. The list is
    // looked at only for another device (it walks the system's device tree).
    const QString device = f.comportDevice.trimmed();
    if (device != portIndexDevice_) {
        const int32_t port = SystemSerialPortIndex(device);
        if (port >= 0 && port < kSerialPortIndexCount)
            REGIST.WriteInteger(SERIAL, QStringLiteral("PORT"), port);
        // Set even when the system does not list the device, so later saves of the same device do
        // not walk the port list again.
        portIndexDevice_ = device;
    }
    REGIST.WriteString(SERIAL, QStringLiteral("PORT_DEVICE"), device);
    // Parity and baud rate are list positions and go out as they stand; Load_Serial_Setup checks
    // their ranges when it reads them back.
    REGIST.WriteInteger(SERIAL, QStringLiteral("PARITY"), f.parity);
    REGIST.WriteInteger(SERIAL, QStringLiteral("BAUDRATE"), f.baudrate);
    REGIST.WriteInteger(SERIAL, QStringLiteral("ADDRESS"), CommFieldValue(CommField::Address, f.address));
    REGIST.WriteInteger(SERIAL, QStringLiteral("ADDRESS2"), CommFieldValue(CommField::Address, f.address2));
    REGIST.WriteBoolean(SERIAL, QStringLiteral("ECHOBACK"), f.echoBack);
    REGIST.WriteBoolean(SERIAL, QStringLiteral("RTSCONTROL"), f.rtsControl);
    REGIST.WriteInteger(SERIAL, QStringLiteral("TRANSMISSION_DELAY"),
                        CommFieldValue(CommField::TransmissionDelay, f.transmissionDelay));
    REGIST.WriteInteger(SERIAL, QStringLiteral("RESPONSE_DELAY"),
                        CommFieldValue(CommField::ResponseDelay, f.responseDelay));
    for (int row = 0; row <= 4; ++row)
        REGIST.WriteInteger(ETHERNET, QStringLiteral("TRANSMISSION_DELAY_IP") + rowSuffix(row),
                            CommFieldValue(CommField::TransmissionDelayEthernet, f.transmissionDelayIp[row]));
    for (int row = 0; row <= 4; ++row)
        REGIST.WriteInteger(ETHERNET, QStringLiteral("RESPONSE_DELAY_IP") + rowSuffix(row),
                            CommFieldValue(CommField::ResponseDelayEthernet, f.responseDelayIp[row]));
    for (int i = 0; i <= 8; ++i)
        REGIST.WriteString(ETHERNET, QStringLiteral("IP") + rowSuffix(i), f.ipAddress[i]);
    for (int i = 0; i <= 8; ++i)
        REGIST.WriteString(ETHERNET, QStringLiteral("PORTNO") + rowSuffix(i), f.ipPort[i]);
    for (int i = 1; i <= 8; ++i)
        REGIST.WriteString(ETHERNET, QStringLiteral("STATION%1").arg(i), f.stationName[i]);
    REGIST.WriteInteger(ETHERNET, QStringLiteral("IP_SELECT"),
                        f.ipSelection >= 0 && f.ipSelection <= 8 ? f.ipSelection : 0);
    REGIST.Close();

    // The last series is known only with a drive selection attached. It goes into the live options
    // if there are any, and to the setup key in either case.
    if (Selection) {
        const QString series = Selection->seriesText();
        if (TPSetupOptions* options = MutableSetupOptions())
            options->LastDriveSeriesName = series;
        TReg setup;
        setup.setPath(kSetupKeyPath);
        setup.WriteString(kSetupSection, QStringLiteral("LastDriveSeries_CMTivera"), series);
    }
    return true;
}

// ---- copies

void TCommSetupDialog::transfer_settings_to_comm_setup()
{
    const CommSetupFields& f = Fields;
    comm_setup_record& s = link_.Communication_Setup;
    s.Comport_Device = f.comportDevice.trimmed();
    // The index is looked up afresh from the device path, since the path is what the user chose.
    s.Comport = SystemSerialPortIndex(s.Comport_Device);
    s.Serial_Medium = f.medium >= 0 && f.medium <= 2 ? f.medium : 0;
    s.Serial_Connection_Type = f.connectionType == 1 ? 1 : 0;
    setProtocolOfMedium(s);
    s.Baudrate = f.baudrate;
    s.Parity = f.parity;
    s.Stop_bits = f.stopBits;
    s.Serial_Address = CommFieldValue(CommField::Address, f.address);
    s.Serial_Address2 = CommFieldValue(CommField::Address, f.address2);
    s.Transmission_Delay = CommFieldValue(CommField::TransmissionDelay, f.transmissionDelay);
    s.Response_Delay = CommFieldValue(CommField::ResponseDelay, f.responseDelay);
    s.Echo_back_suppression = f.echoBack;
    s.RTS_Control = f.rtsControl;
    for (int i = 0; i <= 8; ++i) {
        s.IP_Address[i] = f.ipAddress[i];
        s.IP_Port[i] = f.ipPort[i];
        s.User_Named_IP_Address[i] = f.stationName[i];
    }
    for (int row = 0; row <= 4; ++row) {
        s.Transmission_Delay_IP[row] = CommFieldValue(CommField::TransmissionDelayEthernet, f.transmissionDelayIp[row]);
        s.Response_Delay_IP[row] = CommFieldValue(CommField::ResponseDelayEthernet, f.responseDelayIp[row]);
    }
    s.IP_Selection = f.ipSelection >= 0 && f.ipSelection <= 8 ? f.ipSelection : 0;

    // The interval depends on the medium. Serial takes the response delay as it is; Ethernet takes
    // a tenth of the delay in the selected station's row, so 1000 gives 100, and the integer
    // division drops any remainder; USB uses a fixed 25.
    switch (s.Serial_Medium) {
    case 0:
        link_.SetWatchdogInterval(s.Response_Delay);
        break;
    case 1:
        link_.SetWatchdogInterval(s.Response_Delay_IP[DelayRowOfStation(s.IP_Selection)] / 10);
        break;
    case 2:
        link_.SetWatchdogInterval(25);
        break;
    default:
        break;
    }

    switch (s.Serial_Medium) {
    case 0:
        s.Active_Connection_Str = siLang1[QStringLiteral("IDS_265")] + portText(s.Comport_Device) +
                                  siLang1[QStringLiteral("IDS_266")] + f.address + u']';
        s.Active_Connection_Str_Hint.clear();
        break;
    case 1: {
        const int32_t n = s.IP_Selection;
        const QString ip = siLang1[QStringLiteral("IDS_268")] + s.IP_Address[n] + u':' + s.IP_Port[n] + u']';
        // A named station shows its name and moves the address to the hint. Entry 0 and stations
        // without a name show the address itself and need no hint.
        if (n > 0 && !s.User_Named_IP_Address[n].isEmpty()) {
            s.Active_Connection_Str = siLang1[QStringLiteral("IDS_267")] + s.User_Named_IP_Address[n] + u'>';
            s.Active_Connection_Str_Hint = ip;
        } else {
            s.Active_Connection_Str = ip;
            s.Active_Connection_Str_Hint.clear();
        }
        break;
    }
    // USB has no port or address to show, so both texts are emptied; otherwise those of an earlier
    // medium would stay.
    default:
        s.Active_Connection_Str.clear();
        s.Active_Connection_Str_Hint.clear();
        break;
    }
    s.Online_Active = f.online;
}

// Stores the current fields in a drive's record by way of the link's setup. Records count from 1,
// and a number beyond the drives in the project brings up a message and changes neither the link
// nor the record.
void TCommSetupDialog::save_settings_drive_record(int32_t Drive_Record)
{
    if (Drive_Record < 1 || Drive_Record > kMaxDrives || Drive_Record > Project_Network.Number_of_Drives_On_Network) {
        ShowErrorMessage(siLang1[QStringLiteral("IDS_244")]);
        return;
    }
    // Must run before the copy, or the record would get the link's earlier settings instead of
    // what the fields hold now.
    transfer_settings_to_comm_setup();
    comm_setup_record& s = DriveRecord(Drive_Record).Comm_setup;
    s = link_.Communication_Setup;
    // Online means reached through the open link (a copy unit's port, for one, is closed again).
    s.Online_Active = s.Online_Active && link_.COMM_OPEN();
}

// The way back from transfer_settings_to_comm_setup: numbers become field texts again. The medium,
// its page and the online flag are left to load_settings_drive_record.
void TCommSetupDialog::fillFieldsFromRecord()
{
    const comm_setup_record& s = link_.Communication_Setup;
    CommSetupFields& f = Fields;
    f.comportDevice = SerialPortDeviceOf(s);
    f.baudrate = s.Baudrate;
    f.parity = s.Parity;
    f.stopBits = s.Stop_bits;
    f.address = StationAddressText(s.Serial_Address);
    f.address2 = StationAddressText(s.Serial_Address2);
    f.transmissionDelay = QString::number(s.Transmission_Delay);
    f.responseDelay = QString::number(s.Response_Delay);
    f.echoBack = s.Echo_back_suppression;
    f.rtsControl = s.RTS_Control;
    for (int i = 0; i <= 8; ++i) {
        f.ipAddress[i] = s.IP_Address[i];
        f.ipPort[i] = s.IP_Port[i];
        f.stationName[i] = s.User_Named_IP_Address[i];
    }
    for (int row = 0; row <= 4; ++row) {
        f.transmissionDelayIp[row] = QString::number(s.Transmission_Delay_IP[row]);
        f.responseDelayIp[row] = QString::number(s.Response_Delay_IP[row]);
    }
    f.connectionType = s.Serial_Connection_Type == 1 ? 1 : 0;
}

// Makes a drive record current: its setup is copied to the link and then shown in the fields. A
// number outside the project's drives brings up a message and leaves everything as it was.
void TCommSetupDialog::load_settings_drive_record(int32_t Drive_Record)
{
    if (Drive_Record < 1 || Drive_Record > kMaxDrives || Drive_Record > Project_Network.Number_of_Drives_On_Network) {
        ShowErrorMessage(siLang1[QStringLiteral("IDS_244")]);
        return;
    }
    if (Selection)
        Selection->SelectDriveRecord(Drive_Record);

    link_.Communication_Setup = DriveRecord(Drive_Record).Comm_setup;
    comm_setup_record& s = link_.Communication_Setup;
    Fields.online = s.Online_Active;
    // A negative medium marks a record with no connection of its own, so the fields get the stored
    // defaults instead. This branch fills Fields only; the link's copy keeps the negative medium
    // until the next transfer.
    if (s.Serial_Medium < 0) {
        Load_Serial_Setup();
        selectMediumPage(Serial_Medium_Default);
    } else {
        fillFieldsFromRecord();
        // Works the protocol and address offset out again from the medium, so that they match it
        // whatever the record held.
        setProtocolOfMedium(s);
        // A medium above 2 has no page and shows as serial.
        selectMediumPage(s.Serial_Medium == 1 || s.Serial_Medium == 2 ? s.Serial_Medium : 0);
    }
    if (Selection)
        Selection->Update_Drive_Image();
    fieldsChanged();
}

// Entry 0 takes the address alone, and its description is ignored; entries 1 to 8 take both. Texts
// are cut to the field lengths, and any other entry number changes nothing and does not notify the
// form.
void TCommSetupDialog::SetIPAddress(const QString& strIPAddress, const QString& strDescription, int32_t intField)
{
    if (intField == 0) {
        Fields.ipAddress[0] = strIPAddress.left(kMaxIpAddressLength);
    } else if (intField >= 1 && intField <= 8) {
        Fields.ipAddress[intField] = strIPAddress.left(kMaxIpAddressLength);
        Fields.stationName[intField] = strDescription.left(kMaxStationNameLength);
    } else {
        return;
    }
    fieldsChanged();
}

// Built from Fields and not from the link's setup, so the summary shows edits that have not been
// transferred yet.
CommSetupSummary TCommSetupDialog::ConnectionSummary() const
{
    const CommSetupFields& f = Fields;
    CommSetupSummary out;
    out.lblComsetup = SerialSetupSummary(f.comportDevice, f.address, f.connectionType == 0, siLang1);
    out.lblUSBComsetup = u'[' + f.address2 + u']';
    const int32_t n = f.ipSelection;
    if (n >= 1 && n <= 8 && !f.stationName[n].isEmpty()) {
        out.lblIPAddr = u'[' + f.stationName[n] + u']';
        out.lblIPAddrHint =
            siLang1[QStringLiteral("IDS_247")] + f.ipAddress[n] + QStringLiteral(" :") + f.ipPort[n] + u']';
    }
    // Still empty when no named station is selected; the summary then shows entry 0.
    if (out.lblIPAddr.isEmpty()) {
        out.lblIPAddr = u'[' + f.ipAddress[0] + QStringLiteral(" :") + f.ipPort[0] + u']';
        out.lblIPAddrHint.clear();
    }
    return out;
}

// ---- pages

void TCommSetupDialog::MainPageChange(int32_t page)
{
    Fields.mainPage = page == 1 ? 1 : 0;
    DriveSelectionButtonsEnabled = Fields.mainPage == 0;
    fieldsChanged();
}

// The page decides the medium, not the other way round, and the network configurator button shows
// only on the Ethernet page, 1.
void TCommSetupDialog::CommunicationPageChange()
{
    Fields.medium = Fields.communicationPage;
    btnEthernetConfiguratorVisible = Fields.communicationPage == 1;
    fieldsChanged();
}

// The medium assigned first is overwritten from the page by CommunicationPageChange. A medium of 7
// therefore selects page 0 and ends as medium 0, and the two cannot disagree afterwards.
void TCommSetupDialog::selectMediumPage(int32_t medium)
{
    Fields.medium = medium;
    Fields.communicationPage = medium >= 0 && medium <= 2 ? medium : 0;
    CommunicationPageChange();
}

void TCommSetupDialog::SER1Click()
{
    selectMediumPage(0);
}

void TCommSetupDialog::SER2Click()
{
    selectMediumPage(1);
}

void TCommSetupDialog::SER3Click()
{
    selectMediumPage(2);
}

// The medium is chosen before the setup page opens, so the page comes up on the right medium; the
// Ethernet and USB links below work the same way.
void TCommSetupDialog::LinkSerialSetupClick()
{
    SER1Click();
    MainPageChange(1);
}

void TCommSetupDialog::LinkEthernetSetupClick()
{
    SER2Click();
    MainPageChange(1);
}

void TCommSetupDialog::LinkUSBSetupClick()
{
    SER3Click();
    MainPageChange(1);
}

void TCommSetupDialog::BtnConfigureConnectionClick()
{
    MainPageChange(1);
}

void TCommSetupDialog::CloseCommSetupClick()
{
    MainPageChange(0);
}

// ---- commands

void TCommSetupDialog::btnOkClick()
{
    Fields.online = false;
    link_.close_communications();
    Communication_Window_Result = 1;
    Save_Serial_Setup();
    if (View.closeForm)
        View.closeForm();
}

void TCommSetupDialog::btnHelpClick()
{
    if (View.showHelp)
        View.showHelp(help_topic::Establish_Communication);
}

// Tries the settings now in the fields: it opens the link, reads one register repeatedly and
// closes the link again. The buttons disabled at the start are enabled at the end on the paths of
// success and failure alike, so an early return added here would have to enable them too.
void TCommSetupDialog::btnTestClick()
{
    link_.Disable_Setup_Buttons();
    transfer_settings_to_comm_setup();
    // Stop requests left from an earlier scan or test are cleared first, so that they do not carry
    // over into this one.
    link_.boolHardTerminateCommunication = false;
    boolAbortRequested = false;
    link_.AbortAutoDriveScan = false;
    BtnAbortScanVisible = false;
    SetDatabaseAbortButton(false, false);
    // Closes a link that may still be open with earlier settings, so that the open below uses the
    // transferred ones.
    link_.close_communications();
    const int32_t medium = link_.Communication_Setup.Serial_Medium;
    const int32_t attempts = medium == 2 ? 25 : 10;
    Fields.testBar = 0;
    fieldsChanged();
    if (!link_.open_communications()) {
        // The codes follow the medium and equal the selectors in CommErrorCauseTexts that bring
        // their own message: 7 for Ethernet, 8 for USB and 6 for a serial port.
        link_.Error_code = medium == 1 ? 7 : medium == 2 ? 8 : 6;
        link_.show_active_error_message();
    } else {
        // The list counts from 0 and the catalogue lookup is given one more, so the first list
        // item asks for series 1.
        const Drive_Series_Rec* s =
            Selection ? CatalogueSeries(Selection->itemIndex(DriveSelectionList::Series) + 1) : nullptr;
        // Without a selected series, or with one whose Inv_Scan_Adr is not positive, the test ends
        // once the link has opened, and the bar stays at 0.
        if (s && s->Inv_Scan_Adr > 0) {
            for (int32_t i = 1; i <= attempts; ++i) {
                // The value read is not used; only whether the drive answered counts.
                uint16_t value = 0;
                const RequestOutcome read =
                    link_.readData(link_.Communication_Setup, 0x0020, value, QStringLiteral("Drive"), 2, true);
                // The first failed read ends the test and sets the bar back to 0, so a partly
                // filled bar does not stand as a result.
                if (!read.Succeeded()) {
                    Fields.testBar = 0;
                    link_.Communication_Status = 1;
                    fieldsChanged();
                    // A failure the request did not show ends the test with it all the same.
                    if (!read.untold.isEmpty())
                        link_.Show_Comm_Error_Dialog(read.untold, -1, 2, read.untoldDetail);
                    break;
                }
                // The progress is in percent: with 10 attempts each read adds 10, with the 25 of
                // USB each adds 4, and the last one gives exactly 100.
                Fields.testBar = i * 100 / attempts;
                fieldsChanged();
            }
        }
    }
    link_.close_communications();
    link_.Enable_Setup_Buttons();
}

// Takes over what the network configurator found and returns the numbers of the entries it
// changed, in the form save_ip_entries_drive_record accepts. An empty list means that there was no
// configurator or that nothing was to be transferred.
std::vector<int32_t> TCommSetupDialog::btnEthernetConfiguratorClick()
{
    if (!View.showNetworkConfigurator)
        return {};
    const NetworkConfiguratorResult r = View.showNetworkConfigurator();
    if (!r.boolIPTransfer)
        return {};
    // A station is reached at its card's Modbus port, not at the port it had before.
    const QString port = QString::number(r.modbusPort);
    if (!r.AllDevicesSelected) {
        // The port is set before SetIPAddress because that call notifies the form, which then sees
        // address and port together.
        Fields.ipPort[0] = port;
        SetIPAddress(r.strIPSelected, QString(), 0);
        return {0};
    }
    std::vector<int32_t> entries;
    // There are eight stations, so devices after the eighth are left out. Device 0 of the list
    // goes to station 1, hence the i - 1 below.
    const int32_t n = std::min<int32_t>(static_cast<int32_t>(r.devices.size()), 8);
    for (int32_t i = 1; i <= n; ++i) {
        Fields.ipPort[i] = port;
        SetIPAddress(r.devices[i - 1].first, r.devices[i - 1].second, i);
        entries.push_back(i);
    }
    return entries;
}

// Writes just the given entries into the drive's record, past the link's setup, so the record's
// medium, delays and other stations stay untouched. A bad record number is ignored without a
// message, unlike in save_settings_drive_record, and so is an entry outside 0 to 8.
void TCommSetupDialog::save_ip_entries_drive_record(int32_t Drive_Record, const std::vector<int32_t>& Entries) const
{
    if (Drive_Record < 1 || Drive_Record > kMaxDrives || Drive_Record > Project_Network.Number_of_Drives_On_Network)
        return;
    comm_setup_record& s = DriveRecord(Drive_Record).Comm_setup;
    for (const int32_t i : Entries) {
        if (i < 0 || i > 8)
            continue;
        s.IP_Address[i] = Fields.ipAddress[i];
        s.IP_Port[i] = Fields.ipPort[i];
        s.User_Named_IP_Address[i] = Fields.stationName[i];
    }
}

void TCommSetupDialog::CheckField(CommField field, QString& text)
{
    const CommFieldCheck check = CheckCommField(field, text);
    // The checked text replaces the input before the warning appears, so the field already holds
    // it while the message is open.
    text = check.text;
    warn(check.warning);
    fieldsChanged();
}

// Only reports input that was turned down; it changes no field. The message names what was
// offered, the permitted range and the text that stays.
void TCommSetupDialog::RefusedFieldInput(CommField field, const QString& offered, bool pasted, const QString& kept)
{
    if (View.beep)
        View.beep();
    const QString text =
        u'"' + offered + u'"' +
        (pasted ? QStringLiteral(" cannot be pasted here.") : QStringLiteral(" cannot be typed here."));
    MessageDlgDetailed(text, CommFieldRangeText(field) + QStringLiteral("; the field keeps ") + kept + u'.',
                       TMsgDlgType::mtWarning, mbOK);
}

void TCommSetupDialog::CheckIpAddress(int32_t entry, const QString& text)
{
    if (entry < 0 || entry > 8)
        return;
    // The entry's present address goes along with the new text, so the check has both to work
    // with.
    const CommFieldCheck check = CheckIpAddressField(text, Fields.ipAddress[entry]);
    Fields.ipAddress[entry] = check.text;
    warn(check.warning);
    fieldsChanged();
}

// The checks hand over an optional text; without one there is neither a beep nor a message.
void TCommSetupDialog::warn(const std::optional<QString>& warning)
{
    if (!warning)
        return;
    if (View.beep)
        View.beep();
    MessageDlg(*warning, TMsgDlgType::mtWarning, mbOK);
}

// ---- the form's life

void TCommSetupDialog::FormCreate()
{
    link_.Communication_Strength_Index = 20;
    REGIST.setPath(kCommSettingsKeyPath);
    link_.Initialize_Comm();
    Load_Serial_Setup();
    link_.update_usb_device_list();
    link_.boolHardTerminateCommunication = false;
}

void TCommSetupDialog::FormShow()
{
    Comm_Setup_Open = true;
    link_.boolHardTerminateCommunication = false;
    // Preset for a form that closes without OK; btnOkClick changes it to 1.
    Communication_Window_Result = 2;
    MainPageChange(0);
    load_settings_drive_record(Private_Drive_Record);
    if (Selection)
        Selection->Updating_Software_Version_Flag() = false;
    if (link_.View.SetZendraComport)
        link_.View.SetZendraComport(0);
    if (link_.View.SetQORComport)
        link_.View.SetQORComport(0);
    // Brings the medium and the configurator button in line with the page once more; this is
    // needed when the load above refused the record number and returned early.
    CommunicationPageChange();
    if (Selection) {
        Selection->Set_InitMode_Default(true);
        Selection->Update_USB_Direct_Availability();
        Selection->Initialization_ComboPropertiesChange();
    }
}

void TCommSetupDialog::FormClose()
{
    // Looks at the link's setup and not at Fields.online, so the link stays open only if the setup
    // last copied there was marked online.
    if (!link_.Communication_Setup.Online_Active)
        link_.close_communications();
    Comm_Setup_Open = false;
    BtnAbortScanVisible = false;
    fieldsChanged();
}

void TCommSetupDialog::FormDestroy()
{
    // Saves the fields as they stand at the end, whether or not OK was pressed.
    Save_Serial_Setup();
}
