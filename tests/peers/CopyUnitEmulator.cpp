/*
 * Builds and reads 1242-byte parameter images and answers a copy unit's requests from one. The
 * builder and the reader share the offsets and the block check below, while CopyUnitStore treats
 * its image as plain bytes and does not look inside. Block writes gather in staged_ until a write
 * of length 0 moves them to image and calls onCommit. The store does not test a frame's CRC, so
 * the caller has to do that before answer().
 */
#include "CopyUnitEmulator.h"

#include "DrivePersona.h"

namespace emu
{

namespace
{

// Offsets in the image: the entry area follows the 10 identity bytes.
constexpr int kArea = 10;
constexpr int kMarker = kArea + 20;
// The table runs from byte 34 up to 630: 596 bytes, room for 149 entries of 4 bytes, which is
// kCopyUnitMaxEntries.
constexpr int kEntries = kArea + 24;
constexpr int kEntriesEnd = kArea + 620;
constexpr int kCheck = kArea + 622;
constexpr int kEndMark = kArea + 624;
// The checked range starts inside the marker, at byte 32, and ends at 631, just before the check
// word, so storing the check does not change it.
constexpr int kCheckFirst = kArea + 22;
constexpr int kCheckLast = kArea + 621;

// Words travel high byte first.
void setWordAt(QByteArray& image, int offset, uint16_t value)
{
    image[offset] = static_cast<char>(value >> 8);
    image[offset + 1] = static_cast<char>(value & 0xFF);
}

uint16_t wordAt(const QByteArray& image, int offset)
{
    return static_cast<uint16_t>((static_cast<uint8_t>(image[offset]) << 8) | static_cast<uint8_t>(image[offset + 1]));
}

uint8_t blockCheck(const QByteArray& image)
{
    uint8_t check = 0;
    for (int i = kCheckFirst; i <= kCheckLast; ++i)
        check ^= static_cast<uint8_t>(image[i]);
    return check;
}

uint16_t requestWord(const QByteArray& b, int i)
{
    return static_cast<uint16_t>((static_cast<uint8_t>(b[i]) << 8) | static_cast<uint8_t>(b[i + 1]));
}

} // namespace

QString CopyUnitContent::summary() const
{
    QStringList values;
    for (const auto& [reg, value] : entries)
        values << QStringLiteral("%1h = %2").arg(reg, 4, 16, QLatin1Char('0')).arg(value);
    return QStringLiteral("%1 %2, model 0x%3, control method %4, %5 parameters%6")
        .arg(QString::fromLatin1(seriesCode))
        .arg(softwareNumber)
        .arg(model, 2, 16, QLatin1Char('0'))
        .arg(controlMethod)
        .arg(entries.size())
        .arg(values.isEmpty() ? QString() : QStringLiteral(": ") + values.join(QStringLiteral(", ")));
}

QByteArray BuildCopyUnitImage(const CopyUnitContent& c)
{
    QByteArray image(kCopyUnitImageBytes, '\0');
    setWordAt(image, 0, c.model);
    setWordAt(image, 2, c.controlMethod);
    // The series code lies lowest byte first in its two words.
    const QByteArray code = c.seriesCode.leftJustified(4, '\0', true);
    // TVMX is stored as V T X M; a shorter code is filled up with zero bytes, a longer one cut to
    // four.
    image[4] = code[1];
    image[5] = code[0];
    image[6] = code[3];
    image[7] = code[2];
    setWordAt(image, 8, c.softwareNumber);
    // An unused slot keeps FFFFh as its register, by which the reader knows to skip it.
    for (int i = kMarker; i < kEntriesEnd; ++i)
        image[i] = '\xFF';
    for (int i = 0; i < c.entries.size() && i < kCopyUnitMaxEntries; ++i) {
        // An entry is the address word, then the value word, each low byte first once turned.
        setWordAt(image, kEntries + 4 * i, c.entries[i].first);
        setWordAt(image, kEntries + 4 * i + 2, c.entries[i].second);
    }
    setWordAt(image, kEndMark, 0x050D);
    setWordAt(image, kEndMark + 2, 0x0001);
    // Has to come after the entries, since the check is taken over them.
    setWordAt(image, kCheck, blockCheck(image));
    return image;
}

bool ReadCopyUnitImage(const QByteArray& image, CopyUnitContent& c, QString& error)
{
    // Cleared first, so a failed read leaves an empty content and not the caller's old one.
    c = CopyUnitContent{};
    if (image.size() != kCopyUnitImageBytes) {
        error = QStringLiteral("the image has %1 bytes, not %2").arg(image.size()).arg(kCopyUnitImageBytes);
        return false;
    }
    if (wordAt(image, kCheck) != blockCheck(image)) {
        error = QStringLiteral("the block check does not match");
        return false;
    }
    // An image of nothing but zero bytes has a matching check of 0; it is the marks that reject
    // it.
    if (wordAt(image, kMarker) != 0xFFFF || wordAt(image, kMarker + 2) != 0xFFFF || wordAt(image, kEndMark) != 0x050D ||
        wordAt(image, kEndMark + 2) != 0x0001) {
        error = QStringLiteral("the image lacks the table's marks");
        return false;
    }
    c.model = wordAt(image, 0);
    c.controlMethod = wordAt(image, 2);
    c.seriesCode = QByteArray() + image[5] + image[4] + image[7] + image[6];
    c.softwareNumber = wordAt(image, 8);
    for (int offset = kEntries; offset + 4 <= kEntriesEnd; offset += 4) {
        const uint16_t reg = wordAt(image, offset);
        if (reg != 0 && reg != 0xFFFF)
            c.entries.append({reg, wordAt(image, offset + 2)});
    }
    return true;
}

CopyUnitContent CopyUnitContentOf(const Persona& p)
{
    CopyUnitContent c;
    c.model = static_cast<uint16_t>(p.model);
    c.controlMethod = static_cast<uint16_t>(p.controlMethod);
    c.seriesCode = p.copyUnitCode.left(4).toLatin1();
    c.softwareNumber = static_cast<uint16_t>(p.version);
    c.entries = p.registerValues;
    return c;
}

int CopyUnitStore::requestLength(const QByteArray& b)
{
    if (b.size() < 7)
        return 0;
    // Seven bytes of head, the data and two of CRC: a write of 16 words takes 9 + 32 = 41 bytes.
    // The word count is byte 6, hence the wait for seven bytes.
    return requestWord(b, 2) == 0x0079 ? 9 + 2 * static_cast<uint8_t>(b[6]) : 9;
}

QByteArray CopyUnitStore::answer(const QByteArray& frame)
{
    if (frame.size() < 9 || static_cast<uint8_t>(frame[0]) != 0 || static_cast<uint8_t>(frame[1]) != 0x66)
        return {};
    const uint16_t sub = requestWord(frame, 2);
    // Address and count come in words: word 620 with count 1 means bytes 1240 and 1241, the last
    // that fit.
    const int first = 2 * requestWord(frame, 4);
    const int bytes = 2 * static_cast<uint8_t>(frame[6]);
    if (first + bytes > kCopyUnitImageBytes)
        return {};
    // Reads are served from the stored image, so a block just written shows up after the commit.
    if (sub == 0x007A)
        return frame.left(7) + image.mid(first, bytes);
    if (sub != 0x0079 || frame.size() != 9 + bytes)
        return {};
    if (bytes == 0) {
        // A commit with nothing staged keeps the image, yet still counts and calls onCommit.
        if (!staged_.isEmpty())
            image = staged_;
        staged_.clear();
        ++commits;
        if (onCommit)
            onCommit(image);
    } else {
        // Starting from the stored image lets the words that are not written keep their values at
        // the commit.
        if (staged_.isEmpty())
            staged_ = image;
        staged_.replace(first, bytes, frame.mid(7, bytes));
    }
    // A write is acknowledged by 00h 66h 00h 79h 00h.
    return frame.left(4) + '\0';
}

} // namespace emu
