#pragma once

// Runs what every unit prepares before any window exists: folders, locale,
// the catalogue counts and the start-up state of the drive network; and
// connects the core folders that tell a folder above them something (the
// registrations of the lower folders, filled here at the top of the core).
void InitializeProgramUnits();
