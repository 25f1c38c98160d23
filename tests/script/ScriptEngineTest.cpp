/*
 * Runs short scripts against six in-memory parameters and checks the returned code and the values
 * left behind. The fixture builds the parameters, puts a fake table source in place of a database
 * and hands both to ExecuteScript, which reports the name of a script it starts through a
 * callback. Scripts write to the pending half of a value (ScriptValue), so most checks read that
 * half and compare it with the starting numbers given in SetUp. The table source and the script
 * registers live outside the fixture object, so SetUp has to reset them, and tests that run
 * several scenarios call SetUp again between them.
 */
#include "script/ScriptEngine.h"
#include "ScriptLines.h"

#include <QElapsedTimer>
#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <tuple>

namespace
{

// Rows of script tables by (table, set value, group value).
class FakeScriptTables : public TScriptTableSource
{
public:
    // The set value in the middle of the key is the pending value of the parameter named in the
    // script, so a test that changes that parameter first needs a different key here.
    std::map<std::tuple<int32_t, int32_t, int32_t>, LPSCRIPTGETDBINFO> tables;
    // Only the count query looks at this flag. SetUp replaces the whole object, so the flag has to
    // be set after SetUp.
    bool throwOnQuery = false;
    // Counts the count queries alone; fetching the rows does not raise it.
    int queries = 0;

    // The first argument is ignored. A key without rows is reported as a count of 0 with return
    // value 0, so "no rows" is an ordinary answer and only throwOnQuery produces a failure.
    uint32_t Get_KZDRVDBAScriptGetTableDataNum_Base1(int32_t, int32_t id, int32_t set, int32_t grp,
                                                     uint16_t& count) override
    {
        ++queries;
        if (throwOnQuery)
            throw std::runtime_error("no such table");
        // The order in the tuple is table, set, group, which differs from the order in a script:
        // X(5 0 P1-03) names table, group and then the parameter that gives the set value, here
        // {5, 3, 0}.
        const auto it = tables.find({id, set, grp});
        count = it == tables.end() ? 0 : static_cast<uint16_t>(it->second.size());
        return 0;
    }
    // Expects a key that the count query has found, because at() throws for an unknown one. Rows
    // are assigned by index, so the caller must have sized the container to count beforehand.
    uint32_t Set_KZDRVDBAScriptGetTableDataList_Base1_Base0(int32_t, int32_t id, int32_t set, int32_t grp,
                                                            uint16_t count, LPSCRIPTGETDBINFO& rows) override
    {
        const auto& source = tables.at({id, set, grp});
        // Bounded by both the caller's count and the stored rows, so a count that does not match
        // reads nothing past the source.
        for (std::size_t i = 0; i < count && i < source.size(); ++i)
            rows[i] = source[i];
        return 0;
    }
};

// Builds one table row. An argument that is left out leaves its flag unset, which keeps "no value"
// apart from a value of 0; row(103, {}, {}, -5) carries a minimum and nothing else.
SCRIPTGETDBINFO row(int32_t id, std::optional<int32_t> value, std::optional<int32_t> max = {},
                    std::optional<int32_t> min = {})
{
    SCRIPTGETDBINFO r;
    r.lID = id;
    if (value) {
        r.lValue = *value;
        r.nValflg = 1;
    }
    if (max) {
        r.lMax = *max;
        r.nMaxflg = 1;
    }
    if (min) {
        r.lMin = *min;
        r.nMinflg = 1;
    }
    return r;
}

// Gives each test six parameters with 1-based indexes in the order of the add calls: P1-01 is 1,
// Q1-01 is 6. The scripts name parameters by number while the checks use these indexes, so
// reordering the add calls breaks the expectations.
class ScriptEngine : public ::testing::Test
{
protected:
    // Also called in the middle of tests, so it must rebuild everything instead of relying on a
    // new fixture object. Scripts given to parameters are lost with the old records and have to be
    // set again afterwards.
    void SetUp() override
    {
        params.clear();
        // The old entries point to records that params.clear() has just destroyed, so they must
        // not outlive that step.
        table = Array_PRM{};
        // Assigned in place: the object keeps its address, so a pointer already given to
        // SetScriptTableSource stays valid when SetUp runs again.
        tables = FakeScriptTables{};
        // Registers survive a run, so without this a name declared by one test or case would still
        // hold its value in the next.
        ClearScriptRegisters();
        SetScriptTableSource(&tables);
        add(u"P1-01", 101, 10);        // the edited parameter
        add(u"P1-02", 102, 5, 0, 100); // targets
        add(u"P1-03", 103, 3, -3, 50);
        add(u"P1-04", 104, 0);    // holds called scripts
        add(u"E1-09", 509, 0);    // traced
        add(u"Q1-01", 100001, 0); // a system entry (ID above 100000)
    }
    // The source is a member of the fixture, which is destroyed after the test; the engine must
    // not keep a pointer to it.
    void TearDown() override { SetScriptTableSource(nullptr); }

