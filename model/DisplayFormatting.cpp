/*
 * Turns the raw integers held in parameter and monitor records into display texts, and typed text
 * back into raw integers. The display type picks the format: the value is scaled by the record's
 * multiplier, then shown as a decimal, hexadecimal, time, bit, name or alarm text. Parsing a
 * parameter reads the text, divides by the multiplier, checks the limits and formats the result
 * again through the same path as display. The selection and user-constant lists at the end use the
 * same scaling to find the current entry. Formatting a monitor can change its record, so that call
 * is more than a read.
 */
#include "CatalogueLookups.h"
#include "DisplayFormatting.h"

#include "Catalogue.h"
#include "DriveDllTable.h"
#include "DrvDatabase.h"
#include "GroupEditorRules.h"
#include "ParameterLookup.h"
#include "ProgramGlobals.h"
#include "SharedHelpers.h"

#include <QVariant>
#include <cstdlib>


namespace {

// Compared with the whole display type, before the modulo 1000 used elsewhere: 2005 % 1000 is 5,
// which would otherwise format as hexadecimal.
constexpr int32_t kUserConstantDisplayType = 2005;

QString fixed(double x, int32_t digits)
{
    return FloatToFixedText(digits, x);
}

// Upper-case hexadecimal with at least Digits digits (a negative value shows
// its 32-bit pattern).
QString hex(int32_t x, int digits)
{
    // The cast to unsigned gives negative values their bit pattern: 255 with four digits gives
    // "00FF", while -1 gives "FFFFFFFF", as padding does not shorten a longer text.
    return QString::number(static_cast<uint32_t>(x), 16).toUpper().rightJustified(digits, u'0');
}

// Decimal first, then at least four hexadecimal digits: 256 gives "256 (0100h)".
QString addressText(int32_t address)
{
    return QString::number(address) + QStringLiteral(" (") + hex(address, 4) + QStringLiteral("h)");
}

// Null for an invalid drive number, so callers must test the pointer before using drive data.
const Drive_Prm_Array* driveOf(int32_t Drive_Record)
{
    return IsValidDriveNumber(Drive_Record) ? &DriveRecord(Drive_Record) : nullptr;
}

// The ControlDisplay position of the drive's active control method; 0 for none.
int32_t controlMethodPosition(const Drive_Prm_Array& d)
{
    const Inverter_Control_Method_Rec* method = ControlMethodOfVersion(d, d.Active_Control_Method_Index);
    return method ? method->ControlDisplay_position : 0;
}

// The actual value of the parameter at a role index, or Fallback when the drive has none.
int32_t roleValue(const Drive_Prm_Array& d, int32_t index, int32_t fallback)
{
    // Role indices are 1-based, and anything below 1 means the drive has no such parameter; the
    // test comes first so that the lookup is not made with such an index.
    if (index < 1 || !IsParameterAssigned(d.Parameters, index))
        return fallback;
    return d.Parameters[index]->Actual_Value.Value();
}

// Falls back to format 0 without a drive or without an assigned time-format parameter.
int32_t timeFormatValue(const Drive_Prm_Array* d)
{
    return d ? roleValue(*d, d->TimeFormat_Index, 0) : 0;
}

// Either the display type or edit type 3 is enough. The value of such a parameter is an address to
// be resolved to a name, not a quantity to print.
bool isUserConstant(const PRM_Rec& p, TScriptableValueMode mode)
{
    return p.Display_Type.GetValueByMode(mode) == kUserConstantDisplayType || p.Edit_Type == 3;
}

// A limit of a parameter as text by its display code.
void limitTexts(int32_t code, const PRM_Rec& p, int32_t d, parameter_info& info)
{
    // The limits are scaled like the value itself, so a raw maximum of 4000 with a multiplier of
    // 0.01 is shown as 40.
    const double mult = p.Unit_Multiplier.Value();
    const double lo = p.Min.Value() * mult;
    const double hi = p.Max.Value() * mult;
    switch (code) {
    case 5: {
        const int32_t rlo = RoundHalfAway(lo);
        const int32_t rhi = RoundHalfAway(hi);
        // The upper limit sets the width of both texts, so they line up: a maximum of 255 gives
        // two digits, 256 gives four.
        const int digits = rhi > 255 ? 4 : 2;
        info.strMinValue = hex(rlo, digits);
        info.strMaxValue = hex(rhi, digits);
        break;
    }
    case 10:
    case 12:
        FormatTimeOfDayLocale(RoundHalfAway(lo), true, info.strMinValue);
        FormatTimeOfDayLocale(RoundHalfAway(hi), true, info.strMaxValue);
        break;
    // Twelve-hour times get the whole day as their range, whatever limits the record holds.
    case 11:
    case 13:
        info.strMinValue = QStringLiteral("12:00AM");
        info.strMaxValue = QStringLiteral("11:59PM");
        break;
    // On this signed display the sign is turned round: "+" stands for a value below zero, as in
    // valueText and ReadParameterValueText.
    case 212:
        info.strMinValue = fixed(0.0, d);
        info.strMaxValue = u'+' + fixed(hi, d);
        break;
    default:
        info.strMinValue = fixed(lo, d);
        info.strMaxValue = fixed(hi, d);
        break;
    }
    // The width is measured on the decimal texts for every code, including those whose limits were
    // written as hexadecimal or times above. One place is taken off for the decimal separator when
    // there are decimals: "400.00" counts as 5. A minus sign counts as a place.
    const QString maxText = fixed(hi, d);
    const QString minText = fixed(lo, d);
    info.maxPrmWidth = static_cast<int32_t>(std::max(maxText.size(), minText.size())) - (d > 0 ? 1 : 0);
}

// Gives the unscaled value. The current, previous and default values follow the mode; the drive's
// and the temporary value have no modes, and other is used just for Other_Value.
int32_t chosenRaw(const PRM_Rec& p, Parameter_Value_Type type, int32_t other, TScriptableValueMode mode)
{
    switch (type) {
    case Parameter_Value_Type::Current_Value:
        return p.Actual_Value.GetValueByMode(mode);
    case Parameter_Value_Type::Prev_Value:
        return p.Previous_Value.GetValueByMode(mode);
    case Parameter_Value_Type::Def_Value:
        return p.default_value.GetValueByMode(mode);
    case Parameter_Value_Type::Other_Value:
        return other;
    case Parameter_Value_Type::Drive_Actual_Value:
        return p.Drive_Value;
    case Parameter_Value_Type::Temporary_Value:
        return p.Temp_Value;
    }
    // Reached only with a value outside the enumerators, since each of them returns above.
    return 0;
}

// Takes the same value in three forms: v scaled, r rounded for hexadecimal and times, and d as the
// number of decimals. Codes without a case print as a plain decimal.
QString valueText(int32_t code, const PRM_Rec& p, double v, int32_t r, int32_t d, TScriptableValueMode mode,
                  const Drive_Prm_Array* drive)
{
    QString text;
    switch (code) {
    case 2:
        return fixed(std::abs(v), 0);
    case 4:
        return fixed(std::abs(v), d);
    case 5:
        // The width follows the maximum and not the value, so 10 shows as "0A" up to a maximum of
        // 255 and as "000A" above it.
        return hex(r, p.Max.GetValueByMode(mode) > 255 ? 4 : 2);
    case 10:
    case 12:
        FormatTimeOfDayLocale(r, true, text);
        return text;
    case 11:
        FormatTimeOfDayLocale(r, false, text);
        return text;
    // These codes use the format chosen by the drive's own time-format parameter, unlike the
    // locale-based cases above.
    case 13:
    case 14:
        FormatTimeOfDay(r, timeFormatValue(drive), text);
        return text;
    // The magnitude is printed and "+" is put before negative values: -5.0 shows as "+5.0" and 5.0
    // as "5.0". ReadParameterValueText undoes this when the text is typed back.
    case 212:
        return (v < 0 ? QStringLiteral("+") : QString()) + fixed(std::abs(v), d);
    default:
        return fixed(v, d);
    }
}

// Formats a raw value of a parameter with its committed attributes.
QString formattedRaw(int32_t Drive_Record, const PRM_Rec& p, Parameter_Value_Type type, int32_t raw)
{
    // A full parameter_info is built and just its value text kept; raw has an effect only when
    // type is Other_Value.
    parameter_info info;
    FormatParameterInfo(Drive_Record, p, type, raw, TScriptableValueMode::svmValue, info);
    return info.Prm_Value;
}

} // namespace

