/*
 * Checks the short name given to the current thread and the parsing of backtrace lines into
 * records. The parsing tests build up from single lines, through a hand-written list with
 * malformed entries, to the stack captured from the running process. Malformed input is reported
 * on standard output, so several tests capture that stream around the call.
 */
#include "QuillmarkAll/foundation/Thread+Quillmark.h"

#include "foundation/Dispatch.h"
#include "foundation/Thread.h"

#include <gtest/gtest.h>

#include <future>

namespace {

TEST(CurrentGoodNameTest, MainThreadIsMTEvenWithAName) {
    ns::Thread& main = ns::Thread::current();
    const std::string before = main.name();
    main.setName("main-named");
    EXPECT_EQ(qm::currentGoodName(), "MT");
    // The main thread outlives this test, so its name is put back for the tests that follow.
    main.setName(before);
}

TEST(CurrentGoodNameTest, UnnamedWorkerOfAQueueIsNamedByTheQueue) {
    dispatch::Queue queue("work-queue");
    const std::string name = queue.sync([] { return qm::currentGoodName(); });
    EXPECT_EQ(name, "Q:work-queue");
}

TEST(CurrentGoodNameTest, NamedThreadUsesItsNameAndAnUnnamedOneItsAddress) {
    // A detached thread cannot be joined; waiting on the future is what holds the test until both
    // names have been taken.
    std::promise<std::pair<std::string, std::string>> result;
    ns::Thread::detachNewThread([&] {
        const std::string unnamed = qm::currentGoodName();
        ns::Thread::current().setName("loader");
        result.set_value({unnamed, qm::currentGoodName()});
    });
    const auto [unnamed, named] = result.get_future().get();
    // With a start position of 0, rfind can match only at the beginning, which makes this a prefix
    // check.
    EXPECT_EQ(unnamed.rfind("0x", 0), 0u) << unnamed;
    EXPECT_EQ(named, "loader");
}

TEST(ParseBacktraceSymbolTest, SevenPieceLineJoinsTheSymbol) {
    testing::internal::CaptureStdout();
    // The symbol contains one blank, so the line splits into seven pieces: "3", "Foundation", the
    // address, "-[NSThread", "main]", "+" and "135". The two symbol pieces are joined without the
    // blank, and runs of blanks count as one separator.
    const auto record = qm::parseBacktraceSymbol("3   Foundation                          0x00007fff2c2b1a8b -[NSThread main] + 135");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, qm::QmBacktraceSymbol(3, "Foundation", 0x00007fff2c2b1a8bULL, "-[NSThreadmain]", 135));
}

TEST(ParseBacktraceSymbolTest, SixPieceLineParses) {
    const auto record = qm::parseBacktraceSymbol("0 libsystem 0xABCdef12 start + 1");
    ASSERT_TRUE(record);
    EXPECT_EQ(*record, qm::QmBacktraceSymbol(0, "libsystem", 0xabcdef12ULL, "start", 1));
}

TEST(ParseBacktraceSymbolTest, MalformedLinesPrintAndGiveNothing) {
    // Two blanks in the symbol would make eight pieces, one more than is accepted. Although runs
    // of blanks between pieces are tolerated, one at the end is not.
    const std::vector<std::string> lines = {
        "3 Foundation 00007fff2c2b1a8b main + 135",        // no 0x
        "3 Foundation 0x main + 135",                      // 0x without digits
        "3 Foundation 0x1g main + 135",                    // not hexadecimal
        "3 Foundation 0x12 -[A b c] + 135",                // two blanks in the symbol
        "3 Foundation 0x12 main + 135 ",                   // trailing blank
        "x Foundation 0x12 main + 135",                    // frame not a number
        "3 Foundation 0x12 main - 135",                    // no plus sign
        "",
    };
    for (const auto& line : lines) {
        testing::internal::CaptureStdout();
        EXPECT_FALSE(qm::parseBacktraceSymbol(line)) << line;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "Thread.parseBacktraceSymbol: Cannot parse \"" + line + "\"\n");
    }
}

// C linkage keeps the symbol unmangled, so it can be compared with the plain name, and noinline
// gives the function a frame of its own to be found.
extern "C" __attribute__((noinline)) std::vector<qm::QmBacktraceSymbol> blinkvistaStackProbeFunction() {
    auto records = qm::callStackSymbolsParsed();
    asm volatile("" ::: "memory");  // keeps this frame from becoming a tail call
    return records;
}

TEST(CallStackSymbolsParsedTest, HoldsARecordThatNamesTheCaller) {
    const auto records = blinkvistaStackProbeFunction();
    ASSERT_FALSE(records.empty());
    EXPECT_EQ(records.front().symbol, "blinkvistaStackProbeFunction");
    // Position 1 comes first because the record for frame 0 is dropped.
    EXPECT_EQ(records.front().position, 1);
    for (const auto& record : records) {
        // Fallback records carry position -1, so this also shows that no line fell back.
        EXPECT_GE(record.position, 0) << record.symbol;  // every line we write parses
        EXPECT_EQ(record.symbol.find(' '), std::string::npos);
    }
}

TEST(CallStackSymbolsParsedTest, UnparsableLinesBecomeFallbackRecords) {
    testing::internal::CaptureStdout();
    // The first line is discarded before parsing, so four lines give three records. A line that
    // cannot be parsed is kept whole as the symbol, with position -1 and zero for both numbers.
    const auto records = qm::detail::parseCallStackLines(
        {"0 self 0x1 me + 0", "1 Foundation 12 main + 135", "2 Foundation 0x12 main + 135 ", "3 Foundation 0x12 main + 135"});
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], qm::QmBacktraceSymbol(-1, "", 0, "1 Foundation 12 main + 135", 0));
    EXPECT_EQ(records[1], qm::QmBacktraceSymbol(-1, "", 0, "2 Foundation 0x12 main + 135 ", 0));
    EXPECT_EQ(records[2], qm::QmBacktraceSymbol(3, "Foundation", 0x12, "main", 135));
    EXPECT_NE(printed.find("Cannot parse \"1 Foundation 12 main + 135\""), std::string::npos);
    // The only line is the one discarded, which leaves nothing.
    EXPECT_TRUE(qm::detail::parseCallStackLines({"only"}).empty());
    EXPECT_TRUE(qm::detail::parseCallStackLines({}).empty());
}

TEST(CallStackSymbolsParsedTest, LinesHaveTheColumnForm) {
    const auto lines = ns::Thread::callStackSymbols();
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) EXPECT_TRUE(qm::parseBacktraceSymbol(line)) << line;
}

}  // namespace
