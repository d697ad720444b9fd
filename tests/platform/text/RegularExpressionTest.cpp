/*
 * Checks regular expressions and link detection on UTF-8 strings whose ranges are counted in
 * UTF-16 units, and a wrapper over the C library's POSIX matcher. A match hands out unit ranges,
 * which utf8Range and substring turn back into bytes or text, giving no value where that is
 * impossible. Bad patterns throw, while ranges out of bounds end the process.
 */
#include "text/RegularExpression.h"

#include "text/PosixRegex.h"

#include <gtest/gtest.h>

#include <regex.h>

using namespace ns;

TEST(RegularExpressionTest, rangesAreUtf16Units) {
    // Units: emoji 0 and 1, a 2, b 3, é 4, c 5. Bytes: emoji 0 to 3, a 4, b 5, é 6 and 7, c 8.
    // Group 2 is therefore unit range {4, 1} but bytes 6 up to, not including, 8.
    const std::string text = "\U0001F600ab\u00E9c";
    EXPECT_EQ(utf16Length(text), 6);
    const NSRegularExpression re("(b)(\u00E9)(x)?");
    const auto m = re.firstMatch(text, {}, {0, utf16Length(text)});
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->numberOfRanges(), 4);
    EXPECT_EQ(m->range(), (NSRange{3, 2}));
    EXPECT_EQ(m->range(2), (NSRange{4, 1}));
    // The optional group took no part in the match. It still counts as a range, marked NSNotFound,
    // and has neither bytes nor text.
    EXPECT_EQ(m->range(3), (NSRange{NSNotFound, 0}));
    EXPECT_EQ(utf8Range(text, m->range(2)), (std::pair<std::size_t, std::size_t>{6, 8}));
    EXPECT_EQ(utf8Range(text, m->range(3)), std::nullopt);
    // Half of a surrogate pair is no place in the UTF-8 text.
    EXPECT_EQ(utf8Range(text, {1, 1}), std::nullopt);
    // This range would end at unit 7 of 6. An empty range at the very end is valid, as the next
    // line shows.
    EXPECT_EQ(utf8Range(text, {5, 2}), std::nullopt);
    EXPECT_EQ(utf8Range(text, {6, 0}), (std::pair<std::size_t, std::size_t>{9, 9}));
    EXPECT_EQ(wholeRange(text), (NSRange{0, 6}));
    EXPECT_EQ(substring(text, m->range(2)), "\u00E9");
    EXPECT_EQ(substring(text, m->range(3)), std::nullopt);
    EXPECT_EQ(substring(text, {1, 1}), std::nullopt);
}

TEST(RegularExpressionTest, searchesHonourOptionsAndRanges) {
    const NSRegularExpression caseless("ab", RegexOptions{RegexOptions::caseInsensitive});
    EXPECT_EQ(caseless.numberOfMatches("xABab", {}, {0, 5}), 2);
    // Four units cover only "xABa", which cuts the second match short.
    EXPECT_EQ(caseless.numberOfMatches("xABab", {}, {0, 4}), 1);
    EXPECT_EQ(caseless.numberOfCaptureGroups(), 0);
    const NSRegularExpression digits("\\d");
    // Anchored matches must follow each other without a gap from the start of the range: 1 and 2
    // count, then x ends the search before 3.
    EXPECT_EQ(digits.numberOfMatches("12x3", MatchingOptions{MatchingOptions::anchored}, {0, 4}), 2);
    EXPECT_FALSE(digits.firstMatch("x1", MatchingOptions{MatchingOptions::anchored}, {0, 2}).has_value());

    int completions = 0, matches = 0;
    digits.enumerateMatches("1a2", MatchingOptions{MatchingOptions::reportCompletion}, {0, 3},
                            [&](const NSTextCheckingResult* r, MatchingFlags flags, bool&) {
                                // The completion call comes with a null result, so the result must
                                // be tested before use.
                                if (r) ++matches;
                                else if (flags.rawValue & MatchingFlags::completed) ++completions;
                            });
    EXPECT_EQ(matches, 2);
    EXPECT_EQ(completions, 1);
    int seen = 0;
    // Setting stop during the second call prevents a third, though "123" has three matches.
    digits.enumerateMatches("123", {}, {0, 3}, [&](const NSTextCheckingResult*, MatchingFlags, bool& stop) {
        stop = ++seen == 2;
    });
    EXPECT_EQ(seen, 2);
}

TEST(RegularExpressionTest, refusesBadPatternsAndRanges) {
    EXPECT_THROW(NSRegularExpression("("), RegularExpressionError);
    EXPECT_THROW(NSRegularExpression("a{2,1}"), RegularExpressionError);
    EXPECT_EQ(NSRegularExpression::escapedPattern("a.b*(c)"), "a\\.b\\*\\(c\\)");
    // The range would end at 6 in a text of 2 units. In the next line the pattern has no groups,
    // so only range 0 exists.
    EXPECT_DEATH(NSRegularExpression("a").firstMatch("ab", {}, {1, 5}), "out of bounds");
    EXPECT_DEATH(NSRegularExpression("a").firstMatch("ab", {}, {0, 1})->range(1), "beyond bounds");
}

TEST(RegularExpressionTest, linkDetectorFindsWebLinks) {
    struct Case { std::string text; std::vector<std::string> links; };
    const Case cases[] = {
        {"see https://example.org/a?b=1.", {"https://example.org/a?b=1"}},
        {"(at http://x.de/p) and www.quill.eu, then HTTPS://A.B", {"http://x.de/p", "http://www.quill.eu", "HTTPS://A.B"}},
        {"http://en.wikipedia.org/wiki/Foo_(bar)!", {"http://en.wikipedia.org/wiki/Foo_(bar)"}},
        {"mail me@example.org or ftp://files.example.org", {}},
        {"\U0001F600 https://e.org", {"https://e.org"}},
    };
    const NSDataDetector detector(NSDataDetector::link);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<std::string> found;
        for (const auto& r : detector.matches(c.text, {}, {0, utf16Length(c.text)})) found.push_back(r.url()->absoluteString());
        EXPECT_EQ(found, c.links);
    }
    const std::string text = "\U0001F600 https://e.org";
    // Two units of emoji and a space put the link at 3.
    EXPECT_EQ(detector.matches(text, {}, {0, utf16Length(text)}).at(0).range(), (NSRange{3, 13}));
    EXPECT_THROW(NSDataDetector(1), RegularExpressionError);
}

// Patterns use the extended syntax: + repeats, and an unclosed bracket is an error, where the
// basic syntax takes both literally. REG_NOTBOL says that the string does not begin a line, so ^
// cannot match at its start.
TEST(PosixRegexTest, matchesWithGlibc) {
    const PosixRegex re("^a+b$");
    EXPECT_TRUE(re.matches("aab"));
    EXPECT_FALSE(re.matches("ab c"));
    const PosixRegex anchored("^x");
    EXPECT_FALSE(anchored.matches("xy", REG_NOTBOL));
    EXPECT_THROW(PosixRegex("a("), PosixRegexError);
    PosixRegex moved = PosixRegex("b");
    EXPECT_TRUE(moved.matches("abc"));
}
