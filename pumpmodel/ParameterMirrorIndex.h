#pragma once
// Finds the parameters of a project drive record by group letter, group digit
// and number (as in P1-03, letters matched regardless of case) without walking
// the whole parameter list: an index built once per drive load.
//
// Each hit is checked against the record it names (same slot, same number), so
// a reloaded drive is noticed and the index rebuilt; a loader that replaces a
// drive's parameters should still call InvalidateParameterMirrorIndex, since a
// reload with the same count whose hits all stay in place would not be seen.

#include "model/DriveRecords.h"

#include <QChar>
#include <cstdint>
#include <unordered_map>
#include <vector>

class TParameterMirrorIndex
{
public:
    struct Entry {
        int32_t Index = 0; // in Parameters
        const PRM_Rec* Record = nullptr;
        // The last value worked out for this entry, reused while its inputs stay the same.
        mutable bool CacheValid = false;
        mutable double CacheInput = 0;
        mutable int32_t CacheDigits = 0;
        mutable double CacheValue = 0;
    };

    // The parameters with that number, in the order of the drive's list (usually one);
    // nullptr when there is none.
    const std::vector<Entry>* Find(int32_t Drive_Record, QChar Letter, QChar Group, int32_t Number);
    void Invalidate() { built_ = false; }
    // Rebuilds now (the next Find would do it anyway).
    void Build(int32_t Drive_Record);
    int32_t Builds() const { return builds_; }

private:
    static uint64_t KeyOf(QChar Letter, QChar Group, int32_t Number);
    bool Verify(const Drive_Prm_Array& Drive, const std::vector<Entry>& Entries, uint64_t Key) const;

    bool built_ = false;
    int32_t builtCount_ = -1;
    const Array_PRM* builtTable_ = nullptr;
    int32_t builds_ = 0;
    std::unordered_map<uint64_t, std::vector<Entry>> entries_;
};

// The index of project drive record Drive_Record (1..3).
TParameterMirrorIndex& ParameterMirrorIndexOf(int32_t Drive_Record);
// Drops the index of a drive record whose parameters were reloaded.
void InvalidateParameterMirrorIndex(int32_t Drive_Record);
