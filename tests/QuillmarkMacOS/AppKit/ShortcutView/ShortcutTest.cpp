// Shortcuts whose keys have fixed symbols (function keys, Return, or none at all), so
// that no keyboard layout is needed; layout letters are in ShortcutHelperTest.
#include "QuillmarkMacOS/AppKit/ShortcutView/Shortcut.h"
#include "QuillmarkMacOS/AppKit/ShortcutView/ShortcutValidator.h"

#include "appkit/Event.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace {

namespace F = ns::ModifierFlags;
using qmmac::Shortcut;

// A key code that no key has, so that its symbol is absent everywhere.
constexpr std::int64_t keyWithoutSymbol = 127;

// A raw text is the modifiers, one comma and a whole decimal key code. Spaces around either part
// and a plus sign are accepted, and the modifiers may be empty, as in ",0". A missing or second
// comma, or a code that is not entirely a whole number, gives no shortcut.
TEST(ShortcutTest, rawTextsReadBackOrGiveNone) {
    struct Case {
        const char* raw;
        std::optional<Shortcut> expected;
    };
    const Case cases[] = {
        {"cmd,12", Shortcut(12, F::command)},
        {"  cmd ,  12 ", Shortcut(12, F::command)},
        {"ctrl,+5", Shortcut(5, F::control)},
        {",0", Shortcut(0, 0)},
        {"shft-ctrl,7", Shortcut(7, F::shift | F::control)},
        {"12", std::nullopt},
        {"cmd,", std::nullopt},
        {"cmd,x", std::nullopt},
        {"ctrl,5.0", std::nullopt},
        {"a,b,c", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(Shortcut::fromRawString(c.raw), c.expected) << c.raw;

    // Writing uses the fixed modifier order, so what was read as "shft-ctrl" is written as
    // "ctrl-shft"; the flags are the same either way.
    for (const Shortcut& s : {Shortcut(3, F::control | F::shift), Shortcut(0, 0), Shortcut(122, qmmac::controlOptionShiftCommandFlags)})
        EXPECT_EQ(Shortcut::fromRawString(s.rawString()), s) << s.rawString();
    EXPECT_EQ(Shortcut(0, 0).rawString(), ",0");
    EXPECT_EQ(Shortcut(3, F::control | F::shift).rawString(), "ctrl-shft,3");
}

// The key has no symbol in the second shortcut: the description shows "<>", while the medium text
// just ends after its hyphen. The hyphen also stays when there are no modifiers, which gives
// "-F5". The symbols form has no separator.
TEST(ShortcutTest, textsKeepTheirSeparatorsAndShowAMissingSymbolAsBrackets) {
    EXPECT_EQ(Shortcut(36, 0).description(), "Shortcut(\u21A9, keyCode=36)");
    EXPECT_EQ(Shortcut(keyWithoutSymbol, F::command).description(), "Shortcut(\u2318<>, keyCode=127)");
    EXPECT_EQ(Shortcut(keyWithoutSymbol, F::command).asStringMedium(), "cmd-");
    EXPECT_EQ(Shortcut(keyWithoutSymbol, F::command).keyCodeString(), std::nullopt);

    const Shortcut f5(96, F::shift | F::command);
    EXPECT_EQ(f5.asStringSymbols(), "\u21E7\u2318F5");
    EXPECT_EQ(f5.asStringMedium(), "shft-cmd-F5");
    EXPECT_EQ(f5.asStringLong(), "Shift-Command-F5");
    EXPECT_EQ(Shortcut(96, 0).asStringMedium(), "-F5");
    EXPECT_EQ(Shortcut(96, 0).asStringLong(), "-F5");
}

TEST(ShortcutTest, validityNeedsAFunctionKeyOrCommandControlOrOption) {
    struct Case {
        std::int64_t keyCode;
        qmmac::ModifierFlags flags;
        bool valid;
    };
    // Key code 0 is a letter, so it needs command, control or option. Shift may come along but is
    // not enough by itself, and caps lock and function count for nothing. Function keys are valid
    // with no modifier.
    const Case cases[] = {
        {122, 0, true},                // F1
        {90, 0, true},                 // F20
        {0, F::shift, false},
        {0, 0, false},
        {0, F::option, true},
        {0, F::control, true},
        {0, F::command | F::shift, true},
        {0, F::capsLock | F::function, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qmmac::ShortcutValidator::isShortcutValid(Shortcut(c.keyCode, c.flags)), c.valid)
            << c.keyCode << " " << c.flags;
}

// The constructor from a key code keeps the flags as given, so an extra caps lock bit makes a
// different shortcut. Code that compares a shortcut with a pressed one depends on the event
// constructor, which drops such bits.
TEST(ShortcutTest, equalityAndHashGoByKeyAndTheWholeFlags) {
    EXPECT_NE(Shortcut(5, F::command), Shortcut(5, F::command | F::capsLock));
    EXPECT_EQ(Shortcut(5, F::command), Shortcut(5, F::command));
    std::unordered_set<Shortcut> set{Shortcut(5, F::command), Shortcut(5, F::command), Shortcut(6, F::command)};
    EXPECT_EQ(set.size(), 2u);

    // An event's flags are reduced to the standard four.
    const auto event = ns::Event::keyEvent(ns::EventType::keyDown, "a", "a", F::command | F::capsLock | F::function, 0);
    EXPECT_EQ(Shortcut(event), Shortcut(0, F::command));
}

// Two return glyphs exist side by side: U+2305 gives return_ and U+21A9 gives returnR2L. A
// character outside the table gives no value.
TEST(ShortcutTest, specialGlyphsComeFromTheirCharacters) {
    EXPECT_EQ(qmmac::specialGlyph(U'\u2305'), qmmac::SpecialGlyphs::return_);
    EXPECT_EQ(qmmac::specialGlyph(U'\u21A9'), qmmac::SpecialGlyphs::returnR2L);
    EXPECT_EQ(qmmac::specialGlyph(U'x'), std::nullopt);
    EXPECT_EQ(qmmac::rawValue(qmmac::SpecialGlyphs::escape), "\u238B");
}

}  // namespace
