// Reading every parameter of the test drive (a Tivera Max of the shipped
// drive database) over Modbus RTU at 19200 baud 8N1, through a socat
// pseudo-terminal pair, with the drive link's list reads (67h). A
// pseudo-terminal carries bytes at once, so the test drive plays the line:
// it answers each request after the time its request and its reply take on
// a 19200-baud wire (bytes x 10 bits / baud), the two 3.5-character gaps and
// its own reply delay. "ratio" is the link's time over that wire time of the
// same frames. Goal: at most 1.1.

#include "DriveEmulator.h"
#include "DrivePersona.h"
#include "SocatPair.h"
#include "comm/DriveLink.h"
#include "comm/SerialPortNames.h"
#include "model/CommSetup.h"
#include "model/DatabasePassword.h"
#include "model/DrvDatabase.h"
#include "model/ProgramGlobals.h"
#include "pumpmodel/UnitInitialization.h"
#include "platform/ModalSeam.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace
{

constexpr int kBaud = 19200;
constexpr int kBaudIndex = 3; // 19200 in the drive link's list
constexpr double kReplyDelaySeconds = 0.002;
constexpr double kByteSeconds = 10.0 / kBaud;
constexpr double kGapSeconds = 3.5 * kByteSeconds;

// The test drive on its end of the pair, in a thread of its own, answering
// in wire time. Wire time of every exchange is added up.
class PacedDrive
{
public:
    PacedDrive(const emu::Persona& persona, const QString& device)
    {
        emu::ApplyPersona(persona, drive_);
        fd_ = ::open(device.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        if (fd_ < 0)
            throw std::runtime_error("cannot open the drive's end");
        termios t{};
        tcgetattr(fd_, &t);
        cfmakeraw(&t);
        tcsetattr(fd_, TCSANOW, &t);
        thread_ = std::thread([this] { serve(); });
    }
    ~PacedDrive()
    {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    double takeWireSeconds() { return wireMicros_.exchange(0) / 1e6; }

private:
    void serve()
    {
        using clock = std::chrono::steady_clock;
        QByteArray pending;
        char buffer[512];
        while (!stop_) {
            pollfd p{fd_, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const ssize_t n = ::read(fd_, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            pending.append(buffer, n);
            for (;;) {
                const int len = emu::DriveEmulator::rtuRequestLength(pending);
                if (len == 0 || pending.size() < len)
                    break;
                const auto arrived = clock::now();
                const QByteArray frame = pending.left(len);
                pending.remove(0, len);
                const emu::Answer a = drive_.answerRtu(frame);
                const double wire = static_cast<double>(frame.size() + a.bytes.size()) * kByteSeconds +
                                    2 * kGapSeconds + kReplyDelaySeconds;
                wireMicros_ += static_cast<int64_t>(wire * 1e6);
                std::this_thread::sleep_until(arrived + std::chrono::duration<double>(wire));
                if (!a.silent)
                    (void)!::write(fd_, a.bytes.constData(), static_cast<size_t>(a.bytes.size()));
            }
        }
    }

    emu::DriveEmulator drive_;
    int fd_ = -1;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::atomic<int64_t> wireMicros_{0};
};

struct Rig {
    Rig()
    {
        emu::PersonaDescription d;
        d.series = QStringLiteral("TVM");
        QString error;
        if (!emu::LoadPersona(QDir(Program_Folder).filePath(kDefaultDatabaseFileName),
                              QByteArray(kDefaultDatabasePassword), d, persona, error))
            throw std::runtime_error(error.toStdString());
        for (const emu::PersonaRegister& r : persona.parameters)
            registers.push_back(r.address);
        words.resize(registers.size());
        if (!cable.start())
            throw std::runtime_error("no pseudo-terminal pair");
        drive = std::make_unique<PacedDrive>(persona, cable.endB());
        link.Initialize_Comm();
        ResetCommSetupRecord(link.Communication_Setup);
        comm_setup_record& s = link.Communication_Setup;
        s.Serial_Address = s.Serial_Address2 = persona.station;
        s.Serial_Connection_Type = 1;
        s.Serial_Medium = s.protocol = 0;
        s.Comport = 0;
        s.Baudrate = kBaudIndex;
        s.Transmission_Delay = 0;
        SetSerialPortDevice(0, cable.endA());
        if (!link.open_communications())
            throw std::runtime_error("the link did not open");
    }
    ~Rig()
    {
        link.close_communications();
        ClearSerialPortDevices();
    }
    bool readAll()
    {
        return link.Read_Data_Multiple_0x67_Async(link.Communication_Setup, registers, words, "bench", 1, false);
    }

    emu::Persona persona;
    std::vector<uint16_t> registers;
    std::vector<uint16_t> words;
    emu::SocatPair cable;
    std::unique_ptr<PacedDrive> drive;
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
BENCHMARK(BM_RtuReadAllOverWireTime)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir settings;
    qputenv("TVSIM_SETTINGS", (settings.path() + "/settings.ini").toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("TVSIM_PROGRAM_FOLDER"))
        qputenv("TVSIM_PROGRAM_FOLDER", TVSIM_BENCH_PROGRAM_FOLDER);
    QCoreApplication app(argc, argv);
    InitializeProgramUnits();
    modal::ScriptedAnswers quiet; // no message ever waits for a click
    if (!emu::SocatPair::available())
        throw std::runtime_error("socat is not installed");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
