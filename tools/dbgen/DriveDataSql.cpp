/*
 * Turns the parsed drive data into the text of one SQL script. WriteDatabaseSql first writes the
 * rows that belong to no series, then the part of each non-library series, then the conversions
 * between series. For a series, the root software version is written in full as base tables, and
 * each further version as rows of change tables that hold its differences from the version it
 * builds on. One list of row kinds drives both: each kind turns a resolved version into keyed
 * rows, which are either written out or compared. All rows go through an insert collector that
 * appends to a string and has to be flushed before that string is used.
 */
#include "DriveDataSql.h"

#include "DriveDataResolve.h"

#include <QVariant>
#include <functional>

namespace dbgen
{

namespace
{

using Value = QVariant; // int, double, QString or null

// Doubles each single quote, as SQL literals require: it's becomes 'it''s'. Newlines are left as
// they are; sqlValue deals with them.
QString sqlText(const QString& text)
{
    QString t = text;
    t.replace(u'\'', QLatin1String("''"));
    return u'\'' + t + u'\'';
}

// The held type decides the SQL form: integers go in bare, doubles in decimal form, and whatever
// else falls to the default branch as quoted text. A value without content becomes NULL, but a
// Value made from an empty QString still counts as text and is written as ''. Use orNull where an
// empty text has to become NULL.
QString sqlValue(const Value& v)
{
    if (v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
        // Twelve significant digits keep binary rounding noise out of the SQL: 0.1 is written as
        // 0.1, and a third as 0.333333333333.
        return QString::number(v.toDouble(), 'g', 12);
    default: {
        const QString t = v.toString();
        // The literal keeps its bare line feeds, and the SQL expression around it turns each into
        // carriage return plus line feed when the script is run, so the stored text has Windows
        // line ends.
        if (t.contains(u'\n'))
            return QStringLiteral("replace(%1, char(10), char(13, 10))").arg(sqlText(t));
        return sqlText(t);
    }
    }
}

// Collects rows per table and writes them as INSERT statements of a
// moderate size.
class Inserts
{
public:
    // Keeps a reference to the caller's string, which must outlive this object. The text is
    // complete only after flush, since add leaves its statement open for the next row.
    explicit Inserts(QString& out) : out_(out) {}
    // Appends one row, joining it to the open INSERT when table and columns are the same as
    // before. Values are matched to columns by position, so their order is the caller's duty.
    void add(const QString& table, const QStringList& columns, const QList<Value>& values)
    {
        // Compares the counts alone: a missing value is caught here, but two swapped values pass
        // and land in each other's columns.
        if (columns.size() != values.size())
            fail({}, QStringLiteral("%1: %2 columns but %3 values").arg(table).arg(columns.size()).arg(values.size()));
        // A statement holds at most 50 rows, so the 51st row for the same table closes it and
        // starts another. A different column list also needs a new statement, because the list
        // stands once in the INSERT head.
        if (table != table_ || columns != columns_ || count_ >= 50)
            flush();
        // The count is zero at the very start and after each flush, so this one test decides
        // between a new INSERT head and a comma after the previous row. Table and columns are
        // remembered here for the comparison with the next row.
        if (count_ == 0) {
            QStringList quoted;
            for (const QString& c : columns)
                quoted << u'"' + c + u'"';
            out_ += QStringLiteral("INSERT INTO \"%1\" (%2) VALUES\n").arg(table, quoted.join(QStringLiteral(", ")));
            table_ = table;
            columns_ = columns;
        } else {
            out_ += QStringLiteral(",\n");
        }
        QStringList texts;
        for (const Value& v : values)
            texts << sqlValue(v);
        out_ += QStringLiteral("  (") + texts.join(QStringLiteral(", ")) + u')';
        ++count_;
    }
    // Ends the open statement with its semicolon. Calling it with nothing open adds no text, so
    // extra calls do no harm.
    void flush()
    {
        if (count_ > 0)
            out_ += QStringLiteral(";\n");
        count_ = 0;
        table_.clear();
    }
    void comment(const QString& text)
    {
        // The open statement has to end first; otherwise the comment would land between its last
        // row and its semicolon.
        flush();
        out_ += QStringLiteral("\n-- ") + text + u'\n';
    }

private:
    QString& out_;
    QString table_;
    QStringList columns_;
    int count_ = 0;
};

// Makes NULL from an empty text, which a plain Value would write as ''.
Value orNull(const QString& text)
{
    return text.isEmpty() ? Value() : Value(text);
}

// Tests whether a number is present, not whether it is zero: a limit of 0 stays 0 and a missing
// one becomes NULL.
template <typename T> Value opt(const std::optional<T>& v)
{
    return v ? Value(*v) : Value();
}

// ---- rows of the series tables, and their change rows

struct RowKind {
    // The base table is filled from the root version. String tables are shared by the series,
    // while tables that start with the series name belong to one series.
    QString baseTable;   // "Parameter" (the series table kind) or a global string table
    QString changeTable; // "FirmParam"
    QStringList baseColumns;
    // These columns also define what counts as a change: a difference in a base column that is not
    // among them gives no row in the change table. writeChanges puts the three leading columns in
    // front, so they must not be repeated here.
    QStringList changeColumns; // after InverterID, Version, ChangeType
};

// One row of a kind: its key and the values of the base and change columns.
struct KindRow {
    // Identifies the same row in two versions, so it has to be unique within its kind. With a
    // repeated key, the comparison would keep just the last of the older rows.
    QString key;
    QList<Value> base;
    QList<Value> change;
};

// The lambdas in kinds() list their values in exactly this order. Adding, removing or moving a
// column here means doing the same in the matching row.base or row.change list; a pure change of
// order is not detected.
const QStringList kParamBase = {
    "ParameterID",  "Constant",     "PName",     "ParamNameID", "ParamName", "CategoryNameID",
    "CategoryName", "SelectID",     "Address",   "NewAddress",  "Size",      "MinVal",
    "MaxVal",       "DefVal",       "UnitID",    "UnitName",    "Unit",      "UnitCoef",
    "UnitDigit",    "Changeflg",    "Dispflg",   "EditType",    "DispType",  "ControlDisp",
    "PassEdit",     "OffLineEdit",  "UserConst", "LimitCheck",  "DispMon",   "DispUser",
    "MotorType",    "DependScript", "HelpID",    "HelpPath",    "fixed_id",  "KVADependent"};
// Leaves out the texts and unit details of the base table and keeps their ids. A renamed parameter
// therefore shows up in the changes of StrParameter, under the same ParamNameID, and not here.
const QStringList kParamChange = {
    "ParameterID", "Constant",    "ParamNameID",  "CategoryNameID", "SelectID",  "Address",    "Size",
    "MinVal",      "MaxVal",      "DefVal",       "UnitID",         "Changeflg", "Dispflg",    "EditType",
    "DispType",    "ControlDisp", "PassEdit",     "OffLineEdit",    "UserConst", "LimitCheck", "DispMon",
    "DispUser",    "MotorType",   "DependScript", "HelpID",         "fixed_id"};
const QStringList kSelectBase = {"ParamSelectID", "SelectID",    "SName",  "SelectNameID", "SelectName",
                                 "DispOrder",     "Val",         "MinVal", "MaxVal",       "ActionType",
                                 "ControlDisp",   "OffLineEdit", "Key"};
const QStringList kSelectChange = {"ParamSelectID", "SelectID",   "SelectNameID", "DispOrder",   "Val", "MinVal",
                                   "MaxVal",        "ActionType", "ControlDisp",  "OffLineEdit", "Key"};
const QStringList kMonitorBase = {"MonitorID",   "Constant", "MName",       "MonNameID",    "MonName",    "GroupID",
                                  "OnBitNameID", "OnBName",  "OnBitName",   "OffBitNameID", "OffBName",   "OffBitName",
                                  "BitPosition", "BitRange", "AdrType",     "Address",      "NewAddress", "Size",
                                  "UnitID",      "UnitName", "Unit",        "UnitCoef",     "UnitDigit",  "PrmUnitID",
                                  "EditType",    "DispType", "ControlDisp", "Order",        "Order2",     "MotorType",
                                  "HelpID",      "HelpPath", "fixed_id"};
const QStringList kMonitorChange = {
    "MonitorID", "Constant",    "MonNameID", "GroupID", "OnBitNameID", "OffBitNameID", "BitPosition",
    "BitRange",  "AdrType",     "Address",   "Size",    "UnitID",      "PrmUnitID",    "EditType",
    "DispType",  "ControlDisp", "Order",     "Order2",  "MotorType",   "HelpID",       "fixed_id"};
const QStringList kAlarmBase = {"AlarmID",   "AName",  "AlarmNameID", "AlarmName", "AlarmCode",
                                "AlarmType", "HelpID", "HelpPath",    "fixed_id"};
const QStringList kAlarmChange = {"AlarmID", "AlarmType", "AlarmNameID", "AlarmCode", "HelpID", "fixed_id"};
// Serves as both the base and the change list, so a difference in any of these columns gives a
// change row.
const QStringList kValueBase = {"ID", "GrpVal", "SetVal", "ParameterID", "MinVal", "MaxVal", "DefVal"};
const QStringList kInvFormBase = {"InverterID", "kVAval", "FormName", "Capacity", "Voltage"};
// Lacks the InverterID of the base list because writeChanges already supplies it; with it here,
// the INSERT would name the column twice.
const QStringList kInvFormChange = {"kVAval", "FormName", "Capacity", "Voltage"};

// The string tables differ just in the name of their id column; the two language columns receive
// the same text, as stringRow fills them.
QStringList stringColumns(const QString& key)
{
    return {key, "DefLang", "Lang1"};
}

// Writes one series: its own rows, the full tables of its root version, then the changes of the
// other versions. Call write() once and read outText_ afterwards. The data source, the series and
// the collector are held by reference and must outlive the writer.
class SeriesWriter
{
public:
    // Gives each series its own block of a million name ids, because the string tables have no
    // series column. With ordinal 2, the name of item 5 gets id 2000005. Item ids have to stay
    // below 1000000, or the blocks of two series would overlap.
    SeriesWriter(const DataSource& d, const SeriesDef& s, int ordinal, Inserts& out)
        : d_(d), s_(s), out_(out), names_(ordinal * 1000000)
    {
    }

