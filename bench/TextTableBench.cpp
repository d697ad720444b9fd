// Rendering a large text table (and the same matrix as CSV text): QuilTable counts user-perceived characters per cell,
// against a baseline that pads by byte length with {fmt} (wrong for emoji, but the
// cheapest possible layout).
#include "QuillmarkAll/foundation/CsvMapper.h"
#include "QuillmarkAll/os/console/QuilTable.h"

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <string>
#include <vector>

namespace {

// Times three ways of turning the same matrix of strings into text: a QuilTable, a hand-written
// loop that pads with {fmt}, and a CsvMapper. matrix() builds the cells before the timed loops,
// and table() turns them into a QuilTable. One table benchmark times only render() on a finished
// table, the other filling as well, so their difference shows the cost of building it.
constexpr int rowCount = 10'000;
constexpr int columnCount = 6;

std::vector<std::vector<std::string>> matrix() {
    static const char* emoji[] = {"😂", "🇩🇪", "👩🏽‍🚀", "❤️", "🤕", "😭"};
    std::vector<std::vector<std::string>> rows;
    rows.reserve(rowCount);
    for (int r = 0; r < rowCount; ++r) {
        std::vector<std::string> row;
        // Even columns get plain ASCII, odd ones an emoji and the row number: for r = 2, c = 3 the
        // index is (2 + 3) % 6 = 5, the last emoji, followed by " 2".
        for (int c = 0; c < columnCount; ++c)
            row.push_back(c % 2 ? std::string(emoji[(r + c) % 6]) + " " + std::to_string(r) : "cell " + std::to_string(r * c));
        rows.push_back(std::move(row));
    }
    return rows;
}

qm::QuilTable table(const std::vector<std::vector<std::string>>& rows) {
    qm::QuilTable t(std::vector<std::string>{"a", "b", "c", "d", "e", "f"}, "Bench");
    for (const auto& row : rows) t.addRow(std::vector<qm::QuilTable::CellValue>(row.begin(), row.end()));
    return t;
}

void BM_QuilTableRender(benchmark::State& state) {
    const auto t = table(matrix());
    for (auto _ : state) benchmark::DoNotOptimize(t.render());
}
BENCHMARK(BM_QuilTableRender)->Unit(benchmark::kMillisecond);

void BM_QuilTableFillAndRender(benchmark::State& state) {
    const auto rows = matrix();
    for (auto _ : state) benchmark::DoNotOptimize(table(rows).render());
}
BENCHMARK(BM_QuilTableFillAndRender)->Unit(benchmark::kMillisecond);

void BM_BytePaddedFmtBaseline(benchmark::State& state) {
    const auto rows = matrix();
    for (auto _ : state) {
        // Layout takes two passes, because no row can be padded until the longest cell of each
        // column is known.
        std::vector<std::size_t> widths(columnCount, 1);
        for (const auto& row : rows)
            for (int c = 0; c < columnCount; ++c) widths[std::size_t(c)] = std::max(widths[std::size_t(c)], row[std::size_t(c)].size());
        std::string out;
        for (const auto& row : rows) {
            out += '|';
            // The inner braces take the width from the second argument: "ab" at width 4 gets two
            // spaces of padding, then the space and bar that close the cell.
            for (int c = 0; c < columnCount; ++c) out += fmt::format(" {:<{}} |", row[std::size_t(c)], widths[std::size_t(c)]);
            out += '\n';
        }
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BytePaddedFmtBaseline)->Unit(benchmark::kMillisecond);

void BM_CsvMapperStringFrom(benchmark::State& state) {
    const auto rows = matrix();
    const qm::CsvMapper mapper(",");
    for (auto _ : state) benchmark::DoNotOptimize(mapper.stringFrom(rows));
}
BENCHMARK(BM_CsvMapperStringFrom)->Unit(benchmark::kMillisecond);

}  // namespace
