#pragma once
// Makes an encrypted drive database from SQL text: the program's tables
// first, then the text's statements. A line ".series NAME" in the text
// creates the twelve tables of series NAME. The file is written beside the
// target and renamed over it only when everything succeeded. Then the
// working tables of every software version are built.

#include <QByteArray>
#include <QString>
#include <vector>

struct DriveDatabaseSource {
    QString name; // shown in error lines (a file name)
    QString text;
};

struct DriveDatabaseBuildOptions {
    // Create the program's tables of a drive database first (off for a
    // database that holds only what its sources create, like the application list).
    bool programTables = true;
    // Build the working tables of every software version of every series
    // (a version whose nineteen tables the sources made already keeps them).
    bool buildWorkingTables = true;
};

// False with a message "source:line: what failed" in error.
bool BuildDriveDatabase(const QString& outputPath, const QByteArray& password,
                        const std::vector<DriveDatabaseSource>& sources, QString& error,
                        const DriveDatabaseBuildOptions& options = {});

class SqlConnection;
// The working tables of every version of every complete series of the database.
bool BuildWorkingTablesOfAllVersions(SqlConnection& db, QString& error);
