// The conversion rules of the drive database: the shipped database's
// conversions between the Tivera Max software versions, and fixture
// databases with too many rows or without a table.

#include "DriveLoadFixture.h"

#include "AskedTexts.h"
#include "TestSupport.h"
#include "model/CatalogueLookups.h"
#include "model/ConversionData.h"
#include "model/DatabaseMessages.h"
#include "model/DrvDatabase.h"
#include "model/ProgramGlobals.h"
#include "platform/ModalSeam.h"

#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

using namespace load_test;

namespace
{

// Runs against the database in Program_Folder and not a made one, so the expected values below are
// that file's contents and must change along with it.
class ShippedConversions : public ::testing::Test
{
public:
    // The database files are searched for before a TDDB is created and opened, and the series can
    // be looked up only after the opening has built the catalogue. A fatal failure here keeps the
    // test body from running.
    void SetUp() override
    {
        testing_support::useFreshSettings();
        ASSERT_TRUE(QFileInfo::exists(Program_Folder + "/STD.TVPSIMDATA")) << qPrintable(Program_Folder);
        ASSERT_GE(TDDB::Find_Database_Files(), 1);
        ddb = std::make_unique<TDDB>();
        ASSERT_TRUE(ddb->OpenDataBases()) << qPrintable(ddb->OpenFailureText);
        Drive_Prm_Array& d = DriveRecord(1);
        d.Active_Drive_Series_Index = FindSeriesByName("TVM");
        ASSERT_GT(d.Active_Drive_Series_Index, 0);
    }
    // The drive record and the catalogue outlive the fixture object, so they are cleared by hand.
    // The record goes first because its indexes point into the series list disposed of last.
    void TearDown() override
    {
        ResetDriveState(1);
        ddb->CloseDataBases();
        TDDB::Dispose_Product_Series();
    }
    // The conversion query receives just a drive number and takes series and version from that
    // drive's record, so a test has to call this before it. A version that is not found gives
    // index 0 and fails the assertion.
    void chooseVersion(int32_t flashVersion)
    {
        Drive_Prm_Array& d = DriveRecord(1);
        d.Active_Flash_Series_Index = FindFlashVersion(d.Active_Drive_Series_Index, flashVersion);
        ASSERT_GT(d.Active_Flash_Series_Index, 0) << flashVersion;
    }

