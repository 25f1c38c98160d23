/*
 * Writes the SQL of small drive databases, builds them as files and gives each test a program
 * folder of its own. The texts of baseSql and seriesSql are joined by the caller and handed to
 * makeDatabase. SetUp points Program_Folder at a new folder and zeroes the version and mode
 * counts; open() then fills ddb, which TearDown closes before it removes the folder and puts the
 * saved path back.
 */
#include "DatabaseFixture.h"

#include "TestSupport.h"
#include "drivedata/DefinitionFileLoader.h"
#include "model/Catalogue.h"
#include "model/DatabaseMessages.h"
#include "model/DatabasePassword.h"
#include "model/DriveDatabaseBuilder.h"
#include "model/ProgramGlobals.h"

#include <QDir>
#include <QFile>
#include <QUuid>

namespace db_test
{

QString baseSql(const QString& revision, const QString& displayName)
{
    return QStringLiteral(
               "INSERT INTO REV (ID, Revision_Number, DBDisplayName, Description) VALUES (1, '%1', '%2', 'test');\n"
               "INSERT INTO Units (UnitID, UnitNameID, UnitName, Unit, UnitCoef, UnitDigit) VALUES\n"
               "  (1, 1, 'Hertz', 'Hz', 0.01, 2), (2, 2, 'Volt', 'V', 1.0, 0);\n")
        .arg(revision, displayName);
}

QString seriesSql(const QString& name, int id, const QStringList& versions, int dispOrder)
{
    // The .series line isn't SQL; it is meant for the database builder and comes before the rows
    // that fill the series' tables.
    QString sql = QStringLiteral(".series %1\n").arg(name);
    sql += QStringLiteral("INSERT INTO Inverters (InverterID, SeriesName, InverterType, DisplayName, DispOrder) "
                          "VALUES (%1, '%2', 1, '%2 drives', %3);\n")
               .arg(id)
               .arg(name)
               .arg(dispOrder);
    int order = 1;
    for (const QString& v : versions) {
        // "2000:0" gives version 2000 with base 0. "1000" has no second part, so its base falls
        // back to 0 as well.
        const QStringList parts = v.split(u':');
        sql += QStringLiteral(
                   "INSERT INTO %1_Version (InverterID, Version, DispOrder, BaseVer) VALUES (%2, %3, %4, %5);\n")
                   .arg(name)
                   .arg(id)
                   .arg(parts[0])
                   .arg(order++)
                   .arg(parts.value(1, QStringLiteral("0")));
    }
    return sql;
}

void ProgramFolderTest::SetUp()
{
    testing_support::useFreshSettings();
    ClearDatabaseDiagnostics();
    savedProgramFolder = Program_Folder;
    folder = testing_support::scratchFolder() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(folder);
    Program_Folder = folder;
    DLLFlash_Version_Count = 0;
    ExtFlash_Version_Count = 0;
    External_Control_Mode_Total = 0;
    External_Init_Mode_Total = 0;
}

void ProgramFolderTest::TearDown()
{
    // ddb is empty when a test never called open().
    if (ddb)
        ddb->CloseDataBases();
    ddb.reset();
    TDDB::Dispose_Product_Series();
    QDir(folder).removeRecursively();
    TDDB::Find_Database_Files(); // the folder is gone: the list empties
    // Restored only after the listing above, which would otherwise fill the list from the saved
    // folder.
    Program_Folder = savedProgramFolder;
    DLLFlash_Version_Count = 0;
    ExtFlash_Version_Count = 0;
    boolDataBaseOpen = false;
}

void ProgramFolderTest::makeDatabase(const QString& fileName, const QString& sql, const QByteArray& password,
                                     const DriveDatabaseBuildOptions& options)
{
    QString error;
    // An empty password means the program's default one.
    const bool ok = BuildDriveDatabase(QDir(folder).filePath(fileName),
                                       password.isEmpty() ? QByteArray(kDefaultDatabasePassword) : password,
                                       {{fileName, sql}}, error, options);
    ASSERT_TRUE(ok) << qPrintable(error);
}

void ProgramFolderTest::writeFile(const QString& fileName, const QByteArray& bytes)
{
    // The file is flushed and closed when f goes out of scope, so the bytes are on disk when the
    // caller goes on.
    QFile f(QDir(folder).filePath(fileName));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

bool ProgramFolderTest::open()
{
    // The listing has to come first: the databases are opened from the list it makes.
    TDDB::Find_Database_Files();
    ddb = std::make_unique<TDDB>();
    return ddb->OpenDataBases();
}

} // namespace db_test
