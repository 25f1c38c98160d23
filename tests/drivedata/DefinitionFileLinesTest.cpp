// The line readers of definition files: a table of lines with the record
// each gives or the error code it fails with.

#include "drivedata/DefinitionFileLines.h"

#include "model/DriveRecords.h"

#include <functional>
#include <gtest/gtest.h>

namespace
{

using Reader = std::function<bool(const QString&)>;

// Fixes the project kind and the drive number, 1 being the drive that SetUp fills, so the reader
// fits the Reader type.
bool parameterLine(const QString& line)
{
    return Read_Definition_Parameter_Line(line, Project_Network, 1);
}
bool monitorLine(const QString& line)
{
    return Read_Definition_Monitor_Line(line, Project_Network, 1);
}

// One input line and its outcome. code is what Definition_Error_Code must hold afterwards, and 0
// also means that the reader returns true. check is run only after a successful read.
struct LineCase {
    Reader read;
    const char* line;
    int32_t code; // 0: read
    std::function<void()> check{};
};

// The readers leave their result in these shared records instead of returning it. The next line
// overwrites them, so each check has to run straight after its own read.
const Parameter_Data_Case& P = Definition_Parameter_Case;
const Monitor_Data_Case& M = Definition_Monitor_Case;
const Parameter_Selection_Data_Case& S = Definition_Selection_Case;

class DefinitionLines : public ::testing::Test
{
protected:
    // Drive 1 has the existing parameter P2-12 (without group fields) and monitor U1-01.
    void SetUp() override
    {
        // Entries are counted from 1, so the increment comes before the store: P2-12 becomes
        // parameter 1 and PX-YZ parameter 2, the indexes the tests rely on.
        Drive_Prm_Array& d = DriveRecord(1);
        for (const char* number : {"P2-12", "PX-YZ"}) {
            auto* p = new PRM_Rec;
            p->Parameter_Number = QString::fromLatin1(number);
            // Dashes and a zero mark the group fields as not yet filled, which is what makes the
            // reader work them out from the number.
            p->Menu = p->Menu_Sub = u'-';
            p->PRMNUM = 0;
            d.Parameters[++d.Number_of_Parameters] = p;
        }
        d.Monitors[1] = new MON_Rec;
        d.Monitors[1]->Monitor_Number = QStringLiteral("U1-01");
        d.Number_of_Monitors = 1;
        // These tables outlive a test. Counts such as Custom_Script_Count must start afresh, so
        // they are reset here and again in TearDown.
        Reset_Custom_Definition_Tables();
    }
    void TearDown() override
    {
        // The records were allocated in SetUp and belong to the fixture. The counts go to zero
        // afterwards so that the drive no longer lists deleted entries.
        Drive_Prm_Array& d = DriveRecord(1);
        for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
            delete d.Parameters[i];
        delete d.Monitors[1];
        d.Number_of_Parameters = d.Number_of_Monitors = 0;
        Reset_Custom_Definition_Tables();
    }
    // Runs the cases in order with no reset between them, so what one line stores in the drive or
    // in a counter is still there for the next.
    static void run(const std::vector<LineCase>& cases)
    {
        for (const LineCase& c : cases) {
            SCOPED_TRACE(c.line);
            // No case expects -1, so a reader that does not set the code cannot pass on the value
            // left by the previous line.
            Definition_Error_Code = -1;
            EXPECT_EQ(c.read(QString::fromUtf8(c.line)), c.code == 0);
            EXPECT_EQ(Definition_Error_Code, c.code);
            if (c.code == 0 && c.check)
                c.check();
        }
    }
};

// A line is a head, number=title, followed by TAG:value fields that each end with a semicolon.
// Among the failing lines, an ADD without a hex mark gives 10, a value out of range gives 1 to 5
// for MIN, MAX, PRV, DEF and ADD in that order, and text that cannot be read gives 6.
TEST_F(DefinitionLines, ParameterLines)
{
    run({
        {parameterLine, "P9-01=New;", 0,
         [] {
             // P9-01 is not on the drive, so it has no index and every field the line leaves out
             // gets a default, such as 65535 for Max.
             EXPECT_FALSE(P.boolPrmExistingParameter);
             EXPECT_EQ(P.ActivePrmIndex, -1);
             EXPECT_EQ(P.PrmAddr_Value.loiValue, -1);
             EXPECT_FALSE(P.Default_Value.blnHasValue);
             EXPECT_EQ(P.Max.loiValue, 65535);
             EXPECT_EQ(P.Display_Type.loiValue, 2);
             EXPECT_EQ(P.ControlDisplayType, "3333333");
             EXPECT_EQ(P.MenuActionType.loiValue, 1);
         }},
        {parameterLine, "P2-12=<SAME NAME>;DEF:5;", 0,
         [] {
             EXPECT_TRUE(P.boolPrmExistingParameter);
             EXPECT_EQ(P.ActivePrmIndex, 1);
             EXPECT_EQ(P.Default_Value.loiValue, 5);
             // For an existing parameter, fields the line leaves out get a keep marker instead of
             // a default, which tells them apart from values the file really sets. Only DEF was
             // given here.
             EXPECT_EQ(P.Max.loiValue, kDefinitionKeep);
             EXPECT_EQ(P.UnitDigit.loiValue, kDefinitionKeep);
             EXPECT_EQ(P.UnitCoef, kDefinitionKeepCoef);
             EXPECT_EQ(P.Unit_Text, "@@@");
             // The existing parameter without group fields takes them from its number.
             const PRM_Rec& p = *DriveRecord(1).Parameters[1];
             // P2-12 splits into menu P, sub-menu 2 and number 12. These go into the drive's own
             // record, not just into the record of the line.
             EXPECT_EQ(p.Menu, u'P');
             EXPECT_EQ(p.Menu_Sub, u'2');
             EXPECT_EQ(p.PRMNUM, 12);
         }},
        {parameterLine, "p2-12 = Title;", 0,
         [] {
             // Blanks around the equals sign are kept. The number therefore ends with a blank, and
             // the line does not find the existing P2-12.
             EXPECT_EQ(P.Parameter_Number, "p2-12 ");
             EXPECT_EQ(P.Parameter_Title, " Title");
             EXPECT_FALSE(P.boolPrmExistingParameter);
         }},
        {parameterLine, "P9-01=A==B;;C::D;ADD:0x123;", 0,
         [] {
             // A doubled separator stands for the character itself and does not end the field.
             // 0x123 is 256 + 32 + 3 = 291.
             EXPECT_EQ(P.Parameter_Title, "A=B;C:D");
             EXPECT_EQ(P.PrmAddr_Value.loiValue, 291);
         }},
        {parameterLine, "P9-01=x;ADD:123h;DEF:1A;", 0,
         [] {
             // A trailing h marks a hex number just as 0x does. ADD insists on such a mark, while
             // DEF also takes bare hex digits: 1A is 16 + 10 = 26.
             EXPECT_EQ(P.PrmAddr_Value.loiValue, 291);
             EXPECT_EQ(P.Default_Value.loiValue, 26);
         }},
        {parameterLine, "P9-01=x;MAX:100;DTY:TIME;", 0, [] { EXPECT_EQ(P.Max.loiValue, 2400); }},
        {parameterLine, "P9-01=x;DTY:time;MAX:100;", 0,
         [] {
             // The order of fields matters, because DTY brings its own maximum. Here MAX comes
             // later and stays 100; in the case before, DTY:TIME came last and replaced 100 with
             // 2400.
             EXPECT_EQ(P.Display_Type.loiValue, 102);
             EXPECT_EQ(P.Max.loiValue, 100);
         }},
        {parameterLine, "P9-01=x;CTD:0F12;TXT:m3==h;RES:0.25;", 0,
         [] {
             // The 0 and the F are kept, while the 1 and the 2 both become 3.
             EXPECT_EQ(P.ControlDisplayType, "0F33");
             EXPECT_EQ(P.Unit_Text, "m3=h");
             EXPECT_EQ(P.UnitCoef, 0.25);
         }},
        {parameterLine, "P9-01=x;CTD:all;RES:fast;", 0,
         [] {
             // A RES that is not a number falls back to 1.0 and does not fail the line.
             EXPECT_EQ(P.ControlDisplayType, "3333333");
             EXPECT_EQ(P.UnitCoef, 1.0);
         }},
        {parameterLine, "P9-01=x;DFL:readonly;ETY:selection;RFL:run;OLE:uc;KVA:ctrl-kva;USR:off;SID:20001;", 0,
         [] {
             // Keywords are accepted in lower case here, just as OFF and TIME are in upper case in
             // other cases, and each is turned into a number.
             EXPECT_EQ(P.Display_Flag.loiValue, 2);
             EXPECT_EQ(P.Edit_Type.loiValue, 2);
             EXPECT_EQ(P.Change_Flag.loiValue, 1);
             EXPECT_EQ(P.Offline_Edit.loiValue, 2);
             EXPECT_EQ(P.KVA_Flag.loiValue, 3);
             EXPECT_EQ(P.User_Constant.loiValue, 0);
             EXPECT_EQ(P.Select_Id.loiValue, 20001);
         }},
        {parameterLine, "P2=Hidden;MNU:OFF;", 0, [] { EXPECT_EQ(P.MenuActionType.loiValue, 0); }},
        {parameterLine, "P9-01=x;ADD:123;", 10},
        {parameterLine, "P9-01=x;ADD:0x10000;", 5},
        {parameterLine, "P9-01=x;DEF:70000;", 4},
        {parameterLine, "P9-01=x;MAX:-32768;", 2},
        {parameterLine, "P9-01=x;MIN:65536;", 1},
        {parameterLine, "P9-01=x;PRV:99999;", 3},
        {parameterLine, "P9-01=x;DEF:five;", 6},
        {parameterLine, "P9-01=x;CNM:x;", 6},
        {parameterLine, "P9-01=x;junk", 6},
        {parameterLine, "no head here", 6},
    });
}

TEST_F(DefinitionLines, AnExistingNumberWithoutDigitsEndsThePass)
{
    // A bad line makes the reader return false with a code. Here the number of an existing
    // parameter cannot be split, and that raises an exception instead.
    EXPECT_THROW(parameterLine(QStringLiteral("PX-YZ=x;")), EDefinitionNumberError);
    // SetUp left a dash here, so the menu letter is stored before the digits are converted and
    // stays in the record after the exception.
    EXPECT_EQ(DriveRecord(1).Parameters[2]->Menu, u'P');
}

TEST_F(DefinitionLines, MonitorLines)
{
    // A head alone is enough for a parameter but not for a monitor, which needs at least one
    // field. That field need not be ADD, as the line with DTY:bit shows.
    run({
        {monitorLine, "U9-01=New;", 6},
        {monitorLine, "U9-01=New;ADD:0x0040;DTY:YEAR;", 0,
         [] {
             EXPECT_FALSE(M.boolMonExistingMonitor);
             EXPECT_EQ(M.MonAddr_Value.loiValue, 0x40);
             EXPECT_EQ(M.Display_Type.loiValue, 100);
             // The maximum comes from DTY:YEAR, as the line has no MAX. The group and the unit id
             // below are defaults.
             EXPECT_EQ(M.Max.loiValue, 2100);
             EXPECT_EQ(M.GroupID.loiValue, 2);
             EXPECT_EQ(M.PrmUnitIDVal.loiValue, -1);
         }},
        {monitorLine, "u1-01=<SAME NAME>;PUI:P1::01;BON:Run::on;GID:di;DIG:2;", 0,
         [] {
             // The existing monitor is U1-01, so letter case does not matter in the search.
             EXPECT_TRUE(M.boolMonExistingMonitor);
             EXPECT_EQ(M.ActiveMonIndex, 1);
             EXPECT_EQ(M.PrmUnitID, "P1@&*!@#301"); // as written: the placeholder stays
             // In this field the doubled colon does become a single one, unlike in PUI. The
             // missing BOF-side text below is marked @@@, as for parameters.
             EXPECT_EQ(M.BitNameOn, "Run:on");
             EXPECT_EQ(M.BitNameOff, "@@@");
             EXPECT_EQ(M.GroupID.loiValue, 3);
             EXPECT_EQ(M.UnitDigit, 2);
             EXPECT_EQ(M.Max.loiValue, kDefinitionKeep);
         }},
        {monitorLine, "U9-02=x;DTY:bit;MIT:P1-01;MAT:P1-02;MPT:P1-03;", 0,
         [] {
             EXPECT_EQ(M.Display_Type.loiValue, 6);
             // The value is that of MPT; MAT with P1-02 does not end up here.
             EXPECT_EQ(M.PrmMaxActualTag, "P1-03");
         }},
        {monitorLine, "U9-02=x;ADD:64;", 10},
        {monitorLine, "U9-02=x;MAX:70000;", 2},
        {monitorLine, "U9-02=x;DEF:1;", 6},
    });
}

TEST_F(DefinitionLines, ListAndSettingLines)
{
    const Reader selection = Read_Definition_Selection_Line;
    const Reader unit = Read_Definition_Unit_Line;
    const Reader control = Read_Definition_Control_Mode_Line;
    const Reader init = Read_Definition_Init_Mode_Line;
    const Reader fault = Read_Definition_Fault_Line;
    const Reader mainGroup = Read_Definition_Main_Group_Line;
    const Reader subGroup = Read_Definition_Sub_Group_Line;
    const Reader op = Read_Definition_Operator_Line;
    const Reader tuning = Read_Definition_Auto_Tuning_Line;
    // Operator lines and auto-tuning lines both write to this one record.
    const Definition_Operator_Settings_Rec& O = Definition_Operator_Settings;
    run({
        {selection, "SID=10001;VAL:5;CTD:ALL;", 0,
         [] {
             // An SID head gives type 1. Without a TXT field, the text of VAL serves as the
             // selection text.
             EXPECT_EQ(S.Selection_Type.loiValue, 1);
             EXPECT_EQ(S.Selection_ID.loiValue, 10001);
             EXPECT_EQ(S.Selection_Text, "5");
             EXPECT_EQ(S.Selection_Value.loiValue, 5);
             EXPECT_EQ(S.ControlDisplayType, "3333333");
         }},
        {selection, "SID=10001;TXT:Minus five;VAL:-5;", 0,
         [] {
             EXPECT_EQ(S.Selection_Text, "Minus five");
             // The flag, not the number, tells whether a value was given, so negative values such
             // as -5 remain usable.
             EXPECT_TRUE(S.Selection_Value.blnHasValue);
             EXPECT_EQ(S.Selection_Value.loiValue, -5);
         }},
        {selection, "SID=10001;TXT:no value;", 0, [] { EXPECT_FALSE(S.Selection_Value.blnHasValue); }},
        {selection, "PRM=P1-01;VAL:3;ACT:remove;", 0,
         [] {
             // A PRM head gives type 0 and may carry ACT, which fails with 6 under an SID head. An
             // unknown word such as DROP does not fail the line; the action is merely left without
             // a value.
             EXPECT_EQ(S.Selection_Type.loiValue, 0);
             EXPECT_EQ(S.PrmNumber, "P1-01");
             EXPECT_EQ(S.ActionType.loiValue, 3);
         }},
        {selection, "PRM=P1-01;VAL:3;ACT:DROP;", 0, [] { EXPECT_FALSE(S.ActionType.blnHasValue); }},
        {selection, "SID=10001;", 6},
        {selection, "SID=10001;VAL:1;ACT:ADD;", 6},
        {selection, "XYZ=1;VAL:1;", 6},
        {unit, "UID=10001;TXT:m3/h;DIG:1;RES:0.1;", 0,
         [] {
             EXPECT_EQ(Definition_Unit_Case.Unit_Id.loiValue, 10001);
             EXPECT_EQ(Definition_Unit_Case.Unit_Text, "m3/h");
             EXPECT_EQ(Definition_Unit_Case.UnitDigit, 1);
             EXPECT_EQ(Definition_Unit_Case.UnitCoef, 0.1);
         }},
        {unit, "UID=x;TXT:m;", 6},
        {control, "CTM=5;TXT:Vector;", 0,
         [] {
             EXPECT_EQ(Definition_Control_Mode_Case.DataValue.loiValue, 5);
             // Position, default selection and visibility are not in the line, so these are
             // defaults. The next case sets all three.
             EXPECT_EQ(Definition_Control_Mode_Case.ControlModePosition.loiValue, 1);
             EXPECT_EQ(Definition_Control_Mode_Case.DefaultValueSelection.loiValue, -1);
             EXPECT_EQ(Definition_Control_Mode_Case.SelectionVisible.loiValue, 1);
         }},
        {control, "CTM=5;TXT:Vector;CTP:2;DPS:0;DVS:0;", 0,
         [] {
             EXPECT_EQ(Definition_Control_Mode_Case.ControlModePosition.loiValue, 2);
             EXPECT_EQ(Definition_Control_Mode_Case.DefaultValueSelection.loiValue, 0);
             EXPECT_EQ(Definition_Control_Mode_Case.SelectionVisible.loiValue, 0);
         }},
        {control, "CTM=5;TXT:Vector;DIM:0;", 6},
        {control, "CTM=99999999999;TXT:x;", 6},
        {init, "INI=2;DIM:0;", 0,
         [] {
             // DIM is accepted in an INI line, while in a CTM line it fails with 6. The text may
             // be left out here.
             EXPECT_TRUE(Definition_Init_Mode_Case.InitMode_Text.isEmpty());
             EXPECT_EQ(Definition_Init_Mode_Case.DataValue.loiValue, 2);
             EXPECT_EQ(Definition_Init_Mode_Case.DefaultValueSelection.loiValue, 0);
         }},
        {fault, "FID=Overcurrent;TXT:oC;", 0,
         [] {
             // FID holds the fault's name; its number comes from VAL and is -1 without it.
             EXPECT_EQ(Definition_Fault_Case.Fault_Id.loiValue, -1);
             EXPECT_EQ(Definition_Fault_Case.FaultName, "Overcurrent");
             EXPECT_EQ(Definition_Fault_Case.FaultCode, "oC");
         }},
        {fault, "FID=Overcurrent;VAL:6;TXT:o::C;", 0,
         [] {
             EXPECT_EQ(Definition_Fault_Case.Fault_Id.loiValue, 6);
             EXPECT_EQ(Definition_Fault_Case.FaultCode, "o:C");
         }},
        {mainGroup, "G=P2;TXT:Pump control;", 0,
         [] {
             // A main group joins its number and text with a colon, a sub group with a blank.
             // Category_Type goes up with each main group read, from 1000001 here to 1000002 for
             // P3, so these two cases depend on their order. The unknown field ABC in the second
             // does no harm.
             EXPECT_EQ(Definition_Main_Group_Case.Group_Menu, "P2");
             EXPECT_EQ(Definition_Main_Group_Case.Group_Description, "P2:Pump control");
             EXPECT_EQ(Definition_Main_Group_Case.Category_Type.loiValue, 1000001);
         }},
        {mainGroup, "G=P3;ABC:Second;", 0,
         [] { EXPECT_EQ(Definition_Main_Group_Case.Category_Type.loiValue, 1000002); }},
        {subGroup, "G=P2;TXT:Pump control;", 0,
         [] { EXPECT_EQ(Definition_Sub_Group_Case.Group_Description, "P2 Pump control"); }},
        {subGroup, "G=P2;", 6},
        {op, "OPR=ON;", 0,
         [&O] {
             EXPECT_EQ(O.OperatorMode.loiValue, 1);
             // Fields that are left out do not stay as they were: the address becomes -1 and the
             // serial setting has no value.
             EXPECT_EQ(O.ReferenceSourcePrmAddr.loiValue, -1);
             EXPECT_FALSE(O.SerialRefSetting.blnHasValue);
         }},
        {op, "OPR=enabled;SRF:2;ARF:0x0180;ASQ:181h;", 0,
         [&O] {
             // Addresses follow the rule of ADD: 0x0180 and 181h are read, and a bare 180 fails
             // with 10. An unknown field fails an operator line but is skipped in a tuning line,
             // where an unknown word such as maybe gives mode 0.
             EXPECT_EQ(O.SerialRefSetting.loiValue, 2);
             EXPECT_EQ(O.ReferenceSourcePrmAddr.loiValue, 0x180);
             EXPECT_EQ(O.SequenceSourcePrmAddr.loiValue, 0x181);
         }},
        {op, "OPR=ON;ARF:180;", 10},
        {op, "OPR=ON;SRF:70000;", 5},
        {op, "OPR=ON;XYZ:1;", 6},
        {op, "ON;", 6},
        {tuning, "ATN=ENABLED;XYZ:1;", 0, [&O] { EXPECT_EQ(O.AutoTuningMode.loiValue, 1); }},
        {tuning, "ATN=maybe;", 0, [&O] { EXPECT_EQ(O.AutoTuningMode.loiValue, 0); }},
    });
}

TEST_F(DefinitionLines, ScriptHeadsTriggersAndText)
{
    const Scripts_Data_Case& s = Definition_Script_Case;
    // Text ahead of the first head is accepted but leaves nothing behind, as the count of 1 and
    // the empty script text below show.
    ASSERT_TRUE(Read_Definition_Script_Line(QStringLiteral("text before any head")));
    ASSERT_TRUE(Read_Definition_Script_Line(
        QStringLiteral("SCP=P1-01;ACT:START;TRG:P1-02;ACT:START;TRG:P1-03;XYZ:1;ACT:END;ACT:START;TRG:P1-04;")));
    EXPECT_EQ(Custom_Script_Count, 1);
    EXPECT_EQ(s.PrmNumber, "P1-01");
    ASSERT_EQ(s.TriggerTotal, 3);
    EXPECT_EQ(s.TriggerPrmNumber[2], "P1-03");
    // Triggers are counted from 1, and the unknown field XYZ does not stop the reading. ACT:START
    // stands before each of the three, yet only the first ends with action type 1.
    EXPECT_EQ(s.ActionType[1].loiValue, 1);
    EXPECT_EQ(s.ActionType[2].loiValue, 0);
    EXPECT_EQ(s.ActionType[3].loiValue, 0);
    EXPECT_TRUE(s.strScriptData.isEmpty());

    for (const char* line :
         {"CAL_P1-01", "SET P1-01.VAL=P1-02.VAL+1", "IF P1-01.VAL>=5 THEN", "FOR", "X = -1", "ENDCAL"})
        ASSERT_TRUE(Read_Definition_Script_Line(QString::fromLatin1(line)));
    // Each line is stored with CR LF and with blanks around its operators. A pair such as >= is
    // kept together, a minus sign is set apart from its number, and the letters OR are spaced out
    // even inside FOR.
    EXPECT_EQ(s.strScriptData, QByteArray("CAL_P1-01\r\nSET P1-01.VAL = P1-02.VAL + 1\r\nIF P1-01.VAL >= 5 THEN\r\n"
                                          "F OR \r\nX = - 1\r\nENDCAL\r\n"));

    // The next head stores the script; a head without tags fails once counted.
    EXPECT_FALSE(Read_Definition_Script_Line(QStringLiteral("SCP=P1-02;")));
    EXPECT_EQ(Definition_Error_Code, 6);
    EXPECT_EQ(Custom_Script_Count, 2);
    // Stored scripts are counted from 1, so entry 1 is the script of P1-01 with its three triggers
    // and its whole text.
    EXPECT_EQ(Custom_Scripts[1].TriggerTotal, 3);
    EXPECT_TRUE(Custom_Scripts[1].strScriptData.endsWith("ENDCAL\r\n"));

    // Fifty triggers at most; a 101st script is refused.
    QString many = QStringLiteral("SCP=P1-05;");
    // Two-digit padding gives P1-01 to P1-51, one trigger more than a script can hold.
    for (int t = 1; t <= 51; ++t)
        many += QStringLiteral("TRG:P1-%1;").arg(t, 2, 10, QChar(u'0'));
    // The surplus trigger is dropped and the line still succeeds, whereas a surplus script makes
    // the line fail.
    ASSERT_TRUE(Read_Definition_Script_Line(many));
    EXPECT_EQ(s.TriggerTotal, 50);
    EXPECT_EQ(s.TriggerPrmNumber[50], "P1-50");
    // Each accepted head raises the count by one. The assertion leaves the test if one is refused
    // too early, so the loop cannot run on without progress.
    while (Custom_Script_Count < kMaxCustomScripts)
        ASSERT_TRUE(Read_Definition_Script_Line(QStringLiteral("SCP=P1-06;TRG:P1-07;")));
    EXPECT_FALSE(Read_Definition_Script_Line(QStringLiteral("SCP=P1-06;TRG:P1-07;")));
    EXPECT_EQ(Custom_Script_Count, kMaxCustomScripts);
}

TEST_F(DefinitionLines, IntegerNotation)
{
    // hex is passed on to the parser and demands a hex mark: 1F is read as 31 without it and
    // refused with it.
    struct Case {
        const char* text;
        bool hex;
        bool ok;
        int32_t value;
    };
    // 0xFFFFFFFF is taken as a 32-bit pattern and gives -1, while the decimal 2147483648, one
    // above the largest int32_t, is refused. A prefix without digits, a blank inside the number
    // and an empty text fail as well.
    for (const Case& c : std::initializer_list<Case>{{"0x1F", true, true, 31},
                                                     {"0X1f", true, true, 31},
                                                     {"1Fh", true, true, 31},
                                                     {"1F", false, true, 31},
                                                     {"1F", true, false, 0},
                                                     {"-12", false, true, -12},
                                                     {"0xFFFFFFFF", false, true, -1},
                                                     {"2147483648", false, false, 0},
                                                     {"0x", true, false, 0},
                                                     {"1 2", false, false, 0},
                                                     {"", false, false, 0}}) {
        int32_t v = 0;
        EXPECT_EQ(Parse_Definition_Integer(QString::fromLatin1(c.text), c.hex, v), c.ok) << c.text;
        // Nothing is expected of v after a failed parse, so the value is compared only on success.
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

} // namespace
