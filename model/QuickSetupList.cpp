/*
 * Fetches the rows in two passes, first their count and then their contents, and gives an empty
 * list when a precondition fails.
 */
#include "QuickSetupList.h"

#include "DriveRecords.h"
#include "ParameterLookup.h"

LPSCRIPTGETDBINFO QuickSetupParameterRows(int32_t Drive_Record)
{
    if (!IsValidDriveNumber(Drive_Record))
        return {};
    const Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const int32_t index = d.init_address_app_prm_index;
    if (index <= 0 || !IsParameterAssigned(d.Parameters, index))
        return {};
    TScriptTableSource* tables = ScriptTableSource();
    if (!tables)
        return {};
    // Read once, so the count and the copy select by the same value.
    const int32_t key = d.Parameters[index]->Actual_Value.Value();
    uint16_t n = 0;
    tables->Get_KZDRVDBAScriptGetTableDataNum_Base1(Drive_Record, kQuickSetupScriptTable, key, 0, n);
    if (n == 0)
        return {};
    // The source copies into existing elements, so the n zeroed rows must be there before the
    // call.
    LPSCRIPTGETDBINFO rows(n, SCRIPTGETDBINFO{});
    tables->Set_KZDRVDBAScriptGetTableDataList_Base1_Base0(Drive_Record, kQuickSetupScriptTable, key, 0, n, rows);
    rows.resize(n);
    return rows;
}
