// The drive link's access operations: the registers behind a drive record's
// parameters and monitors, read and written through the request engine.

#include "DriveLink.h"

#include "files/TransferProgress.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"

#include <QVector>
#include <exception>

namespace
{

constexpr int kRunLimit = 16; // registers per request of a block read

PRM_Rec* parameterOf(int32_t d, int32_t index)
{
    if (!IsValidDriveNumber(d) || !IsParameterAssigned(DriveRecord(d).Parameters, index))
        return nullptr;
    return DriveRecord(d).Parameters[index];
}

MON_Rec* monitorOf(int32_t d, int32_t index)
{
    if (!IsValidDriveNumber(d))
        return nullptr;
    Drive_Prm_Array& drive = DriveRecord(d);
    if (index < 1 || index > drive.Number_of_Monitors || !decltype(drive.Monitors)::inBounds(index))
        return nullptr;
    return drive.Monitors[index];
}

bool registerOf(int32_t address, uint16_t& reg)
{
    if (address < 0 || address > 0xFFFF)
        return false;
    reg = static_cast<uint16_t>(address);
    return true;
}

const Drive_Series_Rec* seriesOf(int32_t d)
{
    return IsValidDriveNumber(d) ? ActiveSeriesOf(DriveRecord(d)) : nullptr;
}

} // namespace

QString TDriveLink::driveNameOf(int32_t Drive_Record) const
{
    const Drive_Series_Rec* series = seriesOf(Drive_Record);
    return series && !series->display_name.isEmpty() ? series->display_name : QStringLiteral("drive");
}

int32_t TDriveLink::transmitTypeOf(int32_t Drive_Record) const
{
    const Drive_Series_Rec* series = seriesOf(Drive_Record);
    return series ? series->InverterType : 1;
}

bool TDriveLink::Read_parameter(int32_t Drive_Record, int32_t Parameter_Index, int32_t Number_of_retries,
                                bool Show_Dialog_Box)
{
    PRM_Rec* p = parameterOf(Drive_Record, Parameter_Index);
    if (!p)
        return false;
    p->Temp_Value = p->Actual_Value.loiValue;
    uint16_t reg = 0;
    if (!registerOf(p->ADDRESS, reg))
        return false;
    uint16_t value = static_cast<uint16_t>(p->Temp_Value);
    const bool ok = Read_Data(DriveRecord(Drive_Record).Comm_setup, reg, value, driveNameOf(Drive_Record),
                              Number_of_retries, Show_Dialog_Box);
    if (ok && lastVerdict_ == Verdict::Accepted)
        p->Temp_Value = value;
    return ok;
}

bool TDriveLink::Read_Multi_parameter(int32_t Drive_Record, std::span<const int32_t> list, int32_t Number_of_retries)
{
    notRead_.clear();
    if (!IsValidDriveNumber(Drive_Record)) {
        notRead_.assign(list.begin(), list.end());
        return false;
    }
    const comm_setup_record setup = DriveRecord(Drive_Record).Comm_setup;
    const QString name = driveNameOf(Drive_Record);
    const std::size_t total = list.size();
    std::size_t position = 0;
    const auto notRead = [&](std::size_t from, std::size_t to) {
        notRead_.insert(notRead_.end(), list.begin() + static_cast<std::ptrdiff_t>(from),
                        list.begin() + static_cast<std::ptrdiff_t>(to));
    };
    while (position < total) {
        // A run of parameters at consecutive registers, at most 16.
        PRM_Rec* first = parameterOf(Drive_Record, list[position]);
        uint16_t reg = 0;
        if (!first || !registerOf(first->ADDRESS, reg)) {
            notRead(position, total);
            return false;
        }
        QVector<PRM_Rec*> run{first};
        while (position + run.size() < total && run.size() < kRunLimit) {
            PRM_Rec* next = parameterOf(Drive_Record, list[position + static_cast<std::size_t>(run.size())]);
            if (!next || next->ADDRESS != run.last()->ADDRESS + 1)
                break;
            run.append(next);
        }
        QVector<uint16_t> words(run.size());
        for (int i = 0; i < run.size(); ++i)
            run[i]->Temp_Value = run[i]->Actual_Value.loiValue;
        if (!Read_Data_Multiple(setup, reg, static_cast<uint16_t>(run.size()), words, name, Number_of_retries, true)) {
            notRead(position, total);
            return false;
        }
        if (lastVerdict_ == Verdict::Accepted) {
            for (int i = 0; i < run.size(); ++i)
                run[i]->Temp_Value = words[i];
        } else {
            // The user chose to go on without this run: its values are the project's, not the drive's.
            notRead(position, position + static_cast<std::size_t>(run.size()));
        }
        position += static_cast<std::size_t>(run.size());
        if (StatusDlg) {
            StatusDlg->SetBar(static_cast<int32_t>(position));
            if (StatusDlg->Transfer_Aborted) {
                notRead(position, total);
                return false;
            }
        }
    }
    return true;
}

bool TDriveLink::Write_parameter(int32_t Drive_Record, int32_t Parameter_Index, int32_t Number_of_retries,
                                 const CommFaultResponse& CommIgnoreResponseCodes)
{
    const PRM_Rec* p = parameterOf(Drive_Record, Parameter_Index);
    if (!p)
        return false;
    return Write_parameter_data(Drive_Record, Parameter_Index, Number_of_retries,
                                static_cast<uint16_t>(p->Actual_Value.loiValue & 0xFFFF), CommIgnoreResponseCodes);
}

