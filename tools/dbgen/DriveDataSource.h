#pragma once
// The readable source of the shipped drive data: drive series with their
// software versions, parameters, selections, dependency scripts, script
// tables, monitors, alarms and models, written as text files under data/.
// tvsim-dbgen reads it and writes the SQL of a drive database, or the data
// table of the sample drive data library. FORMAT.txt beside the sources
// describes the format.

#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <climits>
#include <optional>

namespace dbgen
{

// Where a definition stands, for messages ("file:line: ...").
struct SourcePlace {
    QString file;
    int line = 0;
    QString text() const { return QStringLiteral("%1:%2").arg(file).arg(line); }
};

// A failure with its place; the generator stops at the first one.
struct SourceError {
    QString message;
};
[[noreturn]] void fail(const SourcePlace& at, const QString& what);

// The software versions a row is valid for: "", "1010-", "-1000", "1010" or "1000-1010".
struct VersionRange {
    int from = INT_MIN;
    int to = INT_MAX;
    bool contains(int v) const { return v >= from && v <= to; }
    bool overlaps(const VersionRange& o) const { return from <= o.to && o.from <= to; }
};

// One row of a markdown-like table: its cells by column name.
struct TableRow {
    QHash<QString, QString> cells;
    SourcePlace at;
    QString cell(const QString& column) const { return cells.value(column).trimmed(); }
    bool has(const QString& column) const { return !cell(column).isEmpty(); }
};

struct UnitDef {
    int id = 0;
    QStringList keys;
    QString name;
    QString symbol;
    double coef = 1.0;
    int digits = 0;
};

// The feedback units: unit id = base + 4 x selection value + decimals.
struct FeedbackUnit {
    int value = 0;
    QString text;   // the option text of the system-units selection
    QString symbol; // the unit shown
};

struct CategoryDef {
    QChar letter;
    int id = 0;
    QString name;
};

struct ChoiceDef {
    QString value; // as written: decimal, or hexadecimal with 0x
    QString text;
    QString mask;
    VersionRange ver;
    SourcePlace at;
};

struct SelectionDef {
    QString key;
    QList<ChoiceDef> choices;
    SourcePlace at;
};

struct GroupDef {
    QString key; // "P1"
    QString title;
    int base = 0;
};

struct ParamDef {
    QString number;
    QString name;
    QString unit; // unit key
    QString min, max, def;
    QString type; // "", int, hex, signed, time, uc
    QString sel;  // selection key
    QString mask;
    QSet<QString> flags;
    int fixedId = 0;
    std::optional<int> address;
    QString group;
    VersionRange ver;
    SourcePlace at;
};

struct ScriptDef {
    QString number;
    QString text;
    VersionRange ver;
    SourcePlace at;
};

struct ModelDef {
    int kva = 0;
    QString name;
    QString capacity;
    int voltage = 0;
    QString current; // rated current in A
    QString power;   // rated power in kW
    VersionRange ver;
    SourcePlace at;
};

// One cell of a script table: the default, minimum and maximum of a parameter
// for one group and set value ("def", "def/min/max", "/min/max", "@" = the
// parameter's register address).
struct ValueCell {
    int group = 0;
    QString set; // the set value as written
    QString number;
    QString cell;
    VersionRange ver;
    SourcePlace at;
};

struct ValueTableDef {
    int id = 0;
    QString title;
    QString key; // the parameter whose value selects the rows (for checks)
    QList<ValueCell> cells;
};

struct MonitorDef {
    QString number;
    QString name;
    QString unit;
    QString type; // "", int, hex, bits, bit, fault, prm
    QString mask;
    int fixedId = 0;
    int bit = 0;
    int reg = 0;
    QString prmUnit; // parameter number whose unit and range the monitor takes
    QString onText, offText;
    QString maxTag;
    int maxRange = 0;
    int base = 0; // the number base code of a library monitor
    VersionRange ver;
    SourcePlace at;
};

struct AlarmDef {
    int id = 0;
    QString code;
    QString name;
    int type = 1; // 1 fault, 2 alarm
    VersionRange ver;
    SourcePlace at;
};

struct TerminalDef {
    int id = 0;
    QString name, parameter, monitor;
};

struct FunctionDef {
    int id = 0;
    QString name;
    int use = 1;
};

// A table the SQL takes row by row: the column names are those of the
// database table ("{S}" in the table name stands for the series name).
struct PlainRows {
    QString table;
    QStringList columns;
    QList<TableRow> rows;
};

// A conversion offered from one software version of the series to software
// versions of a target series: its id keys the model and parameter rules.
struct ConversionDef {
    int id = 0;
    int from = 0;
    QString toSeries;
    QList<int> toVersions;
    QString duty, normal, normal2, heavy; // the duty parameter and its values, as written
    SourcePlace at;
};

// The target model a conversion proposes for one source model at one duty,
// in place of the model of the same code.
struct ConversionModelDef {
    int id = 0;     // the conversion
    int model = 0;  // the source model's kVA code
    int duty = 0;   // the duty flag: 1 normal duty, 0 heavy duty
    int target = 0; // the target model's kVA code
    SourcePlace at;
};

struct VersionDef {
    int version = 0;
    int base = 0;
    TableRow row; // all columns of the version table
};

struct SeriesDef {
    QString name;
    bool library = false;
    int id = 0;
    QMap<QString, QString> fields; // Inverters columns, or library settings
    QList<VersionDef> versions;
    QList<GroupDef> groups;
    QList<ParamDef> params;
    QHash<QString, SelectionDef> selections;
    QStringList selectionOrder;
    QList<ScriptDef> scripts;
    QList<ModelDef> models;
    QList<ValueTableDef> valueTables;
    QList<MonitorDef> monitors;
    QList<AlarmDef> alarms;
    QList<TerminalDef> terminals;
    QList<FunctionDef> functions;
    QList<PlainRows> plainRows;
    QList<ConversionDef> conversions;
    QList<ConversionModelDef> conversionModels;
    QList<QPair<QString, QString>> monitorGroups; // key, title
    SourcePlace at;

    const VersionDef* version(int v) const;
    const GroupDef* group(const QString& key) const;
    // The versions from the root to the version itself.
    QList<int> chain(int v) const;
    int rootVersion() const;
};

struct DataSource {
    QMap<QString, QString> rev;
    QList<UnitDef> units;
    int feedbackBase = 0;
    QList<FeedbackUnit> feedbackUnits;
    QString feedbackDefaultKey = QStringLiteral("fb");
    int feedbackDefaultValue = 0;
    int feedbackDefaultDigits = 1;
    QList<CategoryDef> categories;
    QHash<QString, QString> masks;
    QList<SeriesDef> series;
    QList<PlainRows> plainRows;

    const UnitDef* unit(const QString& key) const;
    const CategoryDef* category(QChar letter) const;
    QString mask(const QString& keyOrText, const SourcePlace& at) const;
};

// Reads the file and everything it includes. Throws SourceError.
DataSource ReadDataSource(const QString& path);

// ---- shared helpers of the outputs

// The number code of a parameter or monitor number ("P1-03" gives 16103), -1 when invalid.
int NumberCode(const QString& number);
bool ParseInt(const QString& text, int& value); // decimal or 0x hexadecimal, optional sign
int IntOf(const QString& text, const SourcePlace& at, const QString& what);
double RealOf(const QString& text, const SourcePlace& at, const QString& what);
VersionRange ParseRange(const QString& text, const SourcePlace& at);

} // namespace dbgen
