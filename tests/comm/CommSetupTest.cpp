// The communication setup: field checks and key filters, the settings kept
// per user, the copies into the link and a project drive, the connection
// texts and summaries, the Network Configurator hand-over and the Test; in
// the real window the Port field, the editing keys of every field and the
// check of the IP address fields.

#include "EditingKeys.h"
#include "LinkRig.h"
#include "TestSupport.h"
#include "app/ModalRunner.h"
#include "app/dialogs/MessagePresenters.h"
#include "app/drivelink/DriveSelectSerialSetup.h"
#include "comm/CommSetupDialog.h"
#include "comm/CommSetupFields.h"
#include "comm/SerialPortNames.h"
#include "comm/forms/CommSetupPage.h"
#include "comm/forms/SerialPortCombo.h"
#include "model/DriveRecords.h"
#include "model/ProgramGlobals.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "platform/SettingsStore.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// One row of the table below: the text typed into a field, the text the check leaves there, and
// whether the user is warned.
struct FieldCase {
    CommField field;
    const char* typed;
    const char* after;
    bool warns;
};

// Two kinds of correction are told apart. A number out of range brings a warning and the nearest
// bound, so port 40000 becomes 32768; the station address is the exception and goes back to 1F.
// Empty or unreadable text is replaced by the default without a warning, so port "x" becomes 502.
// A valid address is also put into two capital hex digits, "a" becoming "0A".
TEST(CommSetupFields, ChecksKeepEveryNumericFieldValid)
{
    const FieldCase cases[] = {
        {CommField::Address, "FF", "1F", true},
        {CommField::Address, "0", "1F", true},
        {CommField::Address, "a", "0A", false},
        {CommField::Address, "fe", "FE", false},
        {CommField::Address, "", "1F", false},
        {CommField::Port, "0", "1", true},
        {CommField::Port, "40000", "32768", true},
        {CommField::Port, "0502", "502", false},
        {CommField::Port, "x", "502", false},
        {CommField::ResponseDelay, "5", "10", true},
        {CommField::ResponseDelay, "6000", "5000", true},
        {CommField::ResponseDelay, "", "10", false},
        {CommField::TransmissionDelay, "007", "007", false}, // kept as typed
        {CommField::TransmissionDelay, "101", "100", true},
        {CommField::TransmissionDelay, "", "1", false},
        {CommField::ResponseDelayEthernet, "60000", "50000", true},
        {CommField::ResponseDelayEthernet, "", "1000", false},
        {CommField::TransmissionDelayEthernet, "", "0", false},
    };
    // The typed text is added to each failure, since the line number alone would not tell which
    // row of the table failed.
    for (const FieldCase& c : cases) {
        const CommFieldCheck check = CheckCommField(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(check.text, QString::fromLatin1(c.after)) << c.typed;
        EXPECT_EQ(check.warning.has_value(), c.warns) << c.typed;
    }
    // The optional is dereferenced without a test, so these inputs must be ones that do warn. The
    // last one, 1, lies below the lower bound of 10 ms.
    EXPECT_EQ(*CheckCommField(CommField::Address, QStringLiteral("FF")).warning,
              QStringLiteral("Station number ranges from 1 - FEh"));
    EXPECT_EQ(*CheckCommField(CommField::Port, QStringLiteral("0")).warning, QStringLiteral("Port range 1 - 32768"));
    EXPECT_EQ(*CheckCommField(CommField::ResponseDelayEthernet, QStringLiteral("1")).warning,
              QStringLiteral("Response delay range 10 - 50000ms"));
    // A field that never lost the focus converts as its check would leave it.
    EXPECT_EQ(CommFieldValue(CommField::Address, QStringLiteral("zz")), 31);
    // "zz" is not hexadecimal and counts as 1F, which is 31 in decimal; 70000 lies above the range
    // and counts as the upper bound.
    EXPECT_EQ(CommFieldValue(CommField::Port, QStringLiteral("70000")), 32768);
}

// The control characters are the ones editing keys send: 8 is backspace, 3 is Ctrl+C, 22 is Ctrl+V
// and 24 is Ctrl+X. The filters differ here: the number filter lets copy and paste through but not
// cut, while the address filter takes backspace and refuses copy.
TEST(CommSetupFields, KeyFiltersTakeOnlyTheirCharacters)
{
    EXPECT_TRUE(AddressKeyAccepted(u'b'));
    EXPECT_TRUE(AddressKeyAccepted(QChar(8)));
    EXPECT_FALSE(AddressKeyAccepted(u'g'));
    EXPECT_FALSE(AddressKeyAccepted(QChar(3)));
    EXPECT_TRUE(NumberKeyAccepted(QChar(3)));
    EXPECT_TRUE(NumberKeyAccepted(QChar(22)));
    EXPECT_FALSE(NumberKeyAccepted(QChar(24)));
    EXPECT_FALSE(NumberKeyAccepted(u'.'));
    EXPECT_TRUE(IpAddressKeyAccepted(u'.'));
    EXPECT_TRUE(IpAddressKeyAccepted(u'a')); // host names
    EXPECT_TRUE(IpAddressKeyAccepted(u'-'));
    EXPECT_FALSE(IpAddressKeyAccepted(u'/'));
    EXPECT_FALSE(IpAddressKeyAccepted(u' '));
}

TEST(CommSetupFields, AnIpAddressFieldTakesAnAddressOrAHostName)
{
    for (const char* good : {"192.168.1.20", "127.0.0.1", "localhost", "drive-7.plant.example", "pump1", "1.2.3.4a"})
        EXPECT_TRUE(IsIpAddressOrHostName(QString::fromLatin1(good))) << good;
    for (const char* bad : {"192.168.1127.0.0..20", "1.2.3", "1.2.3.256", "", "-drive", "drive-", "drive..plant",
                            "drive.", "dri ve", "drive_7"})
        EXPECT_FALSE(IsIpAddressOrHostName(QString::fromLatin1(bad))) << bad;

    // The second argument is the value the field had before; it comes back as the text when the
    // new one is refused.
    const CommFieldCheck bad = CheckIpAddressField(QStringLiteral("192.168.1127.0.0..20"), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(bad.text, QStringLiteral("10.0.0.1")); // the field keeps its value
    ASSERT_TRUE(bad.warning.has_value());
    EXPECT_EQ(*bad.warning, QStringLiteral("The IP address \"192.168.1127.0.0..20\" is not valid. Enter four numbers "
                                           "from 0 to 255 separated by dots (such as 192.168.1.20) or a host name."));
    // Blanks around the name are cut off and bring no warning.
    const CommFieldCheck good = CheckIpAddressField(QStringLiteral(" drive-7 "), QStringLiteral("10.0.0.1"));
    EXPECT_EQ(good.text, QStringLiteral("drive-7"));
    EXPECT_FALSE(good.warning.has_value());
    // An empty address is refused with a warning, unlike the empty numeric fields, which take
    // their default silently.
    EXPECT_TRUE(CheckIpAddressField(QString(), QStringLiteral("10.0.0.1")).warning.has_value());
}

// Fresh settings and a network of one drive; the setup closed and no serial devices set afterwards.
class FreshSetup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::useFreshSettings();
        InitDriveNetwork();
        Project_Network.Number_of_Drives_On_Network = 1;
    }
    void TearDown() override
    {
        // Both are globals that outlive the test. A flag left set or a device left assigned to an
        // index would change what the next test finds.
        Comm_Setup_Open = false;
        ClearSerialPortDevices();
    }
};

