#include "QuillmarkAll/os/console/Brints.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(BrintsTest, consoleForms) {
    EXPECT_EQ(bvtest::printed([] { qm::brint(5, std::string("T")); }), "T(5)\n");
    EXPECT_EQ(bvtest::printed([] { qm::brint(2.5); }), "2.5\n");
    EXPECT_EQ(bvtest::printed([] { qm::brint(std::string("v"), qm::BrintWrapper{"**"}); }), "**(v)**\n");
    EXPECT_EQ(bvtest::printed([] { qm::brint(std::string("v"), qm::BrintWrapper{}); }), "v\n");
    EXPECT_EQ(bvtest::printed([] { qm::brint(std::vector<std::string>{}, std::string("Empty")); }), "Empty:\n");
    EXPECT_EQ(bvtest::printed([] { qm::brint(std::vector<std::string>{}); }), "");
    EXPECT_EQ(bvtest::printed([] { qm::brint(std::vector<std::string>{"a", "b"}, std::nullopt, std::string("- ")); }),
              "- a\n- b\n");
    const std::map<int, std::string> numbers{{2, "two"}, {10, "ten"}, {1, "one"}};
    EXPECT_EQ(bvtest::printed([&] { qm::brint(numbers, std::nullopt, std::string("x")); }),
              "x1 -> one\nx2 -> two\nx10 -> ten\n");
}

TEST(BrintsTest, loggedForms) {
    const oslog::Logger logger("test", "Brints");
    oslog::Capture capture;
    qm::brint(logger, oslog::Level::info, std::string("T"), 5);
    qm::bbrint(logger, oslog::Level::info, std::string("L"), {"a"}, std::string("-"));
    qm::brint(logger, oslog::Level::info, std::nullopt, std::map<int, int>{{1, 2}}, std::string("x"));
    std::vector<std::string> messages;
    for (const auto& r : capture.records()) messages.push_back(r.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"T (5) T", "L:", "-a", "x 1 -> 2"}));
}

TEST(BrintsTest, bigDescriptionLines) {
    qm::BigDescription empty;
    EXPECT_TRUE(empty.lines().empty());
    EXPECT_EQ(empty.desc(), "");
    qm::BigDescription d{"Settings", {}};
    d.append("sound", std::optional<std::string>());
    d.append("k", "1");
    d.append("k", std::optional<std::string>("2"));
    EXPECT_EQ(d.lines(), (std::vector<std::string>{"Settings", "k: 1", "k: 2"}));
    EXPECT_EQ(d.desc(), "Settings\nk: 1\nk: 2");
}

}  // namespace
