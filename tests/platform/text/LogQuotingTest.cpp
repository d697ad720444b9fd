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

TEST(LogQuotingTest, boundsTheLengthBetweenScalars) {
    EXPECT_EQ(text::escapedForLog("abcdef", 6), "abcdef");
    EXPECT_EQ(text::escapedForLog("abcdefg", 6), "abcdef…");
    // "é" takes bytes 5 and 6 and an escape six: each is left out whole, not cut.
    EXPECT_EQ(text::escapedForLog("abcd\xc3\xa9", 5), "abcd…");
    EXPECT_EQ(text::escapedForLog("abcd\x1b", 9), "abcd…");
    const std::string body(64 * 1024, '\xff');
    const std::string quoted = text::quotedForLog(body);
    EXPECT_LE(quoted.size(), text::logQuoteLimit + std::string_view("…\"\"").size());
    EXPECT_TRUE(quoted.ends_with("…\""));
    EXPECT_TRUE(text::isValidUtf8(quoted));
}

}  // namespace
