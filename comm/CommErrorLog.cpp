#include "CommErrorLog.h"

#include <algorithm>

void CommErrorLog::AddtoErrorLogPrm(int32_t intPrmIndex, int32_t intErrorCode)
{
    if (intPrmCountError >= kMaxEntries || intPrmIndex <= 0)
        return;
    if (intPrmCountError > 0 && PrmErrorIndex[intPrmCountError].Parameter_Index == intPrmIndex)
        return;
    ++intPrmCountError;
    PrmErrorIndex[intPrmCountError] = {intPrmIndex, intErrorCode};
}

QString CommErrorLog::GetErrorfromLog(int32_t intErrorCode)
{
    switch (intErrorCode) {
    case 1:
        return QStringLiteral("FC Error");
    case 2:
        return QStringLiteral("Not Available");
    case 3:
        return QStringLiteral("Data bit Error");
    case 33:
        return QStringLiteral("Out of range");
    case 34:
        return QStringLiteral("Readonly");
    case 35:
        return QStringLiteral("Undervoltage");
    case 36:
        return QStringLiteral("Data Process Error");
    default:
        return QStringLiteral("-");
    }
}

CommErrorLog CommErrorLog::Without(const std::vector<int32_t>& Parameter_Indexes) const
{
    CommErrorLog out;
    for (int32_t e = 1; e <= std::min(intPrmCountError, kMaxEntries); ++e) {
        const PrmErrorEntry& entry = PrmErrorIndex[e];
        if (std::find(Parameter_Indexes.begin(), Parameter_Indexes.end(), entry.Parameter_Index) ==
            Parameter_Indexes.end())
            out.PrmErrorIndex[++out.intPrmCountError] = entry;
    }
    return out;
}
