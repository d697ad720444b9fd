// Locale-aware ordering of texts for people: accents and case sort next to their plain
// letters, and distinct texts never tie.
#include "text/Collation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

TEST(CollationTest, sortsAccentsAndCaseBesideThePlainLetters) {
    std::vector<std::string> words{"zebra", "Éclair", "apple", "eclair", "Zoo", "Ähre"};
    std::sort(words.begin(), words.end(), text::LocalizedLess{});
    // The byte order would put every capital and accented word elsewhere.
    const auto pos = [&](const char* w) { return std::find(words.begin(), words.end(), w) - words.begin(); };
    EXPECT_LT(pos("apple"), pos("eclair"));
    EXPECT_LT(pos("Ähre"), pos("eclair"));
    EXPECT_EQ(std::abs(pos("eclair") - pos("Éclair")), 1);
    EXPECT_LT(pos("Éclair"), pos("zebra"));
    EXPECT_LT(pos("zebra"), pos("Zoo"));
}

TEST(CollationTest, tiesOnlyForCanonicallyEqualTexts) {
    EXPECT_EQ(text::localizedCompare("", ""), 0);
    EXPECT_EQ(text::localizedCompare("caf\u00e9", "cafe\u0301"), 0);
    EXPECT_NE(text::localizedCompare("a", "A"), 0);
    EXPECT_EQ(text::localizedCompare("a", "b"), -text::localizedCompare("b", "a"));
    EXPECT_LT(text::localizedCompare("", "a"), 0);
}

}  // namespace
