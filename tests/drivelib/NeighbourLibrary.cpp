// A drive data library that uses what lies beside it: its software version
// comes from a companion library found through the run path $ORIGIN, and
// DriveLib_OwnPath tells the path dladdr gives for it, by which it would find
// its other files.

#define TVSIM_DRIVELIB_IMPLEMENTATION
#include "model/DriveDllInterface.h"

#include <cstring>
#include <dlfcn.h>

extern "C" int32_t tvpdep_software_version();
extern "C" TVSIM_DLL_EXPORT int32_t DriveLib_OwnPath(char* buffer, int32_t size);

int32_t InitDLL(int32_t)
{
    return 0;
}

int32_t Param_GetParamCount(int32_t, int32_t* out)
{
    *out = 0;
    return 0;
}

int32_t Param_GetParameterID(int32_t, int32_t, int32_t*)
{
    return 1;
}

int32_t Ver_GetSoftVer(int32_t* out)
{
    *out = tvpdep_software_version();
    return 0;
}

int32_t DriveLib_OwnPath(char* buffer, int32_t size)
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&DriveLib_OwnPath), &info) || !info.dli_fname || size < 1)
        return 1;
    std::strncpy(buffer, info.dli_fname, static_cast<std::size_t>(size - 1));
    buffer[size - 1] = '\0';
    return 0;
}
