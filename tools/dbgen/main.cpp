// tvsim-dbgen: makes the SQL of a drive database, or the data table of the
// sample drive data library, from the readable sources under data/.
//
//   tvsim-dbgen --sql OUTPUT.sql SOURCE
//   tvsim-dbgen --library SERIES OUTPUT.inc SOURCE
//
// The output is written only when it changed, so that the build does not
// redo what depends on it.

#include "DriveDataLibrary.h"
#include "DriveDataSource.h"
#include "DriveDataSql.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <cstdio>

namespace
{

bool writeIfChanged(const QString& path, const QByteArray& bytes)
{
    QFile old(path);
    if (old.open(QIODevice::ReadOnly) && old.readAll() == bytes)
        return true;
    old.close();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(bytes);
    return file.commit();
}

int usage()
{
    std::fprintf(stderr, "usage: tvsim-dbgen --sql OUTPUT.sql SOURCE\n"
                         "       tvsim-dbgen --library SERIES OUTPUT.inc SOURCE\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    QString output, source, series;
    bool library = false;
    if (args.size() == 3 && args[0] == QLatin1String("--sql")) {
        output = args[1];
        source = args[2];
    } else if (args.size() == 4 && args[0] == QLatin1String("--library")) {
        library = true;
        series = args[1];
        output = args[2];
        source = args[3];
    } else {
        return usage();
    }
    try {
        const dbgen::DataSource d = dbgen::ReadDataSource(source);
        const QString shown = QDir::current().relativeFilePath(source);
        const QString text = library ? dbgen::WriteLibraryTable(d, series, shown) : dbgen::WriteDatabaseSql(d, shown);
        if (!writeIfChanged(output, text.toUtf8())) {
            std::fprintf(stderr, "tvsim-dbgen: %s: cannot be written\n", qPrintable(output));
            return 1;
        }
    } catch (const dbgen::SourceError& e) {
        std::fprintf(stderr, "tvsim-dbgen: %s\n", qPrintable(e.message));
        return 1;
    }
    return 0;
}
