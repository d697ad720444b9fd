// Links found in texts: where they lie (in UTF-16 units) and the URL each one gives.
#include "text/DataDetector.h"
#include "text/Utf8.h"

#include <gtest/gtest.h>

namespace {

// An empty list of found links means that the text must give no match at all.
struct Case {
    const char* text;
    std::vector<std::pair<std::string, std::string>> found;  // matched text, URL
};

class DataDetectorCases : public testing::TestWithParam<Case> {};

// Locations and lengths count UTF-16 units, so the text is converted before it is cut and the
// piece converted back. Cutting the UTF-8 string with the same numbers would go wrong after the
// first character beyond ASCII.
std::string piece(const std::string& text, const ns::TextCheckingResult& r) {
    const std::u16string all = text::utf16(text);
    return text::fromUtf16(std::u16string_view(all).substr(std::size_t(r.location), std::size_t(r.length)));
}

TEST_P(DataDetectorCases, findsTheLinksAndTheirUrls) {
    const Case& c = GetParam();
    auto detector = ns::DataDetector::make(ns::TextCheckingType::link);
    ASSERT_TRUE(detector);
    const std::string text = c.text;
    const auto matches = detector->matches(text, 0, long(text::utf16(text).size()));
    // The loop indexes both lists with the same i, so a difference in count has to end the test
    // here.
    ASSERT_EQ(matches.size(), c.found.size()) << text;
    for (std::size_t i = 0; i < matches.size(); ++i) {
        EXPECT_EQ(piece(text, matches[i]), c.found[i].first) << text;
        ASSERT_TRUE(matches[i].url) << text;
        EXPECT_EQ(matches[i].url->absoluteString(), c.found[i].second) << text;
        EXPECT_EQ(matches[i].resultType, ns::TextCheckingType::link);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DataDetectorCases,
    testing::Values(
        Case{"See https://blinkvista.example/about and http://x.org/a?b=1.",
             {{"https://blinkvista.example/about", "https://blinkvista.example/about"}, {"http://x.org/a?b=1", "http://x.org/a?b=1"}}},
        Case{"Visit www.example.com, then rest", {{"www.example.com", "http://www.example.com"}}},
        Case{"Write to mailto:me@example.org or you@example.co.uk!",
             {{"mailto:me@example.org", "mailto:me@example.org"}, {"you@example.co.uk", "mailto:you@example.co.uk"}}},
        Case{"(see https://en.example.org/wiki/Tree_(graph))", {{"https://en.example.org/wiki/Tree_(graph)", "https://en.example.org/wiki/Tree_(graph)"}}},
        Case{"Emoji 😀 before https://a.example/x", {{"https://a.example/x", "https://a.example/x"}}},
        Case{"No links: http:// alone, www.x, a@b, xhttp://no.example", {}},
        Case{"HTTPS://UPPER.EXAMPLE/", {{"HTTPS://UPPER.EXAMPLE/", "HTTPS://UPPER.EXAMPLE/"}}},
        Case{"", {}}));

TEST(DataDetectorTest, rangesCountUtf16UnitsAndTheSearchRangeLimitsMatches) {
    auto detector = ns::DataDetector::make(ns::TextCheckingType::link);
    const std::string text = "😀 www.example.com https://b.example";
    // The text has only 36 units, so a range reaching past its end is accepted.
    const auto all = detector->matches(text, 0, 100);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].location, 3);  // the emoji is two units, then a space
    EXPECT_EQ(all[0].length, 15);
    // Only the second lies in a range after the first.
    const auto later = detector->matches(text, 19, 100);
    // The first link covers units 3 to 17 and a space is at 18, so a search from 19 starts exactly
    // on the second link.
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0].url->absoluteString(), "https://b.example");
}

// A refused type gives an empty pointer, not an exception. The error text is optional: the second
// call passes no string for it.
TEST(DataDetectorTest, typesOtherThanLinksAreRefused) {
    std::string error;
    EXPECT_FALSE(ns::DataDetector::make(ns::TextCheckingType::date, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ns::DataDetector::make(0));
}

}  // namespace
