// Building the catalogue from the active drive database, the drive data
// library records and the registered definition files.

#include "DrvDatabase.h"
#include "EventLoopPause.h"

#include "DatabaseMessages.h"
#include "DefinitionFileTables.h"
#include "DriveDatabaseSchema.h"
#include "ProgramGlobals.h"
#include "QuickSortRange.h"
#include "SqlIdentifier.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <array>
#include <cstdlib>
#include <stdexcept>

namespace
{

// Compares series and table names without regard to case, so "abc" and "ABC" count as one name.
// The catalogue matches library records, definition files and external mode cases to their series
// with it.
bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Copies one row of "Inverters" into a new series record. Num is left to the caller, because the
// slot number is known only once the row has passed its checks.
void fillSeriesFromRow(Drive_Series_Rec& s, const SqlStatement& r)
{
    s.InverterID = r.integer("InverterID");
    s.SeriesName = r.text("SeriesName");
    s.InverterType = r.integer("InverterType");
    s.Inv_Scan_Adr = r.cardinal("InvMemoAdr");
    s.Inv_Scan_Adr_Size = r.integer("InvMemoSize");
    s.Inv_Scan_Adr_Data = r.cardinal("InvMemoKey");
    s.Inv_Scan_Adr2 = r.cardinal("InvMemoAdr2");
    s.Inv_Scan_Adr_Data2 = r.cardinal("InvMemoKey2");
    s.Inv_CPUID = r.text("CPUID");
    s.Inv_Scan_Country_Adr = r.cardinal("InvMemoKeyCountry");
    s.Inv_Ram_Adr = r.cardinal("InvRamAdr");
    s.Inv_Ram_Adr_Size = r.integer("InvRamSize");
    s.Inv_Ram_Adr_Data = r.text("InvRamKey");
    s.Advanced_Mode_Adr = r.cardinal("WizardKey");
    s.Advanced_Mode_Data = r.cardinal("Wizard");
    s.WaitTime_Serial_Init = r.cardinal("WaitTimeInit");
    s.WaitTime_Serial_General = r.cardinal("WaitTimeEtc");
    s.Inv_Adr_Non_Volatile = r.cardinal("EnterNonVolatile");
    s.Inv_Adr_Volatile = r.cardinal("EnterVolatile");
    s.Inv_FlashID_Adr = r.cardinal("FlashAdr");
    s.USB_Support = r.cardinal("UseUSB");
    s.Support_Func_67 = r.cardinal("Func67H_Support");
    s.Inv_Serial_no_Adr = r.cardinal("serial_no");
    s.Inv_Serial_no_Size = r.cardinal("serial_no_size");
    s.Inv_Special_Version_Adr = r.cardinal("reg_spec_ver");
    s.SW_Version_Adr = r.cardinal("softwareversion_address");
    s.SW_Version_Size = r.integer("softwareversion_size");
    s.SW_Version_Adr2 = r.cardinal("softwareversion_address2");
    s.SW_Version_Size2 = r.integer("softwareversion_size2");
    s.InvModel_Adr = r.cardinal("Invmodel_address");
    s.InvModel_Size = r.integer("Invmodel_size");
    s.controlmethod_address = r.cardinal("ctrlmethod_address");
    s.controlmethod_size = r.integer("ctrlmethod_size");
    s.initmode_address = r.cardinal("Initmode_address");
    s.initmode_size = r.integer("Initmode_size");
    s.autodependency_address = r.cardinal("Autodependency_address");
    s.autodependency_data = r.integer("Autodependency_data");
    s.autodependency_ID = r.text("Autodependency_ID");
    s.operator_control_logic_address = r.cardinal("OperatorControl_address");
    s.operator_control_logic_data = r.integer("OperatorControl_data");
    s.operator_control_logic_ID = r.text("OperatorControl_ID");
    s.MainDrivePrmFilter = r.integer("WizardOn");
    s.display_name = r.text("DisplayName");
    // Without a DisplayName the series shows its SeriesName. Either one can still be replaced
    // later, when takeSeriesNameFromVersion finds a version that names the series.
    if (s.display_name.isEmpty())
        s.display_name = s.SeriesName;
    // The sign of DispOrder is dropped and 1000 is added, so 5 and -5 both give 1005. Database
    // series therefore start at 1000, while a library series with a short name can sort before
    // them.
    s.display_order = std::abs(r.integer("DispOrder")) + 1000;
    s.NOC_InitModeScript_SB = r.integer("NOC_InitModeScript_Status");
    s.NOC_ControlModeScript_SB = r.integer("NOC_ControlModeScript_Status");
    s.NOC_ModelKVAScript_SB = r.integer("NOC_ModelKVAScript_Status");
    s.Quick_Start_Guide_Link = r.text("Quick_Start_Guide");
    s.Technical_Manual_Link = r.text("Technical_Manual");
    s.Drive_Image_Link = r.text("Drive_Image_Link");
    s.ZendraSeriesID = r.text("ZendraID");
    s.LegacySeriesID = r.text("LegacyID");
    s.LegacyControlMethodPrmID = r.text("LegacyControlMethodPrmID");
    s.LegacyInitModePrmID = r.text("LegacyInitModePrmID");
    s.FlashToolUsed = r.text("FlashTool");
    // Initialize_Product_Series_Models branches on this flag: false reads the versions from
    // database tables, true takes them from the library records.
    s.DriveSeriesDLLBased = false;
}

// The display order of a library series: the sum of its name's code units,
// or the next number from 1001 on for a name shorter than two characters.
int32_t libraryDisplayOrder(const QString& name, int32_t& shortNameCounter)
{
    // The counter is passed by reference and raised before use. Starting from 1000, the first such
    // name gets 1001 and the second 1002.
    if (name.size() < 2)
        return ++shortNameCounter;
    // For example "AB" gives 65 + 66 = 131, which places it ahead of the database series, as those
    // begin at 1000.
    int32_t sum = 0;
    for (const QChar c : name)
        sum += c.unicode();
    return std::abs(sum);
}

// Marks a version as having no definition file, no external modes and no minor version check, with
// -1 standing for "not set". Library and database versions use it; versions from a definition file
// take the external file and minor version fields from that file instead.
void commonVersionSettings(Inverter_Flash_Version_Rec& v)
{
    v.data_type = 0;
    v.BetaVersionMode = -1;
    v.boolExternalFileUsed = false;
    v.boolExternalControlModesUsed = false;
    v.boolExternalInitModesUsed = false;
    v.boolUseMinorCheck = false;
    v.strExternalFileName.clear();
    v.liMinorVersionRegister = -1;
    v.liMinorVersionData = -1;
}

// A version that is its own base (or a root with a model name) names the series.
void takeSeriesNameFromVersion(Drive_Series_Rec& s, const Inverter_Flash_Version_Rec& v)
{
    // A version without a model name leaves the series name as it is.
    if (v.model_name.isEmpty())
        return;
    // With model_name set, version 1010 with base 1010 or base 0 renames the series, while version
    // 1012 with base 1010 does not. If several versions qualify, the last one processed decides.
    if (v.base_version == v.flash_version || v.base_version == 0)
        s.display_name = v.model_name;
}

// Frees a version together with the models, init modes and control methods it owns. The three
// totals decide what is deleted, so a total must cover exactly the slots that have been filled.
// Null is accepted, because slots are emptied while a list is being compacted.
void disposeVersion(Inverter_Flash_Version_Rec* v)
{
    if (!v)
        return;
    for (int32_t m = 1; m <= v->Inverter_Model_Total; ++m)
        delete v->Model_Series[m];
    for (int32_t m = 1; m <= v->Initmode_Series_Total; ++m)
        delete v->Initmode_Series[m];
    for (int32_t m = 1; m <= v->ControlMethod_Total; ++m)
        delete v->ControlMethod_Series[m];
    delete v;
}

// A version's write orders and control sources, taken whole from the record it is built from.
Drive_Control_Fields& controlOf(Inverter_Flash_Version_Rec& v)
{
    // The conversion to the base type is the point: assigning to the result copies just the
    // Drive_Control_Fields part and leaves the version's own names, numbers and lists untouched.
    return v;
}

// The parameters and settings that hand a drive's reference and run command to the link.
constexpr std::array<int32_t Drive_Control_Fields::*, 6> kControlSources = {
    &Drive_Control_Fields::ReferenceSourcePrmAddr, &Drive_Control_Fields::SequenceSourcePrmAddr,
    &Drive_Control_Fields::SerialRefSetting,       &Drive_Control_Fields::SerialSeqSetting,
    &Drive_Control_Fields::OptionRefSetting,       &Drive_Control_Fields::OptionSeqSetting,
};

} // namespace