    std::unique_ptr<TDDB> ddb;
};

TEST_F(ShippedConversions, EveryVersionConvertsToEveryVersionOfTheSeries)
{
    // Recording the dialogs lets the test end by proving that none of the three queries raised a
    // message.
    modal::ScriptedAnswers answers;
    for (const int32_t version : {1000, 1010, 1020}) {
        SCOPED_TRACE(version);
        chooseVersion(version);
        EXPECT_TRUE(ddb->Get_Drive_Conversion_Information(1));
        // Stops the test before slot 1 is read if the query found no rule or several.
        ASSERT_EQ(Drive_Conversion_Series.intTotalValidEntries, 1);
        const drive_conversion_info& e = Drive_Conversion_Series.drive_conversion_series[1];
        EXPECT_EQ(e.strConvertDriveSeriesNameID, u"TVM"_qs);
        EXPECT_EQ(e.intConvertDriveSeriesID, 352);
        EXPECT_EQ(e.strSoftConvertFrom, version);
        // The targets include the source version itself, so one rule serves conversions within the
        // same version too.
        EXPECT_EQ(e.strSoftConvertTo, u"1000,1010,1020"_qs);
        EXPECT_EQ(e.DutyCycleParameter, u"C6-01"_qs);
        EXPECT_EQ(e.NormalDutyValue, u"1"_qs);
        EXPECT_EQ(e.NormalDuty2Value, QString());
        EXPECT_EQ(e.HeavyDutyValue, u"0"_qs);
        EXPECT_EQ(e.AbsoluteDriveIndex, 0);
    }
    EXPECT_TRUE(answers.asked().empty());
}

TEST_F(ShippedConversions, ModelsKeepTheirSizeWhereATargetVersionHasIt)
{
    chooseVersion(1010);
    ASSERT_TRUE(ddb->Get_Drive_Conversion_Information(1));
    // The id is copied out at once because the next query refills the global
    // Drive_Conversion_Series.
    const int32_t from1010 = Drive_Conversion_Series.drive_conversion_series[1].intConvertDriveKVAID;
    chooseVersion(1000);
    ASSERT_TRUE(ddb->Get_Drive_Conversion_Information(1));
    const int32_t from1000 = Drive_Conversion_Series.drive_conversion_series[1].intConvertDriveKVAID;
    int32_t model = 0;
    // The two sizes alternate, so model still holds the other one before each call: 0x50, 0x23,
    // 0x50, 0x23. A call that left it untouched would fail the check.
    for (const bool duty : {false, true}) {
        EXPECT_TRUE(ddb->Get_Drive_KVA_Conversion_Information(from1010, 0x50, model, duty));
        EXPECT_EQ(model, 0x50);
        EXPECT_TRUE(ddb->Get_Drive_KVA_Conversion_Information(from1000, 0x23, model, duty));
        EXPECT_EQ(model, 0x23);
    }
    // Version 1000 has no model 0x50, and no model 0x99 exists.
    EXPECT_TRUE(ddb->Get_Drive_KVA_Conversion_Information(from1000, 0x50, model, false));
    // No matching size is not an error: the call still returns true, and only the -1 tells the
    // caller. It also replaces the 0x23 left by the loop.
    EXPECT_EQ(model, -1);
    EXPECT_TRUE(ddb->Get_Drive_KVA_Conversion_Information(from1010, 0x99, model, true));
    EXPECT_EQ(model, -1);
}

TEST_F(ShippedConversions, DutyFlagOneIsNormalDuty)
{
    chooseVersion(1020);
    ASSERT_TRUE(ddb->Get_Drive_Conversion_Information(1));
    const int32_t id = Drive_Conversion_Series.drive_conversion_series[1].intConvertDriveKVAID;
    int32_t model = 0;
    // With the flag true (normal duty) model 0x25 keeps its size; with false (heavy duty) the same
    // source model moves up to 0x26.
    EXPECT_TRUE(ddb->Get_Drive_KVA_Conversion_Information(id, 0x25, model, true));
    EXPECT_EQ(model, 0x25);
    EXPECT_TRUE(ddb->Get_Drive_KVA_Conversion_Information(id, 0x25, model, false));
    EXPECT_EQ(model, 0x26); // at heavy duty the TVM-2A0021 is proposed the 2A0030
}

TEST_F(ShippedConversions, AParameterALaterVersionDropsHasARulePerTargetVersion)
{
    chooseVersion(1010);
    ASSERT_TRUE(ddb->Get_Drive_Conversion_Information(1));
    const int32_t id = Drive_Conversion_Series.drive_conversion_series[1].intConvertDriveKVAID;
    // b1-08 ends with 1010: copied to 1000 and 1010, not available in 1020.
    EXPECT_TRUE(ddb->Get_Parameter_Conversion_data(id, u"B1-08"_qs));
    ASSERT_EQ(Parameter_Conversion_Data.intTotalParameterEntries, 3);
    // A reference to the global result and not a copy, so the checks through it have to come
    // before the next parameter query.
    const auto& rules = Parameter_Conversion_Data.conversion_parameter;
    // The query asked for B1-08 in upper case, while the rule keeps the spelling of the database.
    EXPECT_EQ(rules[1].source_prm, u"b1-08"_qs);
    EXPECT_EQ(rules[1].target_prm1, u"b1-08"_qs);
    EXPECT_EQ(rules[1].software_version, u"1000"_qs);
    EXPECT_EQ(rules[1].idType, 0);
    EXPECT_EQ(rules[3].software_version, u"1020"_qs);
    EXPECT_EQ(rules[3].target_prm1, QString());
    // Type 999 together with an empty target marks a parameter that has no counterpart, whereas
    // type 0 above copies it under the same name.
    EXPECT_EQ(rules[3].idType, 999);
    // A parameter every version has needs no rule.
    EXPECT_TRUE(ddb->Get_Parameter_Conversion_data(id, u"C1-01"_qs));
    EXPECT_EQ(Parameter_Conversion_Data.intTotalParameterEntries, 0);
}

class ConversionTables : public DriveLoadTest
{
};

TEST_F(ConversionTables, AMissingTableIsReportedOnceAndGivesNothing)
{
    // Only two of the three conversion tables are dropped; Drive_Conversion stays for the check at
    // the end.
    openWith("DROP TABLE Drive_Convert_KVA;\nDROP TABLE Drive_Convert_Prm;\n");
    modal::ScriptedAnswers answers;
    int32_t model = 0;
    // The second pass repeats both failing reads to show that they stay quiet once the message has
    // been given.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_TRUE(ddb->Get_Drive_KVA_Conversion_Information(1, 3, model, false));
        EXPECT_EQ(model, -1);
        // A leftover count is planted so that the 0 below proves the call clears the old result
        // even when it cannot read the table.
        Parameter_Conversion_Data.intTotalParameterEntries = 7;
        EXPECT_TRUE(ddb->Get_Parameter_Conversion_data(1, u"A1-01"_qs));
        EXPECT_EQ(Parameter_Conversion_Data.intTotalParameterEntries, 0);
    }
    const QStringList texts = AskedTexts(answers);
    // Four failed reads give two messages, one for each missing table, in the order in which the
    // tables were first needed.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(u"table Drive_Convert_KVA: no such table"_qs)) << texts[0].toStdString();
    EXPECT_TRUE(texts[0].startsWith(u"The conversion data of the drive database STD.TVPSIMDATA cannot be read"_qs));
    EXPECT_TRUE(texts[1].contains(u"Drive_Convert_Prm"_qs));
    // The table that is there still serves.
    EXPECT_TRUE(ddb->Get_Drive_Conversion_Information(1));
    EXPECT_EQ(Drive_Conversion_Series.intTotalValidEntries, 0);
    EXPECT_EQ(AskedTexts(answers).size(), 2);
}

