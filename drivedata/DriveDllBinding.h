#pragma once
// Binding of the drive data libraries: one library (one series and one
// software version) is loaded at a time, and its exports are reached through
// the process-wide table DriveDllFunctions. An entry the library lacks stays
// empty, and calling it through CallDriveDll counts as a failed call.

#include "drivedata/DriveDllInterface.h"

#include <QString>
#include <cstdint>

// One entry per export, named after it; empty (nullptr) when not bound.
struct TDriveDllFunctions {
#define TVSIM_DLL_TABLE_ENTRY(name, shape) TDll##shape name = nullptr;
    TVSIM_DRIVE_DLL_EXPORTS(TVSIM_DLL_TABLE_ENTRY)
#undef TVSIM_DLL_TABLE_ENTRY
};

extern TDriveDllFunctions DriveDllFunctions;
// The handle of the library loaded last (nullptr when none is loaded).
extern void* DriveDllHandle;

// The number of exports the table binds.
int32_t DriveDllExportCount();
// How many entries of the table are bound now.
int32_t DriveDllBoundCount();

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
// that pass CheckDriveDllFile (DriveDllFileCheck.h) are opened.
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

// A status of CallDriveDll for an entry that is not bound.
constexpr int32_t kDriveDllNotBound = -1;

// Calls an entry of the table; an empty entry is never called and gives
// kDriveDllNotBound.
template <typename Fn, typename... Args>
int32_t CallDriveDll(Fn entry, Args... args)
{
    if (!entry)
        return kDriveDllNotBound;
    return entry(args...);
}

// Calls a text export: the leading arguments, then a cleared buffer of
// sizeInBytes bytes as (size, buffer, size - 1). On success Text is the
// buffer's text up to its first NUL, never beyond the buffer; on failure Text
// is left as it was.
int32_t CallDriveDllText(TDllText entry, int32_t sizeInBytes, QString& Text);
int32_t CallDriveDllText(TDllIdText entry, int32_t a, int32_t sizeInBytes, QString& Text);
int32_t CallDriveDllText(TDllId2Text entry, int32_t a, int32_t b, int32_t sizeInBytes, QString& Text);
// GetResourceMessageId of a text key.
int32_t CallDriveDllKey(TDllKeyOut entry, const QString& key, int32_t& value);