// Tests the dialog's logic without a window. The dialog works on a link and calls out through the
// hooks in View, which a test replaces with lambdas; message boxes are answered by the script.
class CommSetup : public FreshSetup
{
protected:
    void SetUp() override
    {
        FreshSetup::SetUp();
        // The link is created and initialized first because the dialog refers to it. It is also
        // declared first, so that it is destroyed after the dialog.
        link = std::make_unique<TDriveLink>();
        link->Initialize_Comm();
        dialog = std::make_unique<TCommSetupDialog>(*link);
    }

    // Opens the same stored settings that the dialog loads and saves, so a test can plant raw
    // values before a load and look at the stored ones after a save.
    TReg commRegistry() const
    {
        TReg reg;
        reg.setPath(kCommSettingsKeyPath);
        return reg;
    }

    std::unique_ptr<TDriveLink> link;
    std::unique_ptr<TCommSetupDialog> dialog;
    modal::ScriptedAnswers script;
};

TEST_F(CommSetup, AFirstStartShowsTheDefaults)
{
    dialog->Load_Serial_Setup();
    const CommSetupFields& f = dialog->Fields;
    EXPECT_EQ(f.medium, 0);
    EXPECT_EQ(f.communicationPage, 0);
    EXPECT_EQ(f.comportDevice, SerialPortDeviceName(0)); // Com1: the system's first port
    EXPECT_EQ(f.baudrate, 2);
    EXPECT_EQ(f.parity, 0);
    EXPECT_EQ(f.address, QStringLiteral("1F"));
    EXPECT_EQ(f.address2, QStringLiteral("1F"));
    EXPECT_EQ(f.transmissionDelay, QStringLiteral("1"));
    EXPECT_EQ(f.responseDelay, QStringLiteral("10"));
    // The delays have rows 0 to 4, fewer than the addresses, because stations share them: station
    // 6, for example, uses row 2.
    for (int row = 0; row <= 4; ++row) {
        EXPECT_EQ(f.transmissionDelayIp[row], QStringLiteral("0"));
        EXPECT_EQ(f.responseDelayIp[row], QStringLiteral("1000"));
    }
    // Row 0 holds the address that is used when no station is selected, rows 1 to 8 belong to the
    // stations. This is why the station names below start at 1.
    for (int i = 0; i <= 8; ++i) {
        EXPECT_EQ(f.ipAddress[i], QStringLiteral("192.168.1.20"));
        EXPECT_EQ(f.ipPort[i], QStringLiteral("502"));
    }
    for (int i = 1; i <= 8; ++i)
        EXPECT_EQ(f.stationName[i], QStringLiteral("Drive %1").arg(i));
    EXPECT_EQ(f.ipSelection, 0);
}

