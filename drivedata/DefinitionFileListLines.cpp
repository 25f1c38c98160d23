// The readers of definition-file lines that define lists and settings, and
// of the script section.

#include "DefinitionFileLines.h"
#include "DefinitionFileSyntax.h"

#include "drivedata/TaggedLineRegex.h"
#include "platform/AnsiCodec.h"

// Turns single content lines of a definition file into filled working records. A list reader
// clears its global record and works inside reading(), which keeps the error code: the head is
// taken off the line, the rest is escaped and split into tags, and a callback stores each value or
// refuses the tag. The caller has to check and copy the record before the next line of that kind
// overwrites it. Scripts span several lines instead: a head opens a record, the lines after it add
// text, and the next head or a call of Store_Definition_Script puts it into its table slot.
Parameter_Selection_Data_Case Definition_Selection_Case;
Parameter_Units_Data_Case Definition_Unit_Case;
Parameter_Control_Mode_Data_Case Definition_Control_Mode_Case;
Parameter_Init_Mode_Data_Case Definition_Init_Mode_Case;
Parameter_Faults_Data_Case Definition_Fault_Case;
Group_Main_Data_Case Definition_Main_Group_Case;
Group_Sub_Data_Case Definition_Sub_Group_Case;
Scripts_Data_Case Definition_Script_Case;
bool Definition_Script_In_Progress = false;

namespace definition_list_lines
{
using namespace definition_syntax;

namespace
{

// Runs a reader: code 6 while it works, 0 when it read the line; a value that
// is no number (raised while a head is converted) fails the line.
template <typename Read> bool reading(Read read)
{
    // Code 6 is set first so that a reader which simply returns false reports a missing field. A
    // more exact code set during the read, such as 5 for an address out of range, survives the
    // failure, because only success clears it.
    Definition_Error_Code = 6;
    try {
        if (!read())
            return false;
    } catch (const ETaggedRegexConvertError&) {
        return false;
    }
    Definition_Error_Code = 0;
    return true;
}

// The rest of a line after its head: escaped, and holding at least one tag.
bool tagsAfterHead(QString& rest)
{
    // Escaping hides doubled separators behind placeholders, so a "::" inside a value is not taken
    // for the end of a tag name. Text values are turned back when they are stored.
    rest = Escape_Definition_Text(rest);
    return hasTag(rest);
}

// Reads an entry of a selection list, marked by Selection_Type 1. ACT: is not accepted here, which
// leaves ActionType at its reset value.
bool selectionListEntry(QString text)
{
    Parameter_Selection_Data_Case& s = Definition_Selection_Case;
    int32_t id = 0;
    if (!readIntegerHead(integerHead("SID"), text, id))
        return false;
    s.Selection_Type.SetValue(1);
    s.Selection_ID.SetValue(id);
    if (!tagsAfterHead(text))
        return false;
    // The text of an entry without "TXT:" is the value of its first tag.
    bool first = true;
    return readTags(text, [&](const QString& tag, const QString& value) {
        // "SID=10001;VAL:3;" gives the text "3" and the value 3; with "TXT:On;" added, the text
        // becomes "On". The first tag is still handled below, so an unknown one fails the line.
        if (first) {
            s.Selection_Text = Unescape_Definition_Text(value);
            first = false;
        }
        if (tag == u"VAL:")
            return integerOf(value, s.Selection_Value);
        if (tag == u"CTD:")
            s.ControlDisplayType = Definition_Control_Display(value);
        else if (tag == u"TXT:")
            s.Selection_Text = Unescape_Definition_Text(value);
        else
            return false;
        return true;
    });
}

// Reads a change to the selections of one parameter, marked by Selection_Type 0. The parameter
// number stays text, since it is matched against Parameter_Number only when pass 1 applies the
// changes.
bool selectionChange(QString text)
{
    Parameter_Selection_Data_Case& s = Definition_Selection_Case;
    QString key, number;
    if (!readHead(fixedHead("PRM"), text, key, number))
        return false;
    s.Selection_Type.SetValue(0);
    s.PrmNumber = number;
    if (!tagsAfterHead(text))
        return false;
    return readTags(text, [&](const QString& tag, const QString& value) {
        if (tag == u"VAL:")
            return integerOf(value, s.Selection_Value);
        if (tag == u"ACT:") {
            // REMOVE and DELETE are the same action. An unknown word gives -1 and is passed over
            // without an error, so the line is later checked like one without ACT:.
            const int32_t action = keyword(value, {{"ADD", 1}, {"CHANGE", 2}, {"REMOVE", 3}, {"DELETE", 3}}, -1);
            if (action > 0)
                s.ActionType.SetValue(action);
        } else if (tag == u"CTD:") {
            s.ControlDisplayType = Definition_Control_Display(value);
        } else if (tag == u"TXT:") {
            s.Selection_Text = Unescape_Definition_Text(value);
        } else {
            return false;
        }
        return true;
    });
}

// A tag of a setting: an integer 0..65535 (code 5 beyond), hexadecimal when required.
bool settingTag(const QString& value, bool requireHex, TOptionalInteger& field)
{
    return integerIn(value, requireHex, 0, 65535, 5, field);
}

// Serves both group kinds. With the menu "A" and a first tag value "Setup", the joint ":" gives
// "A:Setup" and the joint " " gives "A Setup". Both texts are cleared first because the working
// records live on between lines.
bool groupLine(const QString& Line, QString& menu, QString& description, const QString& joint)
{
    QString text = Line.trimmed();
    QString key;
    menu.clear();
    description.clear();
    if (!readHead(textHead(), text, key, menu) || !tagsAfterHead(text))
        return false;
    // Only the first tag counts, whatever its name.
    QString value;
    // No pattern is prepared here: the group is read with the one the calls above left in the
    // shared Tagged_Line_Regex. Another regex call in between could change what is read.
    Tagged_Regex_Group_Text(Tagged_Line_Regex, text, 2, value);
    description = Unescape_Definition_Text(menu + joint + value);
    return true;
}

} // namespace
} // namespace definition_list_lines

