/*
 * Prepares and clears away the state that tests of opening a project work on. SetUp gives a test
 * its own folder and resets global program state, then the test calls one of the open functions,
 * which builds, finds or copies a drive database, opens it and creates the forms. The helpers
 * after that fill in dialogs, start projects or read values back from the global drive records, so
 * they need an opened database or a shown window first. The forms and the database belong to the
 * fixture while global pointers refer to them, so TearDown has to take both down together and in
 * order.
 */
#include "ProjectStartFixture.h"
#include "ModalSequence.h"
#include "OverviewTestSupport.h"

#include "TestSupport.h"
#include "app/parameters/PRMGRP2.h"
#include "app/project/Projectinfo.h"
#include "app/startup/StartupSeams.h"
#include "drivedata/DefinitionFileLoader.h"
#include "drivedata/DriveDllBinding.h"
#include "drivedata/DriveDllCache.h"
#include "drivedata/DriveDllRead.h"
#include "files/TransferProgress.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DatabasePassword.h"
#include "model/DefinitionFileScan.h"
#include "model/DriveDatabaseBuilder.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "model/uReg.h"
#include "platform/ModalSeam.h"
#include "pumpmodel/ParameterMirrorIndex.h"
#include "pumpmodel/UnitInitialization.h"
#include "script/ScriptEngineChanges.h"
#include "script/forms/ScriptEngineUnit.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QLockFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <csignal>
#include <unistd.h>

