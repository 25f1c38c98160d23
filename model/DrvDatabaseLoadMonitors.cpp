// Monitors and alarms of a loaded drive: the monitors from the working
// monitor table or from the drive data library with its status bits and
// status monitors, the alarms from the working alarm table, and the faults of
// a definition file.

#include "DrvDatabaseLoad.h"

#include "CatalogueLookups.h"
#include "DatabaseMessages.h"
#include "DefinitionFileTables.h"
#include "DriveDllTable.h"
#include "DrvDatabase.h"
#include "ParameterLookup.h"
#include "SharedHelpers.h"

#include <cmath>

using namespace drive_load;

namespace
{

// Column positions are looked up once, before the row loop, so each row reads by number. A missing
// required column makes column() throw ReadFailure before any monitor is made. An absent optional
// one gives a negative position, which the TableRows readers turn into empty text or 0.
struct MonitorColumns {
    explicit MonitorColumns(const TableRows& t)
        : Constant(t.column(QStringLiteral("Constant"))), MonName(t.column(QStringLiteral("MonName"))),
          UnitName(t.column(QStringLiteral("UnitName"))), GroupID(t.column(QStringLiteral("GroupID"))),
          fixed_id(t.column(QStringLiteral("fixed_id"))), BitPosition(t.column(QStringLiteral("BitPosition"))),
          UnitID(t.column(QStringLiteral("UnitID"))), PrmUnitID(t.column(QStringLiteral("PrmUnitID"))),
          Address(t.column(QStringLiteral("Address"))), NewAddress(t.column(QStringLiteral("NewAddress"))),
          EditType(t.column(QStringLiteral("EditType"))), UnitCoef(t.column(QStringLiteral("UnitCoef"))),
          Size(t.column(QStringLiteral("Size"))), DispType(t.column(QStringLiteral("DispType"))),
          // The working monitor table may have no scaling tags and ranges.
          MinTag(t.optionalColumn(QStringLiteral("MinTag"))), MaxTag(t.optionalColumn(QStringLiteral("MaxTag"))),
          MaxActualTag(t.optionalColumn(QStringLiteral("MaxActualTag"))),
          MinRange(t.optionalColumn(QStringLiteral("MinRange"))),
          MaxRange(t.optionalColumn(QStringLiteral("MaxRange"))), ControlDisp(t.column(QStringLiteral("ControlDisp"))),
          Order(t.column(QStringLiteral("Order"))), UnitDigit(t.column(QStringLiteral("UnitDigit"))),
          OnBName(t.column(QStringLiteral("OnBName"))), OffBName(t.column(QStringLiteral("OffBName")))
    {
    }
    // Positions in the result row, not values. They are valid only for the TableRows object the
    // constructor was given.
    int Constant, MonName, UnitName, GroupID, fixed_id, BitPosition, UnitID, PrmUnitID, Address, NewAddress, EditType,
        UnitCoef, Size, DispType, MinTag, MaxTag, MaxActualTag, MinRange, MaxRange, ControlDisp, Order, UnitDigit,
        OnBName, OffBName;
};

// The parameters a monitor's tags name. A monitor without range and tags is
// a bit monitor (display type 6) or ranges to 1000; ForLibrary keeps
// boolBitMon and lets the maximum's parameter give its unit.
void applyRangeRule(MON_Rec& m, const ParameterNumbers& numbers, const Drive_Prm_Array& d, bool ForLibrary,
                    const QString& table)
{
    // Parameter slots start at 1, so 0 stands for "no parameter" in all three indexes.
    m.MinPRMIndex = 0;
    m.MaxPRMIndex = 0;
    m.MaxPRMActualIndex = 0;
    // All five values must be empty or zero. A table without the optional columns reads as exactly
    // that, so each of its monitors takes this branch: display type 6 ends with the range 0 to 1,
    // another type with 0 to 1000.
    if (m.Min == 0 && m.Max == 0 && m.MinTag.isEmpty() && m.MaxTag.isEmpty() && m.MaxActualTag.isEmpty()) {
        const bool bit = m.Display_Type == 6;
        if (!ForLibrary)
            m.boolBitMon = bit;
        m.Max = bit ? 1 : 1000;
        return;
    }
    // Resolves one tag to a parameter slot. An empty tag keeps index 0 without a message. An
    // unknown tag also ends at 0 but writes a diagnostic line, and the monitor is kept. The slot
    // is dereferenced for its ID without a null test because ParameterNumbers enters only slots
    // that hold a record.
    const auto find = [&](const QString& tag, int32_t& index, bool givesUnit) {
        if (tag.isEmpty())
            return;
        index = numbers.find(tag);
        if (index == 0)
            LoadDiagnostic(m.Monitor_Number, QStringLiteral("the tag %1 names no parameter").arg(tag), table);
        else if (givesUnit && ForLibrary)
            m.ParameterUnitID = d.Parameters[index]->ID;
    };
    // The minimum's parameter does not affect the unit, whichever source the monitor came from.
    find(m.MinTag, m.MinPRMIndex, false);
    // The order of these two calls counts for library monitors: both may set ParameterUnitID, so
    // when both tags are found, the actual maximum's parameter has the last word.
    find(m.MaxTag, m.MaxPRMIndex, true);
    find(m.MaxActualTag, m.MaxPRMActualIndex, true);
}

// A monitor that exists for its role: never shown, fixed attributes.
void Init_Monitor_Record(MON_Rec& m, int32_t index, int32_t reg, int32_t fixedId, int32_t bitPosition)
{
    // The ID is the slot number here, while a monitor read from the library keeps the library's
    // own id.
    m.ID = index;
    // This text does not have the U1-01 form that ApplyMonitorVisibility asks for, so the monitor
    // would stay hidden even if that rule were run on it.
    m.Monitor_Number = QStringLiteral("@@@@@");
    for (QString* t : {&m.NAME, &m.Unit_Name, &m.Category_Name, &m.MinTag, &m.MaxTag, &m.MaxActualTag, &m.On_Label,
                       &m.Off_Label, &m.On_Bit_Name_Eng, &m.Off_Bit_Name_Eng})
        t->clear();
    // Min is cleared with this group, but Max is not: it gets 10000 below, which gives a range of
    // 0 to 10000.
    for (int32_t* v : {&m.Group_Id, &m.Monitor_Type, &m.User_Constant, &m.Category_ID, &m.ADDRESS_NEW, &m.Display_Type,
                       &m.ParameterUnitID, &m.Min, &m.MinPRMIndex, &m.MaxPRMIndex, &m.MaxPRMActualIndex,
                       &m.Actual_Value})
        *v = 0;
    m.PRMNUM = 0;
    m.boolBituserConstantActive = false;
    m.boolBitMon = false;
    m.Refresh_Mon = false;
    m.Visible_Mon = false;
    m.Enabled_Mon = false;
    m.FixedID = fixedId;
    m.Unit_Id.SetValue(0);
    m.ADDRESS = reg;
    m.Edit_Type = 1;
    // Factor 1 and no decimals leave the register value unscaled. A caller that needs a unit or
    // scaling must set it after this function, as the status word loop in loadLibraryMonitors
    // does.
    m.Unit_Multiplier.SetValue(1.0);
    m.Display_Digits.SetValue(0);
    m.Size = 2;
    m.Max = 10000;
    m.Control_Display = QStringLiteral("000000000");
    m.Bit_Position = bitPosition;
    m.Tree_Node_Top_Level_ID = -1;
    m.Tree_Node_Group_ID = -1;
    m.Tree_Node_Subgroup_ID = -1;
    m.Menu = u'-';
    m.Menu_Sub = u'-';
}

// The status of one call about a library monitor; a failure is a diagnostic line.
bool monitorCall(const QString& number, const char* name, const char* what, int32_t status)
{
    // Status 0 is success. The result lets callers chain calls with || and stop at the first
    // failure, so a dropped monitor gets one line for the call that ended it.
    if (status == 0)
        return true;
    LoadDiagnostic(number, QString::fromLatin1(what), QString::fromLatin1(name));
    return false;
}

// Takes back the roles that point at a monitor slot.
void clearMonitorRoles(Drive_Prm_Array& d, int32_t index)
{
// A role holds a slot number and -1 means that no monitor has it. Only roles equal to this slot
// are reset, so those of monitors loaded earlier stay.
#define TVSIM_CLEAR_MONITOR_ROLE(name)                                                                                 \
    if (d.name == index)                                                                                               \
        d.name = -1;
    TVSIM_MONITOR_ROLE_FIELDS(TVSIM_CLEAR_MONITOR_ROLE)
#undef TVSIM_CLEAR_MONITOR_ROLE
}

// Fills a monitor from the library; false when it is to be dropped.
bool Load_DLL_Monitor_Record(Drive_Prm_Array& d, int32_t index, int32_t id, int32_t fixedId, int32_t language,
                             const ParameterNumbers& numbers)
{
    // The caller must have put a new record in this slot already. On false the record is only
    // partly filled and may have taken a role; the caller then clears the role, deletes the record
    // and frees the slot.
    MON_Rec& m = *d.Monitors[index];
    const TDriveDllFunctions& f = DriveDllFunctions;
    m.ID = id;
    QString number;
    // The number comes first because the later diagnostic lines and the category lookup use it.
    // This failure can therefore only be reported under the bare id.
    if (!FormatMonitorNumber(id, number)) {
        LoadDiagnostic(QString::number(id), QStringLiteral("no monitor number for this id, dropped"),
                       QStringLiteral("Mon_GetMonitorID"));
        ShowDatabaseNote(QStringLiteral("Monitor Number Invalid"));
        return false;
    }
    m.Monitor_Number = number;
    const auto ok = [&](const char* name, const char* what, int32_t status) {
        return monitorCall(number, name, what, status);
    };
    int32_t x = 0;
    QString text;

    m.boolBitMon = false;
    // This title survives only when the library gives no message id for the name. If there is an
    // id but its text cannot be read, the monitor is dropped instead.
    m.NAME = QStringLiteral("<No Monitor Title>");
    m.NAME_FULL = m.NAME;
    if (ok("Mon_GetInvMessageID", "no name message", CallDriveDll(f.Mon_GetInvMessageID, id, &x))) {
        if (!ok("GetResourceString", "no name text, dropped",
                CallDriveDllText(f.GetResourceString, x, language, TVSIM_DLL_NAME_TEXT_BYTES, text)))
            return false;
        m.NAME = text;
        m.NAME_FULL = text;
    }
    text.clear();
    if (!ok("Mon_GetUnitName", "no unit text, dropped",
            CallDriveDllText(f.Mon_GetUnitName, id, TVSIM_DLL_NAME_TEXT_BYTES, text))) {
        m.Unit_Name.clear();
        return false;
    }
    m.Unit_Name = text;
    m.Group_Id = 0;
    m.Monitor_Type = 0;
    if (!ok("Mon_GetGroup", "no group, dropped", CallDriveDll(f.Mon_GetGroup, id, &x)))
        return false;
    m.Group_Id = x;
    m.Monitor_Type = x;
    // A missing flag is not a reason to drop the monitor: the failure is reported and 0 is used.
    m.User_Constant = ok("Param_GetUserSelect", "no user-constant flag, 0 used", CallDriveDll(f.Param_GetUserSelect, id, &x)) ? x : 0;
    m.FixedID = fixedId;
    // The role is taken before the remaining calls have succeeded. Any later return of false
    // leaves it pointing at this slot until the caller runs clearMonitorRoles.
    AssignMonitorRole(d, fixedId, index, MonitorSource::Library);
    m.Unit_Id.SetValue(0);
    m.ParameterUnitID = 0;

    int32_t messageId = 0;
    text.clear();
    // The category is found by the first two characters of the number, so U1-01 is looked up as
    // "U1". If either call fails the name stays empty, with no diagnostic line and no drop.
    m.Category_Name =
        CallDriveDllKey(f.GetResourceMessageId, number.left(2).toUpper(), messageId) == 0 &&
                CallDriveDllText(f.GetResourceString, messageId, language, TVSIM_DLL_NAME_TEXT_BYTES, text) == 0
            ? text
            : QString();
    m.Category_ID = 0;

    if (!ok("Mon_GetRegNo", "no register, dropped", CallDriveDll(f.Mon_GetRegNo, id, &x)))
        return false;
    m.ADDRESS = x;
    // This call is keyed by the register just stored, not by the monitor id as the calls around it
    // are, so ADDRESS must be set first.
    if (!ok("Mon_GetNewRegNo", "no new register, dropped", CallDriveDll(f.Mon_GetNewRegNo, m.ADDRESS, &x)))
        return false;
    m.ADDRESS_NEW = x;
    m.Edit_Type = 0;
    m.Display_Status = 0;
    if (ok("Get_SpecialAttribute", "no display status", CallDriveDll(f.Get_SpecialAttribute, id, &x))) {
        // Only the remainder by 4 counts, and 1 and 3 change places: 5 leaves 1 and gives status
        // 3, 7 leaves 3 and gives 1, 6 leaves 2 and stays 2. A remainder of 0 or below gives 0.
        const int32_t s = x % 4;
        m.Display_Status = s == 1 ? 3 : (s == 2 ? 2 : (s == 3 ? 1 : 0));
    }
    if (!ok("Mon_GetDecimal", "no decimals, dropped", CallDriveDll(f.Mon_GetDecimal, id, &x)))
        return false;
    // The decimals give both the factor and the digits: 2 decimals make a factor of 0.01 and two
    // digits shown.
    m.Unit_Multiplier.SetValue(1.0 / std::pow(10.0, x));
    m.Display_Digits.SetValue(x);
    m.Size = 2;
    if (!ok("Mon_GetSize", "no size, dropped", CallDriveDll(f.Mon_GetSize, id, &x)))
        return false;
    // The library's size is a code: 0 becomes 1, 2 becomes 4, and any other code becomes 2.
    m.Size = x == 0 ? 1 : (x == 2 ? 4 : 2);
    int32_t type = 0;
    if (!ok("Mon_GetDispType", "no display type, dropped", CallDriveDll(f.Mon_GetDispType, id, &type)))
        return false;
    // Type 5 alone does not settle the display: the number base is asked as well, and base 3 turns
    // the type into 140. Other types skip the call and so cannot be dropped for lacking a base.
    if (type == 5) {
        if (!ok("Mon_GetBase", "no number base, dropped", CallDriveDll(f.Mon_GetBase, id, &x)))
            return false;
        if (x == 3)
            type = 140;
    }
    m.Display_Type = type;
    // These types are shown without scale or unit. The step must follow the unit and decimals
    // calls, whose results it overwrites.
    if (type >= 12 && type <= 14) {
        m.Unit_Multiplier.SetValue(1.0);
        m.Display_Digits.SetValue(0);
        m.Unit_Name.clear();
    }
    // The || chain stops at the first tag that cannot be read, so the later tags are not asked for
    // and the monitor is dropped.
    if (!ok("Mon_GetMinTag", "no minimum tag, dropped",
            CallDriveDllText(f.Mon_GetMinTag, id, TVSIM_DLL_NAME_TEXT_BYTES, m.MinTag)) ||
        !ok("Mon_GetMaxTag", "no maximum tag, dropped",
            CallDriveDllText(f.Mon_GetMaxTag, id, TVSIM_DLL_NAME_TEXT_BYTES, m.MaxTag)) ||
        !ok("Mon_GetActualMaxTag", "no actual maximum tag, dropped",
            CallDriveDllText(f.Mon_GetActualMaxTag, id, TVSIM_DLL_NAME_TEXT_BYTES, m.MaxActualTag)))
        return false;
    m.Min = 0;
    if (!ok("Mon_GetMinRange", "no minimum, dropped", CallDriveDll(f.Mon_GetMinRange, id, &m.Min)))
        return false;
    m.Max = 10000;
    int32_t range = 0;
    // The maximum is read into a separate variable, so ApplyLibraryMonitorRange gets the library's
    // raw value along with the record.
    if (!ok("Mon_GetMaxRange", "no maximum, dropped", CallDriveDll(f.Mon_GetMaxRange, id, &range)))
        return false;
    drive_load::ApplyLibraryMonitorRange(id, range, m);
    // It must run after the tags and both range ends are in the record, since it tests them
    // together, and after ParameterUnitID was zeroed, since it may fill that field.
    applyRangeRule(m, numbers, d, true, QStringLiteral("Mon_GetMaxTag"));
    text.clear();
    if (!ok("Mon_GetDispAll", "no visibility text, dropped", CallDriveDllText(f.Mon_GetDispAll, id, 30, text)))
        return false;
    m.Control_Display = text;
    m.Bit_Position = 0;
    m.On_Label.clear();
    m.Off_Label.clear();
    m.Order_Type = 0;
    if (!ok("Mon_GetOrder", "no order, dropped", CallDriveDll(f.Mon_GetOrder, id, &m.Order_Type)))
        return false;
    m.On_Bit_Name_Eng = m.On_Label;
    m.Off_Bit_Name_Eng = m.Off_Label;
    m.Tree_Node_Top_Level_ID = -1;
    m.Tree_Node_Group_ID = -1;
    m.Tree_Node_Subgroup_ID = -1;
    m.Refresh_Mon = false;
    m.Actual_Value = 0;
    // It comes last because it reads the number and Control_Display, and because it sets
    // Refresh_Mon only for a shown monitor, relying on the false given above. The argument false
    // keeps the library's User_Constant on a hidden monitor.
    ApplyMonitorVisibility(m, false);
    return true;
}

} // namespace

