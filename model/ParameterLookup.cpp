/*
 * Translates numeric codes into display numbers and finds parameters and monitors in a drive's
 * record. The searches run from index 1 upward, return the first match and report failure as -1,
 * except for the variant that turns it into 0. Functions given a drive number check it before
 * fetching the record.
 */
#include "ParameterLookup.h"

#include <algorithm>

namespace {

// Group letters by letter code; 0 where the code is invalid.
QChar letterOfCode(int32_t code)
{
    // A 0 entry becomes a null QChar, the same answer as for a code outside 0 to 26, so
    // FormatConstantNumber needs only one test for both.
    static const char16_t letters[27] = {0,   u'A', u'b', u'C', u'd', u'E', u'F', 0,   u'H', 0,   0,   0,   u'L', 0,
                                         u'n', u'o', u'P', u'q', u'r', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z'};
    if (code < 0 || code > 26)
        return QChar();
    return QChar(letters[code]);
}

QString numberTail(int32_t digit, int32_t number)
{
    // The digit is written in base 16, so values from 10 to 15 stay one character: 11 and 5 give
    // B-05.
    return QString::number(digit, 16).toUpper() + u'-' + QString::number(number).rightJustified(2, u'0');
}

} // namespace

bool FormatConstantNumber(int32_t Code, QString& Text)
{
    const int32_t a = Code % 100000;
    // The code splits into letter, digit and two-digit number: 1105 gives A1-05. From 30000 on, 10
    // is added to the digit, so 31105 gives AB-05.
    const int32_t m = a % 30000;
    const QChar letter = letterOfCode(m / 1000);
    if (letter.isNull() || a < 0) {
        Text = QStringLiteral("@@-@@");
        return false;
    }
    const int32_t digit = (m % 1000) / 100 + (a >= 30000 ? 10 : 0);
    Text = letter + numberTail(digit, m % 100);
    return true;
}

bool FormatMonitorNumber(int32_t Code, QString& Text)
{
    const int32_t a = Code % 100000;
    if (a < 0 || (a % 30000) / 1000 != 21) {
        Text = QStringLiteral("@");
        return false;
    }
    // Takes off the whole thousands: 21105 leaves 105 and gives U1-05, while 51105 also leaves 105
    // but gives UB-05. The check above keeps the divisor at 21000 or more, so it cannot be zero.
    const int32_t rest = a % ((a / 1000) * 1000);
    const int32_t digit = rest / 100 + (a >= 30000 ? 10 : 0);
    Text = QStringLiteral("U") + numberTail(digit, rest % 100);
    return true;
}

bool IsValidDriveNumber(int32_t Drive_Record)
{
    return Drive_Record >= 1 && Drive_Record <= kMaxDrives;
}

bool IsParameterAssigned(const Array_PRM& Parameters, int32_t Index)
{
    // The bounds test comes first so that an index out of range never reaches the array.
    return Array_PRM::inBounds(Index) && Parameters[Index] != nullptr;
}

bool HasRegister(const PRM_Rec& Parameter)
{
    return Parameter.ADDRESS > 0;
}

namespace {

template <typename Match>
int32_t findParameter(int32_t Drive_Record, Match match)
{
    if (!IsValidDriveNumber(Drive_Record))
        return -1;
    const Drive_Prm_Array& d = DriveRecord(Drive_Record);
    // The stored count is capped so that the loop never goes past kMaxParameters; empty slots are
    // stepped over without calling match.
    const int32_t count = std::min(d.Number_of_Parameters, kMaxParameters);
    for (int32_t i = 1; i <= count; ++i) {
        const PRM_Rec* p = d.Parameters[i];
        if (p && match(*p))
            return i;
    }
    return -1;
}

} // namespace

int32_t FindParameterByNumber(int32_t Drive_Record, const QString& Number)
{
    const QString wanted = Number.toUpper();
    // Parameters without Visible_Prm are not found this way; letter case does not matter, so a1-05
    // finds A1-05.
    return findParameter(Drive_Record,
                         [&](const PRM_Rec& p) { return p.Visible_Prm && p.Parameter_Number.toUpper() == wanted; });
}

int32_t FindParameterByAddress(int32_t Drive_Record, int32_t Address)
{
    return findParameter(Drive_Record,
                         [&](const PRM_Rec& p) { return p.Visible_Prm && HasRegister(p) && p.ADDRESS == Address; });
}

int32_t FindParameterByAddressAny(int32_t Drive_Record, int32_t Address)
{
    // Leaves out the Visible_Prm test, so parameters that FindParameterByAddress passes over are
    // found; HasRegister keeps address 0 from matching.
    return findParameter(Drive_Record, [&](const PRM_Rec& p) { return HasRegister(p) && p.ADDRESS == Address; });
}

int32_t FindParameterByAddressOrZero(int32_t Drive_Record, int32_t Address)
{
    // Index 0 is free to mean not found because the search starts at 1.
    return std::max(FindParameterByAddressAny(Drive_Record, Address), 0);
}

int32_t FindParameterByID(int32_t Drive_Record, int32_t ID)
{
    return findParameter(Drive_Record, [&](const PRM_Rec& p) { return p.ID == ID; });
}

int32_t FindMonitorByAddress(int32_t Drive_Record, int32_t Address)
{
    if (!IsValidDriveNumber(Drive_Record))
        return -1;
    const Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const int32_t count = std::min(d.Number_of_Monitors, kMaxMonitors);
    for (int32_t i = 1; i <= count; ++i) {
        const MON_Rec* m = d.Monitors[i];
        if (m && m->Visible_Mon && m->ADDRESS == Address)
            return i;
    }
    return -1;
}

int32_t GetDriveParameterIntAttribute(const Drive_Prm_Array& Drive, int32_t Index, int32_t Kind)
{
    // 0 also answers an unassigned index or an unknown Kind, so a caller cannot tell these from a
    // stored 0.
    if (!IsParameterAssigned(Drive.Parameters, Index))
        return 0;
    const PRM_Rec& p = *Drive.Parameters[Index];
    switch (Kind) {
    case 0:
        return p.Actual_Value.loiValue;
    case 1:
        return p.default_value.loiValue;
    case 2:
        return p.Display_Flag.loiValue;
    case 3:
        return p.Display_Type.loiValue;
    case 4:
        return p.Max.loiValue;
    case 5:
        return p.Min.loiValue;
    case 6:
        return p.Previous_Value.loiValue;
    case 7:
        return p.Select_Id.loiValue;
    case 8:
        return p.Unit_Id.loiValue;
    default:
        return 0;
    }
}

int32_t GetParameterIntAttribute(int32_t Drive_Record, int32_t Index, int32_t Kind)
{
    if (!IsValidDriveNumber(Drive_Record))
        return 0;
    return GetDriveParameterIntAttribute(DriveRecord(Drive_Record), Index, Kind);
}

void GetDriveParameterTextAttribute(const Drive_Prm_Array& Drive, int32_t Index, QString& Text, int32_t Kind)
{
    // Cleared first, so an unassigned index or a Kind other than 0 leaves no earlier text behind.
    Text.clear();
    if (Kind == 0 && IsParameterAssigned(Drive.Parameters, Index))
        Text = Drive.Parameters[Index]->Parameter_Number;
}

void GetParameterTextAttribute(int32_t Drive_Record, int32_t Index, QString& Text, int32_t Kind)
{
    Text.clear();
    if (IsValidDriveNumber(Drive_Record))
        GetDriveParameterTextAttribute(DriveRecord(Drive_Record), Index, Text, Kind);
}
