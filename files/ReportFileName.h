#pragma once
// The file names of exported and mailed reports: the project's file title, a
// blank and the report's title, made a valid name for a file in a folder.

#include <QString>

// Characters no file name may hold become "_", blanks and dots at either end
// go, and the name keeps to 200 bytes; an empty result is "Report".
QString ValidReportFileName(const QString& Name);
QString ReportExportFileTitle(const QString& ProjectFileTitle, const QString& ReportFileTitle);
