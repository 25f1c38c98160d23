/*
 * Checks the texts shown for parameters, monitors, alarms and selection lists, and the way back
 * from typed text to a stored integer. Tests add records to drive 1 through the inherited helpers,
 * run them through the formatting, parsing or choice functions, and compare the filled result. The
 * outcome depends on the records and also on shared state: the locale, the drive's active indexes,
 * the version's settings and, in one test, a loaded library. That state has to be set before the
 * call under test and is undone in TearDown.
 */
#include "DisplayFormatting.h"

#include "DriveFixture.h"
#include "ProgramGlobals.h"
#include "drivedata/SampleDriveLibraryFixture.h"

#include <QStringList>

namespace {

// Adds the locale, the program folder and the drive library to what the base fixture restores. The
// two format overloads run record 1 through the program's formatters and return the filled info by
// value, so a test can compare results taken before and after a change.
class DisplayFormatting : public DriveFixture {
protected:
    void SetUp() override
    {
        DriveFixture::SetUp();
        savedLocale_ = Locale_Format_Settings.Locale;
        savedFolder_ = Program_Folder;
        // German also writes decimals with a comma, yet the tables expect "12.3": the numbers do
        // not follow this locale, while the type 11 time does and reads "13:30".
        Locale_Format_Settings.Locale = QLocale(QLocale::German, QLocale::Germany); // a 24-hour clock
    }
    void TearDown() override
    {
        Locale_Format_Settings.Locale = savedLocale_;
        Program_Folder = savedFolder_;
        // Runs whether or not the test loaded a library, and before the base class deletes the
        // version record that the library was serving.
        FreeDriveDll();
        DriveFixture::TearDown();
    }
    parameter_info format(const PRM_Rec& p, Parameter_Value_Type type = Parameter_Value_Type::Current_Value,
                          int32_t other = 0, TScriptableValueMode mode = TScriptableValueMode::svmValue)
    {
        parameter_info info;
        FormatParameterInfo(1, p, type, other, mode, info);
        return info;
    }
    // The monitor is passed by non-const reference because formatting can write to the record,
    // such as its signed reading or its maximum.
    monitor_info format(MON_Rec& m, bool asBit = false)
    {
        monitor_info info;
        FormatMonitorInfo(1, m, asBit, info);
        return info;
    }

