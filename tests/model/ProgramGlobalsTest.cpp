/*
 * Checks program-wide helpers: locale defaults, file name cleaning, text forms of times, dates and
 * bits, and the choice of the temporary folder. Times of day are integers written as hhmm, so 1230
 * is 12:30, and the conversions and formatters take them in that form. Tests that change global
 * settings save them first and put them back at the end, because the globals outlive the test.
 */
#include "model/ProgramGlobals.h"

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(Locale, TableRowsAndLookup)
{
    EXPECT_EQ(kLocaleTableRows, 187);
    // The ids 0x12345 and 0 get the same defaults as 0x409, US English.
    const struct {
        int32_t lcid;
        int32_t url, region, board;
    } cases[] = {{0x411, 1, 0, 2}, {0x409, 8, 1, 1}, {0x407, 3, 2, 1}, {0x804, 2, 3, 1},
                 {0x412, 5, 0, 1}, {0x404, 7, 0, 1}, {0x12345, 8, 1, 1}, {0, 8, 1, 1}};
    for (const auto& c : cases) {
        // No expected value is -1, so an output the lookup leaves unwritten fails the comparison.
        int32_t url = -1, region = -1, board = -1;
        LookupLocaleDefaults(c.lcid, url, region, board);
        EXPECT_EQ(url, c.url) << std::hex << c.lcid;
        EXPECT_EQ(region, c.region) << std::hex << c.lcid;
        EXPECT_EQ(board, c.board) << std::hex << c.lcid;
    }
    // Rows count from 1, so this is the last one.
    EXPECT_EQ(Locale_Table(187).UrlIndex, 90);
}

TEST(Locale, RegionAndTerminalBoardSelections)
{
    const int32_t savedRegion = Locale_Region_Default;
    const int32_t savedBoard = Locale_Terminal_Board_Default;
    Locale_Region_Default = 0; // a Japanese locale
    Locale_Terminal_Board_Default = 2;
    const int32_t regions[] = {0, 0, 3, 2, 0, 0, 0, 0, 1, 1};
    for (int s = 0; s <= 9; ++s)
        EXPECT_EQ(RegionCodeFromSelection(s), regions[s]) << s;
    // Selection 0 follows the locale default, 2 here and 1 after the change below. Selection 1
    // gives 1 even while the default is 2.
    EXPECT_EQ(TerminalBoardFromSelection(0), 2);
    EXPECT_EQ(TerminalBoardFromSelection(3), 2);
    EXPECT_EQ(TerminalBoardFromSelection(1), 1);
    Locale_Terminal_Board_Default = 1;
    EXPECT_EQ(TerminalBoardFromSelection(0), 1);
    Locale_Region_Default = savedRegion;
    Locale_Terminal_Board_Default = savedBoard;
}

TEST(Globals, MakeValidFileName)
{
    QString name = QStringLiteral("a:b?c");
    MakeValidFileName(name);
    EXPECT_EQ(name, QStringLiteral("a_b_c"));
    // Characters are replaced one for one: seven forbidden ones give seven underscores.
    name = QStringLiteral("\"*/<>\\|ok");
    MakeValidFileName(name);
    EXPECT_EQ(name, QStringLiteral("_______ok"));
}

TEST(TimeOfDay, Conversions)
{
    // Minutes past 59 carry into the hour: 90 becomes 130, and 2360 becomes 2400. Results stay
    // between 0 and 2400.
    const struct {
        int32_t in, normalized;
    } cases[] = {{90, 130}, {-5, 0}, {2400, 2400}, {2401, 2400}, {1230, 1230}, {2360, 2400}, {2341, 2341}};
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeTimeOfDay(c.in), c.normalized) << c.in;
    EXPECT_DOUBLE_EQ(TimeOfDayToDayFraction(1200), 0.5);
    EXPECT_DOUBLE_EQ(TimeOfDayToDayFraction(-1), 0.0);
    EXPECT_DOUBLE_EQ(TimeOfDayToDayFraction(3000), 1.0);
    EXPECT_EQ(DayFractionToTimeOfDay(0.5), 1200);
    // 17:45 is 1065 of 1440 minutes, a fraction with no exact binary form, so the way back must
    // not lose a minute to truncation.
    EXPECT_EQ(DayFractionToTimeOfDay(TimeOfDayToDayFraction(1745)), 1745);
}

