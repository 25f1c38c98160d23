/*
 * Fills the empty entries of the global DrivePreparationCallPoints with lambdas that forward to
 * the script engine, the set-value path and the user constant list. A second run changes nothing.
 */
#include "DrivePreparationWiring.h"

#include "model/DrvDatabaseCallPoints.h"
#include "model/SetValue.h"
#include "model/UserConstantList.h"
#include "script/ScriptEngineChanges.h"

void ConnectDrivePreparationCallPoints()
{
    TDrivePreparationCallPoints& c = DrivePreparationCallPoints;
    if (!c.ConfirmScriptChanges)
        c.ConfirmScriptChanges = [](int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                                    int32_t Value) {
            // The count is set before each run because frmScriptEngineChanges is shared and the
            // role changes write their own counts to it.
            frmScriptEngineChanges->NumberOfCalls = 912;
            frmScriptEngineChanges->ConfirmScriptChanges(Drive_Record, Drive, ParameterIndex, Value,
                                                         TScriptEngineChangesSetting::scsProgressDialog, QString());
        };
    if (!c.SetParameterValue)
        c.SetParameterValue = [](int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex, int32_t Value) {
            return SetParameterValue(Drive_Record, Drive, ParameterIndex, Value, true, true, true, true);
        };
    if (!c.RebuildUserConstantList)
        c.RebuildUserConstantList = [](Drive_Prm_Array& Drive) { RebuildUserConstantList(Drive); };
}