void FormatParameterInfo(int32_t Drive_Record, const PRM_Rec& PRM, Parameter_Value_Type ValueType, int32_t OtherValue,
                         TScriptableValueMode Mode, parameter_info& Info)
{
    const Drive_Prm_Array* drive = driveOf(Drive_Record);
    // Thousands in the display type do not affect the format, so 1005 and 5 are both code 5.
    const int32_t code = PRM.Display_Type.GetValueByMode(Mode) % 1000;
    const int32_t d = std::abs(PRM.Display_Digits.GetValueByMode(Mode));

    Info.Prm_Number = PRM.Parameter_Number;
    Info.Prm_Title = PRM.NAME;
    Info.Prm_Addr = addressText(PRM.ADDRESS);
    Info.Prm_Display = PRM.Display_Flag.Value();
    Info.Number_of_Digits = d;
    Info.Prm_Multiplier = PRM.Unit_Multiplier.Value();
    limitTexts(code, PRM, d, Info);

    const double mult = PRM.Unit_Multiplier.GetValueByMode(Mode);
    const int32_t raw = chosenRaw(PRM, ValueType, OtherValue, Mode);
    // Everything shown comes from this scaled value, while Prm_Actual_Value above all keeps the
    // unscaled one: raw 125 with a multiplier of 0.1 gives "125" there and 12.5 here.
    const double v = raw * mult;
    Info.Prm_Actual_Value = fixed(raw, 0);
    Info.PrmRealActualValue = v;
    Info.Prm_Default_Value = fixed(PRM.default_value.GetValueByMode(Mode) * mult, d);
    Info.Prm_Info.clear();
    const int32_t r = RoundHalfAway(v);

    QString text;
    QString userConstantName;
    // The rounded value is an address here. Zero, an unknown address or a missing drive leaves the
    // dashes.
    if (isUserConstant(PRM, Mode)) {
        text = QStringLiteral("-----");
        if (r != 0 && drive) {
            const int32_t pi = FindParameterByAddress(Drive_Record, r);
            // A parameter takes precedence: monitors are searched only when no parameter has the
            // address, and -1 marks the search as skipped.
            const int32_t mi = pi > 0 ? -1 : FindMonitorByAddress(Drive_Record, r);
            if (pi > 0) {
                text = drive->Parameters[pi]->Parameter_Number;
                userConstantName = drive->Parameters[pi]->NAME;
            } else if (mi > 0) {
                text = drive->Monitors[mi]->Monitor_Number;
                userConstantName = drive->Monitors[mi]->NAME_FULL;
            }
            Info.Prm_Info = userConstantName;
        }
    } else {
        text = valueText(code, PRM, v, r, d, Mode, drive);
    }

    const QString unit = PRM.Unit_Name.GetValueByMode(Mode);
    // Times carry no unit. Both unit fields are cleared because Info may still hold texts from an
    // earlier call.
    if (code >= 12 && code <= 14) {
        Info.Prm_Unit.clear();
        Info.Prm_Unit_wSp.clear();
    } else {
        Info.Prm_Unit = unit;
        Info.Prm_Unit_wSp = unit.isEmpty() ? QString() : u' ' + unit;
    }
    Info.Prm_Value = text;

    Info.Prm_Select_Index = -1;
    // Counts just the selections within the limits, so the index is a 0-based position among
    // those. With values 0, 1, 2, 3 and a minimum of 1, value 2 gets index 1, because 0 is
    // skipped.
    int32_t counter = -1;
    // Capped by the array size; the selection arrays are used from index 1.
    const int32_t total = std::min(PRM.Selections.Total_Selections.GetValueByMode(Mode), kMaxSelections);
    for (int32_t i = 1; i <= total; ++i) {
        const int32_t s = PRM.Selections.SelectionData[i].GetValueByMode(Mode);
        if (s < PRM.Min.Value() || s > PRM.Max.Value())
            continue;
        ++counter;
        // The selection is matched against the scaled, rounded value, and its text replaces
        // whatever Prm_Info held.
        if (s == r) {
            Info.Prm_Info = PRM.Selections.SelectionStrArray[i].GetValueByMode(Mode);
            Info.Prm_Select_Index = counter;
            break;
        }
    }
    // No selection in range gives 0. If some were in range but none matched, the index stays -1,
    // so the two cases can be told apart.
    if (counter == -1)
        Info.Prm_Select_Index = 0;

    Info.Prm_Search_Str = PRM.Parameter_Number + u' ' + PRM.NAME + u' ' + text + u' ' + Info.Prm_Unit + u' ' +
                          userConstantName;
}

