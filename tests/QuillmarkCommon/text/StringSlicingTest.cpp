/*
 * Checks cutting text by character offsets, in a plain form that stops the program on a bad offset
 * and a safe form that answers with an empty optional. Offsets given as from and to may count from
 * either end; range types state their bounds directly. The same tables and texts are put through
 * both forms to keep them in step. Other tests convert between byte-based indexes and character
 * offsets, and cut text into pieces.
 */
#include "QuillmarkAll/text/String+Slicing.h"

#include <gtest/gtest.h>

namespace {
const std::string thumbs = "\U0001F44D\U0001F3FD";  // thumbs-up with a skin-tone modifier
}

TEST(StringSlicingTest, substringFromToCountsFromEitherEnd) {
    struct Case { qm::Int from; std::optional<qm::Int> to; const char* expected; };
    // A negative offset counts from the end, and an upper bound of 0 means the end itself. In
    // "abcdef", -2 becomes 4 and gives "ef"; 1 to -1 becomes 1 to 5 and gives "bcde". A start
    // equal to the length is allowed and gives empty text.
    const Case cases[] = {
        {2, 4, "cd"}, {-2, std::nullopt, "ef"}, {1, 0, "bcdef"}, {1, -1, "bcde"},
        {0, std::nullopt, "abcdef"}, {6, std::nullopt, ""}, {-6, 1, "a"}, {3, 3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from));
        EXPECT_EQ(qm::substring("abcdef", c.from, c.to), c.expected);
        EXPECT_EQ(qm::string("abcdef", c.from, c.to), c.expected);
        EXPECT_EQ(qm::safeSubstring("abcdef", c.from, c.to), std::optional<std::string_view>(c.expected));
    }
}

TEST(StringSlicingTest, safeFormAnswersNothingWhereThePlainFormStops) {
    // A user's word "$" cut between its dollar signs: from 1 to -1 runs backwards.
    EXPECT_EQ(qm::safeSubstring("$", 1, -1), std::nullopt);
    EXPECT_EQ(qm::safeString("$", 1, -1), std::nullopt);
    EXPECT_EQ(qm::safeSubstring("$ab$", 1, -1), std::optional<std::string_view>("ab"));
    // Here 1 to -1 becomes 1 to 1, which is empty but valid; only a bound that falls below the
    // start is refused.
    EXPECT_EQ(qm::safeSubstring("$$", 1, -1), std::optional<std::string_view>(""));
    EXPECT_EQ(qm::safeSubstring("abc", 4, std::nullopt), std::nullopt);
    EXPECT_EQ(qm::safeSubstring("abc", -4, std::nullopt), std::nullopt);
    EXPECT_EQ(qm::safeSubstring("abc", 0, 9), std::nullopt);
}

TEST(StringSlicingDeathTest, stopsOnBadOffsets) {
    EXPECT_DEATH(qm::substring("abcdef", 4, 2), "Range requires lowerBound <= upperBound");
    EXPECT_DEATH(qm::substring("$", 1, -1), "Range requires lowerBound <= upperBound");
    EXPECT_DEATH(qm::substring("abc", 5, std::nullopt), "String index is out of bounds");
    // The offset 3 is a valid place to cut but holds no character, so reading there fails.
    EXPECT_DEATH(qm::character("abc", 3), "String index is out of bounds");
    // The bounds are checked as written. Converted first to the half-open 2 to 2, this range would
    // pass as empty.
    EXPECT_DEATH(qm::string("abc", qm::offsets::Closed{2, 1}), "Range requires lowerBound <= upperBound");
    EXPECT_DEATH(qm::string("abc", qm::offsets::HalfOpen{0, 4}), "String index is out of bounds");
    // An inclusive bound needs one added to become an end offset, which the largest Int cannot
    // take.
    EXPECT_DEATH(qm::string("abc", qm::offsets::Through{std::numeric_limits<qm::Int>::max()}), "arithmetic overflow");
    EXPECT_DEATH(qm::firstLetterString(""), "Unexpectedly found nil");
    EXPECT_DEATH(qm::stringTo("abc", 4), "String index is out of bounds");
    EXPECT_DEATH(qm::chunk("abc", 0), "Stride size must not be zero");
    // Start plus length is computed first, and the largest Int plus 1 overflows before any bound
    // is compared.
    EXPECT_DEATH(qm::stringFromLength("abc", std::numeric_limits<qm::Int>::max(), 1), "arithmetic overflow");
}

TEST(StringSlicingTest, picksCharactersNotBytes) {
    // The thumb takes eight bytes but one character, so "b" is at character 2 and byte 9.
    const std::string s = "a" + thumbs + "b";
    EXPECT_EQ(qm::character(s, 1), thumbs);
    EXPECT_EQ(qm::character(s, 2), "b");
    EXPECT_EQ(qm::endPosition(s), 3);
    EXPECT_EQ(qm::safeCharacter("abcdef", 6), std::nullopt);
    EXPECT_EQ(qm::safeCharacter("abcdef", 5), "f");
    EXPECT_EQ(qm::safeCharacter("abcdef", -1), std::nullopt);
    EXPECT_EQ(qm::firstLetterString(thumbs + "x"), thumbs);
    EXPECT_EQ(qm::substring(s, 1, 2), thumbs);
}

