// The parameter group editor's rules apart from its widgets: the key filters
// of its value edits and the time of day its time fields compose.

#include "model/GroupEditorRules.h"
#include "model/ProgramGlobals.h"

#include <gtest/gtest.h>

namespace
{

TEST(GroupEditorRules, KeyFiltersTakeTheirCharactersOnly)
{
    Decimal_Separator = u'.';
    Thousand_Separator = u',';
    using F = TEditorKeyFilter;
    struct Case {
        F filter;
        const char* accepted;
        const char* refused;
    };
    const Case cases[] = {
        {F::Keylock, "0123456789-.,\x03\x08\x16", "aAfF+xe "},
        {F::Keylock_Hex, "0123456789abcdefABCDEF\x08", "-.gG+"},
        {F::Keylock_Plus_Negative, "0123456789+.,\x08", "-aF"},
    };
    for (const Case& c : cases) {
        for (const char* k = c.accepted; *k; ++k)
            EXPECT_TRUE(EditorKeyAccepted(c.filter, QChar::fromLatin1(*k))) << int(c.filter) << " " << *k;
        for (const char* k = c.refused; *k; ++k)
            EXPECT_FALSE(EditorKeyAccepted(c.filter, QChar::fromLatin1(*k))) << int(c.filter) << " " << *k;
    }
    EXPECT_FALSE(EditorKeyAccepted(F::Keylock, QChar(0x0661))); // a digit beyond code 255
    EXPECT_EQ(EditorKeyFilterOf(1005), F::Keylock_Hex);
    EXPECT_EQ(EditorKeyFilterOf(212), F::Keylock_Plus_Negative);
    EXPECT_EQ(EditorKeyFilterOf(12), F::None);
    EXPECT_EQ(EditorKeyFilterOf(1), F::Keylock);
}

TEST(GroupEditorRules, TimeFieldsComposeTheTimeOfDay)
{
    EXPECT_EQ(PadTimeField(QString()), u"00"_qs);
    EXPECT_EQ(PadTimeField(u"7"_qs), u"07"_qs);
    EXPECT_EQ(PadTimeField(u"12"_qs), u"12"_qs);
    struct Case {
        int32_t type;
        bool pm;
        const char* hour;
        const char* minute;
        int32_t value;
        bool reset;
    };
    const Case cases[] = {
        {12, false, "07", "30", 730, false}, {12, false, "24", "15", 2400, true}, {13, true, "12", "00", 1200, false},
        {13, false, "12", "00", 0, false},   {13, true, "03", "45", 1545, false}, {14, true, "11", "05", 2305, false},
        {10, false, "09", "00", 900, false},
    };
    for (const Case& c : cases) {
        const TComposedTime t =
            ComposeTimeOfDay(c.type, true, c.pm, QString::fromLatin1(c.hour), QString::fromLatin1(c.minute), true);
        EXPECT_EQ(t.Value, c.value) << c.type << " " << c.hour << ":" << c.minute;
        EXPECT_EQ(t.MinutesReset, c.reset) << c.type;
    }
}

} // namespace
