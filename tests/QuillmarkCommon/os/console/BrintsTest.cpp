/*
 * Pins the text that the qm::brint overloads produce, both on the console and as log records, down
 * to the separators and line ends. Console cases pass a callable to bvtest::printed and compare
 * the whole text; logged cases create an oslog::Capture before the call and then compare the
 * messages of its records. The two routes format differently: with the prefix "x" the console
 * gives "x1 -> 10" and the log "x 1 -> 10", so an expectation can't be copied from one to the
 * other. BigDescription, which gathers lines and joins them, is checked at the end.
 */
#include "QuillmarkAll/os/console/Brints.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

TEST(BrintsTest, consoleForms) {
    EXPECT_EQ(bvtest::printed([] { qm::brint(5, std::string("T")); }), "T(5)\n");
    EXPECT_EQ(bvtest::printed([] { qm::brint(2.5); }), "2.5\n");
    // The wrapper's text goes on both sides and the value into parentheses; an empty wrapper drops
    // the parentheses too.
    EXPECT_EQ(bvtest::printed([] { qm::brint(std::string("v"), qm::BrintWrapper{"**"}); }), "**(v)**\n");
    EXPECT_EQ(bvtest::printed([] { qm::brint(std::string("v"), qm::BrintWrapper{}); }), "v\n");
    // An empty list still prints its title line, but without a title it prints nothing, not even a
    // line feed.
    EXPECT_EQ(bvtest::printed([] { qm::brint(std::vector<std::string>{}, std::string("Empty")); }), "Empty:\n");
    EXPECT_EQ(bvtest::printed([] { qm::brint(std::vector<std::string>{}); }), "");
    EXPECT_EQ(bvtest::printed([] { qm::brint(std::vector<std::string>{"a", "b"}, std::nullopt, std::string("- ")); }),
              "- a\n- b\n");
    // The keys compare as numbers, so 10 comes last; sorted by their printed text they would come
    // out as 1, 10, 2.
    const std::map<int, std::string> numbers{{2, "two"}, {10, "ten"}, {1, "one"}};
    EXPECT_EQ(bvtest::printed([&] { qm::brint(numbers, std::nullopt, std::string("x")); }),
              "x1 -> one\nx2 -> two\nx10 -> ten\n");
}

// Ordered keys print ascending in any container: a hash map's own order is that of its
// buckets, and texts order by their composed forms ("é" and "e" with a combining acute
// are one text, after "f").
TEST(BrintsTest, dictionariesWithOrderedKeysPrintInAscendingKeyOrder) {
    const std::unordered_map<int, int> numbers{{3, 30}, {5, 50}, {1, 10}, {10, 100}, {2, 20}};
    // Raw bytes would put the decomposed key before "f", since it starts with a plain "e".
    // Composed, it starts with U+00E9, which is above "f" at U+0066, and being the longer text it
    // follows the lone "é".
    const std::unordered_map<std::string, int> words{{"\u00E9", 1}, {"f", 2}, {"e\u0301x", 3}, {"a", 4}};
    struct Case {
        const char* name;
        std::function<void()> print;
        std::string expected;
    };
    const Case cases[] = {
        {"numbers", [&] { qm::brint(numbers, std::string("N"), std::string("x")); },
         "N:\nx1 -> 10\nx2 -> 20\nx3 -> 30\nx5 -> 50\nx10 -> 100\n"},
        {"texts", [&] { qm::brint(words, std::nullopt, std::nullopt); }, "a -> 4\nf -> 2\n\u00E9 -> 1\ne\u0301x -> 3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bvtest::printed(c.print), c.expected);
    }

    const oslog::Logger logger("test", "Brints");
    oslog::Capture capture;
    qm::brint(logger, oslog::Level::info, std::nullopt, numbers, std::string("x"));
    std::vector<std::string> messages;
    for (const auto& r : capture.records()) messages.push_back(r.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"x 1 -> 10", "x 2 -> 20", "x 3 -> 30", "x 5 -> 50", "x 10 -> 100"}));
}

