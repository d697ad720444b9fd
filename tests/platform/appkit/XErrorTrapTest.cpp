// The process's one X error handler, on the test process's own Xvfb: errors reach the
// trap of their connection, also while another thread provokes errors on another one,
// and errors nobody trapped are logged instead of ending the process.
#include "GtkTesting.h"
#include "PrivateXServer.h"

#include "appkit/XErrorTrap.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros (None, Bool) would clash with the headers above.
#include <X11/Xlib.h>

namespace {

// Window ids that no client has made: every request about them fails with BadWindow.
constexpr unsigned long noWindowA = 0x7ffff01;
constexpr unsigned long noWindowB = 0x7ffff02;
constexpr unsigned long noWindowGone = 0x7ffff03;

class XErrorTrapTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sstest::ensurePrivateXServer());
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        if (display_) XCloseDisplay(display_);
    }

    Display* display_ = nullptr;
};

TEST_F(XErrorTrapTest, twoThreadsOnTwoConnectionsEachSeeTheirOwnErrors) {
    constexpr int rounds = 300;
    std::atomic<int> ready{0};
    // What each thread saw that it should not have: a wrong count or another's window.
    auto provoke = [&](unsigned long window, std::vector<std::string>& wrong) {
        Display* display = XOpenDisplay(nullptr);
        if (!display) {
            wrong.push_back("no connection");
            return;
        }
        ++ready;
        while (ready.load() < 2) std::this_thread::yield();
        for (int round = 0; round < rounds; ++round) {
            ns::XErrorTrap trap(display);
            XMapWindow(display, window);
            XUnmapWindow(display, window);
            if (!trap.sync()) wrong.push_back("round " + std::to_string(round) + ": no error");
            const auto errors = trap.errors();
            if (errors.size() != 2) wrong.push_back("round " + std::to_string(round) + ": " + std::to_string(errors.size()) + " errors");
            for (const auto& e : errors)
                if (e.errorCode != BadWindow || e.resourceId != window)
                    wrong.push_back("round " + std::to_string(round) + ": error " + std::to_string(e.errorCode) +
                                    " about " + std::to_string(e.resourceId));
        }
        XCloseDisplay(display);
    };
    std::vector<std::string> wrongA, wrongB;
    oslog::Capture log;
    std::thread a(provoke, noWindowA, std::ref(wrongA));
    std::thread b(provoke, noWindowB, std::ref(wrongB));
    a.join();
    b.join();
    EXPECT_EQ(wrongA, std::vector<std::string>{});
    EXPECT_EQ(wrongB, std::vector<std::string>{});
    EXPECT_FALSE(log.contains("X error")) << "a trapped error was logged as untrapped";
}

TEST_F(XErrorTrapTest, untrappedErrorsAreLoggedAndTheProcessGoesOn) {
    oslog::Capture log;
    XMapWindow(display_, noWindowA);
    XSync(display_, False);
    const auto records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, oslog::Level::error);
    EXPECT_NE(records[0].message.find("X error: BadWindow"), std::string::npos) << records[0].message;
    EXPECT_NE(records[0].message.find("0x7ffff01"), std::string::npos) << records[0].message;

    // A window that may go away under us: its errors are expected.
    log.clear();
    ns::XErrorTrap::expectGone(noWindowGone);
    XMapWindow(display_, noWindowGone);
    XSync(display_, False);
    EXPECT_TRUE(log.records().empty());

    // The connection still works.
    XWindowAttributes root{};
    EXPECT_TRUE(XGetWindowAttributes(display_, DefaultRootWindow(display_), &root));
}

TEST_F(XErrorTrapTest, aTrapCoversItsOwnRequestsOrAlsoThoseStillOnTheirWay) {
    for (const auto covers : {ns::XErrorTrap::Covers::laterRequests, ns::XErrorTrap::Covers::earlierRequestsToo}) {
        SCOPED_TRACE(int(covers));
        oslog::Capture log;
        // Asked before the trap and not yet answered. Not flushed: XFlush also reads
        // what has come in, and a fast server's error would be handled before the trap.
        XMapWindow(display_, noWindowA);
        {
            ns::XErrorTrap trap(display_, covers);
            XUnmapWindow(display_, noWindowB);
            ASSERT_TRUE(trap.sync());
            std::vector<unsigned long> about;
            for (const auto& e : trap.errors()) about.push_back(e.resourceId);
            if (covers == ns::XErrorTrap::Covers::earlierRequestsToo)
                EXPECT_EQ(about, (std::vector<unsigned long>{noWindowA, noWindowB}));
            else
                EXPECT_EQ(about, std::vector<unsigned long>{noWindowB});
            EXPECT_EQ(trap.firstErrorCode(), BadWindow);
        }
        EXPECT_EQ(log.contains("X error"), covers == ns::XErrorTrap::Covers::laterRequests);
        // Once the trap is gone, its connection's errors are logged again.
        log.clear();
        XMapWindow(display_, noWindowA);
        XSync(display_, False);
        EXPECT_TRUE(log.contains("X error"));
    }
}

// GTK traps errors of its own connection with a handler it puts back when done: ours
// stays the process's handler.
TEST_F(XErrorTrapTest, trapsAndTheLogWorkOnceGtkHasStarted) {
    ASSERT_TRUE(gtktest::start());
    gtktest::settle();
    oslog::Capture log;
    {
        ns::XErrorTrap trap(display_);
        XMapWindow(display_, noWindowA);
        EXPECT_TRUE(trap.sync());
    }
    EXPECT_FALSE(log.contains("X error"));
    XMapWindow(display_, noWindowB);
    XSync(display_, False);
    EXPECT_TRUE(log.contains("X error: BadWindow"));
}

TEST_F(XErrorTrapTest, theNewestTrapOfAConnectionTakesItsErrors) {
    ns::XErrorTrap outer(display_);
    XMapWindow(display_, noWindowA);
    {
        ns::XErrorTrap inner(display_);
        XMapWindow(display_, noWindowB);
        ASSERT_TRUE(inner.sync());
        ASSERT_EQ(inner.errors().size(), 1u);
        EXPECT_EQ(inner.errors()[0].resourceId, noWindowB);
    }
    // The outer trap's own request was sent before the inner trap began.
    ASSERT_EQ(outer.errors().size(), 1u);
    EXPECT_EQ(outer.errors()[0].resourceId, noWindowA);
}

}  // namespace