namespace project_test
{

// The parameters that FixtureDatabaseSql writes into the table of each series, so all series share
// the same ids and scripts. Scripts use CR LF between their lines because sqlText splits on
// exactly that pair.
const std::vector<FixtureParameter>& FixtureParameters()
{
    static const std::vector<FixtureParameter> list = {
        {"A1-00", 1, 20000, 0, 0, 9999, ""}, {"A1-02", 2, 6, 0, 0, 9, "N\r\nSET P5-02.VAL = VAL A1-02.VAL + 100"},
        {"A1-99", 3, 200, 0, 0, 200, ""},    {"E1-01", 4, 1, 0, 0, 10, "N\r\nSET P5-01.VAL = VAL E1-01.VAL * 10 + 1"},
        {"o2-04", 5, 7, 0, 0, 255, ""},      {"P1-01", 6, 0, 0, 0, 10, ""},
        {"P1-04", 7, 0, 0, -10, 10, ""},     {"P3-00", 8, 0, 0, 0, 3, ""},
        {"P5-01", 9, 0, 30, 0, 1000, ""},    {"P5-02", 10, 0, 0, 0, 1000, ""},
        {"P9-23", 11, 0, 1, 0, 3, ""},
    };
    return list;
}

namespace
{

// One drive series of the generated database. The SQL builder turns the list positions into
// display orders and name ids, so reordering a list changes the rows as well.
struct FixtureSeries {
    const char* name;
    int id;
    // Ends up inside a quoted SQL literal without passing through sqlText, so an apostrophe here
    // would break the statement.
    const char* display;
    std::vector<int> versions;
    // A count, not a list: the builder makes models numbered 1 to this value, so 3 for TVMAX gives
    // TVMAX-1, TVMAX-2 and TVMAX-3.
    int models;
    // DataValue, DefaultValue, DefaultVisible of each control method.
    std::vector<std::array<int, 3>> controls;
    // VerMin (the mode's value), DefaultValue, DefaultVisible of each initialization mode.
    std::vector<std::array<int, 3>> inits;
};

// The series differ on purpose-relevant points: version counts run from one to three, and TVOMNI
// has DefaultVisible 0 for all its control methods and modes.
const std::vector<FixtureSeries>& fixtureSeries()
{
    static const std::vector<FixtureSeries> list = {
        {"TVMAX",
         352,
         "Tivera Max",
         {1000, 1010},
         3,
         {{0, 2, 1}, {2, 2, 1}, {5, 2, 1}},
         {{0, 0, 1}, {1, 0, 1}, {2, 2, 1}}},
        {"TVLITE", 355, "Tivera Lite", {2000}, 2, {{0, 0, 1}, {2, 0, 1}}, {{0, 0, 1}, {1, 1, 1}}},
        {"TVOMNI", 357, "TvOMNI", {3000, 3010, 3020}, 9, {{0, 0, 0}, {2, 0, 0}}, {{0, 0, 0}, {1, 0, 0}}},
        {"TVOTHER", 300, "Other Drives", {4000}, 1, {{0, 0, 1}}, {{0, 0, 1}}},
    };
    return list;
}

// A text as an SQL expression, its line breaks as CR LF characters.
QString sqlText(const char* s)
{
    // A text without a line break stays a single part, and an empty one still gives one empty
    // part, so the result is '' and remains a valid SQL value.
    QStringList parts = QString::fromUtf8(s).split(QStringLiteral("\r\n"));
    // Quotes inside a part are doubled before the outer ones are added; the other way round the
    // outer quotes would be doubled too.
    for (QString& part : parts)
        part = u'\'' + part.replace(QStringLiteral("'"), QStringLiteral("''")) + u'\'';
    // A script "N", CR LF, "SET X" becomes 'N' || char(13) || char(10) || 'SET X', which keeps raw
    // line breaks out of the statement text.
    return parts.join(QStringLiteral(" || char(13) || char(10) || "));
}

} // namespace

// Builds the text by chained arg calls, each filling the lowest placeholder number still present.
// The order of the calls must therefore follow the numbers, and a value containing a percent sign
// and digit would be taken for a placeholder by the next call.
QString FixtureDatabaseSql()
{
    // The parameter rows below refer to UnitID 0, so this unit row is what they resolve to.
    QString sql = QStringLiteral(
        "INSERT INTO REV (ID, Revision_Number, DBDisplayName, Description) VALUES (1, '1.0', 'Fixture', 'test');\n"
        "INSERT INTO Units (UnitID, UnitNameID, UnitName, Unit, UnitCoef, UnitDigit) VALUES (0, 0, 'None', '', 1.0, "
        "0);\n");
    // Runs on across the series, so TVMAX gets DispOrder 1 and TVOTHER gets 4, whereas the
    // counters inside the loop restart for each series.
    int order = 1;
    for (const FixtureSeries& s : fixtureSeries()) {
        // Not an SQL statement but a line naming the series, placed ahead of the statements whose
        // table names start with that name.
        sql += QStringLiteral(".series %1\n").arg(QString::fromLatin1(s.name));
        // The two names go in through one arg call, which fills %2 and %3 together, leaving %4 for
        // the display order.
        sql += QStringLiteral("INSERT INTO Inverters (InverterID, SeriesName, InverterType, DisplayName, DispOrder) "
                              "VALUES (%1, '%2', 1, '%3', %4);\n")
                   .arg(s.id)
                   .arg(QString::fromLatin1(s.name), QString::fromLatin1(s.display))
                   .arg(order++);
        int versionOrder = 1;
        for (int v : s.versions)
            sql += QStringLiteral("INSERT INTO %1_Version (InverterID, Version, DispOrder, BaseVer, Info) VALUES (%2, "
                                  "%3, %4, 0, 'Version %3');\n")
                       .arg(QString::fromLatin1(s.name))
                       .arg(s.id)
                       .arg(v)
                       .arg(versionOrder++);
        // The kVAval is 0x40 plus the model number, so model 1 is stored as 65 and stays distinct
        // from the number shown in its name.
        for (int m = 1; m <= s.models; ++m)
            sql += QStringLiteral("INSERT INTO %1_InvForm (InverterID, kVAval, FormName, Capacity, Voltage) VALUES "
                                  "(%2, %3, '%1-%4', '%4', 400);\n")
                       .arg(QString::fromLatin1(s.name))
                       .arg(s.id)
                       .arg(0x40 + m)
                       .arg(m);
        // Position and DataValue are separate: the third control method of TVMAX has position 3
        // but DataValue 5, and is named "Method 5".
        int position = 1;
        for (const auto& c : s.controls)
            sql += QStringLiteral("INSERT INTO InvControlInit (InverterID, FlashID, ControlPosition, DataValue, "
                                  "InitName, DefaultValue, DefaultVisible) VALUES (%1, 0, %2, %3, 'Method %3', %4, "
                                  "%5);\n")
                       .arg(s.id)
                       .arg(position++)
                       .arg(c[0])
                       .arg(c[1])
                       .arg(c[2]);
        // Counts from 1 while the modes themselves start at 0, so mode 2 of TVMAX gets InitNameID
        // 3.
        int nameId = 1;
        for (const auto& i : s.inits)
            sql += QStringLiteral("INSERT INTO InvLocalInit (InverterID, FlashID, VerMin, InitNameID, InitName, "
                                  "DefaultValue, DefaultVisible) VALUES (%1, 0, %2, %3, 'Mode %2', %4, %5);\n")
                       .arg(s.id)
                       .arg(i[0])
                       .arg(nameId++)
                       .arg(i[1])
                       .arg(i[2]);
        // The address is 0x100 plus the id, which keeps addresses unique within a series as long
        // as the ids are: id 9 gives 265. The script is already quoted by sqlText, hence no quotes
        // around %8.
        for (const FixtureParameter& p : FixtureParameters())
            sql += QStringLiteral(
                       "INSERT INTO %1_Parameter (ParameterID, Constant, PName, ParamName, CategoryName, Address, "
                       "Size, MinVal, MaxVal, DefVal, UnitID, UnitCoef, UnitDigit, Dispflg, EditType, DispType, "
                       "ControlDisp, OfflineEdit, DependScript, fixed_id) VALUES (%2, '%3', '%3', 'Parameter %3', "
                       "'Application', %4, 2, %5, %6, %7, 0, 1.0, 0, 1, 0, 1, '5555555555', 1, %8, %9);\n")
                       .arg(QString::fromLatin1(s.name))
                       .arg(p.id)
                       .arg(QString::fromLatin1(p.number))
                       .arg(0x100 + p.id)
                       .arg(p.min)
                       .arg(p.max)
                       .arg(p.defaultValue)
                       .arg(sqlText(p.script))
                       .arg(p.fixedId);
    }
    return sql;
}

// Returns a step to run once the dialog is open. It captures both texts by value, so it may
// outlive the caller's strings. An empty text leaves its field as the dialog filled it.
std::function<void(QWidget*)> EnterProjectInformation(const QString& name, const QString& user)
{
    return [=](QWidget* w) {
        auto* dialog = qobject_cast<TProject_Information*>(w);
        ASSERT_NE(dialog, nullptr) << "expected the project information, got " << qPrintable(w->objectName());
        for (const auto& [edit, text] : {std::pair{dialog->ProjectName_Edit, name}, {dialog->UserName_Edit, user}})
            if (!text.isEmpty()) {
                // Moves the cursor behind any text already present, so the typed text is appended
                // rather than inserted.
                QTest::keyClick(edit, Qt::Key_End);
                QTest::keyClicks(edit, text);
            }
        // Apart from the caller's tick: a key that opens another modal window waits in it.
        QTimer::singleShot(0, dialog->ProjectName_Edit,
                           [edit = dialog->ProjectName_Edit] { QTest::keyClick(edit, Qt::Key_Return); });
    };
}

// Takes the quiet services and fixes the status strength at 0, so the window gets an answer
// without a drive link.
MainWindowServices QuietServices()
{
    MainWindowServices s = QuietMainWindowServices();
    s.statusStrength = [](int32_t) { return 0; };
    return s;
}

// Returns null after recording a non-fatal failure, so the test goes on running and the caller
// must check the result before using the form.
TDrive_Select_Serial_Setup* ChooseDriveSeries(QWidget* W, const QString& Series)
{
    auto* form = qobject_cast<TDrive_Select_Serial_Setup*>(W);
    if (!form) {
        ADD_FAILURE() << "not the Drive Selection dialog: " << qPrintable(W->objectName());
        return nullptr;
    }
    // Gives -1 when no entry matches, which would otherwise clear the selection instead of
    // failing.
    const int item = form->DriveSeries_Combo->findText(Series);
    if (item < 0) {
        ADD_FAILURE() << "the series " << qPrintable(Series) << " is not offered";
        return nullptr;
    }
    form->DriveSeries_Combo->setCurrentIndex(item);
    return form;
}

void ProjectStartTest::SetUp()
{
    testing_support::useFreshSettings();
    InitializeProgramUnits();
    Project_Status = Project_Tabs_Type::Project_Closed;
    Active_Drive_Record = 1;
    // Kept before any open function points Program_Folder elsewhere; TearDown restores it, and the
    // shipped files are taken from there.
    savedProgramFolder_ = Program_Folder;
    // The random name keeps tests apart, so files left by one cannot be found by another.
    folder = testing_support::scratchFolder() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(folder);
    ClearDllFlashVersionTable();
    ExtFlash_Version_Count = 0;
    External_Control_Mode_Total = 0;
    External_Init_Mode_Total = 0;
    CreateScriptEngineChangesForm();
    PSetup = new TPSetup;
}

// Works from the windows down to the data: forms go first, then the drive records, the database
// and the series, and last the folder that held the files.
void ProjectStartTest::TearDown()
{
    // The group editor the overview made goes with the window it belongs to.
    delete GroupPRM2;
    // The editor has to be deleted while its window still exists; afterwards the pointer would
    // refer to an object already gone. Deleting null does nothing, so tests without an overview
    // pass through here too.
    GroupPRM2 = nullptr;
    // A transfer without the program's window keeps its progress in one made for it.
    delete StatusDlg;
    StatusDlg = nullptr;
    window.reset();
    link.reset();
    pickerMax.reset();
    pickerLite.reset();
    pickerOmni.reset();
    newProjectSelect.reset();
    Drive_Select_Serial_Setup = nullptr;
    ProjectView = nullptr;
    ProjectView2 = nullptr;
    ProjectView3 = nullptr;
    NewProjectSelect = nullptr;
    // Drive records are global and numbered from 1, so all of them are emptied, whichever ones the
    // test used.
    for (int32_t d = 1; d <= kMaxDrives; ++d) {
        TDDB::Dispose_active_record(DriveRecord(d));
        InvalidateParameterMirrorIndex(d);
    }
    // A test that opened no database leaves this null.
    if (database)
        database->CloseDataBases();
    DDB = nullptr;
    database.reset();
    TDDB::Dispose_Product_Series();
    FreeDriveDll();
    ClearDllFlashVersionTable();
    Reset_Custom_Definition_Tables();
    ExtFlash_Version_Count = External_Control_Mode_Total = External_Init_Mode_Total = 0;
    modal::unregisterPresenter(kRelatedParametersQuestion);
    delete PSetup;
    PSetup = nullptr;
    QDir(folder).removeRecursively();
    Program_Folder = savedProgramFolder_;
    Project_Status = Project_Tabs_Type::Project_Closed;
    Active_Drive_Record = 1;
    boolDataBaseOpen = false;
    InitializeProgramUnits();
}

// Builds a database file from the given SQL in the test's own folder and opens it. A failed
// assertion leaves only this function, so callers should wrap the call in ASSERT_NO_FATAL_FAILURE,
// as startNewShippedProject does.
void ProjectStartTest::openDatabase(const QString& sql)
{
    QString error;
    ASSERT_TRUE(BuildDriveDatabase(QDir(folder).filePath(QStringLiteral("STD.TVPSIMDATA")),
                                   QByteArray(kDefaultDatabasePassword), {{QStringLiteral("fixture.sql"), sql}}, error))
        << qPrintable(error);
    // Set before the search for database files, so that it works on the file just built.
    Program_Folder = folder;
    TDDB::Find_Database_Files();
    database = std::make_unique<TDDB>();
    DDB = database.get();
    ASSERT_TRUE(database->OpenDataBases()) << qPrintable(database->OpenFailureText);
    makeForms();
}

void ProjectStartTest::openShippedDatabase()
{
    // The build lays the shipped database beside the tests' program folder.
    Program_Folder = savedProgramFolder_;
    TDDB::Find_Database_Files();
    database = std::make_unique<TDDB>();
    DDB = database.get();
    ASSERT_TRUE(database->OpenDataBases()) << qPrintable(database->OpenFailureText);
    makeForms();
}

// Fills drive record 1 directly, without any dialogs. It needs a database opened beforehand, and
// takes the first model, control method and initialization mode.
void ProjectStartTest::loadTiveraMaxProject(int32_t Version)
{
    Drive_Prm_Array& d = DriveRecord(1);
    d.Active_Drive_Series_Index = FindSeriesByName("TVM");
    d.Active_Flash_Series_Index = FindFlashVersion(d.Active_Drive_Series_Index, Version);
    // Indexes start at 1, so a value of 0 or less means the version was not found.
    ASSERT_GT(d.Active_Flash_Series_Index, 0);
    d.Active_Model_Series_Index = d.Active_Control_Method_Index = d.Active_Init_Mode_Index = 1;
    ASSERT_TRUE(database->create_drive_table(1, false));
    Project_Network.Number_of_Drives_On_Network = 1;
}

// Creates a project through the dialogs as a user would, ending with an active project on the
// first drive record.
void ProjectStartTest::startNewShippedProject()
{
    ASSERT_NO_FATAL_FAILURE(openShippedDatabase());
    window->BoolMainFormActive = true;
    // The steps must be queued before the click, because NewProjectClick returns only after the
    // modal windows have been answered. They run in order: enter the name, press OK, close the
    // last window.
    ModalSequence steps;
    steps.then(EnterProjectInformation(QStringLiteral("Pump house")));
    steps.then([](QWidget* w) { w->findChild<QPushButton*>(QStringLiteral("btnOk"))->click(); });
    steps.then([](QWidget* w) { w->close(); });
    window->NewProjectClick();
    ASSERT_EQ(Project_Status, Project_Tabs_Type::Project_Active);
    ASSERT_EQ(Product_Series[DriveRecord(1).Active_Drive_Series_Index]->SeriesName, QStringLiteral("TVM"));
}

void ProjectStartTest::showNewShippedProjectOverview()
{
    ASSERT_NO_FATAL_FAILURE(startNewShippedProject());
    window->show();
    window->ParameterOverviewClick();
}

// Writes to the settings that SetUp made fresh; options not named here keep their defaults.
void ProjectStartTest::saveOptionsOpeningOnlyTheProject()
{
    TPSetupOptions options;
    options.SHOW_PROJECT_INFO = false;
    options.SHOWAPP_WINDOW = false;
    TCustomRegistry settings;
    settings.setPath(kSetupKeyPath);
    SaveSetupOptions(options, settings);
}

// Returns the process id of another live process holding the lock beside the socket, or 0. For
// "a.sock" it looks at "a.lock", and only reads the lock without taking it.
qint64 ProjectStartTest::otherClaimHolder(const QString& SocketPath)
{
    QString lock = SocketPath;
    lock.replace(QStringLiteral(".sock"), QStringLiteral(".lock"));
    qint64 pid = 0;
    QString host, application;
    // Signal 0 delivers nothing and only tests whether the process can be signalled. The order
    // matters: with no lock information pid stays 0, and kill on 0 would address the caller's own
    // process group and succeed.
    if (!QLockFile(lock).getLockInfo(&pid, &host, &application) || pid == QCoreApplication::applicationPid() ||
        ::kill(static_cast<pid_t>(pid), 0) != 0)
        return 0;
    return pid;
}

// Only composes the path, without checking that the file exists. The user id is part of it: for
// user 1000 and "/tmp" it is /tmp/tvsim-1000/KCM_PROJ_INFO.rtf.
QString ProjectStartTest::openedProjectInformationFile(const QString& TemporaryFolder)
{
    return TemporaryFolder + QStringLiteral("/tvsim-%1/KCM_PROJ_INFO.rtf").arg(::getuid());
}

// Runs the start sequence on a private copy of the shipped folder, so a test can alter files
// freely. beforeStart runs once the copy is complete but before definition files are scanned;
// beforeDatabases runs after the DLL cache is built but before databases are searched.
void ProjectStartTest::openShippedProgramFolder(const std::vector<std::pair<QString, QByteArray>>& furtherFiles,
                                                const std::function<void()>& beforeStart,
                                                const std::function<void()>& beforeDatabases)
{
    const QStringList shipped =
        QDir(savedProgramFolder_).entryList({"STD.TVPSIMDATA", "TVP_01013.so", "*.KCMTVPFls", "*.fr3"});
    // Guards against an incomplete source folder; adding or removing a shipped file of these kinds
    // means changing the number.
    ASSERT_EQ(shipped.size(), 7); // the report templates too
    for (const QString& name : shipped)
        ASSERT_TRUE(QFile::copy(savedProgramFolder_ + u'/' + name, folder + u'/' + name)) << qPrintable(name);
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("pictures")));
    for (const QString& name : QDir(savedProgramFolder_ + QStringLiteral("/pictures")).entryList(QDir::Files))
        ASSERT_TRUE(QFile::copy(savedProgramFolder_ + QStringLiteral("/pictures/") + name,
                                folder + QStringLiteral("/pictures/") + name))
            << qPrintable(name);
    // Written after the copies, so an entry with a shipped file's name replaces its content.
    for (const auto& [name, bytes] : furtherFiles) {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) << qPrintable(name);
    }
    Program_Folder = folder;
    if (beforeStart) {
        ASSERT_NO_FATAL_FAILURE(beforeStart());
    }
    // The result is kept rather than asserted at once, since it is only required to be true for an
    // unaltered copy.
    const bool definitionFilesRead = Scan_External_Definition_Files();
    // The shipped files read, unless further files or a change before the start (a folder open to others) refuse some.
    if (furtherFiles.empty() && !beforeStart) {
        ASSERT_TRUE(definitionFilesRead);
    }
    BuildDriveDllCache();
    if (!beforeStart) {
        ASSERT_GE(DLLFlash_Version_Count, 1);
    }
    if (beforeDatabases) {
        ASSERT_NO_FATAL_FAILURE(beforeDatabases());
    }
    TDDB::Find_Database_Files();
    database = std::make_unique<TDDB>();
    DDB = database.get();
    ASSERT_TRUE(database->OpenDataBases()) << qPrintable(database->OpenFailureText);
    makeForms();
}