// ---- series

void TDDB::Dispose_Product_Series()
{
    // Frees the whole catalogue from the bottom up: first the versions with their lists, then the
    // series. The series record does not free its versions here, so deleting it first would lose
    // the pointers to them.
    for (int32_t s = 1; s <= Product_Series_Count; ++s) {
        Drive_Series_Rec* series = Product_Series[s];
        // Null slots are possible because Initialize_Product_Series_Models empties a slot before
        // it decides whether to keep the series.
        if (!series)
            continue;
        for (int32_t v = 1; v <= series->Flash_Version_Total; ++v)
            disposeVersion(series->Flash_Series[v]);
        delete series;
        Product_Series[s] = nullptr;
    }
    Product_Series_Count = 0;
}

// Checks that the series has a table for each kind in the schema, named series name, underscore,
// kind. The first absent name is returned in missing for the diagnostic; missing stays unchanged
// when the result is true.
bool TDDB::seriesTablesPresent(const QString& seriesName, const QStringList& tables, QString& missing) const
{
    for (const QString& kind : drive_schema::seriesTableKinds()) {
        const QString name = seriesName + u'_' + kind;
        bool found = false;
        for (const QString& t : tables)
            if (sameName(t, name)) {
                found = true;
                break;
            }
        if (!found) {
            missing = name;
            return false;
        }
    }
    return true;
}

