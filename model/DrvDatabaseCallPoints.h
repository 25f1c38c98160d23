#pragma once
// Operations of other parts of the program that preparing a drive and its
// selection lists call. Each part sets its entry when it is built and starts;
// an entry that is not set is skipped (the loader then loads nothing, a
// library call then fails).

#include "DriveRecords.h"

#include <cstdint>
#include <functional>

struct TDrivePreparationCallPoints {
    // The drive loader (database and library series): fills the drive's records.
    std::function<bool(int32_t Drive_Record)> load_prm_record;
    // The dependency scripts of the initialize-all parameter, for a version of a
    // definition file (the script confirmation form with NumberOfCalls 912 and
    // the progress dialog only).
    std::function<void(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex, int32_t Value)>
        ConfirmScriptChanges;
    // The set-value path (dialog, progress, maximum check and library refresh on).
    std::function<int32_t(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex, int32_t Value)>
        SetParameterValue;
    // The drive's user-constant list.
    std::function<void(Drive_Prm_Array& Drive)> RebuildUserConstantList;
};
extern TDrivePreparationCallPoints DrivePreparationCallPoints;

// The drive data library's selection calls (status 0 = success). Texts are
// NUL-terminated UTF-16 in the caller's buffer of Size characters.
struct TDriveLibrarySelectionCalls {
    std::function<int32_t(int32_t Id, int32_t& Count)> SelVal_GetValueCount;
    std::function<int32_t(int32_t Id, int32_t Index, int32_t& Value)> SelVal_GetValue;
    std::function<int32_t(int32_t Id, int32_t Value, int32_t Size, char16_t* Buffer, int32_t Last)> SelVal_GetDispAll;
    std::function<int32_t(int32_t Id, int32_t Value, int32_t& MessageId)> SelVal_GetInvMessageID;
    std::function<int32_t(int32_t MessageId, int32_t Language, int32_t Size, char16_t* Buffer, int32_t Last)>
        GetResourceString;
};
extern TDriveLibrarySelectionCalls DriveLibrarySelectionCalls;
