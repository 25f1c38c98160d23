#include "ParameterDriveWrite.h"

#include "platform/Messages.h"
#include "app/drivelink/ProgramDriveLink.h"
#include "comm/DriveLink.h"
#include "model/Catalogue.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"

namespace
{

const QString kInvalidNetworkText = QStringLiteral("ERROR : Invalid reference drive network!");
const QString kOfflineText =
    QStringLiteral("Communication has not been established with the drive, click on communication setup to go online.");

const Drive_Series_Rec* seriesOf(int32_t d)
{
    const int32_t s = DriveRecord(d).Active_Drive_Series_Index;
    if (s < 1 || s > Product_Series_Count || s > kMaxSeries)
        return nullptr;
    return Product_Series[s];
}

// Checks the record and the link; shows why a write cannot start.
TDriveLink* linkFor(int32_t d)
{
    if (!IsValidDriveNumber(d) || d > Project_Network.Number_of_Drives_On_Network) {
        ShowErrorMessage(kInvalidNetworkText);
        return nullptr;
    }
    TDriveLink* writeLink = ProgramDriveLink();
    if (!writeLink || !DriveRecord(d).Comm_setup.Online_Active) {
        ShowInformationMessage(kOfflineText);
        return nullptr;
    }
    return writeLink;
}

// A store command: the value 0 written to the series' register.
bool sendStore(TDriveLink& link, int32_t d, bool nonVolatile)
{
    const Drive_Series_Rec* s = seriesOf(d);
    if (!s)
        return false;
    const uint32_t reg = nonVolatile ? s->Inv_Adr_Non_Volatile : s->Inv_Adr_Volatile;
    if (reg > 0xFFFF)
        return false;
    return link.Write_Data(DriveRecord(d).Comm_setup, static_cast<uint16_t>(reg), 0, s->SeriesName, nonVolatile ? 0 : 2,
                           s->InverterType, {}, nonVolatile ? 1 : 0);
}

// Holds the transfer flag that makes the heartbeat stand aside.
struct TransferBusy {
    TransferBusy() { Parameter_Transfer_Busy = true; }
    ~TransferBusy() { Parameter_Transfer_Busy = false; }
};

} // namespace

bool Write_Project_Parameters_To_Drive(int32_t Drive_Record, int32_t, const std::vector<write_prm_array>& List,
                                       std::vector<int32_t>* Written)
{
    if (Written)
        Written->clear();
    TDriveLink* link = linkFor(Drive_Record);
    if (!link)
        return false;
    const TransferBusy busy;
    Drive_Prm_Array& drive = DriveRecord(Drive_Record);
    for (const write_prm_array& entry : List) {
        if (!IsParameterAssigned(drive.Parameters, entry.index))
            return false;
        const uint16_t value = static_cast<uint16_t>(drive.Parameters[entry.index]->Actual_Value.Value() & 0xFFFF);
        if (!link->Write_parameter_data(Drive_Record, entry.index, 2, value, {}))
            return false;
        if (Written)
            Written->push_back(entry.index);
        if (entry.write_in == PrmWriteInCommand::ERAM && !sendStore(*link, Drive_Record, false))
            return false;
        if (entry.write_in == PrmWriteInCommand::EEPROM && !sendStore(*link, Drive_Record, true))
            return false;
    }
    sendStore(*link, Drive_Record, true); // its answer does not change the result
    return true;
}

bool Write_One_Parameter_To_Drive(int32_t Drive_Record, int32_t Parameter_Index, int32_t, uint16_t Value, bool,
                                  int32_t Number_of_retries)
{
    TDriveLink* link = linkFor(Drive_Record);
    if (!link)
        return false;
    const TransferBusy busy;
    if (!link->Write_parameter_data(Drive_Record, Parameter_Index, Number_of_retries, Value, {}))
        return false;
    return sendStore(*link, Drive_Record, true);
}

bool WriteParameterThroughLink(int32_t Drive_Record, int32_t Parameter_Index, int32_t Number_of_retries)
{
    TDriveLink* link = ProgramDriveLink();
    if (!link || !IsValidDriveNumber(Drive_Record))
        return false;
    return link->Write_parameter(Drive_Record, Parameter_Index, Number_of_retries, {});
}
