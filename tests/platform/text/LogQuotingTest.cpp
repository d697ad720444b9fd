#include "text/LogQuoting.h"

#include "text/Utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(LogQuotingTest, escapesWhatCouldBreakOrForgeALine) {
    struct Case {
        std::string text, quoted;
    };
    const Case cases[] = {
        {"1.4.0", "\"1.4.0\""},
        {"a \"b\" c\\d", R"("a \"b\" c\\d")"},
        {"ok\n2026 <Fault> FAKE LINE", R"("ok\n2026 <Fault> FAKE LINE")"},
        {"\r\t", R"("\r\t")"},
        {"\x1b[31mred\x1b[0m", R"("\u{1B}[31mred\u{1B}[0m")"},
        {std::string("nul\0x", 5), R"("nul\u{0}x")"},
        {"\x7f \xc2\x9b \xe2\x80\xa8", R"("\u{7F} \u{9B} \u{2028}")"},
        {"caf\xc3\xa9 🦁", "\"caf\xc3\xa9 🦁\""},
        {"\xff\xfe{", "\"\xef\xbf\xbd\xef\xbf\xbd{\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.quoted);
        EXPECT_EQ(text::quotedForLog(c.text), c.quoted);
    }
    // Unquoted, only the controls are escaped.
    EXPECT_EQ(text::escapedForLog("a \"b\" c\\d\n\x1b"), "a \"b\" c\\d\\n\\u{1B}");
}

// The bound holds for the whole result, "…" and quotes included, whatever the bound, and a
// cut never splits a scalar or an escape.
TEST(LogQuotingTest, boundsTheWholeResultAndCutsBetweenScalars) {
    struct Case {
        std::string text;
        std::size_t maximumBytes;
        std::string escaped, quoted;
    };
    const Case cases[] = {
        {"abcd", 6, "abcd", "\"abcd\""},
        {"abcdef", 6, "abcdef", "\"a…\""},
        {"abcdefg", 6, "abc…", "\"a…\""},
        {"abcdefg", 7, "abcdefg", "\"ab…\""},
        {"abcdefgh", 7, "abcd…", "\"ab…\""},
        // "é" takes two bytes, "🦁" four and an escape six: each is left out whole.
        {"abc\xc3\xa9" "fgh", 7, "abc…", "\"ab…\""},
        {"abc\xc3\xa9" "fgh", 8, "abc\xc3\xa9" "fgh", "\"abc…\""},
        {"ab🦁cdefg", 8, "ab…", "\"ab…\""},
        {"ab🦁cdefg", 9, "ab🦁…", "\"ab…\""},
        {"a\x1b" "bcdefgh", 10, "a\\u{1B}…", "\"a…\""},
        {"a\x1b" "bcdefgh", 12, "a\\u{1B}bc…", "\"a\\u{1B}…\""},
        {"a\"bcd", 7, "a\"bcd", "\"a…\""},
        {"a\"bcd", 8, "a\"bcd", "\"a\\\"bcd\""},
        // Below the marks themselves a text that fits whole is kept, any other gives nothing:
        // a cut without its mark, or "" for a text that was not empty, would mislead.
        {"abcd", 2, "", ""},
        {"abcd", 3, "…", ""},
        {"abcd", 4, "abcd", ""},
        {"abcdef", 5, "ab…", "\"…\""},
        {"ab", 4, "ab", "\"ab\""},
        {"a", 3, "a", "\"a\""},
        {"\xc3\xa9", 1, "", ""},
        {"a", 1, "a", ""},
        {"", 1, "", ""},
        {"", 2, "", "\"\""},
        {"", 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(text::escapedForLog(c.text, 100) + " in " + std::to_string(c.maximumBytes));
        const std::string escaped = text::escapedForLog(c.text, c.maximumBytes);
        const std::string quoted = text::quotedForLog(c.text, c.maximumBytes);
        EXPECT_EQ(escaped, c.escaped);
        EXPECT_EQ(quoted, c.quoted);
        EXPECT_LE(escaped.size(), c.maximumBytes);
        EXPECT_LE(quoted.size(), c.maximumBytes);
        EXPECT_TRUE(text::isValidUtf8(escaped));
        EXPECT_TRUE(text::isValidUtf8(quoted));
    }
    const std::string body(64 * 1024, '\xff');
    const std::string quoted = text::quotedForLog(body);
    EXPECT_LE(quoted.size(), text::logQuoteLimit);
    EXPECT_GE(quoted.size(), text::logQuoteLimit - 3);
    EXPECT_TRUE(quoted.ends_with("…\""));
    EXPECT_TRUE(text::isValidUtf8(quoted));
}

}  // namespace