// Fills the drive's monitor slots from one source, the library or the working table. New monitors
// are added after those already counted; nothing is reset here. The parameters must be loaded
// before, because monitor tags are resolved to parameter slots.
void TDDB::loadMonitors(int32_t Drive_Record)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    // The reference needs a drive whose series index is valid, since SeriesOf returns null for one
    // out of range.
    const Drive_Series_Rec& s = *SeriesOf(d);
    setStatusText(siLang1.text(QStringLiteral("IDS_13")) + u' ' + s.display_name + u' ' +
                  siLang1.text(QStringLiteral("IDS_14")));
    if (LibraryServed(d)) {
        loadLibraryMonitors(Drive_Record);
        return;
    }

    const ParameterNumbers numbers(d);
    // The row order decides the slot numbers. MonitorID settles the order of rows whose Constant
    // is the same apart from case.
    TableRows rows(MAINDB, d.MonitorTableName, QStringLiteral("\"Constant\" COLLATE NOCASE, \"MonitorID\""));
    const MonitorColumns c(rows);
    startSteps(rows.count());
    while (rows.next()) {
        // Rows beyond the limit are still stepped through and counted as done, so the progress
        // reaches its total although they make no record.
        if (d.Number_of_Monitors < kMaxMonitors) {
            const int32_t i = ++d.Number_of_Monitors;
            MON_Rec* record = NewMonitorRecord();
            d.Monitors[i] = record;
            MON_Rec& m = *record;
            m.ID = i;
            m.Monitor_Number = rows.text(c.Constant);
            m.NAME = rows.text(c.MonName);
            m.NAME_FULL = m.NAME;
            m.Unit_Name = rows.text(c.UnitName);
            m.Group_Id = rows.integer(c.GroupID);
            m.FixedID = rows.integer(c.fixed_id);
            // The role keeps the slot number, not an id from the table. If two rows carry the same
            // fixed id, the later row takes the role over.
            AssignMonitorRole(d, m.FixedID, i, MonitorSource::Table);
            m.Bit_Position = rows.integer(c.BitPosition);
            m.User_Constant = 0;
            m.boolBituserConstantActive = false;
            m.Unit_Id.SetValue(rows.integer(c.UnitID));
            m.ParameterUnitID = rows.integer(c.PrmUnitID);
            m.Category_Name.clear();
            m.Category_ID = 0;
            m.ADDRESS = rows.integer(c.Address);
            m.ADDRESS_NEW = rows.integer(c.NewAddress);
            m.Edit_Type = rows.integer(c.EditType);
            m.Unit_Multiplier.SetValue(rows.real(c.UnitCoef));
            m.Size = rows.integer(c.Size);
            m.Display_Type = rows.integer(c.DispType);
            m.MinTag = rows.text(c.MinTag);
            m.MaxTag = rows.text(c.MaxTag);
            m.MaxActualTag = rows.text(c.MaxActualTag);
            m.Min = rows.integer(c.MinRange);
            m.Max = rows.integer(c.MaxRange);
            // Display type, tags and range must be read before this point: the rule tests them and
            // may replace Max and boolBitMon.
            applyRangeRule(m, numbers, d, false, rows.table());
            m.Control_Display = rows.text(c.ControlDisp);
            m.Monitor_Type = m.Group_Id;
            m.Order_Type = rows.integer(c.Order);
            m.Display_Digits.SetValue(rows.integer(c.UnitDigit));
            m.On_Label = rows.text(c.OnBName);
            m.On_Bit_Name_Eng = m.On_Label;
            m.Off_Label = rows.text(c.OffBName);
            m.Off_Bit_Name_Eng = m.Off_Label;
            m.Tree_Node_Top_Level_ID = -1;
            m.Tree_Node_Group_ID = -1;
            m.Tree_Node_Subgroup_ID = -1;
            m.Refresh_Mon = false;
            m.Actual_Value = 0;
            // With true, a monitor that is not shown also loses its user-constant marks.
            ApplyMonitorVisibility(m, true);
        }
        rowDone();
    }
    stepsDone();
}

