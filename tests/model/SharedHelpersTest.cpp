/*
 * Tests free helper functions for rounding, number and text conversion, splitting text and copying
 * bytes, mostly by running tables of inputs against expected results. The two tests that depend on
 * decimal and thousand separators change globals, so their fixture saves these before the test and
 * puts them back afterwards. Many of the helpers return results through reference arguments, and
 * the tests check these along with the return value.
 */
#include "model/ProgramGlobals.h"
#include "model/SharedHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(Helpers, RoundHalfAway)
{
    // Halves move away from zero, so 2.5 gives 3 and -2.5 gives -3. Values beyond the 32-bit range
    // stop at its ends: 1e12 gives 2147483647.
    const struct {
        long double x;
        int32_t expected;
    } cases[] = {{2.5L, 3},         {-2.5L, -3},     {0.5L, 1},      {-0.5L, -1},  {1.4999L, 1},
                 {-1.4999L, -1},    {0.0L, 0},       {2.4999999L, 2}, {7.0L, 7},   {1e12L, 2147483647},
                 {-1e12L, INT32_MIN}};
    for (const auto& c : cases)
        EXPECT_EQ(RoundHalfAway(c.x), c.expected) << static_cast<double>(c.x);
    // NaN compares false with everything, so range checks alone would not catch it; the expected
    // result is 0.
    EXPECT_EQ(RoundHalfAway(std::numeric_limits<long double>::quiet_NaN()), 0);
}

class WithSeparators : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These are globals of the whole test program. A comma left behind here would change the
        // results of tests that run later.
        savedProgram = Program_Format_Settings;
        savedDecimal = Decimal_Separator;
        savedThousand = Thousand_Separator;
    }
    void TearDown() override
    {
        Program_Format_Settings = savedProgram;
        Decimal_Separator = savedDecimal;
        Thousand_Separator = savedThousand;
    }
    TFormatSettings savedProgram;
    QChar savedDecimal, savedThousand;
};

