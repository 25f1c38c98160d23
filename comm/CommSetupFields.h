#pragma once
// The fields of the communication setup page as texts and choices, the
// checks that keep its numeric fields valid when they are left, and the key
// filters of its edits. The page widget shows these fields; the logic reads
// and writes them.

#include "platform/OneBased.h"

#include <QChar>
#include <QString>
#include <cstdint>
#include <optional>

struct CommSetupFields {
    int32_t medium = 0;                      // SER1 0 "Serial / USB", SER2 1 "Ethernet", SER3 2 "USB"; -1 none
    int32_t connectionType = 0;              // RS232L 0, RS485L 1; -1 none
    QString comportDevice;                   // Comport_Selection: the serial device, "/dev/ttyUSB0"
    int32_t parity = 0;                      // Parity_Selection
    int32_t baudrate = 2;                    // Baudrate_Selection
    int32_t stopBits = 0;                    // Stopbit_selection (hidden)
    QString address = QStringLiteral("1F");  // Comm_Address_Selection
    QString address2 = QStringLiteral("1F"); // Comm_Address_Selection2 (USB page)
    QString transmissionDelay = QStringLiteral("1");
    QString responseDelay = QStringLiteral("10");
    bool echoBack = false;   // ECHOB
    bool rtsControl = false; // RTS_Control_Selection
    // Entry 0 the direct IP row (IPADDR, PortNo, lblDirectIPLabel), 1..8 the stations.
    Bounded<QString, 0, 8> ipAddress;
    Bounded<QString, 0, 8> ipPort;
    Bounded<QString, 0, 8> stationName;
    // Entry 0 the direct IP row, 1..4 the station rows.
    Bounded<QString, 0, 4> transmissionDelayIp;
    Bounded<QString, 0, 4> responseDelayIp;
    int32_t ipSelection = 0;       // DEFAULT_IP 0, S1..S8 1..8; -1 none
    bool online = false;           // the drive is to be online (what Online_checkbox holds)
    int32_t mainPage = 0;          // MainPage: 0 drive selection, 1 communication setup
    int32_t communicationPage = 0; // CommunicationPage: 0 serial, 1 Ethernet, 2 USB
    int32_t testBar = 0;           // Communication_test_bar, percent

    CommSetupFields();
};

// The station row whose delays a station uses: 0 for the direct IP, ((n - 1) mod 4) + 1 for station n.
int32_t DelayRowOfStation(int32_t ipSelection);

// The numeric fields and their checks.
enum class CommField {
    Address,                   // Comm_Address_Selection, Comm_Address_Selection2
    ResponseDelay,             // Response_Delay_Comm
    TransmissionDelay,         // Transmission_Delay_Comm
    ResponseDelayEthernet,     // Response_Delay_Ethernet, ..1 to ..4
    TransmissionDelayEthernet, // Transmission_Delay_Ethernet, ..1 to ..4
    Port                       // PortNo, PortNo1 to PortNo8
};

struct CommFieldRule {
    int base = 10;
    int32_t min = 0;
    int32_t max = 0;
    QString notANumber; // what a text that is no number becomes
    int maxLength = 0;
};
const CommFieldRule& RuleOf(CommField field);

struct CommFieldCheck {
    QString text;                   // the field's text afterwards
    std::optional<QString> warning; // the range warning to show (with a beep), if any
};

// The check a field runs when it is left (and, for some, entered): not a
// number gives the rule's replacement; out of range gives the warning and the
// nearer bound ("1F" for the addresses); a valid value is written back in
// canonical form (two upper-case hex digits for addresses), except that the
// serial transmission delay keeps its text as typed.
CommFieldCheck CheckCommField(CommField field, const QString& text);
// The value a field's text converts to: the value its check would leave.
int32_t CommFieldValue(CommField field, const QString& text);
// The range a field's warning names: "Station number ranges from 1 - FEh".
QString CommFieldRangeText(CommField field);
// Two upper-case hexadecimal digits: 31 shows as "1F".
QString StationAddressText(int32_t address);

// What an IP address field takes: a dotted IPv4 address ("192.168.1.20") or
// a host name (labels of letters, digits and hyphens; not digits alone).
bool IsIpAddressOrHostName(const QString& text);
// The check an IP address field runs when it is left: an address or host
// name is kept (trimmed); anything else gives the warning, and the field
// keeps its previous value.
CommFieldCheck CheckIpAddressField(const QString& text, const QString& previous);

// Key filters for typed characters: true when the character may go into the
// field. Editing keys (Backspace, Ctrl+A, Ctrl+C, Ctrl+V, Ctrl+X, Home, End,
// ...) are not typed characters and always work; what a paste brings in is
// checked when the field is left.
// Address fields: Backspace, 0-9, A-F, a-f.
bool AddressKeyAccepted(QChar key);
// Delay and port fields: Ctrl+C, Backspace, Ctrl+V, 0-9.
bool NumberKeyAccepted(QChar key);
// IP address fields: Ctrl+C, Backspace, Ctrl+V, ".", 0-9, and for host names letters and "-".
bool IpAddressKeyAccepted(QChar key);

inline constexpr int kMaxIpAddressLength = 20;
inline constexpr int kMaxStationNameLength = 22;
inline const QString kDefaultIpAddress = QStringLiteral("192.168.1.20");
