/*
 * Keeps parameter write errors in a fixed table counted from 1, where intPrmCountError is both the
 * number of entries and the index of the last one. Entries go in at the end, and the filters build
 * a new log and leave this one as it is.
 */
#include "CommErrorLog.h"

#include "RequestOutcome.h"

#include <QHash>
#include <algorithm>

void CommErrorLog::AddtoErrorLogPrm(int32_t intPrmIndex, int32_t intErrorCode)
{
    if (intPrmCountError >= kMaxEntries || intPrmIndex <= 0)
        return;
    // Compares with the last entry only: 5, 5 gives one entry with the first code, while 5, 7, 5
    // gives three.
    if (intPrmCountError > 0 && PrmErrorIndex[intPrmCountError].Parameter_Index == intPrmIndex)
        return;
    ++intPrmCountError;
    PrmErrorIndex[intPrmCountError] = {intPrmIndex, intErrorCode};
}

QString CommErrorLog::GetErrorfromLog(int32_t intErrorCode)
{
    if (intErrorCode == kNotWrittenWhileRunning)
        return QStringLiteral("Not written while running");
    return RefusalName(intErrorCode);
}

CommErrorLog CommErrorLog::Without(const std::vector<int32_t>& Parameter_Indexes) const
{
    CommErrorLog out;
    // The count is a public field, so the loop is capped at the table's size.
    for (int32_t e = 1; e <= std::min(intPrmCountError, kMaxEntries); ++e) {
        const PrmErrorEntry& entry = PrmErrorIndex[e];
        if (std::find(Parameter_Indexes.begin(), Parameter_Indexes.end(), entry.Parameter_Index) ==
            Parameter_Indexes.end())
            out.PrmErrorIndex[++out.intPrmCountError] = entry;
    }
    return out;
}

void CommErrorLog::AppendEntries(const std::vector<int32_t>& Parameter_Indexes, int32_t intErrorCode)
{
    for (const int32_t i : Parameter_Indexes)
        if (intPrmCountError < kMaxEntries)
            PrmErrorIndex[++intPrmCountError] = {i, intErrorCode};
}

CommErrorLog CommErrorLog::OnePerParameter() const
{
    CommErrorLog out;
    QHash<int32_t, int32_t> position; // parameter index -> its entry in out
    for (int32_t e = 1; e <= std::min(intPrmCountError, kMaxEntries); ++e) {
        const PrmErrorEntry& entry = PrmErrorIndex[e];
        const auto it = position.constFind(entry.Parameter_Index);
        if (it != position.constEnd()) {
            // Entries (5, 2), (7, 33), (5, 34) become (5, 34), (7, 33): the place stays, the code
            // is replaced.
            out.PrmErrorIndex[*it].Error_Code = entry.Error_Code;
            continue;
        }
        out.PrmErrorIndex[++out.intPrmCountError] = entry;
        position.insert(entry.Parameter_Index, out.intPrmCountError);
    }
    return out;
}
