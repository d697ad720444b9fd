/*
 * Turns a table into lines of text with fences, rules, titles, rows, a count and a footer, or into
 * a matrix of cell texts for CSV. render_lines does the layout: it measures the columns first,
 * then builds each line from those widths through pad and rowString_. render joins the lines, and
 * print and crint send the result out as one text. The separated variants only choose whether rows
 * with differing hints get a rule between them. None of this changes the table.
 */
#include "QuillmarkAll/os/console/Console.h"
#include "QuillmarkAll/os/console/QuilTable.h"

#include "text/Characters.h"

#include <cstdio>

namespace qm {

namespace {

// Uses the same count as a cell's contentWidth, so that padding agrees with the widths from
// columnWidth.
long widthOf(std::string_view s) { return long(text::characterCount(s)); }

std::string repeated(std::string_view piece, long times) {
    std::string out;
    for (long i = 0; i < times; ++i) out += piece;
    return out;
}

// Text that already fills the width is returned whole, never cut. When centring, an odd blank goes
// to the right: 5 spare blanks become 2 before and 3 after.
std::string pad(const std::string& s, long width, QuilTable::ColumnAlignment alignment) {
    const long d = width - widthOf(s);
    if (d <= 0) return s;
    switch (alignment) {
    case QuilTable::ColumnAlignment::left: return s + std::string(std::size_t(d), ' ');
    case QuilTable::ColumnAlignment::right: return std::string(std::size_t(d), ' ') + s;
    case QuilTable::ColumnAlignment::center:
        return std::string(std::size_t(d / 2), ' ') + s + std::string(std::size_t(d - d / 2), ' ');
    }
    return s;
}

}  // namespace

std::string QuilTable::rowString_(const RowData& row, const std::vector<long>& maxWidths) const {
    std::string line = columnFence;
    // Runs over the columns, not the entries, so every line has the same number of cells whatever
    // the row holds.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i) line += columnFence;
        // A row added before a column simply shows that cell empty.
        const CellContent* entry = i < row.entries.size() ? &row.entries[i] : nullptr;
        // A cell's own alignment wins over that of its column.
        const auto alignment = entry && entry->alignment() ? *entry->alignment() : columns_[i].align;
        const std::string cell = " " + pad(entry ? entry->cellString() : std::string(), maxWidths[i], alignment) + " ";
        // Colour goes on after padding, so the escape sequences do not count towards the width,
        // and the fences stay uncoloured.
        line += row.rowColor ? cc(cell, *row.rowColor) : cell;
    }
    line += columnFence;
    return line;
}

std::vector<std::string> QuilTable::render_lines(bool hideCount, std::optional<std::string> bottomTitle,
                                                 std::optional<std::string> footerText,
                                                 const SeparationTest& shouldBeSeparated) const {
    std::vector<long> widths;
    // Starts at 1 for the left fence; each column adds its width, two blanks and the fence to its
    // right. Widths 3 and 5 give 1 + 6 + 8 = 15, which assumes fences one character wide.
    long total = 1;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        widths.push_back(columnWidth(long(i)));
        total += widths.back() + 3;
    }
    // Leaves out the two corners. A table without columns has a total of 1, so the lower bound
    // keeps the length from going negative.
    const long inner = std::max(0L, total - 2);
    const std::string rule = cornerFence + repeated(rowFence, inner) + cornerFence;
    std::string columnRule = columnFence;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        if (i) columnRule += "+";
        columnRule += std::string(std::size_t(widths[i] + 2), '-');
    }
    columnRule += columnFence;
    const auto boxed = [&](const std::string& x) {
        // The 4 stands for two fences and two blanks: in a rule 15 wide, a text of 5 gets 6 more
        // blanks. A longer text gets none and sticks out past the right edge, as the columns are
        // not widened for it.
        const long m = std::max(0L, widthOf(rule) - widthOf(x) - 4);
        return columnFence + " " + x + std::string(std::size_t(m), ' ') + " " + columnFence;
    };

    std::vector<std::string> lines;
    if (header) {
        lines.push_back(rule);
        lines.push_back(boxed(*header));
    }
    lines.push_back(rule);
    std::string titles = columnFence;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i) titles += columnFence;
        // Titles are set to the left even where the column's cells are aligned otherwise.
        titles += " " + pad(columns_[i].header, widths[i], ColumnAlignment::left) + " ";
    }
    titles += columnFence;
    lines.push_back(titles);
    lines.push_back(columnRule);

    // An empty table ends here with the placeholder line, so count, bottom title and footer do not
    // appear. An odd spare blank goes after the text.
    if (rows_.empty()) {
        const long g = inner - widthOf(noEntriesText);
        const long before = g > 0 ? g / 2 : 0;
        const long after = g > 0 ? g - g / 2 : 0;
        lines.push_back(columnFence + std::string(std::size_t(before), ' ') + noEntriesText +
                        std::string(std::size_t(after), ' ') + columnFence);
        lines.push_back(rule);
        return lines;
    }
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        // A rule needs a test and a hint on both neighbouring rows. With hintsDiffer, the hints a,
        // a, b give one rule, above the third row.
        if (shouldBeSeparated && r > 0 && rows_[r - 1].separatorHint && rows_[r].separatorHint &&
            shouldBeSeparated(*rows_[r - 1].separatorHint, *rows_[r].separatorHint))
            lines.push_back(columnRule);
        lines.push_back(rowString_(rows_[r], widths));
    }
    if (hideCount) {
        lines.push_back(rule);
    } else {
        // The count follows the closing rule on the same line, as in "3 files" after the corner
        // for three rows and the bottom title "files".
        std::string countLine = rule + std::to_string(rows_.size());
        if (bottomTitle) countLine += " " + *bottomTitle;
        lines.push_back(countLine);
    }
    // A footer passed by the caller replaces the table's own for this rendering only.
    const auto& shownFooter = footerText ? footerText : footer;
    if (shownFooter) {
        lines.push_back(boxed(*shownFooter));
        lines.push_back(rule);
    }
    return lines;
}

