/*
 * Converts the parameters of a source drive, or those read from a drive file, into the target
 * drive's record. Convert runs the same pass twice, first silently and then with logging. A
 * parameter that gets through the filters has its rule rows read by applyRows, and applyRow hands
 * each row to the handler of its type. The handlers store through Store_Converted_Value, which
 * leaves intErrorCode and attempted_ behind, so storeFailedLine has to follow the failed store
 * before another one runs. The logged pass also fills skipped_, logged_ and loggedValue_, from
 * which reportUnkeptValues works out the closing lines.
 */
#include "ConversionRules.h"

#include "ConversionLog.h"
#include "DriveConversionTexts.h"

#include "model/DrvDatabase.h"
#include "model/ParameterLookup.h"
#include "model/ParameterTransferModes.h"
#include "model/ParameterVisibility.h"
#include "model/SetValue.h"
#include "model/SharedHelpers.h"

#include <QList>
#include <algorithm>

namespace
{

// The rule types.
enum RuleType : int32_t {
    // These numbers are compared with a row's idType, so they have to match the conversion data.
    // applyRow passes over a row with any other number.
    rtCopy = 0,
    rtDisplayValueRange = 1,
    rtRawValueRange = 2,
    rtUserParameter = 3,
    rtMinimum = 4,
    rtMaximum = 5,
    rtPercentOfFmax = 10,
    rtGainToPercent = 11,
    rtPower = 12,
    rtConditionalCopy = 13,
    rtMultiParameter = 100,
    rtFixedSetting = 900,
    rtUnsupportedSelection = 998,
    rtNotAvailable = 999,
};

// The text has a character for each control method, and Position counts from 1: in "AFA" position
// 2 is factory mode. A position outside the text is not.
bool isFactoryModeCharacter(const QString& ControlDisplay, int32_t Position)
{
    if (Position < 1 || Position > ControlDisplay.size())
        return false;
    const QChar c = ControlDisplay.at(Position - 1);
    return c == u'F' || c == u'f';
}

// Only the last three digits of the display type count, so 1005 is hexadecimal as 5 is, while 15
// is not.
bool isHexadecimal(const PRM_Rec& p)
{
    const int32_t code = p.Display_Type.Value() % 1000;
    return code == 3 || code == 5;
}

// A raw integer text; hexadecimal for a source shown in hexadecimal. An empty text reads as 0.
bool readRaw(const QString& Text, bool Hexadecimal, int32_t& Value)
{
    const QString t = Text.trimmed();
    Value = 0;
    if (t.isEmpty())
        return true;
    // The "$" tells TryStrToInt to read hexadecimal: "1F" becomes "$1F" and reads as 31.
    return TryStrToInt(Hexadecimal ? u'$' + t : t, Value);
}

// A display-value text. An empty text reads as 0.
bool readDisplay(const QString& Text, double& Value)
{
    const QString t = Text.trimmed();
    Value = 0.0;
    if (t.isEmpty())
        return true;
    double v = 0.0;
    int32_t code = 0;
    // A code other than 0 means that the text is no number; Value then stays 0 and the caller gets
    // false.
    StrToFloatAnySeparator(t, v, code);
    if (code != 0)
        return false;
    Value = v;
    return true;
}

// A parameter's value text read back as the number it shows (a signed
// display's "+" as a value below zero); its real value when the text does not read.
double shownNumber(const PRM_Rec& p, const parameter_info& Info)
{
    double v = Info.PrmRealActualValue;
    ReadParameterValueText(p.Display_Type.Value(), Info.Prm_Value, v);
    return v;
}

// A value to store that is read without a check: what does not read is 0.
int32_t uncheckedRaw(const QString& Text, bool Hexadecimal)
{
    int32_t v = 0;
    return readRaw(Text, Hexadecimal, v) ? v : 0;
}

// The display-value counterpart of uncheckedRaw, for a row's target value: it gives 0 instead of a
// failure that the handler would have to report.
double uncheckedDisplay(const QString& Text)
{
    double v = 0.0;
    return readDisplay(Text, v) ? v : 0.0;
}

// The value equals the first limit, or lies between the two when the first is the lower.
template <typename T> bool inRuleRange(T Value, T A, T B)
{
    // Limits 2 and 6 match 2 to 6. Limits 5 and 0 match 5 alone, which is how a row with an empty
    // second limit works, since empty reads as 0.
    return Value == A || (A < B && A <= Value && Value <= B);
}

} // namespace

// The source parameter being converted, with its values as the rules read them.
struct TParameterConversion::Source {
    // An index into the source record, or into the target record when the parameter comes from a
    // drive file. It is passed on to Store_Converted_Value and is the key of logged_.
    int32_t j = 0;
    // Points into a drive's record and is not owned here.
    PRM_Rec* p = nullptr;
    QString number; // what the log shows of the source
    QString name;
    parameter_info current;
    parameter_info def;
    double display = 0.0; // the current value's text read back as a number
    int32_t raw = 0;
    bool hexadecimal = false;
};