    void write()
    {
        out_.comment(QStringLiteral("Drive series %1 (%2)").arg(s_.name, s_.fields.value("DisplayName")));
        out_.flush();
        outText_ += QStringLiteral(".series %1\n").arg(s_.name);
        writeSeriesRows();
        // A result of 0 stands for a series without versions. There would be no base tables to
        // write and nothing to compare against, so generation stops.
        const int root = s_.rootVersion();
        if (root == 0)
            fail(s_.at, QStringLiteral("series %1 has no software version").arg(s_.name));
        // All versions are resolved up front, since a version is needed once for its own changes
        // and again for each version built on it.
        QHash<int, ResolvedVersion> resolved;
        for (const VersionDef& v : s_.versions)
            resolved.insert(v.version, ResolveVersion(d_, s_, v.version));
        const ResolvedVersion& base = resolved[root];
        out_.comment(QStringLiteral("%1: the tables of software version %2").arg(s_.name).arg(root));
        // The root version goes into the base tables in the order of kinds(), using the full base
        // values of each row.
        for (const auto& kind : kinds())
            for (const KindRow& row : kind.rows(base))
                out_.add(kind.kind.baseTable, kind.kind.baseColumns, row.base);
        for (const VersionDef& v : s_.versions) {
            if (v.version == root)
                continue;
            const ResolvedVersion& now = resolved[v.version];
            // The comparison is with the version this one builds on, which need not be the root.
            // If 1010 builds on 1000 and 1020 on 1010, the rows for 1020 hold just what differs
            // from 1010, and the full state of 1020 follows from 1000 plus both sets of changes.
            const ResolvedVersion& before = resolved[v.base];
            out_.comment(QStringLiteral("%1: the changes of software version %2 against %3")
                             .arg(s_.name)
                             .arg(v.version)
                             .arg(v.base));
            for (const auto& kind : kinds())
                writeChanges(kind, v.version, kind.rows(before), kind.rows(now));
        }
        out_.flush();
    }

