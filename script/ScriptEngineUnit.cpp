/*
 * Start-up passes through here to register the related parameters dialog.
 */
#include "ScriptEngineUnit.h"

#include "script/ScriptEngineChangesDialog.h"

void CreateScriptEngineChangesForm()
{
    RegisterRelatedParametersDialog();
}