TParameterConversion::TParameterConversion(TConversionRun Run, TConversionLog* Log)
    : run_(std::move(Run)), log_(Log), texts_(DriveConversionTexts())
{
    ReadRules = [](int32_t ConversionId, const QString& Number) -> const conversion_parameters& {
        // The count is cleared first, so that without a database the rows of the parameter read
        // before are not taken for this one's. The result is a reference to shared data that the
        // next read overwrites.
        Parameter_Conversion_Data.intTotalParameterEntries = 0;
        if (DDB)
            DDB->Get_Parameter_Conversion_data(ConversionId, Number);
        return Parameter_Conversion_Data;
    };
}

QString TParameterConversion::text(const char* key) const
{
    return texts_.text(QString::fromLatin1(key));
}

// Index must be an assigned parameter, as it is dereferenced without a check. Other matters for
// Parameter_Value_Type::Other_Value, where it is the raw value to show in place of the stored one.
void TParameterConversion::format(int32_t Drive_Record, int32_t Index, Parameter_Value_Type Kind, parameter_info& Info,
                                  int32_t Other) const
{
    FormatParameterInfo(Drive_Record, *DriveRecord(Drive_Record).Parameters[Index], Kind, Other,
                        TScriptableValueMode::svmValue, Info);
}

void TParameterConversion::Convert()
{
    // The count runs on through both passes: with 100 parameters Progress gets 1 to 200.
    position_ = 0;
    // The silent pass already stores values. The logged pass stores them again on top of that
    // state, so its lines show the target as the second store leaves it.
    Pass(false);
    Pass(true);
    // The closing lines compare the source record with the target record, and the values of a
    // drive file are in neither before they are stored.
    if (!run_.FromFile)
        reportUnkeptValues();
}

void TParameterConversion::Pass(bool Logging)
{
    logging_ = Logging;
    if (!IsValidDriveNumber(run_.Source_Record) || !IsValidDriveNumber(run_.Target_Record))
        return;
    if (run_.FromFile) {
        for (const TImportedParameter& f : run_.Imported) {
            convertImportedParameter(f);
            if (Progress)
                Progress(++position_);
        }
        logging_ = false;
        return;
    }
    const int32_t total = std::min(DriveRecord(run_.Source_Record).Number_of_Parameters, kMaxParameters);
    if (Logging) {
        // Parameters count from 1, so the list has one entry more than there are parameters and
        // entry 0 stays unused. The silent pass records nothing, so clearing is needed only here.
        skipped_.assign(static_cast<std::size_t>(total) + 1, Skip::None);
        logged_.clear();
        loggedValue_.clear();
    }
    for (int32_t j = 1; j <= total; ++j) {
        convertParameter(j);
        if (Progress)
            Progress(++position_);
    }
    logging_ = false;
}

