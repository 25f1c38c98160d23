#pragma once
// Applying what a definition file states to the drive being loaded: one
// parameter line at a time while pass 1 reads the file, and the monitors
// that pass 2 collected (Apply_Custom_Definitions, DefinitionFileLoader.h).
// A line for an existing parameter or monitor changes only the fields it
// states; one for a number the drive lacks adds a parameter or monitor.

#include "model/DriveRecords.h"

#include <cstdint>

// Applies Definition_Parameter_Case to drive Drive_Record of the network.
void Apply_Definition_Parameter(Drive_network& Network, int32_t Drive_Record);