// Rebuilds the list of series without their versions: database rows first, then library series not
// yet listed, then the sort by display order. Initialize_Product_Series_Models has to follow to
// fill in the versions. With no open database it returns at once and the previous list stays.
void TDDB::Initialize_Product_Series()
{
    if (!boolDataBaseOpen)
        return;
    Dispose_Product_Series();
    // Read once before the loop, so that checking each series does not query the table list again.
    const QStringList tables = MAINDB.tableNames();
    int32_t count = 0;
    SqlStatement rows = MAINDB.prepare(QStringLiteral("SELECT * FROM \"Inverters\" ORDER BY rowid"));
    while (rows.next()) {
        const QString name = rows.text("SeriesName");
        QString missing;
        // The loop goes on after the limit is reached, so the note appears for each further row
        // rather than once.
        if (count >= kMaxSeries) {
            ShowDatabaseNote(QStringLiteral("Maximum number of series reached!"));
        } else if (name.isEmpty()) {
            DatabaseDiagnostic(QStringLiteral("a drive series without a name is skipped"));
        } else if (!IsSafeSqlIdentifier(name)) {
            DatabaseDiagnostic(QStringLiteral("drive series \"%1\" skipped: its name may hold only letters, digits "
                                              "and \"_\"")
                                   .arg(name));
        } else if (!seriesTablesPresent(name, tables, missing)) {
            DatabaseDiagnostic(QStringLiteral("drive series %1 skipped: the table %2 is missing").arg(name, missing));
        } else {
            auto* s = new Drive_Series_Rec;
            fillSeriesFromRow(*s, rows);
            // Num is the reading order at this point. The sort below moves the pointers but not
            // the numbers; Initialize_Product_Series_Models numbers the series again in their
            // final order.
            s->Num = ++count;
            Product_Series[count] = s;
            // Updated right after the slot is filled, so the count never covers an empty slot
            // while ProcessPendingEvents lets other code run.
            Product_Series_Count = count;
        }
        // Lets waiting events be handled between rows, skipped rows included, so the program keeps
        // responding during a long read.
        ProcessPendingEvents();
    }
    // A read error ends the build here: the series read so far stay in the list, but no library
    // series are added and nothing is sorted.
    if (rows.failed()) {
        DatabaseDiagnostic(QStringLiteral("the table of drive series could not be read: %1").arg(rows.errorText()));
        return;
    }

    // Declared outside the loop so that the numbering runs on across the library series; inside
    // it, each one-character name would get 1001.
    int32_t shortNameCounter = 1000;
    for (int32_t d = 1; d <= DLLFlash_Version_Count; ++d) {
        const Inverter_DLLFlash_Version_Rec& lib = DLLFlash_Version_Table[d];
        if (count >= kMaxSeries) {
            ShowDatabaseNote(QStringLiteral("Maximum number of series reached!"));
            continue;
        }
        // A library read only in part is never offered.
        if (lib.SeriesName.isEmpty() || !lib.boolActive)
            continue;
        // Several library records can share a series name, one for each software version, and only
        // the first creates the series. A database series of the same name also counts as listed,
        // and it then takes its versions from the database and not from the library.
        bool listed = false;
        for (int32_t k = 1; k <= count && !listed; ++k)
            listed = sameName(Product_Series[k]->SeriesName, lib.SeriesName);
        if (listed)
            continue;
        auto* s = new Drive_Series_Rec;
        // The cast limits the copy to the identity fields that library records and series records
        // have in common.
        static_cast<Series_Identity_Fields&>(*s) = lib;
        s->display_name = lib.SeriesName;
        s->display_order = libraryDisplayOrder(lib.SeriesName, shortNameCounter);
        s->DriveSeriesDLLBased = true;
        s->Num = ++count;
        Product_Series[count] = s;
        Product_Series_Count = count;
    }
    if (count > 0)
        Sort_Product_Series_By_Display_Order(count);
}

// Selection sort on display_order, smallest first: orders 1005, 1002, 1010 become 1002, 1005, 1010
// after one swap. Equal orders are not guaranteed to keep their sequence, because a swap can carry
// an entry past its equals.
void TDDB::Sort_Product_Series_By_Display_Order(int32_t Count)
{
    for (int32_t i = 1; i <= Count; ++i) {
        int32_t best = i;
        for (int32_t j = i + 1; j <= Count; ++j) {
            const int32_t order = Product_Series[j]->display_order;
            // An entry with order 0 is never picked as the smallest, so it is not pulled forward.
            if (order != 0 && order < Product_Series[best]->display_order)
                best = j;
        }
        if (best != i)
            std::swap(Product_Series[i], Product_Series[best]);
    }
}

// Sorts the version pointers between First and Last, both counted from 1. DisplayOrder is the only
// key, so versions with the same value have no defined order among themselves.
void TDDB::Sort_Flash_Versions_By_DisplayOrder(OneBased<Inverter_Flash_Version_Rec*, kMaxFlashVersions>& List,
                                               int32_t First, int32_t Last)
{
    QuickSortRange(List, First, Last, [](const Inverter_Flash_Version_Rec* a, const Inverter_Flash_Version_Rec* b) {
        return a->DisplayOrder < b->DisplayOrder;
    });
}

// Selects the version table that readDatabaseVersions reads, so it must succeed before that call.
// The name and the tables are checked again here because the name goes into SQL text. On false the
// previously selected table name is left unchanged.
bool TDDB::Open_Drive_Table_Series(const QString& SeriesName)
{
    QString missing;
    if (!IsSafeSqlIdentifier(SeriesName) || !seriesTablesPresent(SeriesName, MAINDB.tableNames(), missing))
        return false;
    SoftwareVersionTopLevelTableName = SeriesName + QStringLiteral("_Version");
    return true;
}

bool TDDB::Close_Drive_Table_Series()
{
    SoftwareVersionTopLevelTableName.clear();
    return true;
}

// ---- software versions

