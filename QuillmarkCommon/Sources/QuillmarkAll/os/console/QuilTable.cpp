/*
 * Builds the table's contents: cells with their measured width, columns, and rows fitted to the
 * columns. Values enter as CellValue, which pairs the cell with a debug form used in log messages.
 * addRow is the central step, and both addRow_avoidRepititions and makeQuilTable go through it.
 * Mismatched value counts or separator hints are logged, but the row is stored all the same.
 * Columns should be set up first, since a row is fitted to those present when it is added.
 */
#include "QuillmarkAll/os/console/QuilTable.h"

#include "QuillmarkAll/os/errors/QmError.h"
#include "foundation/OSLog.h"
#include "text/Characters.h"

namespace qm {

namespace {
const oslog::Logger& lok() {
    static const oslog::Logger logger("eu.quillmark.common", "QuilTable");
    return logger;
}
}  // namespace

// The width is measured once here, so columnWidth can scan many rows without counting characters
// again.
QuilTable::CellContent::CellContent(std::string_view cellString, std::optional<ColumnAlignment> alignment,
                                    OriginalValue originalValue)
    : cellString_(cellString), contentWidth_(long(text::characterCount(cellString))), alignment_(alignment),
      originalValue_(std::move(originalValue)) {}

QuilTable::CellValue::CellValue(std::string_view text)
    : content_(text, std::nullopt, std::string(text)), debug_(debugQuoted(text)) {}

QuilTable::CellValue::CellValue(bool value)
    : content_(value ? "true" : "false", std::nullopt, value), debug_(value ? "true" : "false") {}

QuilTable::CellValue::CellValue(std::int64_t value, int)
    : content_(std::to_string(value), std::nullopt, value), debug_(std::to_string(value)) {}

// The quoted form is read from content_, as the parameter has been moved from; this needs content_
// to be declared before debug_.
QuilTable::CellValue::CellValue(CellContent content)
    : content_(std::move(content)), debug_(debugQuoted(content_.cellString())) {}

std::string QuilTable::RowData::description_debug() const {
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i) out += ',';
        out += entries[i].cellString();
    }
    return out;
}

QuilTable::QuilTable(std::vector<Column> columns, std::optional<std::string> header, std::optional<std::string> footer)
    : header(std::move(header)), footer(std::move(footer)), columns_(std::move(columns)) {}

QuilTable::QuilTable(const std::vector<std::string>& titles, std::optional<std::string> header,
                     std::optional<std::string> footer)
    : header(std::move(header)), footer(std::move(footer)) {
    for (const auto& t : titles) columns_.emplace_back(t);
}

// Takes the widest of the title and the column's cells: title "id" with cells 1 and 5 wide gives
// 5. Rows too short to reach the column are skipped, and an unknown column has width 0.
long QuilTable::columnWidth(long x) const {
    if (x < 0 || std::size_t(x) >= columns_.size()) return 0;
    long width = long(text::characterCount(columns_[std::size_t(x)].header));
    for (const auto& row : rows_)
        if (std::size_t(x) < row.entries.size()) width = std::max(width, row.entries[std::size_t(x)].contentWidth());
    return width;
}

// Rows already stored are not extended; they have no entry for the new column.
void QuilTable::addColumn(Column column) { columns_.push_back(std::move(column)); }

void QuilTable::addColumns(const std::vector<Column>& columns) {
    columns_.insert(columns_.end(), columns.begin(), columns.end());
}

void QuilTable::setAlignmentOfColumn(long x, ColumnAlignment alignment) {
    // An index outside the table is ignored.
    if (x >= 0 && std::size_t(x) < columns_.size()) columns_[std::size_t(x)].align = alignment;
}

void QuilTable::addRow(const std::vector<CellValue>& values, std::optional<std::string> filler,
                       std::optional<std::string> separatorHint, std::optional<ConsoleColor> rowColor) {
    const std::size_t n = values.size();
    const std::size_t c = columns_.size();
    // Too many values are logged in any case, too few only when no filler was given, since a
    // filler shows that the gap is intended.
    if (n != c && (n > c || !filler))
        lok().error("📮📮📮 Error: %ld row values VS. %ld columns in table.", long(n), long(c));
    RowData row;
    row.entries.reserve(c);
    // The row ends up with exactly one entry per column. With 3 columns, 5 values lose the last
    // two, and 1 value is followed by two fillers, "_" by default.
    for (std::size_t i = 0; i < std::min(n, c); ++i) row.entries.push_back(values[i].cellContent());
    for (std::size_t i = n; i < c; ++i) row.entries.emplace_back(filler ? *filler : std::string("_"));
    row.separatorHint = std::move(separatorHint);
    row.rowColor = rowColor;
    // Both hint states must be read before the push: afterwards back() would be the new row, and
    // row itself has been moved from.
    const bool hadRows = !rows_.empty();
    const bool previousHasHint = hadRows && rows_.back().separatorHint.has_value();
    const bool hasHint = row.separatorHint.has_value();
    rows_.push_back(std::move(row));
    // Only the directly preceding row is compared, so a run of rows without hints after one with a
    // hint logs once, at the change.
    if (!hadRows || previousHasHint == hasHint) return;
    std::string debug = "[";
    // Lists all values passed in, including those cut off for lack of columns.
    for (std::size_t i = 0; i < n; ++i) {
        if (i) debug += ", ";
        debug += values[i].debugDescription();
    }
    debug += "]";
    if (previousHasHint)
        lok().error("📮📮📮 Error: Row with values %s has no separator hint, but the previous one has.", debug);
    else
        lok().error("📮📮📮 Error: Row with values %s has a separator hint, but the previous one hasn't.", debug);
}

void QuilTable::addRow_avoidRepititions(const std::vector<std::string>& values, std::vector<std::string>& rowTracker,
                                        const std::string& repetitionString) {
    std::vector<CellValue> shown;
    shown.reserve(values.size());
    // Each position is compared on its own: after a, x the values a, y show the repetition string
    // and then y. An empty tracker shows the first row in full.
    for (std::size_t i = 0; i < values.size(); ++i)
        shown.emplace_back(i < rowTracker.size() && values[i] == rowTracker[i] ? repetitionString : values[i]);
    addRow(shown);
    // The tracker keeps the real values, not the shown ones; otherwise a third equal row would no
    // longer match.
    rowTracker = values;
}

QuilTable makeQuilTable(const std::vector<std::string>& texts, const std::string& title) {
    // The title becomes the heading of the single column, not the boxed header above the table.
    QuilTable table(std::vector<std::string>{title});
    for (const auto& t : texts) table.addRow({t});
    return table;
}

}  // namespace qm
