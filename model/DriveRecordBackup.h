#pragma once
// A drive record kept aside while its place in the project network is
// rebuilt, so that the rebuild can be undone: the record's fields and its
// sorted parameter table are copied, and its parameter, monitor, alarm and
// group records are detached, so that the loader that refills the place
// frees none of them.

#include "DriveRecords.h"

#include <QList>
#include <cstdint>
#include <memory>

// Empties the record's lists without freeing what they pointed to.
void DetachDriveRecords(Drive_Prm_Array& Drive);
// Clears from Old every record that one of the drives Drives still uses
// (drives share records only when one was copied from another).
void ForgetRecordsUsedBy(Drive_Prm_Array& Old, const QList<int32_t>& Drives);

class TDriveRecordBackup
{
public:
    TDriveRecordBackup();
    ~TDriveRecordBackup();
    TDriveRecordBackup(const TDriveRecordBackup&) = delete;
    TDriveRecordBackup& operator=(const TDriveRecordBackup&) = delete;

    // Keeps drive record Drive_Record as it is now; its place keeps the
    // fields but holds no records. A record already kept stays kept.
    void Keep(int32_t Drive_Record);
    bool Kept() const { return drive_ > 0; }
    int32_t KeptDrive() const { return drive_; }
    // Frees what the place holds now and puts the kept record back.
    void Restore();
    // The place keeps what it holds now; the kept records are freed.
    void Release();

private:
    int32_t drive_ = 0;
    std::unique_ptr<Drive_Prm_Array> record_;
    std::unique_ptr<Parameter_Sort_Array> sortTable_;
    uint16_t bypassCubeRegister_ = 0;
};
