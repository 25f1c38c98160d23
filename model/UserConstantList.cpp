#include "UserConstantList.h"

#include "ParameterLookup.h"
#include "ParameterVisibility.h"

#include <vector>

namespace
{

// The record number (1..3) of a drive of the project network, or 0.
int32_t networkRecordOf(const Drive_Prm_Array& Drive)
{
    for (int32_t d = 1; d <= kMaxDrives; ++d)
        if (&DriveRecord(d) == &Drive)
            return d;
    return 0;
}

// The drive's parameter indexes in parameter-number order, from the drive's
// own sort table; a drive outside the network keeps index order. Entries
// that name no parameter of the drive are left out.
std::vector<int32_t> parameterOrder(const Drive_Prm_Array& Drive)
{
    const int32_t count = std::min(Drive.Number_of_Parameters, kMaxParameters);
    std::vector<int32_t> order;
    order.reserve(size_t(std::max(count, 0)));
    const int32_t d = networkRecordOf(Drive);
    for (int32_t j = 1; j <= count; ++j) {
        const int32_t i = d ? Parameter_Sort_Table[d][j].index : j;
        if (i >= 1 && i <= count && IsParameterAssigned(Drive.Parameters, i))
            order.push_back(i);
    }
    return order;
}

} // namespace

bool RebuildUserConstantList(Drive_Prm_Array& Drive)
{
    UserPrm& list = Drive.User_Constant_Selections;
    int32_t& total = Drive.Total_User_Constants;
    total = 1;
    list.PrmIndexArray[1] = 0;
    list.PrmAddrData[1] = 0;
    list.boolMonitor[1] = false;
    const auto add = [&](int32_t index, int32_t address, bool monitor) {
        if (total >= kMaxUserConstants)
            return false;
        ++total;
        list.PrmIndexArray[total] = index;
        list.PrmAddrData[total] = address;
        list.boolMonitor[total] = monitor;
        return true;
    };

    for (const int32_t i : parameterOrder(Drive)) {
        const PRM_Rec& p = *Drive.Parameters[i];
        if ((p.User_Constant == 1 || p.FixedID == 1) && (p.Display_Status == 1 || p.Display_Status == 2))
            if (!add(i, p.ADDRESS, false))
                return true;
    }
    const int32_t monitors = std::min(Drive.Number_of_Monitors, kMaxMonitors);
    for (int32_t j = 1; j <= monitors; ++j) {
        const MON_Rec* m = Drive.Monitors[j];
        if (m && m->User_Constant == 1 && m->Visible_Mon && IsMonitorVisible(Drive, j, false, true))
            if (!add(j, m->ADDRESS, true))
                return true;
    }
    return true;
}
