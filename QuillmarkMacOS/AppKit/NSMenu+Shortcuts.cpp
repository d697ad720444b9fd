/*
 * Gathers the key equivalents of a menu tree into a set and prints them as a report. The set
 * serves twice: copied into a vector it gives the sorted list of used shortcuts, and as it is it
 * answers whether a character is taken under a given modifier combination.
 */
#include "QuillmarkMacOS/AppKit/NSMenu+Shortcuts.h"

#include "text/CaseMapping.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace qmmac {

namespace {

// Fills one set through the whole recursion. An item with a submenu is only descended into, so a
// key equivalent of its own is not recorded.
void collect(const ns::Menu& menu, std::unordered_set<MenuShortcut>& into) {
    for (const auto& item : menu.items()) {
        if (item->hasSubmenu()) {
            collect(*item->submenu(), into);
            continue;
        }
        if (item->keyEquivalent.empty()) continue;
        into.insert({item->keyEquivalent, fromNSEventModifierFlags(item->keyEquivalentModifierMask), item->title()});
    }
}

void printLine(const std::string& line) { std::printf("%s\n", line.c_str()); }

}  // namespace

std::unordered_set<MenuShortcut> collectShortcuts(const ns::Menu& menu) {
    std::unordered_set<MenuShortcut> shortcuts;
    collect(menu, shortcuts);
    return shortcuts;
}

void debug_printShortcutInfos(const ns::Menu& menu) {
    const auto collected = collectShortcuts(menu);
    // The set has no fixed order, so the records are copied to be sorted by key and, for the same
    // key, by modifier symbols.
    std::vector<MenuShortcut> sorted(collected.begin(), collected.end());
    std::stable_sort(sorted.begin(), sorted.end(), [](const MenuShortcut& a, const MenuShortcut& b) {
        if (a.key == b.key) return text::scalars(a.modifiersSymbolsString()) < text::scalars(b.modifiersSymbolsString());
        return text::scalars(text::lowercased(a.key)) < text::scalars(text::lowercased(b.key));
    });
    printLine("Current Menu Shortcuts:");
    printLine(std::string(23, '='));
    for (const MenuShortcut& s : sorted) printLine(s.description());
    printLine("Available Menu Shortcuts:");
    printLine(std::string(25, '='));
    using K = QuillmarkModifierKey;
    // The modifier sets are compared as a whole, and none of them contains shift.
    const std::pair<const char*, std::set<K>> combinations[] = {
        {"Command: ", {K::command}},
        {"Command+Alternate: ", {K::command, K::alternate}},
        {"Command+Control: ", {K::command, K::control}},
        {"Command+Alternate+Control: ", {K::command, K::alternate, K::control}},
        {"Alternate+Control: ", {K::alternate, K::control}},
    };
    static constexpr std::string_view characters = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    for (const auto& [label, modifiers] : combinations) {
        std::string line = label;
        for (char c : characters)
            if (!collected.count(MenuShortcut{std::string(1, c), modifiers, std::nullopt})) line += c;
        printLine(line);
    }
    std::fflush(stdout);
}

}  // namespace qmmac