TEST(StringSlicingTest, rangeFormsFollowTheirValidity) {
    using namespace qm::offsets;
    EXPECT_EQ(qm::safeSubstring("abcdef", Closed{2, 9}), std::nullopt);
    EXPECT_EQ(qm::safeSubstring("abcdef", HalfOpen{2, 6}), std::optional<std::string_view>("cdef"));
    EXPECT_EQ(qm::safeString("abcdef", From{7}), std::nullopt);
    EXPECT_EQ(qm::safeString("abcdef", Closed{2, 5}), "cdef");
    EXPECT_EQ(qm::string("abcdef", From{6}), "");
    EXPECT_EQ(qm::string("abcdef", UpTo{2}), "ab");
    // Through -1 ends before offset 0 and is empty; -2 would end at -1 and is refused.
    EXPECT_EQ(qm::string("abcdef", Through{-1}), "");
    EXPECT_EQ(qm::string("abcdef", Through{1}), "ab");
    EXPECT_EQ(qm::safeString("abcdef", Through{-2}), std::nullopt);
    EXPECT_EQ(qm::safeString("abcdef", Through{6}), std::nullopt);
    EXPECT_EQ(qm::safeString("abcdef", HalfOpen{3, 2}), std::nullopt);
    EXPECT_EQ(qm::substring("a" + thumbs + "b", Closed{1, 1}), thumbs);
}

TEST(StringSlicingTest, slicesToAndByLength) {
    // As an upper bound, 0 again means the whole text, not an empty one.
    EXPECT_EQ(qm::stringTo("abcdef", 0), "abcdef");
    EXPECT_EQ(qm::stringTo("abcdef", -2), "abcd");
    EXPECT_EQ(qm::stringTo("abcdef", 2), "ab");
    EXPECT_EQ(qm::substringTo("abcdef", 6), "abcdef");
    // Start plus length gives the upper bound, so a sum of 0 reaches to the end: 0 + 0 yields the
    // whole text, and -2 + 2 below yields "ef".
    EXPECT_EQ(qm::stringFromLength("abcdef", 0, 0), "abcdef");
    EXPECT_EQ(qm::stringFromLength("abcdef", 1, 2), "bc");
    EXPECT_EQ(qm::stringFromLength("abcdef", -2, 2), "ef");
}

TEST(StringSlicingTest, convertsPositionsAndOffsets) {
    const std::string s = "a" + thumbs + "b";
    EXPECT_EQ(qm::position(s, qm::endIndex(s)), 3);
    EXPECT_EQ(qm::position(s, qm::endIndex(s)), qm::endPosition(s));
    EXPECT_EQ(qm::position(s, qm::StringIndex{1}), 1);
    EXPECT_EQ(qm::intRange(s, qm::fullRange(s)), (qm::offsets::HalfOpen{0, 3}));
    EXPECT_EQ(qm::qindexDistance("abc", "x"), std::nullopt);
    EXPECT_EQ(qm::qindexDistance("abc", "bc"), 1);
    EXPECT_EQ(qm::qindexDistance(s, "b"), 2);
    // An index holds a byte position, here 10, and the distance turns it into three characters.
    EXPECT_EQ(qm::qdistance(qm::StringIndex{s.size()}, s), 3);
    const std::vector<int> v{1, 2, 3};
    EXPECT_EQ(qm::qdistance(v, v.begin() + 2), 2);
}

TEST(StringSlicingTest, cutsPieces) {
    // The ellipsis counts towards the limit: 3 leaves room for two letters, 1 for none, and 0
    // leaves not even the ellipsis.
    EXPECT_EQ(qm::prefixEllipsis("abcdef", 3), "ab\u2026");
    EXPECT_EQ(qm::prefixEllipsis("abc", 3), "abc");
    EXPECT_EQ(qm::prefixEllipsis("abc", 1), "\u2026");
    EXPECT_EQ(qm::prefixEllipsis("abc", 0), "");
    EXPECT_EQ(qm::chunk("abcdefghij", 4), (std::vector<std::string_view>{"abcd", "efgh", "ij"}));
    EXPECT_TRUE(qm::chunk("", 4).empty());
    // A negative size gives no pieces, while zero stops the program.
    EXPECT_TRUE(qm::chunk("abc", -1).empty());
    // The step to the next start must not overflow when the size is the largest Int.
    EXPECT_EQ(qm::chunk("abc", std::numeric_limits<qm::Int>::max()), (std::vector<std::string_view>{"abc"}));
    EXPECT_EQ(qm::splitJoined("1234567", 3, ","), "123,456,7");
    // Groups are counted from the end, so the short one comes first: 7 characters leave 1 over.
    // With 6 nothing is left over, and no separator may lead the result.
    EXPECT_EQ(qm::splitJoinedEndAnchor("1234567", 3, ","), "1,234,567");
    EXPECT_EQ(qm::splitJoinedEndAnchor("123456", 3, ","), "123,456");
    EXPECT_EQ(qm::splitJoinedEndAnchor("", 3, ","), "");
    EXPECT_EQ(qm::splitJoined("abc", -2, ","), "");
}
