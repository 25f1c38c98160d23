/*
 * Gives the communication tests a drive catalogue, a connection dialog and an emulated drive that
 * all work from one database file. Suite set-up builds or picks the file, makes it known through
 * Program_Folder and opens it with TDDB, after which the index look-ups and buildProjectDrive can
 * read Product_Series. Each test gets its own dialog; startDrive loads a persona from the same
 * file and serves it over TCP, and connectProjectDrive enters that server's port and opens the
 * link, so it has to come after startDrive. The database state is static and lasts for the suite,
 * while dialog, server and project drive are released after each test.
 */
#include "CommFixture.h"

#include "LinkRig.h"
#include "TestSupport.h"
#include "comm/forms/StatusDialog.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DatabasePassword.h"
#include "model/DriveDatabaseBuilder.h"
#include "model/DriveRecords.h"
#include "model/ProgramGlobals.h"

#include <QDir>
#include <QUuid>

// Stays empty when the suite uses the shipped database, which is how TearDownTestSuite knows that
// there is no folder to delete.
QString CommFixture::folder_;
QString CommFixture::databaseFile_;
// What Program_Folder held before the suite. Both ways of setting up must fill it, because the
// teardown assigns it back without a condition.
QString CommFixture::savedProgramFolder_;
// One open catalogue shared by the tests of a suite. buildProjectDrive queries its MAINDB
// directly, so it has to stay open until the last test is done.
std::unique_ptr<TDDB> CommFixture::ddb_;

