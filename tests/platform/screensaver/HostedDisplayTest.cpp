// Which display a daemon's window covers: the monitors of the X screens counted in
// order, the main display (primary, else at the origin) first on each screen.
#include "screensaver/HostedDisplay.h"

#include <gtest/gtest.h>

namespace {

// An index is the number of displays on the screens before, plus the monitor's place on its own
// screen once the main one is moved to the front.
TEST(HostedDisplayTest, countsTheMonitorsOfEveryScreenWithTheMainOneFirst) {
    using M = ss::MonitorArea;
    const std::vector<std::vector<M>> oneScreenPrimaryRight{{{0, 0, 1920, 1080}, {1920, 0, 1280, 1024, true}}};
    // The monitor at the origin is listed second on purpose: list order must not decide which is
    // the main one.
    const std::vector<std::vector<M>> oneScreenNoPrimary{{{1920, 0, 1280, 1024}, {0, 0, 1920, 1080}}};
    const std::vector<std::vector<M>> twoScreens{{{0, 0, 640, 480}}, {{0, 0, 800, 600}, {800, 0, 800, 600}}};
    const std::vector<std::vector<M>> screenWithoutMonitors{{}, {{0, 0, 800, 600}}};
    struct Case {
        const char* what;
        // A reference to one of the lists above, which have to outlive the table.
        const std::vector<std::vector<M>>& screens;
        int screen, x, y, expected;
    };
    // On screen 1 of twoScreens the point 1200,300 lies on the second monitor: one display before
    // it plus place 1 gives 2. Screen 2 does not exist, so it follows all three monitors.
    const Case cases[] = {
        {"the primary monitor is the main display", oneScreenPrimaryRight, 0, 2500, 500, 0},
        {"the other monitor comes after it", oneScreenPrimaryRight, 0, 900, 500, 1},
        {"without a primary, the one at the origin", oneScreenNoPrimary, 0, 900, 500, 0},
        {"and the other after it", oneScreenNoPrimary, 0, 2500, 500, 1},
        {"the first screen", twoScreens, 0, 320, 240, 0},
        {"the second screen counts after the first's monitors", twoScreens, 1, 400, 300, 1},
        {"and its second monitor after that", twoScreens, 1, 1200, 300, 2},
        {"a point off every monitor takes the nearest", twoScreens, 1, 5000, 300, 2},
        {"a screen without monitors is one display", screenWithoutMonitors, 1, 400, 300, 1},
        {"an unknown screen counts after all", twoScreens, 2, 0, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ss::displayIndexFor(c.screens, c.screen, c.x, c.y), c.expected);
    }
}

TEST(HostedDisplayTest, theXDisplayLosesItsScreenNumber) {
    EXPECT_EQ(ss::xDisplayWithoutScreen(":1.0"), ":1");
    EXPECT_EQ(ss::xDisplayWithoutScreen(":1.1"), ":1");
    // Only the dot after the colon starts a screen number; the one in the host name stays.
    EXPECT_EQ(ss::xDisplayWithoutScreen("host.example:10.1"), "host.example:10");
    EXPECT_EQ(ss::xDisplayWithoutScreen(":0"), ":0");
}

}  // namespace
