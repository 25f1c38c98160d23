// Reading a definition file in one of its three passes: the line loop, the
// handling of each section's lines, the header checks at the end of the file,
// and what pass 1 applies at the end (selection changes and scripts).

#include "DefinitionFileLoader.h"

#include "DefinitionFileApply.h"
#include "DefinitionFileLines.h"
#include "DefinitionFileOpening.h"

#include "drivedata/TaggedLineRegex.h"
#include "drivedata/TaggedTextFile.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "platform/AnsiCodec.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <functional>

// Drives the reading of a definition file and keeps the state shared between passes.
// Load_Definition_File resets that state, cuts comments, follows the section headers and hands
// each content line to handleContent, which calls the reader of the section, checks its working
// record and copies it into a table. Problems go through Show_Definition_File_Error, whose flag
// stops the loop before the next line. A pass 0 for a drive has to succeed first: it records the
// file and series in g_owner, and passes 1 and 2 for a drive are refused without that match. Pass
// 1 then changes the drive itself.
Drive_Info_Record Definition_Header;
Definition_Operator_Settings_Rec Definition_Operator_Settings;
int32_t Definition_Error_Code = 0;
bool Definition_Error_Shown = false;
int32_t Definition_Group_Counter = 1000000;
int32_t Definition_New_Parameter_Counter = 1000000;

