/*
 * Checks the exact text printed by the logging functions, from thread marker and source position
 * to colour codes. Most cases run a call inside bvtest::printed and compare the string it returns,
 * and offMain does the same from a second thread because the marker depends on the thread. Where
 * path, function and line are passed by hand, the expected text doesn't depend on this file's own
 * layout.
 */
#include "QuillmarkAll/os/logging/Logging.h"

#include "QuillmarkAll/os/errors/ErrorTypes.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace {

// The thread is joined inside the captured block, so its output is complete before the capture
// ends.
std::string offMain(const std::function<void()>& body) {
    return bvtest::printed([&] { std::thread(body).join(); });
}

TEST(LoggingTest, qlinelogNamesTheFileLineAndFunction) {
    testing::internal::CaptureStdout();
    qm::qlinelog("(100.0, 50.0) -> (50.0, 25.0)", "/a/b/NSImage+Quillmark.swift", "qmImageResizedToAspectFit(_:)", 42);
    std::thread([] { qm::qlinelog("off", "plain.cpp", "f", 7); }).join();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "🔀MT \"NSImage+Quillmark.swift\"@42: qmImageResizedToAspectFit(_:): (100.0, 50.0) -> (50.0, 25.0)\n"
              "🔀 \"plain.cpp\"@7: f: off\n");
}

TEST(LoggingTest, sourceLocationLines) {
    // The extension is dropped here, File.ext giving File, whereas qlinelog keeps it and puts the
    // name in quotes.
    EXPECT_EQ(bvtest::printed([] { qm::qfilelog("t", "/a/b/File.ext", 12); }), "🔀MT File@12: t\n");
    EXPECT_EQ(offMain([] { qm::qfilelog("t", "/a/b/File.ext", 12); }), "🔀 File@12: t\n");
    // A false condition suppresses the whole line, newline included.
    EXPECT_EQ(bvtest::printed([] { qm::dmprint(false, "t"); }), "");
    EXPECT_EQ(bvtest::printed([] { qm::dmprint(true, "t"); }), "🔀MT t\n");
    EXPECT_EQ(bvtest::printed([] { qm::qdebuglog(false, "t"); }), "");
    // An empty text ends in the blank, with no colon; off the main thread there is no [MT].
    EXPECT_EQ(offMain([] { qm::qflow("", "/x/Grid.swift", "step()", 9); }), "🍇🍇🍇Grid.step() Line:9 \n");
    EXPECT_EQ(bvtest::printed([] { qm::qflow("go", "/x/Grid.swift", "step()", 9); }), "🍇🍇🍇Grid.step() Line:9 [MT]: go\n");
    EXPECT_EQ(bvtest::printed([] { qm::qflow(false, "go"); }), "");
}

TEST(LoggingTest, qnsflowWritesThePlainLineToStandardError) {
    testing::internal::CaptureStderr();
    // The percent sign, blank and d would be read as a conversion if the text were used as a
    // format string.
    qm::qnsflow("100% done");
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("] 🍇🍇🍇LoggingTest."), std::string::npos) << err;
    EXPECT_TRUE(err.ends_with("[MT]: 100% done\n")) << err;
}

TEST(LoggingTest, familiesColourTheirLines) {
    // qlog gives red and lightRed the same triple, while qansilog marks the light colour with 1;
    // in front of the code.
    EXPECT_EQ(bvtest::printed([] { qm::qlog::red(5); }), "\x1b[fg255,0,0;5\x1b[;\n");
    EXPECT_EQ(bvtest::printed([] { qm::qlog::lightRed("x"); }), "\x1b[fg255,0,0;x\x1b[;\n");
    EXPECT_EQ(bvtest::printed([] { qm::qansilog::lightRed("x"); }), "\x1b[1;31mx\x1b[0m\n");
    EXPECT_EQ(bvtest::printed([] { qm::qansilog::brown("x"); }), "\x1b[0;33mx\x1b[0m\n");
    EXPECT_EQ(bvtest::printed([] { qm::qansilog::warning("w"); }), "\x1b[1;33mw\x1b[0m\n");
    // This family adds no colour codes, and severe gets a word in front instead.
    EXPECT_EQ(bvtest::printed([] { qm::QLogging::cyan(2.5); }), "2.5\n");
    EXPECT_EQ(bvtest::printed([] { qm::QLogging::severe("s"); }), "Severe:s\n");
}

TEST(LoggingTest, errorFormsAndIferror) {
    const qm::SimpleError e("boom");
    // Expected texts are built from this value, so the test doesn't fix how an error is worded.
    const std::string text = qm::errorValueText(e);
    // With a title QLogging leaves the error's text out and uses it when there is no title; qlog
    // prints both, joined by a colon.
    EXPECT_EQ(bvtest::printed([&] { qm::QLogging::error("T", e); }), "Error:T\n");
    EXPECT_EQ(bvtest::printed([&] { qm::QLogging::error(std::nullopt, e); }), "Error:" + text + "\n");
    EXPECT_EQ(bvtest::printed([&] { qm::qlog::error("T", e); }), "\x1b[fg255,0,0;T:" + text + "\x1b[;\n");
    EXPECT_EQ(bvtest::printed([&] { qm::qansilog::error(std::nullopt, e); }), "\x1b[0;31mError:" + text + "\x1b[0m\n");
    // Starts as the opposite of the first expected result, so an assignment that never happened
    // would show.
    bool answer = true;
    EXPECT_EQ(bvtest::printed([&] { answer = qm::qlog::iferror("T", nullptr); }), "");
    EXPECT_FALSE(answer);
    EXPECT_EQ(bvtest::printed([&] { answer = qm::QLogging::iferror("T", &e); }), "Error:T\n");
    EXPECT_TRUE(answer);
}

TEST(LoggingTest, testOutputPrintsSeventeenLines) {
    const std::string out = bvtest::printed([] { qm::QLogging::testOutput(); });
    EXPECT_EQ(out,
              "red\ngreen\nblue\nlightRed\nlightGreen\nlightBlue\nyellow\npurple\nlightPurple\nbrown\ncyan\n"
              "lightCyan\ndarkGray\nlightGray\nError:error\nSevere:severe\nWarning:warning\n");
    // 14 colours and 3 levels make 17 lines.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 17);
}

}  // namespace
