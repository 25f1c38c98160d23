// Preparing a drive: its table names, the chain of base versions, the test of
// its working tables, the call of the loader, its defaults, disposing its
// records and the model names under the active initialization mode.

#include "CatalogueLookups.h"
#include "DrvDatabase.h"
#include "EventLoopPause.h"

#include "DatabaseMessages.h"
#include "DriveDatabaseSchema.h"
#include "ParameterLookup.h"
#include "QuickSortRange.h"
#include "ScriptChangeConfirmation.h"
#include "SetValue.h"
#include "UserConstantList.h"
#include "WorkingTables.h"
#include "platform/AnsiCodec.h"

#include <QCoreApplication>
#include <QSet>
#include <stdexcept>

namespace
{

// The nineteen working tables of the drive, as set_active_table_names names them.
QStringList workingTableNames(const Drive_Prm_Array& d)
{
    // The names are empty until set_active_table_names has filled them, and Drive_Tables_Exist
    // takes an empty name as a missing table. A new working table must be added here as well, or
    // its absence goes unnoticed.
    return {d.AlarmTableName,         d.StrAlarmTableName,     d.ChgPrmValTableName,       d.ParameterTableName,
            d.ParamSelectTableName,   d.StrParameterTableName, d.StrParamSelectTableName,  d.ParamEditCheckTableName,
            d.StrFuncTableName,       d.FuncTableName,         d.InvFormTableName,         d.MonitorTableName,
            d.StrMonitorTableName,    d.StrMonBitTableName,    d.TerminalTableName,        d.MultiStepInfoTableName,
            d.VisualMonItemTableName, d.StrTerminalTableName,  d.StrVisualMonitorTableName};
}

} // namespace

// Builds two families of names: one for the series and one for the series with its software
// version. For series "X1" and version 1010 the parameter tables become "X1_Parameter" and
// "X1_1010_Parameter". Only the second family is tested by Drive_Tables_Exist, so this must run
// before that test.
void TDDB::set_active_table_names(int32_t Drive_Record, const QString& InverterSeries, int32_t InverterSeriesID,
                                  int32_t InverterSoftwareVersion, int32_t InverterAxis)
{
    if (!IsValidDriveNumber(Drive_Record))
        return;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    // get_dependency_base_version appends to the chain from this count, so it has to start again
    // at 0 when the drive gets another version.
    d.Num_of_Flash_Sorted_Dependency_Entries = 0;
    d.Inverter_Software_Ver_Str = QString::number(InverterSoftwareVersion);
    d.strTopLevelTableNameSoftwareID = InverterSeries + u'_' + d.Inverter_Software_Ver_Str;
    d.Inverter_Series_ID = InverterSeriesID;
    d.Inverter_Series_ID_Str = QString::number(InverterSeriesID);
    d.Inverter_Axis = InverterAxis;

    const QString S = InverterSeries + u'_';
    const QString W = d.strTopLevelTableNameSoftwareID + u'_';
    d.ChgPrmValTopLevelTableName = S + "ChangeParamVal";
    d.ChgPrmValTableName = W + "ChangeParamVal";
    d.strAlarmTopLevelTableName = S + "Alarm";
    d.AlarmTableName = W + "Alarm";
    d.StrAlarmTableName = W + "StrAlarm";
    d.FuncTopLevelTableName = S + "Func";
    d.FuncTableName = W + "Func";
    d.StrFuncTableName = W + "StrFunc";
    d.MonitorTopLevelTableName = S + "Monitor";
    d.MonitorTableName = W + "Monitor";
    d.StrMonitorTableName = W + "StrMonitor";
    d.StrMonBitTableName = W + "StrMonBit";
    d.VisualMonTopLevelTableName = S + "VisualMonItem";
    d.VisualMonItemTableName = W + "VisualMonItem";
    d.StrVisualMonitorTableName = W + "StrVisualMonitor";
    d.TerminalTopLevelTableName = S + "Terminal";
    d.TerminalTableName = W + "Terminal";
    d.StrTerminalTableName = W + "StrTerminal";
    d.MultiStepInfoTopLevelTableName = S + "MultiStepInfo";
    d.MultiStepInfoTableName = W + "MultiStepInfo";
    d.InvFormTopLevelTableName = S + "InvForm";
    d.InvFormTableName = W + "InvForm";
    d.ParamEditCheckTopLevelTableName = S + "ParamEditCheck";
    d.ParamEditCheckTableName = W + "ParamEditCheck";
    d.ParameterTopLevelTableName = S + "Parameter";
    d.ParameterTableName = W + "Parameter";
    d.ParamSelectTopLevelTableName = S + "ParamSelect";
    d.ParamSelectTableName = W + "ParamSelect";
    d.StrParameterTopLevelTableName = S + "StrParameter";
    d.StrParameterTableName = W + "StrParameter";
    d.StrParamSelectTopLevelTableName = S + "StrParamSelect";
    d.StrParamSelectTableName = W + "StrParamSelect";
}

