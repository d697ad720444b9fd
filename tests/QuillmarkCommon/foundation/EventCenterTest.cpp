/*
 * Exercises an event log that appends one text line per event to a file and tells its delegates
 * about it. Writing runs in the background, so a test calls waitForWrites() before it looks at the
 * file. Delegate calls are queued for the main thread and happen when the test turns the main run
 * loop. Reading goes back through events(), which parses the lines and can filter by category.
 */
#include "QuillmarkAll/foundation/EventCenter.h"

#include "foundation/DataFiles.h"
#include "foundation/OSLog.h"
#include "foundation/RunLoop.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

using qm::EventCenter;
using Event = EventCenter::Event;

// 2024-01-02T03:04:05.678Z
const ns::Date sample(1704164645.678);

struct Recorder : qm::EventCenterDelegate {
    std::vector<Event> seen;
    // Once a call comes in off the main thread this stays false, so checking it at the end covers
    // the earlier calls too.
    bool onMain = true;
    void eventCenter(EventCenter&, const Event& e) override {
        onMain = onMain && ns::isMainThread();
        seen.push_back(e);
    }
};

TEST(EventCenterTest, writesAndReadsBackLines) {
    bvtest::TempDir dir;
    auto center = EventCenter::make(dir.path() / "events");
    EXPECT_EQ(center->logFileUrl(), dir.path() / "events" / "BrookvaneServer.bvevents");
    // The payload holds commas itself. It still reads back whole because it is the last field, and
    // the line is split at its first two commas.
    center->log(Event{sample, "cat", R"({"a":1,"b":[2,3]})"});
    center->log(Event{sample, "other", ""});
    // The file keeps milliseconds, so .1234 is written as .123 and the event read back is no
    // longer equal to the one logged.
    center->log(Event{ns::Date(1704196800.1234), "cat", "{}"});
    center->waitForWrites();
    EXPECT_EQ(ns::readString(center->logFileUrl()),
              "2024-01-02T03:04:05.678Z,cat,{\"a\":1,\"b\":[2,3]}\n"
              "2024-01-02T03:04:05.678Z,other,\n"
              "2024-01-02T12:00:00.123Z,cat,{}\n");
    const auto all = center->events();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], (Event{sample, "cat", R"({"a":1,"b":[2,3]})"}));
    EXPECT_EQ(all[1].payload, "");
    EXPECT_NE(all[2], (Event{ns::Date(1704196800.1234), "cat", "{}"}));  // the fourth digit is gone
    EXPECT_EQ(center->events(std::string("other")).size(), 1u);
    // An empty category is a filter like any other, not a request for everything.
    EXPECT_TRUE(center->events(std::string("")).empty());
    EXPECT_EQ(all[0].debugDescription(), "Event(date: 2024-01-02 03:04:05 +0000, category: cat, payload:{\"a\":1,\"b\":[2,3]}");
}

TEST(EventCenterTest, readsCrlfAndSkipsBadLines) {
    bvtest::TempDir dir;
    auto center = EventCenter::make(dir.path());
    // Four lines with CRLF ends: a good one, one without fields, one with an unreadable date, and
    // one with an empty category, which is valid. The bad ones are printed and skipped, and the
    // payload must come back without the carriage return.
    ns::writeString("2024-01-02T03:04:05.678Z,cat,{}\r\ngarbage\r\nnot-a-date,cat,{}\r\n2024-01-02T03:04:05.678Z,,x\r\n",
                    center->logFileUrl());
    testing::internal::CaptureStdout();
    const auto cats = center->events(std::string("cat"));
    const auto empty = center->events(std::string(""));
    const std::string printed = testing::internal::GetCapturedStdout();
    ASSERT_EQ(cats.size(), 1u);
    EXPECT_EQ(cats[0].payload, "{}");
    ASSERT_EQ(empty.size(), 1u);
    EXPECT_EQ(empty[0].payload, "x");
    EXPECT_NE(printed.find("Invalid log line: \"garbage\"\n"), std::string::npos);
    EXPECT_NE(printed.find("Invalid log line: \"not-a-date,cat,{}\"\n"), std::string::npos);
}