// Each form is owned by a member and published through a global pointer. The open functions call
// this last, once the database is open.
void ProjectStartTest::makeForms()
{
    window = std::make_unique<TMainform1>(QuietServices());
    // Reads the member at each call, so a test can change the connection state while the window
    // exists.
    window->Services.zendraConnected = [this] { return zendraConnected; };
    // Records the code instead of showing a simulator, letting tests check which ones were
    // requested.
    window->ProjectStart.showSimulator = [this](int32_t code) { simulatorsShown.push_back(code); };
    Mainform1 = window.get();
    link = std::make_unique<TDrive_Select_Serial_Setup>();
    Drive_Select_Serial_Setup = link.get();
    pickerMax = std::make_unique<TProjectView>();
    ProjectView = pickerMax.get();
    pickerLite = std::make_unique<TProjectView2>();
    ProjectView2 = pickerLite.get();
    pickerOmni = std::make_unique<TProjectView3>();
    ProjectView3 = pickerOmni.get();
    newProjectSelect = std::make_unique<TNewProjectSelect>();
    NewProjectSelect = newProjectSelect.get();
}

// Swaps the quiet answers for the program's own link functions. It needs the window from
// makeForms, and leaves the zendraConnected override in place.
void ProjectStartTest::useProgramDriveLink()
{
    window->Services.statusStrength = SerialStatusStrength;
    window->Services.connectionText = ActiveConnectionText;
    window->Services.connectionHint = ActiveConnectionHint;
    window->Services.serialLockout = SerialLockout;
    window->Services.serialHeartBeat = SerialHeartBeat;
    window->Services.updateMonitorPanel = UpdateMonitorPanel;
    window->BoolMainFormActive = true;
}