TEST(TimeOfDay, Formats)
{
    // Mode 2 counts hours from 00 in each half of the day, so 1230 gives "00:30 PM" and 1305 gives
    // "01:05 PM". Mode 0 is the 24-hour form.
    const struct {
        int32_t value;
        int32_t mode;
        const char* text;
    } cases[] = {{1230, 2, "00:30 PM"}, {30, 2, "00:30 AM"}, {1230, 0, "12:30"}, {30, 0, "00:30"},
                 {2400, 2, "24:00 AM"}, {1305, 2, "01:05 PM"}, {905, 0, "09:05"}};
    for (const auto& c : cases) {
        QString text;
        FormatTimeOfDay(c.value, c.mode, text);
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.value << " mode " << c.mode;
    }
    QString text;
    FormatTimeOfDayLocale(1230, true, text);
    EXPECT_EQ(text, QStringLiteral("12:30"));
    FormatTimeOfDayLocale(-1, true, text);
    EXPECT_EQ(text, QStringLiteral("00:00"));
}

TEST(TimeOfDay, LocaleFormWithTwelveHourLocale)
{
    const QLocale saved = Locale_Format_Settings.Locale;
    Locale_Format_Settings.Locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QString text;
    FormatTimeOfDayLocale(1230, false, text);
    EXPECT_EQ(text, QStringLiteral("12:30 pm"));
    // Mode 1 writes the hour after midnight as 12, where mode 2 writes 00.
    FormatTimeOfDay(30, 1, text);
    EXPECT_EQ(text, QStringLiteral("12:30 AM"));
    Locale_Format_Settings.Locale = QLocale(QLocale::German, QLocale::Germany);
    FormatTimeOfDayLocale(1230, false, text);
    EXPECT_EQ(text, QStringLiteral("12:30"));
    Locale_Format_Settings.Locale = saved;
}

TEST(Globals, DaysMonthsAndBits)
{
    QString text;
    // The value is month * 100 + day; 1 puts the day first, 0 the month.
    FormatMonthDay(1205, 1, text);
    EXPECT_EQ(text, QStringLiteral("05/12"));
    FormatMonthDay(1205, 0, text);
    EXPECT_EQ(text, QStringLiteral("12/05"));
    FormatMonthDay(0, 0, text);
    EXPECT_EQ(text, QStringLiteral("--/--"));
    EnglishDayName(0, text);
    EXPECT_EQ(text, QStringLiteral("Sunday"));
    EnglishDayName(7, text);
    EXPECT_EQ(text, QStringLiteral("Invalid Day"));
    LocalDayName(6, text);
    EXPECT_EQ(text, QStringLiteral("Saturday"));
    LocalDayName(-1, text);
    EXPECT_EQ(text, QStringLiteral("--"));
    // The second argument is the highest bit shown, so 7 prints eight digits and 16 prints
    // seventeen. Groups of four are formed from the right, which leaves the odd digit alone in
    // front.
    FormatBinaryWord(165, 7, text);
    EXPECT_EQ(text, QStringLiteral("1010 0101"));
    FormatBinaryWord(0x1FFFF, 16, text);
    EXPECT_EQ(text, QStringLiteral("1 1111 1111 1111 1111"));
}

} // namespace

namespace
{

// With the private temporary folder held by someone else, the program's
// temporary files go to a folder of the user's own, never into the program folder.
TEST(Globals, TheTemporaryFolderIsNeverTheProgramFolder)
{
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    const QString systemTemp = base.path() + QStringLiteral("/tmp");
    // The test's own user creates this folder, so it is the open mode set below, not the owner,
    // that rules it out.
    const QString taken = systemTemp + QStringLiteral("/tvsim-") + QString::number(getuid());
    ASSERT_TRUE(QDir().mkpath(taken));
    ASSERT_EQ(chmod(QFile::encodeName(systemTemp).constData(), 01777), 0);
    ASSERT_EQ(chmod(QFile::encodeName(taken).constData(), 0777), 0); // others may have left files in it
    const QString program = base.path() + QStringLiteral("/program");
    ASSERT_TRUE(QDir().mkpath(program));
    // The variables must be set before InitProgramVariables runs; the expected folder lies under
    // XDG_CACHE_HOME.
    const testing_support::ScopedEnvironmentVariable tmp("TMPDIR", QFile::encodeName(systemTemp));
    const testing_support::ScopedEnvironmentVariable cache("XDG_CACHE_HOME", QFile::encodeName(base.path()));
    const testing_support::ScopedEnvironmentVariable folder("TVSIM_PROGRAM_FOLDER", QFile::encodeName(program));
    const QString savedProgram = Program_Folder;
    const QString savedTemp = Temp_Folder;

    InitProgramVariables();
    EXPECT_EQ(Program_Folder, program);
    EXPECT_EQ(Temp_Folder, base.path() + QStringLiteral("/tvsim/tmp"));

    Program_Folder = savedProgram;
    Temp_Folder = savedTemp;
}

} // namespace
