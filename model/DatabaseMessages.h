#pragma once
// The questions and notes the drive database layer puts to the user, and its
// diagnostic lines.

#include <QString>
#include <QStringList>

// The program's message box (Close button) with a main text and a comment.
void ShowDatabaseMessage(const QString& text, const QString& comment = {});

// A line about a fault in the drive data that the user is not asked about
// (a skipped series, a file that could not be read). Kept for the diagnostics
// view and written to the program's log; never holds the database password.
void DatabaseDiagnostic(const QString& line);
const QStringList& DatabaseDiagnostics();
void ClearDatabaseDiagnostics();
