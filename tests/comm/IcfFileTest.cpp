// The copy unit's parameter image on byte fixtures: the block as the copy
// unit sends it (words high byte first) and image files, the marker search,
// the walk over the entries and the block check.

#include "comm/IcfFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace
{

// A block laid out by hand as it is held once loaded: words low byte first,
// entry-area offsets counted after the 10 identity bytes.
class Block
{
public:
    static constexpr int kArea = 10;

    Block() : bytes_(TIcfFile::kBlockSize, '\0') {}

    Block& identity(uint16_t kva, uint16_t control, const char* series, uint16_t software)
    {
        word(0, kva);
        word(2, control);
        for (int i = 0; i < 4; ++i)
            bytes_[4 + i] = series[i];
        word(8, software);
        return *this;
    }
    // Four bytes at an entry-area offset.
    Block& put(int offset, std::initializer_list<uint8_t> four)
    {
        int i = kArea + offset;
        for (uint8_t b : four)
            bytes_[i++] = static_cast<char>(b);
        return *this;
    }
    Block& entry(int offset, uint16_t address, uint16_t value)
    {
        word(kArea + offset, address);
        word(kArea + offset + 2, value);
        return *this;
    }
    Block& fill(int from, int to, uint8_t value)
    {
        for (int i = from; i < to; ++i)
            bytes_[kArea + i] = static_cast<char>(value);
        return *this;
    }
    // The block check: exclusive-or of entry-area bytes 22 to 621, stored at 622.
    Block& check(int adjust = 0)
    {
        uint8_t x = 0;
        for (int i = 22; i <= 621; ++i)
            x ^= static_cast<uint8_t>(bytes_[kArea + i]);
        word(kArea + 622, static_cast<uint16_t>(x ^ adjust));
        return *this;
    }
    uint8_t at(int areaOffset) const { return static_cast<uint8_t>(bytes_[kArea + areaOffset]); }
    const QByteArray& loaded() const { return bytes_; }
    // As the copy unit sends it.
    QByteArray wire() const
    {
        QByteArray w = bytes_;
        for (int i = 0; i + 1 < w.size(); i += 2)
            std::swap(w[i], w[i + 1]);
        return w;
    }

private:
    void word(int i, uint16_t v)
    {
        bytes_[i] = static_cast<char>(v & 0xFF);
        bytes_[i + 1] = static_cast<char>(v >> 8);
    }
    QByteArray bytes_;
};

using Entries = std::vector<std::pair<uint16_t, uint16_t>>;

Entries walk(TIcfFile& image)
{
    Entries out;
    uint16_t a = 0, v = 0;
    for (bool more = image.FirstEntry(a, v); more; more = image.NextEntry(a, v))
        out.emplace_back(a, v);
    return out;
}

// The start marker FFFFFFFFh at 20, three entries from 24, the end mark after the table.
Block typicalBlock(const char* series)
{
    Block b;
    b.identity(0x23, 2, series, 1020).put(20, {0xFF, 0xFF, 0xFF, 0xFF});
    b.entry(24, 0x0180, 25).entry(28, 0xFFFF, 7).entry(32, 0x0201, 0xFFFB).fill(36, 620, 0xFF);
    b.put(624, {0x0D, 0x05, 0x01, 0x00});
    return b.check();
}

TEST(IcfFile, ABlockFromTheCopyUnitGivesItsIdentityAndItsEntries)
{
    TIcfFile image;
    ASSERT_TRUE(image.LoadBuffer(typicalBlock("TVMX").wire(), true));
    EXPECT_EQ(image.GetKVAID(), 0x23);
    EXPECT_EQ(image.GetCtrlModeNo(), 2);
    EXPECT_EQ(image.GetSeriesID(), 0x584D5654u); // "TVMX", lowest byte first
    EXPECT_EQ(image.GetSoftNo(), 1020);
    EXPECT_EQ(image.EntriesOffset(), 24);
    EXPECT_EQ(image.NumberOfEntries(), 149);
    // The marker before the table is walked too for this series, and is empty.
    EXPECT_EQ(walk(image), (Entries{{0x0180, 25}, {0x0201, 0xFFFB}}));
    // Handed back in the copy unit's byte order.
    EXPECT_EQ(image.GetImageData(), typicalBlock("TVMX").wire());
}

TEST(IcfFile, BlocksThatAreNotWholeOrDamagedAreRefused)
{
    const QByteArray good = typicalBlock("TVMX").wire();
    Block noEnd = typicalBlock("TVMX");
    noEnd.put(624, {0, 0, 0, 0}).check();
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"truncated", good.left(TIcfFile::kBlockSize - 1)},
        {"too long", good + '\0'},
        {"wrong block check", typicalBlock("TVMX").check(0x01).wire()},
        {"no end mark", noEnd.wire()},
    };
    for (const auto& [name, bytes] : cases) {
        TIcfFile image;
        EXPECT_FALSE(image.LoadBuffer(bytes, true)) << name;
        EXPECT_FALSE(image.Loaded()) << name;
        uint16_t a = 1, v = 1;
        EXPECT_FALSE(image.FirstEntry(a, v)) << name;
        EXPECT_EQ(image.GetKVAID(), 0) << name;
        EXPECT_EQ(image.GetImageData(), QByteArray()) << name;
    }
}

