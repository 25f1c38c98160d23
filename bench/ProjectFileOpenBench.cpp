// Opening a project of 5000 parameters against reading and splitting the
// lines of the same file. Goal: opening costs at most 1.5 times the reading.
// The drive tables come from a pool of prepared records, so what is measured
// is the reader's own work (checking the file, parsing and applying every
// line), not the drive database's.

#include "../tests/files/ProjectFileFixture.h"
#include "helpers/BenchProgram.h"

#include "drivedata/TaggedTextFile.h"
#include "files/FileProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

using namespace project_fixture;

namespace
{

constexpr int kParameters = 5000;

// Two drives' worth of records, handed out by the drive builder and taken back
// by the disposal instead of being allocated and freed each time.
class RecordPool
{
public:
    RecordPool()
    {
        for (auto& set : sets_)
            for (const FixtureParameter& f : manyParameters(kParameters)) {
                auto* p = new PRM_Rec();
                p->Parameter_Number = f.number;
                p->Min.SetValue(f.min);
                p->Max.SetValue(f.max);
                p->LinkScriptableFields();
                set.push_back(p);
            }
    }
    void build(Drive_Prm_Array& d)
    {
        std::vector<PRM_Rec*>& set = sets_[next_];
        next_ = 1 - next_;
        for (int32_t i = 0; i < kParameters; ++i)
            d.Parameters[i + 1] = set[i];
        d.Number_of_Parameters = kParameters;
    }
    static void release(Drive_Prm_Array& d)
    {
        d.Parameters.fill(nullptr);
        d.Number_of_Parameters = 0;
    }

private:
    std::vector<PRM_Rec*> sets_[2];
    int next_ = 0;
};

struct BenchProject {
    BenchProject() : fixture(manyParameters(kParameters))
    {
        TProjectFileServices& s = Project_File_Services;
        s.create_drive_table = [this](int32_t drive, bool) {
            pool.build(DriveRecord(drive));
            return true;
        };
        s.Dispose_active_record = [](Drive_Prm_Array& d) {
            RecordPool::release(d);
            return true;
        };
        fixture.openDrive();
        Drive_Prm_Array& d = DriveRecord(1);
        for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
            d.Parameters[i]->Actual_Value.SetValue(i % 2 ? -i : 3 * i);
        Project_Network.Project_Name = "Benchmark";
        path = dir.path() + "/bench.KTVSIMProj";
        Write_Project_File(Project_Network, path);
        for (int32_t drive = 1; drive <= kMaxDrives; ++drive)
            TDDB::Dispose_active_record(DriveRecord(drive));
        Open_Project_File(path); // the drive now comes from the pool
    }

    QTemporaryDir dir;
    ProjectFileFixture fixture;
    RecordPool pool;
    QString path;
};

BenchProject& project()
{
    return SharedBenchFixture<BenchProject>();
}

void BM_ReadAndSplitLines(benchmark::State& state)
{
    const QString path = project().path;
    for (auto _ : state) {
        QStringList lines;
        benchmark::DoNotOptimize(Read_Ansi_Text_Lines(path, lines));
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(BM_ReadAndSplitLines)->Unit(benchmark::kMillisecond);

void BM_OpenProject(benchmark::State& state)
{
    const QString path = project().path;
    for (auto _ : state)
        benchmark::DoNotOptimize(Open_Project_File(path));
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

// Both side by side in every iteration; "ratio" is opening over reading.
void BM_OpenOverRead(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    const QString path = project().path;
    clock::duration read{};
    clock::duration open{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        QStringList lines;
        benchmark::DoNotOptimize(Read_Ansi_Text_Lines(path, lines));
        const auto t1 = clock::now();
        benchmark::DoNotOptimize(Open_Project_File(path));
        const auto t2 = clock::now();
        read += t1 - t0;
        open += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    state.counters["ratio"] = std::chrono::duration<double>(open).count() / std::chrono::duration<double>(read).count();
    state.counters["goal"] = 1.5;
}
BENCHMARK(BM_OpenOverRead)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    BenchProgram<QCoreApplication> program(argc, argv);
    return program.RunBenchmarks(argc, argv);
}
