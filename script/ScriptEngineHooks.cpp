/*
 * Connects the confirmation to the drive database object and the drive model, so that it need not
 * know either of them. Each access looks for a hook first where there is one and falls back to
 * DDB. With neither present, the status window is nullptr and the list rebuild returns false.
 */
#include "ScriptEngineHooks.h"

#include "CatalogueLookups.h"
#include "DrvDatabase.h"
#include "ParameterLookup.h"
#include "ParameterVisibility.h"

namespace {

// The drive database object's status window as the confirmation uses it.
class TDDBScriptStatus : public TScriptStatusWindow {
public:
    // The methods use DDB without a check; ScriptStatusWindow hands this object out only while DDB
    // is set.
    void ResetProgressBar(int32_t Maximum) override { DDB->ResetProgressBar(Maximum); }
    void UpdateProgressBar(int32_t Position) override { DDB->UpdateProgressBar(Position); }
    QString StatusText() const override { return DDB->Status().Text(); }
    void SetStatusText(const QString& Text) override { DDB->Status().SetText(Text); }
    bool StatusVisible() const override { return DDB->StatusVisible(); }
    void ShowStatus(QWidget* Owner) override
    {
        // The owner is remembered on showing and put back by HideStatus, so the two calls must
        // come in pairs.
        mainOwner_ = DDB->PopupParent();
        if (Owner)
            DDB->SetPopupParent(Owner);
        DDB->ShowStatus();
    }
    void HideStatus() override
    {
        DDB->HideStatus();
        DDB->SetPopupParent(mainOwner_);
    }
    void RefreshStatus() override { DDB->Status().Repaint(); }

private:
    QWidget* mainOwner_ = nullptr;
};

} // namespace

// A function-local static is created on first use, so hooks can be set at start-up whatever the
// order in which other globals are initialised.
TScriptEngineHooks& ScriptEngineHooks()
{
    static TScriptEngineHooks hooks;
    return hooks;
}

TScriptStatusWindow* ScriptStatusWindow()
{
    static TDDBScriptStatus databaseStatus;
    // Tested on each call, so a window set or removed later takes effect at once.
    if (TScriptStatusWindow* w = ScriptEngineHooks().StatusWindow)
        return w;
    return DDB ? &databaseStatus : nullptr;
}

bool CreatePendingSelectionList(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t Index)
{
    const TScriptEngineHooks& hooks = ScriptEngineHooks();
    if (hooks.Create_Parameter_Select_ListDB)
        return hooks.Create_Parameter_Select_ListDB(Drive_Record, Drive, Index, TScriptableValueMode::svmScriptValue,
                                                    false);
    return DDB && DDB->Create_Parameter_Select_ListDB(Drive_Record, Drive, Index, TScriptableValueMode::svmScriptValue,
                                                      false);
}

bool RelatedParameterShown(const Drive_Prm_Array& Drive, int32_t Index)
{
    // The assignment test comes first because the next one dereferences the parameter.
    return IsParameterAssigned(Drive.Parameters, Index) && Drive.Parameters[Index]->Visible_Prm &&
           IsParameterVisible(Drive, Index, false, false);
}

bool ApplyPendingUnit(Drive_Prm_Array& Drive, int32_t Index)
{
    return ApplyUnitToParameter(Drive, Index, TScriptableValueMode::svmScriptValue);
}
