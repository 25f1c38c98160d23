// The drive conversion on drive databases: a fixture with one rule row of
// each type converting a drive of series A into series B with its log, the
// checks and questions of Go!, what a Cancel or a failed build leaves, and a
// conversion between two software versions of the shipped database whose
// project is saved and opened again.

#include "DriveLoadFixture.h"

#include "ShippedDriveDatabase.h"
#include "TestSupport.h"
#include "files/ConversionRules.h"
#include "files/DriveConversion.h"
#include "files/FileProject.h"
#include "model/CatalogueLookups.h"
#include "model/ConversionData.h"
#include "model/DriveRecordBackup.h"
#include "model/DrvDatabase.h"
#include "model/ParameterLookup.h"
#include "model/ProgramGlobals.h"
#include "model/SetupOptions.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <QFile>
#include <QFileInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace load_test;

namespace
{

// One parameter row in short form. Limits, default and values are raw integers; the unit gives the
// scale, so 40000 in 0.01 Hz is 400.00 Hz. The fields after def have defaults, so that a plain row
// can stop there.
struct Prm {
    int id;
    const char* number;
    const char* name;
    int address;
    int min, max, def;
    // Ids 0 and 3 to 7 are defined in kUnits. Id 1 appears in the log as Hertz and id 2 as Volt.
    int unit = 0;
    int dispType = 1;
    // Tells the program what part a parameter plays whatever its number. E1-04 carries 41 in
    // series A, and its 60.00 Hz is what the conversion from % to Hz works with.
    int fixedId = 0;
    // L1-01 of series B has "F555" instead, which makes the conversion skip it as moved to factory
    // mode.
    const char* controlDisp = "5555";
    // Joins a parameter to its selection rows: A1-02 has 21, the id that seriesB gives to its
    // selections "V/f" and "Vector".
    int selectId = 0;
};

QString parametersSql(const QString& series, std::initializer_list<Prm> list)
{
    QString sql;
    for (const Prm& p : list) {
        // Starts from a fresh row each time, so a field that isn't copied below keeps the default
        // of ParameterRow.
        ParameterRow r;
        r.id = p.id;
        r.number = QString::fromLatin1(p.number);
        r.name = QString::fromLatin1(p.name);
        r.address = p.address;
        r.minimum = p.min;
        r.maximum = p.max;
        r.def = p.def;
        r.unit = p.unit;
        r.dispType = p.dispType;
        r.fixedId = p.fixedId;
        r.controlDisp = QString::fromLatin1(p.controlDisp);
        r.selectId = p.selectId;
        sql += parameterSql(series, r);
    }
    return sql;
}

// The roles every drive of the fixture has.
std::initializer_list<Prm> rolePrms()
{
    // Has to be static. An initializer_list only points at its elements, and returning a local one
    // would leave the caller with a dangling pointer.
    static const std::initializer_list<Prm> roles = {
        {101, "A1-01", "Access Level", 0x101, 0, 2, 2, 0, 1, 2},
        {102, "A1-02", "Control Method", 0x102, 0, 8, 0, 0, 1, 1, "5555", 21},
        {106, "A1-06", "Init Mode", 0x106, 0, 3, 0, 0, 1, 6},
        {401, "o2-04", "Drive Model", 0x508, 0, 255, 0, 0, 1, 7},
    };
    return roles;
}

// Units: 0 none, 3 s (0.1), 4 % (0.1), 5 kW, 6 HP (0.01), 7 a gain (0.01).
const QString kUnits = QStringLiteral(
    "INSERT INTO Units (UnitID, UnitNameID, UnitName, Unit, UnitCoef, UnitDigit) VALUES\n"
    "  (0, 0, '', '', 1.0, 0), (3, 3, 's', 's', 0.1, 1), (4, 4, '%', '%', 0.1, 1), (5, 5, 'kW', 'kW', 0.01, 2),\n"
    "  (6, 6, 'HP', 'HP', 0.01, 2), (7, 7, 'x', 'x', 0.01, 2);\n");

// Series B (id 8): versions 2000 and 200, models of kVA 3 and 5, the control
// methods and initialization modes of series A.
QString seriesB()
{
    // Version 200 is the start of "2000" and is there to show that versions are matched whole. B
    // offers the control methods 0 and 2 and the initialization modes 1 and 2; the refusal tests
    // pick values outside these. The model sizes 3 and 5 are the two that the size rows of
    // conversionSql lead to.
    return db_test::seriesSql("B", 8, {"2000:0", "200:0"}, 2) +
           "INSERT INTO B_InvForm (InverterID, kVAval, FormName, Capacity, Voltage) VALUES\n"
           "  (8, 3, 'B-3', '0.75', 200), (8, 5, 'B-5', '1.5', 200);\n"
           "INSERT INTO InvControlInit (InverterID, FlashID, ControlPosition, DataValue, InitName, DefaultValue, "
           "DefaultVisible) VALUES (8, 0, 1, 0, 'V/f', 1, 1), (8, 0, 2, 2, 'Vector', 0, 1);\n"
           "INSERT INTO InvLocalInit (InverterID, FlashID, VerMin, InitNameID, InitName, DefaultValue, "
           "DefaultVisible) VALUES (8, NULL, 1, 2, 'Europe', 0, 1), (8, NULL, 0, 1, 'America', 1, 1);\n" +
           selectionSql("B", 1, 21, "0", "V/f") + selectionSql("B", 2, 21, "2", "Vector");
}

QString sourceParameters()
{
    // Series A holds a parameter for each rule row, and some without one: L1-01, L2-01, L3-01,
    // L4-01 and L5-01 have no rule and show what happens by number alone. E1-04 has no rule
    // either; it is needed as the maximum frequency for H3-02.
    QString sql = parametersSql("A", rolePrms());
    sql += parametersSql("A", {
                                  {201, "b1-01", "Frequency Reference", 0x180, 0, 40000, 0, 1},
                                  {202, "b1-02", "Jog Frequency", 0x181, 0, 40000, 0, 1},
                                  {203, "b1-03", "Option Bits", 0x182, 0, 255, 0, 0, 5},
                                  {211, "A2-01", "User Parameter 1", 0x170, 0, 65535, 0, 0, 2005},
                                  {301, "C1-01", "Acceleration Time 1", 0x200, 0, 6000, 100, 3},
                                  {302, "C1-02", "Deceleration Time 1", 0x201, 0, 6000, 100, 3},
                                  {501, "E1-04", "Maximum Output Frequency", 0x303, 0, 40000, 6000, 1, 1, 41},
                                  {601, "H3-02", "A1 Gain", 0x411, 0, 10000, 1000, 4},
                                  {311, "C2-01", "S-Curve Gain", 0x20B, 0, 1000, 100, 7},
                                  {511, "E2-11", "Motor Rated Power", 0x318, 0, 100000, 40, 5},
                                  {221, "b5-01", "PID Mode", 0x1A5, 0, 9, 0},
                                  {231, "d1-01", "Multi-Function Setting", 0x280, 0, 39999, 0},
                                  {521, "E1-01", "Input Voltage", 0x300, 0, 255, 200, 2},
                                  {611, "H1-01", "Terminal S1 Function", 0x400, 0, 255, 0},
                                  {612, "H1-02", "Terminal S2 Function", 0x401, 0, 255, 0},
                                  {701, "L1-01", "Motor Overload Protection", 0x480, 0, 4, 0},
                                  {702, "L2-01", "Momentary Power Loss Time", 0x485, 0, 100, 0, 3},
                                  {703, "L3-01", "Stall Prevention Selection", 0x48F, 0, 2, 0},
                                  {704, "L4-01", "Speed Agreement Level", 0x499, 0, 40000, 0, 1},
                                  {705, "L5-01", "Number of Restarts", 0x49E, 0, 10, 0},
                              });
    return sql;
}

QString targetParameters()
{
    // The differences from series A are what the tests rest on. E2-11 is in HP instead of kW,
    // L2-01 ends at raw 10 instead of 100, and L5-01 has the default 5 instead of 0. H1-02 and
    // L3-01 don't exist here, and H3-12, C2-11 and d1-02 to d1-04 take values from sources with
    // other numbers.
    QString sql = parametersSql("B", rolePrms());
    sql += parametersSql("B", {
                                  {201, "b1-01", "Frequency Reference", 0x180, 0, 40000, 0, 1},
                                  {202, "b1-02", "Jog Frequency", 0x181, 0, 40000, 600, 1},
                                  {203, "b1-03", "Option Bits", 0x182, 0, 255, 0, 0, 5},
                                  {211, "A2-01", "User Parameter 1", 0x170, 0, 65535, 0, 0, 2005},
                                  {301, "C1-01", "Acceleration Time 1", 0x200, 0, 6000, 100, 3},
                                  {302, "C1-02", "Deceleration Time 1", 0x201, 0, 6000, 100, 3},
                                  {602, "H3-12", "A1 Frequency Level", 0x41A, 0, 40000, 0, 1},
                                  {312, "C2-11", "S-Curve Percent", 0x20C, 0, 1000, 1000, 4},
                                  {511, "E2-11", "Motor Rated Power", 0x318, 0, 100000, 50, 6},
                                  {221, "b5-01", "PID Mode", 0x1A5, 0, 9, 0},
                                  {232, "d1-02", "Reference 2", 0x281, 0, 40000, 0},
                                  {233, "d1-03", "Reference 3", 0x282, 0, 40000, 0},
                                  {234, "d1-04", "Reference 4", 0x283, 0, 40000, 0},
                                  {521, "E1-01", "Input Voltage", 0x300, 0, 255, 200, 2},
                                  {611, "H1-01", "Terminal S1 Function", 0x400, 0, 255, 0},
                                  {701, "L1-01", "Motor Overload Protection", 0x480, 0, 4, 0, 0, 1, 0, "F555"},
                                  {702, "L2-01", "Momentary Power Loss Time", 0x485, 0, 10, 0, 3},
                                  {704, "L4-01", "Speed Agreement Level", 0x499, 0, 40000, 0, 1},
                                  {705, "L5-01", "Number of Restarts", 0x49E, 0, 10, 5},
                              });
    return sql;
}

// One rule row of each type, conversion 5 from A 1000 to B 2000.
QString conversionSql()
{
    // The id 5 in the first row is what ties the size rows and the parameter rules to this
    // conversion. The target series is written "b" and must still be found as B. Size 3 leads to 3
    // under duty flag 1, the normal duty value, and to 5 under flag 0, the heavy one.
    QString sql = QStringLiteral(
        "INSERT INTO Drive_Conversion (id_convert_from, id_convert_from_series, id_Convert_Soft_From, DispOrder, "
        "id_convert_to_series, id_convert_to, id_KVA_conversion, id_convert_soft_to, DutyParameterNumber, "
        "NormalDutyValue, NormalDuty2Value, HeavyDutyValue) VALUES (7, 'A', 1000, 1, 'b', 8, 5, '2000', 'C6-01', "
        "'1', NULL, '0');\n"
        "INSERT INTO Drive_Convert_KVA (id_convert_from, rep_base_drive_size_id, rep_duty_flag, "
        "rep_target_drive_size_id) VALUES (5, 3, 1, 3), (5, 3, 0, 5);\n");
    // The order counts, since rules for one parameter are tried in turn. The first b1-01 row is
    // for version 1020 and must be passed over in a conversion to 2000, or b1-01 would not arrive
    // at all. The d1-01 row has three targets, which a single source value is spread over.
    const char* rows[][9] = {
        // source, value, value2, target1, target2, target3, target value, version, type
        {"b1-01", "", "", "H1-02", "", "", "", "1020", "999"}, // another target version
        {"b1-01", "", "", "b1-01", "", "", "", "", "0"},
        {"b1-02", "10", "20", "b1-02", "", "", "15.5", "", "1"},
        {"b1-03", "10", "1F", "b1-03", "", "", "2A", "", "2"},
        {"A2-01", "@#@#B1-01=C1-01;", "", "A2-01", "", "", "", "", "3"},
        {"C1-01", "", "", "C1-01", "", "", "5.0", "", "4"},
        {"C1-02", "", "", "C1-02", "", "", "50", "", "5"},
        {"H3-02", "", "", "H3-12", "", "", "", "", "10"},
        {"C2-01", "", "", "C2-11", "", "", "", "", "11"},
        {"E2-11", "", "", "E2-11", "", "", "", "", "12"},
        {"b5-01", "1", "3", "b5-01", "", "", "9", "2000", "13"},
        {"d1-01", "0", "39999", "d1-02", "d1-03", "d1-04", "7", "", "100"},
        {"E1-01", "", "", "E1-01", "", "", "230", "", "900"},
        {"H1-01", "3", "3", "H1-01", "", "", "1", "", "998"},
        {"H1-02", "", "", "", "", "", "", "", "999"},
    };
    // The arg call with nine strings fills all places in one pass, so a text from the table is
    // never searched for place marks itself.
    for (const auto& r : rows)
        sql += QStringLiteral("INSERT INTO Drive_Convert_Prm (id_convert_from, source_prm, source_value, "
                              "source_value2, target_prm1, target_prm2, target_prm3, target_value, software_version, "
                              "Type) VALUES (5, '%1', '%2', '%3', '%4', '%5', '%6', '%7', '%8', %9);\n")
                   .arg(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8]);
    return sql;
}

