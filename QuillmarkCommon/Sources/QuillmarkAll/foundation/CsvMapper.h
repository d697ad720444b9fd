// A matrix of texts as CSV text: cells holding the quote sign, the delimiter or a line
// break are put in quotes with their quote signs doubled; others stay as they are.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm {

class CsvMapper {
public:
    static constexpr std::string_view CsvQuoteSignString = "\"";
    static constexpr std::string_view CsvDoubleQuoteSignString = "\"\"";
    static constexpr char CsvQuoteSignScalar = '"';

    explicit CsvMapper(std::string delimiter) : delimiter(std::move(delimiter)) {}

    std::string delimiter;

    // The cell quoted when it needs it, else unchanged.
    std::string quoted(std::string_view cell) const;
    std::vector<std::vector<std::string>> mapCsvMatrix(const std::vector<std::vector<std::string>>& matrix) const;
    // Cells joined by the delimiter, rows by a line feed, none after the last row.
    std::string stringFrom(const std::vector<std::vector<std::string>>& matrix) const;
};

}  // namespace qm
