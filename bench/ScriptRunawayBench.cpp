// Dependency scripts that multiply their own work: script A calls script B,
// and B sets a field of A's parameter to alternating values, each a
// dependent run of A that calls B again. Such a run must end with a script
// error within 100 ms of the GUI thread, whatever its shape.

#include "script/ScriptEngine.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace
{

QString scriptText(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

// A drive of four parameters: P1-01 (A) and P1-04 (B) hold the scripts.
struct RunawayDrive {
    RunawayDrive(int calls, int values)
    {
        ClearScriptRegisters();
        for (const char* number : {"P1-01", "P1-02", "P1-03", "P1-04"}) {
            auto p = std::make_unique<PRM_Rec>();
            p->Parameter_Number = QString::fromLatin1(number);
            p->ID = 101 + static_cast<int32_t>(params.size());
            p->Max.SetValue(1000);
            p->Control_Display = QStringLiteral("5555");
            params.push_back(std::move(p));
            table[static_cast<long>(params.size())] = params.back().get();
        }
        QStringList a{QStringLiteral("CAL_P1-01")};
        for (int i = 0; i < calls; ++i)
            a << QStringLiteral("CALL P1-04");
        QStringList b{QStringLiteral("CAL_P1-04")};
        for (int i = 0; i < values; ++i)
            b << QStringLiteral("SETDEP P1-01.VAL = %1").arg(1 + i % 3);
        set(1, scriptText(a));
        set(4, scriptText(b));
    }
    void set(int i, const QString& text)
    {
        params[static_cast<std::size_t>(i - 1)]->Script = text;
        params[static_cast<std::size_t>(i - 1)]->Script_Available = true;
    }
    std::vector<std::unique_ptr<PRM_Rec>> params;
    Array_PRM table{};
};

// Arguments: the CALLs in A, the alternating values in B.
void BM_RunawayScriptEnds(benchmark::State& state)
{
    RunawayDrive drive(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    int32_t result = 0;
    for (auto _ : state) {
        result = ExecuteScript(1, 0, drive.table, static_cast<uint16_t>(drive.params.size()), 1, nullptr);
        if (result != SCRIPT_ERROR_TOO_MUCH_WORK) {
            state.SkipWithError("the run did not end with the script error");
            break;
        }
    }
    state.counters["goal_ms"] = 100;
    state.counters["steps"] = ScriptStepsOfLastRun();
}
BENCHMARK(BM_RunawayScriptEnds)->Args({1, 3})->Args({2, 6})->Args({3, 9})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