    // Appends a parameter and returns it. The default value starts equal to the actual value,
    // which is why scaling P1-02 by 10 is expected to give 50 for both.
    PRM_Rec& add(const char16_t* number, int32_t id, int32_t value, int32_t min = 0, int32_t max = 1000)
    {
        auto p = std::make_unique<PRM_Rec>();
        p->Parameter_Number = QString::fromUtf16(number);
        p->ID = id;
        p->Actual_Value.SetValue(value);
        p->Min.SetValue(min);
        p->Max.SetValue(max);
        p->default_value.SetValue(value);
        p->Control_Display = QStringLiteral("5555");
        params.push_back(std::move(p));
        // The size after push_back is the 1-based index: the first parameter lands in table[1] and
        // slot 0 stays empty. The raw pointer stays good while params grows, because the vector
        // moves the unique_ptrs and not the records.
        table[static_cast<long>(params.size())] = params.back().get();
        return *params.back();
    }
    // Takes the same 1-based index as the table; 0 is not valid, since i - 1 would wrap to a huge
    // position.
    PRM_Rec& prm(int i) { return *params[static_cast<std::size_t>(i - 1)]; }
    // Sets the flag along with the text, because a script whose flag is false is not run.
    void script(int i, const QString& text)
    {
        prm(i).Script = text;
        prm(i).Script_Available = true;
    }
    // Stores the text on the parameter (P1-01 by default), runs it with all parameters counted and
    // returns the engine's code. Pending values are not reset here, so a second run in one test
    // starts from what the first one left.
    int32_t run(const QString& text, int index = 1)
    {
        script(index, text);
        // Cleared per run, so the list holds only the scripts started by this one, with the main
        // script first.
        started.clear();
        return ExecuteScript(1, 0, table, static_cast<uint16_t>(params.size()), index,
                             [this](const QString& name) { started << name; });
    }