void FormatMonitorInfo(int32_t Drive_Record, MON_Rec& MON, bool AsBit, monitor_info& Info)
{
    const Drive_Prm_Array* drive = driveOf(Drive_Record);
    Info.Mon_Number = MON.Monitor_Number;
    Info.Mon_Title = MON.NAME;
    Info.Mon_Addr = addressText(MON.ADDRESS);
    Info.Mon_Bit = false;

    // The reference monitors take the scaling of the drive's local reference parameter.
    if (drive && drive->local_reference_address > 0 && IsParameterAssigned(drive->Parameters, drive->local_reference_address)) {
        // Without an active version the mode is 0, so neither flag is set and both reference
        // monitors take the parameter's scaling.
        const Inverter_Flash_Version_Rec* version = ActiveVersionOf(*drive);
        const int32_t mode = version ? version->OperatorControlMode : 0;
        const bool keepHz = (mode & 0x8000) != 0;
        const bool hundredths = (mode & 0x4000) != 0;
        // Flag 0x4000 stops the change for both monitors, while 0x8000 stops it just for 10000.
        if ((MON.FixedID == 1001 || (MON.FixedID == 10000 && !keepHz)) && !hundredths) {
            const PRM_Rec& ref = *drive->Parameters[drive->local_reference_address];
            // Written into the monitor record itself, so it outlasts this call. It has to come
            // before the multiplier, digits and limits are read below.
            MON.Unit_Multiplier.SetValue(ref.Unit_Multiplier.Value());
            MON.Unit_Name = ref.Unit_Name.Value();
            MON.Max = ref.Max.Value();
            MON.Display_Digits.SetValue(ref.Display_Digits.Value());
            // Equal and valid limit indices give a symmetric range: a maximum of 6000 makes the
            // minimum -6000. A negative minimum in turn makes the step below read the value as
            // signed.
            MON.Min = (MON.MinPRMIndex == MON.MaxPRMIndex && MON.MinPRMIndex >= 1) ? -ref.Max.Value() : ref.Min.Value();
        }
    }

    const double mult = MON.Unit_Multiplier.Value();
    const int32_t d = std::abs(MON.Display_Digits.Value());
    Info.Mon_Min_Value = MON.Min * mult;
    Info.Mon_Max_Value = MON.Max * mult;
    Info.Mon_Multiplier = mult;
    Info.Number_of_Digits = d;
    Info.Mon_Min_ValueStr = fixed(Info.Mon_Min_Value, d);
    Info.Mon_Max_ValueStr = fixed(Info.Mon_Max_Value, d);

    // Reads the low 16 bits as a signed word where the monitor can be negative: 65526 (0xFFF6)
    // becomes -10. The result is stored back, and a second pass gives -10 again because the low
    // word is unchanged.
    if ((MON.Min < 0 || MON.Display_Type == 1 || MON.Display_Type == 3) && (MON.Actual_Value & 0x8000) != 0)
        MON.Actual_Value = static_cast<int16_t>(static_cast<uint16_t>(MON.Actual_Value & 0xFFFF));

    // Shown as a bit, the monitor keeps its own display type.
    const int32_t code = AsBit ? 6 : MON.Display_Type;
    double v;
    // Code 10 is a share of the maximum, with 8192 as the whole: 4096 with a maximum of 1000 and a
    // multiplier of 0.1 gives 50. The product is formed in 64 bits so that it cannot overflow.
    // Times stay unscaled, and so do values whose multiplier is not positive.
    if (code == 10)
        v = static_cast<double>(static_cast<int64_t>(MON.Actual_Value) * MON.Max) * mult / 8192.0;
    else if (code >= 12 && code <= 14)
        v = MON.Actual_Value;
    else
        v = mult > 0 ? MON.Actual_Value * mult : MON.Actual_Value;
    Info.Mon_Actual_Value = v;
    const int32_t r = RoundHalfAway(v);

    QString text;
    switch (code) {
    case 0:
        text = QStringLiteral("------");
        break;
    case 2:
    case 100:
        text = fixed(std::abs(v), 0);
        break;
    case 4:
        text = fixed(std::abs(v), d);
        break;
    case 5:
        text = hex(r, MON.Max <= 255 ? 2 : 4);
        break;
    case 6: {
        // The range check keeps the shift within 32 bits, since a larger or negative one is
        // undefined. With bit position 2 the mask is 4, so a value of 5 has the bit set.
        const uint32_t mask = (MON.Bit_Position >= 0 && MON.Bit_Position <= 31) ? (1u << MON.Bit_Position) : 0u;
        const bool set = (static_cast<uint32_t>(MON.Actual_Value) & mask) == mask;
        Info.Mon_Addr = addressText(MON.ADDRESS) + QStringLiteral(" bit ") + QString::number(MON.Bit_Position);
        Info.Mon_Bit = set;
        if (set)
            text = MON.On_Bit_Name_Eng.isEmpty() ? QStringLiteral("1") : MON.On_Bit_Name_Eng;
        else
            text = MON.Off_Bit_Name_Eng.isEmpty() ? QStringLiteral("0") : MON.Off_Bit_Name_Eng;
        // Replaces the scaled value stored above, so the number agrees with the bit shown.
        Info.Mon_Actual_Value = set ? 1 : 0;
        break;
    }
    case 7: {
        // The number of the highest bit to show, chosen from the maximum: 255 gives 7 and 15 gives
        // 3. The exact matches on 1000 and 4096 must come before the test for more than 255, which
        // would give them 15.
        int32_t top = 0;
        if (MON.Max == 1000 && !(drive && IsLibraryServed(*drive)))
            top = 7;
        else if (MON.Max == 4096)
            top = 11;
        else if (MON.Max > 255)
            top = 15;
        else if (MON.Max > 128)
            top = 7;
        else if (MON.Max > 64)
            top = 6;
        else if (MON.Max > 32)
            top = 5;
        else if (MON.Max > 16)
            top = 4;
        else if (MON.Max > 8)
            top = 3;
        else if (MON.Max > 4)
            top = 2;
        else if (MON.Max > 2)
            top = 1;
        FormatBinaryWord(static_cast<uint32_t>(r), top, text);
        break;
    }
    case 8: {
        // The value is a parameter's address. Without a drive the result is -1, which also keeps
        // the next line from using the null pointer.
        const int32_t pi = drive ? FindParameterByAddress(Drive_Record, MON.Actual_Value) : -1;
        text = pi > 0 ? drive->Parameters[pi]->Parameter_Number : QStringLiteral("-----");
        break;
    }
    case 9:
    case 500: {
        ALARM_Rec alarm;
        // The record is passed whole because GetAlarmInfo looks at its display type as well as its
        // value.
        GetAlarmInfo(Drive_Record, MON, false, alarm);
        text = alarm.AlarmCode;
        break;
    }
    case 12:
    case 13:
    case 14:
    case 102:
        // The drive's time format is used if it has a parameter for it, else the locale's.
        if (drive && drive->TimeFormat_Index >= 1)
            FormatTimeOfDay(r, timeFormatValue(drive), text);
        else
            FormatTimeOfDayLocale(r, false, text);
        break;
    case 15:
    case 101:
        // Date format 100 is used where the drive is missing or has no date-format parameter.
        FormatMonthDay(r, (drive && drive->DateFormat_Index >= 1) ? roleValue(*drive, drive->DateFormat_Index, 100) : 100,
                       text);
        break;
    case 16:
        LocalDayName(r, text);
        break;
    case 103:
        EnglishDayName(r, text);
        break;
    case 140: {
        // The low byte is shown in decimal and the high byte in hexadecimal, low byte first:
        // 0x1A05 gives "05-1A".
        const int32_t low = MON.Actual_Value & 0xFF;
        const int32_t high = (MON.Actual_Value >> 8) & 0xFF;
        text = QString::number(low).rightJustified(2, u'0') + u'-' + hex(high, 2);
        break;
    }
    default:
        text = fixed(v, d);
        break;
    }

    // These codes show no unit, though the search text below still includes the record's unit
    // name.
    if (code == 0 || code == 15 || code == 16) {
        Info.Mon_Unit.clear();
        Info.Mon_Unit_wSp.clear();
    } else {
        Info.Mon_Unit = MON.Unit_Name;
        Info.Mon_Unit_wSp = MON.Unit_Name.isEmpty() ? QString() : u' ' + MON.Unit_Name;
    }
    Info.Mon_Value = text;
    Info.Mon_Info.clear();
    Info.Mon_Search_Str = MON.Monitor_Number + u' ' + MON.NAME + u' ' + text + u' ' + MON.Unit_Name;
}

