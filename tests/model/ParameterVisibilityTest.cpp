/*
 * Checks which parameters and monitors a drive shows, first from hand-built contexts and then from
 * a drive prepared by the fixture. The table tests pass a TVisibilityContext straight to the
 * character-set and display-level functions, with no drive record involved. The Visibility tests
 * add records to drive 1, set its access level and ask for each record by its 1-based index. The
 * position of the active control method picks one character from a record's code string, and that
 * character is what the options and levels are applied to.
 */
#include "model/ParameterVisibility.h"
#include "VisibilityFixture.h"
#include "model/ParameterLookup.h"

namespace
{

// The sets are compared as whole strings, so the order of the characters counts. None of them
// contains '0'.
const QString upToF = QStringLiteral("123456789ABCDEF");
const QString upToE = QStringLiteral("123456789ABCDE");
const QString upToFWithoutD = QStringLiteral("123456789ABCE");
const QString all = QStringLiteral("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString allWithoutD = QStringLiteral("123456789ABCEFGHIJKLMNOPQRSTUVWXYZ");

// A context at access level al; -1 for a drive without an access-level parameter.
TVisibilityContext context(int32_t al, bool advanced = false, bool filt = false, bool FE = false, bool VI = false)
{
    TVisibilityContext c;
    c.ControlDisplayPosition = 1;
    // Level -1 is stored as 0, so this flag alone tells context(-1) from context(0): the narrow
    // parameter set is allWithoutD for the first and "4" for the second.
    c.HasAccessLevel = al >= 0;
    c.AccessLevel = al < 0 ? 0 : al;
    c.AdvancedLevel = advanced;
    c.Filter = filt;
    c.FactoryEnabled = FE;
    c.ViewIndependent = VI;
    return c;
}

TEST(CharacterSets, ParameterRowsByLevelAndOptions)
{
    // A set is a list, not a range: "4F" at level 0 admits 4 and F but nothing between them. The
    // filter widens it to 1 through F, while FE at narrow level 2 drops F and adds D. Parameters
    // and monitors differ at narrow levels 0 and 1 without options, and at level 3 with FE.
    const struct {
        TVisibilityContext c;
        bool wide;
        QString parameter;
        QString monitor;
    } rows[] = {
        {context(-1), false, allWithoutD, allWithoutD},
        {context(-1, false, false, true), true, all, all},
        {context(9, true, true, false), false, upToFWithoutD, upToFWithoutD},
        {context(9, true, true, true), false, upToF, upToF},
        {context(9, true, false, false), true, upToF, upToF},
        {context(0), true, "4F", "4F"},
        {context(0, false, true), true, upToF, upToF},
        {context(0, false, false, false, true), true, upToF, upToF},
        {context(1), true, "3F", "3F"},
        {context(1, false, true), true, upToF, upToF},
        {context(1, false, false, false, true), true, "3F", "3F"},
        {context(5), true, upToF, upToF},
        {context(0), false, "4", upToE},
        {context(0, false, true), false, upToE, upToE},
        {context(0, false, false, false, true), false, upToE, upToE},
        {context(1), false, "3", upToE},
        {context(1, false, true), false, upToE, upToE},
        {context(2), false, upToFWithoutD, upToFWithoutD},
        {context(2, false, false, true), false, upToE, upToE},
        {context(3), false, upToFWithoutD, upToFWithoutD},
        {context(3, false, false, true), false, upToFWithoutD, upToE},
        {context(7), false, upToFWithoutD, upToFWithoutD},
        {context(7, false, false, true), false, upToE, upToE},
    };
    // The rows have no names, so a failure prints this zero-based number: "row 3" is the fourth
    // row.
    int n = 0;
    for (const auto& r : rows) {
        EXPECT_EQ(ParameterCharacterSet(r.c, r.wide), r.parameter) << "row " << n;
        EXPECT_EQ(MonitorCharacterSet(r.c, r.wide), r.monitor) << "row " << n;
        ++n;
    }
}

TEST(DisplayLevels, ByLevelAndOptions)
{
    // A 0 stands for the null character, the result for a drive without an access-level parameter.
    // At the advanced level the filter lowers 'F' to 'C', and FE brings 'F' back. VI leaves that
    // filtered 'C' as it is.
    const struct {
        TVisibilityContext c;
        char parameter;
        char monitor;
    } rows[] = {
        {context(-1), 0, 0},
        {context(9, true), 'F', 'F'},
        {context(9, true, true), 'C', 'C'},
        {context(9, true, true, true), 'F', 'F'},
        {context(0), 'X', 'B'},
        {context(1), '4', 'B'},
        {context(2), 'C', 'C'},
        {context(2, false, false, true), 'D', 'D'},
        {context(3), 'E', 'E'},
        {context(3, false, false, true), 'D', 'E'},
        {context(6), 'C', 'C'},
        // VI takes level 3 for parameters and 2 for monitors, whatever the level.
        {context(0, false, false, false, true), 'E', 'C'},
        {context(1, false, false, true, true), 'D', 'D'},
        {context(9, true, true, false, true), 'C', 'C'},
    };
    int n = 0;
    for (const auto& r : rows) {
        EXPECT_EQ(ParameterDisplayLevel(r.c), QChar(r.parameter)) << "row " << n;
        EXPECT_EQ(MonitorDisplayLevel(r.c), QChar(r.monitor)) << "row " << n;
        ++n;
    }
}

TEST(ControlDisplayChar, MissingCharacterIsZero)
{
    // Positions count from 1, so 2 picks 'A' from "4A". Position 0, a position past the end and an
    // empty string give '0'.
    EXPECT_EQ(GetControlDisplayChar(9, QStringLiteral("0000000")), u'0');
    EXPECT_EQ(GetControlDisplayChar(2, QStringLiteral("4A")), u'A');
    EXPECT_EQ(GetControlDisplayChar(0, QStringLiteral("4A")), u'0');
    EXPECT_EQ(GetControlDisplayChar(1, QString()), u'0');
}

class Visibility : public VisibilityFixture
{
};

TEST_F(Visibility, ParametersByAccessLevel)
{
    // The active control method reads the second character.
    addParameter(1, QStringLiteral("04")); // 1
    addParameter(1, QStringLiteral("03")); // 2
    addParameter(1, QStringLiteral("0C")); // 3
    addParameter(1, QStringLiteral("0F")); // 4
    addParameter(1, QStringLiteral("0D")); // 5
    addParameter(1, QStringLiteral("40")); // 6: never shown
    addParameter(1, QStringLiteral("4"));  // 7: too short
    addParameter(1, QStringLiteral("0G")); // 8
    setAccessLevel(1, 0);                  // 9: the access-level parameter, "0" at the position
    // Narrow level 0 shows '4' (parameter 1), and wide adds 'F' (parameter 4). At level 0
    // anyNonZero admits even 'G', leaving out only the '0' and the short code; at level 1 it
    // changes nothing. Parameter 9 shows in every row although its own character is '0'.
    const struct {
        int32_t al;
        bool wide;
        bool anyNonZero;
        const char* shown; // for parameters 1..9, '1' shown
    } rows[] = {
        {0, false, false, "100000001"}, {0, false, true, "111110011"},  {1, false, false, "010000001"},
        {1, false, true, "010000001"},  {0, true, false, "100100001"},  {1, true, false, "010100001"},
        {2, false, false, "111000001"}, {3, false, false, "111000001"}, {4, true, false, "111110001"},
        {9, false, false, "111110001"}, // the advanced level
    };
    for (const auto& r : rows) {
        setAccessLevel(1, r.al);
        for (int i = 1; i <= 9; ++i)
            EXPECT_EQ(IsParameterVisible(DriveRecord(1), i, r.wide, r.anyNonZero), r.shown[i - 1] == '1')
                << "al " << r.al << " wide " << r.wide << " any " << r.anyNonZero << " parameter " << i;
    }
}

TEST_F(Visibility, FilterDropsTheAccessLevelException)
{
    addParameter(1, QStringLiteral("0E"));
    setAccessLevel(1, 0);
    series->MainDrivePrmFilter = 1;
    EXPECT_TRUE(IsParameterVisible(DriveRecord(1), 1, false, false));  // the filter shows up to E at level 0
    EXPECT_FALSE(IsParameterVisible(DriveRecord(1), 2, false, false)); // its own "0" counts now
    // Nothing but the series setting changes here, so the answer has to follow its current value.
    series->MainDrivePrmFilter = 0;
    EXPECT_TRUE(IsParameterVisible(DriveRecord(1), 2, false, false));
}

TEST_F(Visibility, HiddenRecordsAreNeverShownNorFound)
{
    // A '4' would show at level 0, so it is the last argument that hides this record. The next one
    // is added the same way, yet Tuning_Prm makes it show.
    PRM_Rec& hidden = addParameter(1, QStringLiteral("44"), 0, false);
    PRM_Rec& tuning = addParameter(1, QStringLiteral("44"), 0, false);
    tuning.Tuning_Prm = true;
    addMonitor(1, QStringLiteral("44"), false);
    setAccessLevel(1, 0);
    EXPECT_FALSE(IsParameterVisible(DriveRecord(1), 1, true, true));
    EXPECT_EQ(FindParameterByNumber(1, hidden.Parameter_Number), -1);
    EXPECT_TRUE(IsParameterVisible(DriveRecord(1), 2, false, false));
    EXPECT_FALSE(IsMonitorVisible(DriveRecord(1), 1, true, true));
    // The access-level parameter is the third and last record, so 4 is the first index past the
    // list.
    for (int index : {0, -1, 4, 5000, 5001})
        EXPECT_FALSE(IsParameterVisible(DriveRecord(1), index, false, false)) << index;
    EXPECT_FALSE(IsMonitorVisible(DriveRecord(1), 2, false, false));
}

TEST_F(Visibility, WithoutControlMethodOnlyTheAccessLevelParameterShows)
{
    addParameter(1, QStringLiteral("44"));
    setAccessLevel(1, 0);
    for (int32_t method : {0, 2, 3}) { // none, one without position, one past the list
        DriveRecord(1).Active_Control_Method_Index = method;
        // Without a position there is no character to read, so even both options leave parameter 1
        // hidden.
        EXPECT_FALSE(IsParameterVisible(DriveRecord(1), 1, true, true)) << method;
        EXPECT_TRUE(IsParameterVisible(DriveRecord(1), 2, false, false)) << method;
    }
    DriveRecord(1).Active_Drive_Series_Index = 0;
    EXPECT_FALSE(IsParameterVisible(DriveRecord(1), 1, true, true));
}

TEST_F(Visibility, MonitorsByAccessLevel)
{
    addMonitor(1, QStringLiteral("04"));
    addMonitor(1, QStringLiteral("0E"));
    addMonitor(1, QStringLiteral("0F"));
    addMonitor(1, QStringLiteral("0Z"));
    // The -1 row must come first: it skips setAccessLevel, and after a later row has called it the
    // drive has an access-level parameter. Wide at level 0 shows '4' and 'F' but not 'E', hence
    // "1010".
    const struct {
        int32_t al; // -1: no access-level parameter
        bool wide;
        bool anyNonZero;
        const char* shown;
    } rows[] = {
        {-1, false, false, "1111"}, {0, false, false, "1100"}, {1, false, false, "1100"}, {2, false, false, "1100"},
        {0, true, false, "1010"},   {0, true, true, "1111"},   {1, true, true, "0010"},   {9, false, false, "1110"},
    };
    for (const auto& r : rows) {
        if (r.al >= 0)
            setAccessLevel(1, r.al);
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(IsMonitorVisible(DriveRecord(1), i, r.wide, r.anyNonZero), r.shown[i - 1] == '1')
                << "al " << r.al << " wide " << r.wide << " monitor " << i;
    }
}

TEST_F(Visibility, DriveDisplayLevels)
{
    // These two checks must precede setAccessLevel, which gives the drive a level.
    EXPECT_EQ(GetParameterDisplayLevel(1), QChar(0));
    EXPECT_EQ(GetMonitorDisplayLevel(1), QChar(0));
    setAccessLevel(1, 0);
    EXPECT_EQ(GetParameterDisplayLevel(1), u'X');
    EXPECT_EQ(GetMonitorDisplayLevel(1), u'B');
    setAccessLevel(1, int32_t(kAdvanced));
    EXPECT_EQ(GetParameterDisplayLevel(1), u'F');
    EXPECT_EQ(GetParameterDisplayLevel(0), QChar(0));
    EXPECT_EQ(GetMonitorDisplayLevel(4), QChar(0));
}

TEST_F(Visibility, OneCodeAgainstOneControlMethod)
{
    // Method 1 reads the second character: "0F" shows, "00" does not, and "F" is too short to have
    // one. Method 2 shows nothing even with 'F' in both places.
    const struct {
        int32_t drive;
        int32_t method;
        const char* code;
        bool shown;
    } rows[] = {
        {1, 1, "0F", true},  {1, 1, "09", true},  {1, 1, "0G", false}, {1, 1, "00", false},
        {1, 1, "F", false},  {1, 2, "FF", false}, // no position
        {1, 3, "FF", false}, {0, 1, "0F", false}, {4, 1, "0F", false}, {2, 1, "0A", true},
    };
    for (const auto& r : rows)
        EXPECT_EQ(IsVisibleForControlMethod(r.drive, r.method, QString::fromLatin1(r.code)), r.shown)
            << r.drive << " " << r.method << " " << r.code;
}

} // namespace