TEST(BrintsTest, loggedForms) {
    const oslog::Logger logger("test", "Brints");
    oslog::Capture capture;
    // A single value is logged with its title on both sides, "T (5) T", where the console form
    // gives "T(5)".
    qm::brint(logger, oslog::Level::info, std::string("T"), 5);
    // The title of a logged list gets a record of its own, and the prefix is glued to each item
    // ("-a"); the dictionary form on the next line puts a blank after its prefix ("x 1 -> 2").
    qm::bbrint(logger, oslog::Level::info, std::string("L"), {"a"}, std::string("-"));
    qm::brint(logger, oslog::Level::info, std::nullopt, std::map<int, int>{{1, 2}}, std::string("x"));
    std::vector<std::string> messages;
    for (const auto& r : capture.records()) messages.push_back(r.message);
    EXPECT_EQ(messages, (std::vector<std::string>{"T (5) T", "L:", "-a", "x 1 -> 2"}));
}

// Title and prefix are optional on both dictionary forms: every way of leaving them out
// picks the dictionary printer, not the single-value one.
TEST(BrintsTest, dictionaryFormsTakeTheirTitleAndPrefixOrLeaveThemOut) {
    const std::map<std::string, int> letters{{"b", 2}, {"a", 1}};
    struct Case {
        const char* name;
        std::function<void()> print;
        std::string expected;
    };
    const Case cases[] = {
        {"alone", [&] { qm::brint(letters); }, "a -> 1\nb -> 2\n"},
        {"title", [&] { qm::brint(letters, "L"); }, "L:\na -> 1\nb -> 2\n"},
        {"title text", [&] { qm::brint(letters, std::string("L")); }, "L:\na -> 1\nb -> 2\n"},
        {"title and prefix", [&] { qm::brint(letters, "L", "- "); }, "L:\n- a -> 1\n- b -> 2\n"},
        {"prefix", [&] { qm::brint(letters, std::nullopt, "- "); }, "- a -> 1\n- b -> 2\n"},
        {"hash map", [&] { qm::brint(std::unordered_map<int, int>{{2, 20}, {1, 10}}, "N"); }, "N:\n1 -> 10\n2 -> 20\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bvtest::printed(c.print), c.expected);
    }

    const oslog::Logger logger("test", "Brints");
    struct LoggedCase {
        const char* name;
        std::function<void()> log;
        std::vector<std::string> expected;
    };
    // In the logged form the title comes before the dictionary. The prefix "-" is enough for "- a
    // -> 1" here, while the console form needs "- " with its own blank.
    const LoggedCase logged[] = {
        {"title", [&] { qm::brint(logger, oslog::Level::info, "L", letters); }, {"L:", "a -> 1", "b -> 2"}},
        {"no title", [&] { qm::brint(logger, oslog::Level::info, std::nullopt, letters); }, {"a -> 1", "b -> 2"}},
        {"title and prefix", [&] { qm::brint(logger, oslog::Level::info, "L", letters, "-"); }, {"L:", "- a -> 1", "- b -> 2"}},
    };
    for (const auto& c : logged) {
        SCOPED_TRACE(c.name);
        // A new capture for each case keeps the records of one case out of the next one's
        // expectation.
        oslog::Capture capture;
        c.log();
        std::vector<std::string> messages;
        for (const auto& r : capture.records()) messages.push_back(r.message);
        EXPECT_EQ(messages, c.expected);
    }
}

TEST(BrintsTest, bigDescriptionLines) {
    qm::BigDescription empty;
    EXPECT_TRUE(empty.lines().empty());
    EXPECT_EQ(empty.desc(), "");
    qm::BigDescription d{"Settings", {}};
    // A missing value adds no line at all, so "sound" appears nowhere. A repeated key is not
    // merged: both "k" lines stay, in the order they were appended.
    d.append("sound", std::optional<std::string>());
    d.append("k", "1");
    d.append("k", std::optional<std::string>("2"));
    EXPECT_EQ(d.lines(), (std::vector<std::string>{"Settings", "k: 1", "k: 2"}));
    // Line feeds stand only between the lines, with none after the last.
    EXPECT_EQ(d.desc(), "Settings\nk: 1\nk: 2");
}

}  // namespace