// Translates a database id such as 352 into the 1-based position in Product_Series; empty slots
// are skipped and 0 means not found.
int32_t ProjectStartTest::seriesIndexOf(int32_t seriesId)
{
    for (int32_t s = 1; s <= Product_Series_Count; ++s)
        if (Product_Series[s] && Product_Series[s]->InverterID == seriesId)
            return s;
    return 0;
}

// Ignores case, so "O2-04" finds the parameter stored as "o2-04". Returns 0 when there is none, as
// real indexes start at 1.
int32_t ProjectStartTest::parameterIndex(int32_t driveRecord, const QString& number)
{
    const Drive_Prm_Array& d = DriveRecord(driveRecord);
    for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
        if (d.Parameters[i] && d.Parameters[i]->Parameter_Number.compare(number, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

// The record still belongs to the drive, so the pointer must not be deleted or kept beyond the
// drive record's disposal.
PRM_Rec* ProjectStartTest::parameter(int32_t driveRecord, const QString& number)
{
    const int32_t i = parameterIndex(driveRecord, number);
    return i > 0 ? DriveRecord(driveRecord).Parameters[i] : nullptr;
}

// A missing parameter gives INT32_MIN, so a comparison in a test fails visibly instead of
// dereferencing null.
int32_t ProjectStartTest::parameterValue(int32_t driveRecord, const QString& number)
{
    const PRM_Rec* p = parameter(driveRecord, number);
    return p ? p->Actual_Value.Value() : INT32_MIN;
}

} // namespace project_test