namespace
{

// Four series, each recognised another way:
//  TVA: one identity register whose value is one of the processor ids (4660 = 1234h);
//  TVB: two identity registers, the software version in two registers (70000);
//  TVC: a processor memory word;
//  TVD: one register that answers and a second that must not.
const char* kFixtureSql = R"SQL(
.series TVA
INSERT INTO Inverters (InverterID, SeriesName, InverterType, InvMemoAdr, InvMemoKey, CPUID,
    softwareversion_address, Invmodel_address, ctrlmethod_address, Initmode_address, DisplayName, DispOrder)
VALUES (1, 'TVA', 1, 16, 0, '4660;9999', 32, 33, 34, 35, 'Tivera A', 1);
INSERT INTO TVA_Version (InverterID, Version, DispOrder, BaseVer) VALUES (1, 1000, 1, 0), (1, 1010, 2, 0);
INSERT INTO TVA_InvForm (InverterID, kVAval, FormName, Capacity, Voltage) VALUES
  (1, 17, 'TVA-2A1', '0.75', 200), (1, 18, 'TVA-2A2', '1.5', 200);
INSERT INTO InvControlInit (InverterID, FlashID, ControlPosition, DataValue, InitName, DefaultValue, DefaultVisible)
VALUES (1, 0, 1, 0, 'V/f Control', 0, 1), (1, 0, 2, 2, 'Open Loop Vector', 0, 1);
INSERT INTO InvLocalInit (InverterID, FlashID, VerMin, InitNameID, InitName, DefaultValue, DefaultVisible)
VALUES (1, 0, 0, 1, 'Standard', 0, 1), (1, 0, 1, 2, 'Pump', 0, 1);
INSERT INTO TVA_Parameter (ParameterID, Constant, ParamNameID, Address, Size, MinVal, MaxVal, DefVal, UnitID,
    ControlDisp, fixed_id) VALUES
  (1, 'A1-02', 0, 256, 2, 0, 2, 0, 0, '11', 1),
  (2, 'o2-04', 0, 257, 2, 0, 255, 17, 0, '11', 7),
  (3, 'A1-03', 0, 258, 2, 0, 1, 0, 0, '11', 6),
  (4, 'b1-01', 0, 259, 2, 0, 4, 1, 0, '11', 0),
  (5, 'b1-02', 0, 260, 2, 0, 4, 1, 0, '11', 0),
  (6, 'C1-01', 0, 261, 2, 0, 6000, 100, 0, '11', 0),
  (7, 'd1-01', 0, 262, 2, -100, 100, -5, 0, '11', 0),
  (8, 'E1-01', 0, 300, 2, 0, 1000, 400, 0, '10', 0),
  (9, 'H1-01', 0, 0, 2, 0, 10, 0, 0, '11', 0);
INSERT INTO TVA_Monitor (MonitorID, Constant, MonNameID, Address, Size, BitPosition, ControlDisp, fixed_id) VALUES
  (1, 'U1-01', 0, 512, 2, 1, '11', 0), (2, 'U1-02', 0, 513, 2, 0, '11', 0), (3, 'U1-03', 0, 514, 2, 0, '11', 0);

.series TVB
INSERT INTO Inverters (InverterID, SeriesName, InverterType, InvMemoAdr, InvMemoKey, InvMemoAdr2, InvMemoKey2,
    softwareversion_address, softwareversion_address2, Invmodel_address, ctrlmethod_address, Initmode_address,
    DisplayName, DispOrder)
VALUES (2, 'TVB', 1, 48, 22136, 49, 22136, 64, 65, 66, 0, 0, 'Tivera B', 2);
INSERT INTO TVB_Version (InverterID, Version, DispOrder, BaseVer) VALUES (2, 70000, 1, 0);
INSERT INTO TVB_InvForm (InverterID, kVAval, FormName, Capacity, Voltage) VALUES (2, 33, 'TVB-4A1', '2.2', 400);
INSERT INTO InvControlInit (InverterID, FlashID, ControlPosition, DataValue, InitName, DefaultValue, DefaultVisible)
VALUES (2, 0, 1, 0, 'V/f Control', 0, 1);
INSERT INTO InvLocalInit (InverterID, FlashID, VerMin, InitNameID, InitName, DefaultValue, DefaultVisible)
VALUES (2, 0, 0, 1, 'Standard', 0, 1);
INSERT INTO TVB_Parameter (ParameterID, Constant, ParamNameID, Address, Size, MinVal, MaxVal, DefVal, UnitID,
    ControlDisp, fixed_id) VALUES
  (1, 'P1-01', 0, 4096, 2, 0, 100, 50, 0, '1', 0), (2, 'P1-02', 0, 4097, 2, 0, 100, 20, 0, '1', 0);
INSERT INTO TVB_Monitor (MonitorID, Constant, MonNameID, Address, Size, BitPosition, ControlDisp, fixed_id) VALUES
  (1, 'U1-01', 0, 8192, 2, 1, '1', 0);

.series TVC
INSERT INTO Inverters (InverterID, SeriesName, InverterType, InvMemoKey, InvRamAdr, softwareversion_address,
    Invmodel_address, ctrlmethod_address, Initmode_address, DisplayName, DispOrder)
VALUES (3, 'TVC', 0, 11259375, 74565, 80, 81, 82, 0, 'Tivera C', 3);
INSERT INTO TVC_Version (InverterID, Version, DispOrder, BaseVer) VALUES (3, 2000, 1, 0);
INSERT INTO TVC_InvForm (InverterID, kVAval, FormName, Capacity, Voltage) VALUES (3, 65, 'TVC-2A5', '5.5', 200);
INSERT INTO InvControlInit (InverterID, FlashID, ControlPosition, DataValue, InitName, DefaultValue, DefaultVisible)
VALUES (3, 0, 1, 0, 'V/f Control', 1, 1), (3, 0, 2, 1, 'Vector', 1, 1);
INSERT INTO InvLocalInit (InverterID, FlashID, VerMin, InitNameID, InitName, DefaultValue, DefaultVisible)
VALUES (3, 0, 0, 1, 'Standard', 0, 1);
INSERT INTO TVC_Parameter (ParameterID, Constant, ParamNameID, Address, Size, MinVal, MaxVal, DefVal, UnitID,
    ControlDisp, fixed_id) VALUES
  (1, 'A1-02', 0, 1280, 2, 0, 1, 0, 0, '11', 1), (2, 'b1-01', 0, 1281, 2, 0, 9, 3, 0, '11', 0);
INSERT INTO TVC_Monitor (MonitorID, Constant, MonNameID, Address, Size, BitPosition, ControlDisp, fixed_id) VALUES
  (1, 'U1-01', 0, 1536, 2, 1, '11', 0);

.series TVD
INSERT INTO Inverters (InverterID, SeriesName, InverterType, InvMemoAdr, InvMemoKey, InvMemoAdr2, InvMemoKey2,
    softwareversion_address, Invmodel_address, ctrlmethod_address, Initmode_address, DisplayName, DispOrder)
VALUES (4, 'TVD', 1, 96, 1911, 97, 0, 112, 113, 114, 115, 'Tivera D', 4);
INSERT INTO TVD_Version (InverterID, Version, DispOrder, BaseVer) VALUES (4, 3000, 1, 0);
INSERT INTO TVD_InvForm (InverterID, kVAval, FormName, Capacity, Voltage) VALUES (4, 81, 'TVD-4A8', '7.5', 400);
INSERT INTO InvControlInit (InverterID, FlashID, ControlPosition, DataValue, InitName, DefaultValue, DefaultVisible)
VALUES (4, 0, 1, 0, 'V/f Control', 0, 1);
INSERT INTO InvLocalInit (InverterID, FlashID, VerMin, InitNameID, InitName, DefaultValue, DefaultVisible)
VALUES (4, 0, 2, 1, 'Standard', 2, 1);
INSERT INTO TVD_Parameter (ParameterID, Constant, ParamNameID, Address, Size, MinVal, MaxVal, DefVal, UnitID,
    ControlDisp, fixed_id) VALUES
  (1, 'n1-01', 0, 1792, 2, 0, 99, 9, 0, '1', 0);
INSERT INTO TVD_Monitor (MonitorID, Constant, MonNameID, Address, Size, BitPosition, ControlDisp, fixed_id) VALUES
  (1, 'U1-01', 0, 2048, 2, 1, '1', 0);
)SQL";

