/*
 * Decides whether a transfer mode may write a parameter, refusing an invalid drive or an
 * unassigned index before the record is read.
 */
#include "ParameterTransferModes.h"

#include "DriveRecords.h"
#include "ParameterLookup.h"

bool Parameter_Transfer_Allowed(int32_t d, int32_t i, int32_t Mode)
{
    if (!IsValidDriveNumber(d) || !IsParameterAssigned(DriveRecord(d).Parameters, i))
        return false;
    const PRM_Rec& p = *DriveRecord(d).Parameters[i];
    const bool role = p.FixedID == 6 || p.FixedID == 7;
    switch (Mode) {
    case 0:
        return !role && (p.PrmDependency & (1 | 2 | 4)) == 0;
    case 1:
        return !role && (p.PrmDependency & 1) == 0;
    case 3:
        return !role && (p.PrmDependency & 4) == 0;
    // Mode 2 and unlisted modes accept the parameter whatever its dependency bits, even with
    // FixedID 6 or 7.
    default:
        return true;
    }
}
