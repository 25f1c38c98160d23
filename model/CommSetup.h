#pragma once
// How the program talks to one real drive: medium, serial settings, station
// addresses, delays, the network stations and the online state.

#include "LinkState.h"
#include "platform/OneBased.h"

#include <QString>
#include <bitset>
#include <cstdint>

struct comm_setup_record {
    int32_t protocol = 0;
    uint16_t Address_Offset = 0;
    int32_t Serial_Medium = -1; // 0 serial, 1 Modbus TCP, 2 USB; -1 none chosen
    int32_t Serial_Connection_Type = 0;
    QString Active_Medium;
    bool Online_Active = false;
    QString Active_Connection_Str;
    QString Active_Connection_Str_Hint;
    int32_t Comport = 0; // the port's place in the system's list of serial ports (Com1 is 0); -1 none
    // The serial device ("/dev/ttyUSB0", a link under /dev/serial/by-id/, a
    // pseudo-terminal); empty: the device at Comport.
    QString Comport_Device;
    int32_t Baudrate = 0;
    int32_t Parity = 0;
    int32_t Stop_bits = 0;
    int32_t Serial_Address = 0;
    int32_t Transmission_Delay = 0;
    int32_t Response_Delay = 0;
    bool Echo_back_suppression = false;
    bool RTS_Control = false;
    Bounded<QString, 0, 8> IP_Address;
    Bounded<QString, 0, 8> IP_Port;
    // One delay per station (0..8), like the station arrays above.
    Bounded<int32_t, 0, 8> Transmission_Delay_IP;
    Bounded<int32_t, 0, 8> Response_Delay_IP;
    int32_t IP_Selection = 0;
    QString Active_IP;
    QString Active_UserName_IP;
    Bounded<QString, 0, 8> User_Named_IP_Address;
    int32_t Serial_Address2 = 0;

    bool operator==(const comm_setup_record&) const = default;
};

// Exception codes of a Modbus reply that a write treats as accepted.
class CommFaultResponse {
public:
    CommFaultResponse() = default;
    CommFaultResponse(std::initializer_list<uint8_t> codes)
    {
        for (uint8_t c : codes)
            bits_.set(c);
    }
    bool contains(uint8_t code) const { return bits_.test(code); }
    void include(uint8_t code) { bits_.set(code); }
    void exclude(uint8_t code) { bits_.reset(code); }
    bool empty() const { return bits_.none(); }

private:
    std::bitset<256> bits_;
};

inline const QString kDefaultStationAddress = QStringLiteral("192.16.1.20");
inline const QString kDefaultStationPort = QStringLiteral("502");

void ResetCommSetup(int32_t Drive_Record);
// The state of the link as a drive of the open project meets it: Offline
// without an open project or when the drive is not the one the link reached
// (its Online_Active), else the link's state (LinkOfDrive, or the program's link's).
LinkState ProjectDriveLinkState(int32_t Drive_Record, LinkState LinkOfDrive);
LinkState ProjectDriveLinkState(int32_t Drive_Record);
// Whether a drive of the open project is online (its link open, LOST too).
bool ProjectDriveOnline(int32_t Drive_Record);
void ResetCommSetupRecord(comm_setup_record& setup);