// Works in three passes: the library's own list, single status bits, then whole status words. The
// order matters for roles. Fixed id 1018, for example, may be filled by the library and by the
// status pass, and the status monitor made later replaces the earlier slot.
void TDDB::loadLibraryMonitors(int32_t Drive_Record)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    // VersionOf is not null here, because loadMonitors calls this only when LibraryServed has
    // found a version.
    const int32_t language = VersionOf(d)->loiDisplayLanguageID;
    const TDriveDllFunctions& f = DriveDllFunctions;
    int32_t count = 0;
    // Without a count there is nothing to loop over, so the load ends with Stopped. A failure for
    // a single monitor below costs only that monitor or value.
    if (CallDriveDll(f.Mon_GetMonCount, &count) != 0) {
        LoadDiagnostic(SeriesOf(d)->SeriesName, QStringLiteral("no monitor count"), QStringLiteral("Mon_GetMonCount"));
        throw Stopped{};
    }
    const ParameterNumbers numbers(d);
    startSteps(count);
    for (int32_t position = 0; position < count; ++position) {
        int32_t id = 0;
        if (CallDriveDll(f.Mon_GetMonitorID, position, &id) != 0) {
            LoadDiagnostic(QStringLiteral("monitor %1").arg(position), QStringLiteral("no monitor id"),
                           QStringLiteral("Mon_GetMonitorID"));
            continue;
        }
        // A monitor whose fixed id the library does not give has no role (not
        // the previous monitor's).
        int32_t fixedId = 0;
        if (CallDriveDll(f.Mon_GetFixedID, id, &fixedId) != 0) {
            QString number;
            FormatMonitorNumber(id, number);
            LoadDiagnostic(number, QStringLiteral("no fixed id, none used"), QStringLiteral("Mon_GetFixedID"));
            // Set again because a failed call may have written to the variable.
            fixedId = 0;
        }
        if (d.Number_of_Monitors < kMaxMonitors) {
            const int32_t i = ++d.Number_of_Monitors;
            d.Monitors[i] = NewMonitorRecord();
            if (!Load_DLL_Monitor_Record(d, i, id, fixedId, language, numbers)) {
                // A role the dropped monitor took goes with it: the slot is
                // the next monitor's.
                clearMonitorRoles(d, i);
                // The slot owns its record. Deleting it, clearing the pointer and lowering the
                // count together keep the list free of gaps and of dangling pointers.
                delete d.Monitors[i];
                d.Monitors[i] = nullptr;
                --d.Number_of_Monitors;
            }
        }
        rowDone();
    }
    stepsDone();

    // Single bits of the status words.
    for (const int32_t group : {1220, 1222, 1230, 1201}) {
        // A group whose register or bit count is not available is passed over without a message. A
        // failure for one bit within a group does write a line.
        int32_t reg = 0, bits = 0;
        if (CallDriveDll(f.Get_FixedIDRegNo, group, &reg) != 0 || CallDriveDll(f.FixedIDBit_GetBitCount, group, &bits) != 0)
            continue;
        for (int32_t k = 0; k < bits && d.Number_of_Monitors < kMaxMonitors; ++k) {
            int32_t bitId = 0, position = 0;
            // The checks run left to right: id, position, then whether the bit belongs to the
            // group. A bit outside the group is left out silently. Group 1222, for example, yields
            // monitors only for 1028 and 1040.
            if (!monitorCall(QString::number(group), "FixedIDBit_GetBitFixedID", "a status bit left out",
                             CallDriveDll(f.FixedIDBit_GetBitFixedID, group, k, &bitId)) ||
                !monitorCall(QString::number(group), "FixedIDBit_GetBitPosition", "a status bit left out",
                             CallDriveDll(f.FixedIDBit_GetBitPosition, group, k, &position)) ||
                !IsStatusBitOf(group, bitId))
                continue;
            const int32_t i = ++d.Number_of_Monitors;
            AssignMonitorRole(d, bitId, i, MonitorSource::Status);
            d.Monitors[i] = NewMonitorRecord();
            // The bits of one group share its register and differ in their position, so the
            // position is what picks the right bit out of the word.
            Init_Monitor_Record(*d.Monitors[i], i, reg, bitId, position);
        }
    }

    // Whole status words and the frequency reference.
    const struct {
        // The first id asks the library for the register, the second is the role and FixedID the
        // monitor gets. They differ only in the last entry, where the register of 1202 serves role
        // 1017.
        int32_t fixedId, role;
        const char* unit;
        double multiplier;
        int32_t displayType, unitParameter;
    } statusMonitors[] = {{1018, 1018, "", 1.0, 1, 0},
                          {1003, 1003, "", 1.0, 1, 0},
                          {1004, 1004, "", 1.0, 1, 0},
                          {1005, 1005, "", 1.0, 1, 0},
                          {1202, 1017, "Hz", 0.1, 4, 4101}};
    for (const auto& sm : statusMonitors) {
        int32_t reg = 0;
        if (CallDriveDll(f.Get_FixedIDRegNo, sm.fixedId, &reg) != 0 || d.Number_of_Monitors >= kMaxMonitors)
            continue;
        const int32_t i = ++d.Number_of_Monitors;
        AssignMonitorRole(d, sm.role, i, MonitorSource::Status);
        d.Monitors[i] = NewMonitorRecord();
        MON_Rec& m = *d.Monitors[i];
        // The defaults go in first, because this call clears the unit and sets the factor to 1;
        // the lines below then apply the entry's own values. For the last entry a register value
        // of 600 times 0.1 stands for 60 Hz.
        Init_Monitor_Record(m, i, reg, sm.role, 0);
        m.Unit_Name = QString::fromLatin1(sm.unit);
        m.Unit_Multiplier.SetValue(sm.multiplier);
        m.Display_Type = sm.displayType;
        m.ParameterUnitID = sm.unitParameter;
    }
}