// Catalogue indices start at 1. Anything outside 1 to Product_Series_Count gives null, so with the
// four fixture series both 0 and 5 do; versionIndex and modelIndex turn that null into their "not
// found" value 0.
const Drive_Series_Rec* seriesAt(int32_t s)
{
    return s >= 1 && s <= Product_Series_Count ? Product_Series[s] : nullptr;
}

} // namespace

QString CommFixture::databaseFile()
{
    return databaseFile_;
}

void CommFixture::SetUpTestSuite()
{
    SetUpDatabase("Comm fixture", kFixtureSql);
    // One catalogue entry for each .series section of the SQL. An ASSERT that fails inside
    // SetUpDatabase leaves just that function, so this line is still reached and fails too.
    ASSERT_EQ(Product_Series_Count, 4);
}

void CommFixture::SetUpDatabase(const char* name, const char* sql)
{
    // The revision and unit 0 come first because the parameter rows of the fixture refer to UnitID
    // 0. The name is placed inside a quoted SQL literal, so it must not contain a single quote.
    // arg() works on this prefix before the caller's SQL is appended, so a percent sign in that
    // SQL is left as it is.
    const QString text = QStringLiteral("INSERT INTO REV (ID, Revision_Number, DBDisplayName, Description) "
                                        "VALUES (1, '1.0', '%1', 'test');\n"
                                        "INSERT INTO Units (UnitID, UnitNameID, UnitName, Unit, UnitCoef, UnitDigit) "
                                        "VALUES (0, 0, 'None', '', 1.0, 0);\n")
                             .arg(QString::fromUtf8(name)) +
                         QString::fromUtf8(sql);
    savedProgramFolder_ = Program_Folder;
    // The random name gives each suite a folder of its own, so test programs running side by side
    // do not write the same database and the teardown can remove the folder as a whole.
    folder_ = testing_support::scratchFolder() + u'/' + QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(folder_);
    // Find_Database_Files takes no path, so the folder has to be in place before openDatabase
    // calls it.
    Program_Folder = folder_;
    databaseFile_ = QDir(folder_).filePath(kDefaultDatabaseFileName);
    QString error;
    // Built with the default password because startDrive later opens the same file with that
    // password to load a persona.
    ASSERT_TRUE(BuildDriveDatabase(databaseFile(), QByteArray(kDefaultDatabasePassword),
                                   {{QStringLiteral("fixture.sql"), text}}, error))
        << qPrintable(error);
    openDatabase();
}