// Turns the version list of a series into the ordered chain for version SV and appends it to
// Sorted_flash_Array. It does not reset the count itself; set_active_table_names must have done
// so, otherwise a second call adds the chain behind the first one.
void TDDB::get_dependency_base_version(int32_t Drive_Record, int32_t SV,
                                       const OneBased<Inverter_Flash_Version_Rec*, kMaxFlashVersions>* SWDEP,
                                       int32_t Max_Flash_Entries)
{
    if (!IsValidDriveNumber(Drive_Record) || !SWDEP)
        return;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    QList<std::pair<int32_t, int32_t>> versions;
    // The limit keeps a stated count larger than the array from reading past its end, and empty
    // slots are skipped.
    for (int32_t k = 1; k <= std::min(Max_Flash_Entries, kMaxFlashVersions); ++k)
        if (const Inverter_Flash_Version_Rec* v = (*SWDEP)[k])
            versions.append({v->flash_version, v->base_version});
    QStringList chain;
    QString problem;
    if (!BaseVersionChain(SV, versions, chain, problem)) {
        // A failure without a problem text ends quietly; only one with a text is logged and shown.
        // In both cases the chain of the drive is left as it was.
        if (!problem.isEmpty()) {
            DatabaseDiagnostic(problem);
            ShowDatabaseMessage(QStringLiteral("The software versions of this drive series are based on each other "
                                               "in a circle."),
                                problem);
        }
        return;
    }
    for (const QString& v : chain)
        d.Sorted_flash_Array[++d.Num_of_Flash_Sorted_Dependency_Entries] = v;
}

// Loads the table names of the database once into a set and then looks up each working table in
// it. One missing or unnamed table is enough for false.
bool TDDB::Drive_Tables_Exist(int32_t Drive_Record)
{
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    if (!MAINDB.isOpen())
        return false;
    QSet<QString> present;
    // Both sides are compared in lower case, because SQLite does not distinguish the case of table
    // names.
    for (const QString& t : MAINDB.tableNames())
        present.insert(t.toLower());
    for (const QString& name : workingTableNames(DriveRecord(Drive_Record)))
        if (name.isEmpty() || !present.contains(name.toLower()))
            return false;
    return true;
}

