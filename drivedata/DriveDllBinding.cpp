#include "DriveDllBinding.h"

namespace {
bool g_loaded = false;
}

bool LoadDriveDll(const QString&, int32_t)
{
    FreeDriveDll();
    return false;
}

void FreeDriveDll()
{
    g_loaded = false;
}

bool DriveDllLoaded()
{
    return g_loaded;
}
