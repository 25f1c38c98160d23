/*
 * Derives a version's working tables inside an SQLite database with statements composed from the
 * schema's table kinds. BaseVersionChain supplies the order of versions, and BuildAll drops the
 * old tables and runs the Create_ methods within one savepoint. Each of those calls changeStage to
 * copy a base table and replay the chain's change rows on it, then the join helpers to write
 * names, units and help paths into the copy. Statements go through run, which keeps the error text
 * in error_ and reports it to the failed hook.
 */
#include "WorkingTables.h"

#include "DriveDatabaseSchema.h"
#include "SqlConnection.h"
#include "SqlIdentifier.h"

#include <QSet>

namespace
{

QString q(const QString& name)
{
    return QuotedSqlIdentifier(name);
}

// "Firm"."k1" = "W"."k1" COLLATE NOCASE AND ... (keys compared without regard to case)
QString keyMatch(const QString& alias, const QString& table, const QStringList& keys)
{
    // For the keys A and B this gives two comparisons joined by AND. The callers place the result
    // after another AND, so a table kind needs at least one key.
    QStringList parts;
    for (const QString& k : keys)
        parts << QStringLiteral("%1.%2 = %3.%2 COLLATE NOCASE").arg(alias, q(k), q(table));
    return parts.join(QStringLiteral(" AND "));
}

QString columnList(const QString& alias, const QStringList& columns)
{
    QStringList parts;
    for (const QString& c : columns)
        parts << (alias.isEmpty() ? q(c) : alias + u'.' + q(c));
    return parts.join(QStringLiteral(", "));
}

// SET "a" = (sub) or SET ("a", "b") = (sub)
QString setTarget(const QStringList& columns)
{
    // Several columns form an SQLite row value, filled from left to right, so the subquery must
    // select its columns in the same order.
    return columns.size() == 1 ? q(columns.front()) : u'(' + columnList({}, columns) + u')';
}

// ?1 and ?2 are bound in run to the inverter and the version; %1 is the change type, filled in
// while the statement text is composed. The change table must carry the alias Firm.
const QString kChangeRows =
    QStringLiteral("Firm.\"InverterID\" = ?1 AND Firm.\"Version\" = ?2 AND Firm.\"ChangeType\" = %1");

} // namespace

// Walks from SV down to its root and prepends each version, which puts the root first. With the
// pairs (1,0), (2,1), (3,2) and SV = 3 the chain becomes 1, 2, 3.
bool BaseVersionChain(int32_t SV, const QList<std::pair<int32_t, int32_t>>& Versions, QStringList& Chain,
                      QString& Problem)
{
    Chain.clear();
    Problem.clear();
    QSet<int32_t> seen;
    int32_t current = SV;
    for (;;) {
        const std::pair<int32_t, int32_t>* entry = nullptr;
        // If a version is listed twice, its first entry decides the base.
        for (const auto& v : Versions)
            if (v.first == current) {
                entry = &v;
                break;
            }
        if (!entry)
            break;
        // Tested before the version is recorded, so a second visit is noticed. With (5,6) and
        // (6,5) from 5, the walk takes 5 and 6 and stops on meeting 5 again. Reaching 1000
        // versions ends the walk with the same message.
        if (seen.contains(current) || Chain.size() >= 1000) {
            Problem = QStringLiteral("software version %1: its base versions run in a circle through %2")
                          .arg(SV)
                          .arg(current);
            Chain.clear();
            return false;
        }
        seen.insert(current);
        Chain.prepend(QString::number(current));
        const int32_t base = entry->second;
        if (base == 0 || base == current)
            break;
        current = base;
    }
    // The chain is empty here just when SV itself is not listed; an unlisted base further down
    // leaves the versions collected so far.
    return !Chain.isEmpty();
}

WorkingTableBuilder::WorkingTableBuilder(SqlConnection& db, WorkingTableSet set, WorkingTableHooks hooks)
    : db_(db), set_(std::move(set)), hooks_(std::move(hooks))
{
}

void WorkingTableBuilder::step()
{
    if (hooks_.step)
        hooks_.step();
}

