// Speed of the pump model: one application scan with its full parameter
// mirror against its scan period, and three drives over an hour of
// simulated time against the hour.

#include "PumpBenchFixture.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace
{

using Clock = std::chrono::steady_clock;

// Real time per iteration as a share of Seconds.
double ShareOf(Clock::duration Elapsed, benchmark::IterationCount Iterations, double Seconds)
{
    const double perIteration = std::chrono::duration<double>(Elapsed).count() / static_cast<double>(Iterations);
    return perIteration / Seconds;
}

void BM_ScanWithFullMirror(benchmark::State& state)
{
    const auto kind = static_cast<TSimulatorKind>(state.range(0));
    TRegulatingPumps pumps(kind, 1);
    pumps.RunSeconds(60); // regulating, not starting
    TTvMaxDrive& d = pumps.FirstDrive();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        d.case_apl();
        benchmark::DoNotOptimize(d.Output);
    }
    // Goal: at most 0.01 of the scan period.
    state.counters["share_of_scan_period"] = ShareOf(Clock::now() - start, state.iterations(), 1.0 / d.ScanRate());
}
BENCHMARK(BM_ScanWithFullMirror)
    ->Arg(static_cast<int>(TSimulatorKind::SimulatorTV1A))
    ->Arg(static_cast<int>(TSimulatorKind::SimulatorTV3));

void BM_ThreeDrivesOneHour(benchmark::State& state)
{
    const auto kind = static_cast<TSimulatorKind>(state.range(0));
    const int32_t units = kind == TSimulatorKind::SimulatorTV3 ? 1 : 3;
    Clock::duration simulating{};
    for (auto _ : state) {
        state.PauseTiming();
        TRegulatingPumps pumps(kind, units);
        state.ResumeTiming();
        const Clock::time_point start = Clock::now();
        pumps.RunSeconds(3600);
        simulating += Clock::now() - start;
        benchmark::DoNotOptimize(pumps.Timers().Dispatched());
    }
    // Goal: under 0.01 of the hour.
    state.counters["share_of_hour"] = ShareOf(simulating, state.iterations(), 3600);
}
BENCHMARK(BM_ThreeDrivesOneHour)
    ->Arg(static_cast<int>(TSimulatorKind::SimulatorTV1A)) // three single-drive units at 45 scans/s
    ->Arg(static_cast<int>(TSimulatorKind::SimulatorTV3))  // one triplex unit at 32 scans/s
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
