// A medium that goes away while the link waits for a reply from a silent
// drive: the serial adapter pulled out (socat ends), the drive dropping its
// Modbus TCP connection. The time counted runs from the loss to the end of
// the request; goal: within 1 s of the loss, at any response delay.

#include "LinkRig.h"
#include "helpers/BenchIterations.h"
#include "platform/ModalSeam.h"
#include "pumpmodel/UnitInitialization.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace
{

// Arguments: the medium (0 Modbus TCP, 1 Modbus RTU) and the response delay in ms.
void BM_RequestEndsAfterTheMediumGoes(benchmark::State& state)
{
    const RigMedium medium = state.range(0) == 0 ? RigMedium::Tcp : RigMedium::Rtu;
    const int delay = static_cast<int>(state.range(1));
    if (medium == RigMedium::Rtu && !emu::SocatPair::available()) {
        state.SkipWithError("socat is not installed");
        return;
    }
    double worst = 0;
    for (auto _ : state) {
        LinkRig rig(medium);
        QString why;
        if (!rig.start(&why)) {
            state.SkipWithError(qPrintable(why));
            return;
        }
        rig.drive.registers.define(0x0100, 4);
        rig.drive.injectAlways(emu::Fault::of(emu::FaultKind::Silence));
        comm_setup_record& s = rig.setup();
        s.Response_Delay = delay;
        s.Response_Delay_IP[1] = delay;
        rig.link->SetWatchdogInterval(medium == RigMedium::Tcp ? delay / 10 : delay);
        modal::ScriptedAnswers answers;
        answers.setDefaultAnswer(comm_error_answer::Retry);
        QElapsedTimer clock;
        qint64 lostAt = -1;
        QTimer::singleShot(200, [&] {
            lostAt = clock.elapsed();
            rig.loseMedium();
        });
        clock.start();
        uint16_t v = 0;
        const bool read = rig.link->Read_Data(s, 0x0100, v, QStringLiteral("TEST"), 3, true);
        const qint64 endedAt = clock.elapsed();
        if (read || lostAt < 0) {
            state.SkipWithError("the request did not wait for the loss");
            return;
        }
        const double seconds = static_cast<double>(endedAt - lostAt) / 1000.0;
        worst = std::max(worst, seconds);
        state.SetIterationTime(seconds);
    }
    state.counters["worst_ms"] = worst * 1000.0;
    state.counters["goal_ms"] = 1000;
}
BENCHMARK(BM_RequestEndsAfterTheMediumGoes)
    ->ArgsProduct({{0, 1}, {50, 1000, 5000}})
    ->UseManualTime()
    ->Iterations(BenchIterations(3))
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir folder;
    qputenv("TVSIM_SETTINGS", (folder.path() + "/settings.ini").toLocal8Bit());
    qputenv("TMPDIR", folder.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    InitializeProgramUnits();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
