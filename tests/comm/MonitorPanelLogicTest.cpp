// The monitor panel's logic against the test drive playing a Tivera Max of
// the shipped drive database over Modbus TCP: the signal lists, the checks
// before the meters start, readings that follow the drive, failed readings,
// and demo mode without a drive.

#include "comm/MonitorPanelLogic.h"
#include "MonitorDriveRig.h"
#include "comm/SignalScaling.h"
#include "model/MonitorSignalList.h"
#include "model/SetValue.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"

#include <gtest/gtest.h>

namespace
{

// Runs a TMonitorPanelLogic against a simulated drive and checks what the panel would show or ask.
// The fixture loads a drive and fills the signal lists; a test then turns monitor numbers into
// list items with chosen, starts the meters with Initialize_Monitor and takes readings with
// ReadMeter. Meters count from 1, while the array handed to Initialize_Monitor counts from 0. The
// panel flag, the custom scales, the stale-list flag and the drive record are globals shared with
// the logic, so tests set and read them directly. Questions to the user land in the scripted
// answers, which keep them in the order asked.
class MonitorPanelLogicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QString why;
        ASSERT_TRUE(rig.load(QStringLiteral("series = TVM"), why)) << qPrintable(why);
        logic.FillSignalLists();
    }
    // The scale flags are global and outlive the fixture; one left on would give a later test's
    // meter the custom bounds instead of the drive's.
    void TearDown() override { Monitor_Scale_Active.fill(false); }

    // The list item of a monitor.
    int32_t item(const QString& number) const
    {
        const QStringList& items = logic.SignalItems();
        // The space after the number makes the match whole: without it, "U1-1" would also find
        // "U1-10".
        for (int32_t i = 0; i < items.size(); ++i)
            if (items[i].startsWith(number + u' '))
                return i;
        return -1;
    }
    // Position k of the list is meter k + 1, and a null becomes item 0, "No Signal Selected". So
    // {"U1-02", nullptr, "U1-03", nullptr} fills meters 1 and 3. At most kMeterCount entries fit
    // the array.
    std::array<int32_t, kMeterCount> chosen(std::initializer_list<const char*> numbers) const
    {
        std::array<int32_t, kMeterCount> items{};
        std::size_t k = 0;
        for (const char* n : numbers)
            items[k++] = n ? item(QString::fromLatin1(n)) : 0;
        return items;
    }

    MonitorDriveRig rig;
    // The logic gets a callable rather than a pointer, so it sees the link the rig holds at the
    // time it asks. The rig is declared first, so it is built before the logic and destroyed after
    // it.
    TMonitorPanelLogic logic{[this] { return rig.link.get(); }};
    modal::ScriptedAnswers answers;
};

TEST_F(MonitorPanelLogicTest, TheListsHoldTheDrivesMeasuredValues)
{
    const QStringList& items = logic.SignalItems();
    // Stops the test before first() is called on an empty list, which Qt does not allow.
    ASSERT_GT(items.size(), 5);
    EXPECT_EQ(items.first(), "No Signal Selected");
    EXPECT_TRUE(items.contains("U1-02 Output Frequency"));
    EXPECT_TRUE(items.contains("U1-03 Output Current"));
    // Status bits, bit fields and fault codes are no signals.
    for (const QString& i : items) {
        // No space follows this prefix, so it rules out the whole U0 group; the two checks below
        // each rule out a single monitor.
        EXPECT_FALSE(i.startsWith("U0-")) << qPrintable(i);
        EXPECT_FALSE(i.startsWith("U1-10 ")) << qPrintable(i);
        EXPECT_FALSE(i.startsWith("U2-01 ")) << qPrintable(i);
    }
    const int32_t frequency = item("U1-02");
    EXPECT_EQ(TMonitorPanelLogic::MonitorIndexOfItem(frequency), MonitorDriveRig::monitor("U1-02"));
    EXPECT_EQ(TMonitorPanelLogic::MonitorIndexOfItem(0), 0);

    // The same drive needs no new lists; a changed access level does.
    EXPECT_FALSE(logic.SignalListsStale());
    // Refilling the lists clears this flag, while ForgetSignalLists makes them stale without it.
    Monitor_Lists_Changed = true;
    EXPECT_TRUE(logic.SignalListsStale());
    logic.FillSignalLists();
    EXPECT_FALSE(Monitor_Lists_Changed);
    logic.ForgetSignalLists();
    EXPECT_TRUE(logic.SignalListsStale());
}

