// The rows of a drive's change table that the dependency scripts ask for.

#include "DriveLoadFixture.h"

#include "model/ScriptTables.h"
#include "platform/ModalSeam.h"

using namespace load_test;

namespace
{

// The one drive here has five change rows. A row belongs to an entry by ID, SetVal and GrpVal
// together: 13/105/0 owns three rows, 13/105/1 owns one, and the row of 12/105/0 must not show up
// in any query for table 13.
class ScriptTables : public DriveLoadTest
{
protected:
    void SetUp() override
    {
        DriveLoadTest::SetUp();
        openWith(parameterSql("A", {.id = 101, .number = "A1-01"}) +
                 "INSERT INTO A_ChangeParamVal (ID, GrpVal, SetVal, ParameterID, MinVal, MaxVal, DefVal) VALUES\n"
                 "  (13, 0, 105, 201, NULL, 8, 2), (13, 0, 105, 202, -5, NULL, NULL), (13, 0, 105, 203, 0, 0, 0),\n"
                 "  (13, 1, 105, 204, 1, 2, 3), (12, 0, 105, 205, 1, 2, 3);\n");
    }
    uint16_t count(int32_t table, int32_t value, int32_t group)
    {
        // Starting at 999 makes a call that reports success without writing the count fail the
        // comparison in the test.
        uint16_t n = 999;
        EXPECT_EQ(ddb->Get_KZDRVDBAScriptGetTableDataNum_Base1(1, table, value, group, n), 0u);
        return n;
    }
};

TEST_F(ScriptTables, RowsOfOneEntryWithTheirFlags)
{
    EXPECT_EQ(ScriptTableSource(), ddb.get());
    EXPECT_EQ(count(13, 105, 0), 3);
    EXPECT_EQ(count(13, 105, 1), 1);
    EXPECT_EQ(count(13, 106, 0), 0);

    // Room for two of the three rows; the caller's flags stay where a column is empty.
    LPSCRIPTGETDBINFO rows(3);
    for (SCRIPTGETDBINFO& r : rows)
        r.nValflg = r.nMaxflg = r.nMinflg = 7;
    // The limit of 2 is lower than both the three matching rows and the three places in the list,
    // so the third place shows whether the limit holds.
    EXPECT_EQ(ddb->Set_KZDRVDBAScriptGetTableDataList_Base1_Base0(1, 13, 105, 0, 2, rows), 0u);
    EXPECT_EQ(rows[0].lID, 201);
    // The value comes from DefVal (2), not from SetVal, which only picks the entry.
    EXPECT_EQ(rows[0].lValue, 2);
    EXPECT_EQ(rows[0].nValflg, 1);
    EXPECT_EQ(rows[0].lMax, 8);
    EXPECT_EQ(rows[0].nMaxflg, 1);
    // MinVal is NULL for parameter 201, so the number reads 0 and only the untouched flag 7 tells
    // it from a real minimum of 0.
    EXPECT_EQ(rows[0].lMin, 0);
    EXPECT_EQ(rows[0].nMinflg, 7);
    EXPECT_EQ(rows[1].lID, 202);
    EXPECT_EQ(rows[1].lMin, -5);
    EXPECT_EQ(rows[1].nMinflg, 1);
    EXPECT_EQ(rows[1].nValflg, 7);
    EXPECT_EQ(rows[2].lID, 0); // not filled
    EXPECT_TRUE(DatabaseDiagnostics().isEmpty()) << diagnostics().toStdString();
}

TEST_F(ScriptTables, AMissingTableGivesNoRowsAndADiagnosticLine)
{
    drive().ChgPrmValTableName = QStringLiteral("A_1000_Missing");
    EXPECT_EQ(count(13, 105, 0), 0);
    LPSCRIPTGETDBINFO rows(2);
    EXPECT_EQ(ddb->Set_KZDRVDBAScriptGetTableDataList_Base1_Base0(1, 13, 105, 0, 2, rows), 0u);
    EXPECT_EQ(rows[0].lID, 0);
    // Both calls return 0 for the missing table, so the diagnostic lines, one from each call, are
    // the sign of the failure.
    ASSERT_EQ(DatabaseDiagnostics().size(), 2) << diagnostics().toStdString();
    EXPECT_EQ(DatabaseDiagnostics().front(), ">> script table 13/105/0: no change table in A_1000_Missing "
                                             "(Get_KZDRVDBAScriptGetTableDataNum_Base1)");

    // A name that is no plain identifier never reaches the SQL text.
    drive().ChgPrmValTableName = QStringLiteral("x; DROP TABLE REV");
    EXPECT_EQ(count(13, 105, 0), 0);
}

// The initialize-all parameter's dependencies read a script table of the
// drive database while the drive loads.
class ScriptTablesInALoad : public DriveLoadTest
{
protected:
    void SetUp() override
    {
        DriveLoadTest::SetUp();
        // The script asks for table 13, group 0 and the value of A1-04, which is 0 here, and so
        // finds the row for parameter 201. Its 500 and 42 differ from b1-01's own maximum of 100
        // and its default, so a load that skipped the script would show.
        openWith(parameterSql("A", {.id = 104, .number = "A1-04", .maximum = 10, .fixedId = 16,
                                    .script = "N|REF TBL(13 0 A1-04)"}) +
                 parameterSql("A", {.id = 201, .number = "b1-01", .category = 2, .maximum = 100}) +
                 "INSERT INTO A_ChangeParamVal (ID, GrpVal, SetVal, ParameterID, MinVal, MaxVal, DefVal) VALUES\n"
                 "  (13, 0, 0, 201, NULL, 500, 42);\n");
    }
};

TEST_F(ScriptTablesInALoad, TheRowsReachTheDrive)
{
    ASSERT_TRUE(load()) << diagnostics().toStdString();
    const PRM_Rec& p = parameter(QStringLiteral("b1-01"));
    EXPECT_EQ(p.Actual_Value.Value(), 42);
    EXPECT_EQ(p.default_value.Value(), 42);
    EXPECT_EQ(p.Max.Value(), 500);
}

TEST_F(ScriptTablesInALoad, ATableThatCannotBeReadIsAFailedLoad)
{
    drive().ChgPrmValTableName = QStringLiteral("A_1000_Missing");
    // This has to exist before load() so that the message shown during the load is recorded for
    // the test.
    modal::ScriptedAnswers answers;
    EXPECT_FALSE(load());
    ASSERT_EQ(answers.count("message"), 1);
    EXPECT_TRUE(answers.asked().front().comment.startsWith("A script table of the drive could not be read."))
        << answers.asked().front().comment.toStdString();
    EXPECT_TRUE(diagnostics().contains(">> script table 13/0/0: no change table in A_1000_Missing"))
        << diagnostics().toStdString();
}

} // namespace
