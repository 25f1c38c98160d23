#pragma once
// Small drive databases made with the program's own builder, in a folder that
// stands in for the program folder.

#include "model/DriveDatabaseBuilder.h"
#include "model/DrvDatabase.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace db_test
{

// The REV row and the units every fixture has.
QString baseSql(const QString& revision = QStringLiteral("1.0"),
                const QString& displayName = QStringLiteral("Fixture"));
// A series with its tables, its Inverters row and one version row per entry
// of versions ("1000:0" = version 1000 based on 0, display order = position).
QString seriesSql(const QString& name, int id, const QStringList& versions, int dispOrder = 1);

class ProgramFolderTest : public ::testing::Test
{
public:
    void SetUp() override;
    void TearDown() override;

    // Builds Folder/fileName from the SQL; fails the test when the builder does.
    void makeDatabase(const QString& fileName, const QString& sql, const QByteArray& password = {},
                      const DriveDatabaseBuildOptions& options = {});
    void writeFile(const QString& fileName, const QByteArray& bytes);
    // Lists the files, creates the database object and opens the databases.
    bool open();

    QString folder;
    QString savedProgramFolder;
    std::unique_ptr<TDDB> ddb;
};

} // namespace db_test
