// The start-up data loading (library cache check, drive databases, catalogue)
// of a program folder holding 20 drive data libraries whose cache is valid,
// against the same start without any library. Goal: the start with the cached
// libraries costs at most 1.2 times the start without libraries.

#include "drivedata/DriveDllBinding.h"
#include "drivedata/DriveDllCache.h"
#include "drivedata/DriveDllRead.h"
#include "helpers/BenchProgram.h"
#include "model/DrvDatabase.h"
#include "model/ProgramGlobals.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <stdexcept>

namespace
{

constexpr int kLibraries = 20;

QString builtProgramFolder()
{
    return QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin")).canonicalPath();
}

void copyInto(const QString& folder, const QString& name, const QString& as)
{
    if (!QFile::copy(builtProgramFolder() + u'/' + name, folder + u'/' + as))
        throw std::runtime_error("cannot copy " + name.toStdString());
}

struct ProgramFolders {
    ProgramFolders()
    {
        copyInto(none.path(), QStringLiteral("STD.TVPSIMDATA"), QStringLiteral("STD.TVPSIMDATA"));
        copyInto(cached.path(), QStringLiteral("STD.TVPSIMDATA"), QStringLiteral("STD.TVPSIMDATA"));
        // Copies of the sample library, each answering as the series its file names.
        for (int i = 1; i <= kLibraries; ++i)
            copyInto(cached.path(), QStringLiteral("TVP_01013.so"),
                     QStringLiteral("LIB%1_01013.so").arg(i, 2, 10, QChar(u'0')));
        qputenv("TVSIM_DRIVELIB_IDENTITY", "file");
        Program_Folder = cached.path();
        BuildDriveDllCache();
        if (DLLFlash_Version_Count != kLibraries)
            throw std::runtime_error("the bench libraries were not read");
    }

    QTemporaryDir none;
    QTemporaryDir cached;
};

ProgramFolders& folders()
{
    return SharedBenchFixture<ProgramFolders>();
}

// One start: the loading screen's data loading, then the catalogue is let go.
void start(TDDB& ddb, const QString& folder)
{
    Program_Folder = folder;
    BuildDriveDllCache();
    TDDB::Find_Database_Files();
    if (!ddb.OpenDataBases())
        throw std::runtime_error("the bench database did not open");
    ddb.CloseDataBases();
    TDDB::Dispose_Product_Series();
}

void BM_StartWithoutLibraries(benchmark::State& state)
{
    ProgramFolders& f = folders();
    TDDB ddb;
    DDB = &ddb;
    for (auto _ : state)
        start(ddb, f.none.path());
    DDB = nullptr;
}
BENCHMARK(BM_StartWithoutLibraries)->Unit(benchmark::kMillisecond);

void BM_StartWithCachedLibraries(benchmark::State& state)
{
    ProgramFolders& f = folders();
    TDDB ddb;
    DDB = &ddb;
    const int64_t opened = DriveDllOpenCount();
    for (auto _ : state)
        start(ddb, f.cached.path());
    if (DriveDllOpenCount() != opened || DLLFlash_Version_Count != kLibraries)
        state.SkipWithError("the cache was not used");
    DDB = nullptr;
}
BENCHMARK(BM_StartWithCachedLibraries)->Unit(benchmark::kMillisecond);

// Both starts in every iteration; "ratio" is the cached start over the start without libraries.
void BM_CachedOverNone(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    ProgramFolders& f = folders();
    TDDB ddb;
    DDB = &ddb;
    clock::duration none{};
    clock::duration cached{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        start(ddb, f.none.path());
        const auto t1 = clock::now();
        start(ddb, f.cached.path());
        const auto t2 = clock::now();
        none += t1 - t0;
        cached += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(cached).count() / std::chrono::duration<double>(none).count();
    state.counters["goal"] = 1.2;
    DDB = nullptr;
}
BENCHMARK(BM_CachedOverNone)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv);
    program.RunBenchmarks(argc, argv);
    ClearDllFlashVersionTable();
    return 0;
}
