#pragma once
// What a benchmark of the program's own code starts with: a settings file of
// its own in a temporary folder, windows offscreen unless QT_QPA_PLATFORM
// names a platform, the build's shipped files as the program folder (when
// given, unless TVSIM_PROGRAM_FOLDER names another), the program's units set
// up and every question answered without a click. The fixtures its
// benchmarks share (SharedBenchFixture) end with it, before its application
// object, as windows and Qt's other objects must.

#include "platform/ModalSeam.h"
#include "pumpmodel/UnitInitialization.h"

#include <QApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace bench_detail
{
// How each shared fixture made so far is destroyed, in the order they were made.
inline std::vector<std::function<void()>>& fixtureDisposals()
{
    static std::vector<std::function<void()>> disposals;
    return disposals;
}
} // namespace bench_detail

// The one T the benchmarks of a program share, made on first use; it lives
// until the program's BenchProgram ends.
template <typename T> T& SharedBenchFixture()
{
    static std::unique_ptr<T> fixture;
    if (!fixture) {
        fixture = std::make_unique<T>();
        bench_detail::fixtureDisposals().push_back([] { fixture.reset(); });
    }
    return *fixture;
}

template <typename Application = QApplication> class BenchProgram
{
public:
    BenchProgram(int& argc, char** argv, const char* programFolder = nullptr)
        : environment_(settings_, programFolder), app_(argc, argv)
    {
        InitializeProgramUnits();
        answers_.emplace();
    }
    // The shared fixtures go first, the last made first.
    ~BenchProgram()
    {
        auto& disposals = bench_detail::fixtureDisposals();
        while (!disposals.empty()) {
            const std::function<void()> dispose = std::move(disposals.back());
            disposals.pop_back();
            dispose();
        }
    }

    modal::ScriptedAnswers& answers() { return *answers_; }

    // Runs the benchmarks the command line chooses (Google Benchmark's options).
    int RunBenchmarks(int& argc, char** argv)
    {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        return 0;
    }

private:
    struct Environment {
        Environment(const QTemporaryDir& settings, const char* programFolder)
        {
            qputenv("TVSIM_SETTINGS", (settings.path() + "/settings.ini").toLocal8Bit());
            if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
                qputenv("QT_QPA_PLATFORM", "offscreen");
            if (programFolder && qEnvironmentVariableIsEmpty("TVSIM_PROGRAM_FOLDER"))
                qputenv("TVSIM_PROGRAM_FOLDER", programFolder);
        }
    };

    QTemporaryDir settings_;
    Environment environment_;
    Application app_;
    std::optional<modal::ScriptedAnswers> answers_;
};