TValueTextKind ParameterValueTextKind(const PRM_Rec& PRM, TScriptableValueMode Mode)
{
    // Tested first because the text is then a parameter or monitor number, or dashes, whatever the
    // display type says about keys.
    if (isUserConstant(PRM, Mode))
        return TValueTextKind::NotANumber;
    // A value's text is a number where its edit takes the keys of one.
    switch (EditorKeyFilterOf(PRM.Display_Type.GetValueByMode(Mode))) {
    case TEditorKeyFilter::Keylock:
        return TValueTextKind::Number;
    case TEditorKeyFilter::Keylock_Plus_Negative:
        return TValueTextKind::PlusNegativeNumber;
    case TEditorKeyFilter::Keylock_Hex:
    case TEditorKeyFilter::None:
        break;
    }
    return TValueTextKind::NotANumber;
}

// The codes listed are those FormatMonitorInfo renders as something other than a decimal number. A
// new code of that kind must be added here too, since unlisted codes count as numbers. It judges
// the monitor's own type, not its display as a bit.
TValueTextKind MonitorValueTextKind(const MON_Rec& MON)
{
    switch (MON.Display_Type) {
    case 0:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 500:
    case 12:
    case 13:
    case 14:
    case 102:
    case 15:
    case 101:
    case 16:
    case 103:
    case 140:
        return TValueTextKind::NotANumber;
    default:
        return TValueTextKind::Number;
    }
}