// Record 1 holds the source drive and record 2 receives the target. A test calls openFixture,
// opens the conversion on record 1, looks up a size and then calls Go; the log member collects the
// lines of that run.
class DriveConversion : public DriveLoadTest
{
public:
    void SetUp() override
    {
        DriveLoadTest::SetUp();
        // One drive to start with, so a successful conversion is seen as a count of 2.
        Project_Network.Number_of_Drives_On_Network = 1;
    }
    void TearDown() override
    {
        // Records 2 and 3 are emptied here, before the base class takes down the rest. They are
        // globals, and a target left in them would reach the next test.
        for (int32_t d : {2, 3}) {
            TDDB::Dispose_active_record(DriveRecord(d));
            ResetDriveState(d);
            ResetDriveHeader(d);
        }
        DriveLoadTest::TearDown();
    }

    // Builds the fixture and loads the source drive A 1000 into record 1 with modified values.
    void openFixture(const QString& extraSql = {})
    {
        // extraSql comes last, so that a test can delete the standard rule rows in it and put in
        // its own.
        openWith(kUnits + sourceParameters() + seriesB() + targetParameters() + conversionSql() + extraSql);
        ASSERT_TRUE(load()) << qPrintable(diagnostics());
        // Raw values: 3000 is 30.00 Hz, 30 is 3.0 s and 750 is 7.50 kW. L4-01 is left at its
        // default on purpose of the log check: a conversion of modified parameters must not
        // mention it.
        const std::pair<const char*, int> values[] = {
            {"b1-01", 3000}, {"b1-02", 1200}, {"b1-03", 0x14}, {"A2-01", 0x180}, {"C1-01", 30},    {"C1-02", 700},
            {"H3-02", 500},  {"C2-01", 50},   {"E2-11", 750},  {"b5-01", 2},     {"d1-01", 20012}, {"E1-01", 220},
            {"H1-01", 3},    {"H1-02", 4},    {"L1-01", 2},    {"L2-01", 20},    {"L3-01", 1},     {"L5-01", 5},
        };
        for (const auto& [number, value] : values)
            parameter(QString::fromLatin1(number)).Actual_Value.SetValue(value);
    }

