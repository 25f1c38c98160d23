// Reading every parameter of the test drive (a Tivera Max of the shipped
// drive database) over Modbus RTU at 19200 baud 8N1, through a socat
// pseudo-terminal pair, with the drive link's list reads (67h). A
// pseudo-terminal carries bytes at once, so the test drive plays the line:
// it answers each request when the reply's last byte would arrive on a
// 19200-baud wire (helpers/PacedSerialPeer.h). "ratio" is the link's time
// over the wire time of the same frames (bytes x 10 bits / baud, the two
// 3.5-character gaps and the drive's reply delay). Goal: at most 1.1.

#include "DriveEmulator.h"
#include "DrivePersona.h"
#include "SocatPair.h"
#include "comm/DriveLink.h"
#include "helpers/BenchIterations.h"
#include "helpers/BenchPaths.h"
#include "helpers/BenchProgram.h"
#include "helpers/PacedSerialPeer.h"
#include "helpers/TestDriveThread.h"
#include "model/CommSetup.h"
#include "model/DrvDatabase.h"
#include "model/ProgramGlobals.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>

namespace
{

constexpr int kBaud = 19200;
constexpr int kBaudIndex = 3; // 19200 in the drive link's list
constexpr double kReplyDelaySeconds = 0.002;

struct Rig {
    Rig()
    {
        persona = ShippedPersona(SeriesDescription(QStringLiteral("TVM")));
        for (const emu::PersonaRegister& r : persona.parameters)
            registers.push_back(r.address);
        words.resize(registers.size());
        if (!cable.start())
            throw std::runtime_error("no pseudo-terminal pair");
        emu::ApplyPersona(persona, testDrive);
        drive = std::make_unique<PacedSerialPeer>(testDrive, cable.endB(), kBaud, kReplyDelaySeconds);
        link.Initialize_Comm();
        ResetCommSetupRecord(link.Communication_Setup);
        comm_setup_record& s = link.Communication_Setup;
        s.Serial_Address = s.Serial_Address2 = persona.station;
        s.Serial_Connection_Type = 1;
        s.Serial_Medium = s.protocol = 0;
        s.Comport_Device = cable.endA();
        s.Baudrate = kBaudIndex;
        s.Transmission_Delay = 0;
        if (!link.open_communications())
            throw std::runtime_error("the link did not open");
    }
    ~Rig() { link.close_communications(); }
    bool readAll()
    {
        return link.Read_Data_Multiple_0x67_Async(link.Communication_Setup, registers, words, "bench", 1, false);
    }

    emu::Persona persona;
    std::vector<uint16_t> registers;
    std::vector<uint16_t> words;
    emu::SocatPair cable;
    emu::DriveEmulator testDrive;
    std::unique_ptr<PacedSerialPeer> drive;
    TDriveLink link;
};

// The link reading every parameter; "ratio" is its time over the wire time.
void BM_RtuReadAllOverWireTime(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    Rig rig;
    double link = 0, wire = 0;
    rig.drive->takeWireSeconds();
    for (auto _ : state) {
        const auto t0 = clock::now();
        const bool ok = rig.readAll();
        const double s = std::chrono::duration<double>(clock::now() - t0).count();
        if (!ok) {
            state.SkipWithError("the read failed");
            break;
        }
        link += s;
        wire += rig.drive->takeWireSeconds();
        state.SetIterationTime(s);
    }
    state.counters["parameters"] = static_cast<double>(rig.registers.size());
    state.counters["wire_ms"] = wire * 1000.0 / static_cast<double>(std::max<int64_t>(1, state.iterations()));
    state.counters["ratio"] = wire > 0 ? link / wire : 0.0;
    state.counters["goal"] = 1.1;
}
BENCHMARK(BM_RtuReadAllOverWireTime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(3));

} // namespace

int main(int argc, char** argv)
{
    BenchProgram<QCoreApplication> program(argc, argv, BenchProgramFolder());
    if (!emu::SocatPair::available())
        throw std::runtime_error("socat is not installed");
    return program.RunBenchmarks(argc, argv);
}
