// The drive link's access operations: the registers behind a drive record's
// parameters and monitors, read and written through the request engine.

#include "DriveLink.h"
#include "PendingRequest.h"

#include "TransferRunner.h"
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

// Null for a bad drive number or an unassigned index. The drive number is tested first because the
// index test already looks the record up with it.
PRM_Rec* parameterOf(int32_t d, int32_t index)
{
    if (!IsValidDriveNumber(d) || !IsParameterAssigned(DriveRecord(d).Parameters, index))
        return nullptr;
    return DriveRecord(d).Parameters[index];
}

// Index counts from 1 and must lie within both Number_of_Monitors and the array's own bounds.
// Callers test the result for null before using it.
MON_Rec* monitorOf(int32_t d, int32_t index)
{
    if (!IsValidDriveNumber(d))
        return nullptr;
    Drive_Prm_Array& drive = DriveRecord(d);
    if (index < 1 || index > drive.Number_of_Monitors || !decltype(drive.Monitors)::inBounds(index))
        return nullptr;
    return drive.Monitors[index];
}

// Refuses an address outside 0 to 65535 instead of cutting it down: 70000 would otherwise turn
// into register 4464. On refusal reg keeps its old value.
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

// The type is passed along with every write request made here. A drive without a known series is
// treated as type 1.
int32_t TDriveLink::transmitTypeOf(int32_t Drive_Record) const
{
    const Drive_Series_Rec* series = seriesOf(Drive_Record);
    return series ? series->InverterType : 1;
}

bool TDriveLink::Read_parameter(int32_t Drive_Record, int32_t Parameter_Index, int32_t Number_of_retries,
                                bool Show_Dialog_Box)
{
    return readParameter(Drive_Record, Parameter_Index, Number_of_retries, Show_Dialog_Box).Succeeded();
}

// The reply goes to Temp_Value only, and the project's Actual_Value is left alone. With
// Actual_Value 5 and a reply of 7, Temp_Value ends as 7 and Actual_Value stays 5.
RequestOutcome TDriveLink::readParameter(int32_t Drive_Record, int32_t Parameter_Index, int32_t Number_of_retries,
                                         bool Show_Dialog_Box)
{
    PRM_Rec* p = parameterOf(Drive_Record, Parameter_Index);
    if (!p)
        return RequestOutcome::of(RequestResult::Unanswered);
    // Done before the address check and the request, so that without an answer Temp_Value holds
    // the project's value and not one left by an earlier read.
    p->Temp_Value = p->Actual_Value.loiValue;
    uint16_t reg = 0;
    if (!registerOf(p->ADDRESS, reg))
        return RequestOutcome::of(RequestResult::Unanswered);
    uint16_t value = static_cast<uint16_t>(p->Temp_Value);
    const RequestOutcome o = readData(DriveRecord(Drive_Record).Comm_setup, reg, value, driveNameOf(Drive_Record),
                                      Number_of_retries, Show_Dialog_Box);
    // Tests Answered, not Succeeded: an outcome can count as a success without a value from the
    // drive, as when the user chooses to go on.
    if (o.Answered())
        p->Temp_Value = value;
    return o;
}

bool TDriveLink::Read_Multi_parameter(int32_t Drive_Record, std::span<const int32_t> list, int32_t Number_of_retries)
{
    return readMultiParameter(Drive_Record, list, Number_of_retries).Succeeded();
}

