#pragma once
// Tells what keeps an index of a drive record's parameters above the model
// (the pump model's mirror index) that the record's parameters were
// replaced. The index registers its hook at start-up.

#include <cstdint>

void SetDriveParametersReloadedHook(void (*Hook)(int32_t Drive_Record));
// Runs the hook, if one is registered.
void Drive_Parameters_Reloaded(int32_t Drive_Record);
