/*
 * Builds the visible signal list and the shared index list in step, so a list position leads back
 * to its monitor; each call replaces both.
 */
#include "MonitorSignalList.h"

#include "DriveRecords.h"
#include "ParameterLookup.h"
#include "ParameterVisibility.h"

#include <algorithm>

QList<uint16_t> Monitor_Signal_Indexes;

bool FillMonitorSignalCombo(int32_t Drive_Record, int32_t Mode, QStringList& List)
{
    List = {kNoSignalSelected};
    Monitor_Signal_Indexes = {0};
    if (Mode != 0 || !IsValidDriveNumber(Drive_Record))
        return true;
    const Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const int32_t count = std::min(d.Number_of_Monitors, kMaxMonitors);
    for (int32_t i = 1; i <= count; ++i) {
        const MON_Rec* m = d.Monitors[i];
        if (!m || !IsMonitorVisible(d, i, false, false))
            continue;
        const bool valueType =
            m->Display_Type >= 1 && m->Display_Type <= 99 && !(m->Display_Type >= 6 && m->Display_Type <= 9);
        if (m->Group_Id < 1 || m->Group_Id > 7 || !valueType)
            continue;
        // Both appends must stay paired: if only monitors 2 and 5 pass, the indexes become 0, 2, 5
        // and item 2 leads to monitor 5.
        List << m->Monitor_Number + u' ' + m->NAME;
        Monitor_Signal_Indexes << static_cast<uint16_t>(i);
    }
    return true;
}
