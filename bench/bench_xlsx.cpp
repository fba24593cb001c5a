// Cost of a large spreadsheet export: 10 000 rows of 10 cells (texts, integers and reals mixed,
// as a report's sheets are), written out as a whole XLSX file, ZIP included.
#include "core/print/xlsx_writer.h"

#include <benchmark/benchmark.h>

using namespace vantrel::print;

namespace {

std::vector<XlsxSheet> bigReport() {
    std::vector<XlsxRow> rows;
    rows.reserve(10000);
    for (int r = 0; r < 10000; ++r) {
        XlsxRow row;
        row.reserve(10);
        for (int c = 0; c < 10; ++c) {
            switch (c % 3) {
            case 0: row.emplace_back(QStringLiteral("Produit %1 — قهوة %2").arg(r).arg(c)); break;
            case 1: row.emplace_back(int64_t{r} * 1000 + c); break;
            default: row.emplace_back((r * 10 + c) / 100.0 + 0.01); break;
            }
        }
        rows.push_back(std::move(row));
    }
    return {{QStringLiteral("Sales"), std::move(rows)}};
}

void BM_Xlsx10000RowsOf10Cells(benchmark::State& state) {
    const std::vector<XlsxSheet> sheets = bigReport();
    for (auto _ : state) benchmark::DoNotOptimize(buildXlsx(sheets));
}
BENCHMARK(BM_Xlsx10000RowsOf10Cells)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