// Uses the file where it lies: Program_Folder is not changed and folder_ stays empty, so the
// teardown restores the same folder and deletes nothing.
void CommFixture::SetUpShippedDatabase()
{
    // The build lays the shipped database beside the tests' program folder.
    savedProgramFolder_ = Program_Folder;
    databaseFile_ = QDir(Program_Folder).filePath(kDefaultDatabaseFileName);
    openDatabase();
}

void CommFixture::openDatabase()
{
    // These counts are globals that outlast a suite, so the search starts from zero and not from
    // what an earlier suite left behind.
    DLLFlash_Version_Count = 0;
    ExtFlash_Version_Count = 0;
    TDDB::Find_Database_Files();
    ddb_ = std::make_unique<TDDB>();
    // If opening fails, ddb_ is still set, and TearDownTestSuite closes and frees it as usual.
    ASSERT_TRUE(ddb_->OpenDataBases()) << qPrintable(ddb_->OpenFailureText);
}

void CommFixture::TearDownTestSuite()
{
    // Null when set-up stopped before openDatabase, for example because the database could not be
    // built.
    if (ddb_)
        ddb_->CloseDataBases();
    ddb_.reset();
    TDDB::Dispose_Product_Series();
    // The test for empty matters: QDir takes an empty path as the current directory, and removing
    // that recursively would delete the folder the tests run in. The database has been closed by
    // now, so no open file is left inside.
    if (!folder_.isEmpty())
        QDir(folder_).removeRecursively();
    // The static outlives the suite. If it kept its value, a later suite on the shipped database
    // would try to delete this old folder again.
    folder_.clear();
    Program_Folder = savedProgramFolder_;
    // Repeats the search after the old folder is back, so that the result no longer belongs to the
    // folder just removed.
    TDDB::Find_Database_Files();
    boolDataBaseOpen = false;
}

// Settings and network are reset before the dialog is built, because the dialog reads the user's
// settings while it is constructed.
void CommFixture::SetUp()
{
    testing_support::useFreshSettings();
    InitDriveNetwork();
    Active_Drive_Record = 1;
    Project_Network.Number_of_Drives_On_Network = 1;
    DriveLinkDevices devices;
    // Hands the dialog its USB enumerator, so the outcome does not depend on what is plugged into
    // the machine.
    devices.usbEnumerator = std::make_unique<FixedUsbDevices>();
    form = std::make_unique<TDrive_Select_Serial_Setup>(std::move(devices));
    form->Initialize_Drive_Series();
}

// Takes things down from the client's side: the link closes while the drive still listens, then
// the dialog goes, then the server, which works on the drive member and must not outlive it.
void CommFixture::TearDown()
{
    form->close_communications();
    form.reset();
    server.reset();
    freeProjectDrive();
    // Deleting null does nothing, so a test that raised no status dialog passes here as well. The
    // global is cleared because the next test would otherwise see a dangling pointer.
    delete StatusDlg;
    StatusDlg = nullptr;
}

// Runs from description to persona to emulator to listening server. A failed ASSERT ends this
// function but not the calling test, which goes on with no server or an old port unless it checks
// for a fatal failure.
void CommFixture::startDrive(const QString& description)
{
    emu::PersonaDescription d;
    QString error;
    ASSERT_TRUE(emu::PersonaDescription::parse(description, d, error)) << qPrintable(error);
    ASSERT_TRUE(emu::LoadPersona(databaseFile(), QByteArray(kDefaultDatabasePassword), d, persona, error))
        << qPrintable(error);
    // The registers are filled before the server exists, so the first request already meets the
    // persona's values.
    emu::ApplyPersona(persona, drive);
    server = std::make_unique<emu::TcpEmulatorServer>(drive);
    ASSERT_TRUE(server->listen());
    // listen() is given no port, so the one in use is read back here for useDriveSettings to
    // enter.
    port = server->port();
}

void CommFixture::stopDrive()
{
    // Makes a second call harmless. The port member keeps its number, so a later attempt to
    // connect goes to where the drive used to be.
    if (!server)
        return;
    server->dropConnections();
    server.reset();
}

