// Starting the program until its main window is shown (the loading screen,
// the drive databases, the start-up forms), against starting a bare program
// that shows a plain QMainWindow, both as new processes on the same platform
// (offscreen unless QT_QPA_PLATFORM says otherwise), side by side in every
// iteration. Each reports "shown" on standard output once its window is shown
// and its first events are handled; the time counted runs from the process's
// start to that line. Goal: the program costs at most 1.5 times the bare
// window.

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>

namespace
{

using Clock = std::chrono::steady_clock;

QTemporaryDir& settingsDir()
{
    static QTemporaryDir dir;
    return dir;
}

// Seconds from the start of the program to its "shown" line; negative when it never came.
double timeToShown(const QString& program)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TVSIM_STARTUP_PROBE"), QStringLiteral("1"));
    env.insert(QStringLiteral("TVSIM_SETTINGS"), settingsDir().filePath(QStringLiteral("settings.ini")));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());
    const auto t0 = Clock::now();
    p.start(program, {});
    QByteArray out;
    while (!out.contains("shown\n") && p.waitForReadyRead(30000))
        out += p.readAllStandardOutput();
    const auto t1 = Clock::now();
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
    }
    if (!out.contains("shown\n"))
        return -1.0;
    return std::chrono::duration<double>(t1 - t0).count();
}

QString programPath()
{
    return QStringLiteral(TVSIM_BENCH_PROGRAM_FOLDER "/tvsim");
}
QString barePath()
{
    return QStringLiteral(TVSIM_BENCH_BARE_WINDOW);
}

void BM_BareMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        const double s = timeToShown(barePath());
        if (s < 0)
            state.SkipWithError("the bare window did not show");
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_BareMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ProgramMainWindow(benchmark::State& state)
{
    for (auto _ : state) {
        const double s = timeToShown(programPath());
        if (s < 0)
            state.SkipWithError("the program's main window did not show");
        state.SetIterationTime(s);
    }
}
BENCHMARK(BM_ProgramMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// Both side by side in every iteration; "ratio" is the program over the bare window.
void BM_StartupOverBareWindow(benchmark::State& state)
{
    double bare = 0, program = 0;
    for (auto _ : state) {
        const double b = timeToShown(barePath());
        const double p = timeToShown(programPath());
        if (b < 0 || p < 0) {
            state.SkipWithError("a window did not show");
            break;
        }
        bare += b;
        program += p;
        state.SetIterationTime(b + p);
    }
    state.counters["ratio"] = bare > 0 ? program / bare : 0.0;
    state.counters["goal"] = 1.5;
}
BENCHMARK(BM_StartupOverBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The first start of a new user's settings is not counted: later ones are what users wait for every day.
    if (timeToShown(programPath()) < 0 || timeToShown(barePath()) < 0)
        throw std::runtime_error("the program or the bare window does not start");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
