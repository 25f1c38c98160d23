#include "DriveDatabaseBuilder.h"

#include "DriveDatabaseSchema.h"
#include "SqlConnection.h"
#include "SqlIdentifier.h"

#define SQLITE_HAS_CODEC 1
#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

namespace
{

// Runs the statements of one source, line by line, so that an error names its line.
bool runSource(SqlConnection& db, const DriveDatabaseSource& source, QString& error)
{
    const QStringList lines = source.text.split(u'\n');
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

bool BuildDriveDatabase(const QString& outputPath, const QByteArray& password,
                        const std::vector<DriveDatabaseSource>& sources, QString& error)
{
    error.clear();
    const QString temp = outputPath + QStringLiteral(".building");
    QFile::remove(temp);
    bool ok = false;
    {
        SqlConnection db;
        if (!db.open(temp, password, SqlConnection::Mode::Create)) {
            error = QStringLiteral("%1: %2").arg(temp, db.errorText());
        } else if (!db.begin() || !db.exec(drive_schema::globalTablesSql())) {
            error = QStringLiteral("tables of the program: %1").arg(db.errorText());
        } else {
            ok = true;
            for (const DriveDatabaseSource& source : sources)
                if (!runSource(db, source, error)) {
                    ok = false;
                    break;
                }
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
