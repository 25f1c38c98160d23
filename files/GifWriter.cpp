/*
 * Encodes a picture as a complete GIF in memory and hands it to the device in one write.
 * WriteGifImage reduces the colours to a palette, writes the header and colour table, then runs
 * the pixels through LZW: CodeTable finds strings already seen, and CodeWriter packs the resulting
 * codes into bits and sub-blocks. Both serve a single picture, and finish() has to follow the end
 * code, or the last bits and the block terminator stay out of the file.
 */
#include "GifWriter.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <vector>

namespace
{

constexpr int kMaxCodes = 4096;

// Packs codes of growing width, least significant bit first, into sub-blocks of at most 255 bytes.
class CodeWriter
{
public:
    explicit CodeWriter(QByteArray& out) : out_(out) {}
    void put(int code, int width)
    {
        // Fewer than 8 bits remain from earlier calls, so with codes of at most 12 bits the 32-bit
        // buffer holds at most 19.
        buffer_ |= static_cast<uint32_t>(code) << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            byte(static_cast<char>(buffer_ & 0xFF));
            buffer_ >>= 8;
            bits_ -= 8;
        }
    }
    void finish()
    {
        if (bits_ > 0)
            byte(static_cast<char>(buffer_ & 0xFF));
        buffer_ = 0;
        bits_ = 0;
        flushBlock();
        // A sub-block of length zero ends the image data.
        out_.append('\0');
    }

private:
    void byte(char b)
    {
        block_.append(b);
        if (block_.size() == 255)
            flushBlock();
    }
    void flushBlock()
    {
        if (block_.isEmpty())
            return;
        out_.append(static_cast<char>(block_.size()));
        out_.append(block_);
        block_.clear();
    }
    QByteArray& out_;
    QByteArray block_;
    uint32_t buffer_ = 0;
    int bits_ = 0;
};

// The string table: (prefix code, next index) to code, by open addressing.
class CodeTable
{
public:
    CodeTable() : keys_(kSize, kEmpty), codes_(kSize, 0) {}
    // The codes may stay, since find() reads one only where the key matches.
    void clear() { std::fill(keys_.begin(), keys_.end(), kEmpty); }
    int find(int prefix, uint8_t index) const
    {
        const uint32_t key = key_(prefix, index);
        // Fewer than 4096 of the 16384 slots fill before clear(), so probing always meets an empty
        // one and ends.
        for (uint32_t h = hash(key);; h = (h + 1) & (kSize - 1)) {
            if (keys_[h] == kEmpty)
                return -1;
            if (keys_[h] == key)
                return codes_[h];
        }
    }
    void add(int prefix, uint8_t index, int code)
    {
        const uint32_t key = key_(prefix, index);
        uint32_t h = hash(key);
        while (keys_[h] != kEmpty)
            h = (h + 1) & (kSize - 1);
        keys_[h] = key;
        codes_[h] = static_cast<uint16_t>(code);
    }

private:
    static constexpr uint32_t kSize = 16384;
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
    static uint32_t key_(int prefix, uint8_t index) { return (static_cast<uint32_t>(prefix) << 8) | index; }
    // The shift leaves the top 14 bits, exactly the slot range 0 to 16383.
    static uint32_t hash(uint32_t key) { return (key * 2654435761u) >> 18; }
    std::vector<uint32_t> keys_;
    std::vector<uint16_t> codes_;
};

void putWord(QByteArray& out, int value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

} // namespace

bool WriteGifImage(const QImage& Image, QIODevice& Out)
{
    if (Image.isNull() || Image.width() > 65535 || Image.height() > 65535)
        return false;
    const QImage indexed = Image.convertToFormat(QImage::Format_RGB32)
                               .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
    const QList<QRgb> colors = indexed.colorTable();
    int tableBits = 1;
    while ((1 << tableBits) < colors.size())
        ++tableBits;
    // GIF needs at least 2 here even for two colours: clear code 4, end code 5, first free code 6,
    // starting width 3.
    const int minCodeSize = std::max(2, tableBits);

    QByteArray out("GIF89a");
    putWord(out, indexed.width());
    putWord(out, indexed.height());
    // Five colours give tableBits 3, so this byte is 0xA2 and the table has 8 entries, the last
    // three black.
    out.append(static_cast<char>(0x80 | ((tableBits - 1) << 4) | (tableBits - 1)));
    out.append('\0'); // background colour
    out.append('\0'); // pixel aspect
    for (int i = 0; i < (1 << tableBits); ++i) {
        const QRgb c = i < colors.size() ? colors[i] : qRgb(0, 0, 0);
        out.append(static_cast<char>(qRed(c)));
        out.append(static_cast<char>(qGreen(c)));
        out.append(static_cast<char>(qBlue(c)));
    }
    out.append(',');
    putWord(out, 0);
    putWord(out, 0);
    putWord(out, indexed.width());
    putWord(out, indexed.height());
    out.append('\0');
    out.append(static_cast<char>(minCodeSize));

    const int clearCode = 1 << minCodeSize;
    const int endCode = clearCode + 1;
    CodeWriter writer(out);
    CodeTable table;
    int width = minCodeSize + 1;
    int next = endCode + 1;
    writer.put(clearCode, width);
    int prefix = -1;
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* line = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            const uint8_t index = line[x];
            if (prefix < 0) {
                prefix = index;
                continue;
            }
            const int code = table.find(prefix, index);
            if (code >= 0) {
                prefix = code;
                continue;
            }
            writer.put(prefix, width);
            if (next < kMaxCodes) {
                table.add(prefix, index, next);
                // The code just added can first appear in a later put, so the width grows only
                // once that number no longer fits: adding code 8 turns 3 bits into 4.
                if (next == (1 << width) && width < 12)
                    ++width;
                ++next;
            } else {
                // All 4096 codes are taken, so the decoder is told to start over too; table, width
                // and next must be reset together.
                writer.put(clearCode, width);
                table.clear();
                width = minCodeSize + 1;
                next = endCode + 1;
            }
            prefix = index;
        }
    }
    if (prefix >= 0)
        writer.put(prefix, width);
    writer.put(endCode, width);
    writer.finish();
    out.append(';');
    return Out.write(out) == out.size();
}