TEST_F(WithSeparators, FloatToFixedText)
{
    Program_Format_Settings.DecimalSeparator = u'.';
    // A negative digit count works like 0, so 7.2 with -1 gives "7". A value that rounds to zero
    // loses its minus sign: -0.04 with one digit is "0.0". Infinity and NaN give a bare "0",
    // without the decimals asked for.
    const struct {
        int digits;
        double x;
        const char* text;
    } cases[] = {{2, 3.14159, "3.14"}, {0, 2.5, "3"},   {1, -0.04, "0.0"},  {3, 1.0, "1.000"},
                 {2, -12.345, "-12.35"}, {-1, 7.2, "7"}, {2, std::numeric_limits<double>::infinity(), "0"},
                 {2, std::nan(""), "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(FloatToFixedText(c.digits, c.x), QString::fromLatin1(c.text)) << c.x;
    Program_Format_Settings.DecimalSeparator = u',';
    EXPECT_EQ(FloatToFixedText(2, 3.14159), QStringLiteral("3,14"));
}

TEST_F(WithSeparators, StrToFloatAnySeparator)
{
    Decimal_Separator = u',';
    Thousand_Separator = u'.';
    // Code 0 means success; otherwise it is the position, counted from 1, of the character that
    // stopped the parsing: "1 2" gives 2 and "abc" gives 1. Empty text also gives 1. Thousand
    // separators are dropped, so "1.234,5" is 1234.5, and leading blanks are allowed.
    const struct {
        const char* text;
        double value;
        int code;
    } cases[] = {{"1.234,5", 1234.5, 0}, {"-0,25", -0.25, 0}, {"12", 12, 0}, {"1 2", 0, 2}, {"abc", 0, 1},
                 {"", 0, 1},             {"3e2", 300, 0},     {"  7", 7, 0}};
    for (const auto& c : cases) {
        double v = 0;
        // Starts at a value that no case expects, so a call that leaves the code unset fails the
        // check.
        int32_t code = -1;
        StrToFloatAnySeparator(QString::fromLatin1(c.text), v, code);
        EXPECT_EQ(code, c.code) << c.text;
        if (c.code == 0) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(Helpers, TryStrToInt)
{
    // Both "$" and "0x" introduce hexadecimal, which may use all 32 bits, so "$FFFFFFFF" is -1.
    // Decimal text must fit the signed range, which is why 2147483648 is refused. A trailing blank
    // is refused too.
    const struct {
        const char* text;
        bool ok;
        int32_t value;
    } cases[] = {{"2", true, 2},    {"-1", true, -1},   {"$10", true, 16},    {"0x1F", true, 31},
                 {"yes", false, 0}, {"", false, 0},     {"12 ", false, 0},    {"2147483648", false, 0},
                 {"-2147483648", true, INT32_MIN}, {"$FFFFFFFF", true, -1}};
    for (const auto& c : cases) {
        int32_t v = 0;
        EXPECT_EQ(TryStrToInt(QString::fromLatin1(c.text), v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

TEST(Helpers, SplitText)
{
    // The options are bits. With 1, the text after the last delimiter becomes an item too; without
    // it that text stays in the input, so "a;b;c" gives a and b and leaves "c". Bit 2 drops empty
    // items and bit 4 trims blanks around each item.
    const struct {
        const char* text;
        const char* delimiter;
        int options;
        QStringList items;
        const char* rest;
    } cases[] = {
        {"a;;b", ";", 1 | 2, {"a", "b"}, ""},
        {"a;;b", ";", 1, {"a", "", "b"}, ""},
        {"a;b;c", ";", 0, {"a", "b"}, "c"},
        {" a ; b ", ";", 1 | 4, {"a", "b"}, ""},
        {"abc", ";", 0, {}, "abc"},
        {"abc", ";", 1, {"abc"}, ""},
    };
    for (const auto& c : cases) {
        QString text = QString::fromLatin1(c.text);
        THvsStringArray items;
        const bool result = SplitText(QString::fromLatin1(c.delimiter), text, items, c.options);
        EXPECT_EQ(items, c.items) << c.text << " options " << c.options;
        EXPECT_EQ(result, !c.items.isEmpty());
        // What remains in the text is compared only when bit 1 is off; in the other rows the rest
        // column is not checked.
        if (!(c.options & 1)) {
            EXPECT_EQ(text, QString::fromLatin1(c.rest)) << c.text;
        }
    }
}

TEST(Helpers, IsValidIPv4Text)
{
    for (const char* good : {"192.16.1.20", "0.0.0.0", "255.255.255.255"})
        EXPECT_TRUE(IsValidIPv4Text(QString::fromLatin1(good))) << good;
    // There must be exactly four numbers, each from 0 to 255, with no empty part and no dot at the
    // end.
    for (const char* bad : {"1.2.3", "1.2.3.4.5", "1.2.3.256", "1..2.3", "1.2.3.4.", "a.b.c.d", "1234.1.1.1", ""})
        EXPECT_FALSE(IsValidIPv4Text(QString::fromLatin1(bad))) << bad;
}

TEST(Helpers, CopyWordFromBytes)
{
    const QByteArray source("\x12\x34\x56", 3);
    QByteArray buffer;
    // Positions count from 1. A copied word moves the position by two, from 1 to 3.
    int32_t pos = 1;
    EXPECT_TRUE(CopyWordFromBytes(buffer, source, pos, false));
    EXPECT_EQ(buffer, QByteArray("\x12\x34", 2));
    EXPECT_EQ(pos, 3);
    // Only the third byte is left, too little for a word. The call returns false and the buffer
    // keeps its two bytes, but the position still moves on by one, to 4.
    EXPECT_FALSE(CopyWordFromBytes(buffer, source, pos, false));
    EXPECT_EQ(buffer.size(), 2);
    EXPECT_EQ(pos, 4);
    pos = 1;
    buffer.clear();
    // With true as the last argument the two bytes are stored in reverse order.
    EXPECT_TRUE(CopyWordFromBytes(buffer, source, pos, true));
    EXPECT_EQ(buffer, QByteArray("\x34\x12", 2));
}

TEST(Helpers, CharactersAndWords)
{
    const TCharSet digits = CharSetOf("0123456789");
    EXPECT_TRUE(WideCharInSet(u'5', digits));
    EXPECT_FALSE(WideCharInSet(u'x', digits));
    // The low byte of 0x0135 is 0x35, the character '5', so cutting the code down to one byte
    // would wrongly find it in the set.
    EXPECT_FALSE(WideCharInSet(QChar(0x0135), digits)); // above 255
    EXPECT_EQ(HighWord(0x00050002u), 5);
    EXPECT_EQ(LowWord(0x00050002u), 2);
    const char16_t chars[] = {u'a', u'b', 0, u'c'};
    QString text;
    // The count of 3 covers the zero character, and the text ends there, giving "ab" and not three
    // characters.
    WideCharArrayToString(chars, 3, text);
    EXPECT_EQ(text, QStringLiteral("ab"));
    char* ansi = StringToNewPAnsiChar(QStringLiteral("P1-01 \u00b0C"));
    // The degree sign becomes the single byte 0xB0. The expected literal is split because a hex
    // escape takes in every hex digit that follows, and the C would be read as one.
    EXPECT_STREQ(ansi, "P1-01 \xb0"
                       "C");
    // The caller owns the returned array and must free it with delete[].
    delete[] ansi;
}

} // namespace
