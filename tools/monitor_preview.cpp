// Shows the monitor panel live against a test drive that runs on its own
// (tvsim_drive_emulator --database STD.TVPSIMDATA --series TVM --tcp PORT
// --wave ...), to look at it under Xvfb: monitor_preview --port PORT
// [--signals U1-02,U1-03,U1-05,U1-07] [--types 0,1,2,3] [--shot FILE.png]
// [--report FILE.pdf] [--after MS]. The project is a drive of the test drive's series, loaded from
// the shipped drive database; its drive setup is read from the drive first,
// as reading all parameters would. After MS milliseconds --shot saves a
// picture of the panel and --report writes the monitor report as a PDF, and
// the panel closes. Not shipped.

#include "DrivePersona.h"
#include "app/dialogs/MessagePresenters.h"
#include "comm/DriveLink.h"
#include "comm/MeterSettings.h"
#include "comm/MonitorReport.h"
#include "comm/forms/MonitorPanel.h"
#include "files/ReportExport.h"
#include "model/CatalogueLookups.h"
#include "model/DatabasePassword.h"
#include "model/DriveRecords.h"
#include "model/DrvDatabase.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "pumpmodel/UnitInitialization.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

namespace
{

// Connects the monitor panel to a test drive on this machine and can save what it shows. main
// opens the drive database, fills drive record 1 from the persona, opens the link, reads two setup
// values and then runs the panel, each stage relying on the one before. The stages share global
// state: DDB, the drive record, the project fields and the meter arrays. Options are read through
// argument, which returns the word after the first match of a name. The fallback applies if the
// name is absent or comes last.
QString argument(const QStringList& args, const QString& name, const QString& fallback = {})
{
    const qsizetype i = args.indexOf(name);
    return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
}

// The project's value of a parameter becomes the drive's.
void takeFromDrive(TDriveLink& link, int32_t index)
{
    // An index below 1, an unassigned parameter or one without a positive address is skipped, in
    // that order, so the array is never read at a bad index. The value goes through Temp_Value,
    // and a failed read leaves the project's value as it was.
    Drive_Prm_Array& d = DriveRecord(1);
    if (index > 0 && IsParameterAssigned(d.Parameters, index) && d.Parameters[index]->ADDRESS > 0 &&
        link.Read_parameter(1, index, 2, true))
        d.Parameters[index]->Actual_Value.SetValue(d.Parameters[index]->Temp_Value);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settings;
    // Set before the application and the program units start, so code that looks up this variable
    // finds the temporary path. The folder is removed when main ends.
    qputenv("TVSIM_SETTINGS", (settings.path() + "/settings.ini").toLocal8Bit());
    QApplication app(argc, argv);
    InitializeProgramUnits();
    RegisterMessagePresenters();
    const QStringList args = app.arguments();
    const QString port = argument(args, QStringLiteral("--port"), QStringLiteral("1502"));
    const QStringList signalNames =
        argument(args, QStringLiteral("--signals"), QStringLiteral("U1-02,U1-03,U1-05,U1-07")).split(u',');
    const QStringList types = argument(args, QStringLiteral("--types"), QStringLiteral("0,1,2,3")).split(u',');
    const QString shot = argument(args, QStringLiteral("--shot"));
    const QString reportFile = argument(args, QStringLiteral("--report"));
    // Text that isn't a number gives 0, which makes the capture due at once.
    const int after = argument(args, QStringLiteral("--after"), QStringLiteral("8000")).toInt();

    TDDB::Find_Database_Files();
    TDDB ddb;
    if (!ddb.OpenDataBases()) {
        std::fprintf(stderr, "monitor_preview: %s\n", qPrintable(ddb.OpenFailureText));
        return 1;
    }
    // The global points at a local object, so it has to be cleared before main returns, as the end
    // of this function does.
    DDB = &ddb;
    emu::PersonaDescription description;
    description.series = argument(args, QStringLiteral("--series"), QStringLiteral("TVM"));
    emu::Persona persona;
    QString why;
    if (!emu::LoadPersona(QDir(Program_Folder).filePath(kDefaultDatabaseFileName), QByteArray(kDefaultDatabasePassword),
                          description, persona, why)) {
        std::fprintf(stderr, "monitor_preview: %s\n", qPrintable(why));
        return 1;
    }
    InitDriveNetwork();
    Active_Drive_Record = 1;
    Project_Network.Number_of_Drives_On_Network = 1;
    Project_Network.Project_Name = QStringLiteral("Booster Station");
    Drive_Prm_Array& r = DriveRecord(1);
    // The lookups narrow step by step: the version needs the series, and the model, control method
    // and init mode need both.
    const int32_t s = FindSeriesByName(persona.seriesName);
    const int32_t v = FindFlashVersion(s, static_cast<uint32_t>(persona.version));
    r.Active_Drive_Series_Index = s;
    r.Active_Flash_Series_Index = v;
    r.Active_Model_Series_Index = FindModelByKVA(s, v, persona.model);
    // A result below 1 is raised to the first entry, for the init mode as well. A missing series
    // or version is not replaced and stops the program below.
    r.Active_Control_Method_Index = std::max(1, FindControlMethodByValue(s, v, persona.controlMethod));
    r.Active_Init_Mode_Index = std::max(1, FindInitModeByValue(s, v, persona.initMode));
    if (s < 1 || v < 1 || !ddb.create_drive_table(1, false)) {
        std::fprintf(stderr, "monitor_preview: the drive cannot be loaded\n");
        return 1;
    }
    Project_Status = Project_Tabs_Type::Project_Active;

    TDriveLink link;
    link.Initialize_Comm();
    // A reference into the link, so the assignments that follow configure the link itself and must
    // come before it is opened.
    comm_setup_record& c = link.Communication_Setup;
    ResetCommSetupRecord(c);
    c.Serial_Medium = c.protocol = 1;
    c.Address_Offset = 1;
    // Both addresses take the persona's station number, so the test drive has to answer under that
    // number.
    c.Serial_Address = c.Serial_Address2 = persona.station;
    c.IP_Selection = 1;
    // Slot 1 is filled because IP_Selection is 1; the port below goes into the same slot.
    c.IP_Address[1] = QStringLiteral("127.0.0.1");
    c.IP_Port[1] = port;
    if (!link.open_communications()) {
        std::fprintf(stderr, "monitor_preview: no test drive on 127.0.0.1:%s\n", qPrintable(port));
        return 1;
    }
    // Done only after the link has opened, so the record is marked online only with a working
    // connection.
    r.Comm_setup = c;
    r.Comm_setup.Online_Active = true;
    // Needs the open link and the record's parameter table, and runs before the panel is created.
    takeFromDrive(link, r.EngineeringSetup_address_index);
    takeFromDrive(link, r.inverter_rated_current_address_index);

    // The panel fetches the link through this function. The link is declared earlier and so
    // outlives the panel.
    TMonitorPanel panel([&link] { return &link; });
    panel.DriveText = [] { return QStringLiteral("TVM drive on the test link"); };
    // Meters count from 1 and the list from 0. The shorter one ends the loop, so "--types 0,1"
    // sets up meters 1 and 2 only.
    for (int32_t k = 1; k <= kMeterCount && k <= types.size(); ++k) {
        Meter_Type[k] = types[k - 1].toInt();
        Meter_Time_Base[k] = 5; // 10 sec
        Meter_Signal_Color[k] = 2;
        SaveMeterSettings(panel.REGIST, k);
    }
    panel.show();
    for (int32_t k = 1; k <= kMeterCount && k <= signalNames.size(); ++k) {
        QComboBox* list = panel.Meters[k].MonSig;
        // Matches the start of an entry, so a number such as U1-02 is enough. If nothing matches,
        // findText gives -1 and the first entry is chosen.
        list->setCurrentIndex(std::max(0, list->findText(signalNames[k - 1].trimmed(), Qt::MatchStartsWith)));
    }
    // A zero delay holds the start back until exec below runs the event loop.
    QTimer::singleShot(0, &panel, [&panel] { panel.START1Click(); });
    // Without --shot or --report no timer is set, and the panel stays open until the user closes
    // it. The captured locals stay valid because exec returns before main does.
    if (!shot.isEmpty() || !reportFile.isEmpty())
        QTimer::singleShot(after, &panel, [&panel, &shot, &reportFile] {
            if (!shot.isEmpty())
                panel.grab().save(shot);
            TReport report;
            QString error;
            // Each stage runs only if the one before it succeeded: load, prepare, then export. An
            // empty error text means the export gave no reason, so the report's own last error is
            // printed instead.
            if (!reportFile.isEmpty() &&
                !(LoadMonitorReport(report, panel.ReportContent()) && report.PrepareReport() &&
                  ExportReport(report.Prepared(), TReportExportFormat::Pdf, reportFile, {}, error)))
                std::fprintf(stderr, "monitor_preview: the report was not written: %s\n",
                             qPrintable(error.isEmpty() ? report.LastError : error));
            // Ends exec even when the report failed; the failure shows only on the error output,
            // not in the exit code.
            panel.done(0);
        });
    panel.exec();
    // Shuts down in reverse order of setup: the link first, then the drive record, and the
    // database last.
    link.close_communications();
    TDDB::Dispose_active_record(DriveRecord(1));
    ddb.CloseDataBases();
    DDB = nullptr;
    return 0;
}