bool Read_Definition_Selection_Line(const QString& Line)
{
    using namespace definition_list_lines;
    Parameter_Selection_Data_Case& s = Definition_Selection_Case;
    s = Parameter_Selection_Data_Case{};
    // An entry without "CTD:" keeps this mask.
    s.ControlDisplayType = QStringLiteral("3333333");
    // -1 until "VAL:" gives the value: a value may be negative, but must be given.
    s.Selection_Value = absent(-1);
    const QString text = Line.trimmed();
    return reading([&] {
        // The head decides the kind of line. If SID does not match, the line is read as a PRM
        // change, and a line with neither head fails there with code 6.
        if (Prepare_Tagged_Regex(Tagged_Line_Regex, integerHead("SID")) &&
            Tagged_Regex_Has_Group(Tagged_Line_Regex, text, 2))
            return selectionListEntry(text);
        return selectionChange(text);
    });
}

bool Read_Definition_Unit_Line(const QString& Line)
{
    using namespace definition_list_lines;
    Parameter_Units_Data_Case& u = Definition_Unit_Case;
    u = Parameter_Units_Data_Case{};
    u.Unit_Id.SetValue(-1);
    return reading([&] {
        QString text = Line.trimmed();
        int32_t id = 0;
        if (!readIntegerHead(integerHead("UID"), text, id))
            return false;
        u.Unit_Id.SetValue(id);
        if (!tagsAfterHead(text))
            return false;
        return readTags(text, [&](const QString& tag, const QString& value) {
            if (tag == u"DIG:")
                return integerOf(value, u.UnitDigit);
            if (tag == u"RES:")
                realOf(value, u.UnitCoef);
            else if (tag == u"TXT:")
                u.Unit_Text = Unescape_Definition_Text(value);
            else
                return false;
            return true;
        });
    });
}

bool Read_Definition_Control_Mode_Line(const QString& Line)
{
    using namespace definition_list_lines;
    Parameter_Control_Mode_Data_Case& c = Definition_Control_Mode_Case;
    c = Parameter_Control_Mode_Data_Case{};
    // A mode without "CTP:" counts as position 1, because the loader checks the number and not
    // whether it was given. Two such modes in one file therefore clash as a duplicate position.
    c.ControlModePosition = absent(1);
    c.DataValue.SetValue(-1);
    c.SelectionVisible = absent(1);
    c.DefaultValueSelection = absent(-1);
    // Stays 0 until the end of pass 0, which fills in the new software version together with the
    // series.
    c.FlashID = 0;
    return reading([&] {
        QString text = Line.trimmed();
        int32_t value = 0;
        if (!readIntegerHead(integerHead("CTM"), text, value))
            return false;
        c.DataValue.SetValue(value);
        if (!tagsAfterHead(text))
            return false;
        return readTags(text, [&](const QString& tag, const QString& v) {
            if (tag == u"DPS:")
                return integerOf(v, c.DefaultValueSelection);
            if (tag == u"CTP:")
                return integerOf(v, c.ControlModePosition);
            if (tag == u"DVS:")
                return integerOf(v, c.SelectionVisible);
            if (tag != u"TXT:")
                return false;
            c.ControlMode_Text = Unescape_Definition_Text(v);
            return true;
        });
    });
}