void TDDB::addLibraryVersions(Drive_Series_Rec& s)
{
    // Turns each active library record with this series name into one version, stopping when the
    // list is full. Initialize_Product_Series_Models sorts the result afterwards.
    for (int32_t d = 1; d <= DLLFlash_Version_Count && s.Flash_Version_Total < kMaxFlashVersions; ++d) {
        const Inverter_DLLFlash_Version_Rec& lib = DLLFlash_Version_Table[d];
        if (!lib.boolActive || !sameName(lib.SeriesName, s.SeriesName))
            continue;
        auto* v = new Inverter_Flash_Version_Rec;
        s.Flash_Series[++s.Flash_Version_Total] = v;
        v->Num = s.Flash_Version_Total;
        v->boolExternalDLLUsed = true;
        v->strExtDLLVersion = lib.strDLLVersion;
        v->strExtDLLFileName = lib.DLLFileName;
        v->loiDisplayLanguageID = lib.loiDisplayLanguage;
        v->flash_version = lib.flash_version;
        v->DisplayOrder = lib.display_order;
        // Base 0 marks a root version, which is one of the two cases in which
        // takeSeriesNameFromVersion accepts a model name.
        v->base_version = 0;
        // Takes over the write orders and control sources in one assignment; the lines below then
        // set the fields that library versions treat differently.
        controlOf(*v) = lib;
        v->AutoTuningMode = lib.AutoTuningModeCount;
        v->strPrmOprMode.clear();
        v->strPrmOprMode2.clear();
        v->liPrmOprModeData = 0;
        v->liPrmOprModeData2 = 0;
        commonVersionSettings(*v);
        v->autodependency_PrmID = lib.autodependency_index;
        v->intFirmwareType = lib.intFirmwareType;
        // Without an info name the version number is padded to five digits, so 1010 is shown as
        // "01010". Database versions show the plain number.
        v->display_name =
            v->info_name.isEmpty() ? QStringLiteral("%1").arg(v->flash_version, 5, 10, QLatin1Char('0')) : v->info_name;
        v->boolMultiModelStringsInitMode = lib.boolMultiModelStringsInitMode;
        for (int32_t m = 1; m <= lib.Inverter_Model_Total && v->Inverter_Model_Total < kMaxModels; ++m) {
            if (!lib.Model_Series[m])
                continue;
            // A copy is made because the version owns its models and disposeVersion deletes them.
            // Sharing the pointer would free a record that the library table still refers to.
            auto* model = new Inverter_Model_Rec(*lib.Model_Series[m]);
            model->Num = ++v->Inverter_Model_Total;
            // When the names do not depend on the init mode, all ten entries get the same model
            // name, so reading any of them gives a usable name.
            if (!v->boolMultiModelStringsInitMode) {
                model->actual_name_based_on_init_mode.intTotalInitMode = 0;
                for (int32_t k = 1; k <= 10; ++k)
                    model->actual_name_based_on_init_mode.actual_name_KVA[k] = model->actual_name;
            }
            v->Model_Series[v->Inverter_Model_Total] = model;
        }
        for (int32_t c = 1; c <= lib.ControlMethod_Total && v->ControlMethod_Total < kMaxControlMethods; ++c) {
            if (!lib.ControlMethod_Series[c])
                continue;
            auto* method = new Inverter_Control_Method_Rec(*lib.ControlMethod_Series[c]);
            // Empty slots in the library record are skipped, so the numbers run without gaps and
            // may differ from the library's own index.
            method->Num = ++v->ControlMethod_Total;
            v->ControlMethod_Series[v->ControlMethod_Total] = method;
        }
        for (int32_t c = 1; c <= lib.Initmode_Series_Total && v->Initmode_Series_Total < kMaxInitModes; ++c) {
            if (!lib.Initmode_Series[c])
                continue;
            auto* mode = new Inverter_Initmode_Rec(*lib.Initmode_Series[c]);
            mode->Num = ++v->Initmode_Series_Total;
            v->Initmode_Series[v->Initmode_Series_Total] = mode;
        }
        takeSeriesNameFromVersion(s, *v);
        advanceLoadingBar();
    }
}

// Reads the versions of the series from the table chosen by Open_Drive_Table_Series. It must run
// before addDefinitionFileVersions, which searches these records for its base versions.
void TDDB::readDatabaseVersions(Drive_Series_Rec& s)
{
    // The table name is quoted into the text because it cannot be bound, while the InverterID is
    // bound as a value. Rows with equal DispOrder keep their order in the table.
    SqlStatement rows = MAINDB.prepare(QStringLiteral("SELECT * FROM %1 WHERE \"InverterID\" = ?1 ORDER BY "
                                                      "\"DispOrder\", rowid")
                                           .arg(QuotedSqlIdentifier(SoftwareVersionTopLevelTableName)));
    rows.bind(1, s.InverterID);
    while (rows.next() && s.Flash_Version_Total < kMaxFlashVersions) {
        auto* v = new Inverter_Flash_Version_Rec;
        s.Flash_Series[++s.Flash_Version_Total] = v;
        v->Num = s.Flash_Version_Total;
        v->boolExternalDLLUsed = false;
        v->strExtDLLVersion = Database_Revision_Text;
        v->strExtDLLFileName.clear();
        // The -1 here and for autodependency_PrmID and intFirmwareType below fills fields that get
        // a real value from library records only.
        v->loiDisplayLanguageID = -1;
        v->flash_version = rows.integer("Version");
        v->base_version = rows.integer("BaseVer");
        v->model_name = rows.text("Model");
        v->info_name = rows.text("Info");
        v->CTRLMethodOPEPrm = rows.text("ControlMethodOPEPrm");
        v->DependencyPrmQueue = rows.text("DependencyWritePrm");
        v->ReferenceSourcePrmAddr = rows.integer("CommRefPrmAddress");
        v->SequenceSourcePrmAddr = rows.integer("CommControlPrmAddress");
        v->SerialRefSetting = rows.integer("RefSerialDataSetting");
        v->SerialSeqSetting = rows.integer("ControlSerialDataSetting");
        v->OptionRefSetting = rows.integer("RefEthernetDataSetting");
        v->OptionSeqSetting = rows.integer("ControlEthernetDataSetting");
        v->OperatorControlMode = rows.integer("OperatorControlMode");
        v->AutoTuningMode = rows.integer("AutoTuning");
        v->strPrmOprMode = rows.text("OprModePrm");
        v->liPrmOprModeData = rows.integer("OprModePrmNetworkData");
        v->strPrmOprMode2 = rows.text("OprModePrm2");
        v->liPrmOprModeData2 = rows.integer("OprModePrmNetworkData2");
        // The offset separates database versions from definition file versions, whose order is
        // their version number. DispOrder 3 becomes 65539, so a file version 1012 sorts ahead of
        // it.
        v->DisplayOrder = rows.integer("DispOrder") + 65536;
        commonVersionSettings(*v);
        v->autodependency_PrmID = -1;
        v->intFirmwareType = -1;
        v->display_name = v->info_name.isEmpty() ? QString::number(v->flash_version) : v->info_name;
        // The rows arrive in DispOrder sequence, so the last qualifying version in that sequence
        // gives the series its display name.
        takeSeriesNameFromVersion(s, *v);
        advanceLoadingBar();
    }
    // A read error is only reported; the versions read before it stay in the series.
    if (rows.failed())
        DatabaseDiagnostic(
            QStringLiteral("drive series %1: software versions not readable: %2").arg(s.SeriesName, rows.errorText()));
}