    PRM_Rec& target(const char* number)
    {
        // Indexes count from 1, so anything below means that the number wasn't found. It throws
        // because an ASSERT can't be used in a function that returns a value.
        const int32_t i = FindParameterByNumber(2, QString::fromLatin1(number));
        if (i < 1)
            throw std::runtime_error(std::string("no target parameter ") + number);
        return *DriveRecord(2).Parameters[i];
    }

    TDriveConversion conversion;
    TConversionLog log;
};

TEST_F(DriveConversion, EveryRuleTypeConvertsWithItsLogLine)
{
    openFixture();
    modal::ScriptedAnswers answers;
    ASSERT_TRUE(conversion.Open(1));
    // The display name from the Inverters row, "B drives", not the series name.
    EXPECT_EQ(conversion.SeriesItems(), QStringList{"B drives"});
    // The versions named "2000": version 200 is not one of them.
    QStringList versions;
    int32_t selected = -1;
    ASSERT_TRUE(conversion.Update_Software_Version_Series(0, versions, selected));
    EXPECT_EQ(versions, QStringList{"2000"});
    // C6-01 is no parameter of the drive and no duty name: heavy duty, with its size lookup.
    EXPECT_EQ(conversion.DutyPreset(0).Checked, TDutyChoice::Heavy);
    EXPECT_TRUE(conversion.DutyPreset(0).RunHandler);
    // The two size rows in use: source size 3 gives 3 for normal duty and 5 for heavy duty.
    conversion.LookUpSize(0, TDutyChoice::Normal);
    EXPECT_EQ(conversion.intTmpKVAValue, 3);
    conversion.LookUpSize(0, TDutyChoice::Heavy);
    EXPECT_EQ(conversion.intTmpKVAValue, 5);
    // Items count from 0, so size 5 is item 1, model B-5.
    EXPECT_EQ(conversion.ModelItemOfSize(0, 0, 5), 1);

    // Normal duty: B-3, the size of the source.
    TConversionChoice choice;
    // The heavy lookup above left 5 as the suggested size. Go compares the chosen model with the
    // size last looked up, so without this line the default choice B-3 would raise a question.
    conversion.LookUpSize(0, TDutyChoice::Normal);
    ASSERT_EQ(conversion.Go(choice, log), TConversionOutcome::Converted) << qPrintable(diagnostics());
    EXPECT_TRUE(answers.asked().empty());
    EXPECT_FALSE(choice.NonKVAOnly);
    EXPECT_EQ(conversion.TEMP_RECORD_ACTIVE, 2);
    EXPECT_TRUE(conversion.bool_temp_record_available);
    // The target counts as a drive of the network from here until it is discarded.
    EXPECT_EQ(Project_Network.Number_of_Drives_On_Network, 2);

    const QString star = QStringLiteral("*");
    // Builds the expected line of a converted parameter. The names go through Fit_Log_Text, as in
    // the log, so the columns match to the blank.
    auto line = [](const char* mark, const char* source, const char* sourceName, const char* target,
                   const char* targetName, const char* values) {
        return QString::fromLatin1(mark) + QString::fromLatin1(source) + u' ' +
               TParameterConversion::Fit_Log_Text(QString::fromLatin1(sourceName)) + QStringLiteral("\t -> \t") +
               QString::fromLatin1(target) + QStringLiteral("\t ") +
               TParameterConversion::Fit_Log_Text(QString::fromLatin1(targetName)) + QStringLiteral("\t ") +
               QString::fromLatin1(values);
    };
    // A line about a parameter that wasn't converted in the usual way has no tabs, and a blank
    // where the star would be.
    auto error = [](const char* source, const char* name, const QString& message) {
        return u' ' + QString::fromLatin1(source) + u' ' +
               TParameterConversion::Fit_Log_Text(QString::fromLatin1(name)) + message;
    };
    // The first eight lines are the header. Some traced values: H3-02 is 50.0 % of the 60.00 Hz in
    // E1-04, so 30.00 Hz; C2-01 is raw 50, a gain of 0.50, so 50.0 %; C1-01 is 3.0 s and is raised
    // to the rule's minimum of 5.0 s. d1-01 holds 20012, from which d1-03 gets 12 and d1-04 gets
    // 2, while d1-02 gets the 7 of the rule. L3-01 is modified but has neither a rule nor a
    // target, and no line is expected for it.
    const QStringList expected = {
        "Conversion from: A A-3 V/f #1000 to B drives B-3 #2000",
        "",
        "Note: Modified parameters only conversion.",
        "",
        "A Parameter -> B drives Parameter",
        "",
        "* = B drives modified parameter from default",
        "",
        line("*", "A2-01", "User Parameter 1", "A2-01", "User Parameter 1", "b1-01 -> C1-01"),
        line("*", "b1-01", "Frequency Reference", "b1-01", "Frequency Reference", "30.00 Hertz -> 30.00 Hertz"),
        line("*", "b1-02", "Jog Frequency", "b1-02", "Jog Frequency", "12.00 Hertz -> 15.50 Hertz"),
        line("*", "b1-03", "Option Bits", "b1-03", "Option Bits", "14 -> 2A"),
        line("*", "b5-01", "PID Mode", "b5-01", "PID Mode", "2 -> 9"),
        line("*", "C1-01", "Acceleration Time 1", "C1-01", "Acceleration Time 1", "3.0 s -> 5.0 s : Minimum Adjusted"),
        line("*", "C1-02", "Deceleration Time 1", "C1-02", "Deceleration Time 1",
             "70.0 s -> 50.0 s : Maximum Adjusted"),
        line("*", "C2-01", "S-Curve Gain", "C2-11", "S-Curve Percent", "0.50 x -> 50.0 % : Gain -> %"),
        line("*", "d1-01", "Multi-Function Setting", "d1-02", "Reference 2", "20012 -> 7 : Multi-Parameter Conversion"),
        line("*", "d1-01", "Multi-Function Setting", "d1-03", "Reference 3",
             "20012 -> 12 : Multi-Parameter Conversion"),
        line("*", "d1-01", "Multi-Function Setting", "d1-04", "Reference 4", "20012 -> 2 : Multi-Parameter Conversion"),
        " E1-01 " + TParameterConversion::Fit_Log_Text("Input Voltage") + " -> 230 Volt (FIXED SETTING)",
        line("*", "E2-11", "Motor Rated Power", "E2-11", "Motor Rated Power", "7.50 kW -> 10.05 HP"),
        error("H1-01", "Terminal S1 Function", " -> Parameter selecion not supported: 3"),
        error("H1-02", "Terminal S2 Function", " -> Parameter skipped, not available in target drive"),
        line("*", "H3-02", "A1 Gain", "H3-12", "A1 Frequency Level", "50.0 % -> 30.00 Hertz : % -> Hz(Fmax)"),
        error("L1-01", "Motor Overload Protection", " -> Parameter skipped (Target moved to factory mode)"),
        error("L2-01", "Momentary Power Loss Time",
              " -> Not converted, outside the target's limits: 2.0 s (0.0 .. 1.0)"),
        line(" ", "L5-01", "Number of Restarts", "L5-01", "Number of Restarts", "5 -> 5"),
        // The model parameter holds the source's own model, its default: not a modified parameter.
    };
    const QStringList lines = log.Lines();
    EXPECT_EQ(lines.size(), expected.size());
    // Runs to the longer of the two lists. value() gives an empty string past the end, so a
    // missing or extra line is reported with its position instead of reading out of bounds.
    for (qsizetype i = 0; i < std::max(lines.size(), expected.size()); ++i)
        EXPECT_EQ(lines.value(i), expected.value(i)) << "line " << i << ": " << qPrintable(lines.value(i));

    // The values the target holds; what was not converted keeps the target's default.
    EXPECT_EQ(target("A2-01").Actual_Value.Value(), 0x200);
    // The limits of this rule and its target value are hexadecimal: 14 lies within 10 to 1F, and
    // 2A is stored.
    EXPECT_EQ(target("b1-03").Actual_Value.Value(), 0x2A);
    // 7.50 kW is about 10.05 HP, which is raw 1005 in steps of 0.01.
    EXPECT_EQ(target("E2-11").Actual_Value.Value(), 1005);
    EXPECT_EQ(target("E1-01").Actual_Value.Value(), 230);
    // The source value 3 is reported as not supported, yet the target value 1 of the rule is
    // stored.
    EXPECT_EQ(target("H1-01").Actual_Value.Value(), 1);
    // The source has 2 here. The skipped parameter stays at the target's default.
    EXPECT_EQ(target("L1-01").Actual_Value.Value(), 0);
    EXPECT_EQ(target("L2-01").Actual_Value.Value(), 0);
    // Each source parameter names the target parameter last stored from it.
    EXPECT_EQ(parameter("d1-01").Conversion_Record_ID, FindParameterByNumber(2, "d1-04"));
    // L2-01 is linked to its counterpart although its value was refused. L3-01 has no counterpart
    // in B and keeps 0, which stands for no link.
    EXPECT_EQ(parameter("L2-01").Conversion_Record_ID, FindParameterByNumber(2, "L2-01"));
    EXPECT_EQ(parameter("L3-01").Conversion_Record_ID, 0);
    // The styles: the star is a red note, the values blue, the header a category.
    const QTextBlock starred = log.Document().findBlockByNumber(9);
    EXPECT_EQ(starred.begin().fragment().charFormat().foreground().color(), QColor(Qt::red));
    EXPECT_TRUE(log.Document().begin().begin().fragment().charFormat().fontFamilies().toStringList().contains("Arial"));
}

