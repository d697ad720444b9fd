/*
 * Checks regex helpers that return capture texts, comparisons that skip a prefix or accept absent
 * texts, and a string wrapper that ignores case. The wrapper keeps the original text beside its
 * lowercased form; equality, hashing and ordering must all ignore case in the same way for it to
 * work as a key.
 */
#include "QuillmarkAll/text/LowercasedStringWrapper.h"
#include "QuillmarkAll/text/Regex+Quillmark.h"
#include "QuillmarkAll/text/String+Comparisons.h"

#include <gtest/gtest.h>

#include <unordered_set>

using Strings = std::vector<std::string>;

TEST(StringComparisonsTest, collectsEveryCaptureGroup) {
    EXPECT_EQ(qm::matchSingleAllInLine("id=1 id=22 x", "id=(\\d+)"), (Strings{"1", "22"}));
    EXPECT_EQ(qm::matchSingleAllInLine("none", "id=(\\d+)"), std::nullopt);
    // The pattern matches but has no group to collect, so the answer is nullopt.
    EXPECT_EQ(qm::matchSingleAllInLine("id=1", "id=\\d+"), std::nullopt);
    EXPECT_EQ(qm::matchSingleAllInLine("\xF0\x9F\x98\x80\xF0\x9F\x98\x80 id=1 id=2", "id=(\\d)"), (Strings{"1", "2"}));
    // A group that can match empty, or that takes no part, ends the search.
    EXPECT_EQ(qm::matchSingleAllInLine("aaa", "(b*)"), std::nullopt);
    // The first "x" is followed by "b", so the group takes no part and the search ends before it
    // reaches "xa". In the next case "a" was already collected and is kept.
    EXPECT_EQ(qm::matchSingleAllInLine("xbxa", "x(a)?"), std::nullopt);
    EXPECT_EQ(qm::matchSingleAllInLine("xaxb", "x(a)?"), (Strings{"a"}));
    EXPECT_EQ(qm::matchSingleAllInLine("a1b", "(\\d?)"), std::nullopt);
}

TEST(StringComparisonsTest, matchesOnceFromAnOffset) {
    // Offset 1 skips the first "x", so the match starts at 2. The returned range covers the group
    // alone, the digit at 3.
    const auto m = qm::matchSingle("x1x2", "x(\\d)", 1);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->first, "2");
    EXPECT_EQ(m->second, (qm::NsRange{3, 1}));
    EXPECT_EQ(qm::matchSingle("x1x2", "x(\\d)", 4), std::nullopt);
    // A negative offset gives nullopt and does not stop the process.
    EXPECT_EQ(qm::matchSingle("x1x2", "x(\\d)", -1), std::nullopt);
    EXPECT_EQ(qm::matchSingle("x1x2", "x(\\d)")->first, "1");
    EXPECT_EQ(qm::matchSingle("x1", "x\\d"), std::nullopt);
}

TEST(StringComparisonsTest, comparesIgnoringAPrefix) {
    EXPECT_FALSE(qm::lessThen("tmp_b", "a", "tmp_", 4));
    // Only the first text carries the prefix. Without removing it, "tmp_a" would sort after "b".
    EXPECT_TRUE(qm::lessThen("tmp_a", "b", "tmp_", 4));
    EXPECT_TRUE(qm::lessThen("x_ab", "x_b", "x_", -1) == false);  // "b" against "b"
    EXPECT_FALSE(qm::lessThen("a", "a", "", 0));
}

TEST(StringComparisonsTest, ordersOptionalTexts) {
    using O = std::optional<std::string>;
    // An absent text sorts before a present one and equals another absent one.
    EXPECT_TRUE(qm::isLocalizedAscending(std::nullopt, O("a")));
    EXPECT_TRUE(qm::isLocalizedSame(std::nullopt, std::nullopt));
    EXPECT_TRUE(qm::isLocalizedDescending(O("a"), std::nullopt));
    EXPECT_FALSE(qm::isLocalizedAscending(std::nullopt, std::nullopt));
    EXPECT_TRUE(qm::isLocalizedAscending(O("a"), O("b")));
    EXPECT_TRUE(qm::isLocalizedCaseInsensitiveSame(O("Hello"), O("hELLO")));
    EXPECT_FALSE(qm::isLocalizedSame(O("Hello"), O("hELLO")));
    EXPECT_TRUE(qm::isLocalizedCaseInsensitiveDescending(O("B"), O("a")));
    EXPECT_EQ(qm::localizedCaseInsensitiveCompare(std::nullopt, O("a")), qm::ComparisonResult::orderedAscending);
    EXPECT_FALSE(qm::StringSort::incaseSensitive("b", "A"));
    EXPECT_TRUE(qm::StringSort::incaseSensitive("a", "B"));
    // Texts that differ only in case are not less than each other, as a sort predicate requires.
    EXPECT_FALSE(qm::StringSort::incaseSensitive("a", "A"));
}

TEST(StringComparisonsTest, wrapperIgnoresCase) {
    qm::LowercasedStringWrapper a("Hello"), b("HELLO");
    EXPECT_EQ(a, b);
    // Equal keys must have equal hashes, or the set lookup below could miss "hello".
    EXPECT_EQ(std::hash<qm::LowercasedStringWrapper>{}(a), std::hash<qm::LowercasedStringWrapper>{}(b));
    EXPECT_EQ(a.string(), "Hello");
    // Plain byte order would put "Banana" first, since capitals come before small letters.
    EXPECT_LT(qm::LowercasedStringWrapper("apple"), qm::LowercasedStringWrapper("Banana"));
    a.setString("ZED");
    EXPECT_EQ(a.lowercased(), "zed");
    // The edit works on the original "ZED", giving "ZEDS", and the lowercased form must follow it.
    a.modifyString([](std::string& s) { s += "S"; });
    EXPECT_EQ(a.lowercased(), "zeds");
    std::unordered_set<qm::LowercasedStringWrapper> set{b};
    EXPECT_TRUE(set.contains(qm::LowercasedStringWrapper("hello")));
}
