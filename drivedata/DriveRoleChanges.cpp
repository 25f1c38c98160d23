/*
 * Copies the loaded library's EEPROM table out and back in and asks the library which selections
 * it offers. Each call goes through a bound export that is tested for null first.
 */
#include "DriveRoleChanges.h"

#include "drivedata/DriveDllBinding.h"

#include <algorithm>

bool TDriveLibraryState::Save()
{
    table_.clear();
    if (!DriveDllLoaded() || !DriveDllFunctions.Backup_EEPROMTable)
        return false;
    QByteArray buffer(TVSIM_DLL_EEPROM_BUFFER_BYTES, '\0');
    int32_t size = 0;
    if (DriveDllFunctions.Backup_EEPROMTable(reinterpret_cast<uint8_t*>(buffer.data()), &size) != 0 || size <= 0)
        return false;
    // The library reports the size itself, so it is capped at the buffer's length before the copy
    // is kept.
    buffer.truncate(std::min<int32_t>(size, static_cast<int32_t>(buffer.size())));
    table_ = buffer;
    return true;
}

void TDriveLibraryState::Restore()
{
    if (table_.isEmpty() || !DriveDllLoaded() || !DriveDllFunctions.Restore_EEPROMTable)
        return;
    DriveDllFunctions.Restore_EEPROMTable(reinterpret_cast<const uint8_t*>(table_.constData()),
                                          static_cast<int32_t>(table_.size()));
}

bool DriveLibraryOffersSelection(int32_t Id, int32_t Value)
{
    if (!DriveDllLoaded() || !DriveDllFunctions.SelVal_GetDisp)
        return true;
    // Starting at 1 means a successful call that leaves the flag untouched still offers the value.
    int32_t flag = 1;
    if (DriveDllFunctions.SelVal_GetDisp(Id, Value, &flag) != 0)
        return true;
    return flag == 1;
}