bool WorkingTableBuilder::run(const QString& sql, bool withVersion, int32_t version)
{
    SqlStatement s = db_.prepare(sql);
    // Statements without ?1 and ?2 must be run with withVersion false, so that nothing is bound to
    // them.
    if (withVersion)
        s.bind(1, set_.inverterId).bind(2, version);
    if (s.run())
        return true;
    error_ = s.errorText();
    if (hooks_.failed)
        hooks_.failed(error_);
    return false;
}

// Creates the working table of one kind and applies the chain to it. The table must not exist yet,
// since CREATE TABLE fails on an existing name; BuildAll drops it beforehand.
bool WorkingTableBuilder::changeStage(const QString& kind)
{
    const WorkingTableKind* k = drive_schema::workingTableKind(kind);
    if (!k || !IsSafeSqlIdentifier(set_.seriesName)) {
        error_ = QStringLiteral("no working table of kind %1").arg(kind);
        return false;
    }
    const QString W = set_.tableName(kind);
    const QString F = k->changeTable;
    // Copying in rowid order gives the new rows rowids in the same sequence, which matters because
    // nameJoin lets the highest rowid win among equal keys.
    if (!run(QStringLiteral("CREATE TABLE %1 AS SELECT * FROM %2 ORDER BY rowid")
                 .arg(q(W), q(k->sourceTable(set_.seriesName)))))
        return false;

    const QString match = keyMatch(QStringLiteral("Firm"), W, k->keys);
    // If several change rows match, the one with the highest rowid wins. The EXISTS condition
    // leaves unmatched rows alone; without it the empty subquery would set their columns to NULL.
    // A kind with no changeable columns skips this statement.
    const QString change =
        k->changed.isEmpty()
            ? QString()
            : QStringLiteral("UPDATE %1 SET %2 = (SELECT %3 FROM %4 AS Firm WHERE %5 AND %6 ORDER BY Firm.rowid DESC "
                             "LIMIT 1) WHERE EXISTS (SELECT 1 FROM %4 AS Firm WHERE %5 AND %6)")
                  .arg(q(W), setTarget(k->changed), columnList(QStringLiteral("Firm"), k->changed), q(F),
                       kChangeRows.arg(1), match);
    const QString add = QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4 AS Firm WHERE %5 ORDER BY Firm.rowid")
                            .arg(q(W), columnList({}, k->added), columnList(QStringLiteral("Firm"), k->added), q(F),
                                 kChangeRows.arg(2));
    const QString remove = QStringLiteral("DELETE FROM %1 WHERE EXISTS (SELECT 1 FROM %2 AS Firm WHERE %3 AND %4)")
                               .arg(q(W), q(F), kChangeRows.arg(3), match);
    // Root first, so later versions override earlier ones. Within a version the order is change,
    // add, remove: a row that a version adds is not touched by its own change rows, but the next
    // version can change it.
    for (const QString& v : set_.chain) {
        step();
        const int32_t version = v.toInt();
        if (!change.isEmpty() && !run(change, true, version))
            return false;
        if (!run(add, true, version) || !run(remove, true, version))
            return false;
    }
    return true;
}

// Looks up each row's text by key and writes DefLang to the long name and, if a short name is
// given, Lang1 to that. Rows with no matching text keep what they have.
bool WorkingTableBuilder::nameJoin(const QString& kind, const QString& stringTable, const QString& key,
                                   const QString& stringKey, const QString& longName, const QString& shortName)
{
    const QString W = set_.tableName(kind);
    const QString match = QStringLiteral("Str.%1 = %2.%3 COLLATE NOCASE").arg(q(stringKey), q(W), q(key));
    const QStringList targets = shortName.isEmpty() ? QStringList{longName} : QStringList{longName, shortName};
    const QString sources =
        shortName.isEmpty() ? QStringLiteral("Str.\"DefLang\"") : QStringLiteral("Str.\"DefLang\", Str.\"Lang1\"");
    const QString names =
        QStringLiteral("UPDATE %1 SET %2 = (SELECT %3 FROM %4 AS Str WHERE %5 ORDER BY Str.rowid DESC "
                       "LIMIT 1) WHERE EXISTS (SELECT 1 FROM %4 AS Str WHERE %5)")
            .arg(q(W), setTarget(targets), sources, q(stringTable), match);
    // Where a text has no DefLang the long name takes Lang1.
    const QString fallback =
        QStringLiteral("UPDATE %1 SET %2 = (SELECT Str.\"Lang1\" FROM %3 AS Str WHERE %4 AND Str.\"DefLang\" IS NULL "
                       "ORDER BY Str.rowid DESC LIMIT 1) WHERE EXISTS (SELECT 1 FROM %3 AS Str WHERE %4 AND "
                       "Str.\"DefLang\" IS NULL)")
            .arg(q(W), q(longName), q(stringTable), match);
    // The fallback must run second: the first statement writes a NULL long name where DefLang is
    // NULL, and would undo the fallback if the order were reversed.
    return run(names) && run(fallback);
}

