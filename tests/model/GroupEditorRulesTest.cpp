// The parameter group editor's rules apart from its widgets: the key filters
// of its value edits, the route a save takes a value by, and the time of day
// its time fields compose.

#include "model/GroupEditorRules.h"
#include "model/ProgramGlobals.h"

#include <gtest/gtest.h>

namespace
{

TEST(GroupEditorRules, KeyFiltersTakeTheirCharactersOnly)
{
    // The separators are globals, and the tables below expect '.' and ','. Fixing them here keeps
    // the result independent of the locale and of earlier tests.
    Decimal_Separator = u'.';
    Thousand_Separator = u',';
    using F = TEditorKeyFilter;
    struct Case {
        F filter;
        const char* accepted;
        const char* refused;
    };
    // The control keys are written as character codes: \x03, \x08 and \x16 are what Ctrl+C,
    // Backspace and Ctrl+V send.
    const Case cases[] = {
        {F::Keylock, "0123456789-.,\x03\x08\x16", "aAfF+xe "},
        {F::Keylock_Hex, "0123456789abcdefABCDEF\x08", "-.gG+"},
        {F::Keylock_Plus_Negative, "0123456789+.,\x08", "-aF"},
    };
    for (const Case& c : cases) {
        // The walk stops at the terminating zero, so character 0 itself is not tested.
        for (const char* k = c.accepted; *k; ++k)
            EXPECT_TRUE(EditorKeyAccepted(c.filter, QChar::fromLatin1(*k))) << int(c.filter) << " " << *k;
        for (const char* k = c.refused; *k; ++k)
            EXPECT_FALSE(EditorKeyAccepted(c.filter, QChar::fromLatin1(*k))) << int(c.filter) << " " << *k;
    }
    EXPECT_FALSE(EditorKeyAccepted(F::Keylock, QChar(0x0661))); // a digit beyond code 255
    // The hundreds matter in this number: 212 gives the plus filter, while 12 gives no filter at
    // all.
    EXPECT_EQ(EditorKeyFilterOf(1005), F::Keylock_Hex);
    EXPECT_EQ(EditorKeyFilterOf(212), F::Keylock_Plus_Negative);
    EXPECT_EQ(EditorKeyFilterOf(12), F::None);
    EXPECT_EQ(EditorKeyFilterOf(1), F::Keylock);
}

// Which control's value a save takes, by fixed id, edit type, display type and selections.
TEST(GroupEditorRules, EachParameterHasOneRouteForItsValue)
{
    using R = TEditorValueRoute;
    struct Case {
        int32_t fixedId, editType, displayType, selectId, selectionEditType;
        R route;
    };
    // Worked rows: edit type 1001 acts as 1, and display type 1012 acts as 12, which gives time
    // fields. Display types 10 and 14 are time fields while 9 and 15 are not, which pins both ends
    // of the range. With edit type 0 or 7 the selections decide: a Select_Id of 4 or -1 gives a
    // list, editable if SelectionEditType is 1, and 0 gives a value edit.
    const Case cases[] = {
        {200, 1, 1, 0, 0, R::ApplicationInitialization},   // the fixed id decides first
        {20000, 2, 1, 4, 0, R::SelectionInitialization},   {20001, 0, 1, 4, 1, R::SelectionInitialization},
        {0, 1, 1, 4, 0, R::ValueEdit},                     // edit type 1: a value edit, selections or not
        {0, 1001, 5, 0, 0, R::ValueEdit},                  // edit types count modulo 1000
        {0, 1, 9, 0, 0, R::ValueEdit},                     {0, 1, 10, 0, 0, R::TimeFields},
        {0, 1, 14, 0, 0, R::TimeFields},                   {0, 1, 1012, 0, 0, R::TimeFields},
        {0, 1, 15, 0, 0, R::ValueEdit},                    {0, 2, 1, 0, 1, R::SelectionList},
        {0, 3, 1, 4, 1, R::UserConstantList},              {0, 0, 1, 0, 1, R::ValueEdit}, // no edit type: by selections
        {0, 0, 13, 0, 0, R::TimeFields},                   {0, 0, 1, 4, 1, R::EditableList},
        {0, 0, 1, 4, 0, R::FixedList},                     {0, 7, 1, -1, 0, R::FixedList},
    };
    for (const Case& c : cases) {
        // A new record for each case keeps one row's values from leaking into the next.
        PRM_Rec p;
        p.FixedID = c.fixedId;
        p.Edit_Type = c.editType;
        p.Display_Type.SetValue(c.displayType);
        p.Select_Id.SetValue(c.selectId);
        p.Selections.SelectionEditType = c.selectionEditType;
        EXPECT_EQ(EditorValueRouteOf(p), c.route) << c.fixedId << " " << c.editType << " " << c.displayType << " "
                                                  << c.selectId << " " << c.selectionEditType;
    }
}

// The composed value is hour * 100 + minute, so 07:30 becomes 730.
TEST(GroupEditorRules, TimeFieldsComposeTheTimeOfDay)
{
    // Padding adds zeros on the left up to two characters, and an empty field counts as zero.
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
    // With types 13 and 14 the pm flag shifts the hour: 03:45 pm is 15 * 100 + 45 = 1545. Twelve
    // is the exception, as 12:00 pm stays 1200 and 12:00 am becomes 0. In the type 12 row, hour 24
    // takes no minutes, so 24:15 gives 2400 and reports the minutes as reset.
    const Case cases[] = {
        {12, false, "07", "30", 730, false}, {12, false, "24", "15", 2400, true}, {13, true, "12", "00", 1200, false},
        {13, false, "12", "00", 0, false},   {13, true, "03", "45", 1545, false}, {14, true, "11", "05", 2305, false},
        {10, false, "09", "00", 900, false},
    };
    for (const Case& c : cases) {
        // The two arguments fixed at true are not varied, so the table covers type, pm, hour and
        // minute.
        const TComposedTime t =
            ComposeTimeOfDay(c.type, true, c.pm, QString::fromLatin1(c.hour), QString::fromLatin1(c.minute), true);
        EXPECT_EQ(t.Value, c.value) << c.type << " " << c.hour << ":" << c.minute;
        EXPECT_EQ(t.MinutesReset, c.reset) << c.type;
    }
}

} // namespace