bool Read_Definition_Init_Mode_Line(const QString& Line)
{
    using namespace definition_list_lines;
    Parameter_Init_Mode_Data_Case& m = Definition_Init_Mode_Case;
    m = Parameter_Init_Mode_Data_Case{};
    m.DataValue.SetValue(-1);
    m.SelectionVisible = absent(1);
    m.DefaultValueSelection = absent(-1);
    m.FlashID = 0;
    return reading([&] {
        QString text = Line.trimmed();
        int32_t value = 0;
        if (!readIntegerHead(integerHead("INI"), text, value))
            return false;
        m.DataValue.SetValue(value);
        if (!tagsAfterHead(text))
            return false;
        return readTags(text, [&](const QString& tag, const QString& v) {
            if (tag == u"DIM:")
                return integerOf(v, m.DefaultValueSelection);
            if (tag == u"DVS:")
                return integerOf(v, m.SelectionVisible);
            if (tag != u"TXT:")
                return false;
            m.InitMode_Text = Unescape_Definition_Text(v);
            return true;
        });
    });
}

bool Read_Definition_Fault_Line(const QString& Line)
{
    using namespace definition_list_lines;
    Parameter_Faults_Data_Case& f = Definition_Fault_Case;
    f = Parameter_Faults_Data_Case{};
    f.Fault_Id.SetValue(-1);
    return reading([&] {
        QString text = Line.trimmed();
        QString key;
        // The head gives FaultName and "TXT:" gives FaultCode, while the number comes from "VAL:".
        // So "FID=F01;VAL:7;TXT:Overload;" yields "F01", "Overload" and 7.
        if (!readHead(fixedHead("FID"), text, key, f.FaultName) || !tagsAfterHead(text))
            return false;
        return readTags(text, [&](const QString& tag, const QString& value) {
            if (tag == u"VAL:")
                return integerOf(value, f.Fault_Id);
            if (tag != u"TXT:")
                return false;
            f.FaultCode = Unescape_Definition_Text(value);
            return true;
        });
    });
}

bool Read_Definition_Main_Group_Line(const QString& Line)
{
    using namespace definition_list_lines;
    Group_Main_Data_Case& g = Definition_Main_Group_Case;
    // 0 stands until the line is read. A number is drawn only after groupLine succeeded, so a
    // faulty line uses none up.
    g.Category_Type.SetValue(0);
    return reading([&] {
        if (!groupLine(Line, g.Group_Menu, g.Group_Description, QStringLiteral(":")))
            return false;
        g.Category_Type.SetValue(++Definition_Group_Counter);
        return true;
    });
}

bool Read_Definition_Sub_Group_Line(const QString& Line)
{
    using namespace definition_list_lines;
    Group_Sub_Data_Case& g = Definition_Sub_Group_Case;
    return reading([&] { return groupLine(Line, g.Group_Menu, g.Group_Description, QStringLiteral(" ")); });
}

bool Read_Definition_Operator_Line(const QString& Line)
{
    using namespace definition_list_lines;
    Definition_Operator_Settings_Rec& o = Definition_Operator_Settings;
    return reading([&] {
        QString text = Line.trimmed();
        QString key, mode;
        if (!readHead(fixedHead("OPR"), text, key, mode))
            return false;
        // Changed only once the head matched. From here the line replaces earlier operator
        // settings: the addresses become -1 and the four settings count as not given until their
        // tags follow. AutoTuningMode is left alone, as it comes from its own section.
        o.OperatorMode.SetValue(enabled(mode));
        o.SequenceSourcePrmAddr.SetValue(-1);
        o.ReferenceSourcePrmAddr.SetValue(-1);
        for (TOptionalInteger* f : {&o.SerialRefSetting, &o.SerialSeqSetting, &o.OptionRefSetting, &o.OptionSeqSetting})
            f->Reset();
        text = Escape_Definition_Text(text);
        return readTags(text, [&](const QString& tag, const QString& value) {
            if (tag == u"SRF:")
                return settingTag(value, false, o.SerialRefSetting);
            if (tag == u"SSQ:")
                return settingTag(value, false, o.SerialSeqSetting);
            if (tag == u"ERF:")
                return settingTag(value, false, o.OptionRefSetting);
            if (tag == u"ESQ:")
                return settingTag(value, false, o.OptionSeqSetting);
            // The two address tags demand marked hexadecimal: "1A0h" and "0x1A0" are read as 416,
            // while a plain "416" fails with code 10.
            if (tag == u"ARF:")
                return settingTag(value, true, o.ReferenceSourcePrmAddr);
            if (tag == u"ASQ:")
                return settingTag(value, true, o.SequenceSourcePrmAddr);
            return false;
        });
    });
}

