#pragma once
// Drive databases for the drive loader's tests: rows of a series' parameter,
// selection, monitor and alarm tables written as SQL, and a fixture that
// opens the database and points a drive at a software version.

#include "DatabaseFixture.h"

#include "model/Catalogue.h"
#include "model/DatabaseMessages.h"

#include <QStringList>

namespace load_test
{

struct ParameterRow {
    int id = 0;
    QString number{};
    QString name = QStringLiteral("Parameter");
    int category = 1;
    QString categoryName = QStringLiteral("Initialization");
    int selectId = 0;
    int address = 0;
    int minimum = 0, maximum = 100, def = 0;
    int unit = 0;
    int dispflg = 1, editType = 1, dispType = 1;
    QString controlDisp = QStringLiteral("5555");
    int offline = 1, userConst = 1, fixedId = 0, kvaDependent = 0;
    QString script{}; // lines written with "|", stored with CR LF
};

struct MonitorRow {
    int id = 0;
    QString number{};
    QString name = QStringLiteral("Monitor");
    int fixedId = 0;
    int dispType = 2;
    QString controlDisp = QStringLiteral("5");
    int unit = 0;
    int prmUnit = 0;
    int group = 1;
};

QString parameterSql(const QString& series, const ParameterRow& r);
QString selectionSql(const QString& series, int rowId, int selectId, const QString& value, const QString& text);
QString monitorSql(const QString& series, const MonitorRow& r);
QString alarmSql(const QString& series, int id, const QString& name, const QString& code);
// Rows 1..count of alarms with generated texts.
QString manyAlarmsSql(const QString& series, int count);

// Series A (id 7, version 1000): two models (kVA 3 and 1), control methods
// 0 and 2, initialization modes 1 and 0.
QString seriesA();

// The catalogue record of the sample drive data library, as the library
// cache makes it; FreeLibraryRecord frees its models, control methods and
// initialization modes and clears it.
Inverter_DLLFlash_Version_Rec SampleLibraryRecord();
void FreeLibraryRecord(Inverter_DLLFlash_Version_Rec& r);

class DriveLoadTest : public db_test::ProgramFolderTest
{
public:
    void TearDown() override;
    // Builds STD.TVPSIMDATA from the series and the extra SQL, opens it and
    // points drive 1 at series 1, version 1, model 1, control method 1,
    // initialization mode 1.
    void openWith(const QString& sql);
    bool load() { return ddb->load_prm_record(1); }

    Drive_Prm_Array& drive() { return DriveRecord(1); }
    PRM_Rec& parameter(const QString& number);
    int32_t indexOf(const QString& number);
    MON_Rec& monitor(int32_t index) { return *drive().Monitors[index]; }
    int32_t monitorIndex(const QString& number);
    QString diagnostics() const { return DatabaseDiagnostics().join(u'\n'); }
};

} // namespace load_test