TEST(EventCenterTest, refusesEventsThatWouldBreakTheirLine) {
    bvtest::TempDir dir;
    auto center = EventCenter::make(dir.path());
    auto recorder = std::make_shared<Recorder>();
    center->delegates()->addDelegate(recorder);
    oslog::Capture capture;
    // Each entry would damage its line or the file: a comma or line break in the category, a line
    // break or carriage return in the payload, bytes that are not UTF-8, and the Unicode line
    // separator U+2028. Every refusal leaves one log record, hence six.
    const Event bad[] = {{sample, "a,b", "{}"}, {sample, "a\nb", "{}"}, {sample, "c", "{}\n{}"},
                         {sample, "c", "{}\r"}, {sample, "c", "\xff\xfe"}, {sample, "c", "x\u2028y"}};
    for (const auto& e : bad) center->log(e);
    center->log(Event{sample, "ok", "{}"});
    center->waitForWrites();
    EXPECT_EQ(ns::readString(center->logFileUrl()), "2024-01-02T03:04:05.678Z,ok,{}\n");
    EXPECT_EQ(capture.records().size(), 6u);
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return !recorder->seen.empty(); }));
    // Drains what is still queued, so a call made for a refused event would show up in the count
    // below.
    ns::RunLoop::main().runPending();
    ASSERT_EQ(recorder->seen.size(), 1u);
    EXPECT_EQ(recorder->seen[0].category, "ok");
    EXPECT_TRUE(recorder->onMain);
}

TEST(EventCenterTest, delegatesRunLaterOnTheMainThread) {
    bvtest::TempDir dir;
    auto center = EventCenter::make(dir.path());
    auto recorder = std::make_shared<Recorder>();
    center->delegates()->addDelegate(recorder);
    center->log(Event{sample, "cat", "{}"});
    // Still empty although log() has returned, because the call waits for the main run loop to
    // turn.
    EXPECT_TRUE(recorder->seen.empty());
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return recorder->seen.size() == 1; }));
    EXPECT_TRUE(recorder->onMain);
}

TEST(EventCenterTest, validateAndConstruction) {
    EXPECT_TRUE((Event{sample, "abc1", "{}"}).validate());
    EXPECT_TRUE((Event{sample, "", "\n{}\n"}).validate());
    EXPECT_FALSE((Event{sample, "a-b", "{}"}).validate());
    // validate() is stricter here than log(), which writes an event with an empty payload. Line
    // breaks around the payload pass, but one in the middle does not.
    EXPECT_FALSE((Event{sample, "abc", ""}).validate());
    EXPECT_FALSE((Event{sample, "abc", "{}\n{}"}).validate());
    bvtest::TempDir dir;
    ns::writeString("", dir.path() / "file");
    try {
        // A folder cannot be created below a plain file, whatever rights the test runs with, so
        // this fails reliably.
        EventCenter::make(dir.path() / "file" / "below");
        ADD_FAILURE() << "made a center below a file";
    } catch (const EventCenter::Lrror& e) {
        EXPECT_EQ(e.kind(), EventCenter::Lrror::Case::cannotCreateFile);
    }
}

TEST(EventCenterTest, twoCentersOnOneFolderBothAppend) {
    bvtest::TempDir dir;
    auto a = EventCenter::make(dir.path());
    auto b = EventCenter::make(dir.path());
    for (int i = 0; i < 20; ++i) {
        a->log(Event{sample, "a", "{}"});
        b->log(Event{sample, "b", "{}"});
    }
    // Both centers write to the same file, so both must finish before the first one reads it.
    // Twenty lines of each category show that neither overwrote the other's.
    a->waitForWrites();
    b->waitForWrites();
    EXPECT_EQ(a->events(std::string("a")).size(), 20u);
    EXPECT_EQ(a->events(std::string("b")).size(), 20u);
}

}  // namespace