bool Read_Definition_Auto_Tuning_Line(const QString& Line)
{
    using namespace definition_list_lines;
    return reading([&] {
        QString text = Line.trimmed();
        QString key, mode;
        if (!readHead(fixedHead("ATN"), text, key, mode))
            return false;
        Definition_Operator_Settings.AutoTuningMode.SetValue(enabled(mode));
        return true;
    });
}

void Store_Definition_Script()
{
    // The count is the slot of the script being read, so this has to run before the count moves
    // on. Nothing is stored for a count outside the table, but the script still ends.
    if (Custom_Script_Count >= 1 && Custom_Script_Count <= kMaxCustomScripts)
        Custom_Scripts[Custom_Script_Count] = Definition_Script_Case;
    Definition_Script_In_Progress = false;
}

bool Read_Definition_Script_Head(const QString& Line)
{
    using namespace definition_list_lines;
    return reading([&] {
        QString text = Line.trimmed();
        QString key, number;
        if (!readHead(fixedHead("SCP"), text, key, number))
            return false;
        // Stored before the increment below, while the count still points to the previous script's
        // slot.
        if (Definition_Script_In_Progress)
            Store_Definition_Script();
        if (Custom_Script_Count >= kMaxCustomScripts)
            return false;
        ++Custom_Script_Count;
        Scripts_Data_Case& s = Definition_Script_Case;
        s = Scripts_Data_Case{};
        s.PrmNumber = number;
        // 0 is also the code of END, so a trigger without "ACT:" places its call at the end of the
        // triggering script.
        for (int32_t t = 1; t <= kMaxScriptTriggers; ++t)
            s.ActionType[t].SetValue(0);
        Definition_Script_In_Progress = true;
        if (!hasTag(text))
            return false;
        // An "ACT:" belongs to the trigger read last that has none yet.
        bool awaitingAction = false;
        return readTags(text, [&](const QString& tag, const QString& value) {
            if (tag == u"TRG:") {
                // Triggers beyond the limit are dropped without an error. Clearing the mark makes
                // their "ACT:" be ignored instead of changing the last trigger that was kept.
                if (s.TriggerTotal < kMaxScriptTriggers) {
                    s.TriggerPrmNumber[++s.TriggerTotal] = value;
                    awaitingAction = true;
                } else {
                    awaitingAction = false;
                }
            } else if (tag == u"ACT:" && awaitingAction) {
                const int32_t action = keyword(value, {{"START", 1}, {"END", 0}}, -1);
                if (action >= 0)
                    s.ActionType[s.TriggerTotal].SetValue(action);
                awaitingAction = false;
            }
            return true;
        });
    });
}

// Script text is gathered as Windows-1252 bytes with a line break after each line and becomes a
// QString again when pass 1 applies it. Only a bad head can fail a line here.
bool Read_Definition_Script_Line(const QString& Line)
{
    using namespace definition_list_lines;
    const QString text = Line.trimmed();
    if (Prepare_Tagged_Regex(Tagged_Line_Regex, fixedHead("SCP")) && Tagged_Regex_Has_Group(Tagged_Line_Regex, text, 2))
        return Read_Definition_Script_Head(text);
    // Text before the first head of a file is not kept, nor are empty lines.
    if (Definition_Script_In_Progress && !text.isEmpty())
        Definition_Script_Case.strScriptData +=
            platform::toWindows1252(Normalize_Script_Operators(text)) + QByteArrayLiteral("\r\n");
    Definition_Error_Code = 0;
    return true;
}

QString Normalize_Script_Operators(const QString& Line)
{
    QString s = Line;
    // The minus is listed with a leading blank, so "a -b" becomes "a - b" while the hyphen in a
    // name such as "X1-02" stays joined.
    const auto spaced = [&s](std::initializer_list<const char*> operators) {
        for (const char* op : operators) {
            const QString text = QLatin1String(op).trimmed();
            s.replace(QLatin1String(op), u' ' + text + u' ');
        }
    };
    spaced({"/", "+", "*", " -"});
    spaced({"%", "&", "|"});
    spaced({"OR", "AND", "==", "!=", "<=", ">="});
    // This also cuts two-character operators apart: "a<=b" has become "a <= b", turns into "a < =
    // b" once blanks are collapsed, and is joined again by the last loop. That loop needs single
    // blanks, so it has to come last.
    spaced({"<", ">", "="});
    // One replacement only halves a run of blanks (four become two), so it is repeated until no
    // pair is left.
    while (s.contains(QStringLiteral("  ")))
        s.replace(QStringLiteral("  "), QStringLiteral(" "));
    for (const auto& [from, to] : {std::pair{"= =", "=="}, {"< =", "<="}, {"> =", ">="}, {"! =", "!="}})
        s.replace(QLatin1String(from), QLatin1String(to));
    return s;
}