// Reads the listed parameters into their Temp_Value with as few requests as the list's order
// allows. Registers 100, 101, 102, 200 take two requests: three words from 100, then one from 200.
// The list is not sorted, so 102 followed by 101 also takes two. Afterwards notRead_ holds the
// list entries for which no value came from the drive. An empty list returns Answered without a
// request.
RequestOutcome TDriveLink::readMultiParameter(int32_t Drive_Record, std::span<const int32_t> list,
                                              int32_t Number_of_retries)
{
    notRead_.clear();
    if (!IsValidDriveNumber(Drive_Record)) {
        notRead_.assign(list.begin(), list.end());
        return RequestOutcome::of(RequestResult::Unanswered);
    }
    const comm_setup_record setup = DriveRecord(Drive_Record).Comm_setup;
    const QString name = driveNameOf(Drive_Record);
    const std::size_t total = list.size();
    std::size_t position = 0;
    // Adds the list entries from position from up to, but not including, position to.
    const auto notRead = [&](std::size_t from, std::size_t to) {
        notRead_.insert(notRead_.end(), list.begin() + static_cast<std::ptrdiff_t>(from),
                        list.begin() + static_cast<std::ptrdiff_t>(to));
    };
    RequestOutcome overall = RequestOutcome::of(RequestResult::Answered);
    while (position < total) {
        // A run of parameters at consecutive registers, at most 16.
        PRM_Rec* first = parameterOf(Drive_Record, list[position]);
        uint16_t reg = 0;
        // An entry without a usable parameter or register ends the whole read. Runs read before it
        // keep their values; this entry and those after it count as not read.
        if (!first || !registerOf(first->ADDRESS, reg)) {
            notRead(position, total);
            return RequestOutcome::of(RequestResult::Unanswered);
        }
        QVector<PRM_Rec*> run{first};
        while (position + run.size() < total && run.size() < kRunLimit) {
            PRM_Rec* next = parameterOf(Drive_Record, list[position + static_cast<std::size_t>(run.size())]);
            // An unusable next entry only ends the run here. The run is still requested, and the
            // entry is met again as the first of the next run, where it ends the read. A repeated
            // register also starts a new run, since it is not the last one plus 1.
            if (!next || next->ADDRESS != run.last()->ADDRESS + 1)
                break;
            run.append(next);
        }
        QVector<uint16_t> words(run.size());
        // As in the single read, Temp_Value starts from the project's value, so a run that fails
        // or is skipped leaves no stale drive values behind.
        for (int i = 0; i < run.size(); ++i)
            run[i]->Temp_Value = run[i]->Actual_Value.loiValue;
        const RequestOutcome o =
            readDataMultiple(setup, reg, static_cast<uint16_t>(run.size()), words, name, Number_of_retries, true);
        if (!o.Succeeded()) {
            // Counts from the start of this run, not after it: none of its words were taken over.
            notRead(position, total);
            return o;
        }
        if (o.Answered()) {
            for (int i = 0; i < run.size(); ++i)
                run[i]->Temp_Value = words[i];
        } else {
            // The user chose to go on without this run: its values are the project's, not the drive's.
            notRead(position, position + static_cast<std::size_t>(run.size()));
            // Kept to the end even if later runs are answered, so the caller learns that part of
            // the list was skipped.
            overall = o;
        }
        position += static_cast<std::size_t>(run.size());
        // The bar counts list entries, not requests, so its maximum has to be the length of the
        // list.
        if (StatusDlg)
            StatusDlg->SetBar(static_cast<int32_t>(position));
        // A stop takes effect between requests, never inside one. It is also looked at after the
        // last run: the result is then Stopped although nothing is left to add to notRead_.
        if ((StatusDlg && StatusDlg->Stopped()) || TransferRunner().Stopped()) {
            notRead(position, total);
            return RequestOutcome::of(RequestResult::Stopped);
        }
    }
    return overall;
}

// Sends the project's value cut to its low 16 bits, so -1 goes out as 65535.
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
    return writeParameterData(Drive_Record, Parameter_Index, Number_of_retries, Actual_Value, CommIgnoreResponseCodes)
        .Succeeded();
}

// Sends the word it is given and leaves the parameter record as it is; a caller that wants the
// project to hold the new value has to store it itself.
RequestOutcome TDriveLink::writeParameterData(int32_t Drive_Record, int32_t Parameter_Index, int32_t Number_of_retries,
                                              uint16_t Actual_Value, const CommFaultResponse& CommIgnoreResponseCodes)
{
    const PRM_Rec* p = parameterOf(Drive_Record, Parameter_Index);
    uint16_t reg = 0;
    if (!p || !registerOf(p->ADDRESS, reg))
        return RequestOutcome::of(RequestResult::Unanswered);
    return writeData(DriveRecord(Drive_Record).Comm_setup, reg, Actual_Value, driveNameOf(Drive_Record),
                     Number_of_retries, transmitTypeOf(Drive_Record), CommIgnoreResponseCodes, 0);
}

bool TDriveLink::Write_Raw_data(int32_t Drive_Record, uint16_t Address, int32_t Number_of_retries, uint16_t Data_Value)
{
    return writeRawData(Drive_Record, Address, Number_of_retries, Data_Value).Succeeded();
}