bool WorkingTableBuilder::unitJoin(const QString& kind)
{
    const QString W = set_.tableName(kind);
    const QStringList columns = {QStringLiteral("UnitName"), QStringLiteral("Unit"), QStringLiteral("UnitCoef"),
                                 QStringLiteral("UnitDigit")};
    // Units carries no version, so one join on UnitID after the change rows is enough. Rows
    // without a matching unit keep their columns.
    const QString match = QStringLiteral("U.\"UnitID\" = %1.\"UnitID\"").arg(q(W));
    return run(
        QStringLiteral("UPDATE %1 SET %2 = (SELECT %3 FROM \"Units\" AS U WHERE %4 ORDER BY U.rowid DESC LIMIT 1) "
                       "WHERE EXISTS (SELECT 1 FROM \"Units\" AS U WHERE %4)")
            .arg(q(W), setTarget(columns), columnList(QStringLiteral("U"), columns), match));
}

bool WorkingTableBuilder::helpJoin(const QString& kind)
{
    const QString W = set_.tableName(kind);
    const QString match = QStringLiteral("H.\"HelpID\" = %1.\"HelpID\"").arg(q(W));
    return run(QStringLiteral("UPDATE %1 SET \"HelpPath\" = (SELECT H.\"DefLang\" FROM \"StrHelp\" AS H WHERE %2 ORDER "
                              "BY H.rowid DESC LIMIT 1) WHERE EXISTS (SELECT 1 FROM \"StrHelp\" AS H WHERE %2)")
                   .arg(q(W), match));
}

// A string table must go through changeStage before nameJoin reads it, so that the names include
// this version's changes. StrCategory is the exception here, read directly as a shared table. The
// && chain stops at the first failure.
bool WorkingTableBuilder::Create_Parameter_Table()
{
    if (set_.chain.isEmpty())
        return false;
    const bool ok =
        changeStage("StrParameter") && changeStage("StrParamSelect") && changeStage("Parameter") &&
        nameJoin("Parameter", "StrCategory", "CategoryNameID", "CategoryNameID", "CategoryName") &&
        nameJoin("Parameter", set_.tableName("StrParameter"), "ParamNameID", "ParamNameID", "ParamName", "PName") &&
        unitJoin("Parameter") && helpJoin("Parameter") && changeStage("ParamSelect") &&
        nameJoin("ParamSelect", set_.tableName("StrParamSelect"), "SelectNameID", "SelectNameID", "SelectName",
                 "SName");
    // Runs after a failure too, so the progress count does not depend on the outcome.
    step();
    return ok;
}

bool WorkingTableBuilder::Create_ParamEditCheck_Table()
{
    if (set_.chain.isEmpty())
        return false;
    const bool ok = changeStage("ParamEditCheck");
    step();
    return ok;
}

bool WorkingTableBuilder::Create_Alarm_Table()
{
    if (set_.chain.isEmpty())
        return false;
    const bool ok = changeStage("StrAlarm") && changeStage("Alarm") &&
                    nameJoin("Alarm", set_.tableName("StrAlarm"), "AlarmNameID", "AlarmNameID", "AlarmName", "AName") &&
                    helpJoin("Alarm");
    step();
    return ok;
}

bool WorkingTableBuilder::Create_ChangeParamVal_Table()
{
    if (set_.chain.isEmpty())
        return false;
    const bool ok = changeStage("ChangeParamVal");
    step();
    return ok;
}