void TDDB::reportDefinitionFileWithoutBase(const Inverter_ExtFlash_Version_Rec& e)
{
    ShowDatabaseError(siLang1.text(QStringLiteral("IDS_1")) + QStringLiteral("\n\n") +
                      siLang1.text(QStringLiteral("IDS_2")) + QFileInfo(e.strExtFlashFileName).fileName() + u' ' +
                      siLang1.text(QStringLiteral("IDS_3")));
}

// Reports definition files whose base series is not among the database series. A library series of
// the same name does not count, since definition files are added to database series only. A
// missing base version in an existing series is reported by addDefinitionFileVersions instead.
void TDDB::reportDefinitionFilesWithoutBaseSeries()
{
    for (int32_t n = 1; n <= ExtFlash_Version_Count; ++n) {
        const Inverter_ExtFlash_Version_Rec& e = ExtFlash_Version_Table[n];
        bool found = false;
        for (int32_t si = 1; si <= Product_Series_Count && !found; ++si)
            found = !Product_Series[si]->DriveSeriesDLLBased &&
                    sameName(e.intBaseDriveSeriesName, Product_Series[si]->SeriesName);
        if (!found)
            reportDefinitionFileWithoutBase(e);
    }
}

// Appends a version for each definition file made for this series. Each one starts from the
// control fields of its base version, so the base must already be in the list.
void TDDB::addDefinitionFileVersions(Drive_Series_Rec& s)
{
    for (int32_t n = 1; n <= ExtFlash_Version_Count && s.Flash_Version_Total < kMaxFlashVersions; ++n) {
        const Inverter_ExtFlash_Version_Rec& e = ExtFlash_Version_Table[n];
        if (!sameName(e.intBaseDriveSeriesName, s.SeriesName))
            continue;
        // The first version with the wanted number becomes the base. Versions added from earlier
        // definition files are searched too, so the order of the registered files can matter.
        const Inverter_Flash_Version_Rec* b = nullptr;
        for (int32_t k = 1; k <= s.Flash_Version_Total && !b; ++k)
            if (s.Flash_Series[k]->flash_version == e.base_version)
                b = s.Flash_Series[k];
        // Without its base there are no control fields to start from, so the file is reported and
        // skipped while the others go on.
        if (!b) {
            reportDefinitionFileWithoutBase(e);
            continue;
        }
        auto* v = new Inverter_Flash_Version_Rec;
        v->flash_version = e.flash_version;
        v->base_version = e.base_version;
        v->model_name.clear();
        v->info_name = e.display_name;
        // Version 1012 with sub version 2 gives 1014, and 1012 when no sub version is used. The
        // sum orders the list and does not identify the version.
        v->DisplayOrder = e.flash_version + (e.boolSubRegisterUsed ? e.flash_sub_version : 0);
        // The base version's write orders and sources; the file's own where it names them.
        controlOf(*v) = *b;
        if (!e.DependencyPrmQueue.isEmpty())
            v->DependencyPrmQueue = e.DependencyPrmQueue;
        // Set after the base fields are copied, because this value from the file decides how the
        // sources below are treated.
        v->OperatorControlMode = e.OperatorControlMode;
        // With an OperatorControlMode of 0 or less, all six sources become -1 whatever the base
        // had. Otherwise a positive value from the file replaces the base's, and 0 or a negative
        // value keeps it: a base value of 5 stays 5 when the file gives 0.
        for (int32_t Drive_Control_Fields::*source : kControlSources)
            if (v->OperatorControlMode <= 0)
                v->*source = -1;
            else if (e.*source > 0)
                v->*source = e.*source;
        v->AutoTuningMode = e.AutoTuningMode;
        v->BetaVersionMode = e.BetaVersion;
        // Together with the next flag, tells readVersionControlMethods and readVersionInitModes to
        // try the external mode cases before the database tables.
        v->boolExternalControlModesUsed = e.ExtControlMethod_Total >= 1;
        v->boolExternalInitModesUsed = e.ExtInitModes_Total >= 1;
        v->boolExternalFileUsed = true;
        v->strExternalFileName = e.strExtFlashFileName;
        v->boolUseMinorCheck = e.boolSubRegisterUsed;
        v->liMinorVersionRegister = e.flash_sub_register;
        v->liMinorVersionData = e.flash_sub_version;
        v->autodependency_PrmID = -1;
        v->intFirmwareType = -1;
        v->strExtDLLVersion = Database_Revision_Text;
        v->display_name = v->info_name.isEmpty() ? QString::number(v->flash_version) : v->info_name;
        // The sub version is shown only when the number stands in for a missing info name, for
        // example "1012 - 2". An info name is used unchanged.
        if (e.boolSubRegisterUsed && v->info_name.isEmpty())
            v->display_name += QStringLiteral(" - ") + QString::number(e.flash_sub_version);
        s.Flash_Series[++s.Flash_Version_Total] = v;
        v->Num = s.Flash_Version_Total;
        advanceLoadingBar();
    }
}

