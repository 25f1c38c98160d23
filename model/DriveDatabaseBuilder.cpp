/*
 * Builds the whole database in a temporary file beside the target and moves it into place only
 * once everything worked. One transaction holds the program's tables, the statements of the
 * sources in their given order and the working tables, so the later steps see what the earlier
 * ones made. The working tables are built from the Inverters rows and the series tables that the
 * sources filled. The first failure ends the run, and its message goes back through error.
 */
#include "DriveDatabaseBuilder.h"

#include "DriveDatabaseSchema.h"
#include "SqlConnection.h"
#include "SqlIdentifier.h"
#include "WorkingTables.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QSet>

namespace
{

// Runs the statements of one source, line by line, so that an error names its line.
bool runSource(SqlConnection& db, const DriveDatabaseSource& source, QString& error)
{
    const QStringList lines = source.text.split(u'\n');
    // Collects lines until sqlite3_complete finds a whole statement. A .series line counts only
    // while this is blank, so the same text inside a statement is left alone.
    QString pending;
    int firstLine = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const QString line = lines[i];
        const QString trimmed = line.trimmed();
        if (pending.trimmed().isEmpty() && trimmed.startsWith(QLatin1String(".series"))) {
            const QString name = trimmed.mid(7).trimmed();
            if (!IsSafeSqlIdentifier(name)) {
                error = QStringLiteral("%1:%2: a series name has only letters, digits and \"_\"")
                            .arg(source.name)
                            .arg(i + 1);
                return false;
            }
            if (!db.exec(drive_schema::seriesTablesSql(name))) {
                error = QStringLiteral("%1:%2: %3").arg(source.name).arg(i + 1).arg(db.errorText());
                return false;
            }
            continue;
        }
        if (pending.trimmed().isEmpty())
            firstLine = i + 1;
        pending += line + u'\n';
        const QByteArray utf8 = pending.toUtf8();
        // A semicolon inside a string literal, a comment or a trigger body does not complete a
        // statement, which is why the text is not simply split at semicolons.
        if (sqlite3_complete(utf8.constData())) {
            if (!db.exec(pending)) {
                error = QStringLiteral("%1:%2: %3").arg(source.name).arg(firstLine).arg(db.errorText());
                return false;
            }
            pending.clear();
        }
    }
    if (!pending.trimmed().isEmpty() && !pending.trimmed().startsWith(QLatin1String("--"))) {
        error = QStringLiteral("%1:%2: statement without an end (\";\")").arg(source.name).arg(firstLine);
        return false;
    }
    return true;
}

} // namespace

bool BuildWorkingTablesOfAllVersions(SqlConnection& db, QString& error)
{
    // SQLite ignores ASCII case in table names, so both sides are lowered before they are
    // compared.
    QSet<QString> tables;
    for (const QString& t : db.tableNames())
        tables.insert(t.toLower());
    struct Series {
        QString name;
        int32_t id;
    };
    // The series are gathered before any working table is made, so that the read of Inverters has
    // ended by then.
    std::vector<Series> series;
    SqlStatement rows =
        db.prepare(QStringLiteral("SELECT \"InverterID\", \"SeriesName\" FROM \"Inverters\" ORDER BY rowid"));
    while (rows.next()) {
        const QString name = rows.text(QStringLiteral("SeriesName"));
        if (!IsSafeSqlIdentifier(name))
            continue;
        // A series that lacks even one of its twelve tables is passed over without an error.
        bool complete = true;
        for (const QString& kind : drive_schema::seriesTableKinds())
            complete = complete && tables.contains((name + u'_' + kind).toLower());
        if (complete)
            series.push_back({name, rows.integer(QStringLiteral("InverterID"))});
    }
    if (rows.failed()) {
        error = rows.errorText();
        return false;
    }
    for (const Series& s : series) {
        QList<std::pair<int32_t, int32_t>> versions;
        SqlStatement v = db.prepare(QStringLiteral("SELECT \"Version\", \"BaseVer\" FROM %1 WHERE \"InverterID\" = ?1 "
                                                   "ORDER BY \"DispOrder\", rowid")
                                        .arg(QuotedSqlIdentifier(s.name + QStringLiteral("_Version"))));
        v.bind(1, s.id);
        while (v.next())
            versions.append({v.integer(QStringLiteral("Version")), v.integer(QStringLiteral("BaseVer"))});
        for (const auto& [version, base] : versions) {
            Q_UNUSED(base);
            WorkingTableSet set{s.name, s.id, QString::number(version), {}};
            QString problem;
            // The chain is worked out before the completeness check, so a version whose chain
            // cannot be formed fails the build even if its working tables exist.
            if (!BaseVersionChain(version, versions, set.chain, problem)) {
                error = QStringLiteral("drive series %1: %2").arg(s.name, problem);
                return false;
            }
            if (WorkingTableBuilder::SetIsComplete(db, set))
                continue;
            WorkingTableBuilder builder(db, set);
            QString why;
            if (!builder.BuildAll(why)) {
                error = QStringLiteral("drive series %1, software version %2: %3").arg(s.name).arg(version).arg(why);
                return false;
            }
        }
    }
    return true;
}

bool BuildDriveDatabase(const QString& outputPath, const QByteArray& password,
                        const std::vector<DriveDatabaseSource>& sources, QString& error,
                        const DriveDatabaseBuildOptions& options)
{
    error.clear();
    const QString temp = outputPath + QStringLiteral(".building");
    QFile::remove(temp);
    bool ok = false;
    {
        // The connection lives in this block so that it is closed before the file is opened again,
        // renamed or removed.
        SqlConnection db;
        if (!db.open(temp, password, SqlConnection::Mode::Create)) {
            error = QStringLiteral("%1: %2").arg(temp, db.errorText());
        } else if (!db.begin() || (options.programTables && !db.exec(drive_schema::globalTablesSql()))) {
            error = QStringLiteral("tables of the program: %1").arg(db.errorText());
        } else {
            ok = true;
            for (const DriveDatabaseSource& source : sources)
                if (!runSource(db, source, error)) {
                    ok = false;
                    break;
                }
            if (ok && options.buildWorkingTables)
                ok = BuildWorkingTablesOfAllVersions(db, error);
            if (ok && !db.commit()) {
                error = db.errorText();
                ok = false;
            }
        }
    }
    if (ok) {
        // The new file must open with the password before it replaces the old one.
        SqlConnection check;
        if (!check.open(temp, password, SqlConnection::Mode::ReadOnly)) {
            error = QStringLiteral("%1: the new file does not open: %2").arg(temp, check.errorText());
            ok = false;
        }
    }
    if (ok) {
        // QFile::rename does not overwrite an existing file, so the old database has to go first.
        QFile::remove(outputPath);
        if (!QFile::rename(temp, outputPath)) {
            error = QStringLiteral("%1: cannot be written").arg(outputPath);
            ok = false;
        }
    }
    if (!ok)
        QFile::remove(temp);
    return ok;
}