bool WorkingTableBuilder::Create_TbStrFunc_Table()
{
    if (set_.chain.isEmpty())
        return false;
    // No short name is passed, so nameJoin fills FuncName alone.
    const bool ok = changeStage("StrFunc") && changeStage("Func") &&
                    nameJoin("Func", set_.tableName("StrFunc"), "FuncNameID", "FuncNameID", "FuncName");
    step();
    return ok;
}

// Some string tables serve twice: StrMonBit gives the on and the off text of a bit, and
// StrVisualMonitor gives both strings of a visual item. The ID columns there differ in name from
// the string table's key, which is why nameJoin takes the two separately.
bool WorkingTableBuilder::Create_Monitor_Table()
{
    if (set_.chain.isEmpty())
        return false;
    const QString monitorNames = set_.tableName("StrMonitor");
    const QString bitNames = set_.tableName("StrMonBit");
    const QString visualNames = set_.tableName("StrVisualMonitor");
    const bool ok =
        changeStage("StrMonitor") && changeStage("StrMonBit") && changeStage("StrTerminal") &&
        changeStage("StrVisualMonitor") && changeStage("Monitor") &&
        nameJoin("Monitor", monitorNames, "MonNameID", "MonNameID", "MonName", "MName") &&
        nameJoin("Monitor", bitNames, "OnBitNameID", "BitNameID", "OnBitName", "OnBName") &&
        nameJoin("Monitor", bitNames, "OffBitNameID", "BitNameID", "OffBitName", "OffBName") && unitJoin("Monitor") &&
        helpJoin("Monitor") && changeStage("VisualMonItem") &&
        nameJoin("VisualMonItem", visualNames, "StringID1", "VisualMonStringID", "String1") &&
        nameJoin("VisualMonItem", visualNames, "StringID2", "VisualMonStringID", "String2") &&
        changeStage("Terminal") &&
        nameJoin("Terminal", set_.tableName("StrTerminal"), "TerminalNameID", "TerminalNameID", "TerminalName") &&
        changeStage("MultiStepInfo");
    step();
    return ok;
}

bool WorkingTableBuilder::Create_InvForm()
{
    if (set_.chain.isEmpty())
        return false;
    const bool ok = changeStage("InvForm");
    step();
    return ok;
}

// Compares table names alone; a table that exists with no rows counts as present.
bool WorkingTableBuilder::SetIsComplete(SqlConnection& db, const WorkingTableSet& set)
{
    QSet<QString> present;
    for (const QString& t : db.tableNames())
        present.insert(t.toLower());
    for (const WorkingTableKind& k : drive_schema::workingTableKinds())
        if (!present.contains(set.tableName(k.suffix).toLower()))
            return false;
    return true;
}

bool WorkingTableBuilder::BuildAll(QString& error)
{
    error.clear();
    error_.clear();
    // Both texts become part of table names, which cannot be bound as parameters, so they are
    // checked before any statement is composed.
    if (set_.chain.isEmpty() || !IsSafeSqlIdentifier(set_.seriesName) || !IsSafeSqlIdentifier(set_.versionText)) {
        error = QStringLiteral("no version chain");
        return false;
    }
    // SQLite undoes DROP and CREATE along with the data, so a rollback to this point also brings
    // back the tables dropped below.
    if (!db_.exec(QStringLiteral("SAVEPOINT working_tables"))) {
        error = db_.errorText();
        return false;
    }
    bool ok = true;
    for (const WorkingTableKind& k : drive_schema::workingTableKinds())
        ok = ok && run(QStringLiteral("DROP TABLE IF EXISTS %1").arg(q(set_.tableName(k.suffix))));
    ok = ok && Create_Parameter_Table() && Create_ParamEditCheck_Table() && Create_Alarm_Table() &&
         Create_ChangeParamVal_Table() && Create_TbStrFunc_Table() && Create_Monitor_Table() && Create_InvForm();
    if (ok) {
        db_.exec(QStringLiteral("RELEASE working_tables"));
        return true;
    }
    error = error_.isEmpty() ? QStringLiteral("the working tables could not be built") : error_;
    // ROLLBACK TO undoes the work but leaves the savepoint open, so RELEASE has to follow to close
    // it.
    db_.exec(QStringLiteral("ROLLBACK TO working_tables"));
    db_.exec(QStringLiteral("RELEASE working_tables"));
    return false;
}
