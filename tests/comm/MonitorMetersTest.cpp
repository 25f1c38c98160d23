// The monitor panel's meters apart from any window: the scale a signal
// gives a meter, the meter settings as the settings store keeps them, and
// the custom scales of the Signal Scaling dialog.

#include "TestSupport.h"
#include "comm/MeterScale.h"
#include "comm/MeterSettings.h"
#include "comm/SignalScaling.h"
#include "model/uReg.h"

#include <QColor>
#include <QStringList>
#include <gtest/gtest.h>

namespace
{

// The first four fields are what goes into MeterScaleFor: the meter, the signal's range and its
// decimal digits. The rest is the scale expected back.
struct ScaleCase {
    int32_t meter;
    double min, max;
    int32_t digits;
    double minimum, maximum;
    int32_t divisions;
    const char* format;
    int32_t fontSize;
};

class MeterScaleCases : public ::testing::TestWithParam<ScaleCase>
{
};

TEST_P(MeterScaleCases, RangeDivisionsAndFormat)
{
    const ScaleCase& c = GetParam();
    const TMeterScale s = MeterScaleFor(c.meter, c.min, c.max, c.digits);
    EXPECT_EQ(s.Minimum, c.minimum);
    EXPECT_EQ(s.Maximum, c.maximum);
    EXPECT_EQ(s.Divisions, c.divisions);
    EXPECT_EQ(s.ValueFormat, QString::fromLatin1(c.format));
    EXPECT_EQ(s.ValueFontSize, c.fontSize);
    // Both LED limits come from the rounded maximum alone. A scale of -20 to 150 therefore changes
    // at 75 and 112.5, whatever its minimum.
    EXPECT_EQ(s.LedSection1, c.maximum / 2);
    EXPECT_EQ(s.LedSection2, c.maximum * 0.75);
}

// The rounding step grows with the range: 155 goes up to 160 in tens, 1500 to 2000 in thousands.
// The minimum uses the same step, so -400 beside 60000 becomes -1000. The format takes its integer
// places from the rounded maximum and its decimals from the signal's digits: 60 with two digits
// gives "00.00". From four integer places on, the font size drops from 11 to 9.
INSTANTIATE_TEST_SUITE_P(
    Signals, MeterScaleCases,
    ::testing::Values(ScaleCase{1, 0, 155, 0, 0, 160, 10, "000", 11},     // up to whole tens
                      ScaleCase{1, 0, 0.5, 2, 0, 1, 10, "0.00", 11},      // meter 1: halves away from zero
                      ScaleCase{2, 0, 0.5, 2, 0, 0, 10, "0.00", 11},      // meters 2 to 4: halves to even
                      ScaleCase{3, -15, 150, 0, -20, 150, 10, "000", 11}, // the minimum down, to hold the signal
                      ScaleCase{1, -1500, 1500, 0, -2000, 2000, 10, "0000", 9},
                      ScaleCase{1, 0, 6, 1, 0, 6, 8, "0.0", 11},        // below 10: eight divisions
                      ScaleCase{4, 0, 60, 2, 0, 60, 10, "00.00", 11},   // below 100: kept
                      ScaleCase{1, 0, 1500, 0, 0, 2000, 10, "0000", 9}, // thousands, a smaller readout
                      ScaleCase{2, -400, 60000, 1, -1000, 60000, 10, "00000.0", 9}));

TEST(MeterScale, NoSignalShowsZeroToHundred)
{
    const TMeterScale s = NoSignalMeterScale();
    EXPECT_EQ(s.Minimum, 0);
    EXPECT_EQ(s.Maximum, 100);
    EXPECT_EQ(s.Divisions, 10);
    EXPECT_EQ(s.ValueFormat, "000.00");
    // Both counts follow from the format "000.00": three places before the point and two after it.
    EXPECT_EQ(s.IntegerDigits(), 3);
    EXPECT_EQ(s.Decimals(), 2);
}

// Each list's index gives the colour its name says; one beyond the list (a
// stored LED colour may be 4) or below it gives the list's first.
TEST(MeterColours, EachIndexGivesTheColourItsListNames)
{
    // Index 4 gives lime in both columns for different reasons: it is past the end of the four LED
    // colours and falls back to the first, but it is a real entry among the five line colours.
    // Index 5 is beyond both lists.
    const struct {
        int32_t index;
        QColor led, line;
    } cases[] = {
        {0, QColor(0, 255, 0), QColor(0, 0, 0)},   {1, QColor(255, 0, 0), QColor(255, 0, 0)},
        {2, QColor(0, 0, 255), QColor(0, 0, 255)}, {3, QColor(255, 255, 0), QColor(255, 255, 0)},
        {4, QColor(0, 255, 0), QColor(0, 255, 0)}, {5, QColor(0, 255, 0), QColor(0, 0, 0)},
        {-1, QColor(0, 255, 0), QColor(0, 0, 0)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MeterLedColor(c.index), c.led) << c.index;
        EXPECT_EQ(MeterSignalColor(c.index), c.line) << c.index;
    }
    // The names must keep the order of the colours, because the settings store only the index.
    EXPECT_EQ(MeterLedColorNames(), QStringList({"Lime", "Red", "Blue", "Yellow"}));
    EXPECT_EQ(MeterSignalColorNames(), QStringList({"Black", "Red", "Blue", "Yellow", "Lime"}));
}

// Every test starts with fresh settings and the key path already set. The Meter_ arrays are
// globals and are not reset here, so a test must load or assign the entries it checks.
class MeterSettingsStore : public ::testing::Test
{
protected:
    void SetUp() override
    {
        testing_support::useFreshSettings();
        reg.setPath(kMonitorSettingsKeyPath);
    }
    TReg reg;
};

TEST_F(MeterSettingsStore, DefaultsThenLimitedValuesAreWrittenBack)
{
    LoadMeterSettings(reg, 1);
    EXPECT_EQ(Meter_Type[1], kMeterAngularGauge);
    EXPECT_EQ(Meter_Led_Color[1], 0);
    EXPECT_EQ(Meter_Time_Base[1], 2);
    EXPECT_EQ(Meter_Signal_Color[1], 0);

    // All four values lie above their ranges. The type falls back to 0, the gauge, while the
    // others are cut to their highest value: 9 to 4, 40 to 26 and 5 to 4.
    reg.WriteInteger("SIGNAL3", "MONITORTYPE", 7);
    reg.WriteInteger("SIGNAL3", "MONITORLEDC", 9);
    reg.WriteInteger("SIGNAL3", "MONITORTB", 40);
    reg.WriteInteger("SIGNAL3", "MONITORSIGC", 5);
    LoadMeterSettings(reg, 3);
    EXPECT_EQ(Meter_Type[3], kMeterAngularGauge); // shows the gauge
    EXPECT_EQ(Meter_Led_Color[3], 4);
    EXPECT_EQ(Meter_Time_Base[3], 26);
    EXPECT_EQ(Meter_Signal_Color[3], 4);
    // Reading with a default of -1 proves that the corrected values are in the store: a missing
    // entry would give -1.
    EXPECT_EQ(reg.ReadInteger("SIGNAL3", "MONITORTYPE", -1), 0);
    EXPECT_EQ(reg.ReadInteger("SIGNAL3", "MONITORLEDC", -1), 4);
    EXPECT_EQ(reg.ReadInteger("SIGNAL3", "MONITORTB", -1), 26);
    EXPECT_EQ(reg.ReadInteger("SIGNAL3", "MONITORSIGC", -1), 4);
}

TEST_F(MeterSettingsStore, SavedSettingsComeBack)
{
    Meter_Type[2] = kMeterTrender;
    Meter_Led_Color[2] = 1;
    Meter_Signal_Color[2] = 2;
    Meter_Time_Base[2] = 11;
    SaveMeterSettings(reg, 2);
    SaveMeterSignal(reg, 2, "U1-02 Output Frequency");
    // Cleared so that the values checked below can only have come from the store.
    Meter_Type[2] = Meter_Led_Color[2] = Meter_Signal_Color[2] = Meter_Time_Base[2] = 0;
    LoadMeterSettings(reg, 2);
    EXPECT_EQ(Meter_Type[2], kMeterTrender);
    EXPECT_EQ(Meter_Led_Color[2], 1);
    EXPECT_EQ(Meter_Signal_Color[2], 2);
    EXPECT_EQ(Meter_Time_Base[2], 11);
    EXPECT_EQ(LoadMeterSignal(reg, 2), "U1-02 Output Frequency");
    // No signal was saved for meter 4, so the placeholder text comes back.
    EXPECT_EQ(LoadMeterSignal(reg, 4), "No Signal Selected");
    EXPECT_EQ(MeterTimeSpanSeconds(11), 120.0);
    EXPECT_EQ(MeterTimeSpanTexts().at(11), "2 min");
    EXPECT_DOUBLE_EQ(Meter_Time_Spans[5], 0.00011574);
    EXPECT_DOUBLE_EQ(Meter_Time_Spans[26], 0.9999936);
}

// A reversed pair is swapped. An equal pair is moved apart by one, normally by raising the
// maximum, 100 and 100 giving 100 to 101; at the upper limit of 20000 the minimum is lowered
// instead, to 19999.
TEST(SignalScalingRules, AcceptOrdersAndSeparatesTheBounds)
{
    const struct {
        double min, max, wantMin, wantMax;
    } cases[] = {{50, 20, 20, 50}, {100, 100, 100, 101}, {20000, 20000, 19999, 20000}, {-5, 300, -5, 300}};
    for (const auto& c : cases) {
        const TScaleRange r = AcceptedScaleRange(c.min, c.max);
        EXPECT_EQ(r.Min, c.wantMin) << c.min << " " << c.max;
        EXPECT_EQ(r.Max, c.wantMax) << c.min << " " << c.max;
    }
    EXPECT_EQ(LimitScaleValue(25000), 20000);
    EXPECT_EQ(LimitScaleValue(-30000), -20000);
    // Text that is not a number returns the second argument, here 7. Reading keeps the fraction of
    // -12.6, while ScaleText shows whole numbers only.
    EXPECT_EQ(ReadScaleText("abc", 7), 7);
    EXPECT_EQ(ReadScaleText("-12.6", 7), -12.6);
    EXPECT_EQ(ScaleText(-12.6), "-13");
    EXPECT_FALSE(IsScaleFieldKey(u'a'));
    EXPECT_TRUE(IsScaleFieldKey(u'-'));
}

// Memory holds the exact bounds until the next load, but the store receives them as rounded text,
// so -40.4 and 250.6 return as -40 and 251. The active switch is off again after a load.
TEST(SignalScalingStore, ScalesSurviveARestartButNotTheirSwitch)
{
    testing_support::useFreshSettings();
    TReg reg;
    reg.setPath(kMonitorScaleKeyPath);
    LoadSignalScaling(reg);
    EXPECT_EQ(Monitor_Scale_Max[3], 100);
    EXPECT_EQ(Monitor_Scale_Min[3], 0);
    StoreSignalScaling(reg, kScaleModeMonitor, 3, {-40.4, 250.6}, true);
    // The two modes keep separate bounds, so storing oscilloscope signal 2 leaves the monitor
    // scales alone.
    StoreSignalScaling(reg, kScaleModeOscilloscope, 2, {10, 90}, true);
    EXPECT_EQ(Monitor_Scale_Min[3], -40.4); // as computed
    EXPECT_TRUE(Monitor_Scale_Active[3]);
    reg.WriteString(kMonitorScaleSection, "MSCALE5", "lots");

    LoadSignalScaling(reg);               // a new start
    EXPECT_EQ(Monitor_Scale_Min[3], -40); // as the field showed it
    EXPECT_EQ(Monitor_Scale_Max[3], 251);
    EXPECT_FALSE(Monitor_Scale_Active[3]);
    EXPECT_EQ(Oscilloscope_Scale_Max[2], 90);
    EXPECT_EQ(Oscilloscope_Scale_Min[2], 10);
    EXPECT_EQ(Monitor_Scale_Max[5], 100); // unreadable: the start value
    EXPECT_EQ(SignalScalingCaption(kScaleModeMonitor, 3), "Monitor Signal 3 Scaling");
    EXPECT_EQ(SignalScalingComment(kScaleModeOscilloscope), "Equals 100%");
}

} // namespace