// A drive not served by the library gets its alarms from the working table. Afterwards, for either
// kind of drive, the faults of a definition file replace matching alarms or are added, so the
// file's texts win over the table's.
void TDDB::loadAlarms(int32_t Drive_Record)
{
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Drive_Series_Rec& s = *SeriesOf(d);
    if (!LibraryServed(d)) {
        setStatusText(siLang1.text(QStringLiteral("IDS_13")) + u' ' + s.display_name + u' ' +
                      siLang1.text(QStringLiteral("IDS_17")));
        TableRows rows(MAINDB, d.AlarmTableName, QStringLiteral("\"AlarmID\""));
        const int id = rows.column(QStringLiteral("AlarmID"));
        const int name = rows.column(QStringLiteral("AlarmName"));
        const int code = rows.column(QStringLiteral("AlarmCode"));
        startSteps(rows.count());
        while (rows.next()) {
            if (d.Number_of_Alarms < kMaxAlarms) {
                auto* a = new ALARM_Rec;
                // The count is raised before it is used as an index, so alarms occupy slots from
                // 1, which is why a found slot is tested with >= 1 below.
                d.Alarms[++d.Number_of_Alarms] = a;
                a->Alarm_Id = rows.integer(id);
                a->AlarmName = rows.text(name);
                a->AlarmCode = rows.text(code);
            }
            rowDone();
        }
        stepsDone();
    }
    ServiceMessages();

    if (!DefinitionFileServed(d))
        return;
    for (int32_t k = 1; k <= Custom_Fault_Count; ++k) {
        const Parameter_Faults_Data_Case& fault = Custom_Fault_Cases[k];
        // Matching is by alarm id. A match keeps its slot and id and only takes the file's name
        // and code.
        const int32_t found = FindAlarmById(Drive_Record, fault.Fault_Id.loiValue);
        if (found >= 1) {
            d.Alarms[found]->AlarmName = fault.FaultName;
            d.Alarms[found]->AlarmCode = fault.FaultCode;
        } else if (d.Number_of_Alarms < kMaxAlarms) {
            // A fault with an unknown id becomes a new alarm at the end of the list. When the list
            // is full the fault is left out, but later faults can still replace existing alarms.
            auto* a = new ALARM_Rec;
            a->Alarm_Id = fault.Fault_Id.loiValue;
            a->AlarmName = fault.FaultName;
            a->AlarmCode = fault.FaultCode;
            d.Alarms[++d.Number_of_Alarms] = a;
        }
    }
}
