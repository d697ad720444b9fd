/*
 * Checks how a word of modifier flags turns into symbols, a medium text, a long text, a Carbon
 * word and a debug description, and how texts and Carbon words turn back into flags. Most tests
 * run a table of inputs through the free functions in qmmac and compare exact results. The
 * conversions meet in the standard four flags, control, option, shift and command: the texts and
 * the Carbon word drop the other bits, so a round trip returns the reduced flags and not the
 * original word. The description and the printed values cover the further bits as well.
 */
#include "QuillmarkMacOS/AppKit/NSEventModifierFlags+Quillmark.h"

#include "appkit/Event.h"

#include <gtest/gtest.h>

namespace {

namespace F = ns::ModifierFlags;
using qmmac::ModifierFlags;

// The order in the texts is fixed and does not follow the order of the bits or of the operands:
// command | shift still gives "shft-cmd". The empty set gives empty texts, which parse back to 0.
TEST(ModifierFlagsTest, theThreeTextsListControlOptionShiftCommandInThatOrder) {
    struct Case {
        ModifierFlags flags;
        const char* symbols;
        const char* medium;
        const char* longText;
        std::int64_t carbon;
    };
    // The Carbon word is the sum of the single bits, so all four give 0x1000 + 0x800 + 0x200 +
    // 0x100 = 0x1B00.
    const Case cases[] = {
        {0, "", "", "", 0},
        {F::control, "\u2303", "ctrl", "Control", 0x1000},
        {F::option, "\u2325", "alt", "Option", 0x800},
        {F::shift, "\u21E7", "shft", "Shift", 0x200},
        {F::command, "\u2318", "cmd", "Command", 0x100},
        {F::command | F::shift, "\u21E7\u2318", "shft-cmd", "Shift-Command", 0x300},
        {F::command | F::shift | F::option | F::control, "\u2303\u2325\u21E7\u2318", "ctrl-alt-shft-cmd",
         "Control-Option-Shift-Command", 0x1B00},
        // Caps lock and function take no part in the texts.
        {F::capsLock | F::function, "", "", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.medium);
        EXPECT_EQ(qmmac::asSymbolsString(c.flags), c.symbols);
        EXPECT_EQ(qmmac::asMediumString(c.flags), c.medium);
        EXPECT_EQ(qmmac::asLongString(c.flags), c.longText);
        EXPECT_EQ(qmmac::carbonInt(c.flags), c.carbon);
        // Every text form reads back to the same standard four.
        for (const std::string& text : {qmmac::asSymbolsString(c.flags), qmmac::asMediumString(c.flags),
                                        qmmac::asLongString(c.flags)})
            EXPECT_EQ(qmmac::modifierFlagsFromString(text), qmmac::reduceToStandardFour(c.flags)) << text;
    }
}

TEST(ModifierFlagsTest, theDescriptionNamesEveryBitAndTheMaskOnlyWhenComplete) {
    struct Case {
        ModifierFlags flags;
        const char* expected;
    };
    // 0x7FFF0000 lacks only bit 31, so the eight single names appear without the mask; 0xFFFF0000
    // has all sixteen high bits and adds the mask's name at the end.
    const Case cases[] = {
        {0, "[]"},
        {F::shift | F::command, "[.ShiftKeyMask, .CommandKeyMask]"},
        {F::capsLock | F::function, "[.CapsLock, .FunctionKeyMask]"},
        {0x7FFF0000, "[.CapsLock, .ShiftKeyMask, .ControlKeyMask, .Option, .CommandKeyMask, .NumericPadKeyMask, "
                     ".HelpKeyMask, .FunctionKeyMask]"},
        {0xFFFF0000, "[.CapsLock, .ShiftKeyMask, .ControlKeyMask, .Option, .CommandKeyMask, .NumericPadKeyMask, "
                     ".HelpKeyMask, .FunctionKeyMask, .DeviceIndependentFlagsMask]"},
    };
    for (const Case& c : cases) EXPECT_EQ(qmmac::qmDescription(c.flags), c.expected);
}

TEST(ModifierFlagsTest, carbonWordsGoBothWaysMaskedToTheFourBits) {
    EXPECT_EQ(qmmac::fromCarbonInt(0x1F00), qmmac::controlOptionShiftCommandFlags);
    EXPECT_EQ(qmmac::fromCarbonInt(0x400), 0u);
    // Bits outside 0x1B00 are lost on the way: 0x1234 comes back as 0x1200, and 0xFFFFFFFF as
    // 0x1B00.
    for (std::uint32_t word : {0u, 0x100u, 0x1F00u, 0xFFFFFFFFu, 0x1234u, 0x0A00u})
        EXPECT_EQ(qmmac::carbonInt(qmmac::fromCarbonInt(word)), std::int64_t(word & 0x1B00)) << word;
    EXPECT_EQ(qmmac::reduceToStandardFour(F::capsLock | qmmac::controlOptionShiftCommandFlags),
              qmmac::controlOptionShiftCommandFlags);
}

TEST(ModifierFlagsTest, parsingReadsWholeWordsOrTheGlyphsOfOnePart) {
    struct Case {
        const char* text;
        ModifierFlags expected;
    };
    // Words match in any case but must fill the whole piece between hyphens, so the spaces in "cmd
    // - shift" make both pieces unknown. Glyphs count when the text has no hyphen; in "shift-⌘"
    // the word is read and the glyph adds nothing. Unknown or empty pieces are skipped without
    // spoiling the others, and repeats do no harm.
    const Case cases[] = {
        {"", 0},
        {"fn", 0},
        {"Ctrl-Shift", F::control | F::shift},
        {"ALT-Shft", F::option | F::shift},
        {"opt-alternate", F::option},
        {"cmd - shift", 0},
        {"\u2318\u21E7", F::command | F::shift},
        {"\u2318-\u21E7", 0},
        {"shift-\u2318", F::shift},
        {"cmd-cmd", F::command},
        {"\u2318\u2318", F::command},
        {"COMMAND--control", F::command | F::control},
    };
    for (const Case& c : cases) EXPECT_EQ(qmmac::modifierFlagsFromString(c.text), c.expected) << c.text;
}

// The mask is 0xFFFF0000, which is 4294901760 unsigned; printed as a signed 32-bit number it would
// be -65536.
TEST(ModifierFlagsTest, theValuesPrintAsNineLinesWithTheMaskUnsigned) {
    testing::internal::CaptureStdout();
    qmmac::debug_PrintValues();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out,
              "NSEvent.ModifierFlags.CapsLock = 65536\n"
              "NSEvent.ModifierFlags.ShiftKeyMask = 131072\n"
              "NSEvent.ModifierFlags.ControlKeyMask = 262144\n"
              "NSEvent.ModifierFlags.Option = 524288\n"
              "NSEvent.ModifierFlags.CommandKeyMask = 1048576\n"
              "NSEvent.ModifierFlags.NumericPadKeyMask = 2097152\n"
              "NSEvent.ModifierFlags.HelpKeyMask = 4194304\n"
              "NSEvent.ModifierFlags.FunctionKeyMask = 8388608\n"
              "NSEvent.ModifierFlags.DeviceIndependentFlagsMask = 4294901760\n");
}

}  // namespace
