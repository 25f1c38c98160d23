#pragma once
// The monitor panel's report: one page with the four meters' signals and
// values, the drive, the project and whether the values came from the drive
// or from demo mode. Its template ships beside the program; the panel fills
// the template's named objects as the report is prepared.

#include "files/ReportEngine.h"

#include <QString>
#include <array>

inline const QString kMonitorReportTemplate = QStringLiteral("MONREPORT_Tvp.fr3");
inline const QString kMonitorReportTitle = QStringLiteral("Monitor Report");

// What the panel shows when the report is made.
struct TMonitorReportContent {
    std::array<QString, 4> Signals; // the texts of the four signal lists
    std::array<QString, 4> Values;  // the numeric displays: value and unit
    bool Demo = false;
    QString TempFolder; // of the project information file
};

// A numeric display's value as the report prints it: with its decimals, a blank and the unit.
QString MonitorReportValueText(double Value, int32_t Precision, const QString& Unit);

// The before-print event of every object.
void AdjustMonitorReportObject(const TMonitorReportContent& Content, TReportObject& Object);
// Loads the template from the program folder and connects it to the content; false when it cannot be read.
bool LoadMonitorReport(TReport& Report, const TMonitorReportContent& Content);

// The file title of an exported report: the project file title and " Monitor Report"
// (for a PDF the title follows without the blank).
QString MonitorReportFileTitle(const QString& ProjectFileTitle, bool Pdf);
