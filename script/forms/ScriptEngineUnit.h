#pragma once
// The dependency script engine's start-up: the "Related Parameters" form.

// Registers the dialog as the answer to the confirmation's questions. Called
// once in the start-up sequence of the forms.
void CreateScriptEngineChangesForm();
