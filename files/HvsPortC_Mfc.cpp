/*
 * Reads little-endian numbers and length-prefixed strings one after another from a byte block held
 * in memory. Number reads pass through need(), which throws before the position moves when the
 * archive is not in load mode or too few bytes remain. The wider readers are built from the
 * narrower ones, and ReadString gets its length from readStringLength before it takes the
 * characters.
 */
#include "HvsPortC_Mfc.h"

#include "platform/AnsiCodec.h"

#include <cstring>

namespace
{

[[noreturn]] void endOfBlock()
{
    throw THvsArchiveException(THvsArchiveException::endOfFile, "CArchiveException::endOfFile");
}

} // namespace

THvsArchive::THvsArchive(const QByteArray& Block, Mode M) : block_(Block), mode_(M)
{
}

void THvsArchive::need(qsizetype Count) const
{
    if (mode_ != Mode::load)
        throw THvsArchiveException(THvsArchiveException::writeOnly, "CArchiveException::writeOnly");
    if (Count < 0 || Count > Remaining())
        endOfBlock();
}

void THvsArchive::Read(void* Target, qsizetype Count)
{
    need(Count);
    if (Count > 0)
        std::memcpy(Target, block_.constData() + pos_, static_cast<std::size_t>(Count));
    pos_ += Count;
}

uint8_t THvsArchive::ReadByte()
{
    need(1);
    return static_cast<uint8_t>(block_[pos_++]);
}

uint16_t THvsArchive::ReadWord()
{
    need(2); // a read that fails takes nothing
    // Read in its own statement because the operands of | have no fixed evaluation order; the low
    // byte has to come first.
    const uint16_t lo = ReadByte();
    return static_cast<uint16_t>(lo | (uint16_t(ReadByte()) << 8));
}

uint32_t THvsArchive::ReadDWord()
{
    need(4);
    const uint32_t lo = ReadWord();
    return lo | (uint32_t(ReadWord()) << 16);
}

uint64_t THvsArchive::ReadQWord()
{
    need(8);
    const uint64_t lo = ReadDWord();
    return lo | (uint64_t(ReadDWord()) << 32);
}

int32_t THvsArchive::ReadInt()
{
    return static_cast<int32_t>(ReadDWord());
}

// The flag takes four bytes in the block, and any nonzero value is true.
bool THvsArchive::ReadBool()
{
    return ReadDWord() != 0;
}

// A length of 255 or more escapes to wider fields: FF 2C 01 means 300, while FF FE FF 05 means
// five UTF-16 units.
uint64_t THvsArchive::readStringLength(bool& Wide)
{
    Wide = false;
    for (;;) {
        const uint8_t b = ReadByte();
        if (b < 0xFF)
            return b;
        const uint16_t w = ReadWord();
        if (w == 0xFFFE) {
            Wide = true; // a UTF-16 string: its length follows, starting again with a byte
            continue;
        }
        if (w < 0xFFFF)
            return w;
        const uint32_t d = ReadDWord();
        if (d < 0xFFFFFFFFu)
            return d;
        const uint64_t q = ReadQWord();
        if (q >= (uint64_t(1) << 31))
            throw THvsArchiveException(THvsArchiveException::generic, "CArchiveException::generic");
        return q;
    }
}

QString THvsArchive::ReadString()
{
    bool wide = false;
    const uint64_t length = readStringLength(wide);
    // Checked before anything is allocated: a length beyond the block is its end.
    const uint64_t bytes = wide ? length * 2 : length;
    if (bytes > uint64_t(Remaining()))
        endOfBlock();
    const qsizetype n = static_cast<qsizetype>(bytes);
    const char* at = block_.constData() + pos_;
    pos_ += n;
    if (!wide)
        return platform::fromWindows1252(QByteArray(at, n));
    QString text(static_cast<qsizetype>(length), Qt::Uninitialized);
    // Joining byte pairs keeps this independent of the host's byte order and of the alignment of
    // the data.
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(char16_t(uint8_t(at[2 * i]) | (uint16_t(uint8_t(at[2 * i + 1])) << 8)));
    return text;
}