TEST_F(CommSetup, StoredValuesOutOfRangeLoadAsTheirFallbacks)
{
    TReg reg = commRegistry();
    // Each value planted here breaks its range in another way: an unknown medium, address 255
    // (FFh, above FEh), a delay below 10, an IP address of three numbers, a port that is too high
    // and a negative selection.
    reg.WriteInteger(QStringLiteral("MAIN"), QStringLiteral("MEDIUM"), 5);
    reg.WriteInteger(QStringLiteral("SERIAL"), QStringLiteral("ADDRESS"), 255);
    reg.WriteInteger(QStringLiteral("SERIAL"), QStringLiteral("RESPONSE_DELAY"), 3);
    reg.WriteString(QStringLiteral("ETHERNET_MBTCP"), QStringLiteral("IP3"), QStringLiteral("10.0.0"));
    reg.WriteString(QStringLiteral("ETHERNET_MBTCP"), QStringLiteral("PORTNO2"), QStringLiteral("70000"));
    reg.WriteInteger(QStringLiteral("ETHERNET_MBTCP"), QStringLiteral("IP_SELECT"), -1);
    dialog->Load_Serial_Setup();
    EXPECT_EQ(dialog->Fields.medium, 0);
    EXPECT_EQ(dialog->Serial_Medium_Default, 0);
    EXPECT_EQ(dialog->Fields.address, QStringLiteral("1F"));
    EXPECT_EQ(dialog->Fields.responseDelay, QStringLiteral("10"));
    EXPECT_EQ(dialog->Fields.ipAddress[3], QStringLiteral("192.168.1.20"));
    // A stored port out of range falls back to the default 502. It is not moved to the bound
    // 32768, as it would be for a typed value.
    EXPECT_EQ(dialog->Fields.ipPort[2], QStringLiteral("502"));
    EXPECT_EQ(dialog->Fields.ipSelection, 0);
    // Loading also writes the corrected selection back. The fallback of 99 would show up here if
    // the key were missing, so 0 must be a stored value.
    EXPECT_EQ(reg.ReadInteger(QStringLiteral("ETHERNET_MBTCP"), QStringLiteral("IP_SELECT"), 99), 0);
}

TEST_F(CommSetup, SavedSettingsLoadAgain)
{
    CommSetupFields& f = dialog->Fields;
    // Choosing the second medium through its click handler sets the medium and the page together;
    // both are expected as 1 after loading.
    dialog->SER2Click();
    f.connectionType = 1;
    f.comportDevice = QStringLiteral("/dev/serial/by-id/usb-Tivera_RS485-if00-port0");
    f.baudrate = 6;
    f.parity = 2;
    f.address = QStringLiteral("0A");
    f.address2 = QStringLiteral("22");
    f.echoBack = true;
    f.responseDelay = QStringLiteral("250");
    f.ipAddress[7] = QStringLiteral("10.1.2.3");
    f.ipPort[7] = QStringLiteral("1502");
    f.stationName[7] = QStringLiteral("Booster pump");
    f.responseDelayIp[3] = QStringLiteral("900");
    f.ipSelection = 7;
    // The count is taken right before the save, so that earlier writes do not enter the
    // comparison.
    const int64_t writes = platform::SettingsStore::user().fileWrites();
    dialog->Save_Serial_Setup();
    // Every value at once: one write of the settings file, not one per value.
    EXPECT_EQ(platform::SettingsStore::user().fileWrites(), writes + 1);

    // A second dialog starts without the first one's fields, so what it shows can come from the
    // stored settings alone.
    TCommSetupDialog again(*link);
    again.Load_Serial_Setup();
    const CommSetupFields& g = again.Fields;
    EXPECT_EQ(g.medium, 1);
    EXPECT_EQ(g.communicationPage, 1);
    EXPECT_EQ(g.connectionType, 1);
    EXPECT_EQ(g.comportDevice, QStringLiteral("/dev/serial/by-id/usb-Tivera_RS485-if00-port0"));
    EXPECT_EQ(g.baudrate, 6);
    EXPECT_EQ(g.parity, 2);
    EXPECT_EQ(g.address, QStringLiteral("0A"));
    EXPECT_EQ(g.address2, QStringLiteral("22"));
    EXPECT_TRUE(g.echoBack);
    EXPECT_EQ(g.responseDelay, QStringLiteral("250"));
    EXPECT_EQ(g.ipAddress[7], QStringLiteral("10.1.2.3"));
    EXPECT_EQ(g.ipPort[7], QStringLiteral("1502"));
    EXPECT_EQ(g.stationName[7], QStringLiteral("Booster pump"));
    EXPECT_EQ(g.responseDelayIp[3], QStringLiteral("900"));
    EXPECT_EQ(g.ipSelection, 7);
}