// Writes to any register without looking for a parameter or monitor behind it, so neither the
// address nor the value is checked against the drive's records. An empty CommFaultResponse is
// passed, so callers cannot name response codes of their own here.
RequestOutcome TDriveLink::writeRawData(int32_t Drive_Record, uint16_t Address, int32_t Number_of_retries,
                                        uint16_t Data_Value)
{
    if (!IsValidDriveNumber(Drive_Record))
        return RequestOutcome::of(RequestResult::Unanswered);
    return writeData(DriveRecord(Drive_Record).Comm_setup, Address, Data_Value, driveNameOf(Drive_Record),
                     Number_of_retries, transmitTypeOf(Drive_Record), CommFaultResponse{}, 0);
}

bool TDriveLink::Read_Raw_Data(int32_t Drive_Record, uint16_t Address, int32_t Number_of_retries,
                               uint16_t& WordReceivedData)
{
    return readRawData(Drive_Record, Address, Number_of_retries, WordReceivedData).Succeeded();
}

RequestOutcome TDriveLink::readRawData(int32_t Drive_Record, uint16_t Address, int32_t Number_of_retries,
                                       uint16_t& WordReceivedData)
{
    if (!IsValidDriveNumber(Drive_Record))
        return RequestOutcome::of(RequestResult::Unanswered);
    uint16_t value = 0;
    const RequestOutcome o = readData(DriveRecord(Drive_Record).Comm_setup, Address, value,
                                      driveNameOf(Drive_Record), Number_of_retries, true);
    // On failure the caller's word keeps what it held, so the outcome must be tested before the
    // word is used.
    if (o.Succeeded())
        WordReceivedData = value;
    return o;
}

// Returns 1 or 0 for the status bit and -1 when it could not be read. The outcome is dropped, so a
// caller that needs the reason uses inverterStatus.
int32_t TDriveLink::Get_Inverter_Status_Info(int32_t Drive_Record, int32_t Number_of_retries)
{
    int32_t status = -1;
    inverterStatus(Drive_Record, Number_of_retries, status);
    return status;
}

// Reads the monitor that the drive names for its status and reduces the word to one bit. Status is
// -1 from the start, so each way out before the drive number is accepted reports a failure.
RequestOutcome TDriveLink::inverterStatus(int32_t Drive_Record, int32_t Number_of_retries, int32_t& Status)
{
    Status = -1;
    try {
        if (!IsValidDriveNumber(Drive_Record))
            return RequestOutcome::of(RequestResult::Unanswered);
        // From here a drive that names no status monitor, or one without a usable register,
        // reports 0 with an Answered outcome and no request is sent.
        Status = 0;
        const int32_t index = DriveRecord(Drive_Record).inv_status_addr_monitor_index;
        MON_Rec* m = index < 1 ? nullptr : monitorOf(Drive_Record, index);
        uint16_t reg = 0;
        if (!m || !registerOf(m->ADDRESS, reg))
            return RequestOutcome::of(RequestResult::Answered); // nothing to read: counts as stopped
        uint16_t status = static_cast<uint16_t>(m->Actual_Value);
        const RequestOutcome o = readData(DriveRecord(Drive_Record).Comm_setup, reg, status,
                                          driveNameOf(Drive_Record), Number_of_retries, true);
        if (!o.Succeeded()) {
            Status = -1;
            return o;
        }
        // The monitor keeps the whole word while Status gets a single bit. With Bit_Position 3 a
        // word of 5 (binary 101) gives (5 >> 2) & 1 = 1; with position 2 it gives 0. A position
        // outside 1 to 16 gives 0 whatever the word holds.
        m->Actual_Value = status;
        // Bit_Position counts from 1: position 1 is bit 0 of the status word.
        Status = m->Bit_Position <= 0 || m->Bit_Position > 16 ? 0 : (status >> (m->Bit_Position - 1)) & 1;
        return o;
    } catch (const std::exception&) {
        // Set again because Status may already be 0 when the exception comes, and 0 would read as
        // a stopped motor.
        Status = -1;
        return RequestOutcome::of(RequestResult::Unknown);
    }
}

bool TDriveLink::Read_Monitor(int32_t Drive_Record, int32_t Monitor_Index, int32_t Number_of_retries,
                              bool MonVisibleOnly)
{
    return readMonitor(Drive_Record, Monitor_Index, Number_of_retries, MonVisibleOnly).Succeeded();
}