    FakeScriptTables tables;
    // Owns the records; table holds plain pointers into them, so both have to be changed together.
    std::vector<std::unique_ptr<PRM_Rec>> params;
    Array_PRM table{};
    // First lines of the started scripts in order of their start, for example "N" and then
    // "DEP_P1-02".
    QStringList started;
};

// Field of a parameter by name, pending half.
int32_t pending(PRM_Rec& p, const char* field)
{
    const QString f = QString::fromLatin1(field);
    if (f == u"VAL")
        return p.Actual_Value.ScriptValue;
    if (f == u"MIN")
        return p.Min.ScriptValue;
    if (f == u"MAX")
        return p.Max.ScriptValue;
    if (f == u"DEF")
        return p.default_value.ScriptValue;
    if (f == u"UNITID")
        return p.Unit_Id.ScriptValue;
    if (f == u"DISP")
        return p.Display_Flag.ScriptValue;
    if (f == u"SELECTID")
        return p.Select_Id.ScriptValue;
    if (f == u"DISPTYPE")
        return p.Display_Type.ScriptValue;
    if (f == u"PREVAL")
        return p.Previous_Value.ScriptValue;
    // Returning 0 alone would let a misspelt field name pass wherever 0 is expected, so the test
    // is failed as well.
    ADD_FAILURE() << "no field " << field;
    return 0;
}

struct Expect {
    // 1-based, as in prm().
    int index;
    const char* field;
    int32_t value;
};

// One row of the table test. Only the listed fields are checked; a field that is not listed may
// have changed unnoticed.
struct ScriptCase {
    const char* what;
    QString script;
    // The code of the whole run. A nonzero code does not mean that nothing happened: after some
    // errors the script goes on, and writes made before a stopping error remain pending.
    int32_t code;
    std::vector<Expect> expect;
};

// Expressions are worked out from left to right without precedence: 2 + 3 * 4 is 5 * 4 = 20, and 3
// != 4 + 1 is 1 + 1 = 2. Integer division cuts toward zero, so -7 / 2 gives -3. FSETS limits
// 70000.5 to 65535, while FSETL stores 70000; both drop the fraction, so 7 / 2 + TRUE is 4.5 and
// becomes 4. ALLVALF rounds instead: 3 * 1.5 = 4.5 becomes 5 and -4.5 becomes -5.
TEST_F(ScriptEngine, ScriptsProposeTheExpectedPendingValues)
{
    // P1-02.VAL starts at 5 and P1-03.VAL at 3. An expected 5 or 3 in a row whose script assigns
    // something else therefore shows that the assignment did not run, as after "condition 2
    // stops". The first line of a script is its name and is not executed, which is why the scripts
    // begin with N.
    const std::vector<ScriptCase> cases = {
        {"left to right, no precedence", lines({"N", "SET P1-02.VAL = 2 + 3 * 4"}), 0, {{2, "VAL", 20}}},
        {"unit, selection and display fields",
         lines({"N", "SET P1-02.UNITID = 4", "SET P1-02.SELECTID = 3", "DSET P1-02.DISPTYPE = 5", "SET P1-02.DISP = 2",
                "SET P1-02.PREVAL = VAL P1-02.DISPTYPE + 1"}),
         0,
         {{2, "UNITID", 4}, {2, "SELECTID", 3}, {2, "DISPTYPE", 5}, {2, "DISP", 2}, {2, "PREVAL", 6}}},
        {"set without expression writes 1", lines({"N", "SET P1-02.VAL ="}), 0, {{2, "VAL", 1}}},
        {"division and remainder by zero",
         lines({"N", "SET P1-02.VAL = 7 / 0", "SET P1-03.VAL = 7 % 0"}),
         0,
         {{2, "VAL", 0}, {3, "VAL", 0}}},
        {"remainder takes the dividend's sign",
         lines({"N", "SET P1-02.VAL = -7 % 2", "SET P1-03.VAL = -7 / 2"}),
         0,
         {{2, "VAL", -1}, {3, "VAL", -3}}},
        {"operators",
         lines({"N", "SET P1-02.MIN = 5 > 3", "SET P1-02.MAX = 6 & 3 | 8", "SET P1-02.DEF = 1 OR 0",
                "SET P1-03.MIN = 2 AND 0", "SET P1-03.MAX = 3 != 4 + 1"}),
         0,
         {{2, "MIN", 1}, {2, "MAX", 10}, {2, "DEF", 1}, {3, "MIN", 0}, {3, "MAX", 2}}},
        {"number tokens",
         lines({"N", "SET P1-02.VAL = 0X1F", "SET P1-02.MAX = 0XZZ + 4", "SET P1-03.VAL = ABC + 2",
                "SET P1-03.MAX = TRUE + TRUE + FALSE"}),
         0,
         {{2, "VAL", 31}, {2, "MAX", 4}, {3, "VAL", 2}, {3, "MAX", 2}}},
        {"32-bit wrap", lines({"N", "SET P1-02.VAL = 2147483647 + 1"}), 0, {{2, "VAL", INT32_MIN}}},
        {"groups are expressions of their own",
         lines({"N", "SET P1-02.VAL = 2 + (3 * 4)", "SET P1-03.VAL = ()"}),
         0,
         {{2, "VAL", 14}, {3, "VAL", 1}}},
        {"unknown operators leave the value",
         lines({"N", "SET P1-02.VAL = 3 ELSE 9", "SET P1-03.VAL = 4 +"}),
         0,
         {{2, "VAL", 3}, {3, "VAL", 4}}},
        {"reads see pending values",
         lines({"N", "SET P1-02.VAL = 40", "SET P1-03.VAL = VAL P1-02.VAL + 1",
                "SET P1-03.MAX = VAL P1-02.NOPE + VAL Z1-01.VAL + VAL P1-02.RFL"}),
         0,
         {{2, "VAL", 40}, {3, "VAL", 41}, {3, "MAX", 0}}},
        {"lower case is upper-cased", lines({"n", "set p1-02.val = 0x10"}), 0, {{2, "VAL", 16}}},
        {"tab does not separate tokens", lines({"N", "SET\tP1-02.VAL = 3"}), 0, {{2, "VAL", 5}}},
        {"a lone LF does not end a line",
         QStringLiteral("N\r\nSET P1-02.VAL = 3\nSET P1-03.VAL = 4"),
         0,
         {{2, "VAL", 0}, {3, "VAL", 3}}},
        {"unknown field or parameter continues",
         lines({"N", "SET P1-02.FOO = 3", "SET Z9-99.VAL = 1", "SET P1-03.VAL = 7"}),
         SCRIPT_ERROR_WRITE,
         {{3, "VAL", 7}}},
        {"unmatched parenthesis is an empty operand", lines({"N", "SET P1-02.VAL = 4 * (2 + 1"}), 0, {{2, "VAL", 4}}},
        {"unknown keywords are ignored",
         lines({"N", "FOO P1-02.VAL = 3", "SET P1-03.VAL = 2"}),
         0,
         {{2, "VAL", 5}, {3, "VAL", 2}}},
        {"if true",
         lines({"N", "IF VAL P1-01.VAL == 10 THEN", "SET P1-02.VAL = 1", "ELSE", "SET P1-02.VAL = 2", "ENDIF",
                "SET P1-03.VAL = 9"}),
         0,
         {{2, "VAL", 1}, {3, "VAL", 9}}},
        {"if false",
         lines({"N", "IF 0 THEN", "SET P1-02.VAL = 1", "ELSE", "SET P1-02.VAL = 2", "ENDIF"}),
         0,
         {{2, "VAL", 2}}},
        {"branch on the same line",
         lines({"N", "IF 1 THEN SET P1-02.VAL = 4", "ENDIF", "SET P1-03.VAL = 8"}),
         0,
         {{2, "VAL", 4}, {3, "VAL", 8}}},
        {"condition over two lines",
         lines({"N", "IF 1 ", "== 1 THEN", "SET P1-02.VAL = 6", "ENDIF"}),
         0,
         {{2, "VAL", 6}}},
        {"else if, second branch",
         lines({"N", "IF 0 THEN", "SET P1-02.VAL = 1", "ELSE IF 1 THEN", "SET P1-02.VAL = 2", "ELSE",
                "SET P1-02.VAL = 3", "ENDIF", "SET P1-03.VAL = 9"}),
         0,
         {{2, "VAL", 2}, {3, "VAL", 9}}},
        {"else if, first branch",
         lines({"N", "IF 1 THEN", "SET P1-02.VAL = 1", "ELSE IF 1 THEN", "SET P1-02.VAL = 2", "ELSE",
                "SET P1-02.VAL = 3", "ENDIF", "SET P1-03.VAL = 9"}),
         0,
         {{2, "VAL", 1}, {3, "VAL", 9}}},
        {"else if, last branch",
         lines({"N", "IF 0 THEN", "SET P1-02.VAL = 1", "ELSE IF 0 THEN", "SET P1-02.VAL = 2", "ELSE",
                "SET P1-02.VAL = 3", "ENDIF", "SET P1-03.VAL = 9"}),
         0,
         {{2, "VAL", 3}, {3, "VAL", 9}}},
        {"an if in a skipped branch keeps its own endif",
         lines({"N", "IF 0 THEN", "IF 1 THEN", "SET P1-02.VAL = 1", "ENDIF", "SET P1-02.VAL = 2", "ENDIF",
                "SET P1-03.VAL = 9"}),
         0,
         {{2, "VAL", 5}, {3, "VAL", 9}}},
        {"condition 2 stops",
         lines({"N", "IF 2 THEN", "SET P1-02.VAL = 1", "ENDIF", "SET P1-03.VAL = 9"}),
         SCRIPT_ERROR_CONDITION,
         {{2, "VAL", 5}, {3, "VAL", 3}}},
        {"failing condition stops",
         lines({"N", "IF 1 + (", "THEN", "SET P1-02.VAL = 1", "ENDIF"}),
         SCRIPT_ERROR_CONDITION,
         {{2, "VAL", 5}}},
        {"missing then stops",
         lines({"N", "SET P1-02.VAL = 1", "IF 1", "SET P1-03.VAL = 9"}),
         SCRIPT_ERROR_MISSING_THEN,
         {{2, "VAL", 1}, {3, "VAL", 3}}},
        {"an error in a branch stops",
         lines({"N", "IF 1 THEN", "CALL X9-99", "ENDIF", "SET P1-03.VAL = 9"}),
         SCRIPT_ERROR_CALL_UNKNOWN,
         {{3, "VAL", 3}}},
        {"a continuing code of a branch ends the enclosing level",
         lines({"N", "IF 1 THEN", "SET Z9-99.VAL = 1", "SET P1-02.VAL = 1", "ENDIF", "SET P1-03.VAL = 9"}),
         SCRIPT_ERROR_WRITE,
         {{2, "VAL", 1}, {3, "VAL", 3}}},
        {"endcal ends the script",
         lines({"N", "SET P1-02.VAL = 1", "ENDCAL", "SET P1-03.VAL = 9"}),
         0,
         {{2, "VAL", 1}, {3, "VAL", 3}}},
        {"integer registers",
         lines({"N", "REG R1", "REGSET R1 = 5", "SET P1-02.VAL = REGVAL R1 * 2", "SET P1-03.VAL = REGVAL NOPE + 3"}),
         0,
         {{2, "VAL", 10}, {3, "VAL", 3}}},
        {"setting an undeclared register continues",
         lines({"N", "REGSET NOPE = 5", "SET P1-02.VAL = 8"}),
         SCRIPT_ERROR_WRITE,
         {{2, "VAL", 8}}},
        {"float statements",
         lines({"N", "FREG F", "FREGSET F = 70000.5", "FSETS P1-02.VAL = FREGVAL F", "FSETL P1-02.MAX = FREGVAL F",
                "FSETS P1-03.VAL = 0 - 3.7", "FSETL P1-03.MAX = 7 / 2 + TRUE"}),
         0,
         {{2, "VAL", 65535}, {2, "MAX", 70000}, {3, "VAL", -3}, {3, "MAX", 4}}},
        {"float division by zero", lines({"N", "FSETL P1-02.VAL = 5 / 0 + 2"}), 0, {{2, "VAL", 2}}},
        {"allval scales four values",
         lines({"N", "ALLVAL (P1-02 * 10)"}),
         0,
         {{2, "VAL", 50}, {2, "MIN", 0}, {2, "MAX", 1000}, {2, "DEF", 50}}},
        {"allval by zero changes nothing",
         lines({"N", "ALLVAL (P1-02 / 0)", "ALLVAL (P1-03 / 2)"}),
         0,
         {{2, "VAL", 5}, {2, "MAX", 100}, {3, "VAL", 1}, {3, "MIN", -1}, {3, "MAX", 25}}},
        {"allval with a wrong operator continues",
         lines({"N", "ALLVAL (P1-02 + 2)", "SET P1-03.VAL = 1"}),
         SCRIPT_ERROR_ALLVAL,
         {{2, "VAL", 5}, {3, "VAL", 1}}},
        {"allval of an unknown parameter is skipped", lines({"N", "ALLVAL (Z9-99 * 2)"}), 0, {}},
        {"allvalf rounds half away from zero",
         lines({"N", "ALLVALF (P1-03 * 1.5)"}),
         0,
         {{3, "VAL", 5}, {3, "MIN", -5}, {3, "MAX", 75}}},
        {"allvalf with a wrong operator continues",
         lines({"N", "ALLVALF (P1-03 - 1.5)", "SET P1-02.VAL = 1"}),
         SCRIPT_ERROR_ALLVALF,
         {{3, "VAL", 3}, {2, "VAL", 1}}},
        {"alldisp", lines({"N", "ALLDISP REF"}), 0, {{1, "DISP", 2}, {2, "DISP", 2}, {6, "DISP", 0}}},
        {"alldisp nondisp", lines({"N", "ALLDISP NONDISP"}), 0, {{2, "DISP", 0}}},
        {"alldisp any word", lines({"N", "ALLDISP SHOW"}), 0, {{2, "DISP", 1}}},
        {"access of an unknown parameter continues",
         lines({"N", "ACCESS (Z9-99 0000)", "SET P1-02.VAL = 3"}),
         SCRIPT_ERROR_ACCESS_UNKNOWN,
         {{2, "VAL", 3}}},
        {"trace changes nothing",
         lines({"N", "TRACE TEXT HELLO", "TRACE VAL P1-02.VAL", "SET P1-02.VAL = 2"}),
         0,
         {{2, "VAL", 2}}},
    };
    for (const ScriptCase& c : cases) {
        // Each case needs fresh parameters and registers; otherwise values set by the previous
        // script would be the starting values of the next.
        SetUp();
        // Adds the case's description to a failure message, since all cases share the same EXPECT
        // lines.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.script), c.code);
        for (const Expect& e : c.expect)
            EXPECT_EQ(pending(prm(e.index), e.field), e.value) << e.index << "." << e.field;
    }
}

TEST_F(ScriptEngine, ProposalsAreOnlyPendingAndMarkTheirParameter)
{
    // 77 is a real change, 3 equals what P1-03 already holds, and UNITID is a second counted write
    // to P1-02. The counter of 1 below therefore shows that two writes in one run count once.
    EXPECT_EQ(run(lines({"N", "SET P1-02.VAL = 77", "SET P1-03.VAL = 3", "SET P1-02.UNITID = 4"})), 0);
    // The current half keeps 5, although 77 is pending.
    EXPECT_EQ(prm(2).Actual_Value.Value(), 5);
    EXPECT_EQ(prm(2).Actual_Value.ScriptValue, 77);
    EXPECT_TRUE(prm(2).Parameter_Modified_By_Script);
    // The same value as the pending one is no change.
    EXPECT_FALSE(prm(3).Parameter_Modified_By_Script);
    // Counted writes (VAL, UNITID) raise Dependent_Counter once per run, also when unchanged.
    EXPECT_EQ(prm(2).Dependent_Counter, 1);
    EXPECT_EQ(prm(3).Dependent_Counter, 1);
    EXPECT_EQ(prm(1).Dependent_Counter, 0);
    EXPECT_EQ(prm(4).Dependent_Counter, 0);
    // Nothing to run.
    prm(4).Script = lines({"N", "SET P1-02.VAL = 1"});
    // Set by hand, because run() would turn the flag on. The text would write 1, so the 77 that
    // remains proves it was not executed.
    prm(4).Script_Available = false;
    EXPECT_EQ(ExecuteScript(1, 0, table, 6, 4, nullptr), 0);
    EXPECT_EQ(prm(2).Actual_Value.ScriptValue, 77);
    EXPECT_EQ(run(QString()), 0);
    // An index beyond the count of six is answered with 0, just like a missing script.
    EXPECT_EQ(ExecuteScript(1, 0, table, 6, 4999, nullptr), 0);
}

// RFL and the access text have no pending half: the script writes Change_Flag and Control_Display
// directly, so the checks read the fields themselves. The access text starts as "5555" from add().
TEST_F(ScriptEngine, PlainFieldsChangeAtOnce)
{
    EXPECT_EQ(run(lines({"N", "SET P1-02.RFL = 1", "ACCESS (P1-03 0033)", "SET P1-04.VAL = VAL P1-02.RFL + 2"})), 0);
    EXPECT_EQ(prm(2).Change_Flag, 1);
    EXPECT_TRUE(prm(2).Parameter_Modified_By_Script);
    EXPECT_EQ(prm(3).Control_Display, u"0033");
    EXPECT_EQ(prm(4).Actual_Value.ScriptValue, 2); // RFL reads as 0
}

TEST_F(ScriptEngine, CallsRunOtherScripts)
{
    // Three things in one called script: a write the caller must see, a write that fails but lets
    // the script go on, and an ENDCAL that keeps P1-03 from becoming 1.
    script(4, lines({"CAL_P1-04", "SET P1-02.VAL = 44", "SET Z9-99.VAL = 1", "ENDCAL", "SET P1-03.VAL = 1"}));
    // The result is 0 although the called script had a failed write: that code is not handed up to
    // the caller. P1-03 ends at 44 because the caller reads the pending value left by the call.
    EXPECT_EQ(run(lines({"CAL_P1-01", "CALL P1-04", "SET P1-03.VAL = VAL P1-02.VAL"})), 0);
    EXPECT_EQ(started, QStringList({u"CAL_P1-01"_qs, u"CAL_P1-04"_qs}));
    EXPECT_EQ(prm(2).Actual_Value.ScriptValue, 44);
    EXPECT_EQ(prm(3).Actual_Value.ScriptValue, 44);

    // An ENDCAL in a skipped branch still ends the called script.
    SetUp();
    script(4, lines({"CAL_P1-04", "IF 0 THEN", "ENDCAL", "ENDIF", "SET P1-02.VAL = 9", "ENDCAL"}));
    EXPECT_EQ(run(lines({"N", "CALL P1-04", "SET P1-03.VAL = 8"})), 0);
    EXPECT_EQ(prm(2).Actual_Value.ScriptValue, 5);
    // ENDCAL ended only the called script; the caller went on with its next line.
    EXPECT_EQ(prm(3).Actual_Value.ScriptValue, 8);
}

TEST_F(ScriptEngine, EndlessCallsEndTheRunWithAnError)
{
    // The script calls itself on its last line, so only the nesting limit can end it.
    script(4, lines({"LOOP", "SET P1-02.VAL = VAL P1-02.VAL + 1", "CALL P1-04"}));
    EXPECT_EQ(run(lines({"N", "CALL P1-04", "SET P1-03.VAL = 9"})), SCRIPT_ERROR_NESTING);
    // Still the starting value: the nesting error stops the outer script too, not just the
    // innermost call.
    EXPECT_EQ(prm(3).Actual_Value.ScriptValue, 3);
    // The main script counts as one of the levels, since its name is in the list as well.
    EXPECT_EQ(started.size(), kScriptMaxCallNesting);

    // Conditions nested without end.
    SetUp();
    QString deep = QStringLiteral("N");
    // No ENDIF is needed, because the limit is reached on the way down. Nested conditions report
    // the same code as nested calls.
    for (int i = 0; i < 1000; ++i)
        deep += QStringLiteral("\r\nIF 1 THEN");
    EXPECT_EQ(run(deep), SCRIPT_ERROR_NESTING);
}

TEST_F(ScriptEngine, RegistersOutliveARun)
{
    EXPECT_EQ(run(lines({"N", "REG KEEP", "REGSET KEEP = 9"})), 0);
    // Declaring a name that already exists keeps its value, so the 9 of the previous run is read
    // back.
    EXPECT_EQ(run(lines({"N", "REG KEEP", "SET P1-02.VAL = REGVAL KEEP"})), 0);
    EXPECT_EQ(prm(2).Actual_Value.ScriptValue, 9);

    // The 41st name replaces register 40 and resets its value.
    QStringList text{u"N"_qs};
    // R2 to R40 are 39 names; with KEEP from the earlier runs that makes 40, so all places are
    // taken.
    for (int i = 2; i <= 40; ++i)
        text << QStringLiteral("REG R%1").arg(i);
    // R40 is set to 7 and then loses its place to R41. The sum is 0 for the vanished R40, 0 for
    // the reset R41 and 9 for KEEP, which gives 9; a leftover 7 would show up in it.
    text << u"REGSET R40 = 7"_qs << u"REG R41"_qs << u"SET P1-02.VAL = REGVAL R40 + REGVAL R41 + REGVAL KEEP"_qs;
    text << u"REGSET R41 = 4"_qs << u"SET P1-03.VAL = REGVAL R41"_qs;
    EXPECT_EQ(run(text.join(u"\r\n"_qs)), 0);
    EXPECT_EQ(prm(2).Actual_Value.ScriptValue, 9);
    EXPECT_EQ(prm(3).Actual_Value.ScriptValue, 4);
}

TEST_F(ScriptEngine, TableReferencesApplyRows)
{
    // Rows keyed by the named parameter's pending value (P1-03: 3).
    tables.tables[{1, 3, 2}] = {row(102, 40, 80), row(999, 1), row(103, {}, {}, -5), row(104, {})};
    // TBL(1 2 P1-03) asks for table 1, group 2 and set value 3. The row for 999 matches no
    // parameter and is passed over without an error code.
    EXPECT_EQ(run(lines({"N", "REF TBL(1 2 P1-03)"})), 0);
    EXPECT_EQ(prm(2).Actual_Value.ScriptValue, 40);
    // REF writes a row's value to both the actual and the default value; the two variants below
    // write only one of them.
    EXPECT_EQ(prm(2).default_value.ScriptValue, 40);
    EXPECT_EQ(prm(2).Max.ScriptValue, 80);
    EXPECT_EQ(prm(3).Min.ScriptValue, -5);
    // Each kind of reference marks the parameters it touches with its own bit: 1 for REF, 2 for
    // REFINIT, 4 for REFVAL.
    EXPECT_EQ(prm(2).PrmDependency, 1);
    EXPECT_EQ(prm(4).PrmDependency, 1); // the bit even without a present flag
    EXPECT_EQ(prm(1).PrmDependency, 0);

    SetUp();
    tables.tables[{5, 3, 0}] = {row(102, 40)};
    EXPECT_EQ(run(lines({"N", "REFINIT X(5 0 P1-03)"})), 0);
    // REFINIT leaves the actual value at 5 and changes only the default.
    EXPECT_EQ(prm(2).Actual_Value.ScriptValue, 5);
    EXPECT_EQ(prm(2).default_value.ScriptValue, 40);
    EXPECT_EQ(prm(2).PrmDependency, 2);

    SetUp();
    tables.tables[{3, 3, 0}] = {row(102, 40)};
    EXPECT_EQ(run(lines({"N", "REFVAL X(3 0 P1-03)"})), 0);
    EXPECT_EQ(prm(2).Actual_Value.ScriptValue, 40);
    // The reverse of REFINIT: the actual value becomes 40 and the default stays at 5.
    EXPECT_EQ(prm(2).default_value.ScriptValue, 5);
    EXPECT_EQ(prm(2).PrmDependency, 4);

    // Keys are expressions; no rows changes nothing.
    SetUp();
    EXPECT_EQ(run(lines({"N", "REF X(0X7 REGVAL P1-03)", "DREF X(1 0 P1-03)"})), 0);
    // Each of the two statements asks for its count once, so an empty result is not asked for
    // again.
    EXPECT_EQ(tables.queries, 2);
    EXPECT_FALSE(prm(2).Parameter_Modified_By_Script);
}

TEST_F(ScriptEngine, TableReferenceFailuresStop)
{
    // In order: a missing key, an unknown parameter, no parentheses, and a parenthesis that is not
    // closed.
    for (const char* bad : {"REF X(1 P1-03)", "REF X(1 2 Z9-99)", "REF X 1 2 P1-03", "REF X(1 2 P1-03"}) {
        SetUp();
        EXPECT_EQ(run(lines({"N", bad, "SET P1-02.VAL = 1"})), SCRIPT_ERROR_TABLE_PARSE) << bad;
        EXPECT_EQ(prm(2).Actual_Value.ScriptValue, 5) << bad;
    }
    SetUp();
    tables.throwOnQuery = true;
    // The exception from the table source does not leave ExecuteScript; it comes back as a code,
    // and the script stops before the SET.
    EXPECT_EQ(run(lines({"N", "REF X(1 2 P1-03)", "SET P1-02.VAL = 1"})), SCRIPT_ERROR_TABLE_APPLY);
    EXPECT_EQ(prm(2).Actual_Value.ScriptValue, 5);
}

TEST_F(ScriptEngine, DependentRunsSeeThePreviousValue)
{
    script(2, lines({"DEP_P1-02", "SET P1-03.VAL = VAL P1-02.VAL + 100"}));
    // The dependent script runs before the new value is stored: it reads 5 and writes 5 + 100 =
    // 105 to P1-03, and only then does P1-02 become 7.
    EXPECT_EQ(run(lines({"N", "SETDEP P1-02.VAL = 7"})), 0);
    EXPECT_EQ(prm(3).Actual_Value.ScriptValue, 105);
    EXPECT_EQ(prm(2).Actual_Value.ScriptValue, 7);
    EXPECT_EQ(started, QStringList({u"N"_qs, u"DEP_P1-02"_qs}));

    // The same value runs nothing; REFDEP runs for a changing row.
    SetUp();
    script(2, lines({"DEP_P1-02", "SET P1-03.VAL = VAL P1-02.VAL + 100"}));
    tables.tables[{2, 3, 1}] = {row(102, 9)};
    // SETDEP with 5 changes nothing and starts nothing. The row then changes P1-02 from 5 to 9, so
    // the single DEP_P1-02 in the list belongs to REFDEP.
    EXPECT_EQ(run(lines({"N", "SETDEP P1-02.VAL = 5", "REFDEP X(2 1 P1-03)"})), 0);
    EXPECT_EQ(started, QStringList({u"N"_qs, u"DEP_P1-02"_qs}));
    EXPECT_EQ(prm(3).Actual_Value.ScriptValue, 105);
    EXPECT_EQ(prm(2).Actual_Value.ScriptValue, 9);
}

TEST_F(ScriptEngine, ThirteenthNestedDependentRunFails)
{
    // The script proposes a new value for its own parameter, so each dependent run starts another
    // one inside itself.
    script(2, lines({"DEP", "SETDEP P1-02.VAL = VAL P1-02.VAL + 1"}));
    EXPECT_EQ(run(lines({"N", "SETDEP P1-02.VAL = 1", "SET P1-03.VAL = 9"})), SCRIPT_ERROR_WRITE);
    // Twelve runs are started and the thirteenth is refused. From SETDEP this is a write error,
    // after which the main script goes on and sets P1-03 to 9.
    EXPECT_EQ(started.count(u"DEP"_qs), 12);
    EXPECT_EQ(prm(3).Actual_Value.ScriptValue, 9);

    SetUp();
    script(2, lines({"DEP", "SETDEP P1-02.VAL = VAL P1-02.VAL + 1"}));
    tables.tables[{1, 3, 0}] = {row(102, 50)};
    // The same refusal reached through REFDEP is a table error, which stops the script; P1-03
    // keeps its 3.
    EXPECT_EQ(run(lines({"N", "REFDEP X(1 0 P1-03)", "SET P1-03.VAL = 9"})), SCRIPT_ERROR_TABLE_APPLY);
    EXPECT_EQ(prm(2).Actual_Value.ScriptValue, 50); // the rows are applied all the same
    EXPECT_EQ(prm(3).Actual_Value.ScriptValue, 3);
}

TEST_F(ScriptEngine, AFailedDependentRunLeavesLaterOnesPossible)
{
    // Every dependent run of P1-02 fails; the one of P1-03 after them must still run.
    script(2, lines({"DEP_P1-02", "SET Z9-99.VAL = 1"}));
    script(3, lines({"DEP_P1-03", "SET P1-04.VAL = 7"}));
    QStringList text{u"N"_qs};
    // The values 101 to 114 all differ, so each line starts a dependent run. Fourteen is more than
    // the twelve levels allowed: if a failed run did not give its level back, the later runs would
    // be refused.
    for (int i = 1; i <= 14; ++i)
        text << QStringLiteral("SETDEP P1-02.VAL = %1").arg(100 + i);
    text << u"SETDEP P1-03.VAL = 9"_qs;
    // The code of the failed runs is kept to the end, even though the last statement succeeds.
    EXPECT_EQ(run(text.join(u"\r\n"_qs)), SCRIPT_ERROR_WRITE);
    EXPECT_EQ(started.count(u"DEP_P1-02"_qs), 14);
    EXPECT_EQ(started.count(u"DEP_P1-03"_qs), 1);
    EXPECT_EQ(prm(4).Actual_Value.ScriptValue, 7);
    EXPECT_EQ(prm(3).Actual_Value.ScriptValue, 9);
}

TEST_F(ScriptEngine, ScriptsThatMultiplyTheirWorkEndWithinTheStepBudget)
{
    // A calls B; B sets A's value to changing values, each a dependent run of A.
    struct Shape {
        const char* what;
        QString a;
        QString b;
    };
    const std::vector<Shape> shapes = {
        {"three values", lines({"CAL_P1-01", "CALL P1-04"}),
         lines({"CAL_P1-04", "SETDEP P1-01.VAL = 1", "SETDEP P1-01.VAL = 2", "SETDEP P1-01.VAL = 3"})},
        {"two calls, six values", lines({"CAL_P1-01", "CALL P1-04", "CALL P1-04"}),
         lines({"CAL_P1-04", "SETDEP P1-01.VAL = 1", "SETDEP P1-01.VAL = 2", "SETDEP P1-01.VAL = 3",
                "SETDEP P1-01.VAL = 1", "SETDEP P1-01.VAL = 2", "SETDEP P1-01.VAL = 3"})},
        {"table rows", lines({"CAL_P1-01", "CALL P1-04"}),
         lines({"CAL_P1-04", "REFDEP X(1 0 P1-03)", "REFDEP X(1 1 P1-03)", "REFDEP X(1 2 P1-03)"})},
    };
    for (const Shape& shape : shapes) {
        SetUp();
        SCOPED_TRACE(shape.what);
        // One row per group, all for P1-01 with the values 20, 21 and 22, so successive REFDEP
        // lines change the value each time. The first two shapes do not use them.
        for (int group = 0; group < 3; ++group)
            tables.tables[{1, 3, group}] = {row(101, 20 + group)};
        script(4, shape.b);
        // The nesting limits do not bound this work by themselves: three dependent runs at each of
        // twelve levels could reach 3^12 = 531441 runs. The step budget ends the run with its own
        // code.
        EXPECT_EQ(run(shape.a), SCRIPT_ERROR_TOO_MUCH_WORK);
        EXPECT_LE(ScriptStepsOfLastRun(), kScriptMaxSteps);
        EXPECT_LT(started.size(), kScriptMaxSteps);
    }

    // A long script that does little per line is not cut short.
    SetUp();
    QStringList text{u"N"_qs};
    // Each line adds 1 to the pending value left by the line before, so the final sum also proves
    // that no line was skipped.
    for (int i = 0; i < kScriptMaxSteps / 2; ++i)
        text << u"SET P1-02.VAL = VAL P1-02.VAL + 1"_qs;
    EXPECT_EQ(run(text.join(u"\r\n"_qs)), 0);
    EXPECT_EQ(prm(2).Actual_Value.ScriptValue, 5 + kScriptMaxSteps / 2);
}

TEST_F(ScriptEngine, LookupsCoverTheCountedEntriesOnly)
{
    // Entry 3 is empty: the parameters after it are still found by number and by ID.
    table[3] = nullptr;
    // The reference names P1-02, whose pending value is 5, so the set value in the key is 5 and
    // not the 3 used elsewhere.
    tables.tables[{1, 5, 0}] = {row(509, 44)};
    EXPECT_EQ(run(lines({"N", "SET P1-04.VAL = 8", "REF X(1 0 P1-02)"})), 0);
    EXPECT_EQ(prm(4).Actual_Value.ScriptValue, 8);
    EXPECT_EQ(prm(5).Actual_Value.ScriptValue, 44);

    // Entry 6 (Q1-01) lies beyond the count of five: neither number nor ID finds it.
    SetUp();
    tables.tables[{1, 5, 0}] = {row(100001, 55)};
    script(1, lines({"N", "REF X(1 0 P1-02)", "SET Q1-01.MAX = 9"}));
    // Called directly because run() passes the full count of six. The row for ID 100001 is skipped
    // silently, and the write error comes from the SET.
    EXPECT_EQ(ExecuteScript(1, 0, table, 5, 1, nullptr), SCRIPT_ERROR_WRITE);
    EXPECT_EQ(prm(6).Actual_Value.ScriptValue, 0);
    EXPECT_EQ(prm(6).Max.ScriptValue, 1000);
    EXPECT_FALSE(prm(6).Parameter_Modified_By_Script);

    // The first of two entries with one number is the one found, whatever its case.
    SetUp();
    // Becomes entry 7, with the same number as entry 2 in lower case.
    add(u"p1-02", 999, 0);
    EXPECT_EQ(run(lines({"N", "SET P1-02.VAL = 3"})), 0);
    EXPECT_EQ(prm(2).Actual_Value.ScriptValue, 3);
    EXPECT_EQ(prm(7).Actual_Value.ScriptValue, 0);
}

TEST_F(ScriptEngine, CallsThatNeverEndAreTracedWithoutCost)
{
    // Each call leaves the call depth raised (no ENDCAL); each change of the
    // traced E1-09 then traces the call stack.
    script(4, lines({"NO_END", "SET P1-02.VAL = 1"}));
    QStringList text{u"N"_qs};
    // E1-09 starts at 0 and gets 1, 2, 3 and so on, so every write is a change and is traced.
    for (int i = 0; i < 10000; ++i)
        text << u"CALL P1-04"_qs << QStringLiteral("SET E1-09.VAL = %1").arg(i + 1);
    QElapsedTimer clock;
    clock.start();
    // The result 0 shows that 10000 calls made one after another are not taken for endless
    // nesting.
    EXPECT_EQ(run(text.join(u"\r\n"_qs)), 0);
    EXPECT_LT(clock.elapsed(), 10000); // a generous bound: tracing a stack as deep as the calls took minutes
    EXPECT_EQ(prm(5).Actual_Value.ScriptValue, 10000);
    EXPECT_LE(ScriptStepsOfLastRun(), kScriptMaxSteps);
}

} // namespace
