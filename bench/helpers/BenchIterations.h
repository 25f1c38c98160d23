#pragma once
// How many iterations a benchmark with a count of its own runs: that count,
// or one when the environment variable TVSIM_BENCH_ONCE is set, as the tests
// that run each benchmark program once (to see it run and end cleanly) set it.

#include <benchmark/benchmark.h>
#include <cstdlib>

inline benchmark::IterationCount BenchIterations(benchmark::IterationCount Count)
{
    const char* once = std::getenv("TVSIM_BENCH_ONCE");
    return once && *once ? 1 : Count;
}
