#pragma once
// What the related-parameters confirmation needs of the windows and the drive
// database object around it, reached through small hooks that those set up
// (the confirmation works, without progress display, while they are unset).

#include "DriveRecords.h"

#include <QString>
#include <cstdint>
#include <functional>

class QWidget;

// The drive database object's "Status" window as the confirmation uses it.
class TScriptStatusWindow {
public:
    virtual ~TScriptStatusWindow() = default;
    virtual void ResetProgressBar(int32_t Maximum) = 0;
    virtual void UpdateProgressBar(int32_t Position) = 0;
    virtual QString StatusText() const = 0;     // lblStatus
    virtual void SetStatusText(const QString& Text) = 0;
    virtual bool StatusVisible() const = 0;
    // Shows the window over Owner (nullptr: over the main window).
    virtual void ShowStatus(QWidget* Owner) = 0;
    // Hides it and gives it back to the main window.
    virtual void HideStatus() = 0;
    virtual void RefreshStatus() = 0;
};

struct TScriptEngineHooks {
    // The status window; unset, the drive database object's own is used.
    TScriptStatusWindow* StatusWindow = nullptr;
    // The parameter group editor when it is visible, else nullptr (the main window sets it).
    std::function<QWidget*()> VisibleGroupEditor;
    // Rebuilds a parameter's selection list from the database in the mode's
    // half; unset, the drive database object's Create_Parameter_Select_ListDB.
    std::function<bool(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                       TScriptableValueMode Mode, bool InitialBuild)>
        Create_Parameter_Select_ListDB;
};

TScriptEngineHooks& ScriptEngineHooks();

// The status window in use (nullptr while there is none).
TScriptStatusWindow* ScriptStatusWindow();
// Rebuilds the pending half of a parameter's selection list from the database.
bool CreatePendingSelectionList(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t Index);

// The parameter services of the drive model the confirmation calls.
// Whether a changed parameter is listed in the dialog (shown at the drive's level).
bool RelatedParameterShown(const Drive_Prm_Array& Drive, int32_t Index);
// Applies the parameter's pending unit id to its pending unit fields.
bool ApplyPendingUnit(Drive_Prm_Array& Drive, int32_t Index);