// Prepares a drive in a fixed order: choose the names, test that the tables exist, then load the
// records. It returns false when the drive has no active series or version, when tables are
// missing, or when the loader fails.
bool TDDB::create_drive_table(int32_t Drive_Record, bool SHOW_STATUS_WINDOW)
{
    // Pending events are handled before the record, series and version are fetched, so a handler
    // that changes the drive cannot leave this method with outdated pointers.
    ProcessPendingEvents();
    if (!IsValidDriveNumber(Drive_Record))
        return false;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const Drive_Series_Rec* s = ActiveSeriesOf(d);
    const Inverter_Flash_Version_Rec* v = ActiveVersionOf(d);
    if (!s || !v)
        return false;
    // A version that uses an external file works on the tables of its base version. With
    // flash_version 1015 and base_version 1010 the names contain 1010.
    set_active_table_names(Drive_Record, s->SeriesName, s->InverterID,
                           v->boolExternalFileUsed ? v->base_version : v->flash_version, -1);

    // A version that uses an external DLL skips the table test and goes straight to the loader.
    if (!v->boolExternalDLLUsed && !Drive_Tables_Exist(Drive_Record)) {
        // The drive databases are opened read-only: their working tables are
        // made when the database is built, never here.
        DatabaseDiagnostic(QStringLiteral("%1: the working tables of %2 are missing")
                               .arg(Active_Database_Name, d.strTopLevelTableNameSoftwareID));
        ShowDatabaseMessage(QStringLiteral("The drive data of %1 software version %2 is not available.")
                                .arg(s->display_name, v->display_name),
                            QStringLiteral("The drive database %1 does not hold the tables of this software version. "
                                           "Choose another software version or install a complete drive database.")
                                .arg(Active_Database_Name));
        return false;
    }

    if (SHOW_STATUS_WINDOW && !StatusVisible())
        ShowStatus();
    const bool result = load_prm_record(Drive_Record);
    // Done for both outcomes of the load, so a failed load does not leave the status window open.
    HideStatus();
    return result;
}

// Sets the loaded parameters to their defaults, runs the initialization step if the drive has one,
// and then rebuilds the list of user constants. An invalid drive number also returns true, so the
// result does not show whether anything was restored.
bool TDDB::restore_default_prm_record(int32_t Drive_Record)
{
    if (!IsValidDriveNumber(Drive_Record))
        return true;
    Drive_Prm_Array& d = DriveRecord(Drive_Record);
    const int32_t total = std::min(d.Number_of_Parameters, kMaxParameters);
    for (int32_t i = 1; i <= total; ++i) {
        // The parameters at these three indices keep their current values, and empty slots are
        // passed over. An index of 0 excludes nothing, because the loop starts at 1.
        if (i == d.control_method_motor1_address || i == d.init_mode_selection_address ||
            i == d.kva_selection_address || !d.Parameters[i])
            continue;
        PRM_Rec& p = *d.Parameters[i];
        const int32_t value = p.default_value.Value();
        // A working value the defaults replace is a change of the project.
        if (p.Actual_Value.Value() != value)
            d.Modified = true;
        p.Actual_Value.SetValue(value);
        // The temporary and drive values follow the working value, and the unread mark is removed,
        // so that the copies agree after the reset.
        p.Temp_Value = value;
        p.Drive_Value = value;
        p.Drive_Value_Unread = false;
    }
    // An index of 0 or less means the drive has no such parameter, and both branches are skipped.
    if (d.init_all_address_index > 0) {
        const Inverter_Flash_Version_Rec* v = ActiveVersionOf(d);
        if (v && v->boolExternalFileUsed) {
            if (IsParameterAssigned(d.Parameters, d.init_all_address_index)) {
                ScriptChangeConfirmation().NumberOfCalls = 912;
                // The script gets the parameter's working value as it stands after the loop above,
                // so this step must stay behind the loop.
                ScriptChangeConfirmation().ConfirmScriptChanges(
                    Drive_Record, d, d.init_all_address_index,
                    d.Parameters[d.init_all_address_index]->Actual_Value.Value(),
                    TScriptEngineChangesSetting::scsProgressDialog, QString());
            }
        } else {
            SetParameterValue(Drive_Record, d, d.init_address_index, 2220, true, true, true, true);
        }
    }
    // Comes last, so the list is built from the values that the defaults and the initialization
    // step have left.
    RebuildUserConstantList(d);
    return true;
}