bool ReadParameterValueText(int32_t DisplayType, const QString& Text, double& Number)
{
    const int32_t code = DisplayType % 1000;
    int32_t readCode = 0;
    if (code == 5) {
        int32_t value = 0;
        // The "$" prefix makes the conversion read the digits as hexadecimal, so "1F" gives 31.
        if (!TryStrToInt(u'$' + Text, value))
            return false;
        Number = value;
        return true;
    }
    QString t = Text;
    bool pm = false;
    // Without its colon a time reads as a plain number, hours times 100 plus minutes: "12:30"
    // becomes 1230.
    if (code >= 10 && code <= 13)
        t.remove(u':');
    if (code == 11 || code == 13) {
        qsizetype at = t.indexOf(QStringLiteral("AM"));
        if (at >= 0) {
            t.remove(at, 2);
        } else if ((at = t.indexOf(QStringLiteral("PM"))) >= 0) {
            t.remove(at, 2);
            pm = true;
        }
    } else if (code == 212 && !t.isEmpty()) {
        // A leading "+" marks a value below zero; any later one is dropped.
        const QChar first = t[0];
        // The first character is set aside so that just the later plus signs go: "+1+2" becomes
        // "+12" and then "-12".
        t = first + t.mid(1).remove(u'+');
        if (first == u'+')
            t[0] = u'-';
    }
    // Read into a local variable, so that Number keeps its value when the text does not read.
    double number = 0.0;
    StrToFloatAnySeparator(t, number, readCode);
    if (readCode != 0)
        return false;
    // An afternoon time gets 1200 added before it is normalized: "01:30PM" is 130 + 1200 = 1330.
    if (code >= 10 && code <= 13)
        number = NormalizeTimeOfDay(RoundHalfAway(number + (pm ? 1200.0 : 0.0)));
    Number = number;
    return true;
}

