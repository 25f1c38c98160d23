// The rules of the drive loader that both sources share: new records, which
// parameters and monitors are shown, the role indexes by fixed id, the rows of
// a working table and the diagnostic lines.

#include "DrvDatabaseLoad.h"
#include "EventLoopPause.h"

#include "DatabaseMessages.h"
#include "DrvDatabase.h"
#include "SqlIdentifier.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <initializer_list>

namespace drive_load
{

// Series are numbered from 1. The index is checked against both the loaded count and the array's
// size, and null is returned when it fits neither, for example for 0 on a drive with no series
// chosen.
const Drive_Series_Rec* SeriesOf(const Drive_Prm_Array& d)
{
    const int32_t s = d.Active_Drive_Series_Index;
    if (s < 1 || s > Product_Series_Count || s > kMaxSeries)
        return nullptr;
    return Product_Series[s];
}

Inverter_Flash_Version_Rec* VersionOf(const Drive_Prm_Array& d)
{
    const Drive_Series_Rec* s = SeriesOf(d);
    const int32_t v = d.Active_Flash_Series_Index;
    // The series is tested first, because its Flash_Version_Total is needed to judge the version
    // index. A drive without a valid series therefore has no version either.
    if (!s || v < 1 || v > s->Flash_Version_Total || v > kMaxFlashVersions)
        return nullptr;
    return s->Flash_Series[v];
}

// A drive without a valid version counts as not served by the library, so loadMonitors and
// loadAlarms then turn to its working tables.
bool LibraryServed(const Drive_Prm_Array& d)
{
    const Inverter_Flash_Version_Rec* v = VersionOf(d);
    return v && v->boolExternalDLLUsed;
}

bool DefinitionFileServed(const Drive_Prm_Array& d)
{
    const Inverter_Flash_Version_Rec* v = VersionOf(d);
    return v && v->boolExternalFileUsed;
}

void ServiceMessages()
{
    ProcessPendingEvents();
}

// The base class needs a standard string for what(), while the QString is kept beside it so that
// the message can be used without converting it back.
ReadFailure::ReadFailure(const QString& what) : std::runtime_error(what.toStdString()), text(what)
{
}

namespace
{
// The timer is made on first use and starts out invalid, which Due() reads as "no pause taken
// yet".
QElapsedTimer& pacerClock()
{
    static QElapsedTimer clock;
    return clock;
}
} // namespace

namespace
{
// Records since the clock was last read: a record takes microseconds, so
// the clock is read at every 16th.
int pacerSkipped = 0;
} // namespace

// True when it is time for a pause: at once on the first call, later only after at least 16 calls
// and 10 ms since the last true. If the 16th call finds just 4 ms gone, it returns false and
// another 16 calls must pass before the clock is read again.
bool LoadPacer::Due()
{
    QElapsedTimer& clock = pacerClock();
    // While the clock is invalid the counter is not touched, because && stops at its first
    // operand.
    if (clock.isValid() && ++pacerSkipped < 16)
        return false;
    pacerSkipped = 0;
    if (clock.isValid() && clock.elapsed() < 10)
        return false;
    // Starting the clock again measures the next interval from this moment.
    clock.start();
    return true;
}

// After this the next Due() returns true, whatever time has passed.
void LoadPacer::Restart()
{
    pacerClock().invalidate();
    pacerSkipped = 0;
}

// The abort is raised as an exception, so it leaves all nested loading loops at once. It takes
// effect only where this function is called.
void CheckAbort()
{
    if (boolAbortRequested)
        throw Aborted{};
}

// Returns a new record through a plain pointer. The caller owns it and is expected to put it in a
// slot or delete it.
PRM_Rec* NewParameterRecord(bool tuning)
{
    auto* p = new PRM_Rec;
    // The constructor gives the empty record's placeholders; a loaded record
    // starts from nothing instead.
    p->Menu = QChar();
    p->Menu_Sub = QChar();
    p->Parameter_Number.clear();
    p->Category_Name.clear();
    p->ADDRESS = 0;
    p->ADDRESS_NEW = 0;
    p->Min_Str.clear();
    p->Max_Str.clear();
    p->Default_Value_Str.clear();
    // A factor of 0 is not usable for display; the loader has to replace it with the source's
    // value.
    p->Unit_Multiplier.SetValue(0.0);
    p->Display_Digits.SetValue(0);
    p->Control_Display.clear();
    p->User_Constant = 0;
    p->NotDisplayedinModified = false;
    p->NotInitialized = false;
    p->EnterRequired = false;
    p->Masked_Prm = false;
    // ApplyParameterVisibility clears this mark, while ApplyTuningVisibility leaves it alone, so a
    // tuning record keeps it only through the second.
    p->Tuning_Prm = tuning;
    p->LinkScriptableFields();
    p->Refresh_Prm = false;
    return p;
}

// Same ownership as for parameters: the caller stores or deletes the record. Size, Max and the
// factor start at 0, so each way of filling a monitor must supply them.
MON_Rec* NewMonitorRecord()
{
    auto* m = new MON_Rec;
    m->Menu = QChar();
    m->Menu_Sub = QChar();
    m->Monitor_Number.clear();
    m->Category_Name.clear();
    m->Size = 0;
    m->Max = 0;
    m->Unit_Multiplier.SetValue(0.0);
    m->Display_Edit = 0;
    m->Edit_Type = 0;
    m->Display_Type = 0;
    m->Change_Flag = 0;
    return m;
}

// The characters 0, 1 and 2 do not count as shown. "000000000" gives false, while one 3 or one
// letter anywhere gives true. Empty text gives false.
bool HasShownCharacter(const QString& ControlDisplay)
{
    for (const QChar c : ControlDisplay) {
        const char16_t u = c.unicode();
        if ((u >= u'3' && u <= u'9') || (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z'))
            return true;
    }
    return false;
}

namespace
{

// Needs a number of at least two characters; the callers ensure five through shownNumber. From
// A1-02 it takes the letters A and 1 and the number 2. If the last two characters are not a
// number, PRMNUM becomes 0.
void setMenuLetters(PRM_Rec& p)
{
    p.Menu = p.Parameter_Number.at(0);
    p.Menu_Sub = p.Parameter_Number.at(1);
    p.PRMNUM = static_cast<uint16_t>(QStringView(p.Parameter_Number).mid(3, 2).toInt());
}

void clearMenuLetters(PRM_Rec& p)
{
    p.Menu = u'-';
    p.Menu_Sub = u'-';
    p.PRMNUM = 0;
    p.Visible_Prm = false;
    p.Enabled_Prm = false;
}

bool shownNumber(const PRM_Rec& p)
{
    return p.Parameter_Number.size() == 5 && HasShownCharacter(p.Control_Display);
}

} // namespace

// A parameter is shown in one of two ways: through its Offline_Edit value, or as a user constant
// of edit type 7. All else gets dashes as menu letters and is hidden and disabled.
void ApplyParameterVisibility(PRM_Rec& p)
{
    p.Refresh_Prm = false;
    p.Refresh_Prm2 = false;
    p.Masked_Prm = false;
    p.Tuning_Prm = false;
    const bool shown = shownNumber(p);
    // Offline_Edit 2 keeps the menu letters and the refresh but is neither visible nor enabled; 1
    // and values from 3 up are both.
    if (shown && p.Offline_Edit >= 1) {
        setMenuLetters(p);
        p.Visible_Prm = p.Offline_Edit != 2;
        p.Enabled_Prm = p.Offline_Edit != 2;
        p.Refresh_Prm = true;
    } else if (shown && p.User_Constant > 0 && p.Edit_Type == 7) {
        setMenuLetters(p);
        p.Visible_Prm = true;
        p.Enabled_Prm = false;
        p.Refresh_Prm = true;
        // Offline_Edit was below 1 to get here. Once it is 2, another run of this function would
        // take the first branch and hide the parameter, so run the rule once per loaded record.
        p.Offline_Edit = 2;
    } else {
        clearMenuLetters(p);
    }
}

// Tuning parameters get menu letters and a number when theirs is well formed, but stay hidden and
// disabled in either case. Offline_Edit and User_Constant play no part.
void ApplyTuningVisibility(PRM_Rec& p)
{
    p.Refresh_Prm = false;
    p.Refresh_Prm2 = false;
    if (shownNumber(p)) {
        setMenuLetters(p);
        p.Visible_Prm = false;
        p.Enabled_Prm = false;
    } else {
        clearMenuLetters(p);
    }
}

void ApplyMonitorVisibility(MON_Rec& m, bool fromTable)
{
    const QString& n = m.Monitor_Number;
    const auto digit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    // The number must be a capital U, then 1 to 9 or B, a dash and two digits. U1-01 and UB-10
    // pass; U0-01 and u1-01 do not. The length is tested first, so the indexing stays within the
    // text.
    const bool shown = n.size() == 5 && n[0] == u'U' && ((n[1] >= u'1' && n[1] <= u'9') || n[1] == u'B') &&
                       n[2] == u'-' && digit(n[3]) && digit(n[4]) && HasShownCharacter(m.Control_Display);
    if (shown) {
        m.Menu = n[0];
        m.Menu_Sub = n[1];
        m.PRMNUM = static_cast<uint16_t>(QStringView(n).mid(3, 2).toInt());
        m.Visible_Mon = true;
        m.Enabled_Mon = true;
        m.Refresh_Mon = true;
        return;
    }
    // Refresh_Mon is not reset on this path, so callers set it to false beforehand.
    m.Menu = u'-';
    m.Menu_Sub = u'-';
    m.PRMNUM = 0;
    m.Visible_Mon = false;
    m.Enabled_Mon = false;
    if (fromTable) {
        m.User_Constant = 0;
        m.boolBituserConstantActive = false;
    }
}

// ---- parameter roles

namespace
{

using RoleField = int32_t Drive_Prm_Array::*;
// Pairs a fixed id with the member of the drive record that receives the slot number. The member
// pointer lets one loop fill any of these fields.
struct RoleEntry {
    int32_t fixedId;
    RoleField field;
};

// The roles both sources give in the same way, in two groups: the library
// looks the parameter number up between them.
const std::initializer_list<RoleEntry> kFirstRoles = {
    {20000, &Drive_Prm_Array::init_address_app_index},
    {20001, &Drive_Prm_Array::init_address_app_index2},
    {200, &Drive_Prm_Array::init_address_app_prm_index},
    {1, &Drive_Prm_Array::control_method_motor1_address},
    {2, &Drive_Prm_Array::access_level_address},
    {3, &Drive_Prm_Array::passWord_level_address},
    {13, &Drive_Prm_Array::local_reference_address},
    {130013, &Drive_Prm_Array::local_reference_address2},
    {101, &Drive_Prm_Array::control_method_motor2_address},
    {7, &Drive_Prm_Array::kva_selection_address},
    {6, &Drive_Prm_Array::init_mode_selection_address},
    {16, &Drive_Prm_Array::init_all_address_index},
    {40, &Drive_Prm_Array::VF_mode_selection_address},
};

// No fixed id occurs twice within or across the three tables. The search order matters only
// against the parameter-number roles: a library parameter numbered YA-01 with fixed id 41 takes
// the setpoint role and does not reach this table.
const std::initializer_list<RoleEntry> kSecondRoles = {
    {41, &Drive_Prm_Array::max_freq_motor1_address},
    {81, &Drive_Prm_Array::max_freq_motor2_address},
    {43, &Drive_Prm_Array::max_volt_motor1_address},
    {83, &Drive_Prm_Array::max_volt_motor2_address},
    {31, &Drive_Prm_Array::max_fla_motor1_address},
    {71, &Drive_Prm_Array::max_fla_motor2_address},
    {29, &Drive_Prm_Array::max_pwr_motor1_address},
    {69, &Drive_Prm_Array::max_pwr_motor2_address},
    {30, &Drive_Prm_Array::motor_poles_motor1_address},
    {70, &Drive_Prm_Array::motor_poles_motor2_address},
    {122, &Drive_Prm_Array::motor_poles_pm_motor_address},
    {8, &Drive_Prm_Array::motor_overload_selection_address},
    {17, &Drive_Prm_Array::inverter_rated_current_address_index},
    {20, &Drive_Prm_Array::AutoTuningMode_address_index},
    {191, &Drive_Prm_Array::AutoTuningMode_Control_Tuning_address_index},
    {153, &Drive_Prm_Array::AutoTuningPMMode_address_index},
    {67, &Drive_Prm_Array::PMMotorCode_address_index},
    {154, &Drive_Prm_Array::PMMotorCode_tune_address_index},
    {9, &Drive_Prm_Array::AutoTuningMotorSelection_address_index},
    {2000, &Drive_Prm_Array::MFI1_address_index},
    {2001, &Drive_Prm_Array::MFI2_address_index},
    {2002, &Drive_Prm_Array::MFI3_address_index},
    {2003, &Drive_Prm_Array::MFI4_address_index},
    {2004, &Drive_Prm_Array::MFI5_address_index},
    {2005, &Drive_Prm_Array::MFI6_address_index},
    {2006, &Drive_Prm_Array::MFI7_address_index},
    {2050, &Drive_Prm_Array::MFI8_address_index},
};

// Only a library gives these.
const std::initializer_list<RoleEntry> kLibraryRoles = {
    {195, &Drive_Prm_Array::AutoTuningEZVectorMode_address_index},
    {196, &Drive_Prm_Array::AutoTuningEZVectorMode_MotorType_address_index},
    {190, &Drive_Prm_Array::AutoTuningMasterMode_address_index},
};

// Writes the slot number on a match without looking at the old value, so of two parameters with
// the same fixed id the one loaded later holds the role.
bool assignFrom(const std::initializer_list<RoleEntry>& table, Drive_Prm_Array& d, int32_t fixedId, int32_t index)
{
    for (const RoleEntry& e : table)
        if (e.fixedId == fixedId) {
            d.*e.field = index;
            return true;
        }
    return false;
}

// The engineering setup role needs a register.
bool assignEngineeringSetup(Drive_Prm_Array& d, int32_t index, const PRM_Rec& p)
{
    if (p.FixedID != 105)
        return false;
    // Without a register the role is not given, yet the function still returns true, so the caller
    // does not search further tables for this id.
    if (p.ADDRESS != 0)
        d.EngineeringSetup_address_index = index;
    return true;
}

// Library roles by parameter number; true when the number is one of them.
bool assignByNumber(Drive_Prm_Array& d, int32_t index, const PRM_Rec& p)
{
    const QString n = p.Parameter_Number.toUpper();
    if (n == u"O4-22") {
        // The number fills the role only while it is unset. Fixed id 1344 in AssignLibraryRole
        // writes without this test, so it wins whether its parameter comes before or after this
        // one.
        if (d.TimeFormat_Index <= 0)
            d.TimeFormat_Index = index;
        return true;
    }
    if (n == u"O4-23") {
        if (d.DateFormat_Index <= 0)
            d.DateFormat_Index = index;
        return true;
    }
    // Unlike the time and date formats, these are written without a test, so a later parameter
    // with the same number replaces the earlier.
    const struct {
        const char16_t* number;
        RoleField field;
    } setpoints[] = {{u"YA-01", &Drive_Prm_Array::init_address_PID_Setpoint_index},
                     {u"YA-02", &Drive_Prm_Array::init_address_PID_Setpoint02_index},
                     {u"YA-03", &Drive_Prm_Array::init_address_PID_Setpoint03_index},
                     {u"YA-04", &Drive_Prm_Array::init_address_PID_Setpoint04_index}};
    for (const auto& s : setpoints)
        if (n == s.number) {
            d.*s.field = index;
            return true;
        }
    return false;
}

} // namespace

// Two fixed ids are handled ahead of the tables because the sources treat them differently. Here
// 130014 fills two fields and 5 fills one; in AssignLibraryRole it is the other way round.
void AssignDatabaseRole(Drive_Prm_Array& d, int32_t index, const PRM_Rec& p)
{
    switch (p.FixedID) {
    case 5:
        d.init_address_index = index;
        return;
    case 130014:
        d.local_reference_address3 = index;
        d.local_reference_hand_mode_address = index;
        return;
    default:
        break;
    }
    if (assignFrom(kFirstRoles, d, p.FixedID, index) || assignEngineeringSetup(d, index, p))
        return;
    assignFrom(kSecondRoles, d, p.FixedID, index);
}

void AssignLibraryRole(Drive_Prm_Array& d, int32_t index, PRM_Rec& p, bool tuning)
{
    if (p.FixedID == 5) {
        d.init_address_app_index = index;
        d.init_address_index = index;
        // ApplyParameterVisibility treats 1 as visible and enabled, so this has to be set before
        // that rule runs to have an effect.
        p.Offline_Edit = 1;
        return;
    }
    if (p.FixedID == 130014) {
        d.local_reference_address3 = index;
        return;
    }
    if (assignFrom(kFirstRoles, d, p.FixedID, index))
        return;
    // Tuning parameters skip this block, so they cannot take the time, date, setpoint or bypass
    // roles from the ordinary parameters.
    if (!tuning) {
        if (p.FixedID == 1344) {
            d.TimeFormat_Index = index;
            return;
        }
        if (p.FixedID == 1345) {
            d.DateFormat_Index = index;
            return;
        }
        if (assignByNumber(d, index, p))
            return;
        if (p.FixedID == 1346) {
            d.SorelBypassCube_Index = index;
            return;
        }
    }
    if (assignFrom(kSecondRoles, d, p.FixedID, index) || assignEngineeringSetup(d, index, p))
        return;
    assignFrom(kLibraryRoles, d, p.FixedID, index);
}

// ---- monitor roles

namespace
{

// The three flags say which source may fill the role. This keeps, for example, a library monitor
// with fixed id 1006 from taking a role meant for the status bit made later.
struct MonitorRole {
    int32_t fixedId;
    RoleField field;
    bool table, library, status;
};

const MonitorRole kMonitorRoles[] = {
    {1001, &Drive_Prm_Array::inv_status_addr_monitor_FREF_index, true, true, false},
    {1002, &Drive_Prm_Array::inv_status_addr_monitor_FOUT_index, true, true, false},
    {1003, &Drive_Prm_Array::inv_status_addr_monitor_tune_status1_index, true, true, true},
    {1004, &Drive_Prm_Array::inv_status_addr_monitor_tuning_error_index, true, true, true},
    {1005, &Drive_Prm_Array::inv_status_addr_monitor_tune_progress_index, true, true, true},
    {1006, &Drive_Prm_Array::inv_status_addr_monitor_runstop_index, true, false, true},
    {1007, &Drive_Prm_Array::inv_status_addr_monitor_fwdrev_index, true, false, true},
    {1008, &Drive_Prm_Array::inv_status_addr_monitor_comref_index, true, false, true},
    {1009, &Drive_Prm_Array::inv_status_addr_monitor_comctrl_index, true, false, true},
    {1010, &Drive_Prm_Array::inv_status_addr_monitor_run_status_index, true, false, true},
    {1011, &Drive_Prm_Array::inv_status_addr_monitor_rev_status_index, true, false, true},
    {1012, &Drive_Prm_Array::inv_status_addr_monitor_rdy_status_index, true, false, true},
    {1013, &Drive_Prm_Array::inv_status_addr_monitor_fault_status_index, true, false, true},
    {1014, &Drive_Prm_Array::inv_status_addr_monitor_setting_error_status_index, true, false, true},
    {1015, &Drive_Prm_Array::inv_status_addr_monitor_index, true, false, true},
    {1017, &Drive_Prm_Array::inv_status_addr_monitor_opr_reference_index, true, false, true},
    {1018, &Drive_Prm_Array::inv_status_addr_monitor_tune_command_index, true, true, true},
    {1025, &Drive_Prm_Array::inv_status_addr_monitor_Current_Fault_index, true, true, false},
    {1026, &Drive_Prm_Array::inv_status_addr_monitor_IOUT_index, true, true, false},
    {1027, &Drive_Prm_Array::inv_status_addr_monitor_tune_status2_index, true, true, false},
    {1028, &Drive_Prm_Array::inv_status_addr_monitor_OPE_DATA_ERROR_index, false, false, true},
    {1040, &Drive_Prm_Array::inv_status_addr_monitor_EEPROM_ERROR_index, false, false, true},
    {1200, &Drive_Prm_Array::inv_status_addr_monitor_reset_fault_index, true, false, true},
    {30000, &Drive_Prm_Array::inv_status_addr_monitor_SCADA_REG0_index, true, true, false},
    {101017, &Drive_Prm_Array::inv_status_addr_monitor_opr_reference_index2, true, true, false},
    {101018, &Drive_Prm_Array::inv_status_addr_monitor_opr_reference_index3, true, true, false},
};

} // namespace

// Returns false both for an unknown fixed id and for a role this source may not fill; the drive
// record is then unchanged. Otherwise the slot number replaces whatever the role held.
bool AssignMonitorRole(Drive_Prm_Array& d, int32_t fixedId, int32_t index, MonitorSource source)
{
    for (const MonitorRole& r : kMonitorRoles) {
        if (r.fixedId != fixedId)
            continue;
        const bool fills = source == MonitorSource::Table     ? r.table
                           : source == MonitorSource::Library ? r.library
                                                              : r.status;
        if (!fills)
            return false;
        d.*r.field = index;
        return true;
    }
    return false;
}

// Limits each status group to the bits that have a use here, so other bits the library reports
// take up no monitor slot. An unknown group accepts none.
bool IsStatusBitOf(int32_t groupId, int32_t bitId)
{
    switch (groupId) {
    case 1201:
        return bitId == 1006 || bitId == 1007 || bitId == 1008 || bitId == 1009 || bitId == 1200;
    case 1220:
        return bitId >= 1010 && bitId <= 1014;
    case 1222:
        return bitId == 1028 || bitId == 1040;
    case 1230:
        return bitId == 1015;
    default:
        return false;
    }
}

void LoadDiagnostic(const QString& number, const QString& what, const QString& function)
{
    // The three texts go in through one arg() call, so a percent sign inside one of them is not
    // taken for a placeholder. A line reads like ">> U1-01: no register, dropped (Mon_GetRegNo)".
    DatabaseDiagnostic(QStringLiteral(">> %1: %2 (%3)").arg(number, what, function));
}

// ---- rows of a working table

TableRows::TableRows(SqlConnection& db, const QString& table, const QString& orderBy) : table_(table)
{
    // A table name cannot be bound as a query value, so it is checked and quoted before it becomes
    // part of the text. The orderBy text is inserted as given and must come from the code, not
    // from data.
    if (!IsSafeSqlIdentifier(table))
        fail(QStringLiteral("not a table name"));
    const QString quoted = QuotedSqlIdentifier(table);
    // The count needs its own query, because callers announce the number of steps before they read
    // the first row.
    SqlStatement counted = db.prepare(QStringLiteral("SELECT COUNT(*) AS n FROM %1").arg(quoted));
    if (!counted.next())
        fail(counted.errorText());
    count_ = counted.integer(QStringLiteral("n"));
    rows_ = db.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(quoted, orderBy));
    if (!rows_.isValid())
        fail(rows_.errorText());
}

// False means the rows ended normally. A read error throws instead, so a loop cannot mistake a
// broken read for a short table.
bool TableRows::next()
{
    if (rows_.next()) {
        // Counted from 1 for the messages of integer() and real().
        ++row_;
        return true;
    }
    if (rows_.failed())
        fail(rows_.errorText());
    return false;
}

int TableRows::column(const QString& name) const
{
    const int c = rows_.columnOf(name);
    if (c < 0)
        fail(QStringLiteral("the column %1 is missing").arg(name));
    return c;
}

// A missing column is no error here: the negative position is handed on, and the readers below
// answer it with 0 or empty text.
int TableRows::optionalColumn(const QString& name) const
{
    return rows_.columnOf(name);
}

int32_t TableRows::integer(int column) const
{
    if (column < 0)
        return 0;
    int64_t v = 0;
    // The value is read as 64 bits and then checked, so 2147483648 is refused with a message
    // naming row and column instead of wrapping to a negative number.
    if (!rows_.int64At(column, v) || v < INT32_MIN || v > INT32_MAX)
        fail(QStringLiteral("row %1: the value \"%2\" of %3 is not a whole number")
                 .arg(row_)
                 .arg(rows_.textAt(column), rows_.columnNames().value(column)));
    return static_cast<int32_t>(v);
}

double TableRows::real(int column) const
{
    if (column < 0)
        return 0.0;
    double v = 0.0;
    // Unlike an absent column, a value that cannot be read as a number ends the load of this table
    // with ReadFailure.
    if (!rows_.realAt(column, v))
        fail(QStringLiteral("row %1: the value \"%2\" of %3 is not a number")
                 .arg(row_)
                 .arg(rows_.textAt(column), rows_.columnNames().value(column)));
    return v;
}

QString TableRows::text(int column) const
{
    return column < 0 ? QString() : rows_.textAt(column);
}

void TableRows::fail(const QString& what) const
{
    // The table name is put in front of each message, so callers pass only what went wrong.
    throw ReadFailure(QStringLiteral("%1: %2").arg(table_, what));
}

int32_t ParameterNumbers::find(const QString& Tag) const
{
    // The map is built at the first lookup and not refreshed. Parameters added to the drive after
    // that are not found through this object, so create it once the parameters are loaded.
    if (!made_) {
        made_ = true;
        const int32_t n = std::min(d_.Number_of_Parameters, kMaxParameters);
        first_.reserve(n);
        // Backwards, so that of two parameters with one number the first stays.
        for (int32_t i = n; i >= 1; --i)
            if (const PRM_Rec* p = d_.Parameters[i])
                first_.insert(p->Parameter_Number.toUpper(), i);
    }
    // Case is ignored on both sides. The result 0 means not found, which cannot be confused with a
    // slot since slots start at 1.
    return first_.value(Tag.toUpper(), 0);
}

} // namespace drive_load