TEST_F(MonitorPanelLogicTest, OfflineWithoutDemoOrWithoutSignalsTheMetersDoNotStart)
{
    // A signal is chosen here, so the refusal can come only from the missing link; further down
    // the drive is online and the empty choice is what remains to refuse.
    EXPECT_FALSE(logic.Initialize_Monitor(chosen({"U1-02", nullptr, nullptr, nullptr})));
    // The count must hold before the question is indexed. Questions add up over the test, so the
    // second refusal is found at index 1.
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_TRUE(answers.asked()[0].text.startsWith("In order to use the monitor panel go Online or select Demo Mode."));
    // The command named is the one the ribbon offers.
    EXPECT_TRUE(answers.asked()[0].text.endsWith(
        "To \"Go Online\" select \"Drive Selection\" on the main window's ribbon to establish communication."));
    EXPECT_FALSE(Monitor_Panel_Active);

    ASSERT_TRUE(rig.goOnline());
    EXPECT_FALSE(logic.Initialize_Monitor(chosen({nullptr, nullptr, nullptr, nullptr})));
    ASSERT_EQ(answers.asked().size(), 2u);
    EXPECT_EQ(answers.asked()[1].text, "No signal(s) selected!");
    EXPECT_FALSE(Monitor_Panel_Active);
}

TEST_F(MonitorPanelLogicTest, ReadingsFollowTheDrive)
{
    ASSERT_TRUE(rig.goOnline());
    ASSERT_TRUE(logic.Initialize_Monitor(chosen({"U1-02", nullptr, "U1-03", nullptr})));
    EXPECT_TRUE(Monitor_Panel_Active);
    EXPECT_TRUE(answers.asked().empty());
    EXPECT_EQ(TMonitorPanelLogic::MonitorOfMeter(1), MonitorDriveRig::monitor("U1-02"));
    EXPECT_EQ(TMonitorPanelLogic::MonitorOfMeter(2), 0);
    EXPECT_FALSE(logic.ReadMeter(2, true).HasSignal);

    // The register holds hundredths of a hertz: 4875 reads as 48.75 Hz. The 0 shows that a true
    // zero still counts as a good reading with a signal.
    for (const uint16_t raw : {uint16_t(1234), uint16_t(4875), uint16_t(0)}) {
        rig.setMonitorValue("U1-02", raw);
        const TMeterReading r = logic.ReadMeter(1, true);
        ASSERT_TRUE(r.HasSignal);
        EXPECT_FALSE(r.ReadFailed);
        EXPECT_NEAR(r.Info.Mon_Actual_Value, raw * 0.01, 1e-9);
        EXPECT_EQ(r.Info.Mon_Unit, "Hz");
        EXPECT_EQ(r.Info.Number_of_Digits, 2);
        EXPECT_EQ(r.Info.Mon_Min_Value, 0);  // the range of the frequency reference
        EXPECT_EQ(r.Info.Mon_Max_Value, 60); // up to the maximum output frequency
    }
    EXPECT_EQ(rig.link->COMMUNICATION_ERROR, 0);

    // A custom scale in force gives the meter its bounds, in order.
    Monitor_Scale_Min[1] = 80;
    Monitor_Scale_Max[1] = 20;
    Monitor_Scale_Active[1] = true;
    // The bounds were set as minimum 80 and maximum 20; the reading must return them as 20 and 80.
    const TMeterReading scaled = logic.ReadMeter(1, true);
    EXPECT_EQ(scaled.Info.Mon_Min_Value, 20);
    EXPECT_EQ(scaled.Info.Mon_Max_Value, 80);
}

TEST_F(MonitorPanelLogicTest, AMonitorThatMovesOnTheDriveMovesTheReading)
{
    // The test drive's output frequency swings from 0 to 60 Hz and back every 10 s.
    emu::PersonaDescription d;
    QString error;
    // The wave line gives the register, its low and high raw values and the period in seconds;
    // 6000 raw is 60.00 Hz.
    ASSERT_TRUE(emu::PersonaDescription::parse(u"series = TVM\nwave 0x0041 = 0 6000 10"_qs, d, error))
        << qPrintable(error);
    ASSERT_EQ(d.registerWaves.size(), 1);
    rig.drive.waves = {d.registerWaves.first()};
    int64_t now = 0;
    // The drive takes its time from this variable, in milliseconds, so the loop moves the wave by
    // assigning to it and nothing has to wait.
    rig.drive.clock = [&now] { return now; };
    ASSERT_TRUE(rig.goOnline());
    ASSERT_TRUE(logic.Initialize_Monitor(chosen({"U1-02", nullptr, nullptr, nullptr})));
    for (const auto& [at, hz] : {std::pair{0, 0.0}, {2500, 30.0}, {5000, 60.0}, {7500, 30.0}, {10000, 0.0}}) {
        now = at;
        // The tolerance lets the reading be one raw step, 0.01 Hz, off the ideal value.
        EXPECT_NEAR(logic.ReadMeter(1, true).Info.Mon_Actual_Value, hz, 0.011) << "at " << at << " ms";
    }
    // A wave without its period is refused.
    EXPECT_FALSE(emu::PersonaDescription::parse(u"wave 0x0041 = 0 6000"_qs, d, error));
}

