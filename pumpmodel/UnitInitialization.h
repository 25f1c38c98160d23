#pragma once

// Runs what every unit prepares before any window exists: folders, locale,
// the catalogue counts and the start-up state of the drive network.
void InitializeProgramUnits();
