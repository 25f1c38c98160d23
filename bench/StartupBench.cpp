// Starting the program until its main window is shown (the loading screen,
// the drive databases, the start-up forms), against starting a bare program
// that shows a plain QMainWindow, both as new processes on the same platform,
// side by side in every iteration. Each reports "shown" on standard output
// once its window is shown and its first events are handled; the time counted
// runs from the process's start to that line. Goal: the program costs at most
// 1.5 times the bare window.
//
// Closing, the same way: each is started, left to settle, and asked on its
// standard input to close its main window (as its close button does, with no
// project open); the time counted runs from that request to the end of the
// process. Goal: at most 2 times the bare window.
//
// The platform is the one a user has: an X server through xcb. QT_QPA_PLATFORM
// is honoured when set; else the X server of DISPLAY is used; else, when Xvfb
// is on the PATH, the benchmark starts its own on a free display for its run
// and stops it at the end; with neither it falls back to offscreen and says so.
// The platform used is printed in the context lines and on standard error.

#include "helpers/BenchIterations.h"
#include "helpers/BenchPaths.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <memory>

namespace
{

using Clock = std::chrono::steady_clock;

QTemporaryDir& settingsDir()
{
    static QTemporaryDir dir;
    return dir;
}

// The platform both processes run on: QT_QPA_PLATFORM, and DISPLAY for xcb.
struct Platform {
    QString name;
    QString display; // empty: as the environment has it
    QString description;
};
Platform& platform()
{
    static Platform p;
    return p;
}

bool displayInUse(int number)
{
    return QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)) ||
           QFileInfo::exists(QStringLiteral("/tmp/.X%1-lock").arg(number));
}

// An Xvfb of our own on the first free display from :90; null when none starts.
std::unique_ptr<QProcess> startOwnXvfb(const QString& xvfb, QString& display)
{
    for (int number = 90; number < 140; ++number) {
        if (displayInUse(number))
            continue;
        auto server = std::make_unique<QProcess>();
        server->setProcessChannelMode(QProcess::MergedChannels);
        server->setStandardOutputFile(QProcess::nullDevice());
        server->start(xvfb, {QStringLiteral(":%1").arg(number), QStringLiteral("-screen"), QStringLiteral("0"),
                             QStringLiteral("1600x1000x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        if (!server->waitForStarted(5000))
            return nullptr;
        // Ready once its socket is there; gone when another server took the display first.
        const auto deadline = Clock::now() + std::chrono::seconds(10);
        while (Clock::now() < deadline && server->state() == QProcess::Running &&
               !QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
            QThread::msleep(10);
        if (server->state() == QProcess::Running &&
            QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) {
            display = QStringLiteral(":%1").arg(number);
            return server;
        }
        server->kill();
        server->waitForFinished();
    }
    return nullptr;
}

// Chooses the platform; the Xvfb started for it, if any, is returned to be stopped at the end.
std::unique_ptr<QProcess> choosePlatform()
{
    Platform& p = platform();
    const QString asked = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!asked.isEmpty()) {
        p.name = asked;
        p.description = asked + QStringLiteral(" (QT_QPA_PLATFORM)");
        return nullptr;
    }
    const QString display = qEnvironmentVariable("DISPLAY");
    if (!display.isEmpty()) {
        p.name = QStringLiteral("xcb");
        p.description = QStringLiteral("xcb on the X server %1 (DISPLAY)").arg(display);
        return nullptr;
    }
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (!xvfb.isEmpty()) {
        QString own;
        if (auto server = startOwnXvfb(xvfb, own)) {
            p.name = QStringLiteral("xcb");
            p.display = own;
            p.description = QStringLiteral("xcb on an Xvfb of its own at %1").arg(own);
            return server;
        }
    }
    p.name = QStringLiteral("offscreen");
    p.description = QStringLiteral("offscreen: no X server (DISPLAY unset) and no Xvfb that starts");
    return nullptr;
}

QString programPath()
{
    return QString::fromLocal8Bit(BenchProgramFolder()) + QStringLiteral("/tvsim");
}
QString barePath()
{
    return QString::fromLocal8Bit(BenchBareWindowProgram());
}

// Starts a program with the probe; closing: it waits for the close request.
void startProbed(QProcess& p, const QString& program, bool closing)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TVSIM_STARTUP_PROBE"), closing ? QStringLiteral("close") : QStringLiteral("1"));
    env.insert(QStringLiteral("TVSIM_SETTINGS"), settingsDir().filePath(QStringLiteral("settings.ini")));
    // A temporary folder of the benchmark's own: a program the user runs meanwhile
    // holds the single-instance claim in the usual one, and ours would hand over.
    env.insert(QStringLiteral("TMPDIR"), settingsDir().path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform().name);
    if (!platform().display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), platform().display);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());
    QStringList arguments;
    if (closing && program == barePath())
        arguments << QStringLiteral("--close");
    p.start(program, arguments);
}

