#pragma once
// Binding of the drive data libraries: one library (one series and one
// software version) is loaded at a time, and its exports are reached through
// the process-wide table DriveDllFunctions (model/DriveDllTable.h), which the
// binding fills. An entry the library lacks stays empty, and calling it
// through CallDriveDll counts as a failed call.

#include "model/DriveDllTable.h"

#include <QString>
#include <cstdint>

// The handle of the library loaded last (nullptr when none is loaded).
extern void* DriveDllHandle;

// "<series>_<version with at least 5 digits>.so", or empty when the series
// name could name a path (anything but letters, digits, "_" and "-") or the
// version is negative.
QString DriveDllFileName(const QString& seriesName, int32_t flashVersion);
// True for a plain file name of that pattern.
bool IsDriveDllFileName(const QString& fileName);

// Makes "<program folder>/<series>_<version>.so" the loaded library after
// freeing the one loaded before; false (nothing loaded) when it does not load
// or lacks a required export.
bool LoadDriveDll(const QString& seriesName, int32_t flashVersion);
// The same for a library file of the program folder given by its path (the
// cache build walks the folder with it); only names of the library pattern
// that pass the check of DriveDllFileCheck.h are opened. The library is loaded
// by its real path (so that it finds what lies beside it) and kept only when
// what was loaded is the very file that was checked; otherwise it is refused.
bool LoadDriveDllFile(const QString& path);
// Looks every export up by name in the module and fills the table.
void BindDriveDllExports(void* moduleHandle);
// Frees the loaded library, if any, and empties the table.
void FreeDriveDll();
bool DriveDllLoaded();
// The loader's message for the last failed load (empty after a success).
QString DriveDllLastError();
// The user's message when the last load was refused by the file check (empty otherwise).
QString DriveDllLastRefusal();
// The folder the libraries are loaded from: the program folder.
QString DriveDllFolder();
// How many times a library file was opened since the program started.
int64_t DriveDllOpenCount();
