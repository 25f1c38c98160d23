#pragma once
// The table through which the program calls the drive data library loaded
// now, and the calls that guard it. The binding (drivedata/DriveDllBinding.h)
// fills the table when it loads a library and registers its loader here at
// start-up, so that the drive records and the drive database, below it, can
// load and free a library.

#include "model/DriveDllInterface.h"

#include <QString>
#include <cstdint>

// One entry per export, named after it; empty (nullptr) when not bound.
struct TDriveDllFunctions {
#define TVSIM_DLL_TABLE_ENTRY(name, shape) TDll##shape name = nullptr;
    TVSIM_DRIVE_DLL_EXPORTS(TVSIM_DLL_TABLE_ENTRY)
#undef TVSIM_DLL_TABLE_ENTRY
};

extern TDriveDllFunctions DriveDllFunctions;

// The number of exports the table binds.
int32_t DriveDllExportCount();
// How many entries of the table are bound now.
int32_t DriveDllBoundCount();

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

// Loading and freeing a library, as the binding does it. Before the binding
// registers itself, nothing loads (Load is false, LastError says why).
struct TDriveDllLoader {
    bool (*Load)(const QString& seriesName, int32_t flashVersion);
    void (*Free)();
    QString (*LastError)();
    QString (*LastRefusal)();
};
void SetDriveDllLoader(const TDriveDllLoader& Loader);
const TDriveDllLoader& DriveDllLoader();