// Finds the first visible parameter with this number, ignoring case. Indices start at 1 and -1
// means none, which is why callers test for t < 1 or t > 0. The control method plays no part here,
// unlike in Find_Visible_Parameter.
int32_t TParameterConversion::Find_Target_Parameter(const QString& Number) const
{
    if (Number.isEmpty() || !IsValidDriveNumber(run_.Target_Record))
        return -1;
    const Drive_Prm_Array& d = DriveRecord(run_.Target_Record);
    const int32_t total = std::min(d.Number_of_Parameters, kMaxParameters);
    for (int32_t i = 1; i <= total; ++i) {
        const PRM_Rec* p = d.Parameters[i];
        if (p && p->Visible_Prm && p->Parameter_Number.compare(Number, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Stricter than Find_Target_Parameter: the parameter also needs a register address above 0 and
// must be visible under the target's active control method. Values from a drive file are matched
// this way.
int32_t TParameterConversion::Find_Visible_Parameter(const QString& Number) const
{
    if (Number.isEmpty() || !IsValidDriveNumber(run_.Target_Record))
        return -1;
    const Drive_Prm_Array& d = DriveRecord(run_.Target_Record);
    const int32_t total = std::min(d.Number_of_Parameters, kMaxParameters);
    for (int32_t i = 1; i <= total; ++i) {
        const PRM_Rec* p = d.Parameters[i];
        if (p && p->Visible_Prm && p->ADDRESS > 0 && p->Parameter_Number.compare(Number, Qt::CaseInsensitive) == 0 &&
            IsVisibleForControlMethod(run_.Target_Record, d.Active_Control_Method_Index, p->Control_Display))
            return i;
    }
    return -1;
}

// The reverse lookup for user parameters, whose value is the address of another parameter.
int32_t TParameterConversion::Find_Source_Parameter_By_Address(int32_t Address) const
{
    if (!IsValidDriveNumber(run_.Source_Record))
        return -1;
    const Drive_Prm_Array& d = DriveRecord(run_.Source_Record);
    const int32_t total = std::min(d.Number_of_Parameters, kMaxParameters);
    for (int32_t i = 1; i <= total; ++i) {
        const PRM_Rec* p = d.Parameters[i];
        if (p && p->Visible_Prm && p->ADDRESS == Address)
            return i;
    }
    return -1;
}

// Both results are Width + 3 characters long, so that what follows lines up. With a width of 10,
// "Speed" gets five blanks and then three more, while a text of 10 or more is cut to 10 and gets
// three dots.
QString TParameterConversion::Fit_Log_Text(const QString& Text, int Width)
{
    if (Text.size() < Width)
        return Text.leftJustified(Width, u' ') + QStringLiteral("   ");
    return Text.left(Width) + QStringLiteral("...");
}

// Mapping is a text of entries such as "@#@#A1-01=B2-03;", which turns A1-01 into B2-03. A number
// without an entry comes back as it is, in upper case; the lookups that use it ignore case.
QString TParameterConversion::Get_Mapped_Parameter_Number(const QString& Number, const QString& Mapping)
{
    const QString number = Number.toUpper();
    const QString mapping = Mapping.toUpper();
    const QString key = QStringLiteral("@#@#") + number;
    const qsizetype at = mapping.indexOf(key);
    if (at < 0)
        return number;
    const qsizetype equals = at + key.size();
    // The number must be followed by "=", or the entry of a longer number that begins the same
    // way, A1-011 for A1-01, would be taken for it.
    if (equals >= mapping.size() || mapping.at(equals) != u'=')
        return number;
    const qsizetype end = mapping.indexOf(u';', equals + 1);
    // The last entry may lack its semicolon; the replacement then runs to the end of the text.
    return mapping.mid(equals + 1, end < 0 ? -1 : end - equals - 1);
}

// A rule without a version applies to any target. Otherwise the texts must be equal but for case,
// or be the same whole number, so that "0102" applies to "102".
bool TParameterConversion::RuleVersionApplies(const QString& RuleVersion, const QString& TargetVersion)
{
    const QString rule = RuleVersion.trimmed();
    if (rule.isEmpty())
        return true;
    const QString target = TargetVersion.trimmed();
    if (rule.compare(target, Qt::CaseInsensitive) == 0)
        return true;
    bool ruleNumber = false;
    bool targetNumber = false;
    const qlonglong a = rule.toLongLong(&ruleNumber);
    const qlonglong b = target.toLongLong(&targetNumber);
    return ruleNumber && targetNumber && a == b;
}

// Stores into target parameter t the display value if one is given, else the raw value, else the
// source's own value. The two kNo... constants mark an argument as not given. On false,
// intErrorCode tells why, and for a value that was refused attempted_ holds it.
bool TParameterConversion::Store_Converted_Value(int32_t j, int32_t t, int32_t Raw, double Display)
{
    // Reset first, so that a return before the store leaves no code of an earlier parameter;
    // storeFailedLine then uses its caller's message.
    intErrorCode = cseNone;
    if (t < 1 || !IsValidDriveNumber(run_.Source_Record) || !IsValidDriveNumber(run_.Target_Record))
        return false;
    Drive_Prm_Array& source = DriveRecord(run_.Source_Record);
    Drive_Prm_Array& target = DriveRecord(run_.Target_Record);
    if (!IsParameterAssigned(source.Parameters, j) || !IsParameterAssigned(target.Parameters, t))
        return false;
    PRM_Rec& p = *source.Parameters[j];
    // Notes in the source parameter which target it went to, before the store is known to succeed.
    // With several targets the last one remains.
    if (!run_.FromFile)
        p.Conversion_Record_ID = t;

    const int32_t T = run_.Target_Record;
    // Values from a drive file leave the drive data library alone until the end.
    const bool refresh = !run_.FromFile;
    int32_t result = 0;
    if (Display != kNoDisplayValue) {
        result = SetParameterDisplayValue(T, target, t, Display, false, false, true, refresh);
    } else if (Raw != kNoRawValue) {
        result = SetParameterValue(T, target, t, Raw, false, false, true, refresh);
    } else {
        // Only a plain copy is refused for factory mode. A value that a rule row gives has been
        // handled above and does not come here.
        if (isFactoryModeCharacter(target.Parameters[t]->Control_Display, target.Active_Control_Method_Index)) {
            intErrorCode = cseFactoryMode;
            return false;
        }
        if (run_.FromFile && imported_) {
            // The file's value: raw for a hexadecimal parameter, else as display value.
            result = imported_->hexadecimal
                         ? SetParameterValue(T, target, t, imported_->raw, false, false, true, false)
                         : SetParameterDisplayValue(T, target, t, imported_->display, false, false, true, false);
        } else if (isHexadecimal(p)) {
            // A hexadecimal parameter is copied by its raw value. Others go by the number they
            // show, which survives a different scaling: 60.00 held as 6000 can become 60.0 held as
            // 600.
            result = SetParameterValue(T, target, t, p.Actual_Value.Value(), false, false, true, true);
        } else {
            parameter_info info;
            format(run_.Source_Record, j, Parameter_Value_Type::Current_Value, info);
            result = SetParameterDisplayValue(T, target, t, shownNumber(p, info), false, false, true, true);
        }
    }
    // Last_Set_Value is shared and belongs to the latest store, so a refused value is copied to
    // attempted_ at once for the log line.
    switch (result) {
    case 0:
        return true;
    case 1:
    case 2:
        // Not stored: a value outside the target's limits is no conversion.
        attempted_ = Last_Set_Value;
        intErrorCode = cseOutsideLimits;
        return false;
    case 3:
        attempted_ = Last_Set_Value;
        intErrorCode = cseNoSuchSelection;
        return false;
    default:
        intErrorCode = cseNotStored;
        return false;
    }
}

void TParameterConversion::convertParameter(int32_t j)
{
    Drive_Prm_Array& source = DriveRecord(run_.Source_Record);
    if (!IsParameterAssigned(source.Parameters, j))
        return;
    Source s;
    s.j = j;
    s.p = source.Parameters[j];
    s.number = s.p->Parameter_Number;
    s.name = s.p->NAME;
    format(run_.Source_Record, j, Parameter_Value_Type::Current_Value, s.current);
    format(run_.Source_Record, j, Parameter_Value_Type::Def_Value, s.def);
    // Cleared ahead of the filters, so that a parameter that is then skipped keeps no target index
    // from an earlier conversion.
    s.p->Conversion_Record_ID = 0;
    s.raw = s.p->Actual_Value.Value();
    s.hexadecimal = isHexadecimal(*s.p);
    s.display = shownNumber(*s.p, s.current);

    // Only the logged pass records a reason. The filters below return at the first that applies,
    // so their order decides which reason reportUnkeptValues gives.
    const auto skip = [&](Skip Why) {
        if (logging_ && std::size_t(j) < skipped_.size())
            skipped_[std::size_t(j)] = Why;
    };
    if (run_.NonKVAOnly && !Parameter_Transfer_Allowed(run_.Source_Record, j, 0))
        return skip(Skip::DriveSize);
    // A parameter without a register (the simulator application) is the
    // project's own and converts as well: skipping it would lose its value.
    if (!s.p->Visible_Prm)
        return;
    if (const Skip why = filterOf(s, source.Active_Control_Method_Index); why != Skip::None)
        return skip(why);
    if (!IsVisibleForControlMethod(run_.Source_Record, source.Active_Control_Method_Index, s.p->Control_Display))
        return skip(Skip::ControlMethod);
    applyRows(s);
}

// A file gives only a number, a name and a value text, so the target's own parameter supplies the
// display type, the multiplier and the default. The rules are still looked up by the file's
// number.
void TParameterConversion::convertImportedParameter(const TImportedParameter& f)
{
    const int32_t j = Find_Visible_Parameter(f.Number);
    if (j < 1)
        return; // not a parameter of the target drive: passed over without a line
    Drive_Prm_Array& target = DriveRecord(run_.Target_Record);
    Source s;
    s.j = j;
    s.p = target.Parameters[j];
    s.number = f.Number;
    s.name = f.Name;
    // A hexadecimal parameter's file value is its raw value; any other is a display value.
    s.hexadecimal = s.p->Display_Type.Value() % 1000 == 5;
    if (s.hexadecimal) {
        if (!readRaw(f.Value, true, s.raw)) {
            noteLine(text("IDS_92") + f.Number + u' ' + Fit_Log_Text(f.Name));
            return;
        }
    } else {
        double v = 0.0;
        if (!readDisplay(f.Value, v)) {
            noteLine(text("IDS_92") + f.Number + u' ' + Fit_Log_Text(f.Name));
            return;
        }
        const double multiplier = s.p->Unit_Multiplier.Value();
        // Turns the display value back into the raw one: 60.00 with a multiplier of 0.01 gives
        // 6000. A multiplier of 0 counts as 1 to avoid the division.
        s.raw = RoundHalfAway(multiplier != 0.0 ? v / multiplier : v);
    }
    // Formats the file's value as the target would show it, without storing it. The display value
    // is then read back from that text, so the rules compare the number as shown.
    format(run_.Target_Record, j, Parameter_Value_Type::Other_Value, s.current, s.raw);
    format(run_.Target_Record, j, Parameter_Value_Type::Def_Value, s.def);
    s.display = shownNumber(*s.p, s.current);

    // With the non-kVA option only parameters that do not depend on the drive size; never the model selection.
    if (run_.NonKVAOnly && s.p->PrmDependency != 0)
        return;
    if (s.p->FixedID == 7)
        return;
    if (filterOf(s, target.Active_Control_Method_Index) != Skip::None)
        return;
    // Lets Store_Converted_Value take the file's value for a plain copy. It points to a local
    // variable and so must be cleared before this method returns.
    imported_ = &s;
    applyRows(s);
    imported_ = nullptr;
}

TParameterConversion::Skip TParameterConversion::filterOf(const Source& s, int32_t ControlMethod) const
{
    // Compares the shown texts, so a difference too small for the display counts as unmodified.
    if (run_.ModifiedOnly && s.current.Prm_Value == s.def.Prm_Value)
        return Skip::Default;
    if (s.p->Display_Flag.Value() == 2)
        return Skip::DisplayOnly;
    return isFactoryModeCharacter(s.p->Control_Display, ControlMethod) ? Skip::FactoryMode : Skip::None;
}

void TParameterConversion::applyRows(Source& s)
{
    QList<prm_conversion_info> rows;
    if (ReadRules) {
        const conversion_parameters& read = ReadRules(run_.ConversionId, s.number.toUpper());
        const int32_t count = std::min(read.intTotalParameterEntries, kMaxParameterConversionEntries);
        // The entries count from 1. They are copied because the reference may lead to shared data
        // that the next read overwrites.
        for (int32_t k = 1; k <= count; ++k)
            rows << read.conversion_parameter[k];
    }
    if (rows.isEmpty()) {
        copyToSameNumber(s); // no rule: the parameter of the same number, when the target has one
        return;
    }
    // Once there are rows, the copy to the same number above no longer takes place: if none of
    // them applies to the target's version, the parameter is left unconverted. Rows run in their
    // order until a handler returns Next::Parameter.
    for (const prm_conversion_info& row : rows) {
        if (!RuleVersionApplies(row.software_version, run_.TargetVersion))
            continue;
        if (applyRow(s, row) == Next::Parameter)
            return;
    }
}

void TParameterConversion::copyToSameNumber(Source& s)
{
    const int32_t t = Find_Target_Parameter(s.number);
    // No line is written here, and reportUnkeptValues also passes over a parameter that the target
    // lacks.
    if (t < 1)
        return;
    if (Store_Converted_Value(s.j, t))
        convertedLine(s, t);
    else
        storeFailedLine(s, t, text(intErrorCode == cseFactoryMode ? "IDS_90" : "IDS_91"));
}

TParameterConversion::Next TParameterConversion::applyRow(Source& s, const prm_conversion_info& row)
{
    switch (row.idType) {
    case rtCopy: {
        const int32_t t = Find_Target_Parameter(row.target_prm1);
        if (t < 1)
            errorLine(s, text("IDS_49"));
        else if (Store_Converted_Value(s.j, t))
            convertedLine(s, t);
        else
            storeFailedLine(s, t, text("IDS_52"));
        // Next::Row lets later rows send the same source value to further targets.
        return Next::Row;
    }
    case rtDisplayValueRange:
        return valueRangeRow(s, row, true);
    case rtRawValueRange:
        return valueRangeRow(s, row, false);
    case rtUserParameter:
        return userParameterRow(s, row);
    case rtMinimum:
        return boundRow(s, row, true);
    case rtMaximum:
        return boundRow(s, row, false);
    case rtPercentOfFmax:
    case rtGainToPercent:
    case rtPower:
        return scaledRow(s, row, row.idType);
    case rtConditionalCopy:
        return conditionalCopyRow(s, row);
    case rtMultiParameter:
        return multiParameterRow(s, row);
    case rtFixedSetting:
        return fixedSettingRow(s, row);
    case rtUnsupportedSelection:
        return unsupportedSelectionRow(s, row);
    case rtNotAvailable:
        errorLine(s, text("IDS_49"));
        return Next::Row;
    default:
        return Next::Row;
    }
}

// Types 1 and 2: the value to store when the source value lies in the row's range.
TParameterConversion::Next TParameterConversion::valueRangeRow(Source& s, const prm_conversion_info& row, bool display)
{
    // A missing target is passed over without a line, as the row may not even match the source
    // value.
    const int32_t t = Find_Target_Parameter(row.target_prm1);
    if (t < 1)
        return Next::Row;
    bool stored = false;
    if (display) {
        double a = 0, b = 0;
        // Limits that do not read end the parameter, so its remaining rows do not each repeat the
        // same message.
        if (!readDisplay(row.source_value, a) || !readDisplay(row.source_value2, b)) {
            errorLine(s, text("IDS_54"));
            return Next::Parameter;
        }
        if (!inRuleRange(s.display, a, b))
            return Next::Row;
        stored = Store_Converted_Value(s.j, t, kNoRawValue, uncheckedDisplay(row.target_value));
    } else {
        int32_t a = 0, b = 0;
        // The limits, and the target value below, are read in the source's number base: for a
        // hexadecimal parameter "10" means 16.
        if (!readRaw(row.source_value, s.hexadecimal, a) || !readRaw(row.source_value2, s.hexadecimal, b)) {
            errorLine(s, text("IDS_54"));
            return Next::Parameter;
        }
        if (!inRuleRange(s.raw, a, b))
            return Next::Row;
        stored = Store_Converted_Value(s.j, t, uncheckedRaw(row.target_value, s.hexadecimal));
    }
    if (stored)
        convertedLine(s, t);
    else
        storeFailedLine(s, t, text("IDS_52"));
    // A matching display-value range decides the parameter; raw-value ranges all apply in turn.
    return display ? Next::Parameter : Next::Row;
}

// Type 3: a user parameter holds the register address of another parameter,
// which is looked up in the target by its (mapped) number.
TParameterConversion::Next TParameterConversion::userParameterRow(Source& s, const prm_conversion_info& row)
{
    const int32_t t = Find_Target_Parameter(row.target_prm1);
    if (t < 1) {
        errorLine(s, text("IDS_49"));
        return Next::Row;
    }
    bool stored = false;
    // Raw 0 is stored as it is, without looking for a parameter at address 0.
    if (s.raw == 0) {
        stored = Store_Converted_Value(s.j, t, 0);
    } else {
        const int32_t k = Find_Source_Parameter_By_Address(s.raw);
        if (k < 1)
            return Next::Row;
        // In this type source_value is the mapping text, not a limit. The way is from address to
        // source number, to mapped number, to the target's parameter, whose own address is then
        // stored.
        const QString mapped = Get_Mapped_Parameter_Number(
            DriveRecord(run_.Source_Record).Parameters[k]->Parameter_Number, row.source_value);
        const int32_t u = Find_Target_Parameter(mapped);
        if (u < 1) {
            errorLine(s, text("IDS_49"));
            return Next::Row;
        }
        stored = Store_Converted_Value(s.j, t, DriveRecord(run_.Target_Record).Parameters[u]->ADDRESS);
    }
    if (stored)
        convertedLine(s, t);
    else
        storeFailedLine(s, t, text("IDS_48"));
    return Next::Row;
}

// Types 4 and 5: the source value raised to a minimum or lowered to a maximum.
TParameterConversion::Next TParameterConversion::boundRow(Source& s, const prm_conversion_info& row, bool minimum)
{
    const int32_t t = Find_Target_Parameter(row.target_prm1);
    if (t < 1) {
        // Only the minimum row reports a missing target, so a minimum and a maximum row for the
        // same target give one line, not two.
        if (minimum)
            errorLine(s, text("IDS_61"));
        return Next::Row;
    }
    double bound = 0.0;
    // An empty text would read as a bound of 0, so it is tested for separately and reported.
    if (row.target_value.trimmed().isEmpty() || !readDisplay(row.target_value, bound)) {
        errorLine(s, text("IDS_54"));
        return Next::Row;
    }
    // With a minimum of 5, a source value of 3 is stored as 5 and the line gets the suffix; 7 is
    // stored as 7 without it.
    const bool adjusted = minimum ? s.display < bound : s.display > bound;
    const double value = minimum ? std::max(s.display, bound) : std::min(s.display, bound);
    if (Store_Converted_Value(s.j, t, kNoRawValue, value))
        convertedLine(s, t, adjusted ? text(minimum ? "IDS_62" : "IDS_66") : QString());
    else
        storeFailedLine(s, t, text("IDS_52"));
    return Next::Row;
}

// Types 10, 11 and 12: the source's display value scaled.
TParameterConversion::Next TParameterConversion::scaledRow(Source& s, const prm_conversion_info& row, int32_t type)
{
    const int32_t t = Find_Target_Parameter(row.target_prm1);
    if (t < 1)
        return Next::Row;
    double value = s.display;
    QString suffix;
    if (type == rtPercentOfFmax) {
        // A percentage of the source drive's maximum frequency; without that parameter there is nothing to scale by.
        const Drive_Prm_Array& source = DriveRecord(run_.Source_Record);
        // Used as an index into the source's parameters, not as a register address.
        const int32_t f = source.max_freq_motor1_address;
        if (!IsParameterAssigned(source.Parameters, f)) {
            errorLine(s, text("IDS_54"));
            return Next::Row;
        }
        parameter_info fmax;
        format(run_.Source_Record, f, Parameter_Value_Type::Current_Value, fmax);
        // 50 percent with a maximum frequency of 60 gives 30.
        value = s.display * shownNumber(*source.Parameters[f], fmax) / 100.0;
        suffix = text("IDS_69");
    } else if (type == rtGainToPercent) {
        // A gain of 1.5 becomes 150.
        value = s.display * 100.0;
        suffix = text("IDS_71");
    } else {
        // Only kW to HP is scaled: 7.46 kW gives 10 HP. With any other pair of units the number is
        // stored as it is. The target's unit comes from its formatted default value.
        parameter_info targetDefault;
        format(run_.Target_Record, t, Parameter_Value_Type::Def_Value, targetDefault);
        if (s.current.Prm_Unit.toUpper() == u"KW" && targetDefault.Prm_Unit.toUpper() == u"HP")
            value = s.display / 0.746;
    }
    if (Store_Converted_Value(s.j, t, kNoRawValue, value))
        convertedLine(s, t, suffix);
    else
        storeFailedLine(s, t, text("IDS_52"));
    return Next::Row;
}

// Type 13: with the modified-only option a value for a source value in range,
// else (and always without the option) a copy to the same-numbered parameter.
TParameterConversion::Next TParameterConversion::conditionalCopyRow(Source& s, const prm_conversion_info& row)
{
    if (!run_.ModifiedOnly) {
        copyToSameNumber(s);
        return Next::Row;
    }
    const int32_t t = Find_Target_Parameter(row.target_prm1);
    if (t < 1)
        return Next::Row;
    int32_t a = 0, b = 0;
    if (!readRaw(row.source_value, s.hexadecimal, a) || !readRaw(row.source_value2, s.hexadecimal, b)) {
        errorLine(s, text("IDS_54"));
        return Next::Parameter;
    }
    if (!inRuleRange(s.raw, a, b)) {
        // Outside the range the copy goes to the source's own number, not to the target that the
        // row names.
        copyToSameNumber(s);
        return Next::Row;
    }
    if (Store_Converted_Value(s.j, t, uncheckedRaw(row.target_value, s.hexadecimal)))
        convertedLine(s, t);
    else
        storeFailedLine(s, t, text("IDS_52"));
    return Next::Row;
}

// Type 100: one source value split over up to three target parameters.
TParameterConversion::Next TParameterConversion::multiParameterRow(Source& s, const prm_conversion_info& row)
{
    int32_t a = 0, b = 0;
    // The limits are read as decimal even for a hexadecimal source. Both ends count, and the
    // special case of inRuleRange for a single value does not apply here.
    if (!readRaw(row.source_value, false, a) || !readRaw(row.source_value2, false, b)) {
        errorLine(s, text("IDS_54"));
        return Next::Parameter;
    }
    const int32_t r = s.raw;
    if (r < a || r > b)
        return Next::Row;
    // Takes off the ten-thousands: 10150, 20150 and 30150 all leave 150. A value below 10000 stays
    // as it is.
    int32_t m = r;
    if (r >= 30000)
        m = r % 30000;
    else if (r >= 20000)
        m = r - 20000;
    else if (r >= 10000)
        m = r - 10000;
    // When nothing remains, as for 0 or 20000, no target is written and the parameter is done.
    if (m <= 0)
        return Next::Parameter;
    const QString suffix = text("IDS_75");
    auto store = [&](int32_t t, int32_t value, const char* failure) {
        if (Store_Converted_Value(s.j, t, value))
            convertedLine(s, t, suffix);
        else
            storeFailedLine(s, t, text(failure));
    };
    // For 20150 the first target gets the row's fixed value, the second 150 and the third 2, the
    // ten-thousands digit. A target that is not found is left out, so a row can name fewer than
    // three.
    if (const int32_t t1 = Find_Target_Parameter(row.target_prm1); t1 > 0)
        store(t1, uncheckedRaw(row.target_value, false), "IDS_52");
    if (const int32_t t2 = Find_Target_Parameter(row.target_prm2); t2 > 0)
        store(t2, m, "IDS_52");
    if (const int32_t t3 = Find_Target_Parameter(row.target_prm3); t3 > 0)
        store(t3, r / 10000, "IDS_80");
    return Next::Parameter;
}

// Type 900: the target gets a fixed value whatever the source holds.
TParameterConversion::Next TParameterConversion::fixedSettingRow(Source& s, const prm_conversion_info& row)
{
    const int32_t t = Find_Target_Parameter(row.target_prm1);
    if (t < 1)
        return Next::Row;
    if (Store_Converted_Value(s.j, t, uncheckedRaw(row.target_value, s.hexadecimal))) {
        // The line names the target, since the source value has no part in the result. It is
        // formatted after the store and so shows what the target now holds.
        const PRM_Rec& target = *DriveRecord(run_.Target_Record).Parameters[t];
        parameter_info value;
        format(run_.Target_Record, t, Parameter_Value_Type::Current_Value, value);
        noteLine(target.Parameter_Number + u' ' + Fit_Log_Text(target.NAME) + QStringLiteral(" -> ") + value.Prm_Value +
                 value.Prm_Unit_wSp + text("IDS_81"));
        // noteLine does not mark anything as logged, unlike convertedLine. Without these entries
        // reportUnkeptValues could list the parameter again.
        if (logging_) {
            logged_.insert(s.j);
            loggedValue_.insert(t, value.Prm_Value + value.Prm_Unit_wSp);
        }
    } else {
        storeFailedLine(s, t, text("IDS_82"));
    }
    // Ends the parameter even when the store failed; later rows are not tried.
    return Next::Parameter;
}

// Type 998: a source selection the target lacks, replaced by the row's value.
TParameterConversion::Next TParameterConversion::unsupportedSelectionRow(Source& s, const prm_conversion_info& row)
{
    const int32_t t = Find_Target_Parameter(row.target_prm1);
    if (t < 1)
        return Next::Row;
    int32_t a = 0, b = 0;
    if (!readRaw(row.source_value, s.hexadecimal, a) || !readRaw(row.source_value2, s.hexadecimal, b)) {
        errorLine(s, text("IDS_54"));
        return Next::Parameter;
    }
    if (!inRuleRange(s.raw, a, b))
        return Next::Row;
    // A successful store is still written as a note, because the source's selection was replaced;
    // the line shows the selection that was lost.
    if (Store_Converted_Value(s.j, t, uncheckedRaw(row.target_value, s.hexadecimal)))
        errorLine(s, text("IDS_87") + s.current.Prm_Value);
    else
        storeFailedLine(s, t, text("IDS_52"));
    return Next::Parameter;
}

void TParameterConversion::noteLine(const QString& Text)
{
    // The leading blank fills the column in which convertedLine puts its "*". In the silent pass
    // nothing is written, so handlers can call this in both passes.
    if (logging_ && log_)
        log_->AddParagraph(u' ' + Text, TConversionLogStyle::Note);
}

void TParameterConversion::errorLine(const Source& s, const QString& Message)
{
    noteLine(s.number + u' ' + Fit_Log_Text(s.name) + Message);
    // Marks the source parameter as explained, so that reportUnkeptValues gives no second line for
    // it.
    if (logging_)
        logged_.insert(s.j);
}

void TParameterConversion::storeFailedLine(const Source& s, int32_t t, const QString& Message)
{
    if (!logging_ || !log_)
        return;
    // For a refused value the line shows that value as the target would format it, followed by the
    // limits if it lay outside them. The caller's message serves for the other failures.
    if (intErrorCode == cseOutsideLimits || intErrorCode == cseNoSuchSelection) {
        parameter_info tried;
        format(run_.Target_Record, t, Parameter_Value_Type::Other_Value, tried, attempted_);
        const QString value = tried.Prm_Value + tried.Prm_Unit_wSp;
        if (intErrorCode == cseOutsideLimits)
            errorLine(s, text("IDS_97") + value + QStringLiteral(" (") + tried.strMinValue + QStringLiteral(" .. ") +
                             tried.strMaxValue + u')');
        else
            errorLine(s, text("IDS_98") + value);
        return;
    }
    errorLine(s, Message);
}

void TParameterConversion::convertedLine(const Source& s, int32_t t, const QString& Suffix)
{
    if (!logging_ || !log_)
        return;
    const PRM_Rec& target = *DriveRecord(run_.Target_Record).Parameters[t];
    parameter_info now;
    parameter_info def;
    format(run_.Target_Record, t, Parameter_Value_Type::Current_Value, now);
    format(run_.Target_Record, t, Parameter_Value_Type::Def_Value, def);
    // The "*" marks a target that now differs from its default value.
    if (now.Prm_Value != def.Prm_Value)
        log_->AddParagraph(QStringLiteral("*"), TConversionLogStyle::Note);
    else
        log_->AddParagraph(QStringLiteral(" "), TConversionLogStyle::BlueNormal);
    log_->AddRun(s.number + u' ', TConversionLogStyle::BlueNormal);
    // The tabs divide the line into fields. The plain-text log looks for exactly " -> " between
    // two tabs to break a wide line there, so a change here has to be made there too.
    log_->AddRun(Fit_Log_Text(s.name) + QStringLiteral("\t -> \t"), TConversionLogStyle::Normal);
    log_->AddRun(target.Parameter_Number + QStringLiteral("\t "), TConversionLogStyle::BlueNormal);
    log_->AddRun(Fit_Log_Text(target.NAME) + QStringLiteral("\t "), TConversionLogStyle::Normal);
    log_->AddRun(s.current.Prm_Value + s.current.Prm_Unit_wSp + QStringLiteral(" -> ") + now.Prm_Value +
                     now.Prm_Unit_wSp + Suffix,
                 TConversionLogStyle::BlueNormal);
    // The text has to be built as shownValue builds it, value and then unit. reportUnkeptValues
    // compares the two to find targets that a later store changed.
    logged_.insert(s.j);
    loggedValue_.insert(t, now.Prm_Value + now.Prm_Unit_wSp);
}
