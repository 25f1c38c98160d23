#pragma once
// The drive link's log of the exception codes that drives answered to
// parameter writes, read by the transfer's information window.

#include "platform/OneBased.h"

#include <QString>
#include <cstdint>
#include <vector>

struct PrmErrorEntry {
    int32_t Parameter_Index = 0;
    int32_t Error_Code = 0;
};

struct CommErrorLog {
    static constexpr int32_t kMaxEntries = 1000;
    // Not an exception code: a parameter that was not sent because it may
    // not change while the drive runs.
    static constexpr int32_t kNotWrittenWhileRunning = 0x100;

    int32_t intPrmCountError = 0;
    OneBased<PrmErrorEntry, kMaxEntries> PrmErrorIndex;

    void ClearErrorLogPrm() { intPrmCountError = 0; }
    // Appends an entry, except past 1000 entries, for an index <= 0, or for
    // the parameter of the last entry again.
    void AddtoErrorLogPrm(int32_t intPrmIndex, int32_t intErrorCode);
    static QString GetErrorfromLog(int32_t intErrorCode);
    // The log without the entries of the given parameters.
    CommErrorLog Without(const std::vector<int32_t>& Parameter_Indexes) const;
    // Each parameter once, where it first stands, with the code of its last
    // entry (a parameter refused at first and again in the second pass).
    CommErrorLog OnePerParameter() const;
    // Appends an entry for each parameter, as far as the log has room.
    void AppendEntries(const std::vector<int32_t>& Parameter_Indexes, int32_t intErrorCode);
};