// One source value against the rows of one parameter.
struct RowCase {
    const char* name;
    int value;          // of source b1-01 (0.01 Hz)
    const char* rows;   // "source_value|source_value2|target_value|type" per row, ";" between rows
    int stored;         // the target b1-01 afterwards
    int lines;          // log lines of the parameter
    const char* logged; // how the last one ends
};

// Runs one value of b1-01 through a short list of rules in place of the standard ones, with the
// rest of the drive at its defaults.
class RuleRows : public DriveConversion, public ::testing::WithParamInterface<RowCase>
{
};

TEST_P(RuleRows, ApplyInTheirOrder)
{
    const RowCase& c = GetParam();
    // Takes effect because openFixture puts this text behind conversionSql, which inserts the rows
    // deleted here.
    QString sql = "DELETE FROM Drive_Convert_Prm;\n";
    for (const QString& row : QString::fromLatin1(c.rows).split(u';')) {
        // Empty fields are kept by split: "||5.0|4" gives two empty limits, the target value 5.0
        // and type 4.
        const QStringList f = row.split(u'|');
        // Each row names three targets, b1-01 to b1-03. The type that spreads a value over several
        // parameters needs them.
        sql += QStringLiteral("INSERT INTO Drive_Convert_Prm (id_convert_from, source_prm, source_value, "
                              "source_value2, target_prm1, target_prm2, target_prm3, target_value, Type) VALUES "
                              "(5, 'b1-01', '%1', '%2', 'b1-01', 'b1-02', 'b1-03', '%3', %4);\n")
                   .arg(f[0], f[1], f[2], f[3]);
    }
    openFixture(sql);
    // openFixture has loaded modified values. Setting them all back to the default leaves b1-01 as
    // the one modified parameter, so the log lines counted below can only be its own.
    for (int32_t i = 1; i <= drive().Number_of_Parameters; ++i)
        drive().Parameters[i]->Actual_Value.SetValue(drive().Parameters[i]->default_value.Value());
    parameter("b1-01").Actual_Value.SetValue(c.value);
    modal::ScriptedAnswers answers;
    ASSERT_TRUE(conversion.Open(1));
    TConversionChoice choice;
    // Makes B-3 the suggested size, which is also the default choice, so Go has nothing to ask.
    conversion.LookUpSize(0, TDutyChoice::Normal);
    ASSERT_EQ(conversion.Go(choice, log), TConversionOutcome::Converted);
    // b1-01 of series B has the default 0, so a 0 in a case means that nothing was stored.
    EXPECT_EQ(target("b1-01").Actual_Value.Value(), c.stored);
    // Leaves out the eight header lines.
    const QStringList lines = log.Lines().mid(8);
    ASSERT_EQ(lines.size(), c.lines) << qPrintable(lines.join(u'\n'));
    if (c.lines > 0) {
        EXPECT_TRUE(lines.last().endsWith(QString::fromLatin1(c.logged))) << qPrintable(lines.last());
    }
}

