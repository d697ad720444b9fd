/*
 * Checks searching, splitting, trimming and character-set tests on text. Searches return ranges
 * into the original string, which intRange turns into character offsets, while the splitters
 * return either strings or slices that makeStrings copies for comparison. Character sets supply
 * the separators or the allowed characters. Many cases settle what happens at the edges: empty
 * text, separators at the ends, runs of separators and the two-byte newline.
 */
#include "QuillmarkAll/text/CharacterSet+Quillmark.h"
#include "QuillmarkAll/text/String+Search.h"

#include <gtest/gtest.h>

using CS = text::CharacterSet;
using Strings = std::vector<std::string>;

TEST(StringSearchTest, findsEveryOccurrence) {
    // Matches do not overlap: after the match at 0 to 2 only one "a" is left, so there is no
    // second one.
    const auto r = qm::ranges("aaa", "aa");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(qm::intRange("aaa", r[0]), (qm::offsets::HalfOpen{0, 2}));
    // An empty needle finds nothing, instead of matching at every position.
    EXPECT_TRUE(qm::ranges("aaa", "").empty());
    EXPECT_EQ(qm::ranges("a_b_c", "_").size(), 2u);
    EXPECT_EQ(qm::ranges("A_b", "a", text::SearchOptions::caseInsensitive).size(), 1u);
    // The search begins at index 2, behind the first underscore, so only the second is found.
    EXPECT_EQ(qm::ranges("a_b_c", "_", text::SearchOptions::none, qm::StringRange{{2}, {5}}).size(), 1u);

    // Each matching character gets a range of its own, so "22" counts as two.
    const auto digits = qm::rangesOfCharactersIn("a1b22", CS::decimalDigits());
    ASSERT_EQ(digits.size(), 3u);
    EXPECT_EQ(digits[1], (qm::StringRange{{3}, {4}}));
    // Searching backwards yields a single range, although the text holds two digits.
    EXPECT_EQ(qm::rangesOfCharactersIn("a1b2", CS::decimalDigits(), text::SearchOptions::backwards).size(), 1u);
    EXPECT_EQ(qm::rangesOfCharactersIn("a1", CS::decimalDigits(), text::SearchOptions::anchored).size(), 0u);
    // Anchored matches must follow one another from the start: "1" and "2" count, "a" ends the
    // chain and "3" is not reached.
    EXPECT_EQ(qm::rangesOfCharactersIn("12a3", CS::decimalDigits(), text::SearchOptions::anchored).size(), 2u);
}

TEST(StringSearchTest, splitsAtSeparators) {
    // The separator stays at the end of the piece before it, so joining the pieces gives back the
    // text.
    EXPECT_EQ(qm::componentsSeparatedByKeeping("a,b,c", ","), (Strings{"a,", "b,", "c"}));
    EXPECT_EQ(qm::componentsSeparatedByKeeping("a,b,", ","), (Strings{"a,", "b,", ""}));
    EXPECT_EQ(qm::componentsSeparatedByKeeping("abc", ","), (Strings{"abc"}));
    EXPECT_EQ(qm::componentsSeparatedByStringTrimmed(" a ; b ;", ";", CS::whitespaces()), (Strings{"a", "b", ""}));
    // The last argument is checked against the number of pieces: "a-b" has two, so asking for 3
    // gives no result.
    EXPECT_EQ(qm::componentsSeparatedBy("a-b", "-", 3), std::nullopt);
    EXPECT_EQ(qm::componentsSeparatedBy("a-b", "-", 2), (Strings{"a", "b"}));
    EXPECT_EQ(qm::makeStrings(qm::split("a b  c", CS::whitespaces())), (Strings{"a", "b", "c"}));
    // One split is allowed, and the rest is returned untouched with its double blank.
    EXPECT_EQ(qm::makeStrings(qm::split("a b  c", CS::whitespaces(), 1)), (Strings{"a", "b  c"}));
    // The final false keeps the empty pieces at both ends.
    EXPECT_EQ(qm::makeStrings(qm::split(" a ", CS::whitespaces(), 9, false)), (Strings{"", "a", ""}));
    // Carriage return plus line feed is one newline character.
    EXPECT_EQ(qm::makeStrings(qm::split("x\r\ny", CS::newlines())), (Strings{"x", "y"}));
}