// Fills the version's models from its table in the database. False means the version cannot be
// used and the caller disposes of it. A table without matching rows still gives true, so a version
// can be kept with no models.
bool TDDB::readVersionModels(const Drive_Series_Rec& s, Inverter_Flash_Version_Rec& v)
{
    v.Inverter_Model_Total = 0;
    // A definition file version has no model table of its own and reads that of its base: version
    // 1012 on base 1010 of a series "ABC" uses "ABC_1010_InvForm".
    const int32_t w = v.boolExternalFileUsed ? v.base_version : v.flash_version;
    const QString table = s.SeriesName + u'_' + QString::number(w) + QStringLiteral("_InvForm");
    if (!MAINDB.tableExists(table)) {
        DatabaseDiagnostic(QStringLiteral("drive series %1, software version %2 skipped: the table %3 is missing")
                               .arg(s.SeriesName, v.display_name, table));
        return false;
    }
    SqlStatement rows = MAINDB.prepare(
        QStringLiteral("SELECT * FROM %1 WHERE \"InverterID\" = ?1 ORDER BY rowid").arg(QuotedSqlIdentifier(table)));
    rows.bind(1, s.InverterID);
    v.boolMultiModelStringsInitMode = false;
    while (v.Inverter_Model_Total < kMaxModels && rows.next()) {
        auto* m = new Inverter_Model_Rec;
        m->Num = ++v.Inverter_Model_Total;
        m->KVA_Data = rows.integer("kVAval");
        m->data_type = 0;
        m->actual_name = rows.text("FormName");
        m->Rating_Voltage = rows.integer("Voltage");
        m->Rating_CapacityHD = rows.text("Capacity");
        m->Rating_CapacityND.clear();
        m->display_name = m->actual_name;
        // Holds the version's own number, even when the rows come from the base version's table.
        m->flash_id = v.flash_version;
        v.Model_Series[m->Num] = m;
    }
    // Models read before the error are already counted in Inverter_Model_Total, so disposeVersion
    // frees them with the version.
    if (rows.failed()) {
        DatabaseDiagnostic(QStringLiteral("drive series %1, software version %2 skipped: %3")
                               .arg(s.SeriesName, v.display_name, rows.errorText()));
        return false;
    }
    return true;
}

// Tries three sources in turn and takes the first that yields something: external cases from the
// definition file, database rows for this exact version, then rows shared by the whole series. The
// sources are never mixed.
void TDDB::readVersionControlMethods(const Drive_Series_Rec& s, Inverter_Flash_Version_Rec& v)
{
    v.ControlMethod_Total = 0;
    if (v.boolExternalFileUsed && v.boolExternalControlModesUsed) {
        for (int32_t k = 1; k <= External_Control_Mode_Total && v.ControlMethod_Total < kMaxControlMethods; ++k) {
            const Parameter_Control_Mode_Data_Case& c = External_Control_Mode_Cases[k];
            // A case must match both the series and the version's own number, because the external
            // list holds the cases of different files together.
            if (!sameName(c.strInverterID, s.SeriesName) || c.FlashID != v.flash_version)
                continue;
            auto* m = new Inverter_Control_Method_Rec;
            m->Num = ++v.ControlMethod_Total;
            m->control_method_data = c.DataValue.loiValue;
            m->flash_version = c.FlashID;
            m->display_name = c.ControlMode_Text;
            m->default_value = c.DefaultValueSelection.loiValue;
            m->default_visible = c.SelectionVisible.loiValue;
            m->ControlDisplay_position = c.ControlModePosition.loiValue;
            v.ControlMethod_Series[m->Num] = m;
        }
        // If no external case matched, the flag alone is not enough and the database rows are
        // used.
        if (v.ControlMethod_Total > 0)
            return;
    }
    SqlStatement* own = MAINDB.cached(QStringLiteral(
        "SELECT * FROM \"InvControlInit\" WHERE \"FlashID\" = ?1 AND \"InverterID\" = ?2 ORDER BY rowid"));
    // A definition file version is looked up under its own number, not under that of its base.
    own->bind(1, v.flash_version).bind(2, s.InverterID);
    bool any = false;
    while (own->next()) {
        any = true;
        // Rows beyond the limit are read but not stored.
        if (v.ControlMethod_Total >= kMaxControlMethods)
            continue;
        auto* m = new Inverter_Control_Method_Rec;
        m->Num = ++v.ControlMethod_Total;
        m->ControlDisplay_position = own->integer("ControlPosition");
        m->flash_version = own->integer("FlashID");
        m->control_method_data = own->integer("DataValue");
        m->display_name = own->text("InitName");
        m->default_value = own->integer("DefaultValue");
        m->default_visible = own->integer("DefaultVisible");
        v.ControlMethod_Series[m->Num] = m;
    }
    // The cached statement is used again for the next version, so it is reset before leaving;
    // otherwise it would keep its read position and could not be bound anew.
    own->reset();
    // Even one row for this version replaces the shared rows completely; the two sets are not
    // merged.
    if (any)
        return;
    // Both 0 and NULL in FlashID mark a row that applies to the whole series, and SQL needs a
    // separate test for NULL.
    SqlStatement* shared = MAINDB.cached(QStringLiteral("SELECT * FROM \"InvControlInit\" WHERE (\"FlashID\" = 0 OR "
                                                        "\"FlashID\" IS NULL) AND \"InverterID\" = ?1 ORDER BY rowid"));
    shared->bind(1, s.InverterID);
    while (shared->next() && v.ControlMethod_Total < kMaxControlMethods) {
        auto* m = new Inverter_Control_Method_Rec;
        m->Num = ++v.ControlMethod_Total;
        m->ControlDisplay_position = shared->integer("ControlPosition");
        m->flash_version = shared->integer("FlashID");
        m->control_method_data = shared->integer("DataValue");
        m->display_name = shared->text("InitName");
        m->default_value = shared->integer("DefaultValue");
        m->default_visible = shared->integer("DefaultVisible");
        v.ControlMethod_Series[m->Num] = m;
    }
    shared->reset();
}

