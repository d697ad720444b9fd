// A text table: rows of cells under titled columns, printed as a framed table on a
// console, turned into a matrix of texts for comma-separated output, or sorted by
// columns. Widths count user-perceived characters, so a flag emoji is one wide; colour
// escapes are added after the cells are brought to width.
#pragma once

#include "QuillmarkAll/os/console/ConsoleColor.h"
#include "text/Normalization.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace qm {

class QuilTable {
public:
    enum class ColumnAlignment { left, center, right };

    struct Column {
        std::string header;
        ColumnAlignment align = ColumnAlignment::left;
        Column(std::string header, ColumnAlignment align) : header(std::move(header)), align(align) {}
        // A plain title makes a left-aligned column.
        Column(std::string header) : header(std::move(header)) {}
        Column(const char* header) : header(header) {}
        bool operator==(const Column&) const = default;
    };

    // The value a cell was made from; the numeric and Boolean sort kinds compare it.
    using OriginalValue = std::variant<std::monostate, std::string, std::int64_t, bool, double>;

    class CellContent {
    public:
        CellContent(std::string_view cellString, std::optional<ColumnAlignment> alignment = std::nullopt,
                    OriginalValue originalValue = {});
        const std::string& cellString() const { return cellString_; }
        long contentWidth() const { return contentWidth_; }
        std::optional<ColumnAlignment> alignment() const { return alignment_; }
        const OriginalValue& originalValue() const { return originalValue_; }

    private:
        std::string cellString_;
        long contentWidth_;
        std::optional<ColumnAlignment> alignment_;
        OriginalValue originalValue_;
    };

    // Anything that can go into a cell (QuilTableCellContentConvertible): texts, integers,
    // Booleans and ready cells. It remembers its debug form for the log lines.
    class CellValue {
    public:
        CellValue(std::string_view text);
        CellValue(const std::string& text) : CellValue(std::string_view(text)) {}
        CellValue(const char* text) : CellValue(std::string_view(text)) {}
        CellValue(bool value);
        template <typename T>
            requires(std::is_integral_v<T> && !std::is_same_v<T, bool> && !std::is_same_v<T, char>)
        CellValue(T value) : CellValue(std::int64_t(value), 0) {}
        CellValue(CellContent content);

        const CellContent& cellContent() const { return content_; }
        const std::string& debugDescription() const { return debug_; }

    private:
        CellValue(std::int64_t value, int);
        CellContent content_;
        std::string debug_;
    };

    struct RowData {
        std::vector<CellContent> entries;
        std::optional<std::string> separatorHint;
        std::optional<ConsoleColor> rowColor;
        std::string description_debug() const;
    };

    enum class CellContentSortKind { string, string_desc, int_, int_desc, double_, double_desc, bool_, bool_desc };
    struct SortKey {
        long x;
        CellContentSortKind kind;
    };
    using Comparator = std::function<bool(const RowData&, const RowData&)>;
    using SeparationTest = std::function<bool(const std::string&, const std::string&)>;

    struct CellContentSortClosures {
        CellContentSortClosures() = delete;
        static Comparator factory_string(long column, Comparator fallBack);
        static Comparator factory_string_desc(long column, Comparator fallBack);
        static Comparator factory_int(long column, Comparator fallBack);
        static Comparator factory_int_desc(long column, Comparator fallBack);
        static Comparator factory_double(long column, Comparator fallBack);
        static Comparator factory_double_desc(long column, Comparator fallBack);
        static Comparator factory_bool(long column, Comparator fallBack);
        static Comparator factory_bool_desc(long column, Comparator fallBack);
        // Answers false for every pair, so full ties keep their order.
        static Comparator unsorted();
        // Ordered by the first key, ties by the next, and so on.
        static Comparator factory(const std::vector<SortKey>& keys);
    };

    std::string noEntriesText = "<no entries>";
    std::string columnFence = "|";
    std::string rowFence = "-";
    std::string cornerFence = "+";
    std::optional<std::string> header;
    std::optional<std::string> footer;

    explicit QuilTable(std::vector<Column> columns, std::optional<std::string> header = std::nullopt,
                       std::optional<std::string> footer = std::nullopt);
    QuilTable(std::initializer_list<Column> columns, std::optional<std::string> header = std::nullopt,
              std::optional<std::string> footer = std::nullopt)
        : QuilTable(std::vector<Column>(columns), std::move(header), std::move(footer)) {}
    // One left-aligned column per title.
    explicit QuilTable(const std::vector<std::string>& titles, std::optional<std::string> header = std::nullopt,
                       std::optional<std::string> footer = std::nullopt);