TEST(StringSearchTest, splitsCamelCase) {
    struct Case { const char* text; Strings words; };
    // In a run of capitals, the last one starts the next word if a small letter follows:
    // "HTMLString" parts before the "S".
    const Case cases[] = {
        {"", {""}}, {"a", {"a"}}, {"aB", {"a", "B"}}, {"Hello", {"Hello"}}, {"helloWorld", {"hello", "World"}},
        {"parseHTMLString", {"parse", "HTML", "String"}}, {"HTML", {"H", "TML"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(qm::splitSnakeCased(c.text), c.words);
    }
}

TEST(StringSearchTest, stripsXmlHeaders) {
    EXPECT_EQ(qm::stripXmlHeader("<?xml version=\"1.0\"?>\n<!DOCTYPE plist>\n<a/>"), "<a/>");
    // The blank line inside the body disappears along with the header.
    EXPECT_EQ(qm::stripXmlHeader("<?xml version=\"1.0\"?>\n<a>\n\n</a>"), "<a>\n</a>");
    // A text of only two lines keeps its header.
    EXPECT_EQ(qm::stripXmlHeader("<?xml version=\"1.0\"?>\n<a/>"), "<?xml version=\"1.0\"?>\n<a/>");
    EXPECT_EQ(qm::stripXmlHeader("x\ny\nz"), "x\ny\nz");
}

TEST(StringSearchTest, trimsStripsAndKeeps) {
    EXPECT_EQ(qm::stringByTrimmingWhiteSpaces(" \ta b\t "), "a b");
    // Newlines are not in this set, and at the ends they also shield whatever lies within.
    EXPECT_EQ(qm::stringByTrimmingWhiteSpaces("\na\n"), "\na\n");
    EXPECT_EQ(qm::stringByTrimmingWhiteSpacesAndNewlines("\n a \r\n"), "a");
    EXPECT_EQ(qm::stringByTrimmingWhiteSpaces("   "), "");
    EXPECT_EQ(qm::stringByStrippingWhiteSpaces(" a b\tc "), "abc");
    EXPECT_EQ(qm::stringByStrippingWhiteSpacesAndNewlines(" a\nb "), "ab");
    // A run of removed characters becomes one replacement, and runs at the ends leave none.
    EXPECT_EQ(qm::stringByStrippingCharactersInSet("  a  b ", CS::whitespaces(), "_"), "a_b");
    EXPECT_EQ(qm::stringByKeepingCharactersInSet("a1b22c", CS::letters(), "-"), "a-b-c");
}

TEST(StringSearchTest, testsAgainstSets) {
    struct Case { const char* text; bool noWhite; };
    const Case cases[] = {{"abc", true}, {"a b", false}, {"", false}, {" abc ", true}};
    for (const auto& c : cases) EXPECT_EQ(qm::containsNoCharacters(c.text, CS::whitespaces()), c.noWhite) << c.text;
    EXPECT_TRUE(qm::containsOnlyAscii("a\r\n"));
    EXPECT_FALSE(qm::containsOnlyAscii("\u00E9"));
    EXPECT_TRUE(qm::containsOnlyAscii(""));
    EXPECT_TRUE(qm::isBase32("abcXYZ27"));
    EXPECT_FALSE(qm::isBase32("abc1"));
    // Empty text passes, since it has no character that could break the rule.
    EXPECT_TRUE(qm::containsOnlyCharacters("", CS::decimalDigits()));
    EXPECT_FALSE(qm::containsOnlyCharacters("e\u0301", CS::fromCharacters("e")));  // every scalar counts
    EXPECT_TRUE(qm::qmInvalidForFilesystem().contains('&'));
    // The weaker set allows "&" but still refuses "+".
    EXPECT_FALSE(qm::qmInvalidForFilesystem_weaker().contains('&'));
    EXPECT_TRUE(qm::qmInvalidForFilesystem_weaker().contains('+'));
    for (char c : std::string("():/\\%|\"<>?+&")) EXPECT_TRUE(qm::qmInvalidForFilesystem().contains(c)) << c;
    EXPECT_FALSE(qm::qmInvalidForFilesystem().contains('a'));
}

TEST(StringSearchTest, countsLines) {
    // A closing newline does not count as a second line here, while numberOfLines below gives 2
    // for such a text.
    EXPECT_FALSE(qm::hasMultipleLines("abc\n"));
    EXPECT_TRUE(qm::hasMultipleLines("a\nb"));
    EXPECT_FALSE(qm::hasMultipleLines("abc"));
    // The count is the number of newlines plus one, so empty text has one line.
    EXPECT_EQ(qm::numberOfLines(""), 1);
    EXPECT_EQ(qm::numberOfLines("a\n"), 2);
    EXPECT_EQ(qm::numberOfLines("a\r\nb"), 2);
    EXPECT_EQ(qm::numberOfNonEmptyLines("a\n"), 1);
    EXPECT_EQ(qm::numberOfNonEmptyLines("\n\na\n\nb"), 2);
}