    QLocale savedLocale_;
    QString savedFolder_;
};

TEST_F(DisplayFormatting, ParameterValuesByDisplayType)
{
    PRM_Rec& timeFormat = addParameter(u"o4-22"_qs, 2);
    drive().TimeFormat_Index = indexOf(timeFormat);
    // Raw values are integers and the text is raw times multiplier: 123 * 0.1 gives "12.3". Types
    // 2 and 4 drop the sign of the value but not of the limits, and type 2 drops the decimals too.
    // Type 5 takes its width from the maximum: 255 gives two hex digits, 4095 gives four. Type 212
    // shows negatives with a plus, so -25 reads "+25" and 25 reads "25" before scaling.
    const struct {
        int32_t type;
        double mult;
        int32_t digits, min, max, raw;
        const char *value, *minText, *maxText;
        bool unit;
    } cases[] = {
        {1, 0.1, 1, 0, 1000, 123, "12.3", "0.0", "100.0", true},
        {0, 0.01, 2, -500, 500, -250, "-2.50", "-5.00", "5.00", true},
        {2, 0.1, 1, -1000, 1000, -123, "12", "-100.0", "100.0", true},
        {4, 0.1, 1, -1000, 1000, -123, "12.3", "-100.0", "100.0", true},
        {5, 1, 0, 0, 255, 10, "0A", "00", "FF", true},
        {5, 1, 0, 0, 4095, 10, "000A", "0000", "0FFF", true},
        {1005, 1, 0, 0, 255, 171, "AB", "00", "FF", true},
        {10, 1, 0, 0, 2359, 1330, "13:30", "00:00", "23:59", true},
        {11, 1, 0, 0, 2359, 1330, "13:30", "12:00AM", "11:59PM", true},
        {12, 1, 0, 0, 2359, 905, "09:05", "00:00", "23:59", false},
        {13, 1, 0, 0, 2359, 1330, "01:30 PM", "12:00AM", "11:59PM", false},
        {14, 1, 0, 0, 2359, 905, "09:05 AM", "0", "2359", false},
        {212, 1, 0, -100, 100, -25, "+25", "0", "+100", true},
        {212, 0.1, 1, -100, 100, 25, "2.5", "0.0", "+10.0", true},
        {7, 0.5, 1, 0, 100, 13, "6.5", "0.0", "50.0", true},
        {213, 1, 0, 0, 10, 3, "3", "0", "10", true},
    };
    // Each row adds one more parameter under the same number; they are told apart by reference and
    // freed together in TearDown.
    for (const auto& c : cases) {
        PRM_Rec& p = addParameter(u"P1-01"_qs, c.raw, c.min, c.max, c.mult, c.digits, c.type);
        p.Unit_Name.SetValue(u"Hz"_qs);
        const parameter_info info = format(p);
        SCOPED_TRACE(c.type);
        EXPECT_EQ(info.Prm_Value, QString::fromLatin1(c.value));
        EXPECT_EQ(info.strMinValue, QString::fromLatin1(c.minText));
        EXPECT_EQ(info.strMaxValue, QString::fromLatin1(c.maxText));
        EXPECT_EQ(info.Prm_Unit, c.unit ? u"Hz"_qs : QString());
        EXPECT_EQ(info.Prm_Unit_wSp, c.unit ? u" Hz"_qs : QString());
        EXPECT_EQ(info.Prm_Actual_Value, QString::number(c.raw));
        // The numeric value keeps the sign and decimals that the text may lose: for type 2, -123 *
        // 0.1 is -12.3 here although the text is "12".
        EXPECT_DOUBLE_EQ(info.PrmRealActualValue, c.raw * c.mult);
    }
}

TEST_F(DisplayFormatting, ParameterInfoFields)
{
    // The digit count is given as -1, yet the info below reports 1 digit, which fits the 0.1
    // multiplier.
    PRM_Rec& p = addParameter(u"C1-01"_qs, 123, 0, 1000, 0.1, -1);
    p.Unit_Name.SetValue(u"s"_qs);
    p.Previous_Value.SetValue(50);
    p.default_value.SetValue(200);
    p.Drive_Value = 77;
    p.Temp_Value = 88;
    p.ADDRESS = 0x200;
    const parameter_info info = format(p);
    EXPECT_EQ(info.Prm_Number, u"C1-01"_qs);
    EXPECT_EQ(info.Prm_Title, u"Name of C1-01"_qs);
    EXPECT_EQ(info.Prm_Addr, u"512 (0200h)"_qs);
    EXPECT_EQ(info.Number_of_Digits, 1);
    EXPECT_EQ(info.Prm_Default_Value, u"20.0"_qs);
    EXPECT_EQ(info.maxPrmWidth, 4); // "100.0" less one for the decimals
    EXPECT_EQ(info.Prm_Search_Str, u"C1-01 Name of C1-01 12.3 s "_qs);
    // The value type picks which stored number is formatted, all with the same scaling: 50, 200,
    // 77 and 88 become 5.0, 20.0, 7.7 and 8.8. Other_Value formats the number passed in, so 999
    // reads 99.9.
    EXPECT_EQ(format(p, Parameter_Value_Type::Prev_Value).Prm_Value, u"5.0"_qs);
    EXPECT_EQ(format(p, Parameter_Value_Type::Def_Value).Prm_Value, u"20.0"_qs);
    EXPECT_EQ(format(p, Parameter_Value_Type::Drive_Actual_Value).Prm_Value, u"7.7"_qs);
    EXPECT_EQ(format(p, Parameter_Value_Type::Temporary_Value).Prm_Value, u"8.8"_qs);
    EXPECT_EQ(format(p, Parameter_Value_Type::Other_Value, 999).Prm_Value, u"99.9"_qs);

    // The pending mode formats the proposed value with the proposed scaling;
    // the limits keep the committed one.
    p.Actual_Value.ScriptValue = 4567;
    // Only the proposed side is assigned, so the committed multiplier of 0.1 stays in place for
    // the limits. The pending value is 4567 * 0.01 = 45.67.
    p.Unit_Multiplier.ScriptValue = 0.01;
    p.Display_Digits.ScriptValue = 2;
    p.Unit_Name.ScriptValue = u"min"_qs;
    const parameter_info pending =
        format(p, Parameter_Value_Type::Current_Value, 0, TScriptableValueMode::svmScriptValue);
    EXPECT_EQ(pending.Prm_Value, u"45.67"_qs);
    EXPECT_EQ(pending.Prm_Unit, u"min"_qs);
    // The limit mixes both sides: 1000 times the committed 0.1 is 100, written with the 2 proposed
    // digits.
    EXPECT_EQ(pending.strMaxValue, u"100.00"_qs);
    EXPECT_DOUBLE_EQ(pending.Prm_Multiplier, 0.1);
}

TEST_F(DisplayFormatting, SelectionsAndUserConstants)
{
    PRM_Rec& p = addParameter(u"b1-01"_qs, 30, 0, 100);
    addSelection(p, 10, u"Ten"_qs);
    addSelection(p, 200, u"Out of range"_qs);
    addSelection(p, 30, u"Thirty"_qs);
    parameter_info info = format(p);
    // The index counts from 0 over the selections within the limits: Ten is 0, the entry for 200
    // is passed over because the maximum is 100, and Thirty is 1.
    EXPECT_EQ(info.Prm_Select_Index, 1);
    EXPECT_EQ(info.Prm_Info, u"Thirty"_qs);
    p.Actual_Value.SetValue(20);
    // A value that no selection carries gives -1, which differs from the 0 returned when no
    // selection is within the limits at all.
    EXPECT_EQ(format(p).Prm_Select_Index, -1);
    p.Max.SetValue(5); // no selection within the limits
    EXPECT_EQ(format(p).Prm_Select_Index, 0);

    PRM_Rec& target = addParameter(u"C1-02"_qs, 0);
    MON_Rec& monitor = addMonitor(u"U1-02"_qs, 0);
    // A user constant holds the address of another parameter or monitor. Its text is the number of
    // the record found there, and dashes when the value is 0 or no record has that address.
    PRM_Rec& uc = addParameter(u"A2-01"_qs, 0, 0, 0xFFFF, 1, 0, 2005);
    info = format(uc);
    EXPECT_EQ(info.Prm_Value, u"-----"_qs);
    EXPECT_TRUE(info.Prm_Info.isEmpty());
    uc.Actual_Value.SetValue(target.ADDRESS);
    info = format(uc);
    EXPECT_EQ(info.Prm_Value, u"C1-02"_qs);
    EXPECT_EQ(info.Prm_Info, u"Name of C1-02"_qs);
    EXPECT_TRUE(info.Prm_Search_Str.endsWith(u"Name of C1-02"_qs));
    uc.Actual_Value.SetValue(monitor.ADDRESS);
    info = format(uc);
    EXPECT_EQ(info.Prm_Value, u"U1-02"_qs);
    // For a monitor the info text is the full name, whereas a parameter gives its plain name.
    EXPECT_EQ(info.Prm_Info, u"Monitor U1-02 (full)"_qs);
    uc.Actual_Value.SetValue(0x7777);
    EXPECT_EQ(format(uc).Prm_Value, u"-----"_qs);
    uc.Display_Type.SetValue(1);
    // The value is still 0x7777, so treating it as an ordinary number would show 30583 instead of
    // dashes.
    uc.Edit_Type = 3; // also a user constant
    EXPECT_EQ(format(uc).Prm_Value, u"-----"_qs);
}

TEST_F(DisplayFormatting, TypedValuesAreParsedAndRewritten)
{
    // Result 0 means stored, 1 below the minimum, 2 above the maximum and 4 unreadable. The text
    // is rewritten in every case: to the stored value, to the limit that was passed, or to the
    // previous value. Halves round away from zero, so 6.25 / 0.5 = 12.5 is stored as 13 and -6.25
    // as -13. Times are normalized: "0090" is 90 minutes and becomes 130, shown as 01:30, while
    // "25:00" is held at 2400.
    const struct {
        int32_t type;
        double mult;
        int32_t digits, min, max;
        const char* typed;
        bool allowBelow;
        int32_t result;
        int32_t stored; // -9999: not stored
        const char* text;
    } cases[] = {
        {1, 0.1, 1, 0, 1000, "12.3", false, 0, 123, "12.3"},
        {1, 0.1, 1, 0, 1000, "200", false, 2, -9999, "100.0"},
        {1, 0.1, 1, 0, 1000, "-5", false, 1, -9999, "0.0"},
        {1, 0.1, 1, 0, 1000, "-5", true, 0, -50, "-5.0"},
        {1, 0.1, 1, 0, 1000, "abc", false, 4, -9999, "4.2"},
        {1, 0.5, 1, -100, 100, "6.25", false, 0, 13, "6.5"},
        {1, 0.5, 1, -100, 100, "-6.25", false, 0, -13, "-6.5"},
        {1, 0, 0, 0, 100, "12.5", false, 0, 13, "0"},
        {5, 1, 0, 0, 255, "1f", false, 0, 31, "1F"},
        {5, 1, 0, 0, 255, "XYZ", false, 4, -9999, "2A"},
        {10, 1, 0, 0, 2400, "25:00", false, 0, 2400, "24:00"},
        {10, 1, 0, 0, 2400, "0090", false, 0, 130, "01:30"},
        {12, 1, 0, 0, 2400, "12:34", false, 0, 1234, "12:34"},
        {11, 1, 0, 0, 2400, "0130PM", false, 0, 1330, "13:30"},
        {13, 1, 0, 0, 2400, "0130AM", false, 0, 130, "01:30"},
        {13, 1, 0, 0, 2400, "01:30 PM", false, 4, -9999, "00:42"},
        {212, 1, 0, -100, 100, "+25", false, 0, -25, "+25"},
        {212, 1, 0, -100, 100, "25", false, 0, 25, "25"},
        {212, 1, 0, -100, 100, "+2+5", false, 0, -25, "+25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " type " + std::to_string(c.type));
        PRM_Rec& p = addParameter(u"P2-01"_qs, 0, c.min, c.max, c.mult, c.digits, c.type);
        // Unreadable input falls back to this value in the parameter's own notation: 42 reads
        // "4.2" with multiplier 0.1, "2A" in hex and "00:42" as a time.
        p.Previous_Value.SetValue(42);
        TScriptableInteger target;
        // No row stores -9999, so finding it afterwards proves that a rejected text left the
        // target untouched.
        target.SetValue(-9999);
        QString text = QString::fromLatin1(c.typed);
        EXPECT_EQ(ParseParameterText(1, p, text, target, c.allowBelow), c.result);
        EXPECT_EQ(target.Value(), c.stored);
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
}

TEST_F(DisplayFormatting, MonitorValuesByDisplayType)
{
    PRM_Rec& target = addParameter(u"b1-02"_qs, 0);
    addAlarm(7, u"Overcurrent"_qs, u"oC"_qs);
    // Type 3 reads the word as signed: 65531 - 65536 = -5, times 0.1 is "-0.5". Type 7 takes its
    // bit count from the maximum: 3 gives two bits, 255 and 1000 give eight, 4096 gives twelve, so
    // 5 (binary 101) is cut to "01" in the two-bit row. Type 140 swaps the bytes of 0x1205 into
    // "05-12".
    const struct {
        int32_t type;
        double mult;
        int32_t digits, max, raw;
        const char* value;
        bool unit;
    } cases[] = {
        {0, 1, 0, 100, 5, "------", false},
        {1, 0.01, 2, 10000, 6000, "60.00", true},
        {3, 0.1, 1, 10000, 65531, "-0.5", true},
        {2, 0.1, 1, 10000, 1234, "123", true},
        {100, 1, 0, 10000, 17, "17", true},
        {4, 0.1, 1, 10000, 1234, "123.4", true},
        {5, 1, 0, 255, 10, "0A", true},
        {5, 1, 0, 1000, 10, "000A", true},
        {7, 1, 0, 255, 5, "0000 0101", true},
        {7, 1, 0, 4096, 5, "0000 0000 0101", true},
        {7, 1, 0, 1000, 5, "0000 0101", true},
        {7, 1, 0, 3, 5, "01", true},
        {8, 1, 0, 10000, target.ADDRESS, "b1-02", true},
        {8, 1, 0, 10000, 0x7777, "-----", true},
        {9, 1, 0, 10000, 7, "oC", true},
        {9, 1, 0, 10000, 8, "-", true},
        {10, 1, 0, 60000, 60000, "439453", true}, // 60000 * 60000 / 8192: no 32-bit overflow
        {12, 1, 0, 10000, 1330, "13:30", true},
        {15, 1, 0, 10000, 1231, "12/31", false},
        {16, 1, 0, 10000, 1, "", false},
        {103, 1, 0, 10000, 1, "Monday", true},
        {140, 1, 0, 10000, 0x1205, "05-12", true},
        {99, 0.1, 1, 10000, 50, "5.0", true},
        {1, 0, 0, 10000, 50, "50", true}, // no multiplier: the raw value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        MON_Rec& m = addMonitor(u"U1-01"_qs, c.raw, c.type, c.mult, c.digits);
        // The maximum is set after the monitor is added because the helper takes no limits, and it
        // decides the width of the hex and binary texts.
        m.Max = c.max;
        m.Unit_Name = u"A"_qs;
        const monitor_info info = format(m);
        // The expected day name is read from the program's own table, so the text in the type 16
        // row plays no part.
        if (c.type == 16)
            EXPECT_EQ(info.Mon_Value, Day_Names[1]);
        else
            EXPECT_EQ(info.Mon_Value, QString::fromLatin1(c.value));
        EXPECT_EQ(info.Mon_Unit, c.unit ? u"A"_qs : QString());
        EXPECT_EQ(info.Mon_Unit_wSp, c.unit ? u" A"_qs : QString());
    }
}

TEST_F(DisplayFormatting, MonitorSignsBitsAndScaling)
{
    MON_Rec& m = addMonitor(u"U1-05"_qs, 65531, 2);
    m.Min = -100;
    m.Max = 100;
    monitor_info info = format(m);
    // Formatting stores the signed reading back into the record: 65531 - 65536 = -5. The text then
    // drops the sign while the numeric field keeps it.
    EXPECT_EQ(m.Actual_Value, -5);
    EXPECT_EQ(info.Mon_Value, u"5"_qs);
    EXPECT_DOUBLE_EQ(info.Mon_Actual_Value, -5.0);
    EXPECT_DOUBLE_EQ(info.Mon_Min_Value, -100.0);
    EXPECT_EQ(info.Mon_Search_Str, u"U1-05 Monitor U1-05 5 "_qs);

    // The reading 8 is 1 << 3, so bit 3 is set and the "on" name is shown. A reading of 4 leaves
    // bit 3 clear.
    MON_Rec& bit = addMonitor(u"U1-10"_qs, 8, 6);
    bit.Bit_Position = 3;
    bit.On_Bit_Name_Eng = u"Closed"_qs;
    bit.Off_Bit_Name_Eng = u"Open"_qs;
    info = format(bit);
    EXPECT_EQ(info.Mon_Value, u"Closed"_qs);
    EXPECT_TRUE(info.Mon_Bit);
    EXPECT_DOUBLE_EQ(info.Mon_Actual_Value, 1.0);
    EXPECT_TRUE(info.Mon_Addr.endsWith(u"h) bit 3"_qs));
    bit.Actual_Value = 4;
    EXPECT_EQ(format(bit).Mon_Value, u"Open"_qs);
    bit.Off_Bit_Name_Eng.clear();
    // Without a name for the clear state, the digit is shown instead.
    EXPECT_EQ(format(bit).Mon_Value, u"0"_qs);
    bit.Bit_Position = 40; // no mask: always set
    EXPECT_EQ(format(bit).Mon_Value, u"Closed"_qs);

    // Shown as a bit, a monitor keeps its display type.
    MON_Rec& word = addMonitor(u"U1-12"_qs, 1, 2);
    info = format(word, true);
    EXPECT_EQ(info.Mon_Value, u"1"_qs);
    EXPECT_EQ(word.Display_Type, 2);
    EXPECT_EQ(format(word).Mon_Value, u"1"_qs);

    // The frequency reference takes the local reference parameter's scaling.
    PRM_Rec& reference = addParameter(u"d1-01"_qs, 0, 0, 6000, 0.01, 2);
    reference.Unit_Name.SetValue(u"Hz"_qs);
    drive().local_reference_address = indexOf(reference);
    // The monitor's own multiplier is 1; taking the parameter's 0.01 turns 3000 into "30.00", and
    // the unit comes along.
    MON_Rec& fref = addMonitor(u"U1-01"_qs, 3000, 1);
    fref.FixedID = 1001;
    info = format(fref);
    EXPECT_EQ(info.Mon_Value, u"30.00"_qs);
    EXPECT_EQ(info.Mon_Unit, u"Hz"_qs);
    // The parameter's maximum is written into the monitor record itself, so the change outlasts
    // the call.
    EXPECT_EQ(fref.Max, 6000);
    version().OperatorControlMode = 0x4000; // reference in hundredths: no scaling taken
    // A new monitor is needed here, since the earlier call already altered the first one.
    MON_Rec& other = addMonitor(u"U1-03"_qs, 3000, 1);
    other.FixedID = 1001;
    EXPECT_EQ(format(other).Mon_Value, u"3000"_qs);
}

TEST_F(DisplayFormatting, AlarmsAndCells)
{
    addAlarm(5, u"Ground Fault"_qs, u"GF"_qs);
    // 8197 is 0x2005: the low part is alarm 5, and the 0x2000 above it names cell B1.
    MON_Rec& m = addMonitor(u"U2-01"_qs, 8197, 9);
    ALARM_Rec alarm;
    GetAlarmInfo(1, m, true, alarm);
    EXPECT_EQ(alarm.Alarm_Id, 5);
    EXPECT_EQ(alarm.AlarmName, u"Ground Fault Cell B1"_qs);
    EXPECT_EQ(alarm.AlarmCode, u"GF (Cell B1)"_qs);
    // Without the cell split no alarm matches the whole word, so the id is -1 and the code a dash.
    GetAlarmInfo(1, m, false, alarm);
    EXPECT_EQ(alarm.Alarm_Id, -1);
    EXPECT_EQ(alarm.AlarmCode, u"-"_qs);
    // Cells are numbered 1 to 15; the numbers on either side give an empty name instead of
    // failing.
    EXPECT_EQ(GetCellName(0), QString());
    EXPECT_EQ(GetCellName(16), QString());
    EXPECT_EQ(GetCellName(1), u"A1"_qs);
    EXPECT_EQ(GetCellName(15), u"C5"_qs);
}

// Reduces the choices to their texts in list order, so one comparison checks content, order and
// count.
QStringList items(const QList<TSelectionChoice>& choices)
{
    QStringList list;
    for (const TSelectionChoice& c : choices)
        list << c.Text;
    return list;
}

TEST_F(DisplayFormatting, SelectionComboShowsWhatTheLevelAdmits)
{
    // Level 2 equals the series' Advanced_Mode_Data set by the base fixture, which makes this the
    // advanced level.
    PRM_Rec& access = addParameter(u"A1-01"_qs, 2);
    drive().access_level_address = indexOf(access);
    PRM_Rec& p = addParameter(u"b1-01"_qs, 3, 0, 100);
    addSelection(p, 0, u"Keypad"_qs, u"5"_qs);
    addSelection(p, 1, u"Analog"_qs, u"F"_qs);
    addSelection(p, 2, u"Hidden"_qs, u"0"_qs);
    addSelection(p, 3, u"Serial"_qs, u"e"_qs);
    addSelection(p, 200, u"Beyond"_qs, u"5"_qs);
    addSelection(p, 4, u"Short mask"_qs, u""_qs);
    QList<TSelectionChoice> combo;
    // The result is the position in the list as shown, not in the parameter's own selections.
    // Hidden is left out, so Serial, its fourth selection, is entry 2; each choice carries its raw
    // value for the way back.
    EXPECT_EQ(ParameterSelectionChoices(1, p, Parameter_Value_Type::Current_Value, &combo), 2);
    EXPECT_EQ(items(combo), QStringList({u"00:Keypad"_qs, u"01:Analog"_qs, u"03:Serial"_qs}));
    EXPECT_EQ(combo[2].Value, 3);
    access.Actual_Value.SetValue(1); // not the advanced level: "F" is not shown
    // With Analog gone as well, Serial moves from entry 2 to entry 1.
    EXPECT_EQ(ParameterSelectionChoices(1, p, Parameter_Value_Type::Def_Value, &combo), 1);
    EXPECT_EQ(items(combo), QStringList({u"00:Keypad"_qs, u"03:Serial"_qs}));

    // Display type 5 with a maximum of 0xFFF makes the label prefix four hex digits, so 0x40 reads
    // "0040" where the list above has two decimal digits.
    PRM_Rec& hexSel = addParameter(u"H1-01"_qs, 0x40, 0, 0xFFF, 1, 0, 5);
    addSelection(hexSel, 0x40, u"Forward Run"_qs);
    hexSel.Selections.SelectionEditType = 1;
    EXPECT_EQ(ParameterSelectionChoices(1, hexSel, Parameter_Value_Type::Current_Value, &combo), 0);
    EXPECT_EQ(items(combo), QStringList({u"0040:Forward Run"_qs}));
    hexSel.Actual_Value.SetValue(1);
    // The list still has its one entry, but the value 1 matches none, hence -1.
    EXPECT_EQ(ParameterSelectionChoices(1, hexSel, Parameter_Value_Type::Current_Value, &combo), -1);

    drive().Active_Control_Method_Index = 0; // no control method: nothing shown
    EXPECT_EQ(ParameterSelectionChoices(1, p, Parameter_Value_Type::Current_Value, &combo), 0);
    EXPECT_EQ(combo.size(), 0);
}

TEST_F(DisplayFormatting, SelectionComboOfALibraryServedSeriesAsksTheLibrary)
{
    // The folder has to be set before loading, and loading has to succeed before InitDLL is called
    // through the function table; the assertions stop the test otherwise.
    Program_Folder = testing_support::sampleProgramFolder();
    ASSERT_TRUE(LoadDriveDll(u"TVP"_qs, 1013));
    ASSERT_EQ(DriveDllFunctions.InitDLL(0), 0);
    version().boolExternalDLLUsed = true;
    PRM_Rec& method = addParameter(u"A1-02"_qs, 0, 0, 8);
    method.ID = 1102; // the library's control method parameter
    // All three selections have the default mask, so when one is missing from the list the library
    // has withheld it.
    addSelection(method, 0, u"V/f Control"_qs);
    addSelection(method, 2, u"Open Loop Vector"_qs);
    addSelection(method, 8, u"EZ Vector Control"_qs); // offered by 400 V models only
    QList<TSelectionChoice> combo;
    ParameterSelectionChoices(1, method, Parameter_Value_Type::Current_Value, &combo);
    EXPECT_EQ(items(combo), QStringList({u"00:V/f Control"_qs, u"02:Open Loop Vector"_qs}));
    ASSERT_EQ(DriveDllFunctions.Param_SetValue(15204, 0x93), 0);
    // The same call now gives all three, so the library is asked anew each time and the parameter
    // record needs no change.
    ParameterSelectionChoices(1, method, Parameter_Value_Type::Current_Value, &combo);
    EXPECT_EQ(combo.size(), 3);
}

TEST_F(DisplayFormatting, UserConstantCombo)
{
    PRM_Rec& a = addParameter(u"C1-01"_qs, 0);
    MON_Rec& m = addMonitor(u"U1-02"_qs, 0);
    PRM_Rec& uc = addParameter(u"A2-01"_qs, m.ADDRESS, 0, 0xFFFF, 1, 0, 2005);
    UserPrm& list = drive().User_Constant_Selections;
    // The list starts at entry 1, and an address of 0 gives the dashes line.
    list.PrmIndexArray[1] = 0;
    list.PrmAddrData[1] = 0;
    list.PrmIndexArray[2] = indexOf(a);
    list.PrmAddrData[2] = a.ADDRESS;
    list.PrmIndexArray[3] = 1;
    list.PrmAddrData[3] = m.ADDRESS;
    // Entries 2 and 3 both hold index 1, one for the first parameter and one for the first
    // monitor; this flag tells which table the index belongs to.
    list.boolMonitor[3] = true;
    drive().Total_User_Constants = 3;
    QStringList combo;
    EXPECT_EQ(UserConstantChoices(1, uc, &combo), 2);
    EXPECT_EQ(combo, QStringList({u"-----"_qs, u"C1-01 Name of C1-01"_qs, u"U1-02 Monitor U1-02 (full)"_qs}));
    uc.Actual_Value.SetValue(0x7777);
    // An address not in the list selects entry 0, the dashes, instead of returning -1.
    EXPECT_EQ(UserConstantChoices(1, uc, &combo), 0);
}

} // namespace