TEST_F(CommSetup, TheSerialPortIsKeptByItsDeviceAndReadableByItsIndex)
{
    // Settings of a port index alone load as the device at that index, as before.
    SetSerialPortDevice(3, QStringLiteral("/dev/ttyS3"));
    // The number of the port is written without a PORT_DEVICE entry, as settings look that know
    // ports just by index.
    TReg reg = commRegistry();
    reg.WriteInteger(QStringLiteral("SERIAL"), QStringLiteral("PORT"), 3);
    dialog->Load_Serial_Setup();
    EXPECT_EQ(dialog->Fields.comportDevice, QStringLiteral("/dev/ttyS3"));
    reg.WriteInteger(QStringLiteral("SERIAL"), QStringLiteral("PORT"), 250); // out of range: Com1
    SetSerialPortDevice(0, QStringLiteral("/dev/ttyS0"));
    dialog->Load_Serial_Setup();
    EXPECT_EQ(dialog->Fields.comportDevice, QStringLiteral("/dev/ttyS0"));

    // A device the system does not list is kept by its path; the port index
    // stays what it was, so that a reader of the index alone still reads a port.
    reg.WriteInteger(QStringLiteral("SERIAL"), QStringLiteral("PORT"), 3);
    dialog->Fields.comportDevice = QStringLiteral("/dev/pts/4");
    dialog->Save_Serial_Setup();
    // Read as text with an empty fallback, so that a missing entry could not pass for an index.
    EXPECT_EQ(reg.ReadString(QStringLiteral("SERIAL"), QStringLiteral("PORT"), {}), QStringLiteral("3"));
    EXPECT_EQ(reg.ReadString(QStringLiteral("SERIAL"), QStringLiteral("PORT_DEVICE"), {}),
              QStringLiteral("/dev/pts/4"));
    TCommSetupDialog again(*link);
    again.Load_Serial_Setup();
    EXPECT_EQ(again.Fields.comportDevice, QStringLiteral("/dev/pts/4"));

    // A device the system lists also writes its place in the list.
    const QList<SerialPortChoice> ports = SerialPortChoices();
    // What ports exist depends on the machine, so this part runs only where the system lists at
    // least one.
    if (!ports.isEmpty()) {
        dialog->Fields.comportDevice = ports.last().device;
        dialog->Save_Serial_Setup();
        // The index counts from 0, so the last of three ports is stored as 2. The fallback of -1
        // cannot equal a valid index.
        EXPECT_EQ(reg.ReadInteger(QStringLiteral("SERIAL"), QStringLiteral("PORT"), -1), ports.size() - 1);
    }

    // The link opens the device; a project drive's record keeps it.
    dialog->Fields.comportDevice = QStringLiteral("/dev/serial/by-id/usb-Tivera_RS485-if00-port0");
    dialog->save_settings_drive_record(1);
    EXPECT_EQ(SerialPortDeviceOf(DriveRecord(1).Comm_setup),
              QStringLiteral("/dev/serial/by-id/usb-Tivera_RS485-if00-port0"));
    // Emptied first, so that the device checked below has to come from the drive record and not
    // from the field's old content.
    dialog->Fields.comportDevice.clear();
    dialog->load_settings_drive_record(1);
    EXPECT_EQ(dialog->Fields.comportDevice, QStringLiteral("/dev/serial/by-id/usb-Tivera_RS485-if00-port0"));
}

TEST_F(CommSetup, AHostNameIsKeptInTheSettings)
{
    dialog->Fields.ipAddress[2] = QStringLiteral("drive-2.plant");
    dialog->Fields.ipAddress[3] = QStringLiteral("192.168.1127.0.0..20"); // never let through by the window
    dialog->Save_Serial_Setup();
    // Loading into a new dialog shows the host name unchanged and the impossible address replaced
    // by the default.
    TCommSetupDialog again(*link);
    again.Load_Serial_Setup();
    EXPECT_EQ(again.Fields.ipAddress[2], QStringLiteral("drive-2.plant"));
    EXPECT_EQ(again.Fields.ipAddress[3], QStringLiteral("192.168.1.20"));
}

TEST_F(CommSetup, SettingsGoIntoTheLinkWithTheirWatchdogAndTexts)
{
    // A reference, so the assignments further down change the dialog's own fields before each
    // transfer.
    CommSetupFields& f = dialog->Fields;
    f.comportDevice = QStringLiteral("/dev/ttyUSB2");
    f.address = QStringLiteral("1F");
    f.responseDelay = QStringLiteral("40");
    dialog->transfer_settings_to_comm_setup();
    // Also a reference: after each further transfer, s shows the new content of the link's setup
    // without being fetched again.
    const comm_setup_record& s = link->Communication_Setup;
    EXPECT_EQ(s.Serial_Medium, 0);
    EXPECT_EQ(s.protocol, 0);
    EXPECT_EQ(s.Address_Offset, 0);
    EXPECT_EQ(s.Active_Medium, QStringLiteral("Serial"));
    EXPECT_EQ(s.Serial_Address, 31);
    EXPECT_EQ(s.Comport_Device, QStringLiteral("/dev/ttyUSB2"));
    EXPECT_EQ(s.Active_Connection_Str, QStringLiteral("Serial [/dev/ttyUSB2, Addr: 1F]"));
    EXPECT_TRUE(s.Active_Connection_Str_Hint.isEmpty());
    // For the serial medium the watchdog runs at the response delay itself, here 40 ms.
    EXPECT_EQ(link->WatchdogInterval(), 40);

    // Station 6 uses the delays of row 2.
    dialog->SER2Click();
    f.ipSelection = 6;
    f.responseDelayIp[2] = QStringLiteral("1000");
    f.ipAddress[6] = QStringLiteral("10.0.0.6");
    f.ipPort[6] = QStringLiteral("1502");
    f.stationName[6] = QStringLiteral("Pump 6");
    dialog->transfer_settings_to_comm_setup();
    // Ethernet changes the protocol and adds an address offset of 1, where the serial medium has
    // 0.
    EXPECT_EQ(s.protocol, 1);
    EXPECT_EQ(s.Address_Offset, 1);
    // On Ethernet the interval is not the delay itself: the 1000 ms of row 2 give 100.
    EXPECT_EQ(link->WatchdogInterval(), 100);
    EXPECT_EQ(s.Active_Connection_Str, QStringLiteral("Ethernet <Pump 6>"));
    EXPECT_EQ(s.Active_Connection_Str_Hint, QStringLiteral("Ethernet [IP:10.0.0.6:1502]"));
    // Without a station name the address takes its place in the text, and the hint, which held the
    // address before, becomes empty.
    f.stationName[6].clear();
    dialog->transfer_settings_to_comm_setup();
    EXPECT_EQ(s.Active_Connection_Str, QStringLiteral("Ethernet [IP:10.0.0.6:1502]"));
    EXPECT_TRUE(s.Active_Connection_Str_Hint.isEmpty());

    // The third medium has a watchdog of 25 although none of the delays set above was changed for
    // it, and it leaves the connection text empty.
    dialog->SER3Click();
    dialog->transfer_settings_to_comm_setup();
    EXPECT_EQ(s.protocol, 2);
    EXPECT_EQ(link->WatchdogInterval(), 25);
    EXPECT_TRUE(s.Active_Connection_Str.isEmpty());
}