// Works like readVersionControlMethods, with the same three sources in the same order, but on the
// external init mode cases and the "InvLocalInit" table.
void TDDB::readVersionInitModes(const Drive_Series_Rec& s, Inverter_Flash_Version_Rec& v)
{
    v.Initmode_Series_Total = 0;
    if (v.boolExternalFileUsed && v.boolExternalInitModesUsed) {
        for (int32_t k = 1; k <= External_Init_Mode_Total && v.Initmode_Series_Total < kMaxInitModes; ++k) {
            const Parameter_Init_Mode_Data_Case& c = External_Init_Mode_Cases[k];
            if (!sameName(c.strInverterID, s.SeriesName) || c.FlashID != v.flash_version)
                continue;
            auto* m = new Inverter_Initmode_Rec;
            m->Num = ++v.Initmode_Series_Total;
            m->init_mode_data = c.DataValue.loiValue;
            m->flash_version = c.FlashID;
            m->display_name = c.InitMode_Text;
            m->default_value = c.DefaultValueSelection.loiValue;
            m->default_visible = c.SelectionVisible.loiValue;
            v.Initmode_Series[m->Num] = m;
        }
        if (v.Initmode_Series_Total > 0)
            return;
    }
    // Reads either statement into the version and resets it. The result says whether there were
    // any rows, which decides if the shared rows are needed.
    const auto read = [&](SqlStatement* rows) {
        bool any = false;
        while (rows->next()) {
            any = true;
            if (v.Initmode_Series_Total >= kMaxInitModes)
                continue;
            auto* m = new Inverter_Initmode_Rec;
            m->Num = ++v.Initmode_Series_Total;
            // The value of the init mode is stored in the column "VerMin", which
            // Initialize_Init_Mode_Series reads in the same way.
            m->init_mode_data = rows->integer("VerMin");
            m->flash_version = rows->integer("FlashID");
            m->display_name = rows->text("InitName");
            m->default_value = rows->integer("DefaultValue");
            m->default_visible = rows->integer("DefaultVisible");
            v.Initmode_Series[m->Num] = m;
        }
        rows->reset();
        return any;
    };
    SqlStatement* own = MAINDB.cached(
        QStringLiteral("SELECT * FROM \"InvLocalInit\" WHERE \"FlashID\" = ?1 AND \"InverterID\" = ?2 ORDER BY rowid"));
    own->bind(1, v.flash_version).bind(2, s.InverterID);
    if (read(own))
        return;
    SqlStatement* shared = MAINDB.cached(QStringLiteral("SELECT * FROM \"InvLocalInit\" WHERE (\"FlashID\" = 0 OR "
                                                        "\"FlashID\" IS NULL) AND \"InverterID\" = ?1 ORDER BY rowid"));
    shared->bind(1, s.InverterID);
    read(shared);
}

