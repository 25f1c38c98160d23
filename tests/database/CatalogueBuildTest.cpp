/*
 * Checks how opening a drive database builds the global catalogue of series, software versions,
 * models, control methods and initialization modes. A test writes a database with SQL, and some
 * tests also fill the global tables of library or definition-file records. These sources must be
 * in place before open(), which merges them; the test then reads Product_Series, the flat lists
 * and the Find functions. The lists count from 1, and the Find functions answer 0 for no match.
 * Problems surface in two ways that the tests tell apart: lines in DatabaseDiagnostics() and
 * dialogs caught by ScriptedAnswers.
 */
#include "AskedTexts.h"
#include "DatabaseFixture.h"

#include "drivedata/DefinitionFileLoader.h"
#include "model/Catalogue.h"
#include "model/CatalogueLookups.h"
#include "model/DatabaseMessages.h"
#include "platform/ModalSeam.h"

using db_test::baseSql;
using db_test::seriesSql;

namespace
{

// Series A is complete: versions 1010 (listed first, later display order) and
// 1000; series B lacks one of its tables.
// Without the builder's working tables the version's model tables are made here.
QString twoSeriesSql(bool ownModelTables = false)
{
    // Both branches must leave version 1010 without model 3: the FirmInvForm change row does it
    // when the working tables are built, the WHERE kVAval <> 3 when they are made here. The model
    // row with InverterID 8 sits in A's own table to show that rows are chosen by InverterID too,
    // and model 3 comes before model 1 so that table order differs from numeric order.
    return baseSql("2.5", "Fixture drives") + seriesSql("A", 7, {"1010:1000", "1000:0"}, 5) +
           "UPDATE A_Version SET DispOrder = 9, Info = 'Release 2' WHERE Version = 1010;\n"
           "UPDATE A_Version SET Model = 'A series' WHERE Version = 1000;\n"
           "INSERT INTO A_InvForm (InverterID, kVAval, FormName, Capacity, Voltage) VALUES\n"
           "  (7, 3, 'A-3', '0.75', 200), (7, 1, 'A-1', '0.4', 200), (8, 2, 'other series', '1', 400);\n" +
           QString(
               ownModelTables
                   ? "CREATE TABLE A_1000_InvForm AS SELECT * FROM A_InvForm;\n"
                     "CREATE TABLE A_1010_InvForm AS SELECT * FROM A_InvForm WHERE kVAval <> 3;\n"
                   : "INSERT INTO FirmInvForm (InverterID, Version, ChangeType, kVAval) VALUES (7, 1010, 3, 3);\n") +
           "INSERT INTO InvControlInit (InverterID, FlashID, ControlPosition, DataValue, InitName, DefaultValue, "
           "DefaultVisible) VALUES\n"
           "  (7, 0, 1, 0, 'V/f', 1, 1), (7, 0, 2, 2, 'Vector', 0, 1), (7, 1010, 1, 5, 'PM only', 1, 0);\n"
           "INSERT INTO InvLocalInit (InverterID, FlashID, VerMin, InitNameID, InitName, DefaultValue, DefaultVisible) "
           "VALUES\n"
           "  (7, NULL, 1, 2, 'Europe', 0, 1), (7, NULL, 0, 1, 'America', 1, 1);\n" +
           seriesSql("B", 9, {"2000"}, 1) + "DROP TABLE B_Func;\n";
}

class CatalogueBuild : public db_test::ProgramFolderTest
{
};

TEST_F(CatalogueBuild, TwoSeriesOneIncomplete)
{
    // B loses its B_Func table at the end of the SQL, so of the two series only A can reach the
    // catalogue.
    makeDatabase("STD.TVPSIMDATA", twoSeriesSql());
    modal::ScriptedAnswers answers;
    ASSERT_TRUE(open());
    // Skipping B asks the user nothing; it leaves only a line in the diagnostics, checked below.
    EXPECT_EQ(answers.asked().size(), 0u);
    ASSERT_EQ(Product_Series_Count, 1);
    const Drive_Series_Rec& a = *Product_Series[1];
    EXPECT_EQ(a.SeriesName, "A");
    EXPECT_EQ(a.InverterID, 7);
    EXPECT_EQ(a.display_order, 1005);
    EXPECT_EQ(a.display_name, "A series"); // the root version's model name
    EXPECT_FALSE(a.DriveSeriesDLLBased);
    EXPECT_TRUE(DatabaseDiagnostics().join('\n').contains("drive series B skipped: the table B_Func is missing"));

    ASSERT_EQ(a.Flash_Version_Total, 2);
    const Inverter_Flash_Version_Rec& v1000 = *a.Flash_Series[1];
    const Inverter_Flash_Version_Rec& v1010 = *a.Flash_Series[2];
    EXPECT_EQ(v1000.flash_version, 1000);
    EXPECT_EQ(v1000.display_name, "1000");
    // Version 1000 is the second one listed, hence the 2. The added 65536 puts database versions
    // behind those from definition files, which have small orders.
    EXPECT_EQ(v1000.DisplayOrder, 2 + 65536);
    EXPECT_EQ(v1000.strExtDLLVersion, "2.5");
    EXPECT_EQ(v1000.BetaVersionMode, -1);
    EXPECT_EQ(v1000.liMinorVersionRegister, -1);
    EXPECT_EQ(v1010.display_name, "Release 2");
    EXPECT_EQ(v1010.base_version, 1000);

    // Models in table order, only the series' own rows.
    ASSERT_EQ(v1000.Inverter_Model_Total, 2);
    // The row for model 3 was inserted first, so it takes slot 1 although model 1 has the lower
    // number.
    EXPECT_EQ(v1000.Model_Series[1]->actual_name, "A-3");
    EXPECT_EQ(v1000.Model_Series[2]->KVA_Data, 1);
    EXPECT_EQ(v1000.Model_Series[2]->Rating_CapacityHD, "0.4");
    EXPECT_EQ(v1000.Model_Series[2]->flash_id, 1000);
    // Of models 3 and 1 only model 1 is left, because the FirmInvForm row takes model 3 out of
    // version 1010.
    EXPECT_EQ(v1010.Inverter_Model_Total, 1);

    // 1000 has no control-method rows of its own: the series' rows with FlashID 0.
    ASSERT_EQ(v1000.ControlMethod_Total, 2);
    EXPECT_EQ(v1000.ControlMethod_Series[2]->display_name, "Vector");
    EXPECT_EQ(v1000.ControlMethod_Series[2]->ControlDisplay_position, 2);
    // Version 1010 has a row with its own FlashID, and this replaces the two FlashID 0 rows
    // instead of adding to them.
    ASSERT_EQ(v1010.ControlMethod_Total, 1);
    EXPECT_EQ(v1010.ControlMethod_Series[1]->control_method_data, 5);
    // Initialization modes with an empty FlashID, in table order.
    ASSERT_EQ(v1010.Initmode_Series_Total, 2);
    EXPECT_EQ(v1010.Initmode_Series[1]->display_name, "Europe");
    // America is the mode with VerMin 0 and DefaultValue 1, so the 0 here shows that the mode's
    // value is taken from VerMin.
    EXPECT_EQ(v1010.Initmode_Series[2]->init_mode_data, 0);

    // Flat lists and units.
    EXPECT_EQ(Control_Mode_Data_Series_Count, 3);
    EXPECT_EQ(Control_Mode_Data_Series[1]->control_method_data, 0);
    EXPECT_EQ(Control_Mode_Data_Series[3]->control_method_data, 5);
    EXPECT_EQ(Init_Mode_Data_Series_Count, 2);
    // The same two rows stand the other way round in the version's own list, where Europe comes
    // first; a position in one list is no index into the other.
    EXPECT_EQ(Init_Mode_Data_Series[1]->display_name, "America"); // ordered by InitNameID
    EXPECT_EQ(Units_Series_Count, 2);

    // Series names are matched without regard to case.
    EXPECT_EQ(FindSeriesByName("a"), 1);
    EXPECT_EQ(FindFlashVersion(1, 1010), 2);
    EXPECT_EQ(FindModelByKVA(1, 1, 3), 1);
    EXPECT_EQ(FindModelByKVA(1, 1, 2), 0);
    EXPECT_EQ(FindControlMethodByValue(1, 1, 2), 2);
    EXPECT_EQ(FindInitModeByValue(1, 2, 1), 1);
}

// One bad series no longer empties the catalogue.
TEST_F(CatalogueBuild, BadSeriesAreSkippedTheRestStays)
{
    // Each added series fails for a different reason: no versions, no model table for version
    // 3000, a name with characters outside the permitted set, and an empty name. With the working
    // tables switched off, only A's model tables exist, which is why NoModels_3000_InvForm is
    // missing. The doubled quote in the SQL stores a single one in the name.
    makeDatabase("STD.TVPSIMDATA",
                 twoSeriesSql(true) + seriesSql("NoVersions", 11, {}, 2) + seriesSql("NoModels", 12, {"3000"}, 3) +
                     "INSERT INTO Inverters (InverterID, SeriesName) VALUES (13, 'X''; DROP TABLE REV; --');\n"
                     "INSERT INTO Inverters (InverterID, SeriesName) VALUES (14, '');\n",
                 {}, {.buildWorkingTables = false});
    ASSERT_TRUE(open());
    ASSERT_EQ(Product_Series_Count, 1);
    EXPECT_EQ(Product_Series[1]->SeriesName, "A");
    EXPECT_EQ(Product_Series[1]->Num, 1);
    const QString log = DatabaseDiagnostics().join('\n');
    EXPECT_TRUE(log.contains("NoVersions skipped: it has no usable software version"));
    EXPECT_TRUE(log.contains("NoModels_3000_InvForm is missing"));
    EXPECT_TRUE(log.contains("may hold only letters"));
    // Series names become parts of table names. Had the odd name run as SQL, its DROP TABLE would
    // have removed REV.
    EXPECT_TRUE(ddb->MAINDB.tableExists("REV"));
}

TEST_F(CatalogueBuild, NoSeriesAtAllRejectsTheCatalogue)
{
    // The only series has no versions, so skipping it leaves nothing to offer and the whole
    // opening fails, unlike the test above where A remains.
    makeDatabase("STD.TVPSIMDATA", baseSql() + seriesSql("NoVersions", 11, {}));
    modal::ScriptedAnswers answers;
    EXPECT_FALSE(open());
    EXPECT_FALSE(boolDataBaseOpen);
    EXPECT_EQ(Product_Series_Count, 0);
    EXPECT_FALSE(ddb->OpenFailureText.isEmpty());

    // Ends the first half and sets up the fixture afresh for a second database. The two calls must
    // stay paired, since the framework runs TearDown once more after the test body.
    TearDown();
    SetUp();
    makeDatabase("STD.TVPSIMDATA", baseSql());
    EXPECT_FALSE(open());
    // The recorder has been alive since the first opening, so this counts the message dialogs of
    // both.
    ASSERT_EQ(answers.count("message-dialog"), 1);
    EXPECT_EQ(answers.asked().back().text, "No Drive Series Found!");
}

// Makes an active library record whose display order equals its version, so a series' versions
// sort by number. The zeros in the file name are fixed text: version 3 of AB gives AB_00003.so.
Inverter_DLLFlash_Version_Rec libraryRecord(const QString& series, int version)
{
    Inverter_DLLFlash_Version_Rec d;
    d.boolActive = true;
    d.SeriesName = series;
    d.InverterID = 50;
    d.flash_version = version;
    d.display_order = version;
    d.strDLLVersion = "L1";
    d.DLLFileName = series + "_0000" + QString::number(version) + ".so";
    return d;
}

TEST_F(CatalogueBuild, LibrarySeriesJoinTheCatalogue)
{
    makeDatabase("STD.TVPSIMDATA", twoSeriesSql());
    // The slots are deliberately unsorted, and AB's two versions are apart with 7 before 3, so
    // grouping by series and sorting both have to happen during open().
    DLLFlash_Version_Table[1] = libraryRecord("X", 42);
    DLLFlash_Version_Table[2] = libraryRecord("AB", 7);
    DLLFlash_Version_Table[3] = libraryRecord("Y", 1);
    DLLFlash_Version_Table[4] = libraryRecord("a", 99); // a database series has this name
    DLLFlash_Version_Table[5] = libraryRecord("AB", 3);
    auto* model = new Inverter_Model_Rec;
    model->actual_name = "AB-1";
    DLLFlash_Version_Table[5].Model_Series[1] = model;
    DLLFlash_Version_Table[5].Inverter_Model_Total = 1;
    // A library read only in part is not offered.
    DLLFlash_Version_Table[6] = libraryRecord("HALF", 5);
    DLLFlash_Version_Table[6].boolActive = false;
    DLLFlash_Version_Table[7] = libraryRecord("X", 43);
    // X already has the active version 42, so this one checks that an inactive version is left out
    // of a series that is itself offered.
    DLLFlash_Version_Table[7].boolActive = false;
    DLLFlash_Version_Count = 7;
    ASSERT_TRUE(open());
    // The test owns this model and frees it before reading the catalogue. The check for AB-1
    // further down therefore works only if the catalogue holds its own copy.
    delete model;
    DLLFlash_Version_Table[5].Model_Series[1] = nullptr;

    // Seven records give three library series: AB, X and Y. HALF is inactive, and "a" gives way to
    // the database's A, which is the fourth.
    ASSERT_EQ(Product_Series_Count, 4);
    EXPECT_EQ(Product_Series[1]->SeriesName, "AB"); // 65 + 66 = 131
    EXPECT_EQ(Product_Series[1]->display_order, 131);
    EXPECT_EQ(Product_Series[2]->SeriesName, "X");
    EXPECT_EQ(Product_Series[2]->display_order, 1001);
    EXPECT_EQ(Product_Series[3]->SeriesName, "Y");
    EXPECT_EQ(Product_Series[3]->display_order, 1002);
    EXPECT_EQ(Product_Series[4]->SeriesName, "A");
    EXPECT_TRUE(Product_Series[1]->DriveSeriesDLLBased);

    const Drive_Series_Rec& ab = *Product_Series[1];
    ASSERT_EQ(ab.Flash_Version_Total, 2);
    EXPECT_EQ(ab.Flash_Series[1]->flash_version, 3); // sorted by the library order
    EXPECT_TRUE(ab.Flash_Series[1]->boolExternalDLLUsed);
    EXPECT_EQ(ab.Flash_Series[1]->display_name, "00003");
    EXPECT_EQ(ab.Flash_Series[1]->Model_Series[1]->actual_name_based_on_init_mode.actual_name_KVA[10], "AB-1");
    EXPECT_EQ(Product_Series[2]->Flash_Series[1]->display_name, "00042");
    EXPECT_EQ(Product_Series[2]->Flash_Version_Total, 1);
    // The database series keeps only its own versions.
    EXPECT_EQ(Product_Series[4]->Flash_Version_Total, 2);
}

TEST_F(CatalogueBuild, DefinitionFileVersionsNeedTheirBase)
{
    makeDatabase("STD.TVPSIMDATA", twoSeriesSql());
    Inverter_ExtFlash_Version_Rec good;
    good.intBaseDriveSeriesName = "a";
    good.base_version = 1000;
    good.flash_version = 1021;
    good.flash_sub_version = 3;
    good.flash_sub_register = 0x123;
    good.boolSubRegisterUsed = true;
    good.OperatorControlMode = 0;
    good.ExtControlMethod_Total = 1;
    good.strExtFlashFileName = folder + "/custom.KCMTVPFls";
    // The two bad records are copies of the good one with only the base and the file name changed,
    // so nothing but the base can cause their refusal.
    Inverter_ExtFlash_Version_Rec orphan = good;
    orphan.base_version = 999;
    orphan.strExtFlashFileName = folder + "/orphan.KCMTVPFls";
    Inverter_ExtFlash_Version_Rec foreign = good;
    foreign.intBaseDriveSeriesName = "nosuch";
    foreign.strExtFlashFileName = folder + "/foreign.KCMTVPFls";
    ExtFlash_Version_Table[1] = good;
    ExtFlash_Version_Table[2] = orphan;
    ExtFlash_Version_Table[3] = foreign;
    ExtFlash_Version_Count = 3;
    // The control mode is tied to its version by series name and FlashID, here A and 1021, the
    // same pair that the good record carries.
    Parameter_Control_Mode_Data_Case mode;
    mode.ControlMode_Text = "Custom control";
    mode.strInverterID = "A";
    mode.FlashID = 1021;
    mode.DataValue.loiValue = 8;
    External_Control_Mode_Cases[1] = mode;
    External_Control_Mode_Total = 1;

    modal::ScriptedAnswers answers;
    ASSERT_TRUE(open());
    const QStringList shown = AskedTexts(answers);
    // The message for foreign comes before the one for orphan, the reverse of their slots 3 and 2.
    EXPECT_EQ(shown, (QStringList{"External File Error!\n\nBase specified in foreign.KCMTVPFls does not exist.",
                                  "External File Error!\n\nBase specified in orphan.KCMTVPFls does not exist."}));

    const Drive_Series_Rec& a = *Product_Series[1];
    // The two database versions plus the one accepted definition file.
    ASSERT_EQ(a.Flash_Version_Total, 3);
    const Inverter_Flash_Version_Rec& custom = *a.Flash_Series[1]; // 1024 sorts before 65536 + n
    EXPECT_EQ(custom.display_name, "1021 - 3");
    EXPECT_TRUE(custom.boolExternalFileUsed);
    EXPECT_EQ(custom.ReferenceSourcePrmAddr, -1);
    EXPECT_EQ(custom.Inverter_Model_Total, 2); // the base version's models
    // Version 1000 has two control methods, but the custom version shows just its own one: models
    // are inherited from the base, control methods here are not.
    ASSERT_EQ(custom.ControlMethod_Total, 1);
    EXPECT_EQ(custom.ControlMethod_Series[1]->display_name, "Custom control");
    // A definition-file version is looked up with its sub-version in the upper 16 bits: 3 * 65536
    // + 1021 = 197629. The plain 1021 finds nothing.
    EXPECT_EQ(FindFlashVersion(1, 3u * 65536u + 1021u), 1);
    EXPECT_EQ(FindFlashVersion(1, 1021), 0);
}

TEST_F(CatalogueBuild, FlatListsKeepAtMostTheirBound)
{
    // The recursion adds 501 rows to the three of the fixture, 504 in all. They belong to
    // InverterID 99, which no series here has, as the flat list is not limited to the series in
    // the catalogue.
    QString sql = twoSeriesSql() + "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 501)\n"
                                   "INSERT INTO InvControlInit (InverterID, FlashID, DataValue, InitName) "
                                   "SELECT 99, 0, i, 'm' FROM n;\n";
    makeDatabase("STD.TVPSIMDATA", sql);
    ASSERT_TRUE(open());
    EXPECT_EQ(Control_Mode_Data_Series_Count, 500);
    // Slot 500 is filled and numbered like its index, so the bound cuts off the surplus and not
    // the last permitted entry.
    EXPECT_EQ(Control_Mode_Data_Series[500]->ControlMethod_Series_Number, 500);
}

} // namespace