// The arrays hold owning raw pointers. Each slot is set to null after its delete, so a second call
// does no harm, and each count goes to 0 so that later loops do not touch the empty slots.
// Pointers to these records held elsewhere are invalid afterwards.
bool TDDB::Dispose_active_record(Drive_Prm_Array& Parameter_Table)
{
    // Runs over the whole array rather than up to the count, so a record beyond the count is
    // released too.
    for (auto& p : Parameter_Table.Parameters) {
        delete p;
        p = nullptr;
    }
    Parameter_Table.Number_of_Parameters = 0;
    for (auto& m : Parameter_Table.Monitors) {
        delete m;
        m = nullptr;
    }
    Parameter_Table.Number_of_Monitors = 0;
    for (auto& a : Parameter_Table.Alarms) {
        delete a;
        a = nullptr;
    }
    Parameter_Table.Number_of_Alarms = 0;
    for (auto& g : Parameter_Table.Parameter_Group_Tree.GroupItems) {
        delete g;
        g = nullptr;
    }
    Parameter_Table.Parameter_Group_Tree.Number_Of_Groups = 0;
    return true;
}

// Copies the name that belongs to the active initialization mode into display_name of every model
// of the version. The drive record itself is only read; the change is made in the version's model
// records. It has to run again after the mode changes.
void TDDB::Update_Model_Strings(int32_t Drive_Record)
{
    if (!IsValidDriveNumber(Drive_Record))
        return;
    const Drive_Prm_Array& d = DriveRecord(Drive_Record);
    Inverter_Flash_Version_Rec* v = ActiveVersionOf(d);
    if (!v || !v->boolMultiModelStringsInitMode)
        return;
    const int32_t mode = d.Active_Init_Mode_Index;
    // The empty record is created only to ask its name array for the valid index range. A mode
    // outside that range leaves the display names as they are.
    if (!Inverter_Initmode_KVA_Mode_Rec{}.actual_name_KVA.inBounds(mode))
        return;
    for (int32_t m = 1; m <= v->Inverter_Model_Total; ++m)
        if (Inverter_Model_Rec* model = v->Model_Series[m])
            model->display_name = model->actual_name_based_on_init_mode.actual_name_KVA[mode];
}

void TDDB::Sort_Parameter_Numbers(Parameter_Sort_Array& Table, int32_t First, int32_t Last)
{
    try {
        // Numbers are compared as text, in upper case and by their Windows-1252 bytes, so the
        // order does not depend on the locale. "b1" sorts as "B1" after "A2", and "A10" comes
        // before "A2" because '1' is less than '2'.
        QuickSortRange(Table, First, Last, [](const PrmRecSort& a, const PrmRecSort& b) {
            return platform::toWindows1252(a.PRMNUM.toUpper()) < platform::toWindows1252(b.PRMNUM.toUpper());
        });
    } catch (const std::exception&) {
        // A range outside the table leaves it partly sorted.
    }
}

// An exception from the sort is swallowed, so the caller is not told when the list is left only
// partly sorted.
void TDDB::Sort_Main_Group_Items(Sorted_Parameter_Group_Series& List, int32_t First, int32_t Last)
{
    try {
        // Without regard to case, as the database orders its groups ("A ...",
        // "b ...", "C ..."); names that differ only in case by their bytes.
        QuickSortRange(List, First, Last, [](const main_group_item& a, const main_group_item& b) {
            const QByteArray upperA = platform::toWindows1252(a.Node_Name.toUpper());
            const QByteArray upperB = platform::toWindows1252(b.Node_Name.toUpper());
            // The upper-case forms decide first. "a" and "A" are equal there, so their original
            // bytes settle it: "A" (0x41) comes before "a" (0x61), which gives such pairs a fixed
            // order.
            if (upperA != upperB)
                return upperA < upperB;
            return platform::toWindows1252(a.Node_Name) < platform::toWindows1252(b.Node_Name);
        });
    } catch (const std::exception&) {
    }
}