    const std::vector<Column>& columns() const { return columns_; }
    const std::vector<RowData>& rows() const { return rows_; }
    bool isEmpty() const { return rows_.empty(); }
    // The rendered width of the column: its title or its widest cell.
    long columnWidth(long x) const;

    void addColumn(Column column);
    void addColumns(const std::vector<Column>& columns);
    void setAlignmentOfColumn(long x, ColumnAlignment alignment);

    // Pads with the filler ("_" without one) or cuts to the column count, logging a
    // mismatch unless a filler covers too few values; logs when the separator hint
    // appears or disappears from one row to the next.
    void addRow(const std::vector<CellValue>& values, std::optional<std::string> filler = std::nullopt,
                std::optional<std::string> separatorHint = std::nullopt,
                std::optional<ConsoleColor> rowColor = std::nullopt);
    // Replaces each value equal to the tracker's at its place, then remembers the values.
    void addRow_avoidRepititions(const std::vector<std::string>& values, std::vector<std::string>& rowTracker,
                                 const std::string& repetitionString);

    std::vector<std::string> render_lines(bool hideCount = false, std::optional<std::string> bottomTitle = std::nullopt,
                                          std::optional<std::string> footer = std::nullopt,
                                          const SeparationTest& shouldBeSeparated = {}) const;
    std::string render(bool hideCount = false, std::optional<std::string> bottomTitle = std::nullopt,
                       std::optional<std::string> footer = std::nullopt,
                       const SeparationTest& shouldBeSeparated = {}) const;
    void print(bool hideCount = false, std::optional<std::string> bottomTitle = std::nullopt,
               std::optional<std::string> footer = std::nullopt, const SeparationTest& shouldBeSeparated = {}) const;
    void crint(bool hideCount = false, std::optional<std::string> bottomTitle = std::nullopt,
               std::optional<std::string> footer = std::nullopt, const SeparationTest& shouldBeSeparated = {}) const;
    // Separated: a column rule between neighbours whose hints differ.
    std::vector<std::string> render_separated_lines(bool separated, bool hideCount = false,
                                                    std::optional<std::string> bottomTitle = std::nullopt,
                                                    std::optional<std::string> footer = std::nullopt) const;
    std::string render_separated(bool separated, bool hideCount = false,
                                 std::optional<std::string> bottomTitle = std::nullopt,
                                 std::optional<std::string> footer = std::nullopt) const;
    void print_separated(bool separated, bool hideCount = false, std::optional<std::string> bottomTitle = std::nullopt,
                         std::optional<std::string> footer = std::nullopt) const;
    // The plain cell texts, with the blank-padded titles first when asked.
    std::vector<std::vector<std::string>> render_csvMatrix(bool includeHeader) const;

    void sort(const Comparator& by);
    void sort(const std::vector<SortKey>& by);
    // One to five keys as alternating column positions and kinds.
    template <typename... Rest>
    void sort(long x, CellContentSortKind kind, Rest... rest) {
        static_assert(sizeof...(Rest) % 2 == 0 && sizeof...(Rest) <= 8);
        std::vector<SortKey> keys;
        collectKeys(keys, x, kind, rest...);
        sort(keys);
    }

private:
    static void collectKeys(std::vector<SortKey>&) {}
    template <typename... Rest>
    static void collectKeys(std::vector<SortKey>& keys, long x, CellContentSortKind kind, Rest... rest) {
        keys.push_back({x, kind});
        collectKeys(keys, rest...);
    }
    std::string rowString_(const RowData& row, const std::vector<long>& maxWidths) const;
    static SeparationTest hintsDiffer();

    std::vector<Column> columns_;
    std::vector<RowData> rows_;
};

// One left column with the title, one row per text.
QuilTable makeQuilTable(const std::vector<std::string>& texts, const std::string& title);

// Two left columns; per key in ascending order (the scalars of the composed forms, as
// the platform compares texts) its first value beside it, the further values under it
// with an empty key cell; keys without values give no row.
template <typename Map>
QuilTable makeQuilTable(const Map& dictionary, const std::string& keyTitle, const std::string& valueTitle,
                        std::optional<std::string> header = std::nullopt) {
    QuilTable table(std::vector<std::string>{keyTitle, valueTitle}, std::move(header));
    std::vector<std::string> keys;
    for (const auto& [k, v] : dictionary) keys.push_back(k);
    std::stable_sort(keys.begin(), keys.end(), text::CanonicalLess{});
    for (const auto& k : keys) {
        const auto& list = dictionary.at(k);
        bool first = true;
        for (const auto& x : list) {
            table.addRow({first ? std::string(k) : std::string(), std::string(x)});
            first = false;
        }
    }
    return table;
}

}  // namespace qm
