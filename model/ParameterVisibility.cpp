/*
 * Decides whether a drive's parameters and monitors are shown. VisibilityContextOf gathers the
 * control method position, access level, series settings and option flags; the character set
 * functions turn that context into a string of admitted characters, and the IsParameterVisible and
 * IsMonitorVisible tests look up the record's own character in it. Parameters and monitors share
 * the rows of sharedCharacterSet and differ only at ordinary levels without Wide. The display
 * level functions reduce the same context to a single character. Nothing is cached, so a changed
 * access level takes effect at the next call.
 */
#include "ParameterVisibility.h"

#include "CatalogueLookups.h"

#include "Catalogue.h"
#include "ParameterLookup.h"
#include "SetupOptions.h"

namespace
{

const QString kUpToF = QStringLiteral("123456789ABCDEF");
const QString kUpToE = QStringLiteral("123456789ABCDE");
// Ends at E, so it holds neither D nor F.
const QString kUpToFWithoutD = QStringLiteral("123456789ABCE");
const QString kAll = QStringLiteral("123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString kAllWithoutD = QStringLiteral("123456789ABCEFGHIJKLMNOPQRSTUVWXYZ");
const QString k4F = QStringLiteral("4F");
const QString k3F = QStringLiteral("3F");
const QString k4 = QStringLiteral("4");
const QString k3 = QStringLiteral("3");

// The set test, and without it the AnyNonZero rule: any character but "0"
// when the set admits the lowest level "4".
bool admitted(const QString& set, QChar c, bool AnyNonZero)
{
    return set.contains(c) || (AnyNonZero && c != u'0' && set.contains(u'4'));
}

} // namespace

// access_level_address is used as a 1-based index into Parameters. The access level must be read
// before the series, because AdvancedLevel compares it with the series' value. Without a control
// method the position stays 0, which later reads as "0".
TVisibilityContext VisibilityContextOf(const Drive_Prm_Array& Drive)
{
    TVisibilityContext c;
    if (const Inverter_Control_Method_Rec* method = ControlMethodOfVersion(Drive, Drive.Active_Control_Method_Index))
        c.ControlDisplayPosition = method->ControlDisplay_position;
    const int32_t a = Drive.access_level_address;
    c.HasAccessLevel = a >= 1 && a <= Drive.Number_of_Parameters && IsParameterAssigned(Drive.Parameters, a);
    if (c.HasAccessLevel)
        c.AccessLevel = Drive.Parameters[a]->Actual_Value.Value();
    if (const Drive_Series_Rec* series = ActiveSeriesOf(Drive)) {
        c.AdvancedLevel = c.HasAccessLevel && int64_t(c.AccessLevel) == int64_t(series->Advanced_Mode_Data);
        c.Filter = series->MainDrivePrmFilter > 0;
    }
    const TPSetupOptions& options = SetupOptions();
    c.FactoryEnabled = options.FACTORY_ENABLED;
    c.ViewIndependent = options.VIEW_PARAMETERS_INDEPENDENT_OF_ACCESS_LEVEL;
    return c;
}

namespace
{

// The rows that parameters and monitors share; false when the level needs
// the table of its own kind.
bool sharedCharacterSet(const TVisibilityContext& c, bool Wide, QString& set)
{
    const bool FE = c.FactoryEnabled;
    if (!c.HasAccessLevel)
        set = FE ? kAll : kAllWithoutD;
    else if (c.AdvancedLevel)
        set = c.Filter && !FE ? kUpToFWithoutD : kUpToF;
    else if (Wide && c.AccessLevel == 0)
        set = c.Filter || c.ViewIndependent ? kUpToF : k4F;
    else if (Wide && c.AccessLevel == 1)
        set = c.Filter ? kUpToF : k3F;
    else if (Wide)
        set = kUpToF;
    else
        return false;
    return true;
}

} // namespace

// Levels 0 and 1 narrow to the single characters "4" and "3" unless Filter is on; ViewIndependent
// lifts the limit at level 0 only. Level 3 leaves out D even with FactoryEnabled.
QString ParameterCharacterSet(const TVisibilityContext& c, bool Wide)
{
    QString set;
    if (sharedCharacterSet(c, Wide, set))
        return set;
    const bool FE = c.FactoryEnabled;
    switch (c.AccessLevel) {
    case 0:
        return c.Filter || c.ViewIndependent ? kUpToE : k4;
    case 1:
        return c.Filter ? kUpToE : k3;
    case 3:
        return kUpToFWithoutD;
    default:
        return FE ? kUpToE : kUpToFWithoutD;
    }
}

// Levels 0 and 1 share one broad set here, and Filter and ViewIndependent have no effect once the
// shared rows have been passed.
QString MonitorCharacterSet(const TVisibilityContext& c, bool Wide)
{
    QString set;
    if (sharedCharacterSet(c, Wide, set))
        return set;
    if (c.AccessLevel == 0 || c.AccessLevel == 1)
        return kUpToE;
    return c.FactoryEnabled ? kUpToE : kUpToFWithoutD;
}

// For the text "4A0", position 2 gives "A", and positions 0 and 4 give "0".
QChar GetControlDisplayChar(int32_t Position, const QString& ControlDisplay)
{
    if (Position < 1 || Position > ControlDisplay.size())
        return u'0';
    return ControlDisplay[Position - 1];
}

bool IsParameterVisible(const Drive_Prm_Array& Drive, int32_t Index, bool Wide, bool AnyNonZero)
{
    if (Index <= 0 || Index > Drive.Number_of_Parameters || !IsParameterAssigned(Drive.Parameters, Index))
        return false;
    const PRM_Rec& p = *Drive.Parameters[Index];
    if (!p.Visible_Prm && !p.Tuning_Prm)
        return false;
    const TVisibilityContext c = VisibilityContextOf(Drive);
    const QString set = ParameterCharacterSet(c, Wide);
    const QChar ch = GetControlDisplayChar(c.ControlDisplayPosition, p.Control_Display);
    // With Filter on, the set alone decides: neither AnyNonZero nor the exception for the two
    // level parameters below is reached.
    if (c.Filter)
        return set.contains(ch);
    // These stay visible even at level 0 with set "4" and a character of "0", so the user can
    // still reach them to change the level.
    if (p.FixedID == 2 || p.FixedID == 3) // access level and password level
        return true;
    return admitted(set, ch, AnyNonZero);
}

// Unlike for parameters, AnyNonZero also applies when Filter is on.
bool IsMonitorVisible(const Drive_Prm_Array& Drive, int32_t Index, bool Wide, bool AnyNonZero)
{
    if (Index <= 0 || Index > Drive.Number_of_Monitors || !Drive.Monitors.inBounds(Index) || !Drive.Monitors[Index])
        return false;
    const MON_Rec& m = *Drive.Monitors[Index];
    if (!m.Visible_Mon)
        return false;
    const TVisibilityContext c = VisibilityContextOf(Drive);
    return admitted(MonitorCharacterSet(c, Wide), GetControlDisplayChar(c.ControlDisplayPosition, m.Control_Display),
                    AnyNonZero);
}

// Tests the given method, not the drive's active one, and ignores the access level: "0" and
// letters from "G" on give false.
bool IsVisibleForControlMethod(int32_t Drive_Record, int32_t ControlMethod, const QString& ControlDisplay)
{
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    const Inverter_Control_Method_Rec* method = ControlMethodOfVersion(DriveRecord(Drive_Record), ControlMethod);
    if (!method || method->ControlDisplay_position < 1)
        return false;
    return kUpToF.contains(GetControlDisplayChar(method->ControlDisplay_position, ControlDisplay));
}

QChar ParameterDisplayLevel(const TVisibilityContext& c)
{
    const bool FE = c.FactoryEnabled;
    if (!c.HasAccessLevel)
        return QChar(0);
    if (c.AdvancedLevel)
        return !c.Filter || FE ? u'F' : u'C';
    // ViewIndependent replaces the access level by 3, so the result is then "E", or "D" with
    // FactoryEnabled. The advanced level has already returned above.
    switch (c.ViewIndependent ? 3 : c.AccessLevel) {
    case 0:
        return u'X';
    case 1:
        return u'4';
    case 3:
        return FE ? u'D' : u'E';
    default:
        return FE ? u'D' : u'C';
    }
}

QChar MonitorDisplayLevel(const TVisibilityContext& c)
{
    const bool FE = c.FactoryEnabled;
    if (!c.HasAccessLevel)
        return QChar(0);
    if (c.AdvancedLevel)
        return c.Filter && !FE ? u'C' : u'F';
    // Here ViewIndependent counts as level 2, which falls to the default: "C", or "D" with
    // FactoryEnabled.
    switch (c.ViewIndependent ? 2 : c.AccessLevel) {
    case 0:
    case 1:
        return u'B';
    case 3:
        return u'E';
    default:
        return FE ? u'D' : u'C';
    }
}

QChar GetParameterDisplayLevel(int32_t Drive_Record)
{
    if (!IsValidDriveNumber(Drive_Record))
        return QChar(0);
    return ParameterDisplayLevel(VisibilityContextOf(DriveRecord(Drive_Record)));
}

QChar GetMonitorDisplayLevel(int32_t Drive_Record)
{
    if (!IsValidDriveNumber(Drive_Record))
        return QChar(0);
    return MonitorDisplayLevel(VisibilityContextOf(DriveRecord(Drive_Record)));
}