RequestOutcome TDriveLink::readMonitor(int32_t Drive_Record, int32_t Monitor_Index, int32_t Number_of_retries,
                                       bool MonVisibleOnly)
{
    MON_Rec* m = monitorOf(Drive_Record, Monitor_Index);
    if (!m)
        return RequestOutcome::of(RequestResult::Unanswered);
    if (MonVisibleOnly) {
        // Visibility is taken from the active drive's monitor of the same index, even when another
        // record is being read; the record's own flag counts only if the active drive has no such
        // monitor.
        const MON_Rec* shown = monitorOf(Active_Drive_Record, Monitor_Index);
        if (!(shown ? shown : m)->Visible_Mon)
            return RequestOutcome::of(RequestResult::Ignored); // not read: keeps its value
    }
    uint16_t reg = 0;
    if (!registerOf(m->ADDRESS, reg))
        return RequestOutcome::of(RequestResult::Unanswered);
    uint16_t value = static_cast<uint16_t>(m->Actual_Value);
    const RequestOutcome o = readData(DriveRecord(Drive_Record).Comm_setup, reg, value, driveNameOf(Drive_Record),
                                      Number_of_retries, true);
    // Value and refresh mark change together, and only for a word that came from the drive.
    if (o.Answered()) {
        m->Actual_Value = value;
        m->Refresh_Mon = true;
    }
    return o;
}

bool TDriveLink::Write_Monitor(int32_t Drive_Record, int32_t Monitor_Index, int32_t Number_of_retries,
                               uint16_t Actual_Value, bool BitControl, bool InverseOperation, bool OverWiteAll)
{
    return writeMonitor(Drive_Record, Monitor_Index, Number_of_retries, Actual_Value, BitControl, InverseOperation,
                        OverWiteAll)
        .Succeeded();
}

// Changes a monitor's register by reading it, altering the word and writing it back. The two
// requests are separate, so a change the drive makes to the register between them is overwritten.
// The monitor's own Actual_Value is not updated.
RequestOutcome TDriveLink::writeMonitor(int32_t Drive_Record, int32_t Monitor_Index, int32_t Number_of_retries,
                                        uint16_t Actual_Value, bool BitControl, bool InverseOperation,
                                        bool OverWiteAll)
{
    MON_Rec* m = monitorOf(Drive_Record, Monitor_Index);
    uint16_t reg = 0;
    if (!m || !registerOf(m->ADDRESS, reg))
        return RequestOutcome::of(RequestResult::Unanswered);
    uint16_t current = static_cast<uint16_t>(m->Actual_Value);
    const RequestOutcome read = readData(DriveRecord(Drive_Record).Comm_setup, reg, current,
                                         driveNameOf(Drive_Record), Number_of_retries, true);
    // Without the current word the other bits are unknown, so nothing is written. This holds for
    // OverWiteAll too, although its value does not depend on the word read.
    if (!read.Succeeded())
        return read;
    uint16_t value = 0;
    if (OverWiteAll) {
        value = Actual_Value;
    } else if (!BitControl) {
        // Actual_Value serves as a mask. With a current word of 5, a mask of 2 sets a bit and
        // gives 7; with InverseOperation a mask of 4 clears one and gives 1.
        value = InverseOperation ? static_cast<uint16_t>(current & ~Actual_Value)
                                 : static_cast<uint16_t>(current | Actual_Value);
    } else {
        // With BitControl the mask comes from the monitor and Actual_Value is ignored. A position
        // outside 0 to 15 gives an empty mask, and the word just read is written back unchanged.
        const uint16_t mask =
            (m->Bit_Position >= 0 && m->Bit_Position < 16) ? static_cast<uint16_t>(1u << m->Bit_Position) : 0;
        value = InverseOperation ? static_cast<uint16_t>(current & ~mask) : static_cast<uint16_t>(current | mask);
    }
    return writeRawData(Drive_Record, reg, Number_of_retries, value);
}

// ---- the send-and-signal forms of the program's own reads

