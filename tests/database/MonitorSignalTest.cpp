// The scaling of a monitor from the parameters it is tied to.

#include "DriveLoadFixture.h"

using namespace load_test;

namespace
{

class MonitorSignal : public DriveLoadTest
{
public:
    void SetUp() override
    {
        DriveLoadTest::SetUp();
        // P1-01: 50 of 100 in tenths; P1-02: 0 in tenths; P1-03: a unit without a multiplier.
        QString sql = "INSERT INTO Units (UnitID, UnitNameID, UnitName, Unit, UnitCoef, UnitDigit) VALUES (3, 3, "
                      "'Bar', 'bar', 0.1, 1);\n";
        sql += parameterSql("A", {.id = 501, .number = "P1-01", .minimum = 10, .maximum = 100, .def = 50, .unit = 3});
        sql += parameterSql("A", {.id = 502, .number = "P1-02", .maximum = 100, .def = 0, .unit = 3});
        sql += parameterSql("A", {.id = 503, .number = "P1-03", .maximum = 100, .def = 20, .unit = 0});
        sql += monitorSql("A", {.id = 1, .number = "U1-01"});
        openWith(sql);
        ASSERT_TRUE(load());
    }
    // Monitor 1 with a multiplier and the indexes of its parameters.
    MON_Rec& scaled(double multiplier, int32_t unitId, int32_t minIndex, int32_t maxIndex, int32_t actualIndex)
    {
        MON_Rec& m = monitor(1);
        m.Unit_Multiplier.SetValue(multiplier);
        m.ParameterUnitID = unitId;
        m.MinPRMIndex = minIndex;
        m.MaxPRMIndex = maxIndex;
        m.MaxPRMActualIndex = actualIndex;
        m.Min = -1;
        m.Max = -1;
        return m;
    }
};

TEST_F(MonitorSignal, TheTiedParametersGiveTheRange)
{
    EXPECT_FALSE(TDDB::update_monitor_signal(1, 0));
    EXPECT_FALSE(TDDB::update_monitor_signal(1, 2));

    // One parameter for both ends: its value gives a symmetric range.
    MON_Rec& m = scaled(0.1, 0, 1, 1, 0);
    EXPECT_TRUE(TDDB::update_monitor_signal(1, 1));
    EXPECT_EQ(m.Min, -50);
    EXPECT_EQ(m.Max, 100);
    EXPECT_EQ(m.Unit_Name, "Bar");
    EXPECT_EQ(m.Display_Digits.Value(), 1);

    // The minimum's own minimum, in the monitor's multiplier.
    scaled(0.01, 0, 1, 0, 0);
    EXPECT_TRUE(TDDB::update_monitor_signal(1, 1));
    EXPECT_EQ(m.Min, 100);

    // A database monitor takes range, unit and multiplier of the parameter of ParameterUnitID.
    scaled(1.0, 501, 0, 0, 0);
    m.Display_Type = 10;
    EXPECT_TRUE(TDDB::update_monitor_signal(1, 1));
    EXPECT_EQ(m.Min, 10);
    EXPECT_EQ(m.Max, 50); // display type 10: the value is the top
    EXPECT_DOUBLE_EQ(m.Unit_Multiplier.Value(), 0.1);

    // The actual maximum, scaled.
    scaled(0.5, -1, 0, 0, 1);
    EXPECT_TRUE(TDDB::update_monitor_signal(1, 1));
    EXPECT_EQ(m.Max, 10);
}

// Where a multiplier of 0 would divide, the maximum is 1000.
TEST_F(MonitorSignal, NoScaleWithoutAMultiplier)
{
    const struct {
        const char* what;
        double multiplier;
        int32_t unitId, maxIndex, actualIndex;
    } cases[] = {
        {"the monitor has none", 0.0, -1, 0, 1},
        {"the value makes it 0", 1.0, -4, 0, 2},
        {"the maximum's parameter has none", 1.0, 0, 3, 0},
        {"the actual maximum's parameter has none", 1.0, 0, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MON_Rec& m = scaled(c.multiplier, c.unitId, 0, c.maxIndex, c.actualIndex);
        EXPECT_TRUE(TDDB::update_monitor_signal(1, 1));
        EXPECT_EQ(m.Max, 1000);
    }
    // A value share of the unit: 50 x 0.1 / 4.
    MON_Rec& m = scaled(1.0, -4, 0, 0, 1);
    EXPECT_TRUE(TDDB::update_monitor_signal(1, 1));
    EXPECT_DOUBLE_EQ(m.Unit_Multiplier.Value(), 1.25);
    EXPECT_EQ(m.Max, 4);
}

} // namespace
