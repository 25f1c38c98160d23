#pragma once
// One parameter image of the USB parameter copy unit: a fixed 1242-byte block
// with the stored drive's identity (model code, control method, series code,
// software number) and a table of (register address, value) entries that
// marker patterns locate. Loaded from the block the copy unit sends (its
// words arrive high byte first) or from an image file beginning "!CU";
// walked entry by entry; filled, checked and handed back for writing.
//
// Offsets: the block begins with the 10 identity bytes; the entry area
// follows. Inside the entry area the entries end at offset 620, the word
// there follows them, the block check (exclusive-or of entry-area bytes 22 to
// 621) stands at 622, and bytes 624 to 1231 are not interpreted.

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

class TIcfFile
{
public:
    static constexpr int kBlockSize = 1242;
    static constexpr int kFileHeaderSize = 6;
    static constexpr int kIdentitySize = 10;
    static constexpr int kEntryAreaSize = kBlockSize - kIdentitySize; // 1232
    static constexpr int kEntryAreaSizeVersion1 = 1226;
    static constexpr int kEntriesEnd = 620;
    static constexpr int kBccOffset = 622;
    static constexpr int kCommentSize = 401;

    TIcfFile() = default;
    TIcfFile(const TIcfFile&) = delete;
    TIcfFile& operator=(const TIcfFile&) = delete;

    // An image file: "!CU", its version, a check that is not verified, the
    // identity, the entry area (1226 bytes for version 1) and the comment.
    bool Load(const QString& FileName, bool boolModifySection);
    // The block as read from the copy unit: exactly 1242 bytes, words high
    // byte first. A block whose block check does not match is refused.
    bool LoadBuffer(const QByteArray& Buffer, bool boolModifySection);

    // The non-empty entries in order (address 0 and FFFFh are empty).
    bool FirstEntry(uint16_t& Address, uint16_t& Value);
    bool NextEntry(uint16_t& Address, uint16_t& Value);
    // Entries written in order, empty or not; false when the table is full.
    bool SetFirstEntry(uint16_t Address, uint16_t Value);
    bool SetNextEntry(uint16_t Address, uint16_t Value);

    uint16_t CalcBCC() const;
    bool SetBCC();
    // Whether the stored block check is the one the block's bytes give.
    bool BCCMatches() const;

    uint16_t GetKVAID() const;
    void SetKVAID(uint16_t Value);
    uint16_t GetCtrlModeNo() const;
    void SetCtrlModeNo(uint16_t Value);
    uint32_t GetSeriesID() const;
    uint16_t GetSoftNo() const;

    // One raw entry: the address in the low half, the value in the high half.
    uint32_t GetEntry(int32_t Index) const;
    void SetEntry(int32_t Index, uint32_t Value);
    int32_t FirstEntryIndex() const;
    int32_t LastEntryIndex() const;

    void ClearImage();
    bool FindEntryArea(bool boolModifySection);
    // The block for writing back, words high byte first as the copy unit sends them.
    QByteArray GetImageData() const;

    bool Loaded() const { return m_blnLoaded; }
    // Where the entries begin (entry-area offset) and how many there are.
    int32_t EntriesOffset() const { return m_pacEntries; }
    int32_t NumberOfEntries() const { return m_intNumberOfEntries; }

private:
    uint8_t& block(int offset) { return m_FileInfo[kFileHeaderSize + offset]; }
    uint8_t block(int offset) const { return m_FileInfo[kFileHeaderSize + offset]; }
    uint8_t* area() { return &m_FileInfo[kFileHeaderSize + kIdentitySize]; }
    const uint8_t* area() const { return &m_FileInfo[kFileHeaderSize + kIdentitySize]; }
    uint16_t blockWord(int offset) const;
    void setBlockWord(int offset, uint16_t value);
    // The entry-area offset of entry Index; -1 when the index names no entry.
    int32_t entryOffset(int32_t Index) const;
    uint16_t storedBCC() const { return blockWord(kIdentitySize + kBccOffset); }

    std::array<char, kCommentSize> m_CharComment{};
    // The file header followed by the block.
    std::array<uint8_t, kFileHeaderSize + kBlockSize> m_FileInfo{};
    bool m_blnLoaded = false;
    int32_t m_intEntryIndex = 0;
    int32_t m_intNumberOfEntries = 0;
    // The entry-area offset of the first entry.
    int32_t m_pacEntries = 0;
};