// Returns 0 when the value was stored, 1 below the minimum, 2 above the maximum and 4 when the
// text does not read. Text is rewritten in every case, so callers can show it straight away;
// Target changes only on 0.
int32_t ParseParameterText(int32_t Drive_Record, const PRM_Rec& PRM, QString& Text, TScriptableInteger& Target,
                           bool AllowBelowMin)
{
    double number = 0.0;
    const bool ok = ReadParameterValueText(PRM.Display_Type.Value(), Text, number);
    if (!ok) {
        // Unreadable input is replaced by the previous value's text; the 0 is not used for that
        // value type.
        Text = formattedRaw(Drive_Record, PRM, Parameter_Value_Type::Prev_Value, 0);
        return 4;
    }
    const double mult = PRM.Unit_Multiplier.Value();
    // Back to raw units: "12.5" with a multiplier of 0.1 gives 125. Rounding absorbs the
    // floating-point error of the division, and a zero multiplier skips the division.
    const int32_t raw = RoundHalfAway(mult == 0.0 ? number : number / mult);
    // AllowBelowMin lifts just the lower limit; the upper one below still applies.
    if (raw < PRM.Min.Value() && !AllowBelowMin) {
        Text = formattedRaw(Drive_Record, PRM, Parameter_Value_Type::Other_Value, PRM.Min.Value());
        return 1;
    }
    if (raw > PRM.Max.Value()) {
        Text = formattedRaw(Drive_Record, PRM, Parameter_Value_Type::Other_Value, PRM.Max.Value());
        return 2;
    }
    Target.SetValue(raw);
    // Formatted from the stored integer, so the text shows what was kept, including any rounding
    // of extra decimals.
    Text = formattedRaw(Drive_Record, PRM, Parameter_Value_Type::Other_Value, raw);
    return 0;
}

