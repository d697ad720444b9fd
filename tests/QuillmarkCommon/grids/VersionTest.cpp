/*
 * Checks version texts and numbers: parsing and printing, ordering, equality with hashing, and
 * stepping to a neighbouring version. Parsing is lenient about some forms, so the printed text may
 * be shorter than the input. Ordering and equality follow different rules: build metadata counts
 * for equality but not for order. Most tests build their values through one helper that reports a
 * text that does not parse.
 */
#include "QuillmarkAll/grids/Version.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

using qm::Version;

// Parses a text the test expects to be valid. A refusal is recorded as a failure and 0.0.0 is
// returned, so the test carries on; the fatal FAIL() could not be used here, as it needs a
// function returning void.
Version v(const char* text) {
    auto parsed = Version::from(text);
    if (!parsed) ADD_FAILURE() << "no version: " << text;
    return parsed.value_or(Version(0, 0, 0));
}

TEST(VersionTest, parsesAndRefuses) {
    struct Case { const char* text; std::optional<std::string> expected; };
    // Accepted texts come back in normal form: leading zeros and empty identifiers vanish, and a
    // bare trailing hyphen or plus leaves nothing behind. The three numbers must all be present,
    // be free of spaces and fit an Int, which 99999999999999999999 does not.
    const Case cases[] = {
        {"1.2.3", "1.2.3"},
        {"1.2.3-alpha.1+exp.7", "1.2.3-alpha.1+exp.7"},
        {"01.2.3", "1.2.3"},
        {"1.2.3-a..b", "1.2.3-a.b"},
        {"1.2.3-", "1.2.3"},
        {"1.2.3+", "1.2.3"},
        {"1.2.3-rc-1", "1.2.3-rc-1"},
        {"1.2.3-+b", "1.2.3+b"},
        {"1.2.3-x+b-1", "1.2.3-x+b-1"},
        {"1.2.3-x+b+c.d", "1.2.3-x+b+c.d"},
        {"1.2", std::nullopt},
        {"1.2.3.4", std::nullopt},
        {"1..3", std::nullopt},
        {"v1.2.3", std::nullopt},
        {" 1.2.3", std::nullopt},
        {"1.2.3 ", std::nullopt},
        {"1.2.+3", std::nullopt},
        {"1.2.99999999999999999999", std::nullopt},
        {"1.2.3+b-1", std::nullopt},
        {"1.2.3+1.2.3-x", std::nullopt},
        {"+1.2.3-x", std::nullopt},
        {"", std::nullopt},
        {"-1.2.3", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = Version::from(c.text);
        EXPECT_EQ(parsed ? std::optional(parsed->description()) : std::nullopt, c.expected);
    }
    const Version full = v("1.2.3-alpha.1+exp.7");
    EXPECT_EQ(full.major(), 1);
    EXPECT_EQ(full.minor(), 2);
    EXPECT_EQ(full.patch(), 3);
    EXPECT_EQ(full.prereleaseIdentifiers(), (std::vector<std::string>{"alpha", "1"}));
    EXPECT_EQ(full.buildMetadataIdentifier(), "exp.7");
    EXPECT_EQ(v("1.2.3-+b").prereleaseIdentifiers().size(), 0u);
    // Parsing treats an empty metadata part as absent, whereas the constructor keeps an empty
    // string as metadata.
    EXPECT_EQ(v("1.2.3+").buildMetadataIdentifier(), std::nullopt);
}

TEST(VersionTest, orderChain) {
    // Each entry must be less than the next. A prerelease comes before its release, a longer
    // identifier list after its own prefix, and numbers compare by value, so beta.2 precedes
    // beta.11 and 1.9.0 precedes 1.10.0.
    const char* chain[] = {"1.0.0-alpha", "1.0.0-alpha.1", "1.0.0-alpha.beta", "1.0.0-beta", "1.0.0-beta.2",
                           "1.0.0-beta.11", "1.0.0-rc.1", "1.0.0", "1.9.0", "1.10.0", "2.0.0"};
    for (std::size_t i = 0; i + 1 < std::size(chain); ++i) {
        SCOPED_TRACE(std::string(chain[i]) + " < " + chain[i + 1]);
        const Version a = v(chain[i]), b = v(chain[i + 1]);
        EXPECT_TRUE(a < b);
        EXPECT_FALSE(b < a);
        EXPECT_TRUE(a <= b);
        EXPECT_TRUE(b > a);
        EXPECT_TRUE(b >= a);
        EXPECT_FALSE(a == b);
    }
    // As text "10" would come before "2"; identifiers that read as numbers compare as numbers, and
    // they come before words.
    EXPECT_TRUE(v("1.0.0-2") < v("1.0.0-10"));
    EXPECT_TRUE(v("1.0.0-10") < v("1.0.0-a"));
    EXPECT_TRUE(v("1.0.0--1") < v("1.0.0-0"));  // "-1" reads as a number

    // Neither less and yet not equal.
    const std::pair<const char*, const char*> ties[] = {{"1.0.0-01", "1.0.0-1"}, {"1.0.0+a", "1.0.0+b"}};
    for (const auto& [l, r] : ties) {
        SCOPED_TRACE(l);
        const Version a = v(l), b = v(r);
        EXPECT_FALSE(a < b);
        EXPECT_FALSE(b < a);
        EXPECT_TRUE(a <= b);
        EXPECT_TRUE(a >= b);
        EXPECT_FALSE(a == b);
    }
}

TEST(VersionTest, equalityAndHash) {
    EXPECT_EQ(v("1.0.0+a"), Version(1, 0, 0, {}, "a"));
    EXPECT_NE(Version(1, 0, 0, {}, ""), Version(1, 0, 0));  // empty metadata is still metadata
    // Texts are equal when canonically equivalent: é as one scalar or as e + U+0301.
    EXPECT_EQ(Version(1, 0, 0, {"caf\xC3\xA9"}), Version(1, 0, 0, {"cafe\xCC\x81"}));
    EXPECT_FALSE(Version(1, 0, 0, {"caf\xC3\xA9"}) < Version(1, 0, 0, {"cafe\xCC\x81"}));
    std::unordered_set<Version> set{Version(1, 0, 0, {"caf\xC3\xA9"}), Version(1, 0, 0, {"cafe\xCC\x81"}),
                                    v("1.0.0"), v("1.0.0+x")};
    // The two spellings of é must also hash alike; with 1.0.0 and 1.0.0+x that makes three
    // entries.
    EXPECT_EQ(set.size(), 3u);
    // Negative numbers are raised to 0.
    EXPECT_EQ(Version(-5, 2, -1).description(), "0.2.0");
    EXPECT_EQ(Version(v("4.5.6-z")), v("4.5.6-z"));
}

TEST(VersionTest, successorAndPredecessor) {
    // The successor raises the patch number and drops both prerelease and metadata.
    EXPECT_EQ(v("1.2.3-beta+7").successor(), v("1.2.4"));
    EXPECT_EQ(v("1.2.3").predecessor(), v("1.2.2"));
    // A patch of 0 borrows from the minor number, and a minor of 0 from the major; each number
    // borrowed across becomes the largest Int. 0.0.0 has nothing to borrow from and gives nullopt.
    EXPECT_EQ(v("1.0.0").predecessor(), v("0.9223372036854775807.9223372036854775807"));
    EXPECT_EQ(v("1.1.0").predecessor(), v("1.0.9223372036854775807"));
    EXPECT_EQ(v("1.1.0-rc.1+b").predecessor(), v("1.0.9223372036854775807"));
    EXPECT_EQ(v("0.0.0").predecessor(), std::nullopt);
    EXPECT_DEATH(v("1.2.9223372036854775807").successor(), "patch number cannot grow");
}

}  // namespace