// Raw 1500 is 15.00 Hz. In RawRanges it lies in 1000 to 2000 and also equals 1500, the row without
// an upper limit; 111 and then 222 are stored, which makes two lines. In DisplayRangeEnds the
// limits 10 and 20 are in Hz, the first row stores 1.11 and the wider second row is no longer
// tried. At 25.00 Hz the first row doesn't hold the value and the second stores 2.22. The case
// names become test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    OneParameter, RuleRows,
    ::testing::Values(
        // Every raw range that holds the value stores; the last one wins.
        RowCase{"RawRanges", 1500, "1000|2000|111|2;1500||222|2;3000|4000|333|2", 222, 2, "15.00 Hertz -> 2.22 Hertz"},
        // A matching display-value range ends the parameter.
        RowCase{"DisplayRangeEnds", 1500, "10|20|1.11|1;0|100|2.22|1", 111, 1, "15.00 Hertz -> 1.11 Hertz"},
        RowCase{"DisplayRangePassed", 2500, "10|20|1.11|1;0|100|2.22|1", 222, 1, "25.00 Hertz -> 2.22 Hertz"},
        RowCase{"UnreadableLimit", 1500, "ten|20|1.11|1;0|100|2.22|1", 0, 1, " -> Parameter conversion error"},
        RowCase{"UnreadableMinimum", 1500, "||five|4", 0, 1, " -> Parameter conversion error"},
        RowCase{"RaisedToTheMinimum", 300, "||5.0|4", 500, 1, "3.00 Hertz -> 5.00 Hertz : Minimum Adjusted"},
        RowCase{"AboveTheMinimum", 700, "||5.0|4", 700, 1, "7.00 Hertz -> 7.00 Hertz"},
        // Nothing stored: the log says that the target keeps its value.
        RowCase{"MultiParameterOfNothing", 20000, "0|39999|7|100", 0, 1,
                " -> Not converted by the conversion rules; the target keeps 0.00 Hertz"}),
    [](const ::testing::TestParamInfo<RowCase>& info) { return std::string(info.param.name); });

TEST_F(DriveConversion, ChecksAndQuestionsComeBeforeTheTargetIsTouched)
{
    openFixture();
    // A drive kept in record 2 before the conversion.
    Drive_Prm_Array& kept = DriveRecord(2);
    kept = DriveRecord(1);
    // After the assignment, record 2 refers to the parameters of record 1. They are detached
    // before it gets its own; otherwise disposing of one record would take the other's parameters
    // along.
    DetachDriveRecords(kept);
    auto* p = new PRM_Rec();
    // No series of the fixture has this number, so it marks the record as the one kept.
    p->Parameter_Number = "Z1-01";
    kept.Parameters[1] = p;
    kept.Number_of_Parameters = 1;
    Project_Network.Number_of_Drives_On_Network = 2;

    ASSERT_TRUE(conversion.Open(1));
    // Compares the pointer and not just the content: a record that was thrown away and built again
    // would fail. Series index 1 is A, copied from record 1, while a target would have B.
    auto unchanged = [&] {
        EXPECT_EQ(DriveRecord(2).Parameters[1], p);
        EXPECT_EQ(DriveRecord(2).Number_of_Parameters, 1);
        EXPECT_EQ(DriveRecord(2).Active_Drive_Series_Index, 1);
        EXPECT_EQ(Project_Network.Number_of_Drives_On_Network, 2);
        EXPECT_FALSE(conversion.bool_temp_record_available);
    };

    // A control method the target lacks.
    parameter("A1-02").Actual_Value.SetValue(8);
    {
        // Value 8 is within the limits of A1-02, but series B has rows for the control methods 0
        // and 2 only.
        modal::ScriptedAnswers answers;
        TConversionChoice choice;
        EXPECT_EQ(conversion.Go(choice, log), TConversionOutcome::Refused);
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text, "Control Method Not Supported");
        EXPECT_EQ(answers.asked()[0].comment,
                  "The selected control method of the A is not supported by the B drives.\r\rThe A to B drives "
                  "conversion cannot be performed.");
        unchanged();
    }
    // Back to a method that B has, so that the next refusal comes from the initialization mode
    // alone.
    parameter("A1-02").Actual_Value.SetValue(0);
    // An initialization mode the target lacks.
    parameter("A1-06").Actual_Value.SetValue(3);
    {
        // Mode 3 is within the limits of A1-06, while B offers 1 and 2.
        modal::ScriptedAnswers answers;
        TConversionChoice choice;
        EXPECT_EQ(conversion.Go(choice, log), TConversionOutcome::Refused);
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text, "Initializatio Mode Not Supported");
        unchanged();
    }
    // A mode that B has, which lets the next runs get as far as the size question.
    parameter("A1-06").Actual_Value.SetValue(1);
    // Another size than the suggested one, declined.
    {
        modal::ScriptedAnswers answers;
        // The answer has to be queued before Go asks. Normal duty suggests size 3, and item 1 is
        // B-5 with size 5, so the question comes up.
        answers.push(mrCancel);
        conversion.LookUpSize(0, TDutyChoice::Normal);
        TConversionChoice choice;
        choice.ModelItem = 1; // B-5
        EXPECT_EQ(conversion.Go(choice, log), TConversionOutcome::Cancelled);
        ASSERT_EQ(answers.asked().size(), 1u);
        EXPECT_EQ(answers.asked()[0].text, "B drives size selected does not match the size of the A in the project!");
        unchanged();
    }
    // Accepted, the conversion leaves the drive-size parameters out; Discard puts record 2 back.
    {
        modal::ScriptedAnswers answers;
        answers.push(mrYes);
        // No new lookup here: size 3 from the block before is still the suggested one, and the
        // same question comes up again.
        TConversionChoice choice;
        choice.ModelItem = 1;
        ASSERT_EQ(conversion.Go(choice, log), TConversionOutcome::Converted);
        // Go reports back through the choice: it sets this flag itself when the user accepts a
        // different size.
        EXPECT_TRUE(choice.NonKVAOnly);
        EXPECT_TRUE(log.Lines().contains("*** NOTE: TRANSFER INCLUDES NON-KVA RELATED PARAMETERS ONLY"));
        // The model parameter of the target holds the size the user chose, not the suggested 3.
        EXPECT_EQ(target("o2-04").Actual_Value.Value(), 5);
        EXPECT_NE(parameter("b1-01").Conversion_Record_ID, 0);
        // Undoes both sides: record 2 gets its former drive back, and the links in the source
        // parameters are cleared.
        conversion.Discard();
        unchanged();
        EXPECT_EQ(parameter("b1-01").Conversion_Record_ID, 0);
    }
}