TEST_F(CommSetup, SummaryLabelsOfTheDriveSelectionPage)
{
    // Fresh settings use port index 0, so the device given to that index is the one the summary
    // shows.
    SetSerialPortDevice(0, QStringLiteral("/dev/ttyUSB0"));
    dialog->Load_Serial_Setup();
    CommSetupSummary summary = dialog->ConnectionSummary();
    EXPECT_EQ(summary.lblComsetup, QStringLiteral("[/dev/ttyUSB0 :1F - RS232/OPR]"));
    EXPECT_EQ(summary.lblUSBComsetup, QStringLiteral("[1F]"));
    EXPECT_EQ(summary.lblIPAddr, QStringLiteral("[192.168.1.20 :502]"));
    // Connection type 0 was shown as RS232/OPR above; type 1 has to change the label to
    // RS485/RS422.
    dialog->Fields.connectionType = 1;
    // With a station selected, its name stands in the label and the address moves into the hint.
    // With selection 0 the label shows the address itself.
    dialog->Fields.ipSelection = 2;
    summary = dialog->ConnectionSummary();
    EXPECT_EQ(summary.lblComsetup, QStringLiteral("[/dev/ttyUSB0 :1F - RS485/RS422]"));
    EXPECT_EQ(summary.lblIPAddr, QStringLiteral("[Drive 2]"));
    EXPECT_EQ(summary.lblIPAddrHint, QStringLiteral("[IP:192.168.1.20 :502]"));
}

TEST_F(CommSetup, ADriveNeverSetUpShowsTheRegistryAndThenKeepsThem)
{
    // The planted values differ from the defaults, so the test can tell that they were read from
    // the settings.
    TReg reg = commRegistry();
    reg.WriteInteger(QStringLiteral("MAIN"), QStringLiteral("MEDIUM"), 1);
    reg.WriteString(QStringLiteral("ETHERNET_MBTCP"), QStringLiteral("IP1"), QStringLiteral("10.9.8.7"));
    // A medium of -1 marks a drive that was not set up yet. The test rests on this state, so it
    // stops here if the network starts out otherwise.
    ASSERT_EQ(DriveRecord(1).Comm_setup.Serial_Medium, -1);
    dialog->load_settings_drive_record(1);
    EXPECT_EQ(dialog->Fields.medium, 1);
    EXPECT_EQ(dialog->Fields.ipAddress[1], QStringLiteral("10.9.8.7"));
    dialog->save_settings_drive_record(1);
    EXPECT_EQ(DriveRecord(1).Comm_setup.Serial_Medium, 1);
    EXPECT_EQ(DriveRecord(1).Comm_setup.IP_Address[1], QStringLiteral("10.9.8.7"));

    // A drive that was set up shows its own settings, not the registry's.
    DriveRecord(1).Comm_setup.Serial_Address = 0x0C;
    // The settings still say medium 1 and the record now says 0, so the value loaded next tells
    // which of the two was used.
    DriveRecord(1).Comm_setup.Serial_Medium = 0;
    dialog->load_settings_drive_record(1);
    EXPECT_EQ(dialog->Fields.address, QStringLiteral("0C"));
    EXPECT_EQ(dialog->Fields.medium, 0);
    // Loading a drive's settings fills the link's setup too, without a separate transfer.
    EXPECT_EQ(link->Communication_Setup.Active_Medium, QStringLiteral("Serial"));
}

// The network has one drive, so record 2 lies outside it. Saving and loading each show the message
// once and leave the record as it was.
TEST_F(CommSetup, AnInvalidDriveRecordIsRefused)
{
    // Closes each message box with OK; the calls below could not return while a box waited for the
    // user.
    script.setDefaultAnswer(mrOk);
    // Taken by value on purpose: a reference would follow a change and make the comparison at the
    // end pass regardless.
    const comm_setup_record before = DriveRecord(2).Comm_setup;
    dialog->save_settings_drive_record(2);
    dialog->load_settings_drive_record(2);
    ASSERT_EQ(script.count(messages::kMessageDialogKind), 2);
    EXPECT_EQ(script.asked()[0].text, QStringLiteral("ERROR : Invalid reference drive network!"));
    EXPECT_EQ(DriveRecord(2).Comm_setup, before);
}

