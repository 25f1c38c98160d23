/*
 * Looks up drive parameters through a hash map that is filled on demand. Find builds the map when
 * it is missing or when the drive's table address or count differs from what Build noted, then has
 * Verify compare the hit with the live records. A failed check marks the map as unbuilt and leads
 * to one more build. The pointer Find returns leads into the map, so it must not be kept across a
 * later Build.
 */
#include "ParameterMirrorIndex.h"

#include "model/ParameterLookup.h"

#include <algorithm>

namespace
{
char16_t upper(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128)
        return (u >= u'a' && u <= u'z') ? static_cast<char16_t>(u - u'a' + u'A') : u;
    return c.toUpper().unicode();
}
} // namespace

uint64_t TParameterMirrorIndex::KeyOf(QChar Letter, QChar Group, int32_t Number)
{
    // P1-03 gives 0x0050003100000003. The cast to 32 bits unsigned keeps a negative number from
    // spreading its sign into the letter and group bits.
    return (static_cast<uint64_t>(upper(Letter)) << 48) | (static_cast<uint64_t>(upper(Group)) << 32) |
           static_cast<uint32_t>(Number);
}

void TParameterMirrorIndex::Build(int32_t Drive_Record)
{
    entries_.clear();
    built_ = true;
    ++builds_;
    builtTable_ = nullptr;
    builtCount_ = -1;
    if (!IsValidDriveNumber(Drive_Record))
        return;
    const Drive_Prm_Array& d = DriveRecord(Drive_Record);
    builtTable_ = &d.Parameters;
    // Stored before the clamp, because Find compares it with the drive's raw count.
    builtCount_ = d.Number_of_Parameters;
    const int32_t count = std::min(d.Number_of_Parameters, kMaxParameters);
    for (int32_t i = 1; i <= count; ++i) {
        const PRM_Rec* p = d.Parameters[i];
        if (!p)
            continue;
        Entry e;
        e.Index = i;
        e.Record = p;
        entries_[KeyOf(p->Menu, p->Menu_Sub, p->PRMNUM)].push_back(e);
    }
}

bool TParameterMirrorIndex::Verify(const Drive_Prm_Array& Drive, const std::vector<Entry>& Entries, uint64_t Key) const
{
    for (const Entry& e : Entries) {
        // The slot is compared first, so a record is read only while the drive still lists that
        // same pointer.
        if (e.Index > Drive.Number_of_Parameters || Drive.Parameters[e.Index] != e.Record)
            return false;
        if (KeyOf(e.Record->Menu, e.Record->Menu_Sub, e.Record->PRMNUM) != Key)
            return false;
    }
    return true;
}

const std::vector<TParameterMirrorIndex::Entry>* TParameterMirrorIndex::Find(int32_t Drive_Record, QChar Letter,
                                                                             QChar Group, int32_t Number)
{
    if (!IsValidDriveNumber(Drive_Record) || Number < 0 || Number > 0xFFFF)
        return nullptr;
    const Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const uint64_t key = KeyOf(Letter, Group, Number);
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!built_ || builtTable_ != &d.Parameters || builtCount_ != d.Number_of_Parameters)
            Build(Drive_Record);
        const auto it = entries_.find(key);
        if (it == entries_.end())
            return nullptr;
        if (Verify(d, it->second, key))
            return &it->second;
        built_ = false; // the drive changed under the index
    }
    return nullptr;
}

TParameterMirrorIndex& ParameterMirrorIndexOf(int32_t Drive_Record)
{
    static OneBased<TParameterMirrorIndex, kMaxDrives> indexes;
    const int32_t d = IsValidDriveNumber(Drive_Record) ? Drive_Record : 1;
    return indexes[d];
}

void InvalidateParameterMirrorIndex(int32_t Drive_Record)
{
    if (IsValidDriveNumber(Drive_Record))
        ParameterMirrorIndexOf(Drive_Record).Invalidate();
}
