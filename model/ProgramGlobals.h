#pragma once
// What the whole program shares besides the drive model: folders, locale
// settings, activity flags, project status, the start-up file, the recent
// files, the translated text constants and the time and text helpers.

#include "platform/OneBased.h"

#include <QLocale>
#include <QString>
#include <cstdint>

enum class Project_Tabs_Type { Project_Closed, Project_Active };

struct History_Record {
    OneBased<QString, 20> Filename_History;
    int32_t Total = 0;
};

struct TLocaleFormatSettings {
    QLocale Locale;
    QChar DecimalSeparator = u'.';
    QChar ThousandSeparator = u',';
    QString ShortDateFormat;
    QString ShortTimeFormat;
};

extern QString Program_Folder;
extern QString Temp_Folder;
extern TLocaleFormatSettings Locale_Format_Settings;
extern QChar Decimal_Separator;
extern QChar Thousand_Separator;
// The short date and time patterns, as DateTimePatterns.h reads them.
extern QString Locale_Short_Date_Format;
extern QString Locale_Short_Time_Format;
extern int32_t Locale_LCID;
extern int32_t Locale_Url_Index;
extern int32_t Locale_Region_Default;
extern int32_t Locale_Terminal_Board_Default;
extern Project_Tabs_Type Project_Status;
extern bool Comm_Setup_Open;
extern bool Parameter_Transfer_Busy;
extern bool Report_Export_Busy;
extern QString Startup_File_Name;
extern bool Startup_File_Exists;
extern History_Record Recent_Files_History;
extern QString Report_File_Title;
extern QString Database_Revision_Text;
extern int32_t Region_Code;
extern Bounded<QString, 0, 8> Product_Link_Table;

// The day names Sunday to Saturday in the display language.
extern Bounded<QString, 0, 6> Day_Names;

// Translated text constants, named like their keys.
extern QString strPROGRAM_NAME;
extern QString strPROGRAM_NAME_AUTO_UPDATE_TITLE;
extern QString strPROGRAM_NAME_MAINFORM_TITLE;
extern QString strMAIN_TITLE;
extern QString strMAIN_TITLE2;
extern QString strMAIN_TITLE3;
extern QString strMAIN_TITLE4;
extern QString strPRINT_TITLE;
extern QString strPROGRAM_ID;
extern QString strPROGRAM_ID_CM6;
extern QString strPROGRAM_ID_CMPLUS;
extern QString strPROGRAM_ID_CMM;
extern QString strPROGRAM_ID_CMM2;
extern QString strPROGRAM_ID_ZENDRA;
extern QString strCompany_Name;
extern QString strCompany_Name2;
extern QString strWebAddress;
extern QString strAUU_STR;
extern QString strAUU_Update_Available;
extern QString strAUU_Update_Available2;
extern QString strAUU_Update_Hint;
extern QString strAUU_Update_Message;
extern QString strAUU_No_Update_Available;
extern QString strDefault_Filename;
extern QString strDefault_Filename_Trender;
extern QString strDefault_Filename_Trace;
extern QString strDefault_Filename_DataLog;
extern QString strFile_Name_Prg;
extern QString strFile_Id_Prg;
extern QString strFile_Name_BACKUP;
extern QString strFile_Ext_Backup;
extern QString strFile_Name_Mon;
extern QString strFile_Ext_Mon;
extern QString strFile_Name_Osc;
extern QString strFile_Name_Trace;
extern QString strFile_Name_DataLog;
extern QString strFile_Name_Info;
extern QString strWait_Processing_Dependencies; // key "IDS_1"

void MakeValidFileName(QString& Name);
void GetTempFolder(QString& Folder);
int32_t RegionCodeFromSelection(int32_t Selection);
int32_t TerminalBoardFromSelection(int32_t Selection);
void DetectLocaleSettings();

// One row of the locale table: link index, language id, region, terminal board.
struct Locale_Table_Row {
    int32_t UrlIndex;
    int32_t LanguageId;
    int32_t RegionDefault;
    int32_t TerminalBoardDefault;
};
constexpr int kLocaleTableRows = 187;
const Locale_Table_Row& Locale_Table(int row); // rows 1..187
// Fills the three regional defaults for a language id (8, 1, 1 when no row matches).
void LookupLocaleDefaults(int32_t lcid, int32_t& urlIndex, int32_t& region, int32_t& terminalBoard);
// The Windows language id of a locale (1033 when unknown).
int32_t LanguageIdOfLocale(const QLocale& locale);

// Time of day values are hours * 100 + minutes; 2400 is the end of the day.
int32_t NormalizeTimeOfDay(int32_t Value);
double TimeOfDayToDayFraction(int32_t Value);
int32_t DayFractionToTimeOfDay(double Fraction);
void FormatTimeOfDayLocale(int32_t Value, bool Force24, QString& Text);
void FormatTimeOfDay(int32_t Value, int32_t Mode, QString& Text);
void FormatMonthDay(int32_t Value, int32_t Format, QString& Text);
void EnglishDayName(int32_t Day, QString& Text);
void LocalDayName(int32_t Day, QString& Text);
void FormatBinaryWord(uint32_t Value, int32_t TopBit, QString& Text);
inline void DebugMessage(const QString&) {}

// The unit's start-up: folders, locale, flags.
void InitProgramVariables();