// Second step of building the catalogue, run on the records made by Initialize_Product_Series.
// Fills the versions of each series, drops versions and series that turn out unusable, and closes
// the gaps. True means at least one series is left.
bool TDDB::Initialize_Product_Series_Models()
{
    if (Product_Series_Count == 0) {
        ShowDatabaseNote(QStringLiteral("No Drive Series Found!"));
        return false;
    }
    // A definition file made for a series the database does not have adds nothing: it is reported.
    reportDefinitionFilesWithoutBaseSeries();
    try {
        for (int32_t si = 1; si <= Product_Series_Count; ++si) {
            Drive_Series_Rec& s = *Product_Series[si];
            s.Flash_Version_Total = 0;
            // Library series need no tables and no definition files; their versions come complete
            // with models, control methods and init modes.
            if (s.DriveSeriesDLLBased) {
                addLibraryVersions(s);
                if (s.Flash_Version_Total > 0)
                    Sort_Flash_Versions_By_DisplayOrder(s.Flash_Series, 1, s.Flash_Version_Total);
                continue;
            }
            // A series whose tables cannot be opened keeps zero versions and is removed in the
            // last pass.
            if (!Open_Drive_Table_Series(s.SeriesName))
                continue;
            // The database versions come first because the definition files look for their base
            // among them.
            readDatabaseVersions(s);
            addDefinitionFileVersions(s);
            if (s.Flash_Version_Total == 0) {
                Close_Drive_Table_Series();
                continue;
            }
            // Sorted before the unusable versions are removed; the compaction below keeps this
            // order.
            Sort_Flash_Versions_By_DisplayOrder(s.Flash_Series, 1, s.Flash_Version_Total);
            // A version whose model table cannot be read is left out.
            int32_t kept = 0;
            for (int32_t k = 1; k <= s.Flash_Version_Total; ++k) {
                Inverter_Flash_Version_Rec* v = s.Flash_Series[k];
                // The slot is cleared before the version is tested, so that a record is never held
                // in two slots. With three versions of which the second fails, the third moves to
                // slot 2 and slot 3 stays null.
                s.Flash_Series[k] = nullptr;
                if (!readVersionModels(s, *v)) {
                    disposeVersion(v);
                    continue;
                }
                readVersionControlMethods(s, *v);
                readVersionInitModes(s, *v);
                // The write position never passes the read position k, so no unread version is
                // overwritten.
                s.Flash_Series[++kept] = v;
            }
            s.Flash_Version_Total = kept;
            Close_Drive_Table_Series();
        }
    } catch (const std::exception& e) {
        DatabaseDiagnostic(QStringLiteral("the catalogue could not be built: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }

    // A database series without any software version is left out; the others stay.
    int32_t kept = 0;
    // Closes the gaps in the series list with the same method as for the versions, keeping the
    // display order.
    for (int32_t si = 1; si <= Product_Series_Count; ++si) {
        Drive_Series_Rec* s = Product_Series[si];
        Product_Series[si] = nullptr;
        // Library series that ended up without versions are removed here as well. Deleting the
        // record alone is enough, as it has no versions left to free.
        if (s->Flash_Version_Total == 0) {
            DatabaseDiagnostic(
                QStringLiteral("drive series %1 skipped: it has no usable software version").arg(s->SeriesName));
            delete s;
            continue;
        }
        // Num now equals the slot of the series in the sorted list, replacing the reading order
        // given by Initialize_Product_Series.
        s->Num = ++kept;
        Product_Series[kept] = s;
    }
    Product_Series_Count = kept;
    return kept > 0;
}

// ---- flat lists

void TDDB::Dispose_Units_Series()
{
    // Deletes the counted entries and clears their slots, so that calling it twice or on an empty
    // list does nothing more. The two methods below follow the same pattern.
    for (int32_t i = 1; i <= Units_Series_Count; ++i) {
        delete Units_Series[i];
        Units_Series[i] = nullptr;
    }
    Units_Series_Count = 0;
}

void TDDB::Dispose_Controlmode_Series()
{
    for (int32_t i = 1; i <= Control_Mode_Data_Series_Count; ++i) {
        delete Control_Mode_Data_Series[i];
        Control_Mode_Data_Series[i] = nullptr;
    }
    Control_Mode_Data_Series_Count = 0;
}

void TDDB::Dispose_Initmode_Series()
{
    for (int32_t i = 1; i <= Init_Mode_Data_Series_Count; ++i) {
        delete Init_Mode_Data_Series[i];
        Init_Mode_Data_Series[i] = nullptr;
    }
    Init_Mode_Data_Series_Count = 0;
}

// Reads the control modes of all drives into one flat list, separate from the per-version lists
// that readVersionControlMethods builds. The old list is freed first, so it can be called again to
// refresh the data.
void TDDB::Initialize_Control_Mode_Series()
{
    Dispose_Controlmode_Series();
    SqlStatement rows = MAINDB.prepare(
        QStringLiteral("SELECT * FROM \"InvControlInit\" ORDER BY \"InverterID\", \"DataValue\", rowid"));
    // The limit is tested before the next row is fetched. Rows beyond it are left out without a
    // message, and a full list is not treated as an error.
    while (Control_Mode_Data_Series_Count < kMaxModeData && rows.next()) {
        auto* c = new ControlModeData;
        c->ControlMethod_Series_Number = ++Control_Mode_Data_Series_Count;
        c->ControlDisplay_position = rows.integer("ControlPosition");
        c->InverterID = rows.integer("InverterID");
        c->flash_version = rows.integer("FlashID");
        c->control_method_data = rows.integer("DataValue");
        c->display_name = rows.text("InitName");
        c->Default_Value = rows.integer("DefaultValue");
        c->default_visible = rows.integer("DefaultVisible");
        Control_Mode_Data_Series[c->ControlMethod_Series_Number] = c;
    }
    // Both a failed read and an unusable statement are reported. Entries read before the failure
    // stay in the list.
    if (rows.failed() || !rows.isValid())
        ShowDatabaseNote(QStringLiteral("Error : Control Mode Table"));
}

// Fills the flat list of init modes for all drives, sorted by InitNameID within a drive, whereas
// the control modes are sorted by their data value.
void TDDB::Initialize_Init_Mode_Series()
{
    Dispose_Initmode_Series();
    SqlStatement rows =
        MAINDB.prepare(QStringLiteral("SELECT * FROM \"InvLocalInit\" ORDER BY \"InverterID\", \"InitNameID\", rowid"));
    while (Init_Mode_Data_Series_Count < kMaxModeData && rows.next()) {
        auto* c = new InitModeData;
        c->InitMode_Series_Number = ++Init_Mode_Data_Series_Count;
        c->InverterID = rows.integer("InverterID");
        c->flash_version = rows.integer("FlashID");
        c->init_mode_data = rows.integer("VerMin");
        c->display_name = rows.text("InitName");
        c->Default_Value = rows.integer("DefaultValue");
        c->default_visible = rows.integer("DefaultVisible");
        Init_Mode_Data_Series[c->InitMode_Series_Number] = c;
    }
    if (rows.failed() || !rows.isValid())
        ShowDatabaseNote(QStringLiteral("Error : Init Mode Table"));
}

// Rebuilds the list of units in UnitID order. The slot is a running number and not the UnitID, so
// a unit has to be found by comparing its UnitID field.
void TDDB::Initialize_Units_Series()
{
    Dispose_Units_Series();
    SqlStatement rows = MAINDB.prepare(QStringLiteral("SELECT * FROM \"Units\" ORDER BY \"UnitID\", rowid"));
    while (Units_Series_Count < kMaxUnits && rows.next()) {
        auto* u = new UnitData;
        u->UnitID = rows.integer("UnitID");
        u->UnitNameID = rows.integer("UnitNameID");
        u->UnitName = rows.text("UnitName");
        u->Unit_Str = rows.text("Unit");
        u->UnitCoef = rows.real("UnitCoef");
        u->UnitDigit = rows.integer("UnitDigit");
        Units_Series[++Units_Series_Count] = u;
    }
    if (rows.failed() || !rows.isValid())
        ShowDatabaseInformation(QStringLiteral("Error : Units Table"));
}
