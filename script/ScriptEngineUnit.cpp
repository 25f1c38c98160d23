#include "ScriptEngineUnit.h"

#include "DrvDatabaseCallPoints.h"
#include "SetValue.h"
#include "UserConstantList.h"
#include "script/ScriptEngineChanges.h"
#include "script/ScriptEngineChangesDialog.h"

void CreateScriptEngineChangesForm()
{
    RegisterRelatedParametersDialog();
    DrivePreparationCallPoints.ConfirmScriptChanges = [](int32_t Drive_Record, Drive_Prm_Array& Drive,
                                                         int32_t ParameterIndex, int32_t Value) {
        frmScriptEngineChanges->NumberOfCalls = 912;
        frmScriptEngineChanges->ConfirmScriptChanges(Drive_Record, Drive, ParameterIndex, Value,
                                                     TScriptEngineChangesSetting::scsProgressDialog, QString());
    };
    DrivePreparationCallPoints.SetParameterValue = [](int32_t Drive_Record, Drive_Prm_Array& Drive,
                                                      int32_t ParameterIndex, int32_t Value) {
        return SetParameterValue(Drive_Record, Drive, ParameterIndex, Value, true, true, true, true);
    };
    DrivePreparationCallPoints.RebuildUserConstantList = [](Drive_Prm_Array& Drive) { RebuildUserConstantList(Drive); };
}
