/*
 * Holds one registered confirmation with a refusing fallback, so callers get a reference and need
 * no null check.
 */
#include "ScriptChangeConfirmation.h"

namespace
{

class TRefusingConfirmation : public TScriptChangeConfirmation
{
public:
    bool ConfirmScriptChanges(int32_t, Drive_Prm_Array&, int32_t, int32_t, TScriptEngineChangesSettings,
                              QString) override
    {
        return false;
    }
};

TRefusingConfirmation g_refusing;
TScriptChangeConfirmation* g_confirmation = nullptr;

} // namespace

void SetScriptChangeConfirmation(TScriptChangeConfirmation* Confirmation)
{
    // Not owned: the object must outlive its registration; null brings the refusing one back.
    g_confirmation = Confirmation;
}

TScriptChangeConfirmation& ScriptChangeConfirmation()
{
    return g_confirmation ? *g_confirmation : g_refusing;
}