void GetAlarmInfo(int32_t Drive_Record, const MON_Rec& MON, bool WithCell, ALARM_Rec& Alarm)
{
    // Set before the lookup, so that a missing drive or an unmatched code in the drive's own table
    // leaves dashes and an id of -1.
    Alarm.Alarm_Id = -1;
    Alarm.AlarmName = QStringLiteral("-");
    Alarm.AlarmCode = QStringLiteral("-");
    // Type 500 alarms are looked up in a range of their own: value 5 becomes code 1000005.
    const int32_t code = MON.Actual_Value + (MON.Display_Type == 500 ? 1000000 : 0);
    const Drive_Prm_Array* drive = driveOf(Drive_Record);
    if (!drive)
        return;
    // The library's answer is final: neither the drive's alarm table nor the cell suffix below is
    // applied.
    if (IsLibraryServed(*drive)) {
        TDDB::GetFaultInfo_DLL(code, Alarm);
        return;
    }
    // With a cell, the low 12 bits are the alarm and the next four the cell: 0x2005 is alarm 5 in
    // cell 2, "B1".
    const int32_t key = WithCell ? (code & 0xFFF) : code;
    const int32_t count = std::min(drive->Number_of_Alarms, kMaxAlarms);
    for (int32_t i = 1; i <= count; ++i) {
        const ALARM_Rec* a = drive->Alarms[i];
        if (a && a->Alarm_Id == key) {
            // A copy, so the cell suffix added below does not reach the drive's own table.
            Alarm = *a;
            break;
        }
    }
    // Added even if no alarm matched, giving a code such as "- (Cell B1)".
    if (WithCell) {
        const QString cell = GetCellName((code >> 12) & 0xF);
        if (!cell.isEmpty()) {
            Alarm.AlarmName += QStringLiteral(" Cell ") + cell;
            Alarm.AlarmCode += QStringLiteral(" (Cell ") + cell + u')';
        }
    }
}

QString GetCellName(int32_t CellCode)
{
    static const char* const names[] = {"A1", "B1", "C1", "A2", "B2", "C2", "A3", "B3",
                                        "C3", "A4", "B4", "C4", "A5", "B5", "C5"};
    // Cell codes start at 1, so code 4 is names[3], "A2"; 0 and anything above 15 give an empty
    // name, which callers take as no cell.
    if (CellCode < 1 || CellCode > 15)
        return {};
    return QString::fromLatin1(names[CellCode - 1]);
}