TEST_F(DriveConversion, ATargetThatCannotBeBuiltLeavesTheNetwork)
{
    openFixture();
    // Version 2000 of B served by a drive data library that is not there.
    CatalogueVersion(2, 1)->boolExternalDLLUsed = true;
    // Used by both halves of the test.
    modal::ScriptedAnswers answers;
    ASSERT_TRUE(conversion.Open(1));
    // Taken before Go, to show that a failed build doesn't leave the drive count raised.
    const int32_t before = Project_Network.Number_of_Drives_On_Network;
    TConversionChoice choice;
    conversion.LookUpSize(0, TDutyChoice::Normal);
    EXPECT_EQ(conversion.Go(choice, log), TConversionOutcome::TablesFailed);
    EXPECT_EQ(answers.asked().size(), 1u); // the library is missing
    // The target record was empty before and has to be empty again, without a half-built parameter
    // table or a series selection.
    EXPECT_EQ(DriveRecord(2).Number_of_Parameters, 0);
    EXPECT_EQ(DriveRecord(2).Active_Drive_Series_Index, 0);
    EXPECT_EQ(Project_Network.Number_of_Drives_On_Network, before);
    EXPECT_FALSE(conversion.bool_temp_record_available);
    EXPECT_EQ(parameter("b1-01").Conversion_Record_ID, 0);
    // Go writes the first header lines before the tables are built, so these four remain in the
    // log after the failure.
    EXPECT_EQ(log.Lines().size(), 4); // the header, no parameter lines

    // A drive already in record 2 keeps its records, selection and values.
    Drive_Prm_Array& kept = DriveRecord(2);
    kept = DriveRecord(1);
    // The copy must not share the parameters of record 1, since each record disposes of its own.
    DetachDriveRecords(kept);
    auto* p = new PRM_Rec();
    p->Parameter_Number = "Z1-01";
    // A value to recognize: it must survive the attempt to build a target in this same record.
    p->Actual_Value.SetValue(42);
    kept.Parameters[1] = p;
    kept.Number_of_Parameters = 1;
    // Set explicitly, because the copy may have brought another state along. A failed conversion
    // must not mark the kept drive as changed.
    kept.Modified = false;
    Project_Network.Number_of_Drives_On_Network = 2;
    ASSERT_TRUE(conversion.Open(1));
    conversion.LookUpSize(0, TDutyChoice::Normal);
    // Answers the message about the missing library that the second attempt raises again.
    answers.push(mrOk);
    EXPECT_EQ(conversion.Go(choice, log), TConversionOutcome::TablesFailed);
    // The same object, not an equal copy: the failed build has to hand the former parameters back.
    EXPECT_EQ(DriveRecord(2).Parameters[1], p);
    EXPECT_EQ(p->Actual_Value.Value(), 42);
    EXPECT_EQ(DriveRecord(2).Number_of_Parameters, 1);
    EXPECT_EQ(DriveRecord(2).Active_Drive_Series_Index, 1);
    EXPECT_FALSE(DriveRecord(2).Modified);
    EXPECT_EQ(Project_Network.Number_of_Drives_On_Network, 2);
}

TEST(ConversionHelpers, NamesMappingsAndVersions)
{
    // Names come out 28 characters wide. "Gain" gets 24 blanks, and a longer name is cut to 25
    // characters plus three dots. A name of exactly 25 gets the dots as well, which keeps the
    // width the same.
    EXPECT_EQ(TParameterConversion::Fit_Log_Text("Gain"), "Gain" + QString(24, u' '));
    EXPECT_EQ(TParameterConversion::Fit_Log_Text(QString(30, u'x')), QString(25, u'x') + "...");
    EXPECT_EQ(TParameterConversion::Fit_Log_Text(QString(25, u'x')), QString(25, u'x') + "...");
    const QString mapping = "@#@#b1-01=C1-01;@#@#E1-04=E1-14";
    // The number is looked up without regard to case, and the text behind the equals sign is
    // returned.
    EXPECT_EQ(TParameterConversion::Get_Mapped_Parameter_Number("B1-01", mapping), "C1-01");
    EXPECT_EQ(TParameterConversion::Get_Mapped_Parameter_Number("e1-04", mapping), "E1-14");
    // A number that isn't in the mapping comes back as itself, but in upper case.
    EXPECT_EQ(TParameterConversion::Get_Mapped_Parameter_Number("b1-02", mapping), "B1-02");
    // Commas, semicolons and blanks all separate versions, and a leading V is dropped.
    EXPECT_EQ(TDriveConversion::NamedVersions("1010, 1020;V1030"), (QList<int32_t>{1010, 1020, 1030}));
    // A rule without a version applies to every target version. Otherwise the whole number has to
    // match, apart from blanks around it: 102 is not 1020.
    EXPECT_TRUE(TParameterConversion::RuleVersionApplies("", "1020"));
    EXPECT_TRUE(TParameterConversion::RuleVersionApplies(" 1020", "1020"));
    EXPECT_FALSE(TParameterConversion::RuleVersionApplies("102", "1020"));
}

// The shipped database: Tivera Max 1010 to 1020.
class ShippedConversion : public ShippedDriveDatabaseTest
{
public:
    void SetUp() override
    {
        // Fresh settings come first, so that opening the database isn't steered by what an earlier
        // test stored.
        testing_support::useFreshSettings();
        // Without the macro, a failed ASSERT in openShippedDatabase would let SetUp go on as if
        // the database were open.
        ASSERT_NO_FATAL_FAILURE(openShippedDatabase());
    }
    void TearDown() override { closeShippedDatabase(); }