bool waitForShown(QProcess& p)
{
    QByteArray out;
    while (!out.contains("shown\n") && p.waitForReadyRead(30000))
        out += p.readAllStandardOutput();
    return out.contains("shown\n");
}

void endProcess(QProcess& p)
{
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
    }
}

// Seconds from the start of the program to its "shown" line; negative when it never came.
double timeToShown(const QString& program)
{
    QProcess p;
    const auto t0 = Clock::now();
    startProbed(p, program, false);
    const bool shown = waitForShown(p);
    const auto t1 = Clock::now();
    endProcess(p);
    return shown ? std::chrono::duration<double>(t1 - t0).count() : -1.0;
}

// What the program still does on its own after its window shows (the forms
// made behind it) is over by then, as when a user closes it.
constexpr int kSettleMs = 2500;

// Seconds from the close request to the end of the process; negative when it
// never showed or did not end by itself.
double timeToClose(const QString& program)
{
    QProcess p;
    startProbed(p, program, true);
    if (!waitForShown(p)) {
        endProcess(p);
        return -1.0;
    }
    QThread::msleep(kSettleMs);
    const auto t0 = Clock::now();
    p.write("close\n");
    p.waitForBytesWritten(1000);
    const bool ended = p.waitForFinished(30000);
    const auto t1 = Clock::now();
    if (!ended) {
        p.kill();
        p.waitForFinished();
        return -1.0;
    }
    return std::chrono::duration<double>(t1 - t0).count();
}

// Starting one program alone, again and again.
void timeStarts(benchmark::State& state, const QString& program, const char* notShown)
{
    for (auto _ : state) {
        const double s = timeToShown(program);
        if (s < 0)
            state.SkipWithError(notShown);
        state.SetIterationTime(s);
    }
}

void BM_BareMainWindow(benchmark::State& state)
{
    timeStarts(state, barePath(), "the bare window did not show");
}
BENCHMARK(BM_BareMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

void BM_ProgramMainWindow(benchmark::State& state)
{
    timeStarts(state, programPath(), "the program's main window did not show");
}
BENCHMARK(BM_ProgramMainWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(5));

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
BENCHMARK(BM_StartupOverBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(10));

// Closing both side by side in every iteration; "ratio" is the program over the bare window.
void BM_CloseOverBareWindow(benchmark::State& state)
{
    double bare = 0, program = 0;
    for (auto _ : state) {
        const double b = timeToClose(barePath());
        const double p = timeToClose(programPath());
        if (b < 0 || p < 0) {
            state.SkipWithError("a window did not show or its process did not end");
            break;
        }
        bare += b;
        program += p;
        state.SetIterationTime(b + p);
    }
    state.counters["bare_ms"] = bare * 1000 / double(state.iterations());
    state.counters["program_ms"] = program * 1000 / double(state.iterations());
    state.counters["ratio"] = bare > 0 ? program / bare : 0.0;
    state.counters["goal"] = 2.0;
}
BENCHMARK(BM_CloseOverBareWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchIterations(10));

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const std::unique_ptr<QProcess> xvfb = choosePlatform();
    const auto stopXvfb = [&xvfb] {
        if (!xvfb)
            return;
        xvfb->terminate();
        if (!xvfb->waitForFinished(5000))
            xvfb->kill();
        xvfb->waitForFinished();
    };
    std::fprintf(stderr, "StartupBench: platform %s\n", qPrintable(platform().description));
    benchmark::AddCustomContext("platform", platform().description.toStdString());
    // The first start of a new user's settings is not counted: later ones are what users wait for every day.
    if (timeToShown(programPath()) < 0 || timeToShown(barePath()) < 0) {
        std::fprintf(stderr, "StartupBench: the program or the bare window does not start\n");
        stopXvfb();
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    stopXvfb();
    return 0;
}