TPendingRequest* TDriveLink::sendReadMonitor(int32_t Drive_Record, int32_t Monitor_Index, bool MonVisibleOnly)
{
    // The checks are those of readMonitor, but the value is stored later, by the function given to
    // attachDone. A failure known before sending comes back as an already finished request, so
    // callers handle both cases through the same object.
    MON_Rec* m = monitorOf(Drive_Record, Monitor_Index);
    if (!m)
        return finishedPending(RequestOutcome::of(RequestResult::Unanswered));
    if (MonVisibleOnly) {
        const MON_Rec* shown = monitorOf(Active_Drive_Record, Monitor_Index);
        if (!(shown ? shown : m)->Visible_Mon)
            return finishedPending(RequestOutcome::of(RequestResult::Ignored)); // not read: keeps its value
    }
    uint16_t reg = 0;
    if (!registerOf(m->ADDRESS, reg))
        return finishedPending(RequestOutcome::of(RequestResult::Unanswered));
    TPendingRequest* p = sendReadRequest(DriveRecord(Drive_Record).Comm_setup, reg, 1, driveNameOf(Drive_Record));
    // Remembered by value so that a reply arriving after session_ has changed is not stored in a
    // record that may now belong to something else.
    const uint32_t session = session_;
    attachDone(p, [this, Drive_Record, Monitor_Index, session](TPendingRequest& r, const RequestOutcome& o) {
        // The monitor as it is now: the drive's records may have changed while the reply was out.
        MON_Rec* now = o.Answered() && session == session_ ? monitorOf(Drive_Record, Monitor_Index) : nullptr;
        if (now && !r.words().isEmpty()) {
            now->Actual_Value = r.words().first();
            now->Refresh_Mon = true;
        }
    });
    return p;
}

// The pending form of inverterStatus: value_ ends as 1 or 0 for the status bit, or -1 when it is
// not known.
TPendingRequest* TDriveLink::sendInverterStatus(int32_t Drive_Record)
{
    if (!IsValidDriveNumber(Drive_Record))
        return finishedPending(RequestOutcome::of(RequestResult::Unanswered), -1);
    const int32_t index = DriveRecord(Drive_Record).inv_status_addr_monitor_index;
    MON_Rec* m = index < 1 ? nullptr : monitorOf(Drive_Record, index);
    uint16_t reg = 0;
    if (!m || !registerOf(m->ADDRESS, reg))
        return finishedPending(RequestOutcome::of(RequestResult::Answered), 0); // nothing to read: counts as stopped
    TPendingRequest* p = sendReadRequest(DriveRecord(Drive_Record).Comm_setup, reg, 1, driveNameOf(Drive_Record));
    const uint32_t session = session_;
    attachDone(p, [this, Drive_Record, index, session](TPendingRequest& r, const RequestOutcome& o) {
        if (!o.Succeeded() || r.words().isEmpty()) {
            r.value_ = -1;
            return;
        }
        // A reply from an earlier session, or for a monitor that is gone, gives -1 although the
        // request itself succeeded.
        MON_Rec* now = session == session_ ? monitorOf(Drive_Record, index) : nullptr;
        if (!now) {
            r.value_ = -1;
            return;
        }
        const uint16_t status = r.words().first();
        now->Actual_Value = status;
        // Bit_Position counts from 1: position 1 is bit 0 of the status word.
        r.value_ = now->Bit_Position <= 0 || now->Bit_Position > 16 ? 0 : (status >> (now->Bit_Position - 1)) & 1;
    });
    return p;
}

// No handler is attached and no record is changed: the caller takes the word from the finished
// request.
TPendingRequest* TDriveLink::sendReadRawData(int32_t Drive_Record, uint16_t Address)
{
    if (!IsValidDriveNumber(Drive_Record))
        return finishedPending(RequestOutcome::of(RequestResult::Unanswered));
    return sendReadRequest(DriveRecord(Drive_Record).Comm_setup, Address, 1, driveNameOf(Drive_Record));
}

// Writes the whole word without reading the register first, so Value must already hold the bits
// that are to stay as they are. StillWanted is handed on with the request, and the monitor's
// Actual_Value is not changed here.
TPendingRequest* TDriveLink::sendWriteMonitorWord(int32_t Drive_Record, int32_t Monitor_Index, uint16_t Value,
                                                  std::function<bool()> StillWanted)
{
    MON_Rec* m = monitorOf(Drive_Record, Monitor_Index);
    uint16_t reg = 0;
    if (!m || !registerOf(m->ADDRESS, reg))
        return finishedPending(RequestOutcome::of(RequestResult::Unanswered));
    return sendWriteRequest(DriveRecord(Drive_Record).Comm_setup, reg, Value, driveNameOf(Drive_Record),
                            transmitTypeOf(Drive_Record), std::move(StillWanted));
}
