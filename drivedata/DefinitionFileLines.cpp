// The value syntax of definition-file lines and the readers of parameter and
// monitor lines.

#include "DefinitionFileLines.h"
#include "DefinitionFileSyntax.h"

#include "drivedata/TaggedLineRegex.h"
#include "model/SharedHelpers.h"

#include <QLocale>

// Shared between the line reader, which fills it, and Apply_Definition_Parameter, which applies
// it. Use it only after the reader returned true: a failed line can leave it half filled or still
// holding the line before.
Parameter_Data_Case Definition_Parameter_Case;
// The same arrangement for monitor lines: it holds one line at a time and is overwritten by the
// next.
Monitor_Data_Case Definition_Monitor_Case;

namespace definition_syntax
{

// The characters a value may contain. The colon is missing, so a value cannot run across the colon
// of the following tag and swallow it. A colon meant as text gets through only as its placeholder.
const QString kValueClass = QStringLiteral("[-%!\"#$%&'°()*+,./^<=>?@\\`{|}~^A-Za-z0-9_ ;]");

// Builds the pattern for a line that begins with a free key. Group 1 is the key up to the
// separator and group 2 the value, the order readHead relies on.
QString textHead()
{
    return QStringLiteral("^([^%sepr%]+)%sepr%(") + kValueClass + QStringLiteral("+)%term%");
}

// The letters form a character class taken three times, so "ABC" also accepts "CAB" or "AAA". A
// caller that needs one exact word must compare the key itself.
QString fixedHead(const char* letters)
{
    return QStringLiteral("^([%1]{3})%sepr%(").arg(QLatin1String(letters)) + kValueClass + QStringLiteral("+)%term%");
}

// Like fixedHead, but group 2 takes only decimal digits with an optional minus, as readIntegerHead
// converts it to a number.
QString integerHead(const char* letters)
{
    return QStringLiteral("^([%1]{3})%sepr%(-?[0-9]+)%term%").arg(QLatin1String(letters));
}

// Group 1 includes the colon, which is why the tag handlers compare with "ADD:" and not "ADD".
QString tagPattern()
{
    return QStringLiteral("([A-Z]{3}:)(") + kValueClass + QStringLiteral("+)%term%");
}

// Splits the head off a line. On success text is left with what follows the head, ready for hasTag
// and readTags; on failure key and value are not written.
bool readHead(const QString& pattern, QString& text, QString& key, QString& value)
{
    if (!Prepare_Tagged_Regex(Tagged_Line_Regex, pattern) || !Tagged_Regex_Has_Group(Tagged_Line_Regex, text, 2))
        return false;
    Tagged_Regex_First_Group_Text(Tagged_Line_Regex, text, key);
    Tagged_Regex_Group_Text(Tagged_Line_Regex, text, 2, value);
    Tagged_Regex_Cut_Match(Tagged_Line_Regex, text);
    return true;
}

bool readIntegerHead(const QString& pattern, QString& text, int32_t& value)
{
    if (!Prepare_Tagged_Regex(Tagged_Line_Regex, pattern) || !Tagged_Regex_Has_Group(Tagged_Line_Regex, text, 2))
        return false;
    // A number beyond 32 bits raises the conversion error: the line fails.
    value = Tagged_Regex_Group_Integer(Tagged_Line_Regex, text, 2);
    // The head is cut only after the number has been converted, so a conversion error leaves it in
    // text.
    Tagged_Regex_Cut_Match(Tagged_Line_Regex, text);
    return true;
}

// Lets a caller refuse a text without tags, because readTags returns true when it finds none. It
// also sets the shared Tagged_Line_Regex to the tag pattern.
bool hasTag(const QString& text)
{
    return Prepare_Tagged_Regex(Tagged_Line_Regex, tagPattern()) && Tagged_Regex_Has_Group(Tagged_Line_Regex, text, 2);
}

// Hands the tags to the handler in order and stops at the first one it refuses; what earlier tags
// stored stays stored. Text is a copy, so the caller's line is not consumed.
bool readTags(QString text, const std::function<bool(const QString& tag, const QString& value)>& handle)
{
    // The pattern is prepared once for the whole loop. A handler must therefore not prepare
    // Tagged_Line_Regex for another pattern.
    Prepare_Tagged_Regex(Tagged_Line_Regex, tagPattern());
    while (Tagged_Regex_Has_Group(Tagged_Line_Regex, text, 2)) {
        QString tag, value;
        Tagged_Regex_First_Group_Text(Tagged_Line_Regex, text, tag);
        Tagged_Regex_Group_Text(Tagged_Line_Regex, text, 2, value);
        if (!handle(tag, value))
            return false;
        // Removing the handled tag is what ends the loop. Without it the same tag would be found
        // again and again.
        Tagged_Regex_Cut_Match(Tagged_Line_Regex, text);
    }
    return true;
}

// Both limits are allowed values. A number outside them sets failCode, while a text that is no
// number leaves the error code to the parser and the reader. On failure the field keeps its value.
bool integerIn(const QString& value, bool requireHex, int32_t low, int32_t high, int32_t failCode,
               TOptionalInteger& field)
{
    int32_t v = 0;
    if (!Parse_Definition_Integer(value, requireHex, v))
        return false;
    if (v < low || v > high) {
        Definition_Error_Code = failCode;
        return false;
    }
    field.SetValue(v);
    return true;
}

// For numbers without limits of their own: whatever fits in 32 bits is taken. The field changes
// only on success.
bool integerOf(const QString& value, TOptionalInteger& field)
{
    int32_t v = 0;
    if (!Parse_Definition_Integer(value, false, v))
        return false;
    field.SetValue(v);
    return true;
}

// The overload for plain integers. The parser writes its result as the last step, so here too a
// bad text leaves the field alone.
bool integerOf(const QString& value, int32_t& field)
{
    return Parse_Definition_Integer(value, false, field);
}

// A text that is no number is passed over and does not fail the line, so the coefficient stays at
// 1.0 or at the keep mark. The C locale makes "0.01" read the same under any system setting.
void realOf(const QString& value, double& field)
{
    bool ok = false;
    const double v = QLocale::c().toDouble(value.trimmed(), &ok);
    if (ok)
        field = v;
}

// Looks a word up without regard to letter case. Unknown words do not fail the line but give the
// fallback, so each table below also decides what a misspelt word means.
int32_t keyword(const QString& value, std::initializer_list<std::pair<const char*, int32_t>> table, int32_t other)
{
    for (const auto& [word, result] : table)
        if (value.compare(QLatin1String(word), Qt::CaseInsensitive) == 0)
            return result;
    return other;
}

// Unknown words count as ON. Only OFF and 0 give 0, and READONLY gives 2, which still shows the
// parameter.
int32_t displayFlag(const QString& v)
{
    return keyword(v, {{"OFF", 0}, {"0", 0}, {"ON", 1}, {"1", 1}, {"READONLY", 2}}, 1);
}

// UNIT and WORD share the value 2, which is also the fallback. The 102 for TIME is tested again in
// parameterTag to set the limits.
int32_t parameterDisplayType(const QString& v)
{
    return keyword(v, {{"INT", 1}, {"UNIT", 2}, {"WORD", 2}, {"SDEC", 3}, {"UDEC", 4}, {"HEX", 5}, {"TIME", 102}}, 2);
}

// Shares its common codes with the parameter table and adds types for monitors. The 6 for BIT
// matters in addMonitor, where it selects an upper limit of 1.
int32_t monitorDisplayType(const QString& v)
{
    return keyword(v,
                   {{"INT", 1},
                    {"UNIT", 2},
                    {"WORD", 2},
                    {"SDEC", 3},
                    {"UDEC", 4},
                    {"IOUT", 10},
                    {"HEX", 5},
                    {"YEAR", 100},
                    {"MMDD", 101},
                    {"TIME", 102},
                    {"WEEK", 103},
                    {"BIT", 6},
                    {"BIN", 7},
                    {"OPE", 8},
                    {"ALM", 9}},
                   2);
}

// Unknown words are taken as VALUE, which is also the type a new parameter or monitor starts with.
int32_t editType(const QString& v)
{
    return keyword(v, {{"VALUE", 1}, {"SELECTION", 2}, {"USER", 3}}, 1);
}

// Only RUN, ON and 1 set the flag. Any other word clears it.
int32_t runFlag(const QString& v)
{
    return keyword(v, {{"RUN", 1}, {"ON", 1}, {"1", 1}}, 0);
}

// SCRIPT and UC both give 2, OFF and 0 give 0, and every other word gives 1.
int32_t offlineEdit(const QString& v)
{
    return keyword(v, {{"OFF", 0}, {"0", 0}, {"SCRIPT", 2}, {"UC", 2}}, 1);
}

// The values add up like bits: CTRL 1, KVA 2 and INIT 4, so CTRL-INIT is 5 and ALL is 7. The
// combinations are matched as whole words, so "KVA-CTRL" is unknown and gives 0.
int32_t kvaFlag(const QString& v)
{
    return keyword(
        v, {{"CTRL", 1}, {"KVA", 2}, {"CTRL-KVA", 3}, {"INIT", 4}, {"CTRL-INIT", 5}, {"KVA-INIT", 6}, {"ALL", 7}}, 0);
}

// Anything but OFF or 0 gives 1, the value a new parameter has without the tag.
int32_t userConstant(const QString& v)
{
    return keyword(v, {{"OFF", 0}, {"0", 0}}, 1);
}

// Unlike displayFlag, an unknown word gives 0 here. In an MNU: tag that means the whole menu is
// hidden.
int32_t enabled(const QString& v)
{
    return keyword(
        v, {{"OFF", 0}, {"DISABLED", 0}, {"DIS", 0}, {"0", 0}, {"1", 1}, {"ON", 1}, {"ENABLED", 1}, {"ENA", 1}}, 0);
}

// DI and DO have groups of their own. An unknown word gives 2, the same group a new monitor starts
// in.
int32_t monitorGroup(const QString& v)
{
    return keyword(v, {{"STATUS", 1}, {"DI", 3}, {"DO", 4}}, 2);
}

// Carries a number without marking it as stated, because the member is written directly and not
// through SetValue.
TOptionalInteger absent(int32_t value)
{
    TOptionalInteger o;
    o.loiValue = value;
    return o;
}

// The counterpart of absent: going through SetValue makes the number count as stated.
TOptionalInteger present(int32_t value)
{
    TOptionalInteger o;
    o.SetValue(value);
    return o;
}

} // namespace definition_syntax