TEST(IcfFile, TheBlockCheckIsTheExclusiveOrOfItsBytesAndIsStoredAfterTheTable)
{
    Block b = typicalBlock("TVMX");
    TIcfFile image;
    ASSERT_TRUE(image.LoadBuffer(b.wire(), false));
    const uint16_t before = image.CalcBCC();
    EXPECT_EQ(before, b.at(622));
    EXPECT_TRUE(image.SetFirstEntry(0x0180, 26)); // 25 -> 26 flips the low bit of one byte
    EXPECT_EQ(image.CalcBCC(), before ^ 0x03);
    EXPECT_TRUE(image.SetBCC());
    const QByteArray written = image.GetImageData();
    EXPECT_EQ(static_cast<uint8_t>(written[Block::kArea + 623]), before ^ 0x03);
    EXPECT_EQ(static_cast<uint8_t>(written[Block::kArea + 622]), 0);
}

TEST(IcfFile, TwoSeriesBeginTheirTableRightAfterTheMarker)
{
    // A start marker that is a real entry of the other series.
    const auto block = [](const char* series) {
        Block b;
        b.identity(1, 0, series, 100).put(20, {0x1F, 0x01, 0x92, 0x04});
        b.entry(24, 0x0300, 5).put(700, {0x08, 0x05, 0x66, 0x00});
        return b.check().wire();
    };
    for (const char* series : {"0A0A", "0V0A"}) {
        TIcfFile image;
        ASSERT_TRUE(image.LoadBuffer(block(series), true));
        EXPECT_EQ(image.FirstEntryIndex(), 1) << series;
        EXPECT_EQ(walk(image), (Entries{{0x0300, 5}})) << series;
    }
    TIcfFile other;
    ASSERT_TRUE(other.LoadBuffer(block("0B0A"), true));
    EXPECT_EQ(other.FirstEntryIndex(), 0);
    EXPECT_EQ(walk(other), (Entries{{0x011F, 0x0492}, {0x0300, 5}}));
}

TEST(IcfFile, TheTableBeginsAtTheEarlierOfStartAndEndUnlessACutMarkRemovesAPart)
{
    // End mark at 8, start marker at 40: the table begins after the end mark.
    Block b;
    b.identity(1, 0, "0A0A", 100).put(4, {0x0D, 0x05, 0x01, 0x00});
    b.entry(8, 0x0101, 1).entry(12, 0x0102, 2).put(16, {0x6E, 0x04, 0x9A, 0x00}).entry(20, 0x0103, 3);
    b.put(24, {0x53, 0x03, 0x6C, 0x02}).entry(28, 0x0104, 4).check();
    {
        TIcfFile image;
        ASSERT_TRUE(image.LoadBuffer(b.wire(), false));
        EXPECT_EQ(image.EntriesOffset(), 8);
        EXPECT_EQ(walk(image),
                  (Entries{{0x0101, 1}, {0x0102, 2}, {0x046E, 0x009A}, {0x0103, 3}, {0x0353, 0x026C}, {0x0104, 4}}));
    }
    // Here the end lies before the cut mark: nothing is removed, the table begins at the start.
    {
        TIcfFile image;
        ASSERT_TRUE(image.LoadBuffer(b.wire(), true));
        EXPECT_EQ(image.EntriesOffset(), 28);
        EXPECT_EQ(walk(image), (Entries{{0x0104, 4}}));
    }
    // Start first, then the cut mark, then the end mark: the entries from the cut mark to the end mark go.
    Block c;
    c.identity(1, 0, "0A0A", 100).put(0, {0x76, 0x02, 0x1C, 0x00});
    c.entry(4, 0x0101, 1).put(8, {0x6E, 0x04, 0x8E, 0x00}).entry(12, 0x0102, 2);
    c.put(16, {0x08, 0x05, 0x66, 0x00}).entry(20, 0x0103, 3).check();
    TIcfFile cut;
    ASSERT_TRUE(cut.LoadBuffer(c.wire(), true));
    EXPECT_EQ(cut.EntriesOffset(), 4);
    EXPECT_EQ(walk(cut), (Entries{{0x0101, 1}, {0x0103, 3}}));
}

