/*
 * Sets a drive's record aside and later either puts it back or frees it. Keep copies the record
 * and then detaches the live one; Restore and Release each dispose of the side that is given up.
 * Before either disposal ForgetRecordsUsedBy clears the pointers that other drives share, because
 * freeing a shared record would leave those drives with dangling pointers.
 */
#include "DriveRecordBackup.h"

#include "DriveParametersReloaded.h"
#include "DrvDatabase.h"
#include "ParameterLookup.h"

#include <QSet>

void DetachDriveRecords(Drive_Prm_Array& Drive)
{
    Drive.Parameters.fill(nullptr);
    Drive.Number_of_Parameters = 0;
    Drive.Monitors.fill(nullptr);
    Drive.Number_of_Monitors = 0;
    Drive.Alarms.fill(nullptr);
    Drive.Number_of_Alarms = 0;
    Drive.Parameter_Group_Tree.GroupItems.fill(nullptr);
    Drive.Parameter_Group_Tree.Number_Of_Groups = 0;
}

void ForgetRecordsUsedBy(Drive_Prm_Array& Old, const QList<int32_t>& Drives)
{
    QSet<const void*> inUse;
    for (const int32_t n : Drives) {
        if (!IsValidDriveNumber(n))
            continue;
        const Drive_Prm_Array& d = DriveRecord(n);
        // Old may itself be a live drive; counted here, all its own records would look in use and
        // none would be freed.
        if (&d == &Old)
            continue;
        for (const PRM_Rec* p : d.Parameters)
            if (p)
                inUse.insert(p);
        for (const MON_Rec* m : d.Monitors)
            if (m)
                inUse.insert(m);
        for (const ALARM_Rec* a : d.Alarms)
            if (a)
                inUse.insert(a);
        for (const Parameter_Group_Item* g : d.Parameter_Group_Tree.GroupItems)
            if (g)
                inUse.insert(g);
    }
    if (inUse.isEmpty())
        return;
    auto forget = [&inUse](auto& list) {
        // Null entries stay as they are, since only non-null pointers were put into the set.
        for (auto& entry : list)
            if (inUse.contains(entry))
                entry = nullptr;
    };
    forget(Old.Parameters);
    forget(Old.Monitors);
    forget(Old.Alarms);
    forget(Old.Parameter_Group_Tree.GroupItems);
}

namespace
{

QList<int32_t> otherDrives(int32_t Drive_Record)
{
    QList<int32_t> drives;
    for (int32_t n = 1; n <= kMaxDrives; ++n)
        if (n != Drive_Record)
            drives << n;
    return drives;
}

} // namespace

TDriveRecordBackup::TDriveRecordBackup() = default;

TDriveRecordBackup::~TDriveRecordBackup()
{
    // Left undecided, the place keeps what it holds.
    if (Kept())
        Release();
}

void TDriveRecordBackup::Keep(int32_t Drive_Record)
{
    if (Kept() || !IsValidDriveNumber(Drive_Record))
        return;
    drive_ = Drive_Record;
    record_ = std::make_unique<Drive_Prm_Array>(DriveRecord(Drive_Record));
    sortTable_ = std::make_unique<Parameter_Sort_Array>(Parameter_Sort_Table[Drive_Record]);
    bypassCubeRegister_ = Bypass_Cube_Register;
    // Must follow the copy above, which now holds the pointers that are cleared here.
    DetachDriveRecords(DriveRecord(Drive_Record));
}

void TDriveRecordBackup::Restore()
{
    if (!Kept())
        return;
    Drive_Prm_Array& place = DriveRecord(drive_);
    ForgetRecordsUsedBy(place, otherDrives(drive_));
    TDDB::Dispose_active_record(place);
    place = *record_;
    Parameter_Sort_Table[drive_] = *sortTable_;
    Bypass_Cube_Register = bypassCubeRegister_;
    // Runs after the record and its sort table are back, so that the hook sees the restored
    // parameters.
    Drive_Parameters_Reloaded(drive_);
    // The place holds these records again, so the copy gives up its pointers before it is
    // destroyed.
    DetachDriveRecords(*record_);
    record_.reset();
    sortTable_.reset();
    drive_ = 0;
}

void TDriveRecordBackup::Release()
{
    if (!Kept())
        return;
    // The drive's own place counts here too, since its rebuilt record may share entries with the
    // kept copy. The list names each drive, so it has to follow kMaxDrives.
    ForgetRecordsUsedBy(*record_, {1, 2, 3});
    TDDB::Dispose_active_record(*record_);
    record_.reset();
    sortTable_.reset();
    drive_ = 0;
}