    // Holds the ".series" line apart from the rows, so that the caller can put it in front of
    // them.
    QString outText_;

private:
    // Joins the description of the tables with the function that produces their rows. The same
    // function serves the base tables and both sides of a comparison, so the two outputs cannot
    // drift apart.
    struct Kind {
        RowKind kind;
        std::function<QList<KindRow>(const ResolvedVersion&)> rows;
    };

    // Writes the rows that do not go through the version comparison: the series itself, its
    // version list, plain tables, group titles, terminals and functions. They are written once,
    // whatever the number of versions.
    void writeSeriesRows()
    {
        QStringList columns = {"InverterID", "SeriesName"};
        QList<Value> values = {s_.id, s_.name};
        // The source's field names become column names directly, so a field must be named like its
        // database column. The map is sorted by key, which keeps the column order the same from
        // run to run.
        for (auto it = s_.fields.begin(); it != s_.fields.end(); ++it) {
            columns << it.key();
            values << typed(it.value());
        }
        out_.add("Inverters", columns, values);
        for (const VersionDef& v : s_.versions) {
            QStringList vc = {"InverterID"};
            QList<Value> vv = {s_.id};
            // In name order: the same SQL from the same source.
            QStringList names = v.row.cells.keys();
            names.sort();
            for (const QString& name : names) {
                vc << name;
                vv << typed(v.row.cells.value(name));
            }
            out_.add(s_.name + QStringLiteral("_Version"), vc, vv);
        }
        for (const PlainRows& p : s_.plainRows)
            writePlain(d_, p, s_, out_);
        // Group titles are stored under the root version alone. Key and title are joined into one
        // text, so key P1 with title Setup gives "P1 Setup" for both languages.
        for (const GroupDef& g : s_.groups)
            out_.add("StrCategory_Main", {"InvID", "Version", "CategoryNameID", "DefLang", "Lang1"},
                     {s_.id, s_.rootVersion(), g.key, g.key + u' ' + g.title, g.key + u' ' + g.title});
        for (const auto& [key, title] : s_.monitorGroups)
            out_.add("StrCategory_Main", {"InvID", "Version", "CategoryNameID", "DefLang", "Lang1"},
                     {s_.id, s_.rootVersion(), key, key + u' ' + title, key + u' ' + title});
        // Each terminal takes two rows tied by the same name id: the text in the shared string
        // table, and the series' own row that refers to it. Functions below work the same way, and
        // may reuse the same numbers because their texts are in another table.
        for (const TerminalDef& t : s_.terminals) {
            out_.add("StrTerminal", stringColumns("TerminalNameID"), {names_ + t.id, t.name, t.name});
            out_.add(s_.name + QStringLiteral("_Terminal"),
                     {"TerminalID", "TerminalNameID", "TerminalName", "ParameterNumber", "MonitorNumber"},
                     {t.id, names_ + t.id, t.name, orNull(t.parameter), orNull(t.monitor)});
        }
        for (const FunctionDef& f : s_.functions) {
            out_.add("StrFunc", stringColumns("FuncNameID"), {names_ + f.id, f.name, f.name});
            out_.add(s_.name + QStringLiteral("_Func"), {"FuncID", "FuncNameID", "FuncName", "Useflg"},
                     {f.id, names_ + f.id, f.name, f.use});
        }
    }

