/*
 * Checks two link finders: a custom pattern that returns links as written and prints its matches,
 * and a detector that normalises what it finds.
 */
#include "QuillmarkAll/foundation/String+Links.h"

#include <gtest/gtest.h>

using namespace qm;

namespace {
// Turns an absent result into an empty list, so tests for absence must compare the optional
// itself.
std::vector<std::string> texts(const std::optional<std::vector<ns::URL>>& urls) {
    std::vector<std::string> out;
    if (urls)
        for (const auto& u : *urls) out.push_back(u.absoluteString());
    return out;
}
}  // namespace

TEST(StringLinksTest, customPatternPrintsWhatItFinds) {
    testing::internal::CaptureStdout();
    const auto links = extractHttpLinksCustomRegEx("go to HTTP://a.org/x and https://b.org now");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(texts(links), (std::vector<std::string>{"HTTP://a.org/x", "https://b.org"}));
    EXPECT_NE(out.find("subString = HTTP://a.org/x\n"), std::string::npos) << out;
    EXPECT_NE(out.find("match "), std::string::npos) << out;

    testing::internal::CaptureStdout();
    EXPECT_EQ(extractHttpLinksCustomRegEx("no links here"), std::nullopt);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(StringLinksTest, detectorGivesNothingRatherThanAnEmptyList) {
    EXPECT_EQ(extractHttpLinks("plain text"), std::nullopt);
    EXPECT_EQ(texts(extractHttpLinks("x www.e.org, y https://f.org.")),
              (std::vector<std::string>{"http://www.e.org", "https://f.org"}));
}
