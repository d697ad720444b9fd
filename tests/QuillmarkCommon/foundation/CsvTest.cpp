/*
 * Checks the quoting of CSV cells and a logger that appends records to a file. Cells pass through
 * the mapper's quoting rules, and the logger puts a date in front of a record or writes a plain
 * line as asked. The logger tests call waitForWrites before they read the file back and split it
 * at line feeds.
 */
#include "QuillmarkAll/foundation/CsvLogger.h"
#include "QuillmarkAll/foundation/CsvMapper.h"

#include "QuillmarkAll/text/Array+Quillmark.h"
#include "foundation/DataFiles.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace {

using qm::CsvLogger;

// The date takes 10 + 1 + 12 = 23 characters, which is why the tests below cut lines at 23.
const std::regex datePrefix("^\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2}\\.\\d{3}");

// Splits at line feeds only, so a carriage return would stay visible in a line. Text after the
// last line feed fails the check and is not returned.
std::vector<std::string> linesOf(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::string text = ns::readString(file), line;
    for (char c : text) {
        if (c == '\n') { lines.push_back(line); line.clear(); }
        else line += c;
    }
    EXPECT_TRUE(line.empty()) << "no line feed after the last record";
    return lines;
}

TEST(CsvMapperTest, quotesOnlyWhatNeedsIt) {
    const qm::CsvMapper semicolon(";");
    struct Case { std::string cell, expected; };
    // Only the mapper's own separator forces quotes, so a comma is left alone under ";". Quote
    // marks are doubled, line breaks are quoted, and blanks or an empty cell are not.
    const Case cases[] = {{"a,b", "a,b"}, {"a;b", "\"a;b\""}, {"a\"b", "\"a\"\"b\""}, {"\r", "\"\r\""},
                          {"x\ny", "\"x\ny\""}, {"", ""}, {" pad ", " pad "}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(semicolon.quoted(c.cell), c.expected);
    }
    const qm::CsvMapper comma(",");
    EXPECT_EQ(comma.stringFrom({{"a", "b"}, {"c", "d,e"}}), "a,b\nc,\"d,e\"");
    EXPECT_EQ(comma.stringFrom({}), "");
    // Line feeds stand between rows, not after them, and an empty row still takes up its line.
    EXPECT_EQ(comma.stringFrom({{}, {"x"}}), "\nx");
    EXPECT_EQ(comma.mapCsvMatrix({{"q\""}}), (std::vector<std::vector<std::string>>{{"\"q\"\"\""}}));
    EXPECT_EQ(qm::map2(std::vector<std::vector<int>>{{1, 2}, {}, {3}}, [](int v) { return v * 2; }),
              (std::vector<std::vector<int>>{{2, 4}, {}, {6}}));
}

TEST(CsvLoggerTest, appendsRecordsToAnExistingFile) {
    bvtest::TempDir dir;
    const auto file = dir.path() / "events.log";
    ns::writeString("old line\n", file);
    auto logger = CsvLogger::make("events", file);
    logger->log({"a", "b"});
    // The separator after the date is written even when there are no cells, hence the lone comma.
    logger->log({});
    logger->logLine("plain", false);
    logger->logLine("|dated", true);
    logger->waitForWrites();
    const auto lines = linesOf(file);
    // Stops the test on a wrong count, since the lines are indexed below.
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], "old line");
    EXPECT_TRUE(std::regex_search(lines[1], datePrefix)) << lines[1];
    EXPECT_EQ(lines[1].substr(23), ",a,b");
    EXPECT_EQ(lines[2].substr(23), ",");
    EXPECT_EQ(lines[3], "plain");
    EXPECT_EQ(lines[4].substr(23), "|dated");
}

TEST(CsvLoggerTest, separatorsAndLineBreaksCannotForgeRecords) {
    bvtest::TempDir dir;
    const auto file = dir.path() / "x.log";
    auto logger = CsvLogger::make("x", file);
    // A quoted cell keeps its line feed, so this one record covers two lines of the file; a CSV
    // reader still sees one record.
    logger->log({"1,2", "line\nbreak", "q\"uote"});
    // A plain line has no quoting to protect it, so its breaks are written as the visible
    // characters \r and \n.
    logger->logLine("one\r\ntwo", false);
    logger->waitForWrites();
    const auto lines = linesOf(file);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(23), ",\"1,2\",\"line");
    EXPECT_EQ(lines[1], "break\",\"q\"\"uote\"");
    EXPECT_EQ(lines[2], "one\\r\\ntwo");
}

TEST(CsvLoggerTest, twoLoggersOnOneFileBothLand) {
    bvtest::TempDir dir;
    const auto file = dir.path() / "shared.log";
    auto first = CsvLogger::make("a", file);
    auto second = CsvLogger::make("b", file);
    for (int i = 0; i < 50; ++i) {
        first->logLine("first", false);
        second->logLine("second", false);
    }
    first->waitForWrites();
    second->waitForWrites();
    // The order between the loggers is left open. Only whole, unmixed lines count, 50 from each.
    const auto lines = linesOf(file);
    EXPECT_EQ(lines.size(), 100u);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "first"), 50);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "second"), 50);
}

TEST(CsvLoggerTest, refusalsThrowTheirCase) {
    bvtest::TempDir dir;
    const auto expectCase = [](auto&& make, CsvLogger::Lrror::Case expected) {
        try {
            make();
            ADD_FAILURE() << "no error";
        } catch (const CsvLogger::Lrror& e) {
            EXPECT_EQ(e.kind(), expected);
        }
    };
    // make does not create a missing folder, whereas makeInFolder below creates nested ones and
    // adds ".log" to the name.
    expectCase([&] { CsvLogger::make("m", dir.path() / "missing" / "m.log"); }, CsvLogger::Lrror::Case::cannotCreateFile);
    for (const char* bad : {"../out", "a/b", ".."})
        expectCase([&] { CsvLogger::makeInFolder(bad, dir.path() / "logs"); }, CsvLogger::Lrror::Case::cannotCreateFile);
    // "../out" taken from the logs folder would have landed here.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.log"));
    EXPECT_EQ(qm::properDescription(CsvLogger::Lrror(CsvLogger::Lrror::Case::cannotOpenHandle)), "Lrror.cannotOpenHandle");
    const auto made = CsvLogger::makeInFolder("ok", dir.path() / "logs" / "deep");
    EXPECT_EQ(made->logFileUrl(), dir.path() / "logs" / "deep" / "ok.log");
    EXPECT_TRUE(std::filesystem::exists(made->logFileUrl()));
}

}  // namespace
