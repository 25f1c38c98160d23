#pragma once
// Binding of the drive data libraries: one library (one series and one
// software version) is loaded at a time and serves the library calls.

#include <QString>
#include <cstdint>

// Loads "<program folder>/<series>_<version in 5 digits>.so" after freeing the
// one loaded before; false when it does not load or lacks a required export.
bool LoadDriveDll(const QString& seriesName, int32_t softwareVersion);
// Frees the loaded library, if any.
void FreeDriveDll();
bool DriveDllLoaded();
