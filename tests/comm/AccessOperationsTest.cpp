// The access operations on a drive record's parameters and monitors, against
// the test drive over Modbus TCP.

#include "LinkRig.h"
#include "comm/forms/StatusDialog.h"
#include "model/Catalogue.h"
#include "model/DriveRecords.h"
#include "platform/ModalSeam.h"

#include <gtest/gtest.h>

namespace
{

// Fixture that makes drive record 1 usable through the global tables: its series, twenty
// parameters, two monitors and a running test drive on Modbus TCP. The tests call the link's
// access operations, then compare what the drive saw with what the records hold. Parameter and
// monitor numbers start at 1.
class Access : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitDriveNetwork();
        Active_Drive_Record = 1;
        series.display_name = QStringLiteral("TV-TEST");
        series.InverterType = 1;
        // The global table is about to point at a member of this fixture, which dies with the
        // test, so the old entry and count are kept for TearDown to put back.
        savedSeries = Product_Series[1];
        savedCount = Product_Series_Count;
        Product_Series[1] = &series;
        Product_Series_Count = 1;
        drive().Active_Drive_Series_Index = 1;

        // Parameters at 0100h..0111h (18 consecutive registers), then 0200h and 0201h.
        for (int i = 0; i < 18; ++i)
            addParameter(0x0100 + i, i);
        addParameter(0x0200, 0);
        addParameter(0x0201, 0);
        addMonitor(0x0300); // 1: status word
        addMonitor(0x0301); // 2: a control word
        rig.drive.registers.define(0x0100, 0x300, 0);
        // A fatal failure here skips the test body, but TearDown still runs, so the records added
        // above are freed either way.
        ASSERT_TRUE(rig.start());
        drive().Comm_setup = rig.setup();
        // A question no test has scripted is answered with Abort instead of waiting for a user.
        script.setDefaultAnswer(comm_error_answer::Abort);
    }
    void TearDown() override
    {
        // The records are owned here through raw pointers. The loops run up to the counts, so the
        // counts may only be zeroed after both.
        for (int i = 1; i <= drive().Number_of_Parameters; ++i) {
            delete drive().Parameters[i];
            drive().Parameters[i] = nullptr;
        }
        for (int i = 1; i <= drive().Number_of_Monitors; ++i) {
            delete drive().Monitors[i];
            drive().Monitors[i] = nullptr;
        }
        drive().Number_of_Parameters = drive().Number_of_Monitors = 0;
        Product_Series[1] = savedSeries;
        Product_Series_Count = savedCount;
        delete StatusDlg;
        StatusDlg = nullptr;
    }

    static Drive_Prm_Array& drive() { return DriveRecord(1); }
    void addParameter(int address, int value)
    {
        auto* p = new PRM_Rec;
        p->ADDRESS = address;
        p->Actual_Value.SetValue(value);
        p->Parameter_Number = QStringLiteral("P%1").arg(address, 0, 16);
        p->Visible_Prm = true;
        // The count is raised before it is used as the index, so the first record lands in slot 1
        // and the count is also the last valid number.
        drive().Parameters[++drive().Number_of_Parameters] = p;
    }
    void addMonitor(int address)
    {
        auto* m = new MON_Rec;
        m->ADDRESS = address;
        m->Visible_Mon = true;
        drive().Monitors[++drive().Number_of_Monitors] = m;
    }
    PRM_Rec& parameter(int i) { return *drive().Parameters[i]; }
    MON_Rec& monitor(int i) { return *drive().Monitors[i]; }
    TDriveLink& link() { return *rig.link; }

    LinkRig rig{RigMedium::Tcp};
    Drive_Series_Rec series;
    Drive_Series_Rec* savedSeries = nullptr;
    int32_t savedCount = 0;
    modal::ScriptedAnswers script;
};

