#pragma once
// The parameter report's own rules around the report engine: which template
// the active drive takes, how its named objects are set as the report is
// prepared (titles, drive, project, project information, network pictures,
// the columns of each view), and the variables of its data set.

#include "ReportEngine.h"

#include <QString>
#include <cstdint>

inline const QString kParameterReportTemplate = QStringLiteral("PRMREPORT_Tvp.fr3");
inline const QString kParameterReportNetworkTemplate = QStringLiteral("PRMREPORT2_Tvp.fr3");
inline const QString kParameterReportSmallNetworkTemplate = QStringLiteral("PRMREPORT3_Tvp.fr3");
inline const QString kParameterReportDataSet = QStringLiteral("ArrayDS");
// The series whose network pictures show the larger drive model.
constexpr int32_t kLargeModelInverterId = 352;

// The overview kinds of the main window, as the report tells them apart.
enum class TReportOverviewKind { Standard, Modified, Search, Compare, QuickSetup };

// The template for the drive record; sets Report_Multiplex_Nodes.
QString ChooseParameterReportTemplate(int32_t Drive_Record);

struct TParameterReportContext {
    int32_t Drive_Record = 1;
    bool MonitorEntry = false;
    TReportOverviewKind Overview = TReportOverviewKind::Standard;
    int32_t TreeNodeId = 0;     // of the selected parameter entry
    int32_t MultiplexNodes = 0; // Report_Multiplex_Nodes when the report is prepared
    QString TempFolder;         // the network pictures and the project information file
};

// The before-print events of the page and of every object.
void AdjustParameterReportPage(TReportPage& Page);
void AdjustParameterReportObject(const TParameterReportContext& Context, TReportObject& Object);
// The variables "prm" … "info2" (any case): the row table's column for record Record (from 0).
bool ParameterReportValue(const QString& Name, int32_t Record, QString& Value);
// What "value" and "value2" of record Record hold as numbers; every other column is text.
TReportTextKind ParameterReportTextKind(const QString& Name, int32_t Record);

// Connects a report to these events for the context.
void BindParameterReport(TReport& Report, const TParameterReportContext& Context);

// Empties a rich-text object, then reads the RTF file into it when the file exists; a file that cannot be
// read leaves it empty.
void LoadReportRichText(const QString& FileName, TReportObject& Object);

// The drive's model text ("series model"), model alone and software version, empty where unknown.
QString ReportModelText(int32_t Drive_Record, bool WithSeries);
QString ReportSoftwareVersionText(int32_t Drive_Record);
// A time as the drive records keep it (days since 30 December 1899) in the program's date and time format.
QString ReportDateTimeText(double Value);
