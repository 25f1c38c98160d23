/*
 * Puts a drive's communication settings back to their defaults and works out how the program's
 * link looks from one drive of the open project. ResetCommSetup picks the record by drive number
 * and leaves the values to ResetCommSetupRecord. The online test passes through the one-argument
 * ProjectDriveLinkState, which adds the program's link state, to the two-argument one, which makes
 * the checks.
 */
#include "CommSetup.h"

#include "DriveRecords.h"
#include "ParameterLookup.h"
#include "ProgramGlobals.h"

void ResetCommSetupRecord(comm_setup_record& s)
{
    s.Comport = 0;
    s.Comport_Device.clear();
    s.Serial_Medium = -1;
    s.Active_Medium = QStringLiteral("-");
    s.Baudrate = 2;
    s.Parity = 0;
    s.Stop_bits = 1;
    s.Serial_Address = 31;
    s.Transmission_Delay = 1;
    s.Response_Delay = 1;
    s.Echo_back_suppression = false;
    s.RTS_Control = false;
    s.Address_Offset = 0;
    for (int i = 0; i <= 8; ++i) {
        s.IP_Address[i] = kDefaultStationAddress;
        s.IP_Port[i] = kDefaultStationPort;
        s.User_Named_IP_Address[i] = QStringLiteral("Drive ") + QString::number(i);
    }
    // Must follow the loop, which named station 0 "Drive 0"; stations 1 to 8 keep their numbered
    // names.
    s.User_Named_IP_Address[0] = QStringLiteral("Direct IP");
    for (int i = 0; i <= 8; ++i) {
        s.Transmission_Delay_IP[i] = 0;
        s.Response_Delay_IP[i] = 100;
    }
    s.IP_Selection = 0;
    // Reads station 0, so the station loop has to run first; it matches IP_Selection 0.
    s.Active_IP = s.IP_Address[0] + QStringLiteral(":") + s.IP_Port[0];
    s.Active_UserName_IP = s.User_Named_IP_Address[0];
    s.Active_Connection_Str = QStringLiteral("-");
    s.Active_Connection_Str_Hint.clear();
    s.protocol = 0;
    s.Serial_Address2 = 31;
    s.Online_Active = false;
}

void ResetCommSetup(int32_t Drive_Record)
{
    ResetCommSetupRecord(Project_Network.Drive_network_Data[Drive_Record].Comm_setup);
}

LinkState ProjectDriveLinkState(int32_t Drive_Record, LinkState LinkOfDrive)
{
    // The order matters: the number is checked before DriveRecord is called with it.
    const bool reached = Project_Status == Project_Tabs_Type::Project_Active && IsValidDriveNumber(Drive_Record) &&
                         DriveRecord(Drive_Record).Comm_setup.Online_Active;
    return reached ? LinkOfDrive : LinkState::Offline;
}

LinkState ProjectDriveLinkState(int32_t Drive_Record)
{
    return ProjectDriveLinkState(Drive_Record, ProgramLinkState());
}

bool ProjectDriveOnline(int32_t Drive_Record)
{
    return ProjectDriveLinkState(Drive_Record) != LinkState::Offline;
}