// The configurator reports twelve devices for eight stations. Devices 1 to 8 fill the stations in
// order and the last four are left out.
TEST_F(CommSetup, TheNetworkConfiguratorFillsAtMostEightStations)
{
    NetworkConfiguratorResult found;
    found.boolIPTransfer = true;
    found.AllDevicesSelected = true;
    for (int i = 1; i <= 12; ++i)
        found.devices.append({QStringLiteral("10.0.0.%1").arg(i), QStringLiteral("Card %1").arg(i)});
    // The lambda refers to found and returns a copy at each call, so changing found further down
    // decides what the second click receives.
    dialog->View.showNetworkConfigurator = [&] { return found; };
    dialog->btnEthernetConfiguratorClick();
    for (int i = 1; i <= 8; ++i) {
        EXPECT_EQ(dialog->Fields.ipAddress[i], QStringLiteral("10.0.0.%1").arg(i));
        EXPECT_EQ(dialog->Fields.stationName[i], QStringLiteral("Card %1").arg(i));
    }
    // Taking over the whole list leaves row 0, the address without a station, alone.
    EXPECT_EQ(dialog->Fields.ipAddress[0], QStringLiteral("192.168.1.20"));

    // With a single device chosen, the address goes into row 0 instead, and the stations keep what
    // the first click gave them.
    found.AllDevicesSelected = false;
    found.strIPSelected = QStringLiteral("10.0.0.99");
    dialog->btnEthernetConfiguratorClick();
    EXPECT_EQ(dialog->Fields.ipAddress[0], QStringLiteral("10.0.0.99"));
    EXPECT_EQ(dialog->Fields.stationName[1], QStringLiteral("Card 1"));
}

TEST_F(CommSetup, AFieldCheckWarnsOnceAndPutsTheBound)
{
    int beeps = 0;
    // Replaces the beep with a counter, so the test makes no sound and can tell one beep from two.
    dialog->View.beep = [&] { ++beeps; };
    script.setDefaultAnswer(mrOk);
    QString text = QStringLiteral("40000");
    // The text is passed in to be changed: 40000 comes back as the upper bound that the warning
    // names.
    dialog->CheckField(CommField::Port, text);
    EXPECT_EQ(text, QStringLiteral("32768"));
    EXPECT_EQ(beeps, 1);
    ASSERT_EQ(script.count(messages::kMessageDialogKind), 1);
    EXPECT_EQ(script.asked()[0].text, QStringLiteral("Port range 1 - 32768"));
}

TEST_F(CommSetup, ShowingAndClosingPauseTheHeartbeat)
{
    dialog->FormShow();
    EXPECT_TRUE(Comm_Setup_Open);
    // Showing the dialog sets the result to 2, and btnOkClick turns it into 1. Closing it without
    // that button therefore leaves 2.
    EXPECT_EQ(dialog->Communication_Window_Result, 2);
    dialog->FormClose();
    EXPECT_FALSE(Comm_Setup_Open);
}

TEST_F(CommSetup, SelectDriveClosesTheLinkAndSavesTheSettings)
{
    bool closed = false;
    dialog->View.closeForm = [&] { closed = true; };
    // Set to true beforehand, so that false at the end shows that the button took the dialog
    // offline.
    dialog->Fields.online = true;
    dialog->Fields.comportDevice = QStringLiteral("/dev/pts/7");
    dialog->btnOkClick();
    EXPECT_TRUE(closed);
    EXPECT_FALSE(dialog->Fields.online);
    EXPECT_EQ(dialog->Communication_Window_Result, 1);
    EXPECT_EQ(commRegistry().ReadString(QStringLiteral("SERIAL"), QStringLiteral("PORT_DEVICE"), {}),
              QStringLiteral("/dev/pts/7"));
}

// Tests the whole window with its widgets, where the focus, the keyboard and the mouse trigger the
// checks that the tests above call directly.
class CommSetupWindow : public FreshSetup
{
protected:
    void SetUp() override
    {
        FreshSetup::SetUp();
        script.setDefaultAnswer(mrOk);
        DriveLinkDevices devices;
        devices.usbEnumerator = std::make_unique<FixedUsbDevices>();
        // Has to come before the window is built, because its constructor loads the settings and
        // turns port index 0 into a device path.
        SetSerialPortDevice(0, QStringLiteral("/dev/ttyUSB0"));
        window = std::make_unique<TDrive_Select_Serial_Setup>(std::move(devices));
        window->Setup.View.beep = [] {};
    }
    void TearDown() override
    {
        // The window goes before the base class clears the open flag and the serial devices, so it
        // does not live on without them.
        window.reset();
        FreshSetup::TearDown();
    }

