#pragma once
// The six simulator units of the program, each with its drive instances.

#include "SimulatorUnit.h"

TSimulatorUnit& SimulatorUnitOf(TSimulatorKind Kind);