void CommFixture::useDriveSettings()
{
    TCommSetupDialog& s = form->Setup;
    s.SER2Click();
    // The selection names the array row that is used for the connection, so the values below go
    // into row 1 as well.
    s.Fields.ipSelection = 1;
    s.Fields.stationName[1] = QStringLiteral("Test drive");
    s.Fields.ipAddress[1] = QStringLiteral("127.0.0.1");
    s.Fields.ipPort[1] = QString::number(port);
    s.Fields.transmissionDelayIp[1] = QStringLiteral("0");
    s.Fields.responseDelayIp[1] = stationResponseDelay;
    // The fields were set directly and not through the widgets, so the widgets have to be brought
    // up to date.
    form->showState();
}

int32_t CommFixture::seriesIndex(const QString& name)
{
    return FindSeriesByName(name);
}

// Searches by version number and returns the position from 1, or 0 when the series or the version
// is unknown. For TVA, which has 1000 and 1010, asking for 1020 gives 0.
int32_t CommFixture::versionIndex(int32_t series, int32_t version)
{
    const Drive_Series_Rec* s = seriesAt(series);
    for (int32_t v = 1; s && v <= s->Flash_Version_Total; ++v)
        if (s->Flash_Series[v]->flash_version == version)
            return v;
    return 0;
}

// The version index is checked before it is used as a subscript. The model is found by its kVA
// value: TVA has 17 and 18, so 33, which belongs to TVB, gives 0 there.
int32_t CommFixture::modelIndex(int32_t series, int32_t version, int32_t kva)
{
    const Drive_Series_Rec* s = seriesAt(series);
    if (!s || version < 1 || version > s->Flash_Version_Total)
        return 0;
    const Inverter_Flash_Version_Rec& v = *s->Flash_Series[version];
    for (int32_t m = 1; m <= v.Inverter_Model_Total; ++m)
        if (v.Model_Series[m]->KVA_Data == kva)
            return m;
    return 0;
}

// Looks in project drive 1 and not in the catalogue, so buildProjectDrive has to run first. Not
// found is -1 here, unlike the 0 of the catalogue look-ups.
int32_t CommFixture::parameterIndex(const QString& number)
{
    const Drive_Prm_Array& d = DriveRecord(1);
    for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
        if (d.Parameters[i]->Parameter_Number == number)
            return i;
    return -1;
}