std::string QuilTable::render(bool hideCount, std::optional<std::string> bottomTitle,
                              std::optional<std::string> footerText, const SeparationTest& shouldBeSeparated) const {
    const auto lines = render_lines(hideCount, std::move(bottomTitle), std::move(footerText), shouldBeSeparated);
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i) out += '\n';
        out += lines[i];
    }
    return out;
}

void QuilTable::print(bool hideCount, std::optional<std::string> bottomTitle, std::optional<std::string> footerText,
                      const SeparationTest& shouldBeSeparated) const {
    printLine(render(hideCount, std::move(bottomTitle), std::move(footerText), shouldBeSeparated));
}

void QuilTable::crint(bool hideCount, std::optional<std::string> bottomTitle, std::optional<std::string> footerText,
                      const SeparationTest& shouldBeSeparated) const {
    // Unlike print, this route passes the text through describeValue before it is written.
    Conso::crint(render(hideCount, std::move(bottomTitle), std::move(footerText), shouldBeSeparated));
}

QuilTable::SeparationTest QuilTable::hintsDiffer() {
    return [](const std::string& a, const std::string& b) { return a != b; };
}

std::vector<std::string> QuilTable::render_separated_lines(bool separated, bool hideCount,
                                                           std::optional<std::string> bottomTitle,
                                                           std::optional<std::string> footerText) const {
    // An empty test counts as false in render_lines, which then skips all rules between rows.
    return render_lines(hideCount, std::move(bottomTitle), std::move(footerText),
                        separated ? hintsDiffer() : SeparationTest());
}

std::string QuilTable::render_separated(bool separated, bool hideCount, std::optional<std::string> bottomTitle,
                                        std::optional<std::string> footerText) const {
    return render(hideCount, std::move(bottomTitle), std::move(footerText), separated ? hintsDiffer() : SeparationTest());
}

void QuilTable::print_separated(bool separated, bool hideCount, std::optional<std::string> bottomTitle,
                                std::optional<std::string> footerText) const {
    print(hideCount, std::move(bottomTitle), std::move(footerText), separated ? hintsDiffer() : SeparationTest());
}

std::vector<std::vector<std::string>> QuilTable::render_csvMatrix(bool includeHeader) const {
    // A table without rows gives only its title row: placeholder rows would read as data.
    std::vector<std::vector<std::string>> matrix;
    if (includeHeader) {
        std::vector<std::string> titles;
        // Titles carry a blank on both sides, while the cells below are passed on without padding.
        for (const auto& c : columns_) titles.push_back(" " + c.header + " ");
        matrix.push_back(std::move(titles));
    }
    for (const auto& row : rows_) {
        std::vector<std::string> texts;
        // Each row gives only the entries it has, so a row added before a later column is shorter
        // than the title row.
        for (const auto& e : row.entries) texts.push_back(e.cellString());
        matrix.push_back(std::move(texts));
    }
    return matrix;
}

}  // namespace qm
