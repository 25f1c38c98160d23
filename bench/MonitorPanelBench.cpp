// The monitor panel's live refresh against the test drive: four meters (a
// gauge, a sliding scale, an LED display and a trender) of a Tivera Max of
// the shipped drive database, whose monitors move, read over Modbus TCP on
// the loopback address once per heartbeat period. The test drive runs in a
// thread of its own; the cost counted is the CPU time of the program's
// threads but the drive's, for each period, painting included. Goal: at most
// 2 % of one core, that is, the CPU time of a period at most 0.02 times the
// period.

#include "comm/DriveLink.h"
#include "comm/PanelFlags.h"
#include "comm/forms/MonitorPanel.h"
#include "helpers/BenchIterations.h"
#include "helpers/BenchPaths.h"
#include "helpers/BenchProgram.h"
#include "helpers/TestDriveThread.h"
#include "model/CatalogueLookups.h"
#include "model/DriveRecords.h"
#include "model/DrvDatabase.h"
#include "model/ProgramGlobals.h"

#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <benchmark/benchmark.h>
#include <ctime>
#include <pthread.h>

namespace
{

const char* const kSignals[kMeterCount] = {"U1-02", "U1-03", "U1-05", "U1-02"};
const int32_t kTypes[kMeterCount] = {kMeterAngularGauge, kMeterSlidingScale, kMeterLedDisplay, kMeterTrender};
constexpr int kRoundMs = kMonitorRefreshIntervalMs; // each meter read and shown once

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + t.tv_nsec / 1e9;
}

void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// The test drive's thread: its requests and its CPU clock.
struct DriveLoad {
    std::atomic<int64_t> requests{0};
    clockid_t cpuClock{};
};

struct BenchPanel {
    BenchPanel()
    {
        TDDB::Find_Database_Files();
        ddb.OpenDataBases();
        DDB = &ddb;
        persona = ShippedPersona(SeriesDescription(QStringLiteral("TVM")));
        InitDriveNetwork();
        Active_Drive_Record = 1;
        Project_Network.Number_of_Drives_On_Network = 1;
        Drive_Prm_Array& r = DriveRecord(1);
        const int32_t s = FindSeriesByName(persona.seriesName);
        const int32_t v = FindFlashVersion(s, static_cast<uint32_t>(persona.version));
        r.Active_Drive_Series_Index = s;
        r.Active_Flash_Series_Index = v;
        r.Active_Model_Series_Index = FindModelByKVA(s, v, persona.model);
        r.Active_Control_Method_Index = std::max(1, FindControlMethodByValue(s, v, persona.controlMethod));
        r.Active_Init_Mode_Index = std::max(1, FindInitModeByValue(s, v, persona.initMode));
        ddb.create_drive_table(1, false);
        Project_Status = Project_Tabs_Type::Project_Active;
        // The drive holds the project's values.
        for (int32_t i = 1; i <= r.Number_of_Parameters; ++i)
            if (const PRM_Rec* p = r.Parameters[i]; p && p->ADDRESS > 0)
                persona.registerValues.append(
                    {static_cast<uint16_t>(p->ADDRESS), static_cast<uint16_t>(p->Actual_Value.Value())});
        // The monitors move.
        drive = std::make_unique<TestDriveThread>(
            persona,
            [this](emu::DriveEmulator& d) {
                pthread_getcpuclockid(pthread_self(), &load.cpuClock);
                d.waves = {{0x41, 0, 6000, 7000}, {0x42, 20, 180, 5000}, {0x44, 500, 5800, 9000}};
            },
            [this](const QByteArray&) { ++load.requests; });

        comm_setup_record& c = link.Communication_Setup;
        link.Initialize_Comm();
        ResetCommSetupRecord(c);
        c.Serial_Medium = c.protocol = 1;
        c.Address_Offset = 1;
        c.Serial_Address = c.Serial_Address2 = persona.station;
        c.IP_Selection = 1;
        c.IP_Address[1] = QStringLiteral("127.0.0.1");
        c.IP_Port[1] = QString::number(drive->port);
        link.open_communications();
        r.Comm_setup = c;
        r.Comm_setup.Online_Active = true;

        panel = std::make_unique<TMonitorPanel>([this] { return &link; });
        panel->show();
        for (int32_t k = 1; k <= kMeterCount; ++k) {
            Meter_Type[k] = kTypes[k - 1];
            SaveMeterSettings(panel->REGIST, k);
        }
        panel->FormShow();
        for (int32_t k = 1; k <= kMeterCount; ++k) {
            QComboBox* list = panel->Meters[k].MonSig;
            list->setCurrentIndex(list->findText(QString::fromLatin1(kSignals[k - 1]), Qt::MatchStartsWith));
        }
        panel->START1Click();
        runFor(500); // the meters have started and painted once
    }
    ~BenchPanel()
    {
        panel->done(0);
        panel.reset();
        link.close_communications();
        drive.reset();
        TDDB::Dispose_active_record(DriveRecord(1));
        ddb.CloseDataBases();
        DDB = nullptr;
    }
    TDDB ddb;
    emu::Persona persona;
    DriveLoad load;
    std::unique_ptr<TestDriveThread> drive;
    TDriveLink link;
    std::unique_ptr<TMonitorPanel> panel;
};

// The CPU time of the program (the test drive's thread left out) per refresh period.
void measureRounds(benchmark::State& state, BenchPanel& b)
{
    if (!Monitor_Panel_Active) {
        state.SkipWithError("the meters did not start");
        return;
    }
    const int64_t requestsBefore = b.drive ? b.load.requests.load() : 0;
    const auto wallStart = std::chrono::steady_clock::now();
    double cpu = 0;
    const auto programCpu = [&b] {
        return cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - (b.drive ? cpuSeconds(b.load.cpuClock) : 0.0);
    };
    for (auto _ : state) {
        const double t0 = programCpu();
        runFor(kRoundMs);
        const double used = programCpu() - t0;
        cpu += used;
        state.SetIterationTime(used);
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    state.counters["ratio"] = cpu / wall;
    state.counters["goal"] = 0.02;
    state.counters["period_ms"] = kRoundMs;
    if (b.drive)
        state.counters["reads_per_s"] = static_cast<double>(b.load.requests.load() - requestsBefore) / wall;
}

void BM_MonitorPanelLiveRound(benchmark::State& state)
{
    BenchPanel b;
    measureRounds(state, b);
}
BENCHMARK(BM_MonitorPanelLiveRound)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(BenchIterations(15));

// The same four meters in demo mode, without a drive.
void BM_MonitorPanelDemoRound(benchmark::State& state)
{
    BenchPanel b;
    b.panel->STOP1Click();
    runFor(100);
    DriveRecord(1).Comm_setup.Online_Active = false;
    b.panel->DemoModeClick();
    b.panel->START1Click();
    runFor(300);
    measureRounds(state, b);
}
BENCHMARK(BM_MonitorPanelDemoRound)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(BenchIterations(15));

} // namespace

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv, BenchProgramFolder());
    return program.RunBenchmarks(argc, argv);
}
