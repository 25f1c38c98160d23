#pragma once
// The tables of a drive database that the program reads: the global tables,
// the twelve tables of each series, the change tables, and the nineteen
// working tables of each software version, with the columns and keys that
// the working-table builder needs. The drive database builder makes files
// with exactly these tables.

#include <QString>
#include <QStringList>
#include <vector>

struct SchemaColumn {
    QString name;
    QString type; // INTEGER, TEXT or REAL
};

struct SchemaTable {
    QString name;
    std::vector<SchemaColumn> columns;
    QString createSql() const;
    const SchemaColumn* column(const QString& columnName) const;
};

// One kind of working table of a software version (W = series_version_suffix).
struct WorkingTableKind {
    QString suffix;               // "Parameter": the working table is S_v_Parameter
    QString globalSource;         // a global string table it is copied from ("StrParameter") ...
    QString seriesSource;         // ... or the series table kind ("Parameter": S_Parameter)
    QString changeTable;          // "FirmParam"
    QStringList keys;             // the columns that find the row a change row changes or removes
    QStringList changed;          // columns a change row sets
    QStringList added;            // columns an added row supplies
    bool rowByRowRemoval = false; // removed by all key columns (else by the single key)

    // The source table's name for a series.
    QString sourceTable(const QString& seriesName) const;
};

namespace drive_schema
{

// The twelve series table kinds, in the order their names are checked.
const QStringList& seriesTableKinds();
// The series table of one kind for series S: "S_kind".
SchemaTable seriesTable(const QString& seriesName, const QString& kind);
// Global tables (REV, Inverters, control and initialization modes, units, string and change tables).
const std::vector<SchemaTable>& globalTables();
const SchemaTable* globalTable(const QString& name);
// The nineteen working table kinds, in the order Delete_Drive_Tables drops them.
const std::vector<WorkingTableKind>& workingTableKinds();
const WorkingTableKind* workingTableKind(const QString& suffix);

// The statements that create the global tables, and the twelve tables of a series.
QString globalTablesSql();
QString seriesTablesSql(const QString& seriesName);

} // namespace drive_schema