namespace definition_lines
{
using namespace definition_syntax;

namespace
{

const QString kPlaceholderSeparator = QStringLiteral("@&*!@#1");
const QString kPlaceholderTerminator = QStringLiteral("@&*!@#2");
const QString kPlaceholderColon = QStringLiteral("@&*!@#3");

// Up to eight hexadecimal digits; eight give the whole 32-bit pattern.
bool hexadecimalValue(const QString& digits, int32_t& value)
{
    // Eight digits fill 32 bits. A ninth would push the first one out without notice.
    if (digits.isEmpty() || digits.size() > 8)
        return false;
    uint32_t v = 0;
    for (const QChar c : digits) {
        const int d = QStringView(u"0123456789abcdef").indexOf(c.toLower());
        if (d < 0)
            return false;
        // Each digit moves the earlier ones up by four bits: "1F" gives 1, then 16 + 15 = 31.
        v = v << 4 | uint32_t(d);
    }
    // The bit pattern is kept, so "FFFFFFFF" becomes -1. A range check that starts at 0 then
    // refuses it.
    value = static_cast<int32_t>(v);
    return true;
}

// An optional sign and decimal digits within 32 bits.
bool decimalValue(const QString& digits, int32_t& value)
{
    // Steps over the sign. A text that is empty or only a sign has no digits left and fails.
    qsizetype i = digits.startsWith(u'-') || digits.startsWith(u'+') ? 1 : 0;
    if (i >= digits.size())
        return false;
    int64_t v = 0;
    for (; i < digits.size(); ++i) {
        // isDigit also accepts the digits of other scripts; the comparison with '9' keeps those
        // out.
        if (!digits[i].isDigit() || digits[i].unicode() > u'9')
            return false;
        v = v * 10 + (digits[i].unicode() - u'0');
        // The bound is 2147483648, one above the largest positive value, so that -2147483648 can
        // still be read. Stopping here also keeps a long row of digits from overflowing the 64-bit
        // sum.
        if (v > int64_t(0x80000000))
            return false;
    }
    if (digits.startsWith(u'-'))
        v = -v;
    // Refuses 2147483648 without a minus, which the loop let through.
    if (v > INT32_MAX)
        return false;
    value = static_cast<int32_t>(v);
    return true;
}

// The first parameter (or monitor) of the drive with that number, any letter case; -1 when none.
template <typename Record, long N>
int32_t findByNumber(const OneBased<Record*, N>& list, int32_t count, QString Record::*number, const QString& key)
{
    // Positions start at 1, and the count is capped at the size of the array. Of several records
    // with the same number the first one wins.
    for (int32_t i = 1; i <= std::min<int32_t>(count, int32_t(N)); ++i)
        if (list[i] && (list[i]->*number).compare(key, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Marks the fields of a line for an existing parameter as not stated. The tags read afterwards
// replace the marks, and applyToExisting skips those that remain.
void keepParameterFields(Parameter_Data_Case& c)
{
    for (TOptionalInteger* f : {&c.PrmAddr_Value, &c.Default_Value, &c.Display_Flag, &c.Display_Type, &c.Edit_Type,
                                &c.Offline_Edit, &c.Change_Flag, &c.KVA_Flag, &c.User_Constant, &c.Max, &c.Min,
                                &c.Previous_Value, &c.Select_Id, &c.Unit_Id, &c.UnitDigit})
        f->SetValue(kDefinitionKeep);
    c.ControlDisplayType = kDefinitionKeepText;
    c.Unit_Text = kDefinitionKeepText;
    c.UnitCoef = kDefinitionKeepCoef;
}

// The starting values for a parameter the drive lacks. They must be set before the tags are read,
// or they would overwrite what the line states.
void newParameterFields(Parameter_Data_Case& c)
{
    // The same mask that Definition_Control_Display returns for ALL.
    c.ControlDisplayType = QStringLiteral("3333333");
    c.PrmAddr_Value.SetValue(-1);
    c.Default_Value.Reset();
    c.Display_Flag.SetValue(1);
    c.Display_Type.SetValue(2);
    c.Edit_Type.SetValue(1);
    c.Change_Flag.SetValue(0);
    c.KVA_Flag.SetValue(0);
    c.Max.SetValue(65535);
    c.Min.SetValue(0);
    c.Previous_Value.Reset();
    c.Select_Id.Reset();
    c.Unit_Id.Reset();
    c.UnitDigit.Reset();
    c.Offline_Edit.SetValue(1);
    c.User_Constant.SetValue(1);
    c.UnitCoef = 1.0;
    c.Unit_Text.clear();
}

// An existing parameter without group fields takes them from the number.
void fillGroupFields(PRM_Rec& p, const QString& key)
{
    // Acts only when all three group fields are still neutral, so values already present are not
    // replaced. A key under five characters has no room for letter, digit, separator and two
    // digits.
    if (p.Menu != u'-' || p.Menu_Sub != u'-' || p.PRMNUM != 0 || key.size() < 5)
        return;
    p.Menu = key.at(0);
    p.Menu_Sub = key.at(1);
    int32_t number = 0;
    const QString digits = key.mid(3, 2);
    // "A1-02" gives 2, while "A1-0x" throws. A bad number is treated as an error here, unlike in
    // groupFieldsFromNumber, which falls back to 0.
    if (digits.size() != 2 || !digits.at(0).isDigit() || !digits.at(1).isDigit() || !TryStrToInt(digits, number))
        throw EDefinitionNumberError("'" + digits.toStdString() + "' is not a valid integer value");
    p.PRMNUM = static_cast<uint16_t>(number);
}

// Stores one tag in the parameter line. Returning false, for an unknown tag or a refused number,
// makes the whole line fail.
bool parameterTag(Parameter_Data_Case& c, const QString& tag, const QString& value)
{
    // An address must be marked as hexadecimal. "0x1F4" and "1F4h" both give 500, while a plain
    // "500" is refused with error code 10.
    if (tag == u"ADD:")
        return integerIn(value, true, 0, 65535, 5, c.PrmAddr_Value);
    // The limits take in negative values as well as 16-bit values without sign. The fourth
    // argument after the range tells which field was out of range: 4 here, 2 for the maximum, 1
    // for the minimum and 3 for the previous value.
    if (tag == u"DEF:")
        return integerIn(value, false, -32767, 65535, 4, c.Default_Value);
    if (tag == u"MAX:")
        return integerIn(value, false, -32767, 65535, 2, c.Max);
    if (tag == u"MIN:")
        return integerIn(value, false, -32767, 65535, 1, c.Min);
    if (tag == u"PRV:")
        return integerIn(value, false, -32767, 65535, 3, c.Previous_Value);
    if (tag == u"SID:")
        return integerOf(value, c.Select_Id);
    if (tag == u"UID:")
        return integerOf(value, c.Unit_Id);
    if (tag == u"DIG:")
        return integerOf(value, c.UnitDigit);
    if (tag == u"RES:") {
        realOf(value, c.UnitCoef);
    } else if (tag == u"TXT:") {
        c.Unit_Text = Unescape_Definition_Text(value);
    } else if (tag == u"DFL:") {
        c.Display_Flag.SetValue(displayFlag(value));
    } else if (tag == u"DTY:") {
        c.Display_Type.SetValue(parameterDisplayType(value));
        // A time runs from 0 to 2400. The tags are handled in the order of the line, so a MAX:
        // after DTY:TIME replaces 2400, while one before it is lost.
        if (c.Display_Type.loiValue == 102) {
            c.Max.SetValue(2400);
            c.Min.SetValue(0);
        }
    } else if (tag == u"ETY:") {
        c.Edit_Type.SetValue(editType(value));
    } else if (tag == u"RFL:") {
        c.Change_Flag.SetValue(runFlag(value));
    } else if (tag == u"OLE:") {
        c.Offline_Edit.SetValue(offlineEdit(value));
    } else if (tag == u"KVA:") {
        c.KVA_Flag.SetValue(kvaFlag(value));
    } else if (tag == u"USR:") {
        c.User_Constant.SetValue(userConstant(value));
    } else if (tag == u"MNU:") {
        c.MenuActionType.SetValue(enabled(value));
    } else if (tag == u"CTD:") {
        c.ControlDisplayType = Definition_Control_Display(value);
    } else {
        return false;
    }
    return true;
}

// The monitor counterpart of keepParameterFields. UnitDigit is a plain integer here and takes the
// mark directly.
void keepMonitorFields(Monitor_Data_Case& m)
{
    for (TOptionalInteger* f : {&m.MonAddr_Value, &m.Display_Type, &m.Edit_Type, &m.Max, &m.Min, &m.BitPosition,
                                &m.Unit_Id, &m.GroupID, &m.PrmUnitIDVal, &m.PrmMinIDVal, &m.PrmMaxIDVal})
        f->SetValue(kDefinitionKeep);
    m.UnitDigit = kDefinitionKeep;
    m.UnitCoef = kDefinitionKeepCoef;
    for (QString* t : {&m.Unit_Text, &m.ControlDisplayType, &m.BitNameOn, &m.BitNameOff, &m.PrmUnitID, &m.PrmMinTag,
                       &m.PrmMaxTag, &m.PrmMaxActualTag})
        *t = kDefinitionKeepText;
}

// The starting values for a monitor the drive lacks, set before its tags are read. The address -1
// means none was stated, and addMonitor turns it into 0.
void newMonitorFields(Monitor_Data_Case& m)
{
    m.ControlDisplayType = QStringLiteral("3333333");
    m.MonAddr_Value.SetValue(-1);
    m.BitPosition.Reset();
    m.Display_Type.SetValue(2);
    m.Edit_Type.SetValue(1);
    m.Max.SetValue(10000);
    m.Min.SetValue(0);
    m.GroupID.SetValue(2);
    m.UnitCoef = 1.0;
    m.Unit_Id.Reset();
    m.UnitDigit = 0;
    for (QString* t :
         {&m.Unit_Text, &m.BitNameOn, &m.BitNameOff, &m.PrmMinTag, &m.PrmMaxTag, &m.PrmMaxActualTag, &m.PrmUnitID})
        t->clear();
    m.PrmUnitIDVal.SetValue(-1);
    m.PrmMinIDVal.SetValue(-1);
    m.PrmMaxIDVal.SetValue(-1);
}

// Stores one tag in the monitor line, under the same rule as parameterTag: an unknown tag or a
// refused number fails the line.
bool monitorTag(Monitor_Data_Case& m, const QString& tag, const QString& value)
{
    if (tag == u"ADD:")
        return integerIn(value, true, 0, 65535, 5, m.MonAddr_Value);
    if (tag == u"BPS:")
        return integerOf(value, m.BitPosition);
    if (tag == u"DIG:")
        return integerOf(value, m.UnitDigit);
    if (tag == u"MAX:")
        return integerIn(value, false, -32767, 65535, 2, m.Max);
    if (tag == u"MIN:")
        return integerIn(value, false, -32767, 65535, 1, m.Min);
    if (tag == u"UID:")
        return integerOf(value, m.Unit_Id);
    if (tag == u"RES:") {
        realOf(value, m.UnitCoef);
    } else if (tag == u"DTY:") {
        m.Display_Type.SetValue(monitorDisplayType(value));
        // Date and time types bring their own upper limit, for example 1231 for MMDD, with 0 as
        // the lower one. The fallback -1 means that the type sets no limits. As with parameters, a
        // later MAX: or MIN: replaces them.
        const int32_t max = keyword(value, {{"YEAR", 2100}, {"MMDD", 1231}, {"TIME", 2400}, {"WEEK", 6}}, -1);
        if (max >= 0) {
            m.Max.SetValue(max);
            m.Min.SetValue(0);
        }
    } else if (tag == u"ETY:") {
        m.Edit_Type.SetValue(editType(value));
    } else if (tag == u"GID:") {
        m.GroupID.SetValue(monitorGroup(value));
    } else if (tag == u"TXT:") {
        m.Unit_Text = Unescape_Definition_Text(value);
    } else if (tag == u"CTD:") {
        m.ControlDisplayType = Definition_Control_Display(value);
    } else if (tag == u"BON:") {
        m.BitNameOn = Unescape_Definition_Text(value);
    } else if (tag == u"BOF:") {
        m.BitNameOff = Unescape_Definition_Text(value);
    } else if (tag == u"PUI:") {
        // The references to parameters are stored as written. resolveParameterReferences looks
        // them up later, when the monitors are applied.
        m.PrmUnitID = value;
    } else if (tag == u"MIT:") {
        m.PrmMinTag = value;
    } else if (tag == u"MAT:") {
        m.PrmMaxTag = value;
    } else if (tag == u"MPT:") {
        m.PrmMaxActualTag = value;
    } else {
        return false;
    }
    return true;
}

} // namespace
} // namespace definition_lines

// A doubled mark stands for the character itself. It has to be replaced before the line is
// matched, or "Speed==Ref" would be split at the separator.
QString Escape_Definition_Text(const QString& Text)
{
    using namespace definition_lines;
    QString s = Text;
    s.replace(QStringLiteral("=="), kPlaceholderSeparator);
    s.replace(QStringLiteral(";;"), kPlaceholderTerminator);
    s.replace(QStringLiteral("::"), kPlaceholderColon);
    return s;
}

// Run on a value already cut out of the line, never on the line itself. Each placeholder becomes a
// single character, so "Speed==Ref" ends up as "Speed=Ref".
QString Unescape_Definition_Text(const QString& Text)
{
    using namespace definition_lines;
    QString s = Text;
    s.replace(kPlaceholderSeparator, QStringLiteral("="));
    s.replace(kPlaceholderTerminator, QStringLiteral(";"));
    s.replace(kPlaceholderColon, QStringLiteral(":"));
    return s;
}

bool Parse_Definition_Integer(const QString& Text, bool RequireHex, int32_t& Value)
{
    using namespace definition_lines;
    QString digits = Text;
    bool marked = false;
    // Only one mark is removed, the prefix first. In "0x1h" the h therefore remains and the number
    // is refused.
    if (digits.startsWith(u"0x", Qt::CaseInsensitive)) {
        digits.remove(0, 2);
        marked = true;
    } else if (digits.endsWith(u'h', Qt::CaseInsensitive)) {
        digits.chop(1);
        marked = true;
    }
    bool hexadecimal = marked;
    // A letter from A to F makes the number hexadecimal even without a mark: "1F" is 31. Digits
    // alone stay decimal, so "10" is 10 but "10h" is 16.
    for (const QChar c : digits)
        if ((c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'))
            hexadecimal = true;
    // A letter is not enough where hexadecimal is required; the prefix or the h must be there.
    // Code 10 replaces the general code the reader had set.
    if (RequireHex && !marked) {
        Definition_Error_Code = 10;
        return false;
    }
    return hexadecimal ? hexadecimalValue(digits, Value) : decimalValue(digits, Value);
}

// Reduces a mask to '0', 'F' and '3', so "0F12000" becomes "0F33000". The comparison heeds letter
// case, so a small 'f' also becomes '3'. The length of the mask is not changed.
QString Definition_Control_Display(const QString& Value)
{
    if (Value.compare(u"ALL", Qt::CaseInsensitive) == 0)
        return QStringLiteral("3333333");
    QString mask = Value;
    for (QChar& c : mask)
        if (c != u'0' && c != u'F')
            c = u'3';
    return mask;
}

bool Read_Definition_Parameter_Line(const QString& Line, Drive_network& Network, int32_t Drive_Record)
{
    using namespace definition_lines;
    // Set ahead of the work, so that every early return reports 6 unless a more exact code
    // replaced it. Only a line read to its end resets it to 0.
    Definition_Error_Code = 6;
    Parameter_Data_Case& c = Definition_Parameter_Case;
    try {
        QString text = Escape_Definition_Text(Line.trimmed());
        QString key, title;
        if (!readHead(textHead(), text, key, title))
            return false;
        // Starts from an empty record, so nothing from the line before carries over.
        c = Parameter_Data_Case{};
        c.Parameter_Number = key;
        c.Parameter_Title = Unescape_Definition_Text(title);
        // With a drive number out of range no lookup takes place, and the line is treated as one
        // for a new parameter.
        if (Drive_Record >= 1 && Drive_Record <= kMaxDrives) {
            Drive_Prm_Array& d = Network.Drive_network_Data[Drive_Record];
            c.ActivePrmIndex = findByNumber(d.Parameters, d.Number_of_Parameters, &PRM_Rec::Parameter_Number, key);
            c.boolPrmExistingParameter = c.ActivePrmIndex >= 1;
            if (c.boolPrmExistingParameter)
                fillGroupFields(*d.Parameters[c.ActivePrmIndex], key); // its fault ends the pass
        }
        if (c.boolPrmExistingParameter)
            keepParameterFields(c);
        else
            newParameterFields(c);
        // Set after the other fields and before the tags, so the menu stays on unless an MNU: tag
        // turns it off.
        c.MenuActionType.SetValue(1);
        // A parameter line may consist of number and title alone. If something follows the head,
        // it must contain a tag.
        if (!text.isEmpty()) {
            if (!hasTag(text) ||
                !readTags(text, [&c](const QString& tag, const QString& value) { return parameterTag(c, tag, value); }))
                return false;
        }
    } catch (const ETaggedRegexConvertError&) {
        // A number the regex helpers cannot convert fails this line only. The error code set so
        // far stays in place.
        return false;
    }
    Definition_Error_Code = 0;
    return true;
}

// Follows the same steps as the parameter reader. The group fields are not touched here, as
// applyToExistingMonitor and addMonitor derive them from the number.
bool Read_Definition_Monitor_Line(const QString& Line, Drive_network& Network, int32_t Drive_Record)
{
    using namespace definition_lines;
    Definition_Error_Code = 6;
    Monitor_Data_Case& m = Definition_Monitor_Case;
    try {
        QString text = Escape_Definition_Text(Line.trimmed());
        QString key, title;
        if (!readHead(textHead(), text, key, title))
            return false;
        m = Monitor_Data_Case{};
        m.Monitor_Number = key;
        m.Monitor_Title = Unescape_Definition_Text(title);
        if (Drive_Record >= 1 && Drive_Record <= kMaxDrives) {
            const Drive_Prm_Array& d = Network.Drive_network_Data[Drive_Record];
            // The position is valid only for the order the monitors have now.
            // Apply_Custom_Definitions searches by number again, since added monitors shift the
            // others.
            m.ActiveMonIndex = findByNumber(d.Monitors, d.Number_of_Monitors, &MON_Rec::Monitor_Number, key);
            m.boolMonExistingMonitor = m.ActiveMonIndex >= 1;
        }
        if (m.boolMonExistingMonitor)
            keepMonitorFields(m);
        else
            newMonitorFields(m);
        // Unlike a parameter line, a monitor line needs at least one tag. Number and title alone
        // are refused.
        if (!hasTag(text) ||
            !readTags(text, [&m](const QString& tag, const QString& value) { return monitorTag(m, tag, value); }))
            return false;
    } catch (const ETaggedRegexConvertError&) {
        return false;
    }
    Definition_Error_Code = 0;
    return true;
}
