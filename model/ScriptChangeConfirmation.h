#pragma once
// How the model asks for the confirmation of a parameter change whose
// dependency scripts change related parameters: the script engine's
// confirmation (script/ScriptEngineChanges.h) implements the interface and is
// registered at start-up.

#include "DriveRecords.h"

#include <QFlags>
#include <QString>
#include <cstdint>

enum class TScriptEngineChangesSetting : uint8_t {
    scsConfirmationDialog = 1, // show the dialog when something changed
    scsProgressDialog = 2,     // show the progress in the status window
    scsTrackChanges = 4,       // mark saved values as modified
};
Q_DECLARE_FLAGS(TScriptEngineChangesSettings, TScriptEngineChangesSetting)
Q_DECLARE_OPERATORS_FOR_FLAGS(TScriptEngineChangesSettings)

class TScriptChangeConfirmation
{
public:
    virtual ~TScriptChangeConfirmation() = default;

    // Script starts the progress bar expects; callers set it before each call.
    uint16_t NumberOfCalls = 0;

    // Stores NewValue, runs the change's scripts and keeps or rolls back
    // everything; true when the change stands.
    virtual bool ConfirmScriptChanges(int32_t Drive_Record, Drive_Prm_Array& Drive, int32_t ParameterIndex,
                                      int32_t NewValue, TScriptEngineChangesSettings Settings,
                                      QString message_info) = 0;
};

void SetScriptChangeConfirmation(TScriptChangeConfirmation* Confirmation);
// The registered confirmation; before one is registered, one that refuses
// every change (nothing is stored).
TScriptChangeConfirmation& ScriptChangeConfirmation();
