// tvsim-dbbuild: makes an encrypted drive database from SQL sources.
//
//   tvsim-dbbuild [--plain] --output FILE SOURCE.sql...
//
// --plain makes a database of the sources' own tables alone (no tables of
// the drive database, no working tables), as the application list is.
// The database password is taken from the environment variable
// TVSIM_DB_PASSWORD, else the program's default; it is never printed.

#include "model/DatabasePassword.h"
#include "model/DriveDatabaseBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QString output;
    std::vector<DriveDatabaseSource> sources;
    DriveDatabaseBuildOptions options;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--output") && i + 1 < argc) {
            output = QString::fromLocal8Bit(argv[++i]);
            continue;
        }
        if (arg == QLatin1String("--plain")) {
            options.programTables = false;
            options.buildWorkingTables = false;
            continue;
        }
        QFile file(arg);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "tvsim-dbbuild: %s: cannot be read\n", qPrintable(arg));
            return 1;
        }
        sources.push_back({QFileInfo(arg).fileName(), QString::fromUtf8(file.readAll())});
    }
    if (output.isEmpty() || sources.empty()) {
        std::fprintf(stderr, "usage: tvsim-dbbuild [--plain] --output FILE SOURCE.sql...\n");
        return 2;
    }
    const QByteArray fromEnvironment = qgetenv("TVSIM_DB_PASSWORD");
    const QByteArray password = fromEnvironment.isEmpty() ? QByteArray(kDefaultDatabasePassword) : fromEnvironment;
    QString error;
    if (!BuildDriveDatabase(output, password, sources, error, options)) {
        std::fprintf(stderr, "tvsim-dbbuild: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
