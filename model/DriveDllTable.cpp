/*
 * Holds the table of drive library entry points and the loader behind it, and puts a null check
 * before each text or key call. The text overloads differ only in their leading arguments and
 * share one helper that owns the buffer and converts the result when the status is 0. Table and
 * loader are plain globals without locking.
 */
#include "DriveDllTable.h"

#include "SharedHelpers.h"

#include <string>
#include <vector>

TDriveDllFunctions DriveDllFunctions;

namespace
{

template <typename Call>
int32_t callWithBuffer(int32_t sizeInBytes, QString& Text, Call call)
{
    // Too small for one UTF-16 unit: the entry is not called, and the status matches that of an
    // unbound one.
    if (sizeInBytes < 2)
        return kDriveDllNotBound;
    // Whole characters only; one spare character so the buffer always ends in NUL.
    const int32_t chars = sizeInBytes / 2;
    // For 8 bytes this makes 5 zeroed units, so an entry that fills all 8 bytes still leaves the
    // fifth as NUL.
    std::vector<char16_t> buffer(static_cast<std::size_t>(chars) + 1, u'\0');
    const int32_t status = call(buffer.data());
    if (status == 0)
        WideCharArrayToString(buffer.data(), chars - 1, Text);
    return status;
}

bool loadNoLibrary(const QString&, int32_t)
{
    return false;
}

void freeNoLibrary() {}

QString noLibraryBinding()
{
    return QStringLiteral("no drive data library binding");
}

QString noLibraryRefusal()
{
    return {};
}

// Stubs instead of null pointers let callers use the loader before a binding registers.
TDriveDllLoader g_dllLoader{loadNoLibrary, freeNoLibrary, noLibraryBinding, noLibraryRefusal};

} // namespace

int32_t DriveDllExportCount()
{
    int32_t n = 0;
#define TVSIM_DLL_COUNT(name, shape) ++n;
    TVSIM_DRIVE_DLL_EXPORTS(TVSIM_DLL_COUNT)
#undef TVSIM_DLL_COUNT
    return n;
}

int32_t DriveDllBoundCount()
{
    int32_t n = 0;
// Tests each entry's pointer, so the count follows the table's current state.
#define TVSIM_DLL_COUNT_BOUND(name, shape)                                                                             \
    if (DriveDllFunctions.name)                                                                                        \
        ++n;
    TVSIM_DRIVE_DLL_EXPORTS(TVSIM_DLL_COUNT_BOUND)
#undef TVSIM_DLL_COUNT_BOUND
    return n;
}

int32_t CallDriveDllText(TDllText entry, int32_t sizeInBytes, QString& Text)
{
    if (!entry)
        return kDriveDllNotBound;
    return callWithBuffer(sizeInBytes, Text, [&](char16_t* b) { return entry(sizeInBytes, b, sizeInBytes - 1); });
}

int32_t CallDriveDllText(TDllIdText entry, int32_t a, int32_t sizeInBytes, QString& Text)
{
    if (!entry)
        return kDriveDllNotBound;
    return callWithBuffer(sizeInBytes, Text, [&](char16_t* b) { return entry(a, sizeInBytes, b, sizeInBytes - 1); });
}

int32_t CallDriveDllText(TDllId2Text entry, int32_t a, int32_t b, int32_t sizeInBytes, QString& Text)
{
    if (!entry)
        return kDriveDllNotBound;
    return callWithBuffer(sizeInBytes, Text,
                          [&](char16_t* buf) { return entry(a, b, sizeInBytes, buf, sizeInBytes - 1); });
}

int32_t CallDriveDllKey(TDllKeyOut entry, const QString& key, int32_t& value)
{
    if (!entry)
        return kDriveDllNotBound;
    // The copy keeps the NUL-terminated key alive throughout the call.
    std::u16string text(reinterpret_cast<const char16_t*>(key.utf16()), static_cast<std::size_t>(key.size()));
    return entry(text.c_str(), &value);
}

void SetDriveDllLoader(const TDriveDllLoader& Loader)
{
    // Copied by value, so references already returned by DriveDllLoader() see the new functions.
    g_dllLoader = Loader;
}

const TDriveDllLoader& DriveDllLoader()
{
    return g_dllLoader;
}