    // Source cells are plain text, so the type is found by trying: what ParseInt accepts is
    // written as a bare integer, with 0x10 becoming 16, and what it refuses stays text, or NULL
    // when empty.
    static Value typed(const QString& text)
    {
        int v = 0;
        if (ParseInt(text, v))
            return v;
        return orNull(text);
    }

    // Builds the list of row kinds; its order is the order of the tables in the SQL. Most of the
    // functions capture this writer, so the list must not outlive it. A new versioned table needs
    // one more entry here and no change in write() or writeChanges().
    QList<Kind> kinds() const
    {
        const QString S = s_.name;
        QList<Kind> list;
        list.append({{S + "_Parameter", "FirmParam", kParamBase, kParamChange}, [this](const ResolvedVersion& r) {
                         QList<KindRow> rows;
                         for (const ResolvedParam& p : r.params) {
                             // The category is looked up by the first character of the number, P
                             // for P1-03; its name goes into the base table.
                             const CategoryDef* c = d_.category(p.number.at(0));
                             const Value script = p.script.isEmpty() ? Value() : Value(p.script);
                             KindRow row;
                             row.key = QString::number(p.id);
                             // The values follow kParamBase one by one. The bare numbers and empty
                             // values fill columns that the source has no data for, such as
                             // NewAddress; count along the column list before touching them.
                             row.base = {p.id,
                                         p.number,
                                         p.name,
                                         names_ + p.id,
                                         p.name,
                                         p.category,
                                         c->name,
                                         nonZero(p.selectId),
                                         p.address,
                                         Value(),
                                         2,
                                         p.min,
                                         p.max,
                                         p.def,
                                         p.unit->id,
                                         p.unit->symbol,
                                         p.unit->symbol,
                                         p.unit->coef,
                                         p.unit->digits,
                                         p.changeFlag,
                                         p.dispFlag,
                                         p.editType,
                                         p.dispType,
                                         p.mask,
                                         0,
                                         p.offlineEdit,
                                         p.userConst,
                                         0,
                                         0,
                                         0,
                                         1,
                                         script,
                                         0,
                                         Value(),
                                         p.fixedId,
                                         p.kvaDependent};
                             row.change = {p.id,
                                           p.number,
                                           names_ + p.id,
                                           p.category,
                                           nonZero(p.selectId),
                                           p.address,
                                           2,
                                           p.min,
                                           p.max,
                                           p.def,
                                           p.unit->id,
                                           p.changeFlag,
                                           p.dispFlag,
                                           p.editType,
                                           p.dispType,
                                           p.mask,
                                           0,
                                           p.offlineEdit,
                                           p.userConst,
                                           0,
                                           0,
                                           0,
                                           1,
                                           script,
                                           0,
                                           p.fixedId};
                             rows.append(row);
                         }
                         return rows;
                     }});
        // The texts of the parameters, under the same name ids as ParamNameID in the parameter
        // rows. Both places have to compute the id alike, or a row would refer to a text that does
        // not exist.
        list.append({{"StrParameter", "FirmStrParam", stringColumns("ParamNameID"), stringColumns("ParamNameID")},
                     [this](const ResolvedVersion& r) {
                         QList<KindRow> rows;
                         for (const ResolvedParam& p : r.params)
                             rows.append(stringRow(names_ + p.id, p.name));
                         return rows;
                     }});
        list.append(
            {{S + "_ParamSelect", "FirmParamSelect", kSelectBase, kSelectChange}, [this](const ResolvedVersion& r) {
                 QList<KindRow> rows;
                 for (const ResolvedSelection& sel : r.selections)
                     for (const ResolvedChoice& c : sel.choices) {
                         KindRow row;
                         row.key = QString::number(c.paramSelectId);
                         const int nameId = names_ + c.paramSelectId;
                         // The option's own id also serves as its DispOrder, so display order
                         // follows the ids given when the version was resolved.
                         row.base = {c.paramSelectId, sel.selectId, c.text, nameId, c.text, c.paramSelectId, c.valText,
                                     Value(),         Value(),      0,      c.mask, 1,      Value()};
                         row.change = {c.paramSelectId, sel.selectId, nameId, c.paramSelectId, c.valText,
                                       Value(),         Value(),      0,      c.mask,          1,
                                       Value()};
                         rows.append(row);
                     }
                 return rows;
             }});
        list.append(
            {{"StrParamSelect", "FirmStrParamSelect", stringColumns("SelectNameID"), stringColumns("SelectNameID")},
             [this](const ResolvedVersion& r) {
                 QList<KindRow> rows;
                 for (const ResolvedSelection& sel : r.selections)
                     for (const ResolvedChoice& c : sel.choices)
                         rows.append(stringRow(names_ + c.paramSelectId, c.text));
                 return rows;
             }});
        list.append({{S + "_Monitor", "FirmMon", kMonitorBase, kMonitorChange}, [this](const ResolvedVersion& r) {
                         QList<KindRow> rows;
                         for (const ResolvedMonitor& m : r.monitors) {
                             KindRow row;
                             row.key = QString::number(m.id);
                             // An id of 0 means that the monitor has no text for that bit state.
                             // NULL is written then, because adding the offset to 0 would give an
                             // id without a row in StrMonBit.
                             const Value on = m.onId ? Value(names_ + m.onId) : Value();
                             const Value off = m.offId ? Value(names_ + m.offId) : Value();
                             row.base = {m.id,
                                         m.number,
                                         m.name,
                                         names_ + m.id,
                                         m.name,
                                         m.group,
                                         on,
                                         orNull(m.onText),
                                         orNull(m.onText),
                                         off,
                                         orNull(m.offText),
                                         orNull(m.offText),
                                         m.bit,
                                         1,
                                         0,
                                         m.reg,
                                         Value(),
                                         2,
                                         m.unit->id,
                                         m.unit->symbol,
                                         m.unit->symbol,
                                         m.unit->coef,
                                         m.unit->digits,
                                         nonZero(m.prmUnitId),
                                         1,
                                         m.dispType,
                                         m.mask,
                                         0,
                                         0,
                                         0,
                                         0,
                                         Value(),
                                         nonZero(m.fixedId)};
                             row.change = {m.id,
                                           m.number,
                                           names_ + m.id,
                                           m.group,
                                           on,
                                           off,
                                           m.bit,
                                           1,
                                           0,
                                           m.reg,
                                           2,
                                           m.unit->id,
                                           nonZero(m.prmUnitId),
                                           1,
                                           m.dispType,
                                           m.mask,
                                           0,
                                           0,
                                           0,
                                           0,
                                           nonZero(m.fixedId)};
                             rows.append(row);
                         }
                         return rows;
                     }});
        list.append({{"StrMonitor", "FirmStrMon", stringColumns("MonNameID"), stringColumns("MonNameID")},
                     [this](const ResolvedVersion& r) {
                         QList<KindRow> rows;
                         for (const ResolvedMonitor& m : r.monitors)
                             rows.append(stringRow(names_ + m.id, m.name));
                         return rows;
                     }});
        list.append({{"StrMonBit", "FirmStrMonBit", stringColumns("BitNameID"), stringColumns("BitNameID")},
                     [this](const ResolvedVersion& r) {
                         QList<KindRow> rows;
                         // One monitor gives up to two rows here, one for each bit text it has.
                         // The tests match those in the monitor rows, so each id written there
                         // finds its text.
                         for (const ResolvedMonitor& m : r.monitors) {
                             if (m.onId)
                                 rows.append(stringRow(names_ + m.onId, m.onText));
                             if (m.offId)
                                 rows.append(stringRow(names_ + m.offId, m.offText));
                         }
                         return rows;
                     }});
        list.append({{S + "_Alarm", "FirmAlarm", kAlarmBase, kAlarmChange}, [this](const ResolvedVersion& r) {
                         QList<KindRow> rows;
                         for (const AlarmDef& a : r.alarms) {
                             KindRow row;
                             // The type belongs in the key because a fault and an alarm may share
                             // a number: fault 7 is "7/1" and alarm 7 is "7/2".
                             row.key = QStringLiteral("%1/%2").arg(a.id).arg(a.type);
                             // Keeps the names of both types apart within the series' block: with
                             // offset 1000000, fault 7 gets 1100007 and alarm 7 gets 1200007. The
                             // StrAlarm rows below repeat this formula, so change both together.
                             const int nameId = names_ + a.type * 100000 + a.id;
                             row.base = {a.id, a.name, nameId, a.name, a.code, a.type, 0, Value(), 0};
                             row.change = {a.id, a.type, nameId, a.code, 0, 0};
                             rows.append(row);
                         }
                         return rows;
                     }});
        list.append({{"StrAlarm", "FirmStrAlarm", stringColumns("AlarmNameID"), stringColumns("AlarmNameID")},
                     [this](const ResolvedVersion& r) {
                         QList<KindRow> rows;
                         for (const AlarmDef& a : r.alarms)
                             rows.append(stringRow(names_ + a.type * 100000 + a.id, a.name));
                         return rows;
                     }});
        list.append(
            {{S + "_ChangeParamVal", "FirmChangeParamVal", kValueBase, kValueBase}, [](const ResolvedVersion& r) {
                 QList<KindRow> rows;
                 for (const ResolvedValue& v : r.values) {
                     KindRow row;
                     // A cell is found by its script table, group, set value and parameter
                     // together; a change in one of them counts as one row removed and another
                     // added, not as a changed row.
                     row.key = QStringLiteral("%1/%2/%3/%4").arg(v.table).arg(v.group).arg(v.set).arg(v.parameterId);
                     row.base = {v.table, v.group, v.set, v.parameterId, opt(v.min), opt(v.max), opt(v.def)};
                     row.change = row.base;
                     rows.append(row);
                 }
                 return rows;
             }});
        list.append({{S + "_InvForm", "FirmInvForm", kInvFormBase, kInvFormChange}, [this](const ResolvedVersion& r) {
                         QList<KindRow> rows;
                         for (const ModelDef& m : r.models) {
                             KindRow row;
                             // Models are matched by their kVA code, so a new name or capacity
                             // under the same code is a change of that model.
                             row.key = QString::number(m.kva);
                             row.base = {s_.id, m.kva, m.name, orNull(m.capacity), m.voltage};
                             row.change = {m.kva, m.name, orNull(m.capacity), m.voltage};
                             rows.append(row);
                         }
                         return rows;
                     }});
        return list;
    }

