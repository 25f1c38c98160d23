#pragma once
// The user-constant choices of a drive: the parameters and monitors that a
// user-constant parameter may point at. Entry 1 is the empty choice.

#include "DriveRecords.h"

// Rebuilds Drive's list: the empty choice, then its user-constant
// parameters in parameter-number order, then its shown user-constant
// monitors in index order. The list stops when it is full. Always True.
bool RebuildUserConstantList(Drive_Prm_Array& Drive);
