// Display data kept current for a drive: the fault texts of a library-served
// series, a library monitor's display attributes read again, and a monitor's
// scaling taken from the parameters it is tied to.

#include "DrvDatabaseLoad.h"

#include "DriveDllTable.h"
#include "DrvDatabase.h"
#include "ParameterLookup.h"
#include "SharedHelpers.h"

#include <cmath>

using namespace drive_load;

// Three library calls build on each other: the code text, the message id, then the name text for
// that id. The record starts as "-" in both fields, so a failure at the second or third call
// returns false with the code filled in and the name still "-".
bool TDDB::GetFaultInfo_DLL(int32_t loiFaultCode, ALARM_Rec& FaultRecord)
{
    FaultRecord.AlarmCode = QStringLiteral("-");
    FaultRecord.AlarmName = QStringLiteral("-");
    QString text;
    if (CallDriveDllText(DriveDllFunctions.Fault_GetLCDMessage, loiFaultCode, TVSIM_DLL_NAME_TEXT_BYTES, text) != 0)
        return false;
    FaultRecord.AlarmCode = text;
    int32_t messageId = 0;
    if (CallDriveDll(DriveDllFunctions.Fault_GetDispMessageID, loiFaultCode, &messageId) != 0)
        return false;
    // The language comes from the active drive, whichever drive the fault belongs to; without a
    // valid active drive or version, -1 is passed instead.
    const Inverter_Flash_Version_Rec* v =
        IsValidDriveNumber(Active_Drive_Record) ? VersionOf(DriveRecord(Active_Drive_Record)) : nullptr;
    text.clear();
    if (CallDriveDllText(DriveDllFunctions.GetResourceString, messageId, v ? v->loiDisplayLanguageID : -1,
                         TVSIM_DLL_NAME_TEXT_BYTES, text) != 0)
        return false;
    FaultRecord.AlarmName = text;
    return true;
}

// Expects Max to hold a default and Unit_Multiplier to be current, because some paths leave Max
// alone and the last one divides by the multiplier. May also change Display_Type from 6 to 7.
void drive_load::ApplyLibraryMonitorRange(int32_t id, int32_t range, MON_Rec& m)
{
    const TDriveDllFunctions& f = DriveDllFunctions;
    int32_t x = 0;
    // For types 7 and 9 a range of 0 or 10000 counts as no real range and gives 255, or 4096 if
    // the library reports 12 bits. Another range, such as 500, falls through to the later branch
    // and becomes Max.
    if ((m.Display_Type == 7 || m.Display_Type == 9) && (range == 0 || range == 10000)) {
        m.Max = 255;
        if (CallDriveDll(f.Mon_GetBit12Disp, id, &x) == 0 && x > 0)
            m.Max = 4096;
    } else if (m.Display_Type == 6) {
        // A failed call means a plain bit with maximum 1. An answer of 0 changes neither Max nor
        // the type.
        if (CallDriveDll(f.Mon_GetBit12Disp, id, &x) != 0) {
            m.Max = 1;
        } else if (x > 0) {
            m.Max = 4096;
            m.Display_Type = 7;
        }
    } else if (range != 0) {
        m.Max = range;
    } else if (m.Unit_Multiplier.Value() > 0) {
        // Picks the raw value that displays as 100: a multiplier of 0.1 gives 1000, and 0.01 gives
        // 10000.
        m.Max = RoundHalfAway(100.0 / m.Unit_Multiplier.Value());
    }
}

