// Filling the parameter overview of a 5000-parameter drive and switching
// between its groups, against building the same row texts into plain
// vectors without a model or a view. Goals: filling and four group switches
// cost at most 5 times the plain rows; one group switch at most 2 times the
// plain rows; one edited row redrawn in under a frame (16 ms). The overview
// side includes its table view (offscreen, shown) taking every change.

#include "../tests/app/FixtureDrive.h"
#include "helpers/BenchProgram.h"

#include "app/parameters/ParameterOverview.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <chrono>

namespace
{

constexpr int32_t kParameters = 5000;

struct BenchDrive {
    BenchDrive()
    {
        Active_Drive_Record = 1;
        fixture.fillTo(kParameters);
        view.setModel(&overview.Shown());
        view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        view.verticalHeader()->hide();
        view.resize(1200, 700);
        view.show();
        QApplication::processEvents();
    }
    TFixtureDrive fixture;
    TParameterOverview overview;
    QTableView view;
};

BenchDrive& bench()
{
    return SharedBenchFixture<BenchDrive>();
}

// The row texts of every listed parameter, as the overview builds them.
size_t buildPlainRows()
{
    Drive_Prm_Array& d = DriveRecord(1);
    std::vector<std::vector<QString>> rows;
    rows.reserve(static_cast<size_t>(d.Number_of_Parameters));
    for (int32_t s = 1; s <= d.Number_of_Parameters; ++s) {
        const int32_t i = Parameter_Sort_Table[1][s].index;
        const PRM_Rec& p = *d.Parameters[i];
        if (!p.Visible_Prm || p.Offline_Edit != 1)
            continue;
        rows.emplace_back(PrmCol::Count);
        std::vector<QString>& r = rows.back();
        FillParameterRowTexts(1, d, i, true, [&r](int c, const QString& t) { r[static_cast<size_t>(c)] = t; });
    }
    return rows.size();
}

constexpr int32_t kGroups[] = {TFixtureDrive::BasicGroup, TFixtureDrive::PressureGroup, TFixtureDrive::SetpointSubGroup,
                               TFixtureDrive::ApplicationCategory};

// The user choosing another group in the tree (a filter change only).
void switchGroup(TParameterOverview& overview, int32_t node)
{
    TParameterTableRequest r;
    r.Drive_Record = 1;
    r.Tree_Index = node;
    r.New_Data = false;
    r.Mode = Parameter_Overview_Filter_Type::None;
    overview.Update(r);
    QApplication::processEvents();
}

// A project's first showing: the rows built under the first group, then the
// user going through the groups.
void fillAndSwitch(TParameterOverview& overview)
{
    TParameterTableRequest r;
    r.Drive_Record = 1;
    r.Tree_Index = TFixtureDrive::ModifiedNode;
    r.New_Data = true;
    r.Mode = Parameter_Overview_Filter_Type::Modified_Overview_program_default;
    overview.Update(r);
    QApplication::processEvents();
    for (int32_t node : kGroups)
        switchGroup(overview, node);
}

void BM_PlainRows(benchmark::State& state)
{
    bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(buildPlainRows());
}
BENCHMARK(BM_PlainRows)->Unit(benchmark::kMillisecond);

void BM_OverviewFillAndSwitchGroups(benchmark::State& state)
{
    BenchDrive& b = bench();
    for (auto _ : state)
        fillAndSwitch(b.overview);
}
BENCHMARK(BM_OverviewFillAndSwitchGroups)->Unit(benchmark::kMillisecond);

// One edited parameter redrawn: the refresh of the marked row only.
void BM_OverviewRefreshOneRow(benchmark::State& state)
{
    BenchDrive& b = bench();
    fillAndSwitch(b.overview);
    TParameterTableRequest r;
    r.Drive_Record = 1;
    r.Tree_Index = TFixtureDrive::ApplicationCategory;
    PRM_Rec& p = *DriveRecord(1).Parameters[kParameters / 2];
    int32_t v = 0;
    using clock = std::chrono::steady_clock;
    clock::duration total{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        p.Actual_Value.SetValue(++v % 1000);
        b.overview.Update(r);
        QApplication::processEvents();
        total += clock::now() - t0;
    }
    state.counters["row_ms"] =
        std::chrono::duration<double, std::milli>(total).count() / static_cast<double>(state.iterations());
    state.counters["goal_ms"] = 16.0;
}
BENCHMARK(BM_OverviewRefreshOneRow)->Unit(benchmark::kMillisecond);

// Both side by side in every iteration; "ratio" is the overview over the plain rows.
void BM_OverviewOverPlainRows(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    BenchDrive& b = bench();
    clock::duration plain{};
    clock::duration overview{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        benchmark::DoNotOptimize(buildPlainRows());
        const auto t1 = clock::now();
        fillAndSwitch(b.overview);
        const auto t2 = clock::now();
        plain += t1 - t0;
        overview += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(overview).count() / std::chrono::duration<double>(plain).count();
    state.counters["goal"] = 5.0;
}
BENCHMARK(BM_OverviewOverPlainRows)->UseManualTime()->Unit(benchmark::kMillisecond);

// One group switch against the plain rows, side by side in every iteration
// (the groups in turn); "ratio" is one switch over the plain rows.
void BM_GroupSwitchOverPlainRows(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    BenchDrive& b = bench();
    fillAndSwitch(b.overview);
    clock::duration plain{};
    clock::duration switching{};
    size_t next = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        benchmark::DoNotOptimize(buildPlainRows());
        const auto t1 = clock::now();
        switchGroup(b.overview, kGroups[next++ % std::size(kGroups)]);
        const auto t2 = clock::now();
        plain += t1 - t0;
        switching += t2 - t1;
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    state.counters["ratio"] =
        std::chrono::duration<double>(switching).count() / std::chrono::duration<double>(plain).count();
    state.counters["goal"] = 2.0;
}
BENCHMARK(BM_GroupSwitchOverPlainRows)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv);
    return program.RunBenchmarks(argc, argv);
}