TEST_F(Access, BlockReadGoesInRunsOfConsecutiveRegisters)
{
    for (int i = 0; i < 18; ++i)
        rig.drive.registers.set(static_cast<uint16_t>(0x0100 + i), static_cast<uint16_t>(1000 + i));
    // 0201h belongs to parameter 20, the last one added.
    rig.drive.registers.set(0x0201, 0xFFFF);
    std::vector<int32_t> all;
    for (int i = 1; i <= 20; ++i)
        all.push_back(i);
    ASSERT_TRUE(link().Read_Multi_parameter(1, all, 1));
    ASSERT_EQ(rig.drive.requestsSeen(), 3); // 16, 2, then 2 after the gap
    const QVector<QByteArray> frames = rig.drive.framesSeen();
    // Byte 11 of a Modbus TCP read request is the low byte of the register count: 7 bytes of
    // header, the function code, two of address, then two of count.
    EXPECT_EQ(static_cast<uint8_t>(frames[0][11]), 16);
    EXPECT_EQ(static_cast<uint8_t>(frames[1][11]), 2);
    EXPECT_EQ(parameter(1).Temp_Value, 1000);
    EXPECT_EQ(parameter(18).Temp_Value, 1017);
    EXPECT_EQ(parameter(20).Temp_Value, 65535); // not sign-extended
}

// The abort arrives while the first request is being served. That request still completes and is
// counted, giving 16 of 20 or 80 percent, and the remaining four parameters are never requested.
TEST_F(Access, AbortOnTheProgressDialogEndsTheBlockReadAfterTheRequest)
{
    StatusDlg = new TStatusDlg;
    StatusDlg->Init_Show_Status_Bar_Dialog(20, QStringLiteral("Reading"), false);
    rig.tcpServer()->onRequest = [](const QByteArray&) { StatusDlg->AbortClick(); };
    std::vector<int32_t> all{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    EXPECT_FALSE(link().Read_Multi_parameter(1, all, 1));
    EXPECT_EQ(rig.drive.requestsSeen(), 1);
    EXPECT_EQ(StatusDlg->Percent, 80); // 16 of 20
    // The handler dereferences StatusDlg, which TearDown deletes before the rig goes away, so it
    // is removed first.
    rig.tcpServer()->onRequest = nullptr;
}

// With the link closed the read fails, and Temp_Value changes from the stale 99 to the actual
// value, -5. A caller that goes on to use Temp_Value then sees the last known value.
TEST_F(Access, FailedReadLeavesTheActualValueInTempValue)
{
    parameter(3).Actual_Value.SetValue(-5);
    parameter(3).Temp_Value = 99;
    link().close_communications();
    EXPECT_FALSE(link().Read_parameter(1, 3, 2, true));
    EXPECT_EQ(parameter(3).Temp_Value, -5);
    EXPECT_FALSE(link().Read_parameter(1, 999, 2, true));
}

TEST_F(Access, ReadParameterTakesTheRawWord)
{
    rig.drive.registers.set(0x0102, 0xFFFF);
    ASSERT_TRUE(link().Read_parameter(1, 3, 1, false));
    EXPECT_EQ(parameter(3).Temp_Value, 65535);
}

TEST_F(Access, WritesUseTheSeriesTransmitType)
{
    // The register is 16 bits wide, so -1 arrives as FFFFh.
    parameter(2).Actual_Value.SetValue(-1);
    ASSERT_TRUE(link().Write_parameter(1, 2, 1, {}));
    EXPECT_EQ(rig.drive.registers.value(0x0101), 0xFFFF); // the low 16 bits
    EXPECT_EQ(static_cast<uint8_t>(rig.drive.framesSeen().last()[7]), 0x06);
    // The link reaches this series through Product_Series, so the change applies to the next
    // write: type 1 sent function 06h, a single register write, and type 0 sends 10h, a multiple
    // register write.
    series.InverterType = 0;
    ASSERT_TRUE(link().Write_parameter_data(1, 2, 1, 0x0042, {}));
    EXPECT_EQ(rig.drive.registers.value(0x0101), 0x0042);
    EXPECT_EQ(static_cast<uint8_t>(rig.drive.framesSeen().last()[7]), 0x10);
    // Takes a register address rather than a parameter number; no parameter record has 0150h.
    ASSERT_TRUE(link().Write_Raw_data(1, 0x0150, 1, 7));
    EXPECT_EQ(rig.drive.registers.value(0x0150), 7);
}

// Parameter 5 sits at 0104h, where 50 is over the limit of 10. The first write logs the refusal
// with code 21h and still returns true; the second, with an empty list, raises the question, and
// the default answer Abort makes it return false. The P104 in the text is the record's
// Parameter_Number.
TEST_F(Access, RefusedWriteIsLoggedAgainstItsParameter)
{
    rig.drive.registers.limit(0x0104, 0, 10);
    link().ClearErrorLogPrm();
    EXPECT_TRUE(link().Write_parameter_data(1, 5, 2, 50, {2}));
    ASSERT_EQ(link().intPrmCountError, 1);
    EXPECT_EQ(link().PrmErrorIndex[1].Parameter_Index, 5);
    EXPECT_EQ(link().PrmErrorIndex[1].Error_Code, 0x21);
    EXPECT_FALSE(link().Write_parameter_data(1, 5, 1, 50, {}));
    ASSERT_EQ(script.count(kCommErrorQuestionKind), 1);
    EXPECT_EQ(script.asked().front().text, QStringLiteral("P104 Data setting error code received from the TV-TEST!"));
}

// Numbers 0 and 3 lie outside the two monitors and fail. A hidden monitor read with the last
// argument true counts as success. None of these three calls may reach the drive, hence the zero
// requests; with that argument false the hidden monitor is read after all.
TEST_F(Access, MonitorReadsKeepTheirBounds)
{
    rig.drive.registers.set(0x0301, 0x1234);
    EXPECT_FALSE(link().Read_Monitor(1, 0, 1, false));
    EXPECT_FALSE(link().Read_Monitor(1, 3, 1, false));
    monitor(2).Visible_Mon = false;
    EXPECT_TRUE(link().Read_Monitor(1, 2, 1, true));
    EXPECT_EQ(rig.drive.requestsSeen(), 0);
    ASSERT_TRUE(link().Read_Monitor(1, 2, 1, false));
    EXPECT_EQ(monitor(2).Actual_Value, 0x1234);
    EXPECT_TRUE(monitor(2).Refresh_Mon);
}

TEST_F(Access, MonitorWritesModifyTheValueRead)
{
    struct Case {
        const char* name;
        uint16_t before, value;
        bool bit, inverse, all;
        uint16_t after;
    };
    // The bit cases ignore the value and use Bit_Position: 3 gives the mask 0008h, so clearing it
    // in 00FFh leaves 00F7h. The last case sets every flag to show that all wins over bit and
    // inverse.
    const Case cases[] = {
        {"or", 0x00F0, 0x000F, false, false, false, 0x00FF},
        {"and not", 0x00FF, 0x000F, false, true, false, 0x00F0},
        {"set bit 3", 0x0000, 0, true, false, false, 0x0008},
        {"clear bit 3", 0x00FF, 0, true, true, false, 0x00F7},
        {"overwrite", 0x00FF, 0x1200, true, true, true, 0x1200},
    };
    monitor(2).Bit_Position = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The register is changed behind the link's back, so a write based on an earlier
        // Actual_Value instead of a fresh read would give the wrong result.
        rig.drive.registers.set(0x0301, c.before);
        ASSERT_TRUE(link().Write_Monitor(1, 2, 1, c.value, c.bit, c.inverse, c.all));
        EXPECT_EQ(rig.drive.registers.value(0x0301), c.after);
    }
    EXPECT_FALSE(link().Write_Monitor(1, 0, 1, 1, false, false, true));
}