// Reads the attributes one after another and stores each at once, so a false result from a later
// call leaves the monitor partly updated. An invalid drive or monitor index returns before
// anything is written.
bool TDDB::refresh_DLL_Monitor(int32_t Drive_Record, int32_t Monitor_index)
{
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    if (Monitor_index < 1 || Monitor_index > std::min(d.Number_of_Monitors, kMaxMonitors) || !d.Monitors[Monitor_index])
        return false;
    MON_Rec& m = *d.Monitors[Monitor_index];
    const TDriveDllFunctions& f = DriveDllFunctions;
    const int32_t id = m.ID;
    m.Unit_Id.blnDirty = nullptr;
    m.Unit_Multiplier.blnDirty = nullptr;
    m.Display_Digits.blnDirty = nullptr;

    QString text;
    if (CallDriveDllText(f.Mon_GetUnitName, id, TVSIM_DLL_NAME_TEXT_BYTES, text) != 0)
        return false;
    m.Unit_Name = text;
    text.clear();
    if (CallDriveDllText(f.Mon_GetDispAll, id, 30, text) != 0)
        return false;
    m.Control_Display = text;
    int32_t type = 0, x = 0;
    if (CallDriveDll(f.Mon_GetDispType, id, &type) != 0)
        return false;
    // Type 5 is split by its base: base 3 is stored as type 140, other bases stay 5.
    if (type == 5) {
        if (CallDriveDll(f.Mon_GetBase, id, &x) != 0)
            return false;
        if (x == 3)
            type = 140;
    }
    m.Display_Type = type;
    if (type >= 12 && type <= 14) {
        m.Unit_Multiplier.SetValue(1.0);
        m.Display_Digits.SetValue(0);
    }
    if (CallDriveDll(f.Get_SpecialAttribute, id, &x) == 0) {
        // Only the low two bits count; 1 becomes status 3, 2 stays 2, 3 becomes 1 and 0 stays 0.
        const int32_t s = x & 3;
        const int32_t status = s == 1 ? 3 : (s == 2 ? 2 : (s == 3 ? 1 : 0));
        if (m.Display_Status != s)
            m.Refresh_Mon = true;
        m.Display_Status = status;
        // fill keeps the string's length and replaces each character, so Control_Display must
        // already hold the text read above. A failed attribute call skips this block without
        // failing the refresh.
        m.Control_Display.fill(s == 2 || s == 3 ? u'3' : u'0');
    }
    if (CallDriveDll(f.Mon_GetDecimal, id, &x) != 0)
        return false;
    // x is the number of decimals: 2 gives a multiplier of 0.01 and two display digits. It must be
    // set before the range is applied, which may divide by it.
    m.Unit_Multiplier.SetValue(1.0 / std::pow(10.0, x));
    m.Display_Digits.SetValue(x);
    m.Min = 0;
    if (CallDriveDll(f.Mon_GetMinRange, id, &m.Min) != 0)
        return false;
    // Default that survives when the range step takes no branch, for instance type 6 with a 12-bit
    // answer of 0.
    m.Max = 10000;
    int32_t range = 0;
    if (CallDriveDll(f.Mon_GetMaxRange, id, &range) != 0)
        return false;
    drive_load::ApplyLibraryMonitorRange(id, range, m);
    // A bit display needs both labels; if either is empty the monitor is shown as type 7 with
    // maximum 255, replacing what the range step chose.
    if (m.Display_Type == 6 && (m.On_Label.isEmpty() || m.Off_Label.isEmpty())) {
        m.Display_Type = 7;
        m.Max = 255;
    }
    // A bit monitor whose user constant is not active keeps its present User_Constant when the
    // call succeeds; a failed call resets it to 0 for any monitor.
    if (CallDriveDll(f.Param_GetUserSelect, id, &x) != 0)
        m.User_Constant = 0;
    else if (!m.boolBitMon || m.boolBituserConstantActive)
        m.User_Constant = x;
    return true;
}

namespace
{

// What the monitor's raw maximum is when the parameter's value (as a display
// value) is its top; false when no number can be formed.
bool scaled(double value, double multiplier, double monitorMultiplier, int32_t& result)
{
    // On false, result is left untouched, so a caller that ignores the return value keeps its old
    // limit.
    if (monitorMultiplier == 0.0)
        return false;
    // The value is turned into display units and back into monitor counts: 6000 at 0.01 is 60,
    // which at a monitor multiplier of 0.1 is 600.
    const double x = value * multiplier / monitorMultiplier;
    if (!std::isfinite(x))
        return false;
    result = RoundHalfAway(x);
    return true;
}

// The multiplier is not copied; callers set it themselves, because it may differ from the
// parameter's own.
void copyUnit(MON_Rec& m, const PRM_Rec& p)
{
    m.Unit_Id.SetValue(p.Unit_Id.Value());
    m.Unit_Name = p.Unit_Name.Value();
    m.Display_Digits.SetValue(p.Display_Digits.Value());
}

} // namespace

