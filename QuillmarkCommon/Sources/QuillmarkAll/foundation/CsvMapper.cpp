/*
 * Builds CSV text from cells. Both matrix methods send each cell through quoted, so a single rule
 * decides what gets quotes.
 */
#include "QuillmarkAll/foundation/CsvMapper.h"

#include "QuillmarkAll/text/Array+Quillmark.h"

namespace qm {

std::string CsvMapper::quoted(std::string_view cell) const {
    // An empty delimiter is left out of the test, because find would match it in every cell and
    // quote them all.
    const bool needsQuotes = cell.find(CsvQuoteSignScalar) != std::string_view::npos ||
                             (!delimiter.empty() && cell.find(delimiter) != std::string_view::npos) ||
                             cell.find('\r') != std::string_view::npos || cell.find('\n') != std::string_view::npos;
    if (!needsQuotes) return std::string(cell);
    std::string out;
    out.reserve(cell.size() + 4);
    out += CsvQuoteSignScalar;
    // The cell say "hi" comes out as "say ""hi""".
    for (char c : cell) {
        if (c == CsvQuoteSignScalar) out += CsvDoubleQuoteSignString;
        else out += c;
    }
    out += CsvQuoteSignScalar;
    return out;
}

std::vector<std::vector<std::string>> CsvMapper::mapCsvMatrix(const std::vector<std::vector<std::string>>& matrix) const {
    return map2(matrix, [this](const std::string& cell) { return quoted(cell); });
}

std::string CsvMapper::stringFrom(const std::vector<std::vector<std::string>>& matrix) const {
    std::string out;
    for (std::size_t r = 0; r < matrix.size(); ++r) {
        // Written before each row but the first; an empty row therefore leaves an empty line.
        if (r) out += '\n';
        const auto& row = matrix[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            if (c) out += delimiter;
            out += quoted(row[c]);
        }
    }
    return out;
}

}  // namespace qm
