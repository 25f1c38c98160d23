#pragma once
// The crash reporter: when switched on (the option "Event log"), a program
// abort from an unhandled exception or a fatal signal leaves a report with a
// backtrace in the user's temporary folder.

#include <QString>

// Switches the reporter on or off; on installs the fatal-signal handlers.
void SetCrashReportingEnabled(bool enabled);
bool CrashReportingEnabled();
// The folder the reports go to (default: the program's temporary folder).
void SetCrashReportFolder(const QString& folder);

// Writes a report for an unhandled exception with the current backtrace;
// returns the report's path, or an empty text when the reporter is off or
// the file cannot be written.
QString WriteCrashReport(const QString& what);
