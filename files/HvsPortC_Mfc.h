#pragma once
// A reader of data serialized the way MFC's CArchive stores it, over a block
// in memory: little-endian integers, 4-byte Booleans, and strings behind a
// length prefix that also says whether they are 8-bit or UTF-16. Every read
// is checked against the end of the block; a read past it throws and never
// touches memory beyond the block.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <stdexcept>

// What went wrong, in the words MFC uses for it.
class THvsArchiveException : public std::runtime_error
{
public:
    enum Cause { endOfFile, generic, writeOnly };
    THvsArchiveException(Cause c, const char* what) : std::runtime_error(what), cause(c) {}
    Cause cause;
};

class THvsArchive
{
public:
    enum class Mode { load, store };

    // Reads from Block (which the archive does not own and which must outlive it).
    explicit THvsArchive(const QByteArray& Block, Mode M = Mode::load);

    void Read(void* Target, qsizetype Count);
    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDWord();
    uint64_t ReadQWord();
    int32_t ReadInt();
    // Four bytes; any value but 0 is true.
    bool ReadBool();
    // An 8-bit string is read in Windows-1252.
    QString ReadString();

    qsizetype Position() const { return pos_; }
    qsizetype Remaining() const { return block_.size() - pos_; }

private:
    void need(qsizetype Count) const;
    // The characters of the next string and whether they are UTF-16.
    uint64_t readStringLength(bool& Wide);

    const QByteArray& block_;
    Mode mode_;
    qsizetype pos_ = 0;
};
