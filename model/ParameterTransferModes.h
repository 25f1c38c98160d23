#pragma once
// Which parameters a transfer writes: the transfers of comm/ and the drive
// conversion of files/ ask the same.

#include <cstdint>

// Whether a parameter may be written in transfer mode 0..3 (by its fixed id
// and its drive-size dependency bits).
bool Parameter_Transfer_Allowed(int32_t Drive_Record, int32_t Parameter_Index, int32_t Mode);
