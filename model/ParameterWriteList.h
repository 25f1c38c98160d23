#pragma once
// One entry of a list of parameters to write to a drive: the parameter's
// index in its drive record and how its write is committed.

#include <cstdint>

// What is sent after the value: nothing, the volatile store command or the
// non-volatile store command (the drive's ENTER).
enum class PrmWriteInCommand : uint8_t { ENone, ERAM, EEPROM };

struct write_prm_array {
    int32_t index = 0; // parameter index, 1-based
    PrmWriteInCommand write_in = PrmWriteInCommand::ENone;
};