// Three results are told apart: 1 for a set bit, 0 for a clear bit or no status monitor, and -1
// when the read fails. Index 0 means no monitor is assigned and sends nothing.
TEST_F(Access, DriveStatusBitOrNothing)
{
    drive().inv_status_addr_monitor_index = 0;
    EXPECT_EQ(link().Get_Inverter_Status_Info(1, 1), 0);
    EXPECT_EQ(rig.drive.requestsSeen(), 0);

    drive().inv_status_addr_monitor_index = 1;
    rig.drive.registers.set(0x0300, 0x0001);
    // With 0001h in the register, position 1 gives 1 while 2 and 0 give 0. The lowest bit
    // therefore goes by 1 here, unlike in Write_Monitor, where position 3 acts on 0008h.
    monitor(1).Bit_Position = 1;
    EXPECT_EQ(link().Get_Inverter_Status_Info(1, 1), 1);
    monitor(1).Bit_Position = 2;
    EXPECT_EQ(link().Get_Inverter_Status_Info(1, 1), 0);
    monitor(1).Bit_Position = 0;
    EXPECT_EQ(link().Get_Inverter_Status_Info(1, 1), 0);
    // The record keeps the whole status word, whichever bit was asked for.
    EXPECT_EQ(monitor(1).Actual_Value, 1);

    link().close_communications();
    EXPECT_EQ(link().Get_Inverter_Status_Info(1, 1), -1);
}

} // namespace
