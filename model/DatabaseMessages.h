#pragma once
// The messages the drive database layer shows the user, and its diagnostic lines.

#include <QString>
#include <QStringList>

// The program's message box (Close button) with a main text and a comment.
void ShowDatabaseMessage(const QString& text, const QString& comment = {});
// The standard boxes: a plain note, an information and an error (OK button).
void ShowDatabaseNote(const QString& text);
void ShowDatabaseInformation(const QString& text);
void ShowDatabaseError(const QString& text);

// A line about a fault in the drive data that the user is not asked about
// (a skipped series, a file that could not be read). Kept for the diagnostics
// view and written to the program's log; never holds the database password.
void DatabaseDiagnostic(const QString& line);
const QStringList& DatabaseDiagnostics();
void ClearDatabaseDiagnostics();