// The indices are positions from 1, as the look-ups above return them, and must be valid. An
// initMode of 0 means that none is chosen.
void CommFixture::buildProjectDrive(int32_t series, int32_t version, int32_t model, int32_t controlMethod,
                                    int32_t initMode)
{
    // The loops below append to the record, so what an earlier build left must be gone first.
    freeProjectDrive();
    ResetDriveHeader(1);
    ResetDriveState(1);
    Drive_Prm_Array& d = DriveRecord(1);
    d.Active_Drive_Series_Index = series;
    d.Active_Flash_Series_Index = version;
    d.Active_Model_Series_Index = model;
    d.Active_Control_Method_Index = controlMethod;
    d.Active_Init_Mode_Index = initMode;
    const Drive_Series_Rec& s = *seriesAt(series);
    // Each version has working tables of its own, named after series and version: for TVA 1010 the
    // prefix is TVA_1010_ and the parameters come from TVA_1010_Parameter.
    const QString W = s.SeriesName + u'_' + QString::number(s.Flash_Series[version]->flash_version) + u'_';

    // Ordering by rowid keeps the order in which the rows were inserted, which makes the parameter
    // indices predictable.
    SqlStatement p = ddb_->MAINDB.prepare(QStringLiteral("SELECT * FROM \"%1Parameter\" ORDER BY rowid").arg(W));
    while (p.next()) {
        // The record takes over the pointer, and freeProjectDrive disposes of it together with the
        // record.
        auto* r = new PRM_Rec;
        r->LinkScriptableFields();
        r->ID = p.integer(QStringLiteral("ParameterID"));
        r->Parameter_Number = p.text(QStringLiteral("Constant"));
        r->ADDRESS = p.integer(QStringLiteral("Address"));
        r->Size = p.integer(QStringLiteral("Size"));
        r->Min.SetValue(p.integer(QStringLiteral("MinVal")));
        r->Max.SetValue(p.integer(QStringLiteral("MaxVal")));
        r->default_value.SetValue(p.integer(QStringLiteral("DefVal")));
        // A new project drive starts with its defaults, so the actual value is read from DefVal
        // too.
        r->Actual_Value.SetValue(p.integer(QStringLiteral("DefVal")));
        r->Unit_Multiplier.SetValue(1.0);
        r->Control_Display = p.text(QStringLiteral("ControlDisp"));
        r->FixedID = p.integer(QStringLiteral("fixed_id"));
        r->Visible_Prm = true;
        r->Refresh_Prm = false;
        // Counting up first makes the indices start at 1, like those of the catalogue.
        const int32_t index = ++d.Number_of_Parameters;
        d.Parameters[index] = r;
        // fixed_id marks the parameters with a role: in TVA A1-02 has 1, A1-03 has 6 and o2-04 has
        // 7. What is stored is the index in Parameters, not the register address. TVB has no such
        // rows, hence the tests for greater than 0 below.
        if (r->FixedID == 1)
            d.control_method_motor1_address = index;
        else if (r->FixedID == 6)
            d.init_mode_selection_address = index;
        else if (r->FixedID == 7)
            d.kva_selection_address = index;
    }
    // The role parameters hold the project's own choices.
    const Inverter_Flash_Version_Rec& v = *s.Flash_Series[version];
    // The parameter gets the data value of the method and not its catalogue index: TVC's second
    // method has the value 1, so choosing index 2 writes 1.
    if (d.control_method_motor1_address > 0)
        d.Parameters[d.control_method_motor1_address]->Actual_Value.SetValue(
            v.ControlMethod_Series[controlMethod]->control_method_data);
    if (d.kva_selection_address > 0)
        d.Parameters[d.kva_selection_address]->Actual_Value.SetValue(v.Model_Series[model]->KVA_Data);
    // Without a chosen mode the parameter keeps its default.
    if (d.init_mode_selection_address > 0 && initMode >= 1)
        d.Parameters[d.init_mode_selection_address]->Actual_Value.SetValue(v.Initmode_Series[initMode]->init_mode_data);

    SqlStatement m = ddb_->MAINDB.prepare(QStringLiteral("SELECT * FROM \"%1Monitor\" ORDER BY rowid").arg(W));
    while (m.next()) {
        auto* r = new MON_Rec;
        r->Monitor_Number = m.text(QStringLiteral("Constant"));
        r->ADDRESS = m.integer(QStringLiteral("Address"));
        r->Bit_Position = m.integer(QStringLiteral("BitPosition"));
        r->Control_Display = m.text(QStringLiteral("ControlDisp"));
        r->Unit_Multiplier.SetValue(1.0);
        r->Visible_Mon = true;
        const int32_t index = ++d.Number_of_Monitors;
        d.Monitors[index] = r;
        // The first monitor serves as the status monitor; in the fixture's SQL the first monitor
        // of each series is the one with BitPosition 1.
        if (index == 1)
            d.inv_status_addr_monitor_index = index;
    }
    // Leaves the drive without connection settings until connectProjectDrive saves some.
    ResetCommSetup(1);
}

// Runs before each build and after each test, so it also meets a record that holds no drive.
void CommFixture::freeProjectDrive()
{
    TDDB::Dispose_active_record(DriveRecord(1));
}

// The fields are copied into the link's setup, any old link is closed, and then the new one is
// opened. online is set after a successful opening and before saving, because the save carries it
// into the record. The result is read from the record, so true shows that the settings arrived
// there as well.
bool CommFixture::connectProjectDrive()
{
    useDriveSettings();
    form->transfer_settings_to_comm_setup();
    form->close_communications();
    if (!form->open_communications())
        return false;
    form->Setup.Fields.online = true;
    form->save_settings_drive_record(1);
    return DriveRecord(1).Comm_setup.Online_Active;
}