// Applies the ties in a fixed order: unit parameter, actual value as maximum, minimum, then
// maximum. Later steps overwrite earlier ones. ParameterUnitID is compared with parameter IDs,
// while the other ties are indices into d.Parameters.
bool TDDB::update_monitor_signal(int32_t Drive_Record, int32_t Monitor_index)
{
    if (Monitor_index < 1 || !IsValidDriveNumber(Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    if (Monitor_index > std::min(d.Number_of_Monitors, kMaxMonitors) || !d.Monitors[Monitor_index])
        return false;
    MON_Rec& m = *d.Monitors[Monitor_index];
    const bool library = LibraryServed(d);
    if (library)
        refresh_DLL_Monitor(Drive_Record, Monitor_index);
    // Read anew at each call, since the steps below change the multiplier between uses.
    const auto mult = [&m] { return m.Unit_Multiplier.Value(); };
    const auto parameter = [&d](int32_t index) -> const PRM_Rec* {
        return index >= 1 && index <= std::min(d.Number_of_Parameters, kMaxParameters) ? d.Parameters[index] : nullptr;
    };

    if (m.ParameterUnitID > 0) {
        const int32_t n = std::min(d.Number_of_Parameters, kMaxParameters);
        for (int32_t i = 1; i <= n; ++i) {
            const PRM_Rec* p = d.Parameters[i];
            if (!p || p->ID != m.ParameterUnitID)
                continue;
            // On a library-served drive, unit, digits and multiplier stay as the library gave
            // them, and only Max can be rescaled in this loop.
            if (!library) {
                m.Min = p->Min.Value();
                m.Max = m.Display_Type == 10 ? p->Actual_Value.Value() : p->Max.Value();
                copyUnit(m, *p);
                m.Unit_Multiplier.SetValue(p->Unit_Multiplier.Value());
            }
            if (const PRM_Rec* a = parameter(m.MaxPRMActualIndex))
                scaled(a->Actual_Value.Value(), a->Unit_Multiplier.Value(), mult(), m.Max);
            if (m.MinPRMIndex == 0 && m.MaxPRMIndex == 0)
                return true;
        }
    }

    if (m.MaxPRMActualIndex > 0) {
        const PRM_Rec* a = parameter(m.MaxPRMActualIndex);
        if (!a || mult() == 0.0) {
            // 1000 is the fallback maximum wherever no scale can be formed.
            m.Max = 1000;
        } else if (m.ParameterUnitID == -1) {
            if (!scaled(a->Actual_Value.Value(), a->Unit_Multiplier.Value(), mult(), m.Max))
                m.Max = 1000;
        } else {
            // An id below -1 holds the raw count that stands for the actual value. With value
            // 6000, unit 0.01 and id -20000 the multiplier becomes 60 / 20000 = 0.003, and Max
            // comes out as 60 / 0.003 = 20000. An id of 0 or more takes the parameter's
            // multiplier, so Max equals its raw value. Id -1, handled above, keeps the monitor's
            // own unit.
            const double am = a->Unit_Multiplier.Value();
            m.Unit_Multiplier.SetValue(m.ParameterUnitID < -1
                                           ? a->Actual_Value.Value() * am / std::abs(double(m.ParameterUnitID))
                                           : am);
            // A multiplier of 0 (a value or a unit of 0) gives no scale.
            if (!scaled(a->Actual_Value.Value(), am, mult(), m.Max))
                m.Max = 1000;
            copyUnit(m, *a);
        }
    }

    if (m.MinPRMIndex > 0) {
        // If the same parameter gives both limits, Min is its actual value negated: 150 at
        // multiplier 1 on a monitor of 0.1 gives -1500. Otherwise its own minimum is scaled.
        const PRM_Rec* p = parameter(m.MinPRMIndex);
        int32_t v = 0;
        if (!p || mult() == 0.0)
            m.Min = 0;
        else if (m.MinPRMIndex == m.MaxPRMIndex)
            m.Min = scaled(p->Actual_Value.Value(), p->Unit_Multiplier.Value(), mult(), v) ? -v : 0;
        else
            m.Min = scaled(p->Min.Value(), p->Unit_Multiplier.Value(), mult(), v) ? v : 0;
    }

    if (m.MaxPRMIndex <= 0)
        return true;
    const PRM_Rec* x = parameter(m.MaxPRMIndex);
    if (x && mult() != 0.0) {
        // With the parameter's multiplier taken over first, the scaling cancels out and Max is the
        // parameter's raw maximum; a multiplier of 0 gives 1000.
        m.Unit_Multiplier.SetValue(x->Unit_Multiplier.Value());
        if (!scaled(x->Max.Value(), x->Unit_Multiplier.Value(), mult(), m.Max))
            m.Max = 1000;
        copyUnit(m, *x);
    } else {
        m.Max = 1000;
    }
    return true;
}
