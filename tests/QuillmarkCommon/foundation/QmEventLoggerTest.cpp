/*
 * Runs an event logger against files in temporary folders and compares what was logged with the
 * raw text and with what the logger reads back. An event passed to log reaches the delegates
 * within the call, while the file is read only after waitForWrites has returned. Each event is one
 * comma-separated line of time, category and fields, so text that would break the line or the
 * category is refused. The rest covers construction errors, a file that vanished and two loggers
 * appending to one file.
 */
#include "QuillmarkAll/foundation/QmEventLogger.h"

#include "foundation/DataFiles.h"
#include "foundation/OSLog.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <regex>
#include <thread>

namespace {

using qm::QmEventLogger;
using Event = qm::QmEventLoggerEvent;

// Keeps the events it was told about and the thread of the latest call, so a test can tell a
// direct call from one made on a writer thread.
struct Recorder : qm::QmEventLoggerDelegate {
    std::vector<Event> seen;
    std::thread::id thread;
    void eventLogger(QmEventLogger&, const Event& e) override {
        seen.push_back(e);
        thread = std::this_thread::get_id();
    }
};

struct Reading : qm::QmEventLoggerEventConvertible {
    Event eventLoggerEvent() const override { return Event{ns::Date(0), "cat", {"x", "y", "z"}}; }
};

TEST(QmEventLoggerTest, writesFieldsAndTellsDelegatesInsideTheCall) {
    bvtest::TempDir dir;
    auto logger = QmEventLogger::makeInFolder("trace", dir.path() / "new");
    EXPECT_EQ(logger->logFileUrl(), dir.path() / "new" / "trace.log");
    auto recorder = std::make_shared<Recorder>();
    logger->delegates()->addDelegate(recorder);
    const auto before = ns::Date::now();
    const Event returned = logger->log(Reading());
    EXPECT_EQ(returned.date, ns::Date(0));  // the event keeps its own date
    ASSERT_EQ(recorder->seen.size(), 1u);
    EXPECT_EQ(recorder->thread, std::this_thread::get_id());
    // An event without fields comes back as one empty field, and the comma inside "a,b" is not
    // escaped, so that field comes back as two.
    logger->log(Event{ns::Date(0), "cat", {}});
    logger->log(Event{ns::Date(0), "cat", {"a,b"}});
    logger->log("cat", "only", ns::Date(1704164645.678));
    // The text is read past the logger, so pending writes must be finished first.
    logger->waitForWrites();
    const std::string text = ns::readString(logger->logFileUrl());
    EXPECT_TRUE(std::regex_search(text, std::regex("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{3}Z,cat,x,y,z\n"))) << text;
    EXPECT_TRUE(text.ends_with("2024-01-02T03:04:05.678Z,cat,only\n")) << text;
    const auto events = logger->events("cat");
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].fields, (std::vector<std::string>{"x", "y", "z"}));
    // The line carries the time of writing, not the event's own Date(0). The file keeps only
    // milliseconds, so the time read back may lie up to 0.001 s before the moment taken above.
    EXPECT_GE(events[0].date.timeIntervalSince1970(), before.timeIntervalSince1970() - 0.001);
    EXPECT_EQ(events[1].fields, (std::vector<std::string>{""}));
    EXPECT_EQ(events[2].fields, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(logger->events("never").empty());
    EXPECT_EQ(events[0].description(), "<QmEventLoggerEvent: category=cat, fields=[\"x\", \"y\", \"z\"]");
}

TEST(QmEventLoggerTest, readsLinesWithoutFieldsAndSkipsOthers) {
    bvtest::TempDir dir;
    auto logger = QmEventLogger::make("n", dir.path() / "n.log");
    // Of these four lines the empty one and the one with a bad date are dropped. The first has no
    // comma after its category and so gives no fields, and the last loses its carriage return,
    // giving "y".
    ns::writeString("2024-01-02T03:04:05.678Z,cat\n\nnot-a-date,cat,x\r\n2024-01-02T03:04:05.678Z,cat,y\r\n", logger->logFileUrl());
    const auto events = logger->events("cat");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].fields.empty());
    EXPECT_EQ(events[1].fields, (std::vector<std::string>{"y"}));
}

TEST(QmEventLoggerTest, refusesLineBreaksAndCategoryCommas) {
    bvtest::TempDir dir;
    auto logger = QmEventLogger::make("r", dir.path() / "r.log");
    auto recorder = std::make_shared<Recorder>();
    logger->delegates()->addDelegate(recorder);
    oslog::Capture capture;
    logger->log(Event{ns::Date(0), "a,b", {"x"}});
    logger->log(Event{ns::Date(0), "cat", {"x\ny"}});
    logger->log(Event{ns::Date(0), "c\rt", {"x"}});
    EXPECT_FALSE(logger->log("cat", "one\r\ntwo"));
    logger->waitForWrites();
    EXPECT_EQ(ns::readString(logger->logFileUrl()), "");
    EXPECT_TRUE(recorder->seen.empty());
    // One system log record for each of the four refused events.
    EXPECT_EQ(capture.records().size(), 4u);
}

TEST(QmEventLoggerTest, constructionFailures) {
    bvtest::TempDir dir;
    const auto expectCase = [](auto&& make, QmEventLogger::Lrror::Case expected) {
        try {
            make();
            ADD_FAILURE() << "no error";
        } catch (const QmEventLogger::Lrror& e) {
            EXPECT_EQ(e.kind(), expected);
        }
    };
    // make needs an existing parent folder, whereas makeInFolder creates the folder it is given. A
    // name that holds a path separator fails in both.
    expectCase([&] { QmEventLogger::make("m", dir.path() / "missing" / "m.log"); }, QmEventLogger::Lrror::Case::cannotCreateFile);
    expectCase([&] { QmEventLogger::makeInFolder("../up", dir.path() / "logs"); }, QmEventLogger::Lrror::Case::cannotCreateFile);
    expectCase([&] { QmEventLogger::make("a/b"); }, QmEventLogger::Lrror::Case::cannotCreateFile);
    EXPECT_TRUE(QmEventLogger::make("x", dir.path() / "x.log")->events("cat").empty());
}

TEST(QmEventLoggerTest, missingFileReadsAsNothingWithAnErrorLine) {
    bvtest::TempDir dir;
    auto logger = QmEventLogger::make("gone", dir.path() / "gone.log");
    std::filesystem::remove(logger->logFileUrl());
    oslog::Capture capture;
    EXPECT_TRUE(logger->events("cat").empty());
    EXPECT_TRUE(capture.contains("Can't open log file: "));
}

TEST(QmEventLoggerTest, twoLoggersOnOneFileBothAppend) {
    bvtest::TempDir dir;
    auto a = QmEventLogger::make("s", dir.path() / "s.log");
    auto b = QmEventLogger::make("s", dir.path() / "s.log");
    for (int i = 0; i < 20; ++i) {
        a->log("a", "1");
        b->log("b", "2");
    }
    // Each logger waits for its own writes, so both calls are needed before counting. A logger
    // that overwrote the other's lines would leave fewer than 20 in a category.
    a->waitForWrites();
    b->waitForWrites();
    EXPECT_EQ(a->events("a").size(), 20u);
    EXPECT_EQ(a->events("b").size(), 20u);
}

}  // namespace
