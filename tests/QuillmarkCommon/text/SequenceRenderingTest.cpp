/*
 * Checks how sequences and dictionaries become lists of lines, how those lines are printed, and
 * how words and bytes are joined into one text. A title adds a first line with the element count,
 * and each element follows on its own line, numbered from 0 unless that is switched off or a
 * callback renders it. The printing tests capture standard output to compare the exact text,
 * newlines included.
 */
#include "QuillmarkAll/text/Dictionary+Quillmark.h"
#include "QuillmarkAll/text/Sequence+Rendering.h"

#include <gtest/gtest.h>

#include <map>

using Lines = std::vector<std::string>;

TEST(SequenceRenderingTest, rendersSequences) {
    const std::vector<std::string> emoji{"a", "b", "c"};
    EXPECT_EQ(qm::qmRender(emoji, "Emoji"), (Lines{"Emoji (count=3):", "0: a", "1: b", "2: c"}));
    EXPECT_EQ(qm::qmRender(std::vector<int>{}, "T"), (Lines{"T (count=0):"}));
    // Without a title an empty sequence gives no lines at all.
    EXPECT_TRUE(qm::qmRender(std::vector<int>{}).empty());
    EXPECT_EQ(qm::qmRender(std::vector<int>{1, 2}, std::nullopt, false, ";"), (Lines{"1;", "2;"}));
    EXPECT_EQ(qm::qmRender(std::vector<int>{7}, std::nullopt, true, "."), (Lines{"0: 7."}));
    // The callback replaces the whole line, number included: 0 * 100 + 7 gives "7" and 1 * 100 + 8
    // gives "108".
    EXPECT_EQ(qm::qmRender(std::vector<int>{7, 8}, "N", [](qm::Int i, int v) { return std::to_string(i * 100 + v); }),
              (Lines{"N (count=2):", "7", "108"}));
}

TEST(SequenceRenderingTest, rendersDictionaries) {
    const std::unordered_map<std::string, int> d{{"b", 2}, {"a", 1}};
    // An unordered_map has no fixed order, so this holds only because the entries are rendered
    // sorted by key.
    EXPECT_EQ(qm::qmRender(d, std::nullopt), (Lines{"0: a: 1", "1: b: 2"}));
    EXPECT_EQ(qm::qmRender(d, "D"), (Lines{"D (count=2):", "0: a: 1", "1: b: 2"}));
    const std::map<std::string, int> ordered{{"a", 1}, {"b", 2}};
    EXPECT_EQ(qm::qmRender(ordered, std::nullopt, false, "!"), (Lines{"a: 1!", "b: 2!"}));
    EXPECT_EQ(qm::qmRender(ordered, std::nullopt, true, std::nullopt), (Lines{"0: a: 1", "1: b: 2"}));
    // The callback also gets the index: "a" gives 0 + 1 and "b" gives 1 + 2.
    EXPECT_EQ(qm::qmRender(ordered, "X", [](qm::Int i, const std::string& k, int v) { return k + std::to_string(i + v); }),
              (Lines{"X (count=2):", "a1", "b3"}));
}

TEST(SequenceRenderingTest, printsInOneWrite) {
    testing::internal::CaptureStdout();
    // Printing nothing still writes one newline.
    qm::qmPrind(std::vector<int>{});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "\n");
    testing::internal::CaptureStdout();
    qm::qmPrind_plain(std::vector<int>{1, 2}, "T");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "T (count=2):\n1\n2\n");
    testing::internal::CaptureStdout();
    qm::qmPrind(std::map<std::string, int>{{"k", 1}}, "M");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "M (count=1):\n0: k: 1\n");
}

TEST(SequenceRenderingTest, joinsWordsIntoAnEnumeration) {
    using S = std::vector<std::string>;
    // The last separator is used once, before the final word; a single word gets neither
    // separator.
    EXPECT_EQ(qm::joinWithCommaAndText(S{"a", "b", "c", "d"}, ", ", " and "), "a, b, c and d");
    EXPECT_EQ(qm::joinWithCommaAndText(S{"x", "y"}, ", ", " and "), "x and y");
    EXPECT_EQ(qm::joinWithCommaAndText(S{"x"}, ", ", " and "), "x");
    EXPECT_EQ(qm::joinWithCommaAndText(S{}, ", ", " and "), "");
}

TEST(SequenceRenderingTest, writesBytesAsHex) {
    const std::vector<std::uint8_t> bytes{0x00, 0xAB, 0x10, 0xFF};
    EXPECT_EQ(qm::makeHexString(bytes), "00ab10ff");
    // The group size counts bytes, not digits, so 2 puts a space after four hex digits.
    EXPECT_EQ(qm::makeHexString(bytes, 2, std::nullopt, false), "00ab 10ff");
    // The dots appear only when bytes were left out. A limit of 4 on four bytes, as below, adds
    // none.
    EXPECT_EQ(qm::makeHexString(bytes, std::nullopt, 3, false), "00ab10...");
    EXPECT_EQ(qm::makeHexString(bytes, std::nullopt, std::nullopt, true), "00AB10FF");
    EXPECT_EQ(qm::makeHexString(bytes, 4, 4, false), "00ab10ff");
    // A group size of 0 means no grouping, whereas a limit of 0 stops the process.
    EXPECT_EQ(qm::makeHexString(bytes, 0, std::nullopt, false), "00ab10ff");
    EXPECT_EQ(qm::makeHexString(std::vector<std::uint8_t>{}), "");
}

TEST(SequenceRenderingDeathTest, stopsOnALimitBelowOne) {
    EXPECT_DEATH(qm::makeHexString(std::vector<std::uint8_t>{1}, std::nullopt, 0, false), "limit must be at least 1");
}
