/*
 * Checks how notifications are matched to observers and delivered, and how ProcessInfo looks up
 * the environment. post calls the observers before it returns, in the order they were added here,
 * so the tests read the collected results straight afterwards without waiting. Most tests use a
 * center of their own; the one on the shared default center has to remove its observer.
 */
#include "foundation/NotificationCenter.h"
#include "foundation/ProcessInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

TEST(NotificationCenterTest, postsSynchronouslyToObserversOfTheName) {
    ns::NotificationCenter center;
    std::vector<std::string> seen;
    // Only the addresses of these two matter, as sender identities. A null sender or an absent
    // name in addObserver matches everything.
    int sender = 0, other = 0;
    auto byName = center.addObserver("Changed", nullptr, [&](const ns::Notification& n) { seen.push_back("name:" + n.name); });
    center.addObserver(std::nullopt, nullptr, [&](const ns::Notification& n) { seen.push_back("any:" + n.name); });
    center.addObserver("Changed", &sender, [&](const ns::Notification&) { seen.push_back("sender"); });
    center.post("Changed", &other);
    EXPECT_EQ(seen, (std::vector<std::string>{"name:Changed", "any:Changed"}));
    seen.clear();
    center.post("Changed", &sender, {{"count", 3}});
    EXPECT_EQ(seen, (std::vector<std::string>{"name:Changed", "any:Changed", "sender"}));
    seen.clear();
    center.removeObserver(byName);
    center.post("Other");
    EXPECT_EQ(seen, (std::vector<std::string>{"any:Other"}));
}

TEST(NotificationCenterTest, observersRemovedOrAddedDuringAPost) {
    ns::NotificationCenter center;
    std::vector<std::string> seen;
    // Declared before the first observer, which captures it by reference, and filled in before the
    // post that reads it.
    ns::NotificationCenter::Token second;
    center.addObserver("N", nullptr, [&](const ns::Notification&) {
        seen.push_back("first");
        center.removeObserver(second);
        center.addObserver("N", nullptr, [&](const ns::Notification&) { seen.push_back("late"); });
    });
    second = center.addObserver("N", nullptr, [&](const ns::Notification&) { seen.push_back("second"); });
    center.post("N");
    // A removal takes effect within the running post, while an observer added during it has to
    // wait for the next one.
    EXPECT_EQ(seen, (std::vector<std::string>{"first"}));
    EXPECT_FALSE(ns::NotificationCenter::Token().isValid());
    // The token stays valid after its observer is removed, so isValid doesn't tell whether it is
    // still registered.
    EXPECT_TRUE(second.isValid());
}

TEST(NotificationCenterTest, userInfoReachesTheObserver) {
    auto& center = ns::NotificationCenter::defaultCenter();
    int count = 0;
    auto token = center.addObserver("eu.blinkvista.test.info", nullptr, [&](const ns::Notification& n) {
        count = std::any_cast<int>(n.userInfo.at("count"));
    });
    center.post("eu.blinkvista.test.info", nullptr, {{"count", 7}});
    // The observer refers to the local count and the center outlives this test, so leaving it
    // registered would leave a dangling reference.
    center.removeObserver(token);
    EXPECT_EQ(count, 7);
}

TEST(ProcessInfoTest, looksUpEnvironmentNamesWithoutRegardToCase) {
    ns::ProcessInfo info({{"CORVEXHOME", "Yes"}, {"Other", "1"}});
    EXPECT_EQ(info.environmentCaseInsensitive("corvexhome"), "Yes");
    EXPECT_EQ(info.environmentCaseInsensitive("OTHER"), "1");
    EXPECT_EQ(info.environmentCaseInsensitive("missing"), std::nullopt);
    ::setenv("BLINKVISTA_TEST_LIVE", "now", 1);
    EXPECT_EQ(ns::ProcessInfo::processInfo().environmentCaseInsensitive("blinkvista_test_live"), "now");
    ::unsetenv("BLINKVISTA_TEST_LIVE");
    // The name is gone right after unsetenv, so the shared object reads the live environment and
    // not a copy from its first use.
    EXPECT_EQ(ns::ProcessInfo::processInfo().environment().count("BLINKVISTA_TEST_LIVE"), 0u);
    EXPECT_EQ(ns::ProcessInfo::processInfo().processName(), "platform_foundation_tests");
}

}  // namespace
