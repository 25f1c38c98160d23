/*
 * Checks the regex helpers that take tagged lines such as "ADD:5;" apart. A pattern is first
 * prepared into a TTaggedRegex; the group tests, getters and cuts then run that expression on a
 * text. The getters and cuts throw when nothing matches, so a reader asks Tagged_Regex_Has_Group
 * first. Tagged_Line_Regex is shared, and whichever pattern was prepared last decides what it
 * matches.
 */
#include "drivedata/TaggedLineRegex.h"

#include <gtest/gtest.h>

namespace {

// In these tests %term% stands for ";" and %sepr% for "=". For "ADD:5;" group 1 is "ADD:", colon
// included, and group 2 is "5".
const QString kTag = QStringLiteral("([A-Z]{3}:)(-?[0-9]+)%term%");
const QString kHead = QStringLiteral("^([^%sepr%]+)%sepr%(-?[0-9]+)%term%");

TEST(TaggedLineRegex, EmptyPatternKeepsThePreviousExpression)
{
    TTaggedRegex regex;
    ASSERT_TRUE(Prepare_Tagged_Regex(regex, kTag));
    EXPECT_FALSE(Prepare_Tagged_Regex(regex, QString()));
    EXPECT_TRUE(Tagged_Regex_Has_Group(regex, "ADD:5;", 2));
    EXPECT_FALSE(Prepare_Tagged_Regex(regex, "([unclosed")); // does not compile: also kept
    EXPECT_TRUE(Tagged_Regex_Has_Group(regex, "ADD:5;", 2));
}

TEST(TaggedLineRegex, PlaceholdersStandForTheSeparators)
{
    TTaggedRegex regex;
    // Without parentheses only group 0, the whole match, exists. The placeholder must also be
    // replaced inside a character class.
    ASSERT_TRUE(Prepare_Tagged_Regex(regex, "^[^%sepr%]+$"));
    EXPECT_TRUE(Tagged_Regex_Has_Group(regex, "P1-01", 0));
    EXPECT_FALSE(Tagged_Regex_Has_Group(regex, "P1-01=5", 0));
    ASSERT_TRUE(Prepare_Tagged_Regex(regex, kHead));
    EXPECT_FALSE(Tagged_Regex_Has_Group(regex, "P1-01=5", 2)); // the terminator is required
    EXPECT_TRUE(Tagged_Regex_Has_Group(regex, "P1-01=-5;", 2));
    QString value;
    Tagged_Regex_First_Group_Text(regex, "P1-01=-5;DEF:1;", value);
    EXPECT_EQ(value, "P1-01");
    EXPECT_EQ(Tagged_Regex_Group_Integer(regex, "P1-01=-5;DEF:1;", 2), -5);
}

TEST(TaggedLineRegex, GroupTestCountsGroupZero)
{
    TTaggedRegex regex;
    ASSERT_TRUE(Prepare_Tagged_Regex(regex, kTag));
    EXPECT_TRUE(Tagged_Regex_Has_Group(regex, "ADD:5;", 0));
    EXPECT_TRUE(Tagged_Regex_Has_Group(regex, "ADD:5;", 2));
    EXPECT_FALSE(Tagged_Regex_Has_Group(regex, "ADD:5;", 3)); // one more than the pattern has
    EXPECT_FALSE(Tagged_Regex_Has_Group(regex, "add:5;", 1)); // case-sensitive: no match
    EXPECT_FALSE(Tagged_Regex_Has_Group(regex, "ADD:;", 1));  // a value is never empty
}

TEST(TaggedLineRegex, CuttingWalksThroughTheTags)
{
    // The tag pattern of definition files, whose values take most characters.
    const QString valueClass = QStringLiteral("[-%!\"#$%&'\u00B0()*+,./^<=>?@\\`{|}~^A-Za-z0-9_ ;]");
    TTaggedRegex regex;
    ASSERT_TRUE(Prepare_Tagged_Regex(regex, "([A-Z]{3}:)(" + valueClass + "+)%term%"));
    QString text = "ADD:0x10;DEF:5;";
    ASSERT_TRUE(Tagged_Regex_Has_Group(regex, text, 2));
    QString value;
    // The class includes ";" but no colon, so the greedy value first runs to "0x10;DEF" and then
    // backs up to the last ";" before the colon, which leaves "0x10".
    Tagged_Regex_Group_Text(regex, text, 2, value);
    EXPECT_EQ(value, "0x10");
    // The result tells whether the remaining text still matches: true with "DEF:5;" left, false
    // once the last tag is gone, which can end a reading loop.
    EXPECT_TRUE(Tagged_Regex_Cut_Match_And_Test(regex, text));
    EXPECT_EQ(text, "DEF:5;");
    EXPECT_FALSE(Tagged_Regex_Cut_Match_And_Test(regex, text));
    EXPECT_EQ(text, "");
}

TEST(TaggedLineRegex, CutCountsFromTheFrontWhereverTheMatchStarts)
{
    TTaggedRegex regex;
    ASSERT_TRUE(Prepare_Tagged_Regex(regex, kTag));
    QString text = "xyADD:5;";
    // The match "ADD:5;" is six characters long, and six are removed from the front: "xyADD:" goes
    // and "5;" stays.
    Tagged_Regex_Cut_Match(regex, text);
    EXPECT_EQ(text, "5;");
}

TEST(TaggedLineRegex, OperationsOnATextThatDoesNotMatchRaise)
{
    TTaggedRegex regex;
    ASSERT_TRUE(Prepare_Tagged_Regex(regex, kTag));
    QString text = "nothing here";
    QString value;
    EXPECT_THROW(Tagged_Regex_Cut_Match(regex, text), ETaggedRegexNoMatch);
    EXPECT_THROW(Tagged_Regex_Group_Text(regex, text, 1, value), ETaggedRegexNoMatch);
    // The text matches here, but the pattern has no group 3; that raises the same exception as no
    // match.
    EXPECT_THROW(Tagged_Regex_Group_Integer(regex, "ADD:5;", 3), ETaggedRegexNoMatch);
    EXPECT_EQ(text, "nothing here");

    // The looser value group lets texts that are no integers reach the conversion, which has an
    // exception of its own. 99999999999 does not fit 32 bits; "$1F" is read as hexadecimal, 16 +
    // 15 = 31.
    ASSERT_TRUE(Prepare_Tagged_Regex(regex, "([A-Z]{3}:)([^;]+);"));
    EXPECT_THROW(Tagged_Regex_Group_Integer(regex, "ADD:1.5;", 2), ETaggedRegexConvertError);
    EXPECT_THROW(Tagged_Regex_Group_Integer(regex, "ADD:99999999999;", 2), ETaggedRegexConvertError);
    EXPECT_EQ(Tagged_Regex_Group_Integer(regex, "ADD:$1F;", 2), 31);
}

TEST(TaggedLineRegex, TheSharedExpressionServesEitherReader)
{
    ASSERT_TRUE(Prepare_Tagged_Regex(Tagged_Line_Regex, kTag));
    QString value;
    Tagged_Regex_Group_Text(Tagged_Line_Regex, "MAX:-12;", 2, value);
    EXPECT_EQ(value, "-12");
    ASSERT_TRUE(Prepare_Tagged_Regex(Tagged_Line_Regex, kHead)); // compiled before: only selected
    EXPECT_TRUE(Tagged_Regex_Has_Group(Tagged_Line_Regex, "A1-01=3;", 2));
    ASSERT_TRUE(Prepare_Tagged_Regex(Tagged_Line_Regex, kTag));
    EXPECT_TRUE(Tagged_Regex_Has_Group(Tagged_Line_Regex, "MAX:-12;", 2));
}

TEST(TaggedLineRegex, SectionFlagsResetTogether)
{
    // Setting the last flag too shows that the reset reaches the end of the array.
    Definition_Section_Flags[3] = true;
    Definition_Section_Flags[kTaggedSectionFlagCount - 1] = true;
    Reset_Definition_Section_Flags();
    for (bool flag : Definition_Section_Flags)
        EXPECT_FALSE(flag);
}

} // namespace