TEST_F(ConversionTables, AtMostAHundredRowsAreReadWithOneWarning)
{
    QString sql;
    // One row more than the limit goes into each table. Display order runs against insertion
    // order: row 1 gets 102 - 1 = 101 and row 101 gets 1, so sorting by DispOrder puts the id 101
    // in slot 1 and leaves row 1 as the surplus.
    for (int i = 1; i <= 101; ++i) {
        sql += QStringLiteral("INSERT INTO Drive_Conversion (id_convert_from, id_Convert_Soft_From, DispOrder, "
                              "id_convert_to_series, id_convert_to, id_KVA_conversion) VALUES (7, 1000, %1, 'abc', 9, "
                              "%2);\n")
                   .arg(102 - i)
                   .arg(i);
        // These rules carry no display order, so they are expected in the order inserted: value
        // 100 lands in slot 100 and 101 is dropped.
        sql += QStringLiteral("INSERT INTO Drive_Convert_Prm (id_convert_from, source_prm, target_value, Type) "
                              "VALUES (5, 'A1-01', '%1', 2);\n")
                   .arg(i);
    }
    openWith(sql);
    modal::ScriptedAnswers answers;
    EXPECT_TRUE(ddb->Get_Drive_Conversion_Information(1));
    EXPECT_EQ(Drive_Conversion_Series.intTotalValidEntries, 100);
    // In display order, the series name in upper case.
    EXPECT_EQ(Drive_Conversion_Series.drive_conversion_series[1].intConvertDriveKVAID, 101);
    EXPECT_EQ(Drive_Conversion_Series.drive_conversion_series[1].strConvertDriveSeriesNameID, u"ABC"_qs);
    EXPECT_TRUE(ddb->Get_Parameter_Conversion_data(5, u"a1-01"_qs));
    EXPECT_EQ(Parameter_Conversion_Data.intTotalParameterEntries, 100);
    EXPECT_EQ(Parameter_Conversion_Data.conversion_parameter[100].target_value, u"100"_qs);
    // Each query warns once about its own table, and the rows up to the limit stay usable.
    EXPECT_EQ(AskedTexts(answers),
              (QStringList{u"Series KVA conversion exceeded!"_qs, u"Parameter conversion exceeded!"_qs}));
    // A drive without a series: nothing, and no question.
    DriveRecord(1).Active_Drive_Series_Index = 0;
    // The 100 entries of the earlier query must be gone, otherwise a drive without a series would
    // appear to have conversions.
    EXPECT_TRUE(ddb->Get_Drive_Conversion_Information(1));
    EXPECT_EQ(Drive_Conversion_Series.intTotalValidEntries, 0);
    EXPECT_EQ(AskedTexts(answers).size(), 2);
}

} // namespace
