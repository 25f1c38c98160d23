// The main window's copy-unit commands against the test drive as a copy unit
// (holding a Tivera Max of the shipped drive database) on a socat pair at the
// copy unit's 9600 baud 8N1, the test drive answering each request when the
// reply's last byte would arrive on the line (helpers/PacedSerialPeer.h); the
// wire time of an exchange is bytes x 10 bits / baud, two 3.5-character gaps
// and its 2 ms reply delay. "New from Copy Unit" without a project is
// compared with the wire time of its frames plus the same command building
// the same project from the image at hand (no link); "Write to Copy Unit"
// with the wire time of its frames plus filling the same image from the
// project. Goal: at most 1.5.

#include "../tests/app/OverviewTestSupport.h"
#include "CopyUnitEmulator.h"
#include "DriveEmulator.h"
#include "DrivePersona.h"
#include "SocatPair.h"
#include "helpers/BenchIterations.h"
#include "helpers/BenchPaths.h"
#include "helpers/BenchProgram.h"
#include "helpers/PacedSerialPeer.h"
#include "helpers/TestDriveThread.h"

#include "app/dialogs/Setup.h"
#include "app/drivelink/DriveSelectSerialSetup.h"
#include "app/mainwindow/Mainform1.h"
#include "comm/CopyUnitIdentity.h"
#include "comm/IcfFile.h"
#include "comm/SerialDevices.h"
#include "model/DriveRecords.h"
#include "model/DrvDatabase.h"
#include "model/ProgramGlobals.h"
#include "model/forms/DDBStatusWindow.h"
#include "platform/Messages.h"
#include "platform/ModalSeam.h"
#include "script/forms/ScriptEngineUnit.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>

