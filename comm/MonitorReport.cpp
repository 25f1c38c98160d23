/*
 * Fills the named objects of a report template with the monitor panel's texts while the report is
 * being prepared. LoadMonitorReport loads the template and attaches AdjustMonitorReportObject to
 * its before-print event, which chooses a text by the object's name. Signals and values come from
 * a copy of the content taken at loading, whereas drive, project and link state are looked up in
 * the program's globals at the moment each object is handled.
 */
#include "MonitorReport.h"

#include "files/FileProject.h"
#include "files/ParameterReport.h"
#include "files/ReportFileName.h"
#include "model/CatalogueLookups.h"
#include "model/CommSetup.h"
#include "model/DriveRecords.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SharedHelpers.h"
#include "model/TranslationHandling.h"

#include <algorithm>

namespace
{

// Has to hold before the two text functions below are called, as they fetch the drive record
// without a range check of their own.
bool projectActive()
{
    return Project_Status == Project_Tabs_Type::Project_Active && IsValidDriveNumber(Active_Drive_Record);
}

// The blank between series and model stays even when one of the two is unknown and its part is
// empty.
QString modelNumberText()
{
    const Drive_Prm_Array& d = DriveRecord(Active_Drive_Record);
    const Drive_Series_Rec* s = ActiveSeriesOf(d);
    const Inverter_Flash_Version_Rec* v = ActiveVersionOf(d);
    const int32_t m = d.Active_Model_Series_Index;
    const QString model = v && m >= 1 && m <= std::min(v->Inverter_Model_Total, kMaxModels) && v->Model_Series[m]
                              ? v->Model_Series[m]->display_name
                              : QString();
    return (s ? s->SeriesName : QString()) + u' ' + model;
}

QString softwareVersionText()
{
    const Inverter_Flash_Version_Rec* v = ActiveVersionOf(DriveRecord(Active_Drive_Record));
    return v ? v->display_name : QString();
}

// "SIGNAL3" gives 3 for the prefix "SIGNAL"; 0 for any other name.
int32_t meterOf(const QString& name, QStringView prefix)
{
    // Exactly one character may follow the prefix, so neither "SIGNAL" nor "SIGNAL12" names a
    // meter.
    if (name.size() != prefix.size() + 1 || !name.startsWith(prefix))
        return 0;
    const QChar c = name.back();
    return c >= u'1' && c <= u'4' ? c.digitValue() : 0;
}

} // namespace

// The unit is trimmed first, so a unit of blanks leaves the number alone, without a trailing
// blank.
QString MonitorReportValueText(double Value, int32_t Precision, const QString& Unit)
{
    const QString unit = Unit.trimmed();
    const QString value = FloatToFixedText(Precision, Value);
    return unit.isEmpty() ? value : value + u' ' + unit;
}

// An object whose name matches none of the cases keeps the text it has in the template. The
// project fields are emptied when no project is active.
void AdjustMonitorReportObject(const TMonitorReportContent& c, TReportObject& o)
{
    const QString& n = o.name;
    const bool project = projectActive();
    if (n == u"UserInfo") {
        LoadReportRichText(c.TempFolder + u'/' + kProjectInfoFileName, o);
    } else if (n == u"ModelNumber") {
        o.text = project ? modelNumberText() : QString();
    } else if (n == u"SoftwareVersion") {
        o.text = project ? softwareVersionText() : QString();
    } else if (n == u"ProjectName") {
        o.text = project ? Project_Network.Project_Name : QString();
    } else if (n == u"UserName") {
        o.text = project ? Project_Network.User_Name : QString();
    } else if (n == u"PrintFooter") {
        o.text = strPRINT_TITLE;
    } else if (n == u"ONLINE_Label") {
        const bool online = ProjectDriveOnline(Active_Drive_Record);
        o.text = c.Demo ? QStringLiteral("DEMO MODE") : online ? QStringLiteral("ONLINE") : QStringLiteral("OFFLINE");
    } else if (const int32_t k = meterOf(n, u"SIGNAL"); k > 0) {
        // meterOf returns 1 to 4 here, which k - 1 maps onto the four array elements.
        o.text = c.Signals[static_cast<std::size_t>(k - 1)];
    } else if (const int32_t v = meterOf(n, u"VAL"); v > 0) {
        o.text = c.Values[static_cast<std::size_t>(v - 1)];
    }
}

bool LoadMonitorReport(TReport& Report, const TMonitorReportContent& Content)
{
    const QString name =
        TranslationHandlingForm ? TranslationHandlingForm->Get_ACTIVE_MONITOR_REPORT_FILE() : kMonitorReportTemplate;
    if (!Report.LoadFromFile(Program_Folder + u'/' + name))
        return false;
    // The content is captured by value because the event can come after the caller's object has
    // gone.
    Report.OnBeforePrint = [Content](TReportObject& o) { AdjustMonitorReportObject(Content, o); };
    return true;
}

// For a project titled "Pump" this builds "Pump Monitor Report", or "PumpMonitor Report" for a
// PDF, before the name is made valid as a file name.
QString MonitorReportFileTitle(const QString& ProjectFileTitle, bool Pdf)
{
    return ValidReportFileName(ProjectFileTitle + (Pdf ? QString() : QStringLiteral(" ")) + kMonitorReportTitle);
}