int32_t ParameterSelectionChoices(int32_t Drive_Record, const PRM_Rec& PRM, Parameter_Value_Type ValueType,
                                  QList<TSelectionChoice>* Choices)
{
    // The starting answer, returned if nothing matches: -1 for an editable list, 0 otherwise. A
    // match replaces either one.
    int32_t result = PRM.Selections.SelectionEditType == 1 ? -1 : 0;
    if (!Choices)
        return result;
    const double mult = PRM.Unit_Multiplier.Value();
    // Any value type other than Def_Value selects by the actual value.
    const int32_t target = RoundHalfAway(
        (ValueType == Parameter_Value_Type::Def_Value ? PRM.default_value.Value() : PRM.Actual_Value.Value()) * mult);
    Choices->clear();
    const Drive_Prm_Array* drive = driveOf(Drive_Record);
    if (!drive)
        return result;
    const int32_t pos = controlMethodPosition(*drive);
    const bool library = IsLibraryServed(*drive);
    const Drive_Series_Rec* series = ActiveSeriesOf(*drive);
    const bool hasAccessLevel = drive->access_level_address > 0 &&
                                IsParameterAssigned(drive->Parameters, drive->access_level_address);
    // Advanced means that the access-level parameter holds exactly the series' advanced-mode
    // value; without a known series it is false.
    const bool advanced = hasAccessLevel && series &&
                          static_cast<uint32_t>(roleValue(*drive, drive->access_level_address, -1)) ==
                              series->Advanced_Mode_Data;
    const int32_t code = PRM.Display_Type.Value() % 1000;
    const int32_t total = std::min(PRM.Selections.Total_Selections.Value(), kMaxSelections);

    for (int32_t i = 1; i <= total; ++i) {
        const int32_t s = PRM.Selections.SelectionData[i].Value();
        // The control method's position is a 1-based place in each selection's mask. Without one,
        // or with a mask too short to reach it, the selection is left out.
        if (pos < 1)
            continue;
        const QString mask = PRM.Selections.ControlDisplay[i].Value();
        if (mask.size() < pos)
            continue;
        const bool inRange = s >= PRM.Min.Value() && s <= PRM.Max.Value();
        if (library) {
            int32_t shown = 0;
            // The library decides instead of the mask character: the call must return 0 and report
            // 1. The range is tested first, so the library is not asked about values outside the
            // limits.
            if (!inRange || CallDriveDll(DriveDllFunctions.SelVal_GetDisp, PRM.ID, s, &shown) != 0 || shown != 1)
                continue;
        } else {
            if (!hasAccessLevel || !inRange)
                continue;
            const QChar c = mask[pos - 1];
            // Mask characters 1 to 9 and A to E, in either case, admit the entry; F does so just
            // in advanced mode, and others such as "0" hide it.
            const char16_t top = advanced ? u'F' : u'E';
            const bool shown = (c >= u'1' && c <= u'9') || (c >= u'A' && c.unicode() <= top) ||
                               (c >= u'a' && c.unicode() <= top + (u'a' - u'A'));
            if (!shown)
                continue;
        }
        QString prefix;
        if (!isUserConstant(PRM, TScriptableValueMode::svmValue)) {
            // The value goes before the text: 5 gives "05:" in hexadecimal or with a decimal
            // maximum up to 100, and "5:" with a decimal maximum of 200.
            if (code == 5)
                prefix = hex(s, PRM.Max.Value() > 255 ? 4 : 2);
            else
                prefix = (PRM.Max.Value() <= 100 && s >= 0 && s < 10 ? QStringLiteral("0") : QString()) +
                         QString::number(s);
            prefix += u':';
        }
        Choices->append({prefix + PRM.Selections.SelectionStrArray[i].Value(), s});
        // There is no break, so the last of several entries with the same value gives the
        // position.
        if (s == target)
            result = static_cast<int32_t>(Choices->size()) - 1;
    }
    return result;
}

int32_t UserConstantChoices(int32_t Drive_Record, const PRM_Rec& PRM, QStringList* Texts)
{
    if (!Texts)
        return 0;
    const int32_t target = RoundHalfAway(PRM.Actual_Value.Value() * PRM.Unit_Multiplier.Value());
    Texts->clear();
    const Drive_Prm_Array* drive = driveOf(Drive_Record);
    if (!drive)
        return 0;
    // -1 means no match yet, which lets the first matching entry win; it is turned into 0 on
    // return.
    int32_t result = -1;
    const int32_t total = std::min(drive->Total_User_Constants, kMaxUserConstants);
    const UserPrm& list = drive->User_Constant_Selections;
    for (int32_t k = 1; k <= total; ++k) {
        const int32_t index = list.PrmIndexArray[k];
        QString text = QStringLiteral("-----");
        // The flag tells which table the index belongs to. An unresolved index still adds a line
        // of dashes, so that text k - 1 stays in step with list entry k.
        if (index != 0 && list.boolMonitor[k]) {
            if (index >= 1 && index <= kMaxMonitors && drive->Monitors[index])
                text = drive->Monitors[index]->Monitor_Number + u' ' + drive->Monitors[index]->NAME_FULL;
        } else if (index != 0 && IsParameterAssigned(drive->Parameters, index)) {
            text = drive->Parameters[index]->Parameter_Number + u' ' + drive->Parameters[index]->NAME;
        }
        Texts->append(text);
        // Matched by address, as the parameter's value is an address and not a list index.
        if (result < 0 && list.PrmAddrData[k] == target)
            result = k - 1;
    }
    return result < 0 ? 0 : result;
}
