/*
 * Checks how menu shortcuts are described, compared, collected from a menu tree and listed with
 * the characters still free. The tests build small menus with one helper and compare the printed
 * lines. Shortcuts are kept in an ordered set, so their comparison decides both which duplicates
 * vanish and how the listing is sorted.
 */
#include "QuillmarkMacOS/AppKit/NSMenu+Quillmark.h"
#include "QuillmarkMacOS/AppKit/NSMenu+Shortcuts.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

namespace F = ns::ModifierFlags;
using K = qmmac::QuillmarkModifierKey;
using qmmac::MenuShortcut;

// The action does nothing, as only the key and the mask matter here. Without a mask the item gets
// plain Command.
std::shared_ptr<ns::MenuItem> item(ns::Menu& menu, const std::string& title, const std::string& key,
                                   std::uint64_t mask = F::command) {
    auto i = qmmac::addItem(menu, title, {title + ":", [](const std::shared_ptr<ns::MenuItem>&) {}});
    i->keyEquivalent = key;
    i->keyEquivalentModifierMask = mask;
    return i;
}

std::vector<std::string> printedShortcuts(const ns::Menu& menu) {
    return bvtest::printedLines([&] { qmmac::debug_printShortcutInfos(menu); });
}

// Digits, then small letters, then capitals: the exact order in which the listing prints free
// characters.
const std::string all62 = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

TEST(MenuShortcutsTest, modifierKeysHaveGlyphsColumnsAndAnOrder) {
    EXPECT_EQ(qmmac::modifierKey(5), std::nullopt);
    EXPECT_EQ(qmmac::modifierKey(2), K::alternate);
    // Each missing key leaves blanks as wide as its name, so the columns line up. The widths 7, 5,
    // 8, 7 and 8 plus four dashes make the 39 characters checked below.
    EXPECT_EQ(qmmac::string({}), std::string(7, ' ') + "-" + std::string(5, ' ') + "-" + std::string(8, ' ') + "-" +
                                     std::string(7, ' ') + "-" + std::string(8, ' '));
    EXPECT_EQ(qmmac::string({K::command, K::shift, K::alternate, K::control, K::function}),
              "Command-Shift-Altenate-Control-Function");
    EXPECT_EQ(qmmac::string({K::control, K::command}).size(), 39u);
    // Caps Lock and Help have no modifier key of their own and are dropped.
    EXPECT_EQ(qmmac::fromNSEventModifierFlags(F::command | F::option | F::capsLock | F::help),
              (std::set<K>{K::command, K::alternate}));

    const MenuShortcut plain{"z", {}, std::nullopt}, commandShift{"s", {K::command, K::shift}, "Save"};
    EXPECT_EQ(commandShift.modifiersSymbolsString(), "\u2318\u21E7");
    // The glyph order is fixed, whatever order the keys are given in.
    EXPECT_EQ((MenuShortcut{"x", {K::control, K::alternate}, {}}).modifiersSymbolsString(), "\u2325\u2303");
    // The modifiers weigh more than the character here: "z" without any sorts before "s" with two.
    EXPECT_LT(plain, commandShift);
    EXPECT_EQ(commandShift.description(), "\"s\"+Command-Shift-" + std::string(8, ' ') + "-" + std::string(7, ' ') +
                                              "-" + std::string(8, ' ') + " -> Save");
    // The menu title takes no part in equality, but the case of the character does.
    EXPECT_EQ(commandShift, (MenuShortcut{"s", {K::shift, K::command}, "Other"}));
    EXPECT_NE(commandShift, (MenuShortcut{"S", {K::shift, K::command}, "Save"}));
}

TEST(MenuShortcutsTest, collectingWalksSubmenusAndKeepsTheFirstOfEqualRecords) {
    auto main = ns::Menu::make("Main");
    auto file = ns::Menu::make("File");
    item(*file, "Quit", "q");
    // Same key and mask as the item before it, so the set already holds an equal record and keeps
    // the earlier title.
    item(*file, "Quit Again", "q");
    auto fileItem = qmmac::addSubMenuItem(*main, file);
    fileItem->keyEquivalent = "f";  // an item with a submenu gives nothing of its own
    const auto shortcuts = qmmac::collectShortcuts(*main);
    ASSERT_EQ(shortcuts.size(), 1u);
    EXPECT_EQ(shortcuts.begin()->menuTitle, "Quit");
}

TEST(MenuShortcutsTest, theListingShowsUsedShortcutsAndTheFreeCharacters) {
    auto empty = ns::Menu::make("Empty");
    // A separator has no shortcut, so the used part stays empty and each modifier combination
    // offers all 62 characters.
    qmmac::addSeparatorItem(*empty);
    const auto none = printedShortcuts(*empty);
    const std::vector<std::string> expected = {
        "Current Menu Shortcuts:",     std::string(23, '='),
        "Available Menu Shortcuts:",   std::string(25, '='),
        "Command: " + all62,           "Command+Alternate: " + all62,
        "Command+Control: " + all62,   "Command+Alternate+Control: " + all62,
        "Alternate+Control: " + all62,
    };
    EXPECT_EQ(none, expected);

    auto menu = ns::Menu::make("Main");
    item(*menu, "Big A", "A");
    item(*menu, "Copy", "c");
    item(*menu, "Paste Style", "v", F::command | F::option);
    const auto lines = printedShortcuts(*menu);
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[2].rfind("\"A\"+Command", 0), 0u);
    EXPECT_EQ(lines[3].rfind("\"c\"+Command", 0), 0u);
    EXPECT_EQ(lines[4].rfind("\"v\"+Command", 0), 0u);
    std::string withoutAc = all62;
    // Capital and small letters are separate characters: "A" is used up while "a" stays free.
    withoutAc.erase(withoutAc.find('A'), 1);
    withoutAc.erase(withoutAc.find('c'), 1);
    EXPECT_EQ(lines[7], "Command: " + withoutAc);
    std::string withoutV = all62;
    withoutV.erase(withoutV.find('v'), 1);
    EXPECT_EQ(lines[8], "Command+Alternate: " + withoutV);
}

}  // namespace