namespace definition_loader
{
namespace
{

// The values are also the indexes into Definition_Section_Flags, so reordering them changes which
// flag a section raises. None covers lines before the first header, which are ignored. Custom
// never becomes the current section, because the line loop turns it into None.
enum class Section : int32_t {
    None = 0,
    SfwInfo,
    BaseSeries,
    BaseVersion,
    NewVersion,
    MinorVersion,
    MinorRegister,
    Beta,
    PrmSequence,
    Parameters,
    Monitors,
    Selections,
    Units,
    ControlModes,
    Regions,
    Faults,
    MainGroups,
    SubGroups,
    Scripts,
    Operator,
    AutoTuning,
    ProjectInfo,
    Custom,
};

struct SectionHeader {
    const char16_t* text;
    Section section;
};

// A trimmed line has to equal one of these texts exactly, so "[Units]" is taken as content of the
// current section. Both custom markers map to Custom: lines after "[CUSTOM END]" are skipped too,
// until a regular header follows.
constexpr SectionHeader kSectionHeaders[] = {
    {u"[SFWINFO]", Section::SfwInfo},
    {u"[BASE DRIVE SERIES]", Section::BaseSeries},
    {u"[BASE SOFTWARE VERSION]", Section::BaseVersion},
    {u"[NEW SOFTWARE VERSION]", Section::NewVersion},
    {u"[NEW MINOR SOFTWARE VERSION]", Section::MinorVersion},
    {u"[NEW MINOR SOFTWARE REGISTER]", Section::MinorRegister},
    {u"[BETA BP]", Section::Beta},
    {u"[PRM SEQUENCE]", Section::PrmSequence},
    {u"[PARAMETERS]", Section::Parameters},
    {u"[MONITORS]", Section::Monitors},
    {u"[SELECTIONS]", Section::Selections},
    {u"[UNITS]", Section::Units},
    {u"[CONTROL MODES]", Section::ControlModes},
    {u"[REGIONS]", Section::Regions},
    {u"[FAULTS]", Section::Faults},
    {u"[MAIN GROUPS]", Section::MainGroups},
    {u"[SUB GROUPS]", Section::SubGroups},
    {u"[SCRIPTS]", Section::Scripts},
    {u"[OPERATOR]", Section::Operator},
    {u"[AUTO-TUNING]", Section::AutoTuning},
    {u"[PROJECT INFO]", Section::ProjectInfo},
    {u"[CUSTOM START]", Section::Custom},
    {u"[CUSTOM END]", Section::Custom},
};

// The state of the pass being read.
struct PassState {
    QString fileName; // without its folder
    Section section = Section::None;
    int32_t lineNumber = 0;
    // These flags record which header entries the file has stated. checkHeader and finishPass
    // judge by them, since the numbers in Definition_Header do not tell whether they were given.
    bool baseSeries = false;
    bool baseVersion = false;
    bool newVersion = false;
    bool minorVersion = false;
    bool minorRegister = false;
};
PassState g_pass;

// The file the tables were read from for a drive, and its base series: only
// drives of that file's version and series take them.
struct TableOwner {
    QString file;
    QString series;
};
// Filled only at the end of a pass 0 whose drive has the file's series, and cleared at the start
// of each pass 0 and by Reset_Custom_Definition_Tables. While it is empty, no drive is served.
TableOwner g_owner;
void (*g_startHook)() = nullptr;

bool g_endRequested = false;

// Tables are used from index 1 up to their count, so a count of 0 empties them and old entries are
// simply overwritten later. g_owner is not touched, because passes 1 and 2 also come through here
// and rely on it.
void resetTables()
{
    Custom_Monitor_Count = 0;
    Custom_Selection_Count = 0;
    Custom_Fault_Count = 0;
    Custom_Main_Group_Count = 0;
    Custom_Sub_Group_Count = 0;
    Custom_Control_Mode_Count = 0;
    Custom_Init_Mode_Count = 0;
    // Has to run before the count is cleared, as the old count tells which scripts to empty.
    for (int32_t i = 1; i <= Custom_Script_Count && i <= kMaxCustomScripts; ++i)
        Custom_Scripts[i] = Scripts_Data_Case{};
    Custom_Script_Count = 0;
    Definition_Script_Case = Scripts_Data_Case{};
    Definition_Script_In_Progress = false;
    Definition_Error_Code = 0;
    // Both counters restart with each pass, so numbering begins at the same point whenever the
    // file is read again.
    Definition_Group_Counter = 1000000;
    Definition_New_Parameter_Counter = 1000000;
    Definition_Operator_Settings_Rec& o = Definition_Operator_Settings;
    o = Definition_Operator_Settings_Rec{};
    // Only the number is written, without SetValue, so that code reading it without asking whether
    // the field was given finds -1 and not an address of 0.
    o.ReferenceSourcePrmAddr.loiValue = -1;
    o.SequenceSourcePrmAddr.loiValue = -1;
    o.BetaVersion = -1;
}

// Gives the section name for the error dialog, which is not always the header text: "[PROJECT
// INFO]" is shown as "FILE INFO". Sections without a case, such as "[REGIONS]", appear as "MAIN".
QString sectionLabel(Section s)
{
    switch (s) {
    case Section::ProjectInfo:
        return QStringLiteral("FILE INFO");
    case Section::SfwInfo:
        return QStringLiteral("SFWINFO");
    case Section::BaseVersion:
        return QStringLiteral("BASE SOFTWARE VERSION");
    case Section::NewVersion:
        return QStringLiteral("NEW SOFTWARE VERSION");
    case Section::Parameters:
        return QStringLiteral("PARAMETERS");
    case Section::Scripts:
        return QStringLiteral("SCRIPTS");
    case Section::Selections:
        return QStringLiteral("SELECTIONS");
    case Section::ControlModes:
        return QStringLiteral("CONTROL MODES");
    case Section::Units:
        return QStringLiteral("UNITS");
    case Section::Faults:
        return QStringLiteral("FAULTS");
    case Section::SubGroups:
        return QStringLiteral("SUB GROUPS");
    case Section::MainGroups:
        return QStringLiteral("MAIN GROUPS");
    case Section::Monitors:
        return QStringLiteral("MONITORS");
    case Section::Operator:
        return QStringLiteral("OPERATOR");
    case Section::AutoTuning:
        return QStringLiteral("AUTO-TUNING");
    default:
        return QStringLiteral("MAIN");
    }
}

// Ends the program once it runs its message loop (the loading that asked returns first).
void requestProgramEnd()
{
    g_endRequested = true;
    QCoreApplication* app = QCoreApplication::instance();
    // The object name marks that the timer exists, so aborting several dialogs still creates only
    // one.
    if (!app || app->findChild<QTimer*>(QStringLiteral("DefinitionFileAbort")))
        return;
    auto* timer = new QTimer(app);
    timer->setObjectName(QStringLiteral("DefinitionFileAbort"));
    timer->setInterval(50);
    // The timer keeps repeating because exit() ends only event loops that are running at that
    // moment. A loop started later is ended by a later tick.
    QObject::connect(timer, &QTimer::timeout, app, [] { QCoreApplication::exit(0); });
    timer->start();
}

void entryError()
{
    Show_Definition_File_Error(QStringLiteral("Entry Error"), Definition_Error_Code);
}

void error(const char* text)
{
    Show_Definition_File_Error(QLatin1String(text), 0);
}

QString keptCharacters(const QString& text, const std::function<bool(QChar)>& keep)
{
    QString kept;
    for (const QChar c : text)
        if (keep(c))
            kept += c;
    return kept;
}

bool isDecimalDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A version line: a number, in groups joined by full stops, after an optional
// word ("1021", "V1.0.3", "Version 1021"); its digits are read as one decimal
// number ("V1.0.3" is 103). Anything more on the line makes it faulty.
bool versionNumber(const QString& line, int32_t& value)
{
    static const QRegularExpression notation(QStringLiteral("^\\s*(?:[A-Za-z]+\\.?\\s*)?[0-9]+(?:\\.[0-9]+)*\\s*$"));
    if (!notation.match(line).hasMatch())
        return false;
    // At most ten digits keep toLongLong clear of overflow, and the next test refuses values such
    // as 2147483648. Full stops carry no weight: "10.3" and "1.0.3" both read as 103.
    const QString digits = keptCharacters(line, isDecimalDigit);
    if (digits.isEmpty() || digits.size() > 10)
        return false;
    const qint64 v = digits.toLongLong();
    if (v > INT32_MAX)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

// A minor version or register keeps only the characters of an integer
// notation (digits, A to H in either case, "x"): "v12h" reads as "12h".
QString minorDigits(const QString& line)
{
    return keptCharacters(line, [](QChar c) {
        return isDecimalDigit(c) || (c >= u'A' && c <= u'H') || (c >= u'a' && c <= u'h') || c == u'x';
    });
}

// The longest name of a version, control mode or initialization mode: Drive
// Selection shows them in its lists.
constexpr qsizetype kMaxShownNameLength = 40;

QString tooLong(const char* what)
{
    return QStringLiteral("%1 too long (more than %2 characters)").arg(QLatin1String(what)).arg(kMaxShownNameLength);
}

// The field and its flag are written together and only on success, so a faulty line leaves both as
// they were.
void readVersion(const QString& line, int32_t& field, bool& flag, const char* failure)
{
    int32_t v = 0;
    if (!versionNumber(line, v)) {
        error(failure);
        return;
    }
    field = v;
    flag = true;
}

// Serves the minor version, in any integer notation, and the register, in marked hexadecimal only.
// "12h" gives 18 for both, while "12" gives 12 as a version and code 10 as a register. Field and
// flag change only after the range check.
void readMinor(const QString& line, bool hexadecimal, int32_t high, const char* outOfRange, int32_t& field, bool& flag)
{
    int32_t v = 0;
    const QString digits = minorDigits(line);
    if (digits.isEmpty())
        return error("Version Error");
    if (!Parse_Definition_Integer(digits, hexadecimal, v)) {
        // A register in decimal says what is wrong with it (code 10).
        Show_Definition_File_Error(QStringLiteral("Version Error"), Definition_Error_Code);
        return;
    }
    if (v < 0 || v > high) {
        error(outOfRange);
        return;
    }
    field = v;
    flag = true;
}

// The field checks return at the first fault, so a line shows one dialog for them. Nothing reaches
// the table before all checks are passed.
void readControlMode(const QString& line)
{
    if (!Read_Definition_Control_Mode_Line(line)) {
        entryError();
        return;
    }
    const Parameter_Control_Mode_Data_Case& c = Definition_Control_Mode_Case;
    if (Custom_Control_Mode_Count >= kMaxCustomControlModeCases)
        return error("Maximum number of Control Mode entries reached");
    if (c.ControlMode_Text.isEmpty())
        return error("Control Mode text is missing");
    if (c.ControlMode_Text.size() > kMaxShownNameLength)
        return Show_Definition_File_Error(tooLong("Control Mode text"), 0);
    if (c.DataValue.loiValue < 0)
        return error("Control Mode data value missing");
    if (c.DataValue.loiValue > 65535)
        return error("Control Mode data value out of range");
    if (c.ControlModePosition.loiValue < 1 || c.ControlModePosition.loiValue > kMaxCustomControlModeCases)
        return Show_Definition_File_Error(
            QStringLiteral("Control Mode data postion value out of range (1 - %1)").arg(kMaxCustomControlModeCases), 0);
    // A mode without "DPS:" has no default of its own; one given below 0 is refused.
    if (c.DefaultValueSelection.blnHasValue && c.DefaultValueSelection.loiValue < 0)
        return error("Control Mode default selection value missing");
    // Both searches run even if the first finds a clash, so a line that repeats a data value and a
    // position gets a dialog for each. Either one keeps the mode out of the table.
    bool duplicate = false;
    for (int32_t k = 1; k <= Custom_Control_Mode_Count; ++k)
        if (Custom_Control_Mode_Cases[k].DataValue.loiValue == c.DataValue.loiValue) {
            error("Control Mode data value duplicate found");
            duplicate = true;
            break;
        }
    for (int32_t k = 1; k <= Custom_Control_Mode_Count; ++k)
        if (Custom_Control_Mode_Cases[k].ControlModePosition.loiValue == c.ControlModePosition.loiValue) {
            error("Control Mode field position duplicate found");
            duplicate = true;
            break;
        }
    if (!duplicate)
        Custom_Control_Mode_Cases[++Custom_Control_Mode_Count] = c;
}

// Follows readControlMode but has no position to check: modes are stored in file order, and only a
// repeated data value counts as a duplicate.
void readInitMode(const QString& line)
{
    if (!Read_Definition_Init_Mode_Line(line)) {
        entryError();
        return;
    }
    const Parameter_Init_Mode_Data_Case& m = Definition_Init_Mode_Case;
    if (Custom_Init_Mode_Count >= kMaxCustomInitModeCases)
        return error("Maximum number of Initialization Mode entries reached");
    if (m.InitMode_Text.isEmpty())
        return error("Initialization Mode text is missing");
    if (m.InitMode_Text.size() > kMaxShownNameLength)
        return Show_Definition_File_Error(tooLong("Initialization Mode text"), 0);
    if (m.DataValue.loiValue < 0)
        return error("Initialization Mode data value missing");
    if (m.DataValue.loiValue > 65535)
        return error("Initialization Mode data value out of range");
    for (int32_t k = 1; k <= Custom_Init_Mode_Count; ++k)
        if (Custom_Init_Mode_Cases[k].DataValue.loiValue == m.DataValue.loiValue)
            return error("Initialization Mode data value duplicate found");
    Custom_Init_Mode_Cases[++Custom_Init_Mode_Count] = m;
}

void readSelection(const QString& line)
{
    if (!Read_Definition_Selection_Line(line)) {
        entryError();
        return;
    }
    const Parameter_Selection_Data_Case& s = Definition_Selection_Case;
    if (Custom_Selection_Count >= kMaxCustomSelectionCases)
        return error("Maximum number of entries reached");
    // A faulty entry is reported and not kept.
    bool good = true;
    // Type 1 is a list entry, whose ID has to be 10000 or higher. A change of a parameter's
    // selections carries no ID and is not tested here.
    if (s.Selection_Type.loiValue == 1 && s.Selection_ID.loiValue < 10000) {
        error("Selection ID value error");
        good = false;
    }
    // Text and value are demanded only where no action was read. That covers list entries, whose
    // reader accepts no "ACT:", while a change with an action, such as REMOVE, may leave the text
    // out.
    if (s.ActionType.loiValue == 0 && s.Selection_Text.isEmpty()) {
        error("Selection text missing");
        good = false;
    }
    if (s.ActionType.loiValue == 0 && !s.Selection_Value.blnHasValue) {
        error("Selection value missing");
        good = false;
    }
    if (good)
        Custom_Selection_Cases[++Custom_Selection_Count] = s;
}

void readFault(const QString& line)
{
    if (!Read_Definition_Fault_Line(line)) {
        entryError();
        return;
    }
    const Parameter_Faults_Data_Case& f = Definition_Fault_Case;
    // None of these checks returns, so a line with several gaps gets a dialog for each. The shown
    // error makes the whole pass fail, even though the entry still goes into the table.
    if (f.FaultName.isEmpty())
        error("Fault text missing");
    if (f.FaultCode.isEmpty())
        error("Fault code missing");
    if (f.Fault_Id.loiValue <= 0)
        error("Fault ID value error ");
    if (Custom_Fault_Count < kMaxCustomFaultCases)
        Custom_Fault_Cases[++Custom_Fault_Count] = f;
    else
        error("Maximum number of Fault Codes reached");
}

void readUnit(const QString& line, uint16_t pass)
{
    if (!Read_Definition_Unit_Line(line)) {
        entryError();
        return;
    }
    const Parameter_Units_Data_Case& u = Definition_Unit_Case;
    if (u.Unit_Text.isEmpty())
        error("Unit text is missing");
    if (u.Unit_Id.loiValue < 0)
        error("Unit ID missing");
    // Units_Series is changed in pass 1 only; in the other passes the line is just checked.
    if (pass != 1)
        return;
    // A known ID is overwritten in place, so reading the file again adds no second unit. An ID
    // below 10000 can therefore change an existing unit but not create one.
    const int32_t found = FindUnitIndex(u.Unit_Id.loiValue);
    if (found >= 1) {
        UnitData& unit = *Units_Series[found];
        unit.Unit_Str = u.Unit_Text;
        unit.UnitName = u.Unit_Text;
        unit.UnitDigit = u.UnitDigit;
        unit.UnitCoef = u.UnitCoef;
    } else if (Units_Series_Count >= kMaxUnits) {
        error("Maximum number of Units reached");
    } else if (u.Unit_Id.loiValue < 10000) {
        error("Unit ID value out of range");
    } else {
        // The record is handed over to Units_Series and not freed here. resetTables leaves that
        // list alone, so added units outlast the pass.
        auto* unit = new UnitData;
        unit->UnitID = u.Unit_Id.loiValue;
        unit->UnitNameID = 0;
        unit->UnitName = u.Unit_Text;
        unit->Unit_Str = u.Unit_Text;
        unit->UnitCoef = u.UnitCoef;
        unit->UnitDigit = u.UnitDigit;
        Units_Series[++Units_Series_Count] = unit;
    }
}

void readParameter(const QString& line, Drive_network& network, uint16_t pass, int32_t drive)
{
    if (!Read_Definition_Parameter_Line(line, network, drive)) {
        entryError();
        return;
    }
    // Only pass 1 with a valid drive number changes parameters. Otherwise reading the line serves
    // to find errors in it.
    if (pass != 1 || drive < 1 || drive > kMaxDrives)
        return;
    const Parameter_Data_Case& c = Definition_Parameter_Case;
    if (!c.boolPrmExistingParameter && c.PrmAddr_Value.loiValue < 0 && c.MenuActionType.loiValue > 0)
        error("Address missing");
    Apply_Definition_Parameter(network, drive);
}

// Gets the line in two forms: asRead keeps its outer blanks and serves the header entries, line is
// trimmed and serves the tagged readers. A repeated header entry overwrites the earlier one, while
// list sections add an entry for each good line.
void handleContent(Section section, const QString& asRead, const QString& line, Drive_network& network, uint16_t pass,
                   int32_t drive)
{
    Drive_Info_Record& h = Definition_Header;
    switch (section) {
    case Section::SfwInfo:
        if (asRead.trimmed().size() > kMaxShownNameLength)
            Show_Definition_File_Error(tooLong("Software version name"), 0);
        else
            h.strNewSoftwareCustomName = asRead;
        break;
    case Section::BaseSeries:
        h.Drive_Series = asRead;
        g_pass.baseSeries = true;
        break;
    case Section::PrmSequence:
        h.strDependencyPrmQueue = asRead;
        break;
    case Section::BaseVersion:
        readVersion(asRead, h.liBaseSoftwareVersion, g_pass.baseVersion, "Version Error");
        break;
    case Section::NewVersion:
        readVersion(asRead, h.liNewSoftwareVersion, g_pass.newVersion, "Version Error");
        break;
    case Section::Beta: {
        // The flag is dropped because no later check asks for a beta version. BetaVersion stays -1
        // when the section is absent.
        bool seen = false;
        readVersion(asRead, Definition_Operator_Settings.BetaVersion, seen, "beta Version Error");
        break;
    }
    case Section::MinorVersion:
        readMinor(asRead, false, 32767, "Software minor version out of range", h.liNewSubSoftwareVersion,
                  g_pass.minorVersion);
        break;
    case Section::MinorRegister:
        readMinor(asRead, true, 65535, "Software minor register out of range", h.liNewSubSoftwareRegister,
                  g_pass.minorRegister);
        break;
    case Section::ControlModes:
        readControlMode(line);
        break;
    case Section::Regions:
        readInitMode(line);
        break;
    case Section::Selections:
        readSelection(line);
        break;
    case Section::Faults:
        readFault(line);
        break;
    case Section::Units:
        readUnit(line, pass);
        break;
    case Section::MainGroups:
        if (!Read_Definition_Main_Group_Line(line))
            entryError();
        else if (Custom_Main_Group_Count < kMaxCustomGroupCases)
            Custom_Main_Group_Cases[++Custom_Main_Group_Count] = Definition_Main_Group_Case;
        else
            error("Maximum number of Main Groups reached");
        break;
    case Section::SubGroups:
        if (!Read_Definition_Sub_Group_Line(line))
            entryError();
        else if (Custom_Sub_Group_Count < kMaxCustomGroupCases)
            Custom_Sub_Group_Cases[++Custom_Sub_Group_Count] = Definition_Sub_Group_Case;
        else
            error("Maximum number of Sub Groups reached");
        break;
    case Section::Monitors:
        if (!Read_Definition_Monitor_Line(line, network, drive))
            entryError();
        else if (Custom_Monitor_Count < kMaxCustomMonitorCases)
            Custom_Monitor_Cases[++Custom_Monitor_Count] = Definition_Monitor_Case;
        else
            error("Maximum number of Monitors reached");
        break;
    case Section::Parameters:
        readParameter(line, network, pass, drive);
        break;
    case Section::Scripts:
        // No count is kept here, unlike in the list sections: the script head reader advances
        // Custom_Script_Count and stores the finished scripts itself.
        if (!Read_Definition_Script_Line(line))
            entryError();
        break;
    case Section::Operator:
        if (!Read_Definition_Operator_Line(line))
            entryError();
        break;
    case Section::AutoTuning:
        if (!Read_Definition_Auto_Tuning_Line(line))
            entryError();
        break;
    default:
        break;
    }
}

// The header of a line, or nothing for a content line.
bool headerSection(const QString& trimmed, Section& section)
{
    // Compares the whole line and minds case; section is left unchanged when nothing matches.
    for (const SectionHeader& h : kSectionHeaders)
        if (trimmed == QStringView(h.text)) {
            section = h.section;
            return true;
        }
    return false;
}

// Runs after the last line and shows a separate dialog for each gap, so one file can raise
// several. A minor version and its register are expected as a pair, and either one alone is
// reported.
void checkHeader()
{
    const PassState& p = g_pass;
    if (!p.baseSeries)
        Show_Definition_File_Error({}, 7);
    if (!p.baseVersion)
        Show_Definition_File_Error({}, 8);
    if (!p.newVersion)
        Show_Definition_File_Error({}, 9);
    if (p.minorRegister && !p.minorVersion)
        Show_Definition_File_Error({}, 11);
    if (p.minorVersion && !p.minorRegister)
        Show_Definition_File_Error({}, 12);
    // Equal versions are accepted only if a minor version or register sets the new software apart.
    // Base 1021 with new 1021 and neither of them gives code 13.
    if (Definition_Header.liBaseSoftwareVersion == Definition_Header.liNewSoftwareVersion && !p.minorVersion &&
        !p.minorRegister)
        Show_Definition_File_Error({}, 13);
}

// A drive without an active series gives an empty text, which does not match a file that names a
// series.
QString seriesOfDrive(const Drive_Prm_Array& d)
{
    const Drive_Series_Rec* s = ActiveSeriesOf(d);
    return s ? s->SeriesName : QString();
}

// ---- pass 1: selection changes and scripts

void setSelection(PRM_Rec& p, int32_t k, const Parameter_Selection_Data_Case& e)
{
    // The dirty pointers are bound to this parameter before the values are set, since a slot past
    // the old end may not have been in use yet. Raising Total_Selections is left to the caller.
    SelectionPrm& s = p.Selections;
    s.ActionType[k] = 0;
    s.ControlDisplay[k].blnDirty = &p.Refresh_Prm;
    s.SelectionData[k].blnDirty = &p.Refresh_Prm;
    s.SelectionStrArray[k].blnDirty = &p.Refresh_Prm;
    s.ControlDisplay[k].SetValue(e.ControlDisplayType);
    s.SelectionData[k].SetValue(e.Selection_Value.loiValue);
    s.SelectionStrArray[k].SetValue(e.Selection_Text);
    s.SelectionOprStrArray[k].SetValue(QString());
}

// Changes are applied in file order, each to the result of the one before, so a value added by one
// line can be changed by a later one.
void applySelectionChanges(Drive_Prm_Array& d)
{
    for (int32_t n = 1; n <= Custom_Selection_Count; ++n) {
        const Parameter_Selection_Data_Case& e = Custom_Selection_Cases[n];
        const int32_t action = e.ActionType.loiValue;
        // List entries have no action and drop out here; they stay in the table without touching a
        // parameter.
        if (action < 1 || action > 3)
            continue;
        // Takes the first parameter with this number that has a Select_Id above 0. A change for a
        // parameter the drive lacks is skipped without a message.
        PRM_Rec* p = nullptr;
        for (int32_t i = 1; i <= std::min(d.Number_of_Parameters, kMaxParameters) && !p; ++i)
            if (d.Parameters[i] && d.Parameters[i]->Select_Id.Value() > 0 &&
                d.Parameters[i]->Parameter_Number.compare(e.PrmNumber, Qt::CaseInsensitive) == 0)
                p = d.Parameters[i];
        if (!p)
            continue;
        SelectionPrm& s = p->Selections;
        const int32_t total = std::min(s.Total_Selections.Value(), kMaxSelections);
        int32_t found = 0;
        for (int32_t k = 1; k <= total && !found; ++k)
            if (s.SelectionData[k].Value() == e.Selection_Value.loiValue)
                found = k;
        // ADD of a value that is already there works like CHANGE, and an empty field leaves the
        // old content. CHANGE or REMOVE of a value that is not there does nothing.
        if (found && action <= 2) {
            if (!e.Selection_Text.isEmpty())
                s.SelectionStrArray[found].SetValue(e.Selection_Text);
            if (!e.ControlDisplayType.isEmpty())
                s.ControlDisplay[found].SetValue(e.ControlDisplayType);
        } else if (found && action == 3) {
            // Removing keeps the entry and the total and only replaces the display mask, so the
            // other entries hold their positions.
            s.ControlDisplay[found].SetValue(QStringLiteral("000000000"));
        } else if (!found && action == 1 && total < kMaxSelections) {
            // The new entry goes before the first one with a higher value, or to the end. With the
            // values 0, 10, 30 and a new 20, at becomes 3, the 30 moves to slot 4 and the total
            // rises to 4.
            int32_t at = total + 1;
            for (int32_t k = 1; k <= total; ++k)
                if (s.SelectionData[k].Value() >= e.Selection_Value.loiValue) {
                    at = k;
                    break;
                }
            // Copies, not references: writing one past the end may move the storage.
            for (int32_t k = total; k >= at; --k) {
                // The loop runs from the end downwards, so each entry is copied up before its slot
                // is overwritten. All five arrays move together, because one index stands for one
                // entry.
                const TScriptableString text = s.SelectionStrArray[k];
                const TScriptableString operatorText = s.SelectionOprStrArray[k];
                const TScriptableString mask = s.ControlDisplay[k];
                const TScriptableInteger value = s.SelectionData[k];
                const int32_t kind = s.ActionType[k];
                s.SelectionStrArray[k + 1] = text;
                s.SelectionOprStrArray[k + 1] = operatorText;
                s.ControlDisplay[k + 1] = mask;
                s.SelectionData[k + 1] = value;
                s.ActionType[k + 1] = kind;
            }
            setSelection(*p, at, e);
            s.Total_Selections.SetValue(total + 1);
        }
    }
}

void applyScripts(Drive_Prm_Array& d)
{
    const int32_t count = std::min(d.Number_of_Parameters, kMaxParameters);
    const auto find = [&](const QString& number) -> PRM_Rec* {
        for (int32_t i = 1; i <= count; ++i)
            if (d.Parameters[i] && d.Parameters[i]->Parameter_Number.compare(number, Qt::CaseInsensitive) == 0)
                return d.Parameters[i];
        return nullptr;
    };
    for (int32_t n = 1; n <= Custom_Script_Count && n <= kMaxCustomScripts; ++n) {
        const Scripts_Data_Case& s = Custom_Scripts[n];
        // A script for a parameter the drive does not have is skipped, along with its triggers.
        PRM_Rec* p = find(s.PrmNumber);
        if (!p)
            continue;
        // Replaces the parameter's previous script as a whole; nothing of it is merged.
        p->Script = platform::fromWindows1252(s.strScriptData);
        p->Script_Available = true;
        const QString call = QStringLiteral("\r\nCALL ") + s.PrmNumber + QStringLiteral("\r\n");
        for (int32_t t = 1; t <= s.TriggerTotal && t <= kMaxScriptTriggers; ++t) {
            // The loop does not stop at a match, so the call goes into every parameter with the
            // trigger's number, whereas find takes the first one.
            for (int32_t i = 1; i <= count; ++i) {
                PRM_Rec* q = d.Parameters[i];
                if (!q || q->Parameter_Number.compare(s.TriggerPrmNumber[t], Qt::CaseInsensitive) != 0)
                    continue;
                // An END call goes directly before the first "ENDCAL", a START call directly after
                // the "CAL_" name. If scripts A and B, in this order, share a trigger, their END
                // calls stand as A, B but their START calls as B, A, because each new one is put
                // next to the name.
                if (s.ActionType[t].loiValue == 0) {
                    const qsizetype at = q->Script.indexOf(QStringLiteral("ENDCAL"));
                    if (at >= 0)
                        q->Script.insert(at, call);
                } else if (s.ActionType[t].loiValue == 1) {
                    const QString name = QStringLiteral("CAL_") + q->Parameter_Number;
                    // The marker has to stand in the script exactly as the parameter's number is
                    // written, although the trigger was matched without regard to case. Without
                    // the marker no call is inserted.
                    const qsizetype at = q->Script.indexOf(name);
                    if (at >= 0)
                        q->Script.insert(at + name.size(), call);
                }
            }
        }
    }
}

// The end of a pass, once every line was read without an error.
bool finishPass(const QString& fileName, Drive_network& network, uint16_t pass, int32_t drive)
{
    checkHeader();
    // The last script has no following head that would store it. This has to happen before
    // applyScripts walks through the table.
    if (Definition_Script_In_Progress)
        Store_Definition_Script();
    const bool complete = g_pass.baseSeries && g_pass.baseVersion && g_pass.newVersion;
    const bool forDrive = drive >= 1 && drive <= kMaxDrives;
    if (pass == 0) {
        const QString series = Definition_Header.Drive_Series.toUpper();
        // The modes get version and series only now, because the sections may come in any order
        // and both are certain only after the last line.
        for (int32_t k = 1; k <= Custom_Control_Mode_Count; ++k) {
            Custom_Control_Mode_Cases[k].FlashID = Definition_Header.liNewSoftwareVersion;
            Custom_Control_Mode_Cases[k].strInverterID = series;
        }
        for (int32_t k = 1; k <= Custom_Init_Mode_Count; ++k) {
            Custom_Init_Mode_Cases[k].FlashID = Definition_Header.liNewSoftwareVersion;
            Custom_Init_Mode_Cases[k].strInverterID = series;
        }
        // Without a drive, pass 0 only gathers what the file states. g_owner then stays empty, so
        // these tables serve no drive.
        if (!complete || !forDrive)
            return complete;
        // The file changes only drives of the series it was made for.
        const QString own = seriesOfDrive(network.Drive_network_Data[drive]);
        if (own.compare(Definition_Header.Drive_Series, Qt::CaseInsensitive) != 0) {
            Show_Definition_File_Error(QStringLiteral("Base drive series does not match the drive (%1)").arg(own), 0);
            return false;
        }
        g_owner = {fileName, own};
        return true;
    }
    if (pass == 1) {
        if (forDrive) {
            applySelectionChanges(network.Drive_network_Data[drive]);
            applyScripts(network.Drive_network_Data[drive]);
        }
        return true;
    }
    return complete;
}

} // namespace
} // namespace definition_loader

QString Definition_Error_Text(int32_t Code)
{
    switch (Code) {
    case 1:
        return QStringLiteral("Minimum value out of range");
    case 2:
        return QStringLiteral("Maximum value out of range");
    case 3:
        return QStringLiteral("Previous value out of range");
    case 4:
        return QStringLiteral("Default value out of range");
    case 5:
        return QStringLiteral("Address value out of range");
    case 6:
        return QStringLiteral("Data field missing");
    case 7:
        return QStringLiteral("Drive series missing");
    case 8:
        return QStringLiteral("Base software version missing");
    case 9:
        return QStringLiteral("New software version missing");
    case 10:
        return QStringLiteral("Data field requires hexadecimal value");
    case 11:
        return QStringLiteral("New software minor version missing");
    case 12:
        return QStringLiteral("New software minor version register missing");
    case 13:
        return QStringLiteral("New software has to be different from the base software version");
    default:
        return {};
    }
}

void Show_Definition_File_Error(const QString& Text, int32_t Code)
{
    using namespace definition_loader;
    // A code from 1 to 13 takes precedence over Text. That is why entryError normally shows the
    // text of the code, and "Entry Error" appears only when a reader failed without one.
    const QString error = Code >= 1 && Code <= 13 ? Definition_Error_Text(Code) : Text;
    const QString section = sectionLabel(g_pass.section);
    modal::Question q;
    q.kind = kDefinitionFileErrorKind;
    q.title = QStringLiteral("Error");
    q.text = QStringLiteral("File: ") + g_pass.fileName + QStringLiteral("\r\rSection: [") + section +
             QStringLiteral("]\rLine Number: ") + QString::number(g_pass.lineNumber) + QStringLiteral("\rError: ") +
             error + QStringLiteral("\r\rPress Abort to abort application.");
    q.details = {{QStringLiteral("file"), g_pass.fileName},
                 {QStringLiteral("section"), section},
                 {QStringLiteral("line"), g_pass.lineNumber},
                 {QStringLiteral("error"), error}};
    // Abort only requests the end of the program and control still returns. The flag below is
    // therefore set for either answer, and it is what stops the line loop.
    if (modal::ask(q, mrOk) == kDefinitionErrorAbort)
        requestProgramEnd();
    Definition_Error_Shown = true;
}

void Set_Definition_File_Start_Hook(void (*Hook)())
{
    definition_loader::g_startHook = Hook;
}

void Reset_Definition_Header()
{
    Definition_Header = Drive_Info_Record{};
}

void Reset_Custom_Definition_Tables()
{
    using namespace definition_loader;
    resetTables();
    // Without an owner, Custom_Definitions_Serve_Drive refuses every drive until a pass 0 has
    // succeeded for one.
    g_owner = {};
}

bool Load_Definition_File(const QString& FileName, Drive_network& Network, uint16_t Pass, int32_t Drive_Record)
{
    using namespace definition_loader;
    const bool forDrive = Drive_Record >= 1 && Drive_Record <= kMaxDrives;
    // Cleared at once, so a pass 0 that fails later leaves no owner behind and passes 1 and 2 for
    // a drive cannot build on an earlier file.
    if (Pass == 0)
        g_owner = {};
    // Passes 1 and 2 follow a pass 0 that found the file made for this drive's series.
    if (Pass != 0 && forDrive &&
        (g_owner.file != FileName ||
         g_owner.series.compare(seriesOfDrive(Network.Drive_network_Data[Drive_Record]), Qt::CaseInsensitive) != 0))
        return false;

    Definition_Error_Shown = false;
    g_pass = PassState{};
    g_pass.fileName = QFileInfo(FileName).fileName();
    if (g_startHook)
        g_startHook();
    Reset_Definition_Section_Flags();
    Reset_Definition_Header();
    resetTables();

    if (!OpenDefinitionFileForReading(FileName))
        return false;
    bool skipping = false; // after "[CUSTOM START]" or "[CUSTOM END]"
    try {
        while (!Tagged_Text_File.atEnd()) {
            // Tested before each read: one bad line may show several dialogs, but no further line
            // is read after it.
            if (Definition_Error_Shown) {
                Tagged_Text_File.close();
                return false;
            }
            QString line;
            if (Check_File_IO_Error(Tagged_Text_File.readLine(line))) {
                Tagged_Text_File.close();
                return false;
            }
            // Blank lines, comments and headers count as well, so the number in a dialog is the
            // line's place in the file.
            ++g_pass.lineNumber;
            // A "//" ends the line wherever it stands, even inside a value, so no value can
            // contain one.
            const qsizetype comment = line.indexOf(QStringLiteral("//"));
            if (comment >= 0)
                line.truncate(comment);
            Definition_Error_Code = 0;
            const QString trimmed = line.trimmed();
            Section header = Section::None;
            if (headerSection(trimmed, header)) {
                // The flags are reset before the new one is raised, so that only the current
                // section is marked.
                Reset_Definition_Section_Flags();
                skipping = header == Section::Custom;
                g_pass.section = skipping ? Section::None : header;
                if (!skipping)
                    Definition_Section_Flags[static_cast<int32_t>(header)] = true;
                continue;
            }
            if (trimmed.isEmpty() || skipping || g_pass.section == Section::None)
                continue;
            handleContent(g_pass.section, line, trimmed, Network, Pass, Drive_Record);
        }
        // An error on the last line fails the pass like any other.
        if (Definition_Error_Shown) {
            Tagged_Text_File.close();
            return false;
        }
    } catch (const std::exception&) {
        // EDefinitionNumberError also ends here: the pass fails with the file closed and without a
        // dialog of its own.
        Tagged_Text_File.close();
        return false;
    }
    if (Check_File_IO_Error(Tagged_Text_File.close()))
        return false;
    Reset_Definition_Section_Flags();
    // With no current section, dialogs raised by the closing checks name "MAIN" instead of the
    // last section read.
    g_pass.section = Section::None;
    return finishPass(FileName, Network, Pass, Drive_Record);
}

// Copies what the latest load left in the global header, settings and counts, so it has to run
// before another file is loaded. An n outside the table is ignored; otherwise the entry is
// replaced as a whole.
void Store_Definition_File_Header(const QString& FilePath, int32_t n)
{
    if (n < 1 || n > kMaxDefinitionFiles)
        return;
    const Drive_Info_Record& h = Definition_Header;
    const Definition_Operator_Settings_Rec& o = Definition_Operator_Settings;
    // Settings the file did not give become 0, but a missing source address becomes -1, so it
    // cannot be mistaken for address 0.
    const auto valueOr = [](const TOptionalInteger& v, int32_t otherwise) {
        return v.blnHasValue ? v.loiValue : otherwise;
    };
    Inverter_ExtFlash_Version_Rec& e = ExtFlash_Version_Table[n];
    e = Inverter_ExtFlash_Version_Rec{};
    e.Num = n;
    e.intBaseDriveSeriesName = h.Drive_Series;
    e.flash_version = h.liNewSoftwareVersion;
    e.flash_sub_version = h.liNewSubSoftwareVersion;
    e.flash_sub_register = h.liNewSubSoftwareRegister;
    // -1 means not given in either field, so the register is used only when both were stated.
    e.boolSubRegisterUsed = h.liNewSubSoftwareVersion != -1 && h.liNewSubSoftwareRegister != -1;
    e.base_version = h.liBaseSoftwareVersion;
    e.display_name = h.strNewSoftwareCustomName;
    e.DependencyPrmQueue = h.strDependencyPrmQueue;
    e.ReferenceSourcePrmAddr = valueOr(o.ReferenceSourcePrmAddr, -1);
    e.SequenceSourcePrmAddr = valueOr(o.SequenceSourcePrmAddr, -1);
    e.SerialRefSetting = valueOr(o.SerialRefSetting, 0);
    e.SerialSeqSetting = valueOr(o.SerialSeqSetting, 0);
    e.OptionRefSetting = valueOr(o.OptionRefSetting, 0);
    e.OptionSeqSetting = valueOr(o.OptionSeqSetting, 0);
    e.AutoTuningMode = valueOr(o.AutoTuningMode, 0);
    e.BetaVersion = o.BetaVersion;
    e.OperatorControlMode = valueOr(o.OperatorMode, 0) > 0 ? 15 : 0;
    e.ExtControlMethod_Total = Custom_Control_Mode_Count;
    e.ExtInitModes_Total = Custom_Init_Mode_Count;
    e.strExtFlashFileName = FilePath;
}

bool Custom_Definitions_Serve_Drive(const Drive_Prm_Array& Drive)
{
    using namespace definition_loader;
    const Inverter_Flash_Version_Rec* v = ActiveVersionOf(Drive);
    // The file name has to equal the owner's exactly, while the series is compared without regard
    // to case. The test for an empty owner keeps a drive with an empty file name from matching
    // after a reset.
    return v && v->boolExternalFileUsed && !g_owner.file.isEmpty() && v->strExternalFileName == g_owner.file &&
           seriesOfDrive(Drive).compare(g_owner.series, Qt::CaseInsensitive) == 0;
}
