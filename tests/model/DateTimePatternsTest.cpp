// The program's date and time patterns, read as its own formatter reads them,
// and the locale's short formats in Qt's notation read alike.

#include "model/DateTimePatterns.h"
#include "model/ProgramGlobals.h"

#include <gtest/gtest.h>

namespace
{

// Saves the three process-wide format settings before a test and restores them afterwards, so
// nothing a test sets leaks into the next. Tests start with "/" between date parts and ":" between
// time parts, and the expected texts rely on that.
class DateTimePatterns : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kept = Locale_Format_Settings;
        keptDate = Locale_Short_Date_Format;
        keptTime = Locale_Short_Time_Format;
        Locale_Format_Settings.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
        Locale_Format_Settings.ShortTimeFormat = QStringLiteral("HH:mm:ss");
    }
    void TearDown() override
    {
        Locale_Format_Settings = kept;
        Locale_Short_Date_Format = keptDate;
        Locale_Short_Time_Format = keptTime;
    }

    // Hour 14 tells a 12-hour clock (02) from a 24-hour one (14), and the small minute, second and
    // millisecond values show zero padding: 05, 07, 089.
    const QDateTime when{QDate(2025, 3, 14), QTime(14, 5, 7, 89)};
    TLocaleFormatSettings kept;
    QString keptDate, keptTime;
};

TEST_F(DateTimePatterns, ReadAsTheProgramsFormatterReadsThem)
{
    // The "c", "t" and "ddddd" cases expand to these two formats, so their expected texts change
    // with them.
    Locale_Short_Date_Format = QStringLiteral("dd/mm/yyyy");
    Locale_Short_Time_Format = QStringLiteral("hh:nn AM/PM");
    // Month names depend on the machine's language, so the expected one comes from the same system
    // locale instead of a fixed "Mar".
    const QString month = QLocale::system().toString(when.date(), QStringLiteral("MMM"));
    const std::pair<const char*, QString> cases[] = {
        {"hh:nn AM/PM", "02:05 PM"},
        {"hh:nn am/pm", "02:05 pm"},
        {"h:nn ampm", "2:05 PM"},
        {"yyyy-mm-dd hh:nn:ss", "2025-03-14 14:05:07"},
        {"dd/mm/yyyy", "14/03/2025"},
        {"d.m.yy", "14.3.25"},
        {"hh mm", "14 05"}, // minutes right after an hour
        {"mm", "03"},
        {"hh:nn:ss.zzz", "14:05:07.089"},
        {"\"Read\" d mmm", "Read 14 " + month},
        {"\"o'clock\" h", "o'clock 14"},
        {"c", "14/03/2025 02:05 PM"},
        {"t", "02:05 PM"},
        {"ddddd", "14/03/2025"},
        // The locale's formats, in Qt's notation.
        {"HH:mm:ss", "14:05:07"},
        {"h:mm AP", "2:05 PM"},
        {"d MMM yyyy", "14 " + month + " 2025"},
        {"M/d/yy", "3/14/25"},
    };
    for (const auto& [pattern, text] : cases)
        EXPECT_EQ(FormatDateTimePattern(QString::fromUtf8(pattern), when), text) << pattern;
    EXPECT_EQ(ProgramDateTimeText(when), "14/03/2025 02:05 PM");
    EXPECT_EQ(ProgramDateText(when.date()), "14/03/2025");
}

TEST_F(DateTimePatterns, SeparatorsAreTheUsersOwn)
{
    // A "/" or ":" in a pattern stands for the separator found in these settings, while "-" is
    // literal: "yyyy-mm-dd hh:nn:ss" gives 2025-03-14 14.05.07.
    Locale_Format_Settings.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
    Locale_Format_Settings.ShortTimeFormat = QStringLiteral("HH.mm");
    EXPECT_EQ(FormatDateTimePattern(QStringLiteral("yyyy-mm-dd hh:nn:ss"), when), "2025-03-14 14.05.07");
    EXPECT_EQ(FormatDateTimePattern(QStringLiteral("dd/mm/yyyy"), when), "14.03.2025");
    // Qt reads what it is handed back: the translated pattern parses the text it wrote.
    const QString format = QtDateTimeFormat(QStringLiteral("dd/mm/yyyy"));
    // A format that did not fit the text would give an invalid QDate, which differs from the
    // expected date.
    EXPECT_EQ(QLocale::system().toDate(QStringLiteral("14.03.2025"), format), when.date());
}

} // namespace