namespace
{

constexpr int kBaud = 9600;
constexpr double kReplyDelaySeconds = 0.002;
constexpr double kGoal = 1.5;

// The parameters the copy unit holds changed (number, value).
const std::pair<const char*, uint16_t> kHeldValues[] = {{"C1-01", 123}, {"C1-02", 95}, {"C2-01", 40}, {"d2-02", 55}};

// The copy unit's image travels in 39 blocks of 16 words, the last of 13.
constexpr int kBlocks = 39;
constexpr int blockWords(int i)
{
    return i == kBlocks - 1 ? 13 : 16;
}
constexpr int kRequestBytes = 9;    // a read request, the commit
constexpr int kWriteReplyBytes = 7; // every write reply

// The wire time of the frames "New from Copy Unit" needs: the 39 block reads.
double readFramesSeconds(const PacedSerialPeer& unit)
{
    double s = 0;
    for (int i = 0; i < kBlocks; ++i)
        s += unit.exchangeSeconds(kRequestBytes, kRequestBytes + 2 * blockWords(i));
    return s;
}

// The wire time of the frames "Write to Copy Unit" needs: the 39 block writes, the commit and the check read.
double writeFramesSeconds(const PacedSerialPeer& unit)
{
    double s = 0;
    for (int i = 0; i < kBlocks; ++i)
        s += unit.exchangeSeconds(kRequestBytes + 2 * blockWords(i), kWriteReplyBytes);
    constexpr int kCheckWords = 5;
    return s + unit.exchangeSeconds(kRequestBytes, kWriteReplyBytes) +
           unit.exchangeSeconds(kRequestBytes, kRequestBytes + 2 * kCheckWords);
}

double secondsSince(std::chrono::steady_clock::time_point t0)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Rig {
    Rig()
    {
        if (!cable.start())
            throw std::runtime_error("no pseudo-terminal pair");
        qputenv(kCopyUnitPortVariable, cable.endA().toUtf8());
        holdDrive();
        unit = std::make_unique<PacedSerialPeer>(testDrive, cable.endB(), kBaud, kReplyDelaySeconds);

        CreateScriptEngineChangesForm();
        PSetup = new TPSetup;
        TDDB::Find_Database_Files();
        if (!database.OpenDataBases())
            throw std::runtime_error(database.OpenFailureText.toStdString());
        DDB = &database;
        ShowDatabaseStatusInWindow(database);
        MainWindowServices services = QuietMainWindowServices();
        services.processMessages = [] { QCoreApplication::processEvents(); };
        services.zendraConnected = [this] { return link->Link.ZENDRA_CONNECTED; };
        window = std::make_unique<TMainform1>(services);
        Mainform1 = window.get();
        link = std::make_unique<TDrive_Select_Serial_Setup>();
        Drive_Select_Serial_Setup = link.get();
        if (!link->Link.ZENDRA_CONNECTED)
            throw std::runtime_error("the copy unit is not seen");
        window->show();
        QApplication::processEvents();
        answers.setDefaultAnswer(mrYes);
    }
    ~Rig()
    {
        closeProject();
        unit.reset();
        window.reset();
        link.reset();
        Mainform1 = nullptr;
        Drive_Select_Serial_Setup = nullptr;
        for (int32_t d = 1; d <= kMaxDrives; ++d)
            TDDB::Dispose_active_record(DriveRecord(d));
        database.CloseDataBases();
        DDB = nullptr;
        qunsetenv(kCopyUnitPortVariable);
    }

    void holdDrive()
    {
        emu::PersonaDescription d;
        d.series = QStringLiteral("TVM");
        d.version = 1010;
        d.model = 0x46;
        d.controlMethod = 2;
        persona = ShippedPersona(d);
        emu::CopyUnitContent content = emu::CopyUnitContentOf(persona);
        for (const auto& [number, value] : kHeldValues)
            for (const emu::PersonaRegister& r : persona.parameters)
                if (r.number == QLatin1String(number))
                    content.entries.append({r.address, value});
        image = emu::BuildCopyUnitImage(content);
        store->image = image;
        testDrive.copyUnit = store;
    }

    void closeProject()
    {
        if (Project_Status != Project_Tabs_Type::Project_Active)
            return;
        ClearProjectModified();
        window->CloseProjectClick();
    }

    // "New from Copy Unit" without a project; the seconds it took.
    double newFromCopyUnit()
    {
        closeProject();
        const auto t0 = std::chrono::steady_clock::now();
        window->ButtonZendraNewProjectClick();
        const double s = secondsSince(t0);
        if (Project_Status != Project_Tabs_Type::Project_Active)
            throw std::runtime_error("no project was started");
        return s;
    }

    // The same command with the image at hand: the drive it names selected as the link does.
    double newFromImageAtHand()
    {
        const auto readFromUnit = link->LinkCalls.ScanAndReadZendraSetup;
        link->LinkCalls.ScanAndReadZendraSetup = [this](QByteArray& data, bool) {
            TIcfFile held;
            if (!held.LoadBuffer(image, true))
                return false;
            const CopyUnitDrive found = FindCopyUnitDrive(held);
            link->setItemIndex(DriveSelectionList::Series, found.series - 1);
            link->setItemIndex(DriveSelectionList::SoftwareVersion, found.version - 1);
            link->setItemIndex(DriveSelectionList::Model, found.model - 1);
            link->setItemIndex(DriveSelectionList::ControlMethod, found.controlMethod - 1);
            link->setItemIndex(DriveSelectionList::InitMode, found.initMode - 1);
            data = image;
            return found.complete();
        };
        const double s = newFromCopyUnit();
        link->LinkCalls.ScanAndReadZendraSetup = readFromUnit;
        return s;
    }

    // "Write to Copy Unit" of the project; the seconds it took.
    double writeToCopyUnit()
    {
        const int commits = store->commits;
        const auto t0 = std::chrono::steady_clock::now();
        window->ButtonZendraWriteClick();
        const double s = secondsSince(t0);
        if (store->commits != commits + 1)
            throw std::runtime_error("nothing was written");
        return s;
    }

    // Filling the same image from the project, without the link.
    double fillImage()
    {
        QByteArray unused;
        const auto t0 = std::chrono::steady_clock::now();
        const bool filled = link->CopyUnit.OpenZendraSetup(Active_Drive_Record, unused, true) &&
                            link->CopyUnit.FillZendraSetup(Active_Drive_Record);
        const double s = secondsSince(t0);
        if (!filled)
            throw std::runtime_error("the image was not filled");
        return s;
    }

    emu::SocatPair cable;
    emu::Persona persona;
    QByteArray image;
    std::shared_ptr<emu::CopyUnitStore> store = std::make_shared<emu::CopyUnitStore>();
    emu::DriveEmulator testDrive;
    std::unique_ptr<PacedSerialPeer> unit;
    TDDB database;
    std::unique_ptr<TMainform1> window;
    std::unique_ptr<TDrive_Select_Serial_Setup> link;
    modal::ScriptedAnswers answers;
};

// Made once in main, before the benchmarks run, and gone before the application.
Rig* theRig = nullptr;

Rig& rig()
{
    return *theRig;
}

struct Totals {
    double command = 0, wire = 0, building = 0;
    int exchanges = 0;
    void report(benchmark::State& state) const
    {
        const double n = static_cast<double>(std::max<int64_t>(1, state.iterations()));
        const double yardstick = wire + building;
        state.counters["wire_ms"] = wire * 1000.0 / n;
        state.counters["building_ms"] = building * 1000.0 / n;
        state.counters["exchanges"] = exchanges / n; // more than the frames needed: requests sent again
        state.counters["ratio"] = yardstick > 0 ? command / yardstick : 0.0;
        state.counters["goal"] = kGoal;
    }
};

// "New from Copy Unit": the command over the wire time of its frames plus the same project built from the image.
void BM_NewFromCopyUnitOverWireTime(benchmark::State& state)
{
    Rig& r = rig();
    Totals t;
    for (auto _ : state) {
        r.unit->takeExchanges();
        const double s = r.newFromCopyUnit();
        t.command += s;
        t.exchanges += r.unit->takeExchanges();
        t.wire += readFramesSeconds(*r.unit);
        t.building += r.newFromImageAtHand();
        state.SetIterationTime(s);
    }
    t.report(state);
}
BENCHMARK(BM_NewFromCopyUnitOverWireTime)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchIterations(3));

// "Write to Copy Unit": the command over the wire time of its frames plus filling the same image.
void BM_WriteToCopyUnitOverWireTime(benchmark::State& state)
{
    Rig& r = rig();
    r.newFromImageAtHand();
    Totals t;
    for (auto _ : state) {
        r.unit->takeExchanges();
        const double s = r.writeToCopyUnit();
        t.command += s;
        t.exchanges += r.unit->takeExchanges();
        t.wire += writeFramesSeconds(*r.unit);
        t.building += r.fillImage();
        state.SetIterationTime(s);
    }
    t.report(state);
}
BENCHMARK(BM_WriteToCopyUnitOverWireTime)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchIterations(3));

} // namespace

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv, BenchProgramFolder());
    if (!emu::SocatPair::available())
        throw std::runtime_error("socat is not installed");
    benchmark::Initialize(&argc, argv);
    {
        Rig r;
        theRig = &r;
        benchmark::RunSpecifiedBenchmarks();
        theRig = nullptr;
    }
    benchmark::Shutdown();
    return 0;
}
