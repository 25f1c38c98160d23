/*
 * Checks how a parameter's list of choices is built from the database, from the lines of a
 * definition file and from a drive library, and how sub-category texts are looked up. A test puts
 * one parameter into drive record 1, calls Create_Parameter_Select_List for it and compares what
 * is left in the parameter's Selections, which count from 1. The drive record, the loaded library
 * and the definition tables outlive a test object, so TearDown clears them.
 */
#include "DatabaseFixture.h"

#include "drivedata/DefinitionFileLoader.h"
#include "drivedata/DriveDllBinding.h"
#include "drivedata/SampleDriveLibraryFixture.h"
#include "model/Catalogue.h"
#include "model/ProgramGlobals.h"
#include "platform/ModalSeam.h"

#include <algorithm>
#include <cstring>
#include <vector>

using db_test::baseSql;
using db_test::seriesSql;

namespace
{

class SelectionLists : public db_test::ProgramFolderTest
{
public:
    void SetUp() override
    {
        db_test::ProgramFolderTest::SetUp();
        makeDatabase(
            "STD.TVPSIMDATA",
            baseSql() + seriesSql("A", 7, {"1000"}) +
                "INSERT INTO StrParamSelect VALUES (1, 'Ten', 'T'), (2, 'Sixteen', 'S'), (3, 'Edit', 'E');\n"
                "INSERT INTO A_ParamSelect (ParamSelectID, SelectID, SelectNameID, Val, ActionType, ControlDisp) "
                "VALUES\n"
                "  (1, 5, 2, '10', 0, '111'), (2, 5, 1, 'A', 0, '110'),\n"
                "  (3, 6, 1, '0', 0, ''), (4, 6, 2, '2', 0, ''), (5, 6, 1, '4', 0, ''), (6, 6, 3, '1', 200, ''),\n"
                // Values spelled in every way a list may hold them: 7 decimal, 8 hexadecimal.
                "  (10, 7, 1, ' 12 ', 0, ''), (11, 7, 1, '+5', 0, ''), (12, 7, 1, '007', 0, ''),\n"
                "  (13, 7, 1, '123456789', 0, ''), (14, 7, 1, '2147483647', 0, ''), (15, 7, 1, '0x1A', 0, ''),\n"
                "  (16, 7, 1, '1F', 0, ''), (17, 7, 1, '-3', 0, ''), (18, 7, 1, '2147483648', 0, ''),\n"
                "  (19, 7, 1, '', 0, ''), (20, 7, 1, NULL, 0, ''), (21, 7, 1, '٣', 0, ''),\n"
                "  (30, 8, 1, 'ff', 0, ''), (31, 8, 1, 'FFFFFFFF', 0, ''), (32, 8, 1, '7fffffff', 0, ''),\n"
                "  (33, 8, 1, ' a ', 0, ''), (34, 8, 1, '0x10', 0, ''), (35, 8, 1, '$1', 0, ''),\n"
                "  (36, 8, 1, 'G', 0, ''), (37, 8, 1, '1234567', 0, ''), (38, 8, 1, '12345678', 0, ''),\n"
                "  (39, 8, 1, '100000000', 0, '');\n"
                "INSERT INTO StrCategory_Main VALUES (7, 1000, 'B1', 'Basic', 'B'), (7, 1010, 'b2', 'Two A', ''),\n"
                "  (7, 1020, 'B2', 'Two B', ''), (7, 1000, 'X9', 'Only here', '');\n");
        ASSERT_TRUE(open());
        Drive_Prm_Array& d = DriveRecord(1);
        d.Active_Drive_Series_Index = 1;
        d.Active_Flash_Series_Index = 1;
        ddb->set_active_table_names(1, "A", 7, 1000, -1);
    }
    void TearDown() override
    {
        TDDB::Dispose_active_record(DriveRecord(1));
        FreeDriveDll();
        Reset_Custom_Definition_Tables();
        db_test::ProgramFolderTest::TearDown();
    }
    // Replaces the single parameter of the drive and deletes the one before it, so a reference
    // from an earlier call is dead after the next one. With display type 1005 the list values are
    // read as hexadecimal, with type 1 as decimal.
    PRM_Rec& parameter(int32_t selectId, int32_t displayType, int32_t min, int32_t max, int32_t limitCheck)
    {
        Drive_Prm_Array& d = DriveRecord(1);
        delete d.Parameters[1];
        auto* p = new PRM_Rec;
        p->Parameter_Number = "b1-01";
        p->Select_Id.SetValue(selectId);
        p->Display_Type.SetValue(displayType);
        p->Min.SetValue(min);
        p->Max.SetValue(max);
        p->Limit_Check = limitCheck;
        d.Parameters[1] = p;
        d.Number_of_Parameters = 1;
        return *p;
    }
    std::string list(const PRM_Rec& p)
    {
        QStringList entries;
        for (int32_t k = 1; k <= p.Selections.Total_Selections.Value(); ++k)
            entries << QString("%1=%2:%3")
                           .arg(p.Selections.SelectionData[k].Value())
                           .arg(p.Selections.SelectionStrArray[k].Value(), p.Selections.ControlDisplay[k].Value());
        return entries.join(' ').toStdString();
    }
};

constexpr auto kValue = TScriptableValueMode::svmValue;

TEST_F(SelectionLists, HexadecimalValuesInTheirNumericOrder)
{
    // As text '10' sorts before 'A'; read in base 16 they are 16 and 10, so the order turns round.
    PRM_Rec& p = parameter(5, 1005, 0, 100, 0);
    ASSERT_TRUE(ddb->Create_Parameter_Select_List(1, 1, kValue, true));
    EXPECT_EQ(list(p), "10=Ten:110 16=Sixteen:111");
}

TEST_F(SelectionLists, EverySpellingOfAValueReadsAsANumberOrIsLeftOut)
{
    // Sorted here so that the comparison covers only which values were read, not the order of the
    // list.
    const auto values = [](const PRM_Rec& p) {
        std::vector<int32_t> v;
        for (int32_t k = 1; k <= p.Selections.Total_Selections.Value(); ++k)
            v.push_back(p.Selections.SelectionData[k].Value());
        std::sort(v.begin(), v.end());
        return v;
    };
    // Limit check 1 switches the range test off; otherwise the limits 0 and 0 would drop these
    // values.
    PRM_Rec& decimal = parameter(7, 1, 0, 0, 1);
    ASSERT_TRUE(ddb->Create_Parameter_Select_List(1, 1, kValue, true));
    // ' 12 ', '+5' and '007' read as 12, 5 and 7, and the 0x prefix gives 26 even in a decimal
    // list. Left out are '1F', 2147483648, which is one past the int32_t range, the empty and NULL
    // values and the digit that is not ASCII.
    EXPECT_EQ(values(decimal), (std::vector<int32_t>{-3, 5, 7, 12, 26, 123456789, 2147483647}));
    PRM_Rec& hexadecimal = parameter(8, 1005, 0, 0, 1);
    ASSERT_TRUE(ddb->Create_Parameter_Select_List(1, 1, kValue, true));
    // Eight digits may fill all 32 bits, so FFFFFFFF becomes -1, while the nine digits of
    // 100000000 are left out. The prefixed '0x10' is left out too, unlike '0x1A' in the decimal
    // list.
    EXPECT_EQ(values(hexadecimal), (std::vector<int32_t>{-1, 10, 255, 19088743, 305419896, 2147483647}));
}

TEST_F(SelectionLists, LimitsActionTypesAndTheScriptValue)
{
    PRM_Rec& p = parameter(6, 1, 0, 3, 0);
    ASSERT_TRUE(ddb->Create_Parameter_Select_List(1, 1, kValue, true));
    // Value 4 exceeds the maximum of 3. Value 1 is within the limits, but its row has action type
    // 200 and adds no choice.
    EXPECT_EQ(list(p), "0=Ten: 2=Sixteen:");
    EXPECT_EQ(p.Selections.SelectionEditType, 1);

    PRM_Rec& q = parameter(6, 1, 0, 3, 1);
    ASSERT_TRUE(ddb->Create_Parameter_Select_List(1, 1, TScriptableValueMode::svmScriptValue, true));
    // With limit check 1 the value 4 stays in. Script mode fills the ScriptValue side, so the
    // ordinary count is still 0.
    EXPECT_EQ(q.Selections.Total_Selections.ScriptValue, 3);
    EXPECT_EQ(q.Selections.SelectionData[3].ScriptValue, 4);
    EXPECT_EQ(q.Selections.Total_Selections.Value(), 0);

    // A select ID of 0 names no database list: the call fails and leaves the old entries alone.
    // The two calls after it fail for a parameter index past Number_of_Parameters and for a drive
    // that the test never set up.
    PRM_Rec& none = parameter(0, 1, 0, 3, 0);
    none.Selections.Total_Selections.SetValue(1);
    none.Selections.SelectionStrArray[1].SetValue("kept");
    EXPECT_FALSE(ddb->Create_Parameter_Select_List(1, 1, kValue, true));
    EXPECT_EQ(none.Selections.SelectionStrArray[1].Value(), "kept");
    EXPECT_FALSE(ddb->Create_Parameter_Select_List(1, 2, kValue, true));
    EXPECT_FALSE(ddb->Create_Parameter_Select_List(4, 1, kValue, true));
}

TEST_F(SelectionLists, DefinitionFileLinesApplyToItsVersionsOnly)
{
    writeFile("custom.KCMTVPFls", "[BASE DRIVE SERIES]\r\nA\r\n[BASE SOFTWARE VERSION]\r\n1000\r\n"
                                  "[NEW SOFTWARE VERSION]\r\n1001\r\n[SELECTIONS]\r\n"
                                  "PRM=B1-01;VAL:2;ACT:REMOVE;\r\n"              // hide value 2
                                  "PRM=b1-01;VAL:0;ACT:CHANGE;CTD:1F0;\r\n"      // keep the text, new visibility
                                  "PRM=B1-01;VAL:1;ACT:ADD;TXT:One;CTD:111;\r\n" // not listed: inserted in value order
                                  "PRM=B1-01;VAL:3;ACT:ADD;TXT:Three;\r\n"       // not applied: one add per list
                                  "PRM=B1-01;VAL:0;ACT:CHANGE;TXT:Zero;\r\n");   // not applied either
    const QString file = folder + "/custom.KCMTVPFls";
    Inverter_Flash_Version_Rec& v = *Product_Series[1]->Flash_Series[1];
    PRM_Rec& p = parameter(6, 1, 0, 3, 0);
    modal::ScriptedAnswers answers;
    ASSERT_TRUE(Load_Definition_File(file, Project_Network, 0, 1));
    ASSERT_TRUE(answers.asked().empty());
    ASSERT_TRUE(ddb->Create_Parameter_Select_List(1, 1, kValue, false));
    EXPECT_EQ(list(p), "0=Ten: 2=Sixteen:"); // a database version: no lines

    // The lines apply when this flag is set, the name is that of the file they were loaded from,
    // and the last argument of the build is false.
    v.boolExternalFileUsed = true;
    v.strExternalFileName = file;
    ASSERT_TRUE(ddb->Create_Parameter_Select_List(1, 1, kValue, true));
    EXPECT_EQ(list(p), "0=Ten: 2=Sixteen:"); // the first build takes no lines
    ASSERT_TRUE(ddb->Create_Parameter_Select_List(1, 1, kValue, false));
    // The hidden value 2 stays in the list with a mask of zeros instead of being dropped. A 1 in
    // CTD comes back as 3: 1F0 gives 3F0 and 111 gives 333.
    EXPECT_EQ(list(p), "0=Ten:3F0 1=One:333 2=Sixteen:000000000");

    // The lines of one definition file never change a drive of another version.
    v.strExternalFileName = folder + "/other.KCMTVPFls";
    ASSERT_TRUE(ddb->Create_Parameter_Select_List(1, 1, kValue, false));
    EXPECT_EQ(list(p), "0=Ten: 2=Sixteen:");
    v.boolExternalFileUsed = false;
    v.strExternalFileName.clear();
}

TEST_F(SelectionLists, LibrarySelections)
{
    Product_Series[1]->Flash_Series[1]->boolExternalDLLUsed = true;
    const QString folder = Program_Folder;
    // The library is looked for by way of Program_Folder, so the folder is switched for this one
    // call.
    Program_Folder = testing_support::sampleProgramFolder();
    ASSERT_TRUE(LoadDriveDll("TVP", 1013));
    Program_Folder = folder;

    // The stopping method of the sample library: 0 ramp, 1 coast.
    PRM_Rec& p = parameter(0, 1, 0, 1, 0);
    // Select_Id is 0, which fails with database lists; with a library in use the parameter's ID
    // leads to the list instead, and the build sets Select_Id and Limit_Check to 1.
    p.ID = 2103;
    ASSERT_TRUE(ddb->Create_Parameter_Select_List(1, 1, kValue, true));
    EXPECT_EQ(p.Select_Id.Value(), 1);
    EXPECT_EQ(list(p), "0=Ramp to Stop:5555555555 1=Coast to Stop:5555555555");
    EXPECT_EQ(p.Limit_Check, 1);

    // A value whose text the library refuses is left out (message 20451: the second choice).
    ASSERT_TRUE(testing_support::setSampleLibraryFailures("GetResourceString@20451"));
    ASSERT_TRUE(ddb->Create_Parameter_Select_List(1, 1, kValue, true));
    EXPECT_EQ(list(p), "0=Ramp to Stop:5555555555");

    // Without a count there is no list, and the old one is cleared.
    ASSERT_TRUE(testing_support::setSampleLibraryFailures("SelVal_GetValueCount"));
    EXPECT_FALSE(ddb->Create_Parameter_Select_List(1, 1, kValue, true));
    EXPECT_EQ(p.Selections.SelectionStrArray[1].Value(), "");

    // A parameter without choices has an empty list.
    testing_support::setSampleLibraryFailures("");
    PRM_Rec& q = parameter(0, 1, 0, 60000, 0);
    q.ID = 3101;
    ASSERT_TRUE(ddb->Create_Parameter_Select_List(1, 1, kValue, true));
    EXPECT_EQ(q.Selections.Total_Selections.Value(), 0);
}

TEST_F(SelectionLists, SubCategoryTexts)
{
    const struct {
        int32_t version;
        const char* id;
        const char* text;
    } cases[] = {{1010, "B1", "Basic"}, {1010, "b1", "Basic"},     {1020, "B2", "Two B"}, {1010, "B2", "Two A"},
                 {1030, "B2", "B2"},    {1000, "X9", "Only here"}, {1000, "Q", "Q"}};
    // The lookup ignores case. B1 has a row for version 1000 only, yet version 1010 gets its text,
    // while version 1030 gets neither B2 text of 1010 and 1020. Where no text is found the ID
    // itself is returned and the call still succeeds.
    for (const auto& c : cases) {
        QString text;
        EXPECT_TRUE(ddb->Get_Sub_Catergory_List(1, 7, c.version, c.id, text));
        EXPECT_EQ(text.toStdString(), c.text) << c.version << " " << c.id;
    }
}

} // namespace
