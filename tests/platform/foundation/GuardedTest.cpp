// The guard at the C callbacks: the work's result, or a Fault line naming the callback
// and the fallback; and the GLib sources behind timers and the main queue go on after a
// block that threw.
#include "TestSupport.h"

#include "foundation/Dispatch.h"
#include "foundation/Guarded.h"
#include "foundation/OSLog.h"
#include "foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

const oslog::Logger& testLogger() {
    static const oslog::Logger l("eu.blinkvista.test", "Guarded");
    return l;
}

TEST(GuardedTest, givesTheResultOrLogsAFaultNamingTheCallbackAndGivesTheFallback) {
    struct NotAnException {};
    struct Case {
        const char* name;
        std::function<int()> work;
        int expected;
        std::vector<std::string> faults;
    };
    const Case cases[] = {
        {"returns", [] { return 7; }, 7, {}},
        {"throws", []() -> int { throw std::runtime_error("no more room"); }, -1,
         {"☢️ The test's callback failed: no more room"}},
        {"throws no std::exception", []() -> int { throw NotAnException{}; }, -1,
         {"☢️ The test's callback failed with an exception that is no std::exception"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        oslog::Capture capture;
        EXPECT_EQ(ns::guarded(testLogger(), "The test's callback", -1, c.work), c.expected);
        EXPECT_EQ(bvtest::faultLines(capture), c.faults);
        if (!c.faults.empty()) {
            const auto records = capture.records();
            ASSERT_EQ(records.size(), 1u);
            EXPECT_EQ(records[0].subsystem, "eu.blinkvista.test");
            EXPECT_EQ(records[0].category, "Guarded");
        }
    }
}

TEST(GuardedTest, aNameThatIsMadeIsMadeOnlyForTheFault) {
    int made = 0;
    const auto name = [&] {
        ++made;
        return std::string("A block of ") + "some queue";
    };
    oslog::Capture capture;
    bool ran = false;
    ns::guarded(testLogger(), name, [&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_EQ(made, 0);
    ns::guarded(testLogger(), name, [] { throw std::logic_error("broken"); });
    EXPECT_EQ(made, 1);
    EXPECT_EQ(bvtest::faultLines(capture), std::vector<std::string>{"☢️ A block of some queue failed: broken"});
}

// The timer source (GLib's) that runs timers and main-queue blocks: a block that throws is
// a Fault line, and the source goes on with the next firing and the next block.
TEST(GuardedTest, theMainLoopsTimerSourceGoesOnAfterAThrowingBlock) {
    oslog::Capture capture;
    int firings = 0;
    auto timer = ns::Timer::scheduledTimer(0.005, true, [&](ns::Timer& t) {
        if (++firings == 1) throw std::runtime_error("the first firing failed");
        if (firings == 3) t.invalidate();
    });
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return firings == 3; }, 60));
    EXPECT_EQ(bvtest::faultLines(capture), std::vector<std::string>{"☢️ A timer block failed: the first firing failed"});

    capture.clear();
    bool later = false;
    dispatch::Queue::main().asyncAfter(0.005, [] { throw std::runtime_error("a delayed main block failed"); });
    dispatch::Queue::main().asyncAfter(0.01, [&] { later = true; });
    EXPECT_TRUE(ns::RunLoop::main().runUntil([&] { return later; }, 60));
    EXPECT_EQ(bvtest::faultLines(capture),
              std::vector<std::string>{"☢️ A main-queue block failed: a delayed main block failed"});
}

}  // namespace