    int32_t value(int32_t Drive_Record, const char* Number)
    {
        const int32_t i = FindParameterByNumber(Drive_Record, QString::fromLatin1(Number));
        // Returns -1 for a number the drive doesn't have. A parameter that really holds -1 looks
        // the same, so use it where that can't occur.
        return i > 0 ? DriveRecord(Drive_Record).Parameters[i]->Actual_Value.Value() : -1;
    }
    QByteArray bytes(const QString& FileName)
    {
        QFile f(FileName);
        // An unreadable file gives an empty array, and two of those would compare equal. The
        // callers therefore assert that the writing succeeded first.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Converts drive record 1 to the target version listed at Item, with the
    // model of the size that the duty checked at first proposes.
    static TConversionOutcome convertToItem(TDriveConversion& Conversion, int32_t Item, bool ModifiedOnly,
                                            TConversionLog& Log)
    {
        // Needed although the list isn't used: Refused is also returned when the conversion can't
        // be opened or its versions can't be listed, before Go is reached.
        QStringList items;
        int32_t latest = 0;
        if (!Conversion.Open(1) || !Conversion.Update_Software_Version_Series(0, items, latest))
            return TConversionOutcome::Refused;
        TConversionChoice choice;
        choice.VersionItem = Item;
        choice.ModifiedOnly = ModifiedOnly;
        // Has to come before ModelItemOfSize, which takes the size that this lookup leaves in
        // intTmpKVAValue.
        Conversion.LookUpSize(0, Conversion.DutyPreset(0).Checked);
        choice.ModelItem = Conversion.ModelItemOfSize(0, Item, Conversion.intTmpKVAValue);
        return Conversion.Go(choice, Log);
    }
};

TEST_F(ShippedConversion, AProjectOfOneVersionBecomesOneOfAnotherAndIsSavedAndOpened)
{
    // C1-01 exists in both versions and must keep its 123. b1-08 is missing in 1020 and must be
    // logged as skipped.
    loadDrive(1, 1010);
    set(1, "C1-01", 123);
    set(1, "b1-08", 1);
    modal::ScriptedAnswers answers;
    TDriveConversion conversion;
    ASSERT_TRUE(conversion.Open(1));
    QStringList versions;
    int32_t latest = 0;
    ASSERT_TRUE(conversion.Update_Software_Version_Series(0, versions, latest));
    EXPECT_EQ(versions.size(), 3);
    TConversionChoice choice;
    // latest is the item that the listing proposes; the next line makes sure that it is version
    // 1020.
    choice.VersionItem = latest;
    ASSERT_EQ(conversion.TargetVersionText(0, latest), "1020");
    conversion.LookUpSize(0, conversion.DutyPreset(0).Checked);
    choice.ModelItem = conversion.ModelItemOfSize(0, latest, conversion.intTmpKVAValue);
    TConversionLog log;
    ASSERT_EQ(conversion.Go(choice, log), TConversionOutcome::Converted);
    EXPECT_TRUE(answers.asked().empty());
    // The line of b1-08 starts with a blank in place of the star, because nothing was stored in
    // the target.
    const QStringList lines = log.Lines();
    EXPECT_TRUE(lines.contains(
        " b1-08 " +
        TParameterConversion::Fit_Log_Text(DriveRecord(1).Parameters[FindParameterByNumber(1, "b1-08")]->NAME) +
        " -> Parameter skipped, not available in target drive"))
        << qPrintable(lines.join(u'\n'));
    EXPECT_EQ(value(2, "C1-01"), 123);
    // Ends the conversion with the target kept in record 2, where the saving below picks it up.
    conversion.Accept();

    // The converted drive as the project's drive: saved, opened, saved again.
    Active_Drive_Record = 2;
    const QString first = testing_support::scratchFolder() + "/converted.KTVSIMProj";
    const QString second = testing_support::scratchFolder() + "/reopened.KTVSIMProj";
    ASSERT_TRUE(Write_Project_File(Project_Network, first));
    ASSERT_TRUE(Open_Project_File(first));
    // The converted drive was saved from record 2, but an opened project puts its drive into
    // record 1.
    Active_Drive_Record = 1;
    const Drive_Prm_Array& opened = DriveRecord(1);
    // The index is compared with a lookup of 1020, since the position of a version in the table
    // isn't its number.
    EXPECT_EQ(opened.Active_Flash_Series_Index, FindFlashVersion(opened.Active_Drive_Series_Index, 1020));
    EXPECT_EQ(value(1, "C1-01"), 123);
    ASSERT_TRUE(Write_Project_File(Project_Network, second));
    // Equal bytes show that nothing is lost or added when the converted project is read and
    // written again.
    EXPECT_EQ(bytes(first), bytes(second));
}

TEST_F(ShippedConversion, ADiscardedConversionSavesTheSameProject)
{
    loadDrive(1, 1010);
    set(1, "C1-01", 123);
    // Record 2 is filled with a drive of another version, so the conversion has something to
    // overwrite and Discard something to bring back.
    loadDrive(2, 1000);
    set(2, "C1-02", 77);
    const QString before = testing_support::scratchFolder() + "/before.KTVSIMProj";
    const QString after = testing_support::scratchFolder() + "/after.KTVSIMProj";
    // Written before the conversion, as the measure for the file written after Discard.
    ASSERT_TRUE(Write_Project_File(Project_Network, before));

    modal::ScriptedAnswers answers;
    TDriveConversion conversion;
    ASSERT_TRUE(conversion.Open(1));
    TConversionChoice choice;
    // Item 2 is the third of the versions on offer, counted from 0.
    choice.VersionItem = 2;
    conversion.LookUpSize(0, TDutyChoice::Normal);
    TConversionLog log;
    ASSERT_EQ(conversion.Go(choice, log), TConversionOutcome::Converted);
    // Shows that the conversion really wrote to record 2; otherwise the checks after Discard would
    // prove nothing.
    EXPECT_EQ(value(2, "C1-01"), 123);
    conversion.Discard();

    ASSERT_TRUE(Write_Project_File(Project_Network, after));
    // The source drive is unchanged too: converting and discarding leave no trace in the saved
    // project.
    EXPECT_EQ(bytes(before), bytes(after));
    EXPECT_EQ(value(2, "C1-02"), 77);
    // C1-01 was never set in the second drive, so it must be back at that drive's own default and
    // not at 123.
    EXPECT_EQ(value(2, "C1-01"), DriveRecord(2).Parameters[FindParameterByNumber(2, "C1-01")]->default_value.Value());
    EXPECT_EQ(Project_Network.Number_of_Drives_On_Network, 1);
    // Saves the restored drive itself. Its file must name version 1000, which it had before the
    // conversion to another one.
    Active_Drive_Record = 2;
    const QString second = testing_support::scratchFolder() + "/second.KTVSIMProj";
    ASSERT_TRUE(Write_Project_File(Project_Network, second));
    EXPECT_NE(bytes(second).indexOf("SOFTWARE VERSION]\r\n\r\n1000"), -1);
}

} // namespace

