/*
 * Keeps one hook pointer; a later registration replaces it, and nullptr turns the notification
 * off.
 */
#include "DriveParametersReloaded.h"

namespace
{
void (*g_reloadedHook)(int32_t) = nullptr;
}

void SetDriveParametersReloadedHook(void (*Hook)(int32_t Drive_Record))
{
    g_reloadedHook = Hook;
}

void Drive_Parameters_Reloaded(int32_t Drive_Record)
{
    if (g_reloadedHook)
        g_reloadedHook(Drive_Record);
}
