/*
 * Holds the program-wide state (folders, locale settings, busy flags, title texts) and the helpers
 * that derive locale defaults and format times, dates and bits. InitProgramVariables sets the
 * folders, resets the flags and calls DetectLocaleSettings, which maps the system locale to a
 * language id and looks that id up in the locale table for the URL index, region and terminal
 * board. The selection functions and the locale time formatting read those results, so they follow
 * the system only after that call. Times of day travel as hhmm integers, such as 1830 for 18:30.
 */
#include "ProgramGlobals.h"

#include "SharedHelpers.h"
#include "platform/Folders.h"

#include <QDateTime>
#include <QTime>

QString Program_Folder;
QString Temp_Folder;
TLocaleFormatSettings Locale_Format_Settings;
// Usable before DetectLocaleSettings runs, and the same pair it returns to when the system's two
// separators turn out equal.
QChar Decimal_Separator = u'.';
QChar Thousand_Separator = u',';
QString Locale_Short_Date_Format;
QString Locale_Short_Time_Format;
// These four values match the fallbacks of LanguageIdOfLocale (0x409) and LookupLocaleDefaults (8,
// 1, 1), so the state before detection equals that of an unknown locale. Change them together.
int32_t Locale_LCID = 0x409;
int32_t Locale_Url_Index = 8;
int32_t Locale_Region_Default = 1;
int32_t Locale_Terminal_Board_Default = 1;
Project_Tabs_Type Project_Status = Project_Tabs_Type::Project_Closed;
bool Comm_Setup_Open = false;
bool Parameter_Transfer_Busy = false;
bool Report_Export_Busy = false;
QString Startup_File_Name;
bool Startup_File_Exists = false;
History_Record Recent_Files_History;
QString Report_File_Title;
QString Database_Revision_Text;
int32_t Region_Code = 0;
Bounded<QString, 0, 8> Product_Link_Table;
// Index 0 is Sunday and 6 is Saturday. LocalDayName returns whatever this table holds, while
// EnglishDayName has a fixed list of its own, so replacing names here changes only the former.
Bounded<QString, 0, 6> Day_Names = [] {
    Bounded<QString, 0, 6> names;
    const char* english[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    for (int i = 0; i < 7; ++i)
        names[i] = QString::fromLatin1(english[i]);
    return names;
}();

// These texts start empty, and InitProgramVariables does not touch them, so calling it again keeps
// what has been assigned.
QString strPROGRAM_NAME;
QString strPROGRAM_NAME_AUTO_UPDATE_TITLE;
QString strPROGRAM_NAME_MAINFORM_TITLE;
QString strMAIN_TITLE;
QString strMAIN_TITLE2;
QString strMAIN_TITLE3;
QString strMAIN_TITLE4;
QString strPRINT_TITLE;
QString strPROGRAM_ID;
QString strPROGRAM_ID_CM6;
QString strPROGRAM_ID_CMPLUS;
QString strPROGRAM_ID_CMM;
QString strPROGRAM_ID_CMM2;
QString strPROGRAM_ID_ZENDRA;
QString strCompany_Name;
QString strCompany_Name2;
QString strWebAddress;
QString strAUU_STR;
QString strAUU_Update_Available;
QString strAUU_Update_Available2;
QString strAUU_Update_Hint;
QString strAUU_Update_Message;
QString strAUU_No_Update_Available;
QString strDefault_Filename;
QString strDefault_Filename_Trender;
QString strDefault_Filename_Trace;
QString strDefault_Filename_DataLog;
QString strFile_Name_Prg;
QString strFile_Id_Prg;
QString strFile_Name_BACKUP;
QString strFile_Ext_Backup;
QString strFile_Name_Mon;
QString strFile_Ext_Mon;
QString strFile_Name_Osc;
QString strFile_Name_Trace;
QString strFile_Name_DataLog;
QString strFile_Name_Info;
QString strWait_Processing_Dependencies;

namespace {

// Searched from row 1 upwards with the first match winning, so where an id occurs twice, as 0x0
// does, only the earlier row is ever found by LookupLocaleDefaults. The array size is tied to
// kLocaleTableRows: adding a row means raising that constant too.
const Locale_Table_Row kLocaleRows[kLocaleTableRows + 1] = {
    {0, 0, 0, 0}, // row 0 is not used
    {3, 0x41C, 2, 1},
    {3, 0x45E, 2, 1},
    {3, 0x1401, 2, 1},
    {3, 0x3C01, 2, 1},
    {3, 0xC01, 2, 1},
    {3, 0x801, 2, 1},
    {3, 0x2C01, 2, 1},
    {3, 0x3401, 2, 1},
    {3, 0x3001, 2, 1},
    {3, 0x1001, 2, 1},
    {3, 0x1801, 2, 1},
    {3, 0x2001, 2, 1},
    {3, 0x4001, 2, 1},
    {3, 0x401, 2, 1},
    {3, 0x2801, 2, 1},
    {3, 0x1C01, 2, 1},
    {3, 0x3801, 2, 1},
    {3, 0x2401, 2, 1},
    {3, 0x42B, 2, 1},
    {3, 0x44D, 2, 1},
    {3, 0x82C, 2, 1},
    {3, 0x42C, 2, 1},
    {3, 0x42D, 2, 1},
    {3, 0x423, 2, 1},
    {3, 0x141A, 2, 1},
    {3, 0x402, 2, 1},
    {3, 0x403, 2, 1},
    {3, 0x41A, 2, 1},
    {3, 0x405, 2, 1},
    {3, 0x406, 2, 1},
    {3, 0x813, 2, 1},
    {3, 0x413, 2, 1},
    {3, 0x466, 2, 1},
    {3, 0x809, 2, 1},
    {3, 0x1809, 2, 1},
    {3, 0x1C09, 2, 1},
    {3, 0x3009, 2, 1},
    {3, 0x425, 2, 1},
    {3, 0x438, 2, 1},
    {3, 0x429, 2, 1},
    {3, 0x40B, 2, 1},
    {3, 0x80C, 2, 1},
    {3, 0x2C0C, 2, 1},
    {3, 0xC0C, 2, 1},
    {3, 0x240C, 2, 1},
    {3, 0x300C, 2, 1},
    {3, 0x40C, 2, 1},
    {3, 0x140C, 2, 1},
    {3, 0x340C, 2, 1},
    {3, 0x180C, 2, 1},
    {3, 0x380C, 2, 1},
    {3, 0x280C, 2, 1},
    {3, 0x100C, 2, 1},
    {3, 0x462, 2, 1},
    {3, 0x42F, 2, 1},
    {3, 0x83C, 2, 1},
    {3, 0x43C, 2, 1},
    {3, 0x456, 2, 1},
    {3, 0x437, 2, 1},
    {3, 0xC07, 2, 1},
    {3, 0x407, 2, 1},
    {3, 0x1407, 2, 1},
    {3, 0x1007, 2, 1},
    {3, 0x807, 2, 1},
    {3, 0x408, 2, 1},
    {3, 0x40D, 2, 1},
    {3, 0x40E, 2, 1},
    {3, 0x40F, 2, 1},
    {3, 0x470, 2, 1},
    {3, 0x410, 2, 1},
    {3, 0x810, 2, 1},
    {3, 0x43F, 2, 1},
    {3, 0x440, 2, 1},
    {3, 0x476, 2, 1},
    {3, 0x426, 2, 1},
    {3, 0x427, 2, 1},
    {3, 0x43A, 2, 1},
    {3, 0x414, 2, 1},
    {3, 0x814, 2, 1},
    {3, 0x415, 2, 1},
    {3, 0x816, 2, 1},
    {3, 0x417, 2, 1},
    {3, 0x818, 2, 1},
    {3, 0x418, 2, 1},
    {3, 0x419, 2, 1},
    {3, 0x819, 2, 1},
    {3, 0x43B, 2, 1},
    {3, 0xC1A, 2, 1},
    {3, 0x81A, 2, 1},
    {3, 0x430, 2, 1},
    {3, 0x432, 2, 1},
    {3, 0x41B, 2, 1},
    {3, 0x424, 2, 1},
    {3, 0x477, 2, 1},
    {3, 0x42E, 2, 1},
    {3, 0x40A, 2, 1},
    {3, 0x441, 2, 1},
    {3, 0x81D, 2, 1},
    {3, 0x41D, 2, 1},
    {3, 0x45A, 2, 1},
    {3, 0x428, 2, 1},
    {3, 0x444, 2, 1},
    {3, 0x41F, 2, 1},
    {3, 0x442, 2, 1},
    {3, 0x422, 2, 1},
    {3, 0x843, 2, 1},
    {3, 0x443, 2, 1},
    {3, 0x433, 2, 1},
    {3, 0x452, 2, 1},
    {3, 0x434, 2, 1},
    {3, 0x43D, 2, 1},
    {3, 0x435, 2, 1},
    {8, 0x2809, 1, 1},
    {8, 0x1009, 1, 1},
    {8, 0x2409, 1, 1},
    {8, 0x2009, 1, 1},
    {8, 0x2C09, 1, 1},
    {8, 0x409, 1, 1},
    {8, 0x1C0C, 1, 1},
    {8, 0x474, 1, 1},
    {8, 0x4FF, 1, 1},
    {8, 0x416, 1, 1},
    {8, 0x2C0A, 1, 1},
    {8, 0x400A, 1, 1},
    {8, 0x340A, 1, 1},
    {8, 0x240A, 1, 1},
    {8, 0x140A, 1, 1},
    {8, 0x1C0A, 1, 1},
    {8, 0x300A, 1, 1},
    {8, 0x440A, 1, 1},
    {8, 0x100A, 1, 1},
    {8, 0x480A, 1, 1},
    {8, 0x80A, 1, 1},
    {8, 0x4C0A, 1, 1},
    {8, 0x180A, 1, 1},
    {8, 0x3C0A, 1, 1},
    {8, 0x280A, 1, 1},
    {8, 0x500A, 1, 1},
    {8, 0x380A, 1, 1},
    {8, 0x200A, 1, 1},
    {8, 0x0, 1, 1},
    {6, 0x845, 0, 1},
    {6, 0x455, 0, 1},
    {6, 0x1004, 0, 1},
    {6, 0x465, 0, 1},
    {6, 0xC09, 0, 1},
    {6, 0x1409, 0, 1},
    {6, 0x3409, 0, 1},
    {6, 0x464, 0, 1},
    {6, 0x421, 0, 1},
    {6, 0x454, 0, 1},
    {6, 0x83E, 0, 1},
    {6, 0x43E, 0, 1},
    {6, 0x44C, 0, 1},
    {6, 0x481, 0, 1},
    {6, 0x850, 0, 1},
    {6, 0x450, 0, 1},
    {6, 0x41E, 0, 1},
    {6, 0x451, 0, 1},
    {6, 0x431, 0, 1},
    {6, 0x42A, 0, 1},
    {4, 0x445, 0, 1},
    {4, 0x4009, 0, 1},
    {4, 0x447, 0, 1},
    {4, 0x439, 0, 1},
    {4, 0x44B, 0, 1},
    {4, 0x460, 0, 1},
    {4, 0x453, 0, 1},
    {4, 0x457, 0, 1},
    {4, 0x458, 0, 1},
    {4, 0x44E, 0, 1},
    {4, 0x461, 0, 1},
    {4, 0x448, 0, 1},
    {4, 0x446, 0, 1},
    {4, 0x44F, 0, 1},
    {4, 0x459, 0, 1},
    {4, 0x45B, 0, 1},
    {4, 0x449, 0, 1},
    {4, 0x44A, 0, 1},
    {4, 0x420, 0, 1},
    {2, 0x804, 3, 1},
    {2, 0xC04, 3, 1},
    {2, 0x1404, 3, 1},
    {7, 0x404, 0, 1},
    {1, 0x411, 0, 2},
    {5, 0x412, 0, 1},
    {90, 0x0, 0, 0},
};

QString twoDigits(int v)
{
    return QString::number(v).rightJustified(2, u'0');
}

// Hour 0 becomes 12 am, 12 becomes 12 pm and 13 becomes 01 pm. The remainder by 12 gives 0 at
// midnight and noon, hence the replacement by 12. The hour keeps two digits, as in "01:05 pm".
QString twelveHourText(int hours, int minutes, bool upperCase)
{
    int h12 = hours % 12;
    if (h12 == 0)
        h12 = 12;
    QString suffix = hours % 24 < 12 ? QStringLiteral("am") : QStringLiteral("pm");
    if (upperCase)
        suffix = suffix.toUpper();
    return twoDigits(h12) + u':' + twoDigits(minutes) + u' ' + suffix;
}

// True when the locale writes this time with 7 or more characters (a 12-hour clock).
bool localeUsesLongTimeText(const QTime& time)
{
    // "1:05 AM" has 7 characters and "13:05" has 5, so the length tells the two clocks apart
    // without reading the format pattern.
    return Locale_Format_Settings.Locale.toString(time, QLocale::ShortFormat).size() >= 7;
}

// The time of a hhmm value as the day fraction maps it (2400 is midnight again).
QTime timeOfValue(int32_t value)
{
    int minutes = (value / 100) * 60 + value % 100;
    // Minutes above 59 carry over: 1290 is 12 * 60 + 90 = 810 minutes, 13:30. Anything past 1440
    // is capped, and the remainder then turns 1440 into 0, since QTime has no hour 24.
    if (minutes > 1440)
        minutes = 1440;
    minutes %= 1440;
    return QTime(minutes / 60, minutes % 60);
}

// With force24 the digits are split as they stand, so 2400 gives "24:00". Without it the value
// goes through timeOfValue, and 2400 becomes "12:00 am" or "00:00" depending on the locale's
// clock. upperCase affects only the am/pm suffix.
void formatLocaleStyle(int32_t value, bool force24, bool upperCase, QString& text)
{
    if (value >= 0 && value <= 2400) {
        if (force24) {
            text = twoDigits(value / 100) + u':' + twoDigits(value % 100);
            return;
        }
        const QTime t = timeOfValue(value);
        if (localeUsesLongTimeText(t))
            text = twelveHourText(t.hour(), t.minute(), upperCase);
        else
            text = twoDigits(t.hour()) + u':' + twoDigits(t.minute());
        return;
    }
    text = QStringLiteral("00:00");
    if (!force24 && localeUsesLongTimeText(QTime(0, 0))) {
        const QTime now = QTime::currentTime();
        text = twelveHourText(now.hour(), now.minute(), upperCase);
    }
}

} // namespace

// Row 0 can be read although it holds no locale. The bounds are tested before the array is
// indexed, and a row outside them is reported with the permitted range.
const Locale_Table_Row& Locale_Table(int row)
{
    if (row < 0 || row > kLocaleTableRows)
        tvsim::throwIndexOutOfBounds(row, 0, kLocaleTableRows);
    return kLocaleRows[row];
}

// The outputs get their fallback first, so an unknown id leaves 8, 1, 1 and no result needs
// testing by the caller. For 0x809 the row {3, 0x809, 2, 1} gives URL index 3, region 2 and
// terminal board 1.
void LookupLocaleDefaults(int32_t lcid, int32_t& urlIndex, int32_t& region, int32_t& terminalBoard)
{
    urlIndex = 8;
    region = 1;
    terminalBoard = 1;
    for (int i = 1; i <= kLocaleTableRows; ++i) {
        if (kLocaleRows[i].LanguageId == lcid) {
            urlIndex = kLocaleRows[i].UrlIndex;
            region = kLocaleRows[i].RegionDefault;
            terminalBoard = kLocaleRows[i].TerminalBoardDefault;
            return;
        }
    }
}

// The first matching entry wins, so a language's territory entries must stand before its
// AnyTerritory entry, which would otherwise catch them all. English in Canada gives 0x1009,
// English in a territory not listed gives 0x409, and so does a language that is not listed at all.
int32_t LanguageIdOfLocale(const QLocale& locale)
{
    struct Known {
        QLocale::Language language;
        QLocale::Territory territory; // AnyTerritory: the language's main id
        int32_t lcid;
    };
    static const Known known[] = {
        {QLocale::English, QLocale::UnitedKingdom, 0x809}, {QLocale::English, QLocale::Canada, 0x1009},
        {QLocale::English, QLocale::Australia, 0xC09},     {QLocale::English, QLocale::India, 0x4009},
        {QLocale::English, QLocale::Ireland, 0x1809},      {QLocale::English, QLocale::NewZealand, 0x1409},
        {QLocale::English, QLocale::AnyTerritory, 0x409},  {QLocale::Japanese, QLocale::AnyTerritory, 0x411},
        {QLocale::German, QLocale::Austria, 0xC07},        {QLocale::German, QLocale::Switzerland, 0x807},
        {QLocale::German, QLocale::AnyTerritory, 0x407},   {QLocale::French, QLocale::Canada, 0xC0C},
        {QLocale::French, QLocale::Belgium, 0x80C},        {QLocale::French, QLocale::AnyTerritory, 0x40C},
        {QLocale::Spanish, QLocale::Mexico, 0x80A},        {QLocale::Spanish, QLocale::UnitedStates, 0x540A},
        {QLocale::Spanish, QLocale::AnyTerritory, 0xC0A},  {QLocale::Portuguese, QLocale::Brazil, 0x416},
        {QLocale::Portuguese, QLocale::AnyTerritory, 0x816}, {QLocale::Chinese, QLocale::Taiwan, 0x404},
        {QLocale::Chinese, QLocale::HongKong, 0xC04},      {QLocale::Chinese, QLocale::AnyTerritory, 0x804},
        {QLocale::Korean, QLocale::AnyTerritory, 0x412},   {QLocale::Italian, QLocale::AnyTerritory, 0x410},
        {QLocale::Dutch, QLocale::AnyTerritory, 0x413},    {QLocale::Swedish, QLocale::AnyTerritory, 0x41D},
        {QLocale::Polish, QLocale::AnyTerritory, 0x415},   {QLocale::Russian, QLocale::AnyTerritory, 0x419},
        {QLocale::Turkish, QLocale::AnyTerritory, 0x41F},  {QLocale::Czech, QLocale::AnyTerritory, 0x405},
        {QLocale::Danish, QLocale::AnyTerritory, 0x406},   {QLocale::Finnish, QLocale::AnyTerritory, 0x40B},
        {QLocale::Greek, QLocale::AnyTerritory, 0x408},    {QLocale::Hungarian, QLocale::AnyTerritory, 0x40E},
        {QLocale::NorwegianBokmal, QLocale::AnyTerritory, 0x414}, {QLocale::Thai, QLocale::AnyTerritory, 0x41E},
        {QLocale::Vietnamese, QLocale::AnyTerritory, 0x42A}, {QLocale::Hindi, QLocale::AnyTerritory, 0x439},
        {QLocale::Arabic, QLocale::AnyTerritory, 0x401},   {QLocale::Hebrew, QLocale::AnyTerritory, 0x40D},
    };
    for (const Known& k : known)
        if (k.language == locale.language() &&
            (k.territory == QLocale::AnyTerritory || k.territory == locale.territory()))
            return k.lcid;
    return 0x409;
}

// Replaces in place, one character for one, so the length stays the same: "a:b/c" becomes "a_b_c".
// Both kinds of slash are replaced, so pass a bare file name and not a path, whose folders would
// run together.
void MakeValidFileName(QString& Name)
{
    for (QChar& c : Name)
        if (QStringView(u"\"*/:<>?\\|").contains(c))
            c = u'_';
}

void GetTempFolder(QString& Folder)
{
    Folder = platform::temporaryFilesFolder();
}

// Selection 0 means the region found by DetectLocaleSettings. The codes do not follow the order of
// the selections: 2 gives 3 and 3 gives 2. Negative values and those above 7 give 1.
int32_t RegionCodeFromSelection(int32_t Selection)
{
    switch (Selection) {
    case 0:
        return Locale_Region_Default;
    case 1:
    case 4:
    case 5:
    case 6:
    case 7:
        return 0;
    case 2:
        return 3;
    case 3:
        return 2;
    default:
        return 1;
    }
}

// The result is 1 or 2 whatever the input. For selection 0 a detected default other than 2 counts
// as 1, so a 0 from the table cannot get through.
int32_t TerminalBoardFromSelection(int32_t Selection)
{
    if (Selection == 0)
        return Locale_Terminal_Board_Default == 2 ? 2 : 1;
    if (Selection == 3)
        return 2;
    return 1;
}

// Copies the system's settings into Locale_Format_Settings, the separate globals and
// Program_Format_Settings, which must stay in step. The language id has to be set before the table
// lookup that uses it. A locale that reports no separator gets "." or "," in its place.
void DetectLocaleSettings()
{
    const QLocale system = QLocale::system();
    Locale_Format_Settings.Locale = system;
    Locale_Format_Settings.DecimalSeparator = system.decimalPoint().isEmpty() ? QChar(u'.') : system.decimalPoint()[0];
    Locale_Format_Settings.ThousandSeparator =
        system.groupSeparator().isEmpty() ? QChar(u',') : system.groupSeparator()[0];
    Locale_Format_Settings.ShortDateFormat = system.dateFormat(QLocale::ShortFormat);
    Locale_Format_Settings.ShortTimeFormat = system.timeFormat(QLocale::ShortFormat);
    Decimal_Separator = Locale_Format_Settings.DecimalSeparator;
    Thousand_Separator = Locale_Format_Settings.ThousandSeparator;
    Locale_Short_Date_Format = Locale_Format_Settings.ShortDateFormat;
    Locale_Short_Time_Format = Locale_Format_Settings.ShortTimeFormat;
    Program_Format_Settings.DecimalSeparator = Decimal_Separator;
    Program_Format_Settings.ThousandSeparator = Thousand_Separator;

    Locale_LCID = LanguageIdOfLocale(system);
    LookupLocaleDefaults(Locale_LCID, Locale_Url_Index, Locale_Region_Default, Locale_Terminal_Board_Default);

    // Equal separators would make a number such as 1,234 ambiguous. This happens when the decimal
    // point is "," and no group separator is reported, since that one then defaults to "," as
    // well. Locale_Format_Settings keeps the system's pair; only the globals and
    // Program_Format_Settings change.
    if (Decimal_Separator == Thousand_Separator) {
        Decimal_Separator = u'.';
        Thousand_Separator = u',';
        Program_Format_Settings.DecimalSeparator = u'.';
        Program_Format_Settings.ThousandSeparator = u',';
    }
}

// Carries minutes above 59 into the hour: 1290 is 810 minutes and comes back as 1330. 2400 is kept
// as the end of the day, later values are cut to it, and negative ones become 0.
int32_t NormalizeTimeOfDay(int32_t Value)
{
    if (Value < 0)
        return 0;
    const int64_t minutes = static_cast<int64_t>(Value / 100) * 60 + Value % 100;
    if (minutes > 1440)
        return 2400;
    return static_cast<int32_t>((minutes / 60) * 100 + minutes % 60);
}

// 1800 is 1080 minutes and gives 0.75. The result stays within 0 to 1, with 1 for 2400 and
// anything later.
double TimeOfDayToDayFraction(int32_t Value)
{
    if (Value < 0)
        return 0.0;
    int64_t minutes = static_cast<int64_t>(Value / 100) * 60 + Value % 100;
    if (minutes > 1440)
        minutes = 1440;
    return static_cast<double>(minutes) / 1440.0;
}

// Rounds to the nearest minute, because a stored fraction is seldom exact: 0.5208333 * 1440 is
// 749.99995, which must become 750 and so 1230; cutting it off would give 1229. The fraction is
// not limited here, and 1.0 gives 2400.
int32_t DayFractionToTimeOfDay(double Fraction)
{
    const int32_t minutes = RoundHalfAway(static_cast<long double>(Fraction) * 1440.0L);
    return (minutes / 60) * 100 + minutes % 60;
}

// Writes the suffix in lower case, whereas mode 1 of FormatTimeOfDay uses the same formatter with
// upper case.
void FormatTimeOfDayLocale(int32_t Value, bool Force24, QString& Text)
{
    formatLocaleStyle(Value, Force24, false, Text);
}

void FormatTimeOfDay(int32_t Value, int32_t Mode, QString& Text)
{
    if (Mode == 1) {
        formatLocaleStyle(Value, false, true, Text);
        return;
    }
    const int hours = Value / 100;
    const int minutes = Value % 100;
    if (Mode == 2) {
        if (hours >= 12 && hours <= 23)
            Text = twoDigits(hours - 12) + u':' + twoDigits(minutes) + QStringLiteral(" PM");
        else
            Text = twoDigits(hours) + u':' + twoDigits(minutes) + QStringLiteral(" AM");
        return;
    }
    // Modes other than 1 and 2 split the digits without a range check or carry: 905 gives "09:05"
    // and 2400 gives "24:00".
    Text = twoDigits(hours) + u':' + twoDigits(minutes);
}

// Value is month * 100 + day: 1225 gives "25/12" with Format 1 and "12/25" with other formats. 0
// stands for no date; other values are not checked against the calendar.
void FormatMonthDay(int32_t Value, int32_t Format, QString& Text)
{
    if (Value == 0) {
        Text = QStringLiteral("--/--");
        return;
    }
    const int month = Value / 100;
    const int day = Value % 100;
    Text = Format == 1 ? twoDigits(day) + u'/' + twoDigits(month) : twoDigits(month) + u'/' + twoDigits(day);
}

void EnglishDayName(int32_t Day, QString& Text)
{
    static const char* names[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
    Text = (Day >= 0 && Day <= 6) ? QString::fromLatin1(names[Day]) : QStringLiteral("Invalid Day");
}

// The range test comes before the table is indexed, so a day outside 0 to 6 gives "--" and never
// reaches Day_Names.
void LocalDayName(int32_t Day, QString& Text)
{
    Text = (Day >= 0 && Day <= 6) ? Day_Names[Day] : QStringLiteral("--");
}

// Writes the bits from TopBit down to 0, with a space after bits 12, 8 and 4: 0xA5 with TopBit 7
// gives "1010 0101". Above bit 16 there are no spaces, so the upper half of a 32-bit value forms
// one block of 16. TopBit is capped at 31 to keep the shift defined, and a negative one gives an
// empty text.
void FormatBinaryWord(uint32_t Value, int32_t TopBit, QString& Text)
{
    Text.clear();
    for (int32_t bit = TopBit > 31 ? 31 : TopBit; bit >= 0; --bit) {
        Text += ((Value >> bit) & 1u) ? u'1' : u'0';
        if (bit == 16 || bit == 12 || bit == 8 || bit == 4)
            Text += u' ';
    }
}

// Run this before the folders are used, as both are empty until then. It also puts the project and
// busy flags back to idle, so a later call would drop the state of running work. Region_Code, the
// recent files and the startup file are left as they are.
void InitProgramVariables()
{
    Project_Status = Project_Tabs_Type::Project_Closed;
    Program_Folder = platform::programFolder();
    QString temp;
    GetTempFolder(temp);
    // Never the program folder: what others could place there would be taken for the program's own.
    Temp_Folder = temp;
    DetectLocaleSettings();
    Comm_Setup_Open = false;
    Parameter_Transfer_Busy = false;
    Report_File_Title.clear();
    Report_Export_Busy = false;
}
