// Exporting the parameter report of a 5000-row view to PDF (preparing the
// pages from the template and writing the file), against laying out the same
// rows as a table in a QTextDocument. Goal: the export costs at most 3 times
// the document layout.

#include "../tests/app/FixtureDrive.h"
#include "helpers/BenchPaths.h"
#include "helpers/BenchProgram.h"

#include "files/ParameterReport.h"
#include "files/PrintOverview.h"
#include "files/ReportExport.h"
#include "model/ProgramGlobals.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <chrono>

namespace
{

// Shared input of both measured sides. The constructor leaves its result in globals such as
// Print_Overview_Table, so a benchmark has to call bench() before it lays out or exports anything.
struct BenchReport {
    BenchReport()
    {
        Active_Drive_Record = 1;
        Project_Status = Project_Tabs_Type::Project_Active;
        Project_Network.Project_Name = QStringLiteral("Booster Station");
        fixture.fillTo(5000);
        Drive_Prm_Array& d = fixture.drive();
        // A parameter without a subgroup takes its group's ID: group 7 with subgroup 0 becomes
        // subgroup 7. This comes before Initialize_Print_Overview so that the overview is built
        // from the changed IDs.
        for (int32_t i = 1; i <= d.Number_of_Parameters; ++i)
            if (d.Parameters[i]->Tree_Node_Subgroup_ID < 1)
                d.Parameters[i]->Tree_Node_Subgroup_ID = d.Parameters[i]->Tree_Node_Group_ID;
        TPrintOverviewView view;
        view.TreeNodeId = 101;
        Initialize_Print_Overview(view);
        // Each export writes to this same path; the temporary folder removes the file when it is
        // destroyed.
        file = folder.path() + QStringLiteral("/report.pdf");
    }
    TFixtureDrive fixture;
    QTemporaryDir folder;
    QString file;
};

BenchReport& bench()
{
    return SharedBenchFixture<BenchReport>();
}

// Loads and binds the template anew on each call, so that work counts as part of the export.
// Returns the number of prepared pages, or 0 without exporting when the template does not load.
size_t exportPdf()
{
    TReport report;
    if (!report.LoadFromFile(Program_Folder + u'/' + kParameterReportTemplate))
        return 0;
    TParameterReportContext context;
    context.TempFolder = Temp_Folder;
    BindParameterReport(report, context);
    report.PrepareReport();
    QString error;
    ExportReport(report.Prepared(), TReportExportFormat::Pdf, bench().file, TReportExportOptions{}, error);
    return report.Prepared().pages.size();
}

int layOutDocument()
{
    QString html = QStringLiteral("<table cellspacing=\"0\" cellpadding=\"2\">");
    // Rows count from 1. The five texts go in through one arg() call, so a "%1" inside a title is
    // not taken for a placeholder.
    for (int32_t r = 1; r <= Print_Overview_Rows; ++r)
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td></tr>")
                    .arg(Print_Overview_Table.prm[r], Print_Overview_Table.title[r], Print_Overview_Table.value[r],
                         Print_Overview_Table.value2[r], Print_Overview_Table.info[r]);
    html += QStringLiteral("</table>");
    QTextDocument doc;
    doc.setPageSize(QSizeF(842, 595)); // A4 across, in points
    doc.setHtml(html);
    // Asking for the page count makes Qt finish the layout, which it may otherwise put off;
    // without it the loop would time little more than parsing the HTML.
    return doc.pageCount();
}

void BM_DocumentLayout(benchmark::State& state)
{
    bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(layOutDocument());
}
BENCHMARK(BM_DocumentLayout)->Unit(benchmark::kMillisecond);

void BM_ReportPdfExport(benchmark::State& state)
{
    // Needed ahead of the loop: exportPdf itself calls bench() only for the file path, after the
    // pages are prepared.
    bench();
    for (auto _ : state)
        benchmark::DoNotOptimize(exportPdf());
}
BENCHMARK(BM_ReportPdfExport)->Unit(benchmark::kMillisecond);

// Both side by side in every iteration; "ratio" is the export over the document layout.
void BM_ReportPdfOverDocumentLayout(benchmark::State& state)
{
    using clock = std::chrono::steady_clock;
    bench();
    clock::duration document{};
    clock::duration pdf{};
    for (auto _ : state) {
        const auto t0 = clock::now();
        benchmark::DoNotOptimize(layOutDocument());
        const auto t1 = clock::now();
        benchmark::DoNotOptimize(exportPdf());
        const auto t2 = clock::now();
        document += t1 - t0;
        pdf += t2 - t1;
        // The reported time is the sum of both halves; only the counters tell them apart.
        state.SetIterationTime(std::chrono::duration<double>(t2 - t0).count());
    }
    // A ratio of totals, not a mean of ratios: 200 ms of layout and 500 ms of export give 2.5,
    // within the goal of 3.
    state.counters["ratio"] =
        std::chrono::duration<double>(pdf).count() / std::chrono::duration<double>(document).count();
    state.counters["goal"] = 3.0;
    state.counters["rows"] = Print_Overview_Rows;
}
BENCHMARK(BM_ReportPdfOverDocumentLayout)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    BenchProgram program(argc, argv, BenchProgramFolder());
    return program.RunBenchmarks(argc, argv);
}
