/*
 * Checks random strings, substring tests that can ignore case and accents, a printf-like
 * formatter, joining of optionals and the desc helper. Random results cannot be compared with
 * fixed text, so those tests check length and membership in the pool. The formatter takes its
 * arguments as typed variants and leaves a placeholder in the text when no fitting argument
 * exists, so a wrong format shows up in the output.
 */
#include "QuillmarkAll/text/String+Statics+Quillmark.h"

#include "text/Characters.h"

#include <gtest/gtest.h>

TEST(StringStaticsTest, drawsCharactersFromThePool) {
    const std::string pool = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const auto s = qm::qmRandomAlphanumericString(16);
    ASSERT_EQ(s.size(), 16u);
    for (char c : s) EXPECT_NE(pool.find(c), std::string::npos);
    EXPECT_EQ(qm::qmRandomAlphanumericString(0), "");
    // A pool of one character makes the random result predictable.
    EXPECT_EQ(qm::qmRandomAlphanumericString("a", 3), "aaa");
    const std::string emoji = "\xF0\x9F\x98\x80\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD";  // grinning face, thumbs up + tone
    // Drawing works on whole characters: the thumb and its tone must come out together, and 40
    // counts characters, not bytes.
    const auto drawn = qm::qmRandomAlphanumericString(emoji, 40);
    const auto characters = text::characters(drawn);
    ASSERT_EQ(characters.size(), 40u);
    for (const auto& c : characters) EXPECT_TRUE(c == "\xF0\x9F\x98\x80" || c == "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD");
    for (char c : qm::randomBase32(50)) EXPECT_NE(std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567").find(c), std::string::npos);
    for (char c : qm::qmRandomLowercaseString(20)) EXPECT_TRUE(c >= 'a' && c <= 'z');
    for (char c : qm::qmRandomUpperaseString(20)) EXPECT_TRUE(c >= 'A' && c <= 'Z');
}

TEST(StringStaticsDeathTest, stopsOnAnEmptyPool) {
    // The empty pattern matches whatever is printed, so only the stop itself is checked.
    EXPECT_DEATH(qm::qmRandomAlphanumericString("", 1), "");
    EXPECT_DEATH(qm::qmRandomAlphanumericString("a", -1), "");
}

TEST(StringStaticsTest, containsIgnoringCaseAndDiacritics) {
    struct Case { const char* text; const char* sub; bool ignoreCase, ignoreDiacritic, expected; };
    // Each flag lifts one difference only: with case ignored but accents kept, "CREME" is not
    // found. A letter followed by a combining accent equals the single accented letter even with
    // both flags off, and empty text contains empty text.
    const Case cases[] = {
        {"Cr\xC3\xA8me", "CREME", true, true, true},
        {"Cr\xC3\xA8me", "CREME", true, false, false},
        {"Cr\xC3\xA8me", "creme", false, true, false},
        {"Cre\xCC\x80me", "r\xC3\xA8", false, false, true},
        {"", "", false, false, true},
        {"abc", "B", true, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(qm::qmContains(c.text, c.sub, c.ignoreCase, c.ignoreDiacritic), c.expected) << c.text << " " << c.sub;
}

TEST(StringStaticsTest, formatsWithoutTheCLibrarySeeingTheFormat) {
    struct Case { std::string format; std::vector<qm::FormatArgument> args; std::string expected; };
    // In "%05.1f" the width 5 includes the point and is filled with zeros; 2.25 is an exact tie
    // and rounds to the even digit, giving "002.2". Numbered placeholders such as "%2$@" pick
    // their argument by position, starting at 1. An argument of the wrong type leaves its
    // placeholder as written, while "%@" takes integers, doubles and strings.
    const Case cases[] = {
        {"%d-%@", {std::int64_t(7), std::string("x")}, "7-x"},
        {"%05.1f|%-3s|", {2.25, std::string("a")}, "002.2|a  |"},
        {"%x %X %o %u", {std::uint64_t(255), std::int64_t(255), std::int64_t(8), std::uint64_t(3)}, "ff FF 10 3"},
        {"%2$@ %1$@", {std::string("a"), std::string("b")}, "b a"},
        {"100%%", {}, "100%"},
        // Missing and mismatched arguments stay as text; so do unknown specifiers.
        {"%s %n %p", {}, "%s %n %p"},
        {"%d and %s", {std::string("t"), std::int64_t(1)}, "%d and %s"},
        {"%@ %@ %@", {std::int64_t(1), 2.5, std::string("x")}, "1 2.5 x"},
        {"%lld|%ld", {std::int64_t(-5), std::int64_t(6)}, "-5|6"},
        {"tail %", {std::int64_t(1)}, "tail %"},
        {"%c", {std::int64_t(0x1F600)}, "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) EXPECT_EQ(qm::withFormat(c.format, c.args), c.expected) << c.format;
    // This form takes plain values and spares the caller the argument list.
    EXPECT_EQ(qm::withFormat("%@ is %d", "n", 3), "n is 3");
}

TEST(StringStaticsTest, combinesOptionals) {
    // The separator appears only when both values are present.
    EXPECT_EQ(qm::combineTwoOptionals("a", std::nullopt, "-"), "a");
    EXPECT_EQ(qm::combineTwoOptionals(std::nullopt, "b", "-"), "b");
    EXPECT_EQ(qm::combineTwoOptionals("a", "b", "-"), "a-b");
    EXPECT_EQ(qm::combineTwoOptionals(std::nullopt, std::nullopt, "-"), std::nullopt);
}

#include "QuillmarkAll/text/Plain+Quillmark.h"

namespace {
// The type passes itself to its base, which lets the inherited desc() reach description() without
// a virtual call.
struct Described : qm::DescDescribing<Described> {
    std::string description() const { return "Described(1)"; }
};
}  // namespace

TEST(StringStaticsTest, descIsTheTextForm) { EXPECT_EQ(Described().desc(), "Described(1)"); }
