#include "IcfFile.h"

#include "model/ProgramGlobals.h"
#include "platform/TrustedFilesReport.h"

#include <QBuffer>

#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace
{

using Pattern = std::array<uint8_t, 4>;

// Where the entries begin, in the order they are looked for.
constexpr Pattern kStartPatterns[] = {{0xFF, 0xFF, 0xFF, 0xFF}, {0x1F, 0x01, 0x92, 0x04}, {0x53, 0x03, 0x6C, 0x02},
                                      {0x76, 0x02, 0x1C, 0x00}, {0x53, 0x03, 0x00, 0x00}, {0x76, 0x02, 0x25, 0x00}};
constexpr Pattern kCutFirst = {0x6E, 0x04, 0x9A, 0x00};
constexpr Pattern kCutReplacing[] = {{0x6E, 0x04, 0x8E, 0x00}, {0x6E, 0x04, 0x91, 0x00}};
constexpr Pattern kCutLast = {0x6E, 0x04, 0xAF, 0x00};
constexpr Pattern kEndPatterns[] = {{0x0D, 0x05, 0x01, 0x00}, {0x08, 0x05, 0x66, 0x00}};
constexpr int kLastSearchPosition = 1224;

// The offset just after the first match of the pattern in the entry area; 0 when none.
int32_t findPattern(const uint8_t* area, const Pattern& p)
{
    for (int i = 0; i <= kLastSearchPosition; ++i)
        if (std::memcmp(area + i, p.data(), p.size()) == 0)
            return i + 4;
    return 0;
}

// Series whose entries begin right after their marker ("0A0A" and "0V0A", lowest byte first).
constexpr uint32_t kSeriesEntriesAfterMarker[] = {0x41304130, 0x41305630};

constexpr char kMagic[] = "!CU";

// A template is one header, one block and a comment: far less than this.
constexpr qint64 kMaxTemplateBytes = 1024 * 1024;

} // namespace

uint16_t TIcfFile::blockWord(int offset) const
{
    return static_cast<uint16_t>(block(offset) | (block(offset + 1) << 8));
}

void TIcfFile::setBlockWord(int offset, uint16_t value)
{
    block(offset) = static_cast<uint8_t>(value & 0xFF);
    block(offset + 1) = static_cast<uint8_t>(value >> 8);
}

void TIcfFile::ClearImage()
{
    m_CharComment.fill(0);
    m_FileInfo.fill(0);
    m_intEntryIndex = 0;
    m_intNumberOfEntries = 0;
    m_pacEntries = 0;
}

bool TIcfFile::Load(const QString& FileName, bool boolModifySection)
{
    m_blnLoaded = false;
    if (!QFileInfo(FileName).isFile())
        return false;
    ClearImage();
    // Read as every data file of the program: a template others could change is named and not taken.
    std::optional<QByteArray> read =
        platform::ReadTrustedDataFile(FileName, platform::DataFileFolderLabel(FileName, Program_Folder),
                                      QStringLiteral("copy unit template"), kMaxTemplateBytes)
            .Content;
    if (!read)
        return false;
    QBuffer file(&*read);
    file.open(QIODevice::ReadOnly);
    const auto readInto = [&file](void* target, qint64 size) {
        return file.read(static_cast<char*>(target), size) == size;
    };
    if (!readInto(m_FileInfo.data(), kFileHeaderSize) || std::memcmp(m_FileInfo.data(), kMagic, 3) != 0)
        return false;
    const uint8_t fileVersion = m_FileInfo[3];
    const int areaSize = fileVersion == 1 ? kEntryAreaSizeVersion1 : kEntryAreaSize;
    if (!readInto(&block(0), kIdentitySize) || !readInto(area(), areaSize) ||
        !readInto(m_CharComment.data(), kCommentSize))
        return false;
    if (!FindEntryArea(boolModifySection))
        return false;
    m_blnLoaded = true;
    return true;
}

bool TIcfFile::LoadBuffer(const QByteArray& Buffer, bool boolModifySection)
{
    m_blnLoaded = false;
    if (Buffer.size() != kBlockSize)
        return false;
    ClearImage();
    for (int i = 0; i + 1 < kBlockSize; i += 2) {
        block(i) = static_cast<uint8_t>(Buffer[i + 1]);
        block(i + 1) = static_cast<uint8_t>(Buffer[i]);
    }
    // A block damaged on the way is not taken apart.
    if (!BCCMatches())
        return false;
    if (!FindEntryArea(boolModifySection))
        return false;
    m_blnLoaded = true;
    return true;
}

bool TIcfFile::FindEntryArea(bool boolModifySection)
{
    uint8_t* a = area();
    int32_t start = 0;
    for (const Pattern& p : kStartPatterns)
        if (start == 0)
            start = findPattern(a, p);

    int32_t cut = findPattern(a, kCutFirst);
    for (const Pattern& p : kCutReplacing)
        if (const int32_t found = findPattern(a, p))
            cut = found;
    if (cut == 0)
        cut = findPattern(a, kCutLast);

    int32_t end = 0;
    for (const Pattern& p : kEndPatterns)
        if (end == 0)
            end = findPattern(a, p);
    if (end == 0)
        return false;

    m_pacEntries = std::min(start, end);
    if (boolModifySection && cut > 1 && start > 1) {
        for (int32_t i = cut - 4; i < end; ++i)
            a[i] = 0xFF;
        m_pacEntries = start;
    }
    m_intNumberOfEntries = std::max(0, (kEntriesEnd - m_pacEntries) / 4);
    return true;
}

