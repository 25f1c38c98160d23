// The motor tuning command bits of a drive series, from the series' table
// <series>_MtTuneCommand when the drive database has one.

#include "DrvDatabase.h"

#include "CatalogueLookups.h"
#include "DrvDatabaseLoad.h"
#include "ParameterLookup.h"
#include "SqlIdentifier.h"

bool TDDB::Get_Motor_AutoTuning_Commands(int32_t Drive_Record, auto_tuning_command_array& Commands)
{
    Commands = auto_tuning_command_array{};
    if (!IsValidDriveNumber(Drive_Record) || !MAINDB.isOpen())
        return false;
    const Drive_Series_Rec* series = ActiveSeriesOf(DriveRecord(Drive_Record));
    if (!series)
        return false;
    const QString table = series->SeriesName + QStringLiteral("_MtTuneCommand");
    if (!IsSafeSqlIdentifier(table) || !MAINDB.tableExists(table))
        return true;
    SqlStatement rows = MAINDB.prepare(QStringLiteral("SELECT * FROM ") + QuotedSqlIdentifier(table) +
                                       QStringLiteral(" ORDER BY rowid"));
    while (rows.next()) {
        if (Commands.Count >= auto_tuning_command_array::kMaxRows) {
            drive_load::LoadDiagnostic(table, QStringLiteral("more than %1 tuning commands, the rest are not used")
                                                  .arg(auto_tuning_command_array::kMaxRows),
                                       QStringLiteral("Get_Motor_AutoTuning_Commands"));
            break;
        }
        auto_tuning_command_row& row = Commands.Rows[++Commands.Count];
        row.Command = rows.integer(QStringLiteral("Command"), -1);
        row.FixedID = rows.integer(QStringLiteral("FixedID"), -1);
        row.Value = rows.integer(QStringLiteral("Val"), -1);
        row.Bit_Position = rows.integer(QStringLiteral("BitPosition"), -1);
    }
    return true;
}
