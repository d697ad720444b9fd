// Key texts on the private X server's default (US) layout.
#include "QuillmarkMacOS/AppKit/ShortcutView/Shortcut.h"
#include "QuillmarkMacOS/AppKit/ShortcutView/ShortcutHelper.h"

#include "GtkTesting.h"

#include "appkit/Event.h"
#include "foundation/NotFound.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace H = qmmac::ShortcutHelper;

// The base fixture supplies the display whose layout turns key codes into letters.
class ShortcutHelperTest : public gtktest::GtkTest {};

TEST_F(ShortcutHelperTest, keysShowTheirSymbolsNamesAndLayoutTexts) {
    struct Case {
        std::int64_t code;
        std::optional<std::string> symbol;
        std::optional<std::string> name;
    };
    // A code of NotFound gives empty strings, while a key without any text gives no value at all;
    // callers can tell the two apart. Keys from the layout get "-KEY" after their name.
    const Case cases[] = {
        {ns::NotFound, "", ""},
        {49, "Space", "Space"},
        {0, "a", "a-KEY"},
        {1, "s", "s-KEY"},
        {18, "1", "1-KEY"},
        {115, "\u2196", "NorthwestArrow|Home"},
        {119, "\u2198", "SoutheastArrow|End"},
        {78, "\u2013", "ANSI_KeypadMinus"},
        {36, "\u21A9", "ReturnR2L"},
        {122, "F1", "F1"},
        {89, "7", "ANSI_Keypad7"},
        // F20 is not in the table: the layout types nothing for it.
        {90, std::nullopt, std::nullopt},
        {127, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(H::symbolsStringForKeyCode(c.code), c.symbol);
        EXPECT_EQ(H::stringForKeyCode(c.code), c.name);
    }
}

TEST_F(ShortcutHelperTest, namesFindTheirKeysThroughTheLayoutThenTheFunctionKeys) {
    struct Case {
        const char* text;
        std::optional<std::int64_t> code;
    };
    // The lookup is wider than its reverse: "F20" finds 90 although 90 has no text of its own,
    // because the function keys are searched by name after the layout. "Escape" is in neither
    // place, and "F21" lies past the last function key known here.
    const Case cases[] = {
        {"a", 0}, {"A", 0}, {"Space", 49}, {" ", 49}, {"F20", 90}, {"f1", 122}, {"F19", 80},
        {"Escape", std::nullopt}, {"F21", std::nullopt}, {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(H::keyCodeForString(c.text), c.code) << c.text;
}

TEST_F(ShortcutHelperTest, aLayoutLetterShowsAsACapitalInTheShortcutTexts) {
    const qmmac::Shortcut s(0, ns::ModifierFlags::command | ns::ModifierFlags::shift);
    EXPECT_EQ(s.asStringSymbols(), "\u21E7\u2318A");
    EXPECT_EQ(s.asStringMedium(), "shft-cmd-A");
    EXPECT_EQ(s.asStringLong(), "Shift-Command-A");
    EXPECT_EQ(s.description(), "Shortcut(\u21E7\u2318A, keyCode=0)");
    // The capital belongs to the combined texts; the key's own string keeps the layout's small
    // letter.
    EXPECT_EQ(s.keyCodeString(), "a");
}

TEST(ShortcutHelperConstantsTest, theConstantsPrintAsOneHundredAndTwelveLines) {
    testing::internal::CaptureStdout();
    H::debug_printConstants();
    std::istringstream out(testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(out, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 112u);
    EXPECT_EQ(lines.front(), "0 = kVK_ANSI_A");
    EXPECT_EQ(lines.back(), "126 = kVK_UpArrow");
    // The codes 10, 52, 54 and 110 have no constant. Matching at the start of the line keeps "10 =
    // " from being found inside a longer number.
    for (const char* absent : {"10 = ", "52 = ", "54 = ", "110 = "})
        for (const std::string& line : lines) EXPECT_NE(line.rfind(absent, 0), 0u) << line;
}

}  // namespace
