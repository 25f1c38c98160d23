#pragma once
// The program's writes of project parameters to its connected drive, as the
// main window and the group editor make them: through the drive link form's
// parameter write, or for a drive link registered without the form (tests)
// through one made for the call.

#include "comm/ParameterWrite.h"
#include "model/ParameterWriteList.h"

#include <cstdint>
#include <vector>

// Writes the list's working values (Mode is not used). Report (when given)
// receives what the drive took, also when the write failed part way.
bool Write_Project_Parameters_To_Drive(int32_t Drive_Record, int32_t Mode, const std::vector<write_prm_array>& List,
                                       ParameterWriteReport* Report = nullptr);

// Writes Value to one parameter's register and stores it in the drive's
// non-volatile memory; true when the store was accepted.
bool Write_One_Parameter_To_Drive(int32_t Drive_Record, int32_t Parameter_Index, int32_t Unused, uint16_t Value,
                                  bool ModelCheckOff, int32_t Number_of_retries);
