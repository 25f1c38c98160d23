/*
 * Registers the related-parameters presenter; the dialog itself is built per question.
 */
#include "ScriptEngineUnit.h"

#include "ScriptEngineChangesDialog.h"

void CreateScriptEngineChangesForm()
{
    RegisterRelatedParametersDialog();
}