    TCommSetupPage& page() { return *window->CommunicationSetupPage; }
    // Shows the window, active as the user has it, on the setup page of a medium's "Modify" link.
    void showSetupPage(QLabel* modifyLink)
    {
        window->show();
        window->activateWindow();
        // Typed keys and focus changes reach the fields as they do for a user only when the window
        // is active, and leaving a field is what starts its check.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        emit modifyLink->linkActivated(QStringLiteral("modify"));
    }
    // Clicks into a field, selects its text and types over it.
    static void typeInto(QLineEdit* edit, const QString& text)
    {
        // The click gives the field the focus. The selection comes after it, because a click would
        // undo it, and the first key then replaces the old text.
        QTest::mouseClick(edit, Qt::LeftButton);
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    // Counts the messages since the test began, so the expected number grows from step to step.
    int warnings() const { return script.count(messages::kMessageDialogKind); }

    modal::ScriptedAnswers script;
    std::unique_ptr<TDrive_Select_Serial_Setup> window;
};

TEST_F(CommSetupWindow, TheModifyLinksOpenTheMediumPagesAndLeftFieldsAreChecked)
{
    TDrive_Select_Serial_Setup& form = *window;
    // Page 0 of the main stack is the drive selection and page 1 is the communication setup, which
    // has one page for each medium in turn.
    EXPECT_EQ(form.MainPage->currentIndex(), 0);
    EXPECT_EQ(form.lblComsetup->text(), QStringLiteral("[/dev/ttyUSB0 :1F - RS232/OPR]"));

    emit form.LinkEthernetSetup->linkActivated(QStringLiteral("modify"));
    EXPECT_EQ(form.MainPage->currentIndex(), 1);
    EXPECT_EQ(form.CommunicationSetupPage->CommunicationPage->currentIndex(), 1);
    EXPECT_TRUE(form.Setup.btnEthernetConfiguratorVisible);
    EXPECT_TRUE(form.SER2->isChecked());
    EXPECT_FALSE(form.SER1->isChecked());

    QLineEdit* address = form.CommunicationSetupPage->Comm_Address_Selection;
    address->setText(QStringLiteral("FF"));
    // setText does not send editingFinished, so the signal is sent by hand to run the check as if
    // the user had left the field.
    emit address->editingFinished();
    EXPECT_EQ(address->text(), QStringLiteral("1F"));
    EXPECT_EQ(script.count(messages::kMessageDialogKind), 1);

    QLineEdit* port = form.CommunicationSetupPage->PortNo[3];
    // A value in row 3 has to arrive in row 3 of the fields, which shows that each widget is tied
    // to its own station.
    port->setText(QStringLiteral("1502"));
    emit port->editingFinished();
    EXPECT_EQ(form.Setup.Fields.ipPort[3], QStringLiteral("1502"));

    form.CommunicationSetupPage->CloseCommSetup->click();
    EXPECT_EQ(form.MainPage->currentIndex(), 0);

    // A click on a connection summary opens the setup page too.
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    // sendEvent delivers at once and returns when the event is handled, so the event may live on
    // the stack. The USB summary leads to page 2, the page of the third medium.
    QCoreApplication::sendEvent(form.lblUSBComsetup, &click);
    EXPECT_EQ(form.MainPage->currentIndex(), 1);
    EXPECT_EQ(form.CommunicationSetupPage->CommunicationPage->currentIndex(), 2);
}

// A station address typed as "G1": the G is refused aloud in the real box,
// which the 1 typed after it meets; the address stays 1F, also on the way
// back to the drive selection. A pasted text that is no address is refused too.
TEST_F(CommSetupWindow, AStationAddressKeepsWhatItDoesNotTakeOutAndSaysSo)
{
    showSetupPage(window->LinkSerialSetup);
    QLineEdit* address = page().Comm_Address_Selection;
    QTest::mouseClick(address, Qt::LeftButton);
    address->selectAll();
    // This handler runs when the message is asked and shows the real box instead of answering at
    // once. The typing object must stay alive while PresentMessageQuestion runs, as it waits for
    // the box to appear, then types 1 into it and closes it with Return if it is still open.
    script.handle(messages::kMessageDialogKind, [](modal::Question& q) {
        const WhenModalShows typing([](QWidget* box) {
            QWidget* focused = box->focusWidget() ? box->focusWidget() : box;
            QTest::keyClicks(focused, QStringLiteral("1"));
            if (box->isVisible())
                QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
        });
        return PresentMessageQuestion(q);
    });
    QTest::keyClicks(address, QStringLiteral("G"));
    ASSERT_EQ(warnings(), 1);
    EXPECT_EQ(script.asked().back().text, QStringLiteral("\"G\" cannot be typed here."));
    EXPECT_EQ(script.asked().back().comment, QStringLiteral("Station number ranges from 1 - FEh; the field keeps 1F."));
    EXPECT_EQ(address->text(), QStringLiteral("1F"));

    // The whole address is selected, so an accepted paste would have replaced it.
    address->selectAll();
    QApplication::clipboard()->setText(QStringLiteral("G1"));
    QTest::keyClick(address, Qt::Key_V, Qt::ControlModifier);
    // The text is refused as a whole: the 1 in "G1" would be a valid character but does not get
    // into the field either.
    ASSERT_EQ(warnings(), 2);
    EXPECT_EQ(script.asked().back().text, QStringLiteral("\"G1\" cannot be pasted here."));
    EXPECT_EQ(address->text(), QStringLiteral("1F"));

    // Leaving the page checks the field once more, and the address, which did not change, has to
    // reach the summary on the first page.
    QTest::mouseClick(page().CloseCommSetup, Qt::LeftButton);
    EXPECT_EQ(window->MainPage->currentIndex(), 0);
    EXPECT_EQ(window->Setup.Fields.address, QStringLiteral("1F"));
    EXPECT_EQ(window->lblComsetup->text(), QStringLiteral("[/dev/ttyUSB0 :1F - RS232/OPR]"));
}

TEST_F(CommSetupWindow, ThePortFieldListsTheSystemsDevicesAndTakesAnyPath)
{
    // The list: the system's devices by their paths, each with its description.
    SerialPortCombo* port = page().Comport_Selection;
    const QList<SerialPortChoice> ports = SerialPortChoices();
    // Stops the test on a different length, since the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(port->count(), ports.size());
    for (int i = 0; i < ports.size(); ++i) {
        EXPECT_EQ(port->itemText(i), ports[i].device);
        // The combo box is editable, so itemText gives the edit text, which is the bare path. The
        // display text shown in the open list has the description as well.
        EXPECT_TRUE(port->itemData(i, Qt::DisplayRole).toString().contains(ports[i].description));
    }
    EXPECT_EQ(port->currentText(), QStringLiteral("/dev/ttyUSB0")); // Com1 of the settings

    // A device the system does not list is typed in.
    const QString byId = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    // Leaving the page by its close button makes the typed path take effect; no entry of the list
    // is chosen.
    showSetupPage(window->LinkSerialSetup);
    typeInto(port->lineEdit(), byId);
    QTest::mouseClick(page().CloseCommSetup, Qt::LeftButton);
    EXPECT_EQ(window->MainPage->currentIndex(), 0);
    EXPECT_EQ(window->lblComsetup->text(), u'[' + byId + QStringLiteral(" :1F - RS232/OPR]"));
    // Carries the typed path on into the link's setup, where the device and the connection text
    // have to show it unchanged.
    window->transfer_settings_to_comm_setup();
    EXPECT_EQ(SerialPortDeviceOf(window->Communication_Setup), byId);
    EXPECT_EQ(window->Communication_Setup.Active_Connection_Str,
              QStringLiteral("Serial [") + byId + QStringLiteral(", Addr: 1F]"));

    // Select Drive keeps it for the next start.
    QTest::mouseClick(window->btnOk, Qt::LeftButton);
    DriveLinkDevices devices;
    devices.usbEnumerator = std::make_unique<FixedUsbDevices>();
    // A second window loads the stored settings while it is built, just as the program does when
    // it starts again.
    TDrive_Select_Serial_Setup next(std::move(devices));
    EXPECT_EQ(next.CommunicationSetupPage->Comport_Selection->currentText(), byId);
}

TEST_F(CommSetupWindow, EditingKeysWorkInEveryField)
{
    // Searches through the nested widgets too, so the line edit inside the port box is among them.
    const QList<QLineEdit*> fields = page().findChildren<QLineEdit*>();
    // Guards the loop: if the search found nothing, the loop would run zero times and the test
    // would pass without checking a field.
    ASSERT_GE(fields.size(), 40); // addresses, delays, IP addresses, ports, station names, the port
    // "12" is used because each kind of field takes it: it is valid in hex, as a number, in an
    // address and in a name. An empty list means that no editing key failed, and the class name of
    // the parent tells which field did.
    for (QLineEdit* edit : fields)
        EXPECT_EQ(editing_keys::FailingEditingKeys(edit, QStringLiteral("12")), QStringList())
            << edit->parentWidget()->metaObject()->className();
}

TEST_F(CommSetupWindow, AnIpAddressFieldRefusesWhatIsNoAddressNorHostName)
{
    showSetupPage(window->LinkEthernetSetup);
    CommSetupFields& f = window->Setup.Fields;
    QLineEdit* ip = page().IPADDR[1];
    // The neighbouring fields get their values first, so that the refused address can be shown to
    // leave them alone.
    typeInto(page().PortNo[1], QStringLiteral("1502"));
    typeInto(page().StationName[1], QStringLiteral("Booster"));

    // Left with Tab: refused with the warning; the field and the others keep their values.
    typeInto(ip, QStringLiteral("192.168.1127.0.0..20"));
    // While typing, the text stands as it is; the check waits until the field is left.
    EXPECT_EQ(ip->text(), QStringLiteral("192.168.1127.0.0..20"));
    QTest::keyClick(ip, Qt::Key_Tab);
    ASSERT_EQ(warnings(), 1);
    // The expected text comes from the check itself, whose exact wording is tested further up. The
    // empty old value does not matter, as the warning does not mention it.
    EXPECT_EQ(script.asked().back().text,
              CheckIpAddressField(QStringLiteral("192.168.1127.0.0..20"), {}).warning.value());
    EXPECT_EQ(ip->text(), QStringLiteral("192.168.1.20"));
    EXPECT_EQ(f.ipAddress[1], QStringLiteral("192.168.1.20"));
    EXPECT_EQ(page().PortNo[1]->text(), QStringLiteral("1502"));
    EXPECT_EQ(f.ipPort[1], QStringLiteral("1502"));
    EXPECT_EQ(f.stationName[1], QStringLiteral("Booster"));

    // An address and a host name are taken.
    typeInto(ip, QStringLiteral("10.0.0.7"));
    QTest::keyClick(ip, Qt::Key_Tab);
    EXPECT_EQ(f.ipAddress[1], QStringLiteral("10.0.0.7"));
    typeInto(ip, QStringLiteral("drive-7.plant"));
    QTest::keyClick(ip, Qt::Key_Tab);
    EXPECT_EQ(f.ipAddress[1], QStringLiteral("drive-7.plant"));
    // Still the one warning from before, so neither of the two accepted entries raised another.
    EXPECT_EQ(warnings(), 1);

    // Going back to the drive selection with a bad address in the field: refused the same way.
    typeInto(ip, QStringLiteral("10.0.0"));
    QTest::mouseClick(page().CloseCommSetup, Qt::LeftButton);
    EXPECT_EQ(warnings(), 2);
    // The refusal does not hold the user on the page: the window goes back, and both the field and
    // its stored value return to the last accepted name.
    EXPECT_EQ(window->MainPage->currentIndex(), 0);
    EXPECT_EQ(f.ipAddress[1], QStringLiteral("drive-7.plant"));
    EXPECT_EQ(ip->text(), QStringLiteral("drive-7.plant"));
    EXPECT_EQ(f.ipPort[1], QStringLiteral("1502"));
}

} // namespace
