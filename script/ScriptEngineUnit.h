#pragma once
// The dependency script engine's start-up: the "Related Parameters" form and
// the call points through which preparing a drive reaches it.

// Registers the dialog as the answer to the confirmation's questions and sets
// the drive preparation's call points (script confirmation, set-value path,
// user-constant list). Called once in the start-up sequence of the forms.
void CreateScriptEngineChangesForm();
