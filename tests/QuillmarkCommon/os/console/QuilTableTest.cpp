/*
 * Covers QuilTable from filling to output: rows are fitted to the columns, mismatches are logged
 * rather than refused, and the stored cells are then rendered or sorted. A cell carries both a
 * display text, which sets the column widths, and its original value, which the numeric sort kinds
 * compare. Makers that build a table from a list or a dictionary are tested too. Rendered lines
 * are compared character by character, so any change in padding, fences or the row count shows up
 * here.
 */
#include "QuillmarkAll/os/console/QuilTable.h"

#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <unordered_map>

namespace {

using qm::QuilTable;
using Align = QuilTable::ColumnAlignment;
using Kind = QuilTable::CellContentSortKind;

// Gives the cell texts as stored, before any padding or colour.
std::vector<std::string> texts(const QuilTable::RowData& row) {
    std::vector<std::string> out;
    for (const auto& e : row.entries) out.push_back(e.cellString());
    return out;
}

// Reads one column from top to bottom in the current row order, which is how the sort tests see
// their result. x must be below the entry count of every row, as the index isn't checked.
std::vector<std::string> column(const QuilTable& t, std::size_t x) {
    std::vector<std::string> out;
    for (const auto& r : t.rows()) out.push_back(r.entries[x].cellString());
    return out;
}

TEST(QuilTableTest, addRowFillsOrCutsAndLogsMismatches) {
    struct Case {
        std::vector<QuilTable::CellValue> values;
        std::optional<std::string> filler;
        std::vector<std::string> entries;
        const char* logged;
    };
    // A filler makes a short row legal, so nothing is logged; without one the gap is filled with
    // "_" and reported. A row that is too long is cut to the three columns and reported, filler or
    // not.
    const Case cases[] = {
        {{"a", "b"}, "-", {"a", "b", "-"}, nullptr},
        {{"a", "b"}, std::nullopt, {"a", "b", "_"}, "2 row values VS. 3 columns"},
        {{"a", "b", "c", "d"}, std::nullopt, {"a", "b", "c"}, "4 row values VS. 3 columns"},
        {{"a", "b", "c", "d"}, "-", {"a", "b", "c"}, "4 row values VS. 3 columns"},
    };
    for (const auto& c : cases) {
        oslog::Capture capture;
        QuilTable t(std::vector<std::string>{"x", "y", "z"});
        t.addRow(c.values, c.filler);
        EXPECT_EQ(texts(t.rows().at(0)), c.entries);
        if (c.logged) {
            EXPECT_TRUE(capture.contains(std::string("📮📮📮 Error: ") + c.logged + " in table."));
        } else {
            // A null expectation means that nothing at all was logged, not just that this one
            // message is absent.
            EXPECT_TRUE(capture.records().empty());
        }
    }
}

TEST(QuilTableTest, cellsFromPlainValues) {
    const QuilTable::CellValue minus(-12);
    EXPECT_EQ(minus.cellContent().cellString(), "-12");
    // The sign counts towards the width: "-12" takes 3.
    EXPECT_EQ(minus.cellContent().contentWidth(), 3);
    // The int is kept as a 64-bit integer next to its text, so reading it back as a plain int
    // would throw.
    EXPECT_EQ(std::get<std::int64_t>(minus.cellContent().originalValue()), -12);
    EXPECT_EQ(QuilTable::CellValue(true).cellContent().cellString(), "true");
    EXPECT_EQ(QuilTable::CellValue(false).cellContent().cellString(), "false");
    // The flag is two code points and eight bytes, but counts as one character of width.
    EXPECT_EQ(QuilTable::CellValue("🇩🇪").cellContent().contentWidth(), 1);
    EXPECT_EQ(QuilTable::Column("t").align, Align::left);
}

TEST(QuilTableTest, separatorHintSwitchesAreLogged) {
    struct Case { std::vector<std::optional<std::string>> hints; int hasNot, hasButNot; };
    // Each row is compared with the one directly before it, so the first never logs. Only the
    // change between having a hint and having none counts: "a" then "b" is silent, while "a",
    // none, "b" logs one message of each kind.
    const Case cases[] = {
        {{"a"}, 0, 0},
        {{"a", std::nullopt}, 1, 0},
        {{std::nullopt, "a"}, 0, 1},
        {{"a", "b"}, 0, 0},
        {{std::nullopt, std::nullopt}, 0, 0},
        {{"a", std::nullopt, "b"}, 1, 1},
    };
    for (const auto& c : cases) {
        oslog::Capture capture;
        QuilTable t(std::vector<std::string>{"v"});
        // The quote inside the value shows that the logged message escapes it.
        for (const auto& h : c.hints) t.addRow({"q\""}, std::nullopt, h);
        int hasNot = 0, hasButNot = 0;
        for (const auto& r : capture.records()) {
            if (r.message == "📮📮📮 Error: Row with values [\"q\\\"\"] has no separator hint, but the previous one has.")
                ++hasNot;
            if (r.message == "📮📮📮 Error: Row with values [\"q\\\"\"] has a separator hint, but the previous one hasn't.")
                ++hasButNot;
        }
        EXPECT_EQ(hasNot, c.hasNot);
        EXPECT_EQ(hasButNot, c.hasButNot);
        // A switch is only reported; the row is stored all the same.
        EXPECT_EQ(t.rows().size(), c.hints.size());
    }
}

TEST(QuilTableTest, avoidRepetitionsAndMakers) {
    QuilTable t(std::vector<std::string>{"a", "b", "c"});
    std::vector<std::string> tracker{"x", "y", "z"};
    // A value equal to the tracker's entry in the same column is replaced by the given blank text.
    // "x" and "z" match and vanish; "q" differs from "y", so it is shown and takes its place in
    // the tracker, ready for the next row.
    t.addRow_avoidRepititions({"x", "q", "z"}, tracker, "");
    EXPECT_EQ(texts(t.rows()[0]), (std::vector<std::string>{"", "q", ""}));
    EXPECT_EQ(tracker, (std::vector<std::string>{"x", "q", "z"}));

    const auto list = qm::makeQuilTable(std::vector<std::string>{"p", "q", "r"}, "T");
    EXPECT_EQ(list.rows().size(), 3u);
    EXPECT_EQ(list.columns().at(0).header, "T");

    // Each value gets a row, with the key only on the first row of its group. The empty list under
    // "c" gives no row, hence 1 + 2 + 0 = 3 rows.
    const std::map<std::string, std::vector<std::string>> dict{{"b", {"1", "2"}}, {"a", {"3"}}, {"c", {}}};
    const auto table = qm::makeQuilTable(dict, "K", "V", "H");
    ASSERT_EQ(table.rows().size(), 3u);
    EXPECT_EQ(texts(table.rows()[0]), (std::vector<std::string>{"a", "3"}));
    EXPECT_EQ(texts(table.rows()[1]), (std::vector<std::string>{"b", "1"}));
    EXPECT_EQ(texts(table.rows()[2]), (std::vector<std::string>{"", "2"}));
    EXPECT_EQ(table.header, "H");
}

// Keys sort as the platform compares texts, by the scalars of their composed forms: the
// decomposed "e" + combining acute + "x" is "éx", after "é", and both follow "f". Raw
// bytes would put it first. The container's own order does not matter.
TEST(QuilTableTest, aDictionaryTableSortsItsKeysInComposedOrder) {
    const std::unordered_map<std::string, std::vector<std::string>> dict{
        {"\u00E9", {"1"}}, {"f", {"2"}}, {"e\u0301x", {"3"}}};
    // This map orders its keys by bytes, with the decomposed key first, so an equal result from
    // both containers shows that the maker does the sorting.
    const std::map<std::string, std::vector<std::string>> sameInAMap(dict.begin(), dict.end());
    for (const auto& table : {qm::makeQuilTable(dict, "K", "V"), qm::makeQuilTable(sameInAMap, "K", "V")}) {
        ASSERT_EQ(table.rows().size(), 3u);
        EXPECT_EQ(texts(table.rows()[0]), (std::vector<std::string>{"f", "2"}));
        EXPECT_EQ(texts(table.rows()[1]), (std::vector<std::string>{"\u00E9", "1"}));
        EXPECT_EQ(texts(table.rows()[2]), (std::vector<std::string>{"e\u0301x", "3"}));
    }
}

TEST(QuilTableTest, rendersTheTwoExamplesExactly) {
    // The columns are 4 and 2 wide, from "Name" and "12". With a blank on each side and one
    // divider that makes 6 + 1 + 4 = 11 characters between the outer fences.
    QuilTable t({QuilTable::Column("Name"), QuilTable::Column("N", Align::right)}, "List");
    t.addRow({"ab", 5});
    t.addRow({"c", 12});
    // The closing fence is followed directly by the row count and the unit.
    EXPECT_EQ(t.render(false, "items"),
              "+-----------+\n"
              "| List      |\n"
              "+-----------+\n"
              "| Name | N  |\n"
              "|------+----|\n"
              "| ab   |  5 |\n"
              "| c    | 12 |\n"
              "+-----------+2 items");
    const QuilTable empty({QuilTable::Column("Name"), QuilTable::Column("Count", Align::right)});
    // Without rows there is a placeholder instead, and neither the count nor the footer "F"
    // appears. The inner width is 6 + 1 + 7 = 14, exactly the 12 characters of the placeholder and
    // its two blanks.
    EXPECT_EQ(empty.render(false, "items", "F"),
              "+--------------+\n"
              "| Name | Count |\n"
              "|------+-------|\n"
              "| <no entries> |\n"
              "+--------------+");
    // The matrix holds the cells unpadded and leaves out the table header "List"; only the column
    // titles carry a blank on each side.
    const auto matrix = t.render_csvMatrix(true);
    EXPECT_EQ(matrix, (std::vector<std::vector<std::string>>{{" Name ", " N "}, {"ab", "5"}, {"c", "12"}}));
}

TEST(QuilTableTest, colouredRowsWrapEachCellButNoFence) {
    QuilTable t(std::vector<std::string>{"A", "B"});
    t.addRow({"x", "🇫🇷"}, std::nullopt, std::nullopt, qm::ConsoleColor::red);
    t.addRow({"yy", "z"});
    const auto lines = t.render_lines(true);
    ASSERT_EQ(lines.size(), 6u);
    // The escapes sit inside the fences and enclose the padding as well, so the colour fills the
    // whole cell while the bars stay plain.
    EXPECT_EQ(lines[3], "|\x1b[0;31m x  \x1b[0m|\x1b[0;31m 🇫🇷 \x1b[0m|");
    EXPECT_EQ(lines[4], "| yy | z |");
    // With true as the first argument the closing fence carries no row count, unlike a plain
    // render_lines() call.
    EXPECT_EQ(lines[5], "+--------+");
}

TEST(QuilTableTest, alignmentFootersAndSeparators) {
    QuilTable t({QuilTable::Column("Title", Align::center)}, std::nullopt, "stored");
    t.addRow({"ab"}, std::nullopt, "a");
    t.addRow({"cd"}, std::nullopt, "a");
    // The cell's own alignment wins over the centred column. Its hint differs from that of the row
    // before, which draws the one separator between "cd" and "e"; the two rows with equal hints
    // stay together.
    t.addRow({QuilTable::CellContent("e", Align::right)}, std::nullopt, "b");
    const auto lines = t.render_separated_lines(true, true, "unit", "given");
    // Centring "ab" in a width of 5 leaves three blanks, and the odd one goes to the right. The
    // footer passed in the call replaces the stored one.
    const std::vector<std::string> expected{
        "+-------+", "| Title |", "|-------|", "|  ab   |", "|  cd   |", "|-------|", "|     e |",
        "+-------+", "| given |", "+-------+",
    };
    EXPECT_EQ(lines, expected);
    const auto plain = t.render_lines();
    // The plain form ignores the hints: without the separator between the rows, the closing fence
    // moves up to index 6.
    EXPECT_EQ(plain[6], "+-------+3");
    EXPECT_EQ(plain[7], "| stored |");
    // An integer carries no alignment of its own; a long header is never cut.
    QuilTable n(std::vector<std::string>{"Numbers"}, "a header longer than the table");
    n.addRow({7});
    EXPECT_EQ(n.render_lines()[1], "| a header longer than the table |");
    EXPECT_EQ(n.render_lines()[5], "| 7       |");
}

TEST(QuilTableTest, oddShapesRenderSafely) {
    // With no columns the fences shrink to "++", but the placeholder row still appears uncut. The
    // matrix has one row when the titles are asked for, and none otherwise.
    const QuilTable none(std::vector<std::string>{});
    EXPECT_EQ(none.render(), "++\n||\n||\n|<no entries>|\n++");
    EXPECT_TRUE(none.render_csvMatrix(false).empty());
    EXPECT_EQ(none.render_csvMatrix(true).size(), 1u);
    QuilTable grown(std::vector<std::string>{"a"});
    grown.addRow({"x"});
    // The row was added before this column existed and has no value for it; the cell renders
    // blank, and the width of 1 comes from the title "b".
    grown.addColumn(QuilTable::Column("b"));
    EXPECT_EQ(grown.render_lines()[3], "| x |   |");
    EXPECT_EQ(grown.columnWidth(1), 1);
}

TEST(QuilTableTest, sortsByKindsAndKeepsTies) {
    QuilTable t(std::vector<std::string>{"name", "n"});
    t.addRow({"cherry", 2});
    t.addRow({"Banana", 1});
    t.addRow({"apple", 2});
    // Case doesn't decide the order; by bytes the capital would put "Banana" first.
    t.sort(0, Kind::string);
    EXPECT_EQ(column(t, 0), (std::vector<std::string>{"apple", "Banana", "cherry"}));
    t.sort(0, Kind::string_desc);
    EXPECT_EQ(column(t, 0), (std::vector<std::string>{"cherry", "Banana", "apple"}));
    // The second key only breaks ties of the first: both rows with 2 come before the 1, and their
    // names then order "apple" before "cherry".
    t.sort(1, Kind::int_desc, 0, Kind::string);
    EXPECT_EQ(column(t, 0), (std::vector<std::string>{"apple", "cherry", "Banana"}));
    // No second key this time, so the two rows with 2 keep the order they had from the sort
    // before.
    t.sort(1, Kind::int_);
    EXPECT_EQ(column(t, 0), (std::vector<std::string>{"Banana", "apple", "cherry"}));
    // An empty list of keys leaves the rows as they are.
    t.sort(std::vector<QuilTable::SortKey>{});
    EXPECT_EQ(column(t, 0), (std::vector<std::string>{"Banana", "apple", "cherry"}));

    QuilTable same(std::vector<std::string>{"k", "order"});
    // The keys are all equal, so the second column shows whether the rows kept the order in which
    // they were added.
    for (const char* o : {"1", "2", "3"}) same.addRow({"k", o});
    same.sort(0, Kind::string);
    EXPECT_EQ(column(same, 1), (std::vector<std::string>{"1", "2", "3"}));

    QuilTable flags(std::vector<std::string>{"b"});
    flags.addRow({true});
    flags.addRow({false});
    flags.sort(0, Kind::bool_);
    EXPECT_EQ(column(flags, 0), (std::vector<std::string>{"false", "true"}));
    flags.sort(0, Kind::bool_desc);
    EXPECT_EQ(column(flags, 0), (std::vector<std::string>{"true", "false"}));
}

TEST(QuilTableTest, nanNeverComparesTrue) {
    // Pairs the text with the double itself, which the sort kinds for doubles need; the text alone
    // would carry no number.
    const auto cell = [](double d) { return QuilTable::CellContent(std::to_string(d), std::nullopt, d); };
    QuilTable t(std::vector<std::string>{"d"});
    for (double d : {1.5, std::nan(""), 0.5}) t.addRow({cell(d)});
    const auto less = QuilTable::CellContentSortClosures::factory({{0, Kind::double_}});
    const auto more = QuilTable::CellContentSortClosures::factory({{0, Kind::double_desc}});
    for (const auto& a : t.rows())
        for (const auto& b : t.rows())
            if (std::isnan(std::get<double>(a.entries[0].originalValue())) ||
                std::isnan(std::get<double>(b.entries[0].originalValue()))) {
                // Any pair with a NaN on either side compares false in both directions, a row with
                // itself included. With one NaN among three rows that is 5 of the 9 pairs.
                EXPECT_FALSE(less(a, b));
                EXPECT_FALSE(more(a, b));
            }
    // Without NaN the numbers order plainly.
    QuilTable plain(std::vector<std::string>{"d"});
    for (double d : {1.5, -2.0, 0.5}) plain.addRow({cell(d)});
    plain.sort(0, Kind::double_);
    EXPECT_EQ(column(plain, 0), (std::vector<std::string>{std::to_string(-2.0), std::to_string(0.5), std::to_string(1.5)}));
    t.sort(0, Kind::double_);
    // NaN ties with 1.5 and 0.5, which differ from each other, so the resulting order isn't
    // asserted, only the number of rows.
    EXPECT_EQ(t.rows().size(), 3u);
}

}  // namespace