TEST_F(MonitorPanelLogicTest, AFailedReadingShowsZeroAndCountsAnError)
{
    ASSERT_TRUE(rig.goOnline());
    ASSERT_TRUE(logic.Initialize_Monitor(chosen({"U1-02", nullptr, nullptr, nullptr})));
    // The register holds 30.00 Hz before the fault, so the zero below can come only from the
    // failed reading.
    rig.setMonitorValue("U1-02", 3000);
    // Exception 02h is Modbus's illegal data address. It is injected for one request, so the next
    // reading succeeds and sets the error count back to 0.
    rig.drive.injectOnce(emu::Fault::exception(0x02));
    const TMeterReading failed = logic.ReadMeter(1, true);
    EXPECT_TRUE(failed.ReadFailed);
    EXPECT_EQ(failed.Info.Mon_Actual_Value, 0.0);
    EXPECT_GE(rig.link->COMMUNICATION_ERROR, 1);
    EXPECT_TRUE(answers.asked().empty()); // no dialog: the loop goes on
    const TMeterReading next = logic.ReadMeter(1, true);
    EXPECT_NEAR(next.Info.Mon_Actual_Value, 30.0, 1e-9);
    EXPECT_EQ(rig.link->COMMUNICATION_ERROR, 0);
}

TEST_F(MonitorPanelLogicTest, ADriveSetupOtherThanTheProjectsRefusesTheStart)
{
    ASSERT_TRUE(rig.goOnline());
    const Drive_Prm_Array& d = DriveRecord(1);
    ASSERT_GT(d.inverter_rated_current_address_index, 0);
    const PRM_Rec& rated = *d.Parameters[d.inverter_rated_current_address_index];
    // Changed after going online, so the link is up and the start check is what meets the
    // difference. The project's own value stays as it was.
    rig.drive.registers.set(static_cast<uint16_t>(rated.ADDRESS),
                            static_cast<uint16_t>(rated.Actual_Value.Value() + 5));
    EXPECT_FALSE(logic.Initialize_Monitor(chosen({"U1-02", nullptr, nullptr, nullptr})));
    ASSERT_EQ(answers.asked().size(), 1u);
    EXPECT_EQ(answers.asked()[0].text, "Monitor Panel - Drive setup does not match program setup");
    EXPECT_FALSE(Monitor_Panel_Active);
}

TEST_F(MonitorPanelLogicTest, OfflineTheLoopEndsAndDemoModeMakesItsOwnValues)
{
    ASSERT_TRUE(rig.goOnline());
    ASSERT_TRUE(logic.Initialize_Monitor(chosen({"U1-02", nullptr, nullptr, nullptr})));
    DriveRecord(1).Comm_setup.Online_Active = false;
    const TMeterReading offline = logic.ReadMeter(1, true);
    EXPECT_TRUE(offline.Offline);
    EXPECT_EQ(offline.Info.Mon_Actual_Value, 0.0);
    Monitor_Panel_Active = false;

    logic.DEMO_ACTIVE = true;
    // A fixed seed makes the demo values the same on each run.
    logic.SeedDemo(7);
    ASSERT_TRUE(logic.Initialize_Monitor(chosen({"U1-02", "U1-03", "U1-02", "U1-03"})));
    for (int32_t k = 1; k <= kMeterCount; ++k) {
        // The starting values lie far outside the expected readings, so the first reading replaces
        // both low and high.
        double low = 1e9, high = -1e9, max = 0;
        for (int i = 0; i < 200; ++i) {
            const TMeterReading r = logic.ReadMeter(k, true);
            EXPECT_FALSE(r.Offline);
            max = r.Info.Mon_Max_Value;
            low = std::min(low, r.Info.Mon_Actual_Value);
            high = std::max(high, r.Info.Mon_Actual_Value);
        }
        ASSERT_GT(max, 0);
        EXPECT_GE(low, 0.35 * max) << "meter " << k;
        EXPECT_LE(high, 0.65 * max) << "meter " << k;
        // For a maximum of 60, readings must stay within 21 and 39 and spread by less than 0.3
        // over the 200 samples.
        EXPECT_LT(high - low, 0.005 * max) << "meter " << k; // each jitters around its own base
    }
    EXPECT_EQ(logic.StatusText(), " STATUS: DEMO RUNNING");
}

} // namespace