    // Ids use 0 for "none"; the database gets NULL instead of a reference to a row 0.
    static Value nonZero(int v) { return v == 0 ? Value() : Value(v); }

    static KindRow stringRow(int id, const QString& text)
    {
        KindRow row;
        row.key = QString::number(id);
        row.base = {id, text, text};
        row.change = row.base;
        return row;
    }

    // The change rows of one kind: 1 changes a row, 2 adds one, 3 removes one.
    void writeChanges(const Kind& kind, int version, const QList<KindRow>& before, const QList<KindRow>& now)
    {
        // Holds pointers into the older list, which stays alive and unchanged for the whole call.
        QHash<QString, const KindRow*> old;
        for (const KindRow& r : before)
            old.insert(r.key, &r);
        QSet<QString> seen;
        const QStringList columns = QStringList{"InverterID", "Version", "ChangeType"} + kind.kind.changeColumns;
        for (const KindRow& r : now) {
            seen.insert(r.key);
            const KindRow* o = old.value(r.key);
            // Compares the change columns alone, so a row that is the same in both versions is
            // left out.
            if (o && o->change == r.change)
                continue;
            // A row known to the older version gets type 1, a new one type 2. If the older version
            // has keys 5 and 6, and the newer one has 7 and an altered 6, the result is 6 with
            // type 1, 7 with type 2, and then 5 with type 3 from the loop below.
            out_.add(kind.kind.changeTable, columns, QList<Value>{s_.id, version, o ? 1 : 2} + r.change);
        }
        for (const KindRow& r : before) {
            if (seen.contains(r.key))
                continue;
            // A removed row carries its last known values, since the newer version has none to
            // give; the id among them tells which row goes.
            QList<Value> values = QList<Value>{s_.id, version, 3} + r.change;
            out_.add(kind.kind.changeTable, columns, values);
        }
    }

public:
    // Static, because rows that belong to no series are written through it too, without a writer.
    static void writePlain(const DataSource& d, const PlainRows& p, const SeriesDef& s, Inserts& out)
    {
        Q_UNUSED(d);
        QString table = p.table;
        table.replace(QLatin1String("{S}"), s.name);
        for (const TableRow& r : p.rows) {
            QList<Value> values;
            for (const QString& c : p.columns) {
                QString text = r.cell(c);
                // The placeholder is replaced before the type is found, so a cell that holds just
                // {ID} becomes a bare integer: 12 and not '12' for series 12.
                text.replace(QLatin1String("{ID}"), QString::number(s.id));
                values << typed(text);
            }
            out.add(table, p.columns, values);
        }
    }

private:
    const DataSource& d_;
    const SeriesDef& s_;
    Inserts& out_;
    int names_;
};

// The rows of the conversions of every series: the offered conversion, the
// target model of each source model at each duty (the one [conversion-models]
// gives, else the model of the same code when a target version has it), and
// for each source parameter that a target version lacks a rule per target
// version: copy where it has the parameter, "not available" (type 999) where
// it has not.
void writeConversions(const DataSource& d, Inserts& out)
{
    for (const SeriesDef& s : d.series) {
        // Runs before the test for an empty conversion list, so a model rule in a series without
        // any conversions is reported rather than passed over.
        for (const ConversionModelDef& g : s.conversionModels) {
            bool known = false;
            for (const ConversionDef& c : s.conversions)
                known = known || c.id == g.id;
            if (!known)
                fail(g.at, QStringLiteral("series %1 has no conversion %2").arg(s.name).arg(g.id));
        }
        if (s.conversions.isEmpty())
            continue;
        out.comment(QStringLiteral("Conversions from series %1").arg(s.name));
        int order = 0;
        for (const ConversionDef& c : s.conversions) {
            if (!s.version(c.from))
                fail(c.at, QStringLiteral("series %1 has no software version %2").arg(s.name).arg(c.from));
            const SeriesDef* target = nullptr;
            // The name is matched without regard to case, and library series are skipped because
            // they have no tables in the database. The rows below use the name and id of the
            // series found, not the spelling in the conversion.
            for (const SeriesDef& o : d.series)
                if (!o.library && o.name.compare(c.toSeries, Qt::CaseInsensitive) == 0)
                    target = &o;
            if (!target)
                fail(c.at, QStringLiteral("no series %1 of the drive database to convert to").arg(c.toSeries));
            QList<ResolvedVersion> targets;
            QStringList versionTexts;
            // Fills two lists in step: entry k of the targets and entry k of the texts are the
            // same version, which the parameter rules below rely on.
            for (int v : c.toVersions) {
                if (!target->version(v))
                    fail(c.at, QStringLiteral("series %1 has no software version %2").arg(target->name).arg(v));
                targets.append(ResolveVersion(d, *target, v));
                versionTexts << QString::number(v);
            }
            // The target versions go into one row as a comma-separated text such as "1010,1020".
            // DispOrder counts from 1 within each source series, in source order.
            out.add("Drive_Conversion",
                    {"id_convert_from", "id_convert_from_series", "id_Convert_Soft_From", "DispOrder",
                     "id_convert_to_series", "id_convert_to", "id_KVA_conversion", "id_convert_soft_to",
                     "DutyParameterNumber", "NormalDutyValue", "NormalDuty2Value", "HeavyDutyValue"},
                    {s.id, s.name.toUpper(), c.from, ++order, target->name, target->id, c.id,
                     versionTexts.join(u','), orNull(c.duty), orNull(c.normal), orNull(c.normal2),
                     orNull(c.heavy)});
            const ResolvedVersion source = ResolveVersion(d, s, c.from);
            // One target version with the model is enough; it need not be in all of them.
            const auto offered = [&](int kva) {
                for (const ResolvedVersion& t : targets)
                    for (const ModelDef& tm : t.models)
                        if (tm.kva == kva)
                            return true;
                return false;
            };
            // The models given in [conversion-models], by source model and duty flag.
            QMap<QPair<int, int>, int> given;
            for (const ConversionModelDef& g : s.conversionModels) {
                if (g.id != c.id)
                    continue;
                // Both ends of a rule are checked: the source version must have the model, and
                // some target version must have the proposed one. A mistyped code stops the
                // generator instead of giving a row that points nowhere.
                bool known = false;
                for (const ModelDef& m : source.models)
                    known = known || m.kva == g.model;
                if (!known)
                    fail(g.at, QStringLiteral("software version %1 has no model %2").arg(c.from).arg(g.model));
                if (!offered(g.target))
                    fail(g.at,
                         QStringLiteral("no target version of conversion %1 has model %2").arg(c.id).arg(g.target));
                given.insert({g.model, g.duty}, g.target);
            }
            for (const ModelDef& m : source.models)
                for (int duty : {0, 1}) {
                    // A given rule wins over the model of the same code, and -1 means there is no
                    // proposal. If model 5 has a rule to 7 for duty 0 alone and a target version
                    // also has a model 5, the rows are 5 to 7 for duty 0 and 5 to 5 for duty 1.
                    // Without a rule or an equal code, no row is written.
                    const int target = given.value({m.kva, duty}, offered(m.kva) ? m.kva : -1);
                    if (target < 0)
                        continue;
                    out.add("Drive_Convert_KVA",
                            {"id_convert_from", "rep_base_drive_size_id", "rep_duty_flag", "rep_target_drive_size_id"},
                            {c.id, m.kva, duty, target});
                }
            for (const ResolvedParam& p : source.params) {
                if (p.address <= 0 || p.flags.contains(QStringLiteral("hidden")))
                    continue; // never converted
                // Parameters are matched by number, so one that has moved to another address still
                // counts as present.
                QList<bool> present;
                for (const ResolvedVersion& t : targets)
                    present << (t.param(p.number) != nullptr);
                // A parameter that every target version has needs no rule and is left out, which
                // keeps the table down to the exceptions.
                if (!present.contains(false))
                    continue;
                // Once one version lacks the parameter, all versions get a row. If 1010 has P1-03
                // and 1020 lacks it, 1010 gets type 0 with target P1-03, and 1020 gets type 999
                // with NULL as target.
                for (int k = 0; k < targets.size(); ++k)
                    out.add("Drive_Convert_Prm",
                            {"id_convert_from", "source_prm", "target_prm1", "software_version", "Type"},
                            {c.id, p.number, present[k] ? Value(p.number) : Value(), versionTexts[k],
                             present[k] ? 0 : 999});
            }
        }
    }
    // Ends the last statement; the caller appends the text right after this returns.
    out.flush();
}

} // namespace

// Returns the whole script as one string and writes no file itself. A failed check throws through
// fail, so no partial script is returned.
QString WriteDatabaseSql(const DataSource& d, const QString& sourceName)
{
    QString sql = QStringLiteral("-- Made by tvsim-dbgen from %1; edit the source, not this file.\n").arg(sourceName);
    QString body;
    Inserts out(body);
    if (!d.rev.isEmpty()) {
        QStringList columns = {"ID"};
        QList<Value> values = {1};
        for (auto it = d.rev.begin(); it != d.rev.end(); ++it) {
            columns << it.key();
            // These values stay text even when they look like numbers: 10 is written as '10',
            // unlike the cells that pass through typed().
            values << Value(it.value());
        }
        out.add("REV", columns, values);
    }
    // The unit's id serves as its name id as well, and the symbol fills both text columns.
    for (const UnitDef& u : d.units)
        out.add("Units", {"UnitID", "UnitNameID", "UnitName", "Unit", "UnitCoef", "UnitDigit"},
                {u.id, u.id, u.symbol, u.symbol, u.coef, u.digits});
    for (const CategoryDef& c : d.categories)
        out.add("StrCategory", {"CategoryNameID", "DefLang", "Lang1", "HelpID"}, {c.id, c.name, c.name, 0});
    // An empty series stands in for rows that belong to the whole database; {ID} in such a row
    // would become 0.
    const SeriesDef none;
    for (const PlainRows& p : d.plainRows)
        SeriesWriter::writePlain(d, p, none, out);
    // The body is copied on the next line, so the open statement has to be ended before that.
    out.flush();
    sql += body;
    int ordinal = 0;
    // Library series get no tables and use up no ordinal. The ordinal sets the block of name ids,
    // so adding or moving a series in the source renumbers the names of those after it.
    for (const SeriesDef& s : d.series) {
        if (s.library)
            continue;
        QString seriesBody;
        Inserts seriesOut(seriesBody);
        SeriesWriter w(d, s, ordinal++, seriesOut);
        w.write();
        // The ".series" line must stand before the series' rows.
        sql += QStringLiteral("\n") + w.outText_ + seriesBody;
    }
    QString conversions;
    Inserts conversionOut(conversions);
    writeConversions(d, conversionOut);
    sql += conversions;
    return sql;
}

} // namespace dbgen