int32_t TIcfFile::FirstEntryIndex() const
{
    if (!m_blnLoaded)
        return 0;
    const uint32_t series = GetSeriesID();
    return std::find(std::begin(kSeriesEntriesAfterMarker), std::end(kSeriesEntriesAfterMarker), series) !=
                   std::end(kSeriesEntriesAfterMarker)
               ? 1
               : 0;
}

int32_t TIcfFile::LastEntryIndex() const
{
    return m_blnLoaded ? m_intNumberOfEntries + 1 : 0;
}

int32_t TIcfFile::entryOffset(int32_t Index) const
{
    if (!m_blnLoaded || Index < FirstEntryIndex() || Index > LastEntryIndex())
        return -1;
    const int32_t offset = m_pacEntries + (Index - 1) * 4;
    // Only the table itself: never the word after it or the block check.
    return offset >= 0 && offset + 4 <= kEntriesEnd ? offset : -1;
}

uint32_t TIcfFile::GetEntry(int32_t Index) const
{
    const int32_t offset = entryOffset(Index);
    if (offset < 0)
        return 0;
    const uint8_t* e = area() + offset;
    const uint32_t value = uint32_t(e[0]) | (uint32_t(e[1]) << 8) | (uint32_t(e[2]) << 16) | (uint32_t(e[3]) << 24);
    return (value & 0xFFFF) == 0xFFFF ? 0 : value;
}

void TIcfFile::SetEntry(int32_t Index, uint32_t Value)
{
    const int32_t offset = entryOffset(Index);
    if (offset < 0)
        return;
    uint8_t* e = area() + offset;
    for (int i = 0; i < 4; ++i)
        e[i] = static_cast<uint8_t>((Value >> (8 * i)) & 0xFF);
}

bool TIcfFile::FirstEntry(uint16_t& Address, uint16_t& Value)
{
    m_intEntryIndex = FirstEntryIndex() - 1;
    return NextEntry(Address, Value);
}

bool TIcfFile::NextEntry(uint16_t& Address, uint16_t& Value)
{
    Address = 0;
    Value = 0;
    if (!m_blnLoaded)
        return false;
    while (m_intEntryIndex < LastEntryIndex()) {
        ++m_intEntryIndex;
        const uint32_t entry = GetEntry(m_intEntryIndex);
        if ((entry & 0xFFFF) != 0) {
            Address = static_cast<uint16_t>(entry & 0xFFFF);
            Value = static_cast<uint16_t>(entry >> 16);
            return true;
        }
    }
    return false;
}

bool TIcfFile::SetFirstEntry(uint16_t Address, uint16_t Value)
{
    // Writing starts after the marker that locates the table, also where the
    // walk takes the marker as its first entry: written over, the table
    // could not be found again.
    m_intEntryIndex = std::max(FirstEntryIndex(), 1) - 1;
    return SetNextEntry(Address, Value);
}

bool TIcfFile::SetNextEntry(uint16_t Address, uint16_t Value)
{
    if (!m_blnLoaded)
        return false;
    ++m_intEntryIndex;
    if (entryOffset(m_intEntryIndex) < 0)
        return false;
    SetEntry(m_intEntryIndex, (uint32_t(Value) << 16) + Address);
    return true;
}

uint16_t TIcfFile::CalcBCC() const
{
    uint8_t bcc = 0;
    for (int i = 32; i <= 631; ++i)
        bcc ^= block(i);
    return bcc;
}

bool TIcfFile::BCCMatches() const
{
    return storedBCC() == CalcBCC();
}

bool TIcfFile::SetBCC()
{
    if (!m_blnLoaded)
        return false;
    setBlockWord(kIdentitySize + kBccOffset, CalcBCC());
    return true;
}

uint16_t TIcfFile::GetKVAID() const
{
    return m_blnLoaded ? blockWord(0) : 0;
}

void TIcfFile::SetKVAID(uint16_t Value)
{
    if (m_blnLoaded)
        setBlockWord(0, Value);
}

uint16_t TIcfFile::GetCtrlModeNo() const
{
    return m_blnLoaded ? blockWord(2) : 0;
}

void TIcfFile::SetCtrlModeNo(uint16_t Value)
{
    if (m_blnLoaded)
        setBlockWord(2, Value);
}

uint32_t TIcfFile::GetSeriesID() const
{
    return m_blnLoaded ? uint32_t(blockWord(4)) | (uint32_t(blockWord(6)) << 16) : 0;
}

uint16_t TIcfFile::GetSoftNo() const
{
    return m_blnLoaded ? blockWord(8) : 0;
}

QByteArray TIcfFile::GetImageData() const
{
    if (!m_blnLoaded)
        return {};
    QByteArray out(kBlockSize, '\0');
    for (int i = 0; i + 1 < kBlockSize; i += 2) {
        out[i] = static_cast<char>(block(i + 1));
        out[i + 1] = static_cast<char>(block(i));
    }
    return out;
}