bool TDriveLink::Write_parameter_data(int32_t Drive_Record, int32_t Parameter_Index, int32_t Number_of_retries,
                                      uint16_t Actual_Value, const CommFaultResponse& CommIgnoreResponseCodes)
{
    const PRM_Rec* p = parameterOf(Drive_Record, Parameter_Index);
    uint16_t reg = 0;
    if (!p || !registerOf(p->ADDRESS, reg))
        return false;
    return Write_Data(DriveRecord(Drive_Record).Comm_setup, reg, Actual_Value, driveNameOf(Drive_Record),
                      Number_of_retries, transmitTypeOf(Drive_Record), CommIgnoreResponseCodes, 0);
}

bool TDriveLink::Write_Raw_data(int32_t Drive_Record, uint16_t Address, int32_t Number_of_retries, uint16_t Data_Value)
{
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    return Write_Data(DriveRecord(Drive_Record).Comm_setup, Address, Data_Value, driveNameOf(Drive_Record),
                      Number_of_retries, transmitTypeOf(Drive_Record), CommFaultResponse{}, 0);
}

bool TDriveLink::Read_Raw_Data(int32_t Drive_Record, uint16_t Address, int32_t Number_of_retries,
                               uint16_t& WordReceivedData)
{
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    uint16_t value = 0;
    const bool ok = Read_Data(DriveRecord(Drive_Record).Comm_setup, Address, value, driveNameOf(Drive_Record),
                              Number_of_retries, true);
    if (ok)
        WordReceivedData = value;
    return ok;
}

int32_t TDriveLink::Get_Inverter_Status_Info(int32_t Drive_Record, int32_t Number_of_retries)
{
    try {
        if (!IsValidDriveNumber(Drive_Record))
            return -1;
        const int32_t index = DriveRecord(Drive_Record).inv_status_addr_monitor_index;
        if (index < 1)
            return 0;
        MON_Rec* m = monitorOf(Drive_Record, index);
        uint16_t reg = 0;
        if (!m || !registerOf(m->ADDRESS, reg))
            return 0;
        uint16_t status = static_cast<uint16_t>(m->Actual_Value);
        if (!Read_Data(DriveRecord(Drive_Record).Comm_setup, reg, status, driveNameOf(Drive_Record), Number_of_retries,
                       true))
            return -1;
        m->Actual_Value = status;
        if (m->Bit_Position <= 0 || m->Bit_Position > 16)
            return 0;
        // Bit_Position counts from 1: position 1 is bit 0 of the status word.
        return (status >> (m->Bit_Position - 1)) & 1;
    } catch (const std::exception&) {
        return -1;
    }
}

bool TDriveLink::Read_Monitor(int32_t Drive_Record, int32_t Monitor_Index, int32_t Number_of_retries,
                              bool MonVisibleOnly)
{
    MON_Rec* m = monitorOf(Drive_Record, Monitor_Index);
    if (!m)
        return false;
    if (MonVisibleOnly) {
        const MON_Rec* shown = monitorOf(Active_Drive_Record, Monitor_Index);
        if (!(shown ? shown : m)->Visible_Mon)
            return true;
    }
    uint16_t reg = 0;
    if (!registerOf(m->ADDRESS, reg))
        return false;
    uint16_t value = static_cast<uint16_t>(m->Actual_Value);
    const bool ok =
        Read_Data(DriveRecord(Drive_Record).Comm_setup, reg, value, driveNameOf(Drive_Record), Number_of_retries, true);
    if (ok && lastVerdict_ == Verdict::Accepted) {
        m->Actual_Value = value;
        m->Refresh_Mon = true;
    }
    return ok;
}

bool TDriveLink::Write_Monitor(int32_t Drive_Record, int32_t Monitor_Index, int32_t Number_of_retries,
                               uint16_t Actual_Value, bool BitControl, bool InverseOperation, bool OverWiteAll)
{
    MON_Rec* m = monitorOf(Drive_Record, Monitor_Index);
    uint16_t reg = 0;
    if (!m || !registerOf(m->ADDRESS, reg))
        return false;
    uint16_t current = static_cast<uint16_t>(m->Actual_Value);
    if (!Read_Data(DriveRecord(Drive_Record).Comm_setup, reg, current, driveNameOf(Drive_Record), Number_of_retries,
                   true))
        return false;
    uint16_t value = 0;
    if (OverWiteAll) {
        value = Actual_Value;
    } else if (!BitControl) {
        value = InverseOperation ? static_cast<uint16_t>(current & ~Actual_Value)
                                 : static_cast<uint16_t>(current | Actual_Value);
    } else {
        const uint16_t mask =
            (m->Bit_Position >= 0 && m->Bit_Position < 16) ? static_cast<uint16_t>(1u << m->Bit_Position) : 0;
        value = InverseOperation ? static_cast<uint16_t>(current & ~mask) : static_cast<uint16_t>(current | mask);
    }
    return Write_Raw_data(Drive_Record, reg, Number_of_retries, value);
}
