#pragma once
// What the drive setup needs of the drive data library around a change of
// initialization mode, control method or model (the changes themselves are
// the drive database object's).

#include <QByteArray>
#include <cstdint>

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