TEST(IcfFile, WritingFillsTheTableInOrderAndNeverTouchesItsMarkerOrWhatFollowsIt)
{
    TIcfFile image;
    ASSERT_TRUE(image.LoadBuffer(typicalBlock("TVMX").wire(), false));
    ASSERT_TRUE(image.SetFirstEntry(0x0400, 1));
    ASSERT_TRUE(image.SetNextEntry(0, 0)); // an empty entry takes its place all the same
    ASSERT_TRUE(image.SetNextEntry(0x0401, 2));
    int more = 0;
    while (image.SetNextEntry(0x0500, static_cast<uint16_t>(more)))
        ++more;
    EXPECT_EQ(3 + more, 149);
    image.SetBCC();

    TIcfFile back;
    ASSERT_TRUE(back.LoadBuffer(image.GetImageData(), true));
    EXPECT_EQ(back.EntriesOffset(), 24);
    const Entries entries = walk(back);
    ASSERT_EQ(entries.size(), 148u);
    EXPECT_EQ(entries[0], (std::pair<uint16_t, uint16_t>{0x0400, 1}));
    EXPECT_EQ(entries[1], (std::pair<uint16_t, uint16_t>{0x0401, 2}));
    // The word after the table and the end mark are as they were.
    const QByteArray bytes = back.GetImageData();
    EXPECT_EQ(bytes.mid(Block::kArea + 620, 2), QByteArray(2, '\0'));
    EXPECT_EQ(bytes.mid(Block::kArea + 624, 4), QByteArrayLiteral("\x05\x0D\x00\x01"));
}

class IcfFiles : public ::testing::Test
{
protected:
    QString write(const QByteArray& bytes)
    {
        const QString path = QDir(testing_support::scratchFolder()).filePath(QStringLiteral("image.icf"));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    static QByteArray file(const char* magic, uint8_t version, const QByteArray& block, int areaSize)
    {
        QByteArray out(magic, 3);
        out += static_cast<char>(version);
        out += QByteArray(2, '\x5A'); // a check that is not looked at
        out += block.left(Block::kArea + areaSize);
        out += QByteArray(TIcfFile::kCommentSize, 'c');
        return out;
    }
};

TEST_F(IcfFiles, AnImageFileIsReadWithItsVersionsEntryArea)
{
    const Block b = typicalBlock("TVMX");
    TIcfFile image;
    ASSERT_TRUE(image.Load(write(file("!CU", 2, b.loaded(), 1232)), false));
    EXPECT_EQ(image.GetSoftNo(), 1020);
    EXPECT_EQ(walk(image), (Entries{{0x0180, 25}, {0x0201, 0xFFFB}}));

    // Version 1 carries 1226 bytes of entry area before its comment.
    TIcfFile one;
    ASSERT_TRUE(one.Load(write(file("!CU", 1, b.loaded(), 1226)), false));
    EXPECT_EQ(walk(one).size(), 2u);
}

TEST_F(IcfFiles, FilesWithoutTheExactMagicOrCutShortAreRefused)
{
    const QByteArray block = typicalBlock("TVMX").loaded();
    TIcfFile image;
    EXPECT_FALSE(image.Load(write(file("!cu", 2, block, 1232)), false));
    EXPECT_FALSE(image.Load(write(file("!CU", 2, block, 1232).chopped(1)), false));
    EXPECT_FALSE(image.Load(write(file("!CU", 1, block, 1232).left(20)), false));
    EXPECT_FALSE(image.Load(QDir(testing_support::scratchFolder()).filePath(QStringLiteral("absent.icf")), false));
    EXPECT_FALSE(image.Loaded());
}

} // namespace
