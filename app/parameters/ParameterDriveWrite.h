#pragma once
// Writing parameters of a project drive to the connected drive through the
// drive link, as the group editor needs it. This is the least form of the
// transfer's writes: an online check, the values in list order with the
// store command each entry asks for, and the drive's non-volatile store at
// the end. The identity, size and run checks, the automatic dependency
// register and the second pass for refused parameters belong to the full
// transfer, which takes the place of these functions.

#include <cstdint>
#include <vector>

// How the write of one list entry is committed.
enum class PrmWriteInCommand : uint8_t { ENone, ERAM, EEPROM };

struct write_prm_array {
    int32_t index = 0; // parameter index, 1-based
    PrmWriteInCommand write_in = PrmWriteInCommand::ENone;
};

// The writes go through the program's drive link (ProgramDriveLink.h).

// Writes the list's working values in order. True when every entry and its
// store command were accepted. Written (when given) receives the indexes the
// drive confirmed, in order, also when the write stopped part way.
bool Write_Project_Parameters_To_Drive(int32_t Drive_Record, int32_t Mode, const std::vector<write_prm_array>& List,
                                       std::vector<int32_t>* Written = nullptr);

// Writes Value to one parameter's register and stores it in the drive's
// non-volatile memory; true when the store was accepted.
bool Write_One_Parameter_To_Drive(int32_t Drive_Record, int32_t Parameter_Index, int32_t Unused, uint16_t Value,
                                  bool ModelCheckOff, int32_t Number_of_retries);

// The link's Write_parameter of the working value, with no tolerated
// exception replies; false without a link.
bool WriteParameterThroughLink(int32_t Drive_Record, int32_t Parameter_Index, int32_t Number_of_retries);