namespace
{

bool isSigned(const PRM_Rec& p)
{
    // Only the last three digits count, so 212, 1212 and 2212 are all signed displays.
    return p.Display_Type.Value() % 1000 == 212;
}

// Every pair of Tivera Max versions the shipped database converts, each from
// a project whose every shown parameter the user has changed: every parameter
// both versions have keeps its value, or the log names it with the reason.
TEST_F(ShippedConversion, EverySharedParameterKeepsItsValueOrIsLoggedWithTheReason)
{
    const int32_t series = FindSeriesByName("TVM");
    ASSERT_GT(series, 0);
    QStringList pairs;
    // The version table counts from 1, while the target items further down count from 0.
    for (int32_t v = 1; v <= Product_Series[series]->Flash_Version_Total; ++v) {
        const int32_t from = Product_Series[series]->Flash_Series[v]->flash_version;
        loadDrive(1, from);
        TDriveConversion conversion;
        modal::ScriptedAnswers answers;
        if (!conversion.Open(1))
            continue; // a version the database converts from nothing
        QStringList targets;
        int32_t selected = 0;
        // The list of targets is what drives the inner loop, so the test follows the database
        // instead of a fixed table of versions.
        ASSERT_TRUE(conversion.Update_Software_Version_Series(0, targets, selected));
        for (int32_t item = 0; item < targets.size(); ++item) {
            const QString pair = QString::number(from) + "->" + targets[item];
            SCOPED_TRACE(pair.toStdString());
            pairs << pair;
            // Loaded again for each target, because the round before has changed the values of
            // record 1.
            loadDrive(1, from);
            // Refers to the record's place, not to one load of it. After the second loadDrive
            // below, it shows the freshly loaded drive.
            Drive_Prm_Array& source = DriveRecord(1);
            // A value other than the default for every shown parameter the user can set.
            for (int32_t j = 1; j <= source.Number_of_Parameters; ++j) {
                PRM_Rec& p = *source.Parameters[j];
                // Not the drive's setup, nor the initializations (their values start dependency runs).
                if (!p.Visible_Prm || p.Display_Flag.Value() == 2 || j == source.control_method_motor1_address ||
                    j == source.init_mode_selection_address || j == source.kva_selection_address ||
                    j == source.access_level_address || p.FixedID == 5 || p.FixedID == 16 || p.FixedID == 20000)
                    continue;
                const int32_t def = p.default_value.Value();
                // One above the default, or one below when the default is already the maximum.
                int32_t other = def < p.Max.Value() ? def + 1 : def - 1;
                // With a list of selections, the last one that differs from the default is taken;
                // a number next to the default might not be a selection at all.
                for (int32_t k = 1; k <= p.Selections.Total_Selections.Value(); ++k)
                    if (p.Selections.SelectionData[k].Value() != def)
                        other = p.Selections.SelectionData[k].Value();
                // A signed display takes a value below zero: its "+" must come through.
                if (isSigned(p) && p.Min.Value() < 0)
                    other = p.Min.Value() / 2 == def ? p.Min.Value() / 2 + 1 : p.Min.Value() / 2;
                // A value outside the limits isn't stored. The parameter then stays at its default
                // and counts as unmodified.
                if (other >= p.Min.Value() && other <= p.Max.Value())
                    p.Actual_Value.SetValue(other);
            }
            set(1, "A1-99", 101);
            // Makes sure that there is a signed parameter at all; without one, the checks of the
            // sign would pass without testing anything.
            ASSERT_TRUE(isSigned(*source.Parameters[FindParameterByNumber(1, "P1-04")]));

            // A new object for the run itself: convertToItem opens it again on record 1, which now
            // holds the changed values.
            TDriveConversion again;
            TConversionLog log;
            ASSERT_EQ(convertToItem(again, item, true, log), TConversionOutcome::Converted);
            const QStringList lines = log.Lines();
            // Gives the first line of a parameter. The first character is the star or a blank and
            // is skipped, and the blank after the number keeps it from matching a longer one. An
            // empty string means that there is no line.
            const auto lineOf = [&](const QString& number) {
                for (const QString& line : lines)
                    if (line.mid(1).startsWith(number + u' '))
                        return line;
                return QString();
            };
            const Drive_Prm_Array& target = DriveRecord(2);
            EXPECT_EQ(value(2, "A1-99"), 101);
            for (int32_t j = 1; j <= source.Number_of_Parameters; ++j) {
                const PRM_Rec& p = *source.Parameters[j];
                const int32_t t = FindParameterByNumber(2, p.Parameter_Number);
                // Only parameters that exist and are shown in both versions can be compared.
                if (!p.Visible_Prm || t < 1 || !target.Parameters[t]->Visible_Prm)
                    continue;
                parameter_info was, now;
                // Both sides are formatted as the user sees them. Each takes the scale and unit of
                // its own drive, so raw values alone would not be comparable.
                FormatParameterInfo(1, p, Parameter_Value_Type::Current_Value, 0, TScriptableValueMode::svmValue, was);
                FormatParameterInfo(2, *target.Parameters[t], Parameter_Value_Type::Current_Value, 0,
                                    TScriptableValueMode::svmValue, now);
                // A signed value shown alike in both keeps its value and its sign.
                if (isSigned(p) && isSigned(*target.Parameters[t]) && was.Prm_Unit == now.Prm_Unit &&
                    was.Prm_Multiplier == now.Prm_Multiplier) {
                    // Same unit and same multiplier mean that the raw numbers can be compared
                    // directly, sign included.
                    EXPECT_EQ(target.Parameters[t]->Actual_Value.Value(), p.Actual_Value.Value())
                        << qPrintable(p.Parameter_Number + ": " + was.Prm_Value + " became " + now.Prm_Value + " in " +
                                      lineOf(p.Parameter_Number));
                }
                // A changed text is allowed, but not in silence: the log must then have a line for
                // the parameter.
                if (was.Prm_Value + was.Prm_Unit_wSp != now.Prm_Value + now.Prm_Unit_wSp) {
                    EXPECT_FALSE(lineOf(p.Parameter_Number).isEmpty())
                        << qPrintable(p.Parameter_Number + ": " + was.Prm_Value + was.Prm_Unit_wSp + " became " +
                                      now.Prm_Value + now.Prm_Unit_wSp + " without a line");
                }
            }
            // A motor parameter the control method does not use keeps the target's value, and the log says why.
            EXPECT_TRUE(lineOf("E5-02").contains("Not converted, not used by the control method"))
                << qPrintable(lineOf("E5-02"));
            // Puts record 2 back before the next conversion uses it as its target.
            again.Discard();

            // Every parameter, the defaults too: a signed default stays the default, unmarked.
            loadDrive(1, from);
            TDriveConversion whole;
            TConversionLog all;
            // With ModifiedOnly false, parameters at their default are converted and logged too.
            ASSERT_EQ(convertToItem(whole, item, false, all), TConversionOutcome::Converted);
            for (int32_t j = 1; j <= source.Number_of_Parameters; ++j) {
                const PRM_Rec& p = *source.Parameters[j];
                const int32_t t = FindParameterByNumber(2, p.Parameter_Number);
                if (!p.Visible_Prm || !isSigned(p) || t < 1 || !isSigned(*target.Parameters[t]))
                    continue;
                const PRM_Rec& q = *target.Parameters[t];
                // Record 1 was just loaded, so its values are the defaults, and the target must
                // now hold the source's default.
                EXPECT_EQ(q.Actual_Value.Value(), p.default_value.Value()) << qPrintable(p.Parameter_Number);
                for (const QString& line : all.Lines()) {
                    if (line.mid(1).startsWith(p.Parameter_Number + u' ')) {
                        // The star marks a difference from the target's default. The stored value
                        // is the source's default, so the star is due exactly when the two
                        // defaults differ.
                        EXPECT_EQ(line.startsWith(u'*'), q.default_value.Value() != p.default_value.Value())
                            << qPrintable(line);
                    }
                }
            }
            whole.Discard();
        }
    }
    // Three versions with three targets each, the conversion to the same version included. This
    // also guards the loop: if Open failed for a version, it would be passed over and its pairs
    // would be missing here.
    EXPECT_EQ(pairs, (QStringList{"1000->1000", "1000->1010", "1000->1020", "1010->1000", "1010->1010", "1010->1020",
                                  "1020->1000", "1020->1010", "1020->1020"}));
}

} // namespace
