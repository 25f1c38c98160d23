#pragma once
// Switching a drive of the network to another initialization mode, control
// method or model (capacity): the role parameter takes the choice's value and
// the dependency scripts follow (a library-served version goes through the
// set-value path instead). The drive database object owns these services;
// they live here until it has them.

#include <QByteArray>
#include <cstdint>

bool change_initialization_mode_active_drive(int32_t Drive_Record, int32_t Initmode_index);
bool change_control_mode_active_drive(int32_t Drive_Record, int32_t Control_method_index);
bool change_drive_KVA_active_drive(int32_t Drive_Record, int32_t Model_Series_index);

// The drive data library's parameter table, saved around a setup change.
class TDriveLibraryState
{
public:
    // Saves the loaded library's table; false when there is no library or it refuses.
    bool Save();
    // Puts the saved table back (nothing when none was saved).
    void Restore();
    void Release() { table_.clear(); }
    bool Saved() const { return !table_.isEmpty(); }

private:
    QByteArray table_;
};

// Whether the drive data library offers Value as a selection of the parameter
// with library id Id (a library that cannot answer offers it).
bool DriveLibraryOffersSelection(int32_t Id, int32_t Value);
