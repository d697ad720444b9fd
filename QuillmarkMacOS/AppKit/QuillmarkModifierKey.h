// The modifier keys of the menu-shortcut listing: an enumeration of its own, with
// glyphs and fixed-width column names, and one menu key equivalent as a record.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

namespace qmmac {

enum class QuillmarkModifierKey : int { command = 0, shift = 1, alternate = 2, control = 3, function = 4 };

// A raw value outside 0…4 gives none.
std::optional<QuillmarkModifierKey> modifierKey(int rawValue);
std::string glyph(QuillmarkModifierKey key);
// "Command", "Shift", "Altenate", "Control", "Function".
std::string columnName(QuillmarkModifierKey key);
// Command, shift, option, control and function; the other flags are dropped.
std::set<QuillmarkModifierKey> fromNSEventModifierFlags(std::uint64_t flags);
// Five columns (a name, or as many blanks) joined with "-": always 39 characters.
std::string string(const std::set<QuillmarkModifierKey>& keys);

struct MenuShortcut {
    std::string key;
    std::set<QuillmarkModifierKey> modifiers;
    std::optional<std::string> menuTitle;

    // The glyphs in raw-value order: command and shift give "⌘⇧".
    std::string modifiersSymbolsString() const;
    // "\"s\"+<columns> -> Save".
    std::string description() const;

    // The title takes no part.
    friend bool operator==(const MenuShortcut& a, const MenuShortcut& b) {
        return a.key == b.key && a.modifiers == b.modifiers;
    }
    // By glyph text, then by lower-cased key.
    friend bool operator<(const MenuShortcut& a, const MenuShortcut& b);
    friend bool operator>(const MenuShortcut& a, const MenuShortcut& b) { return b < a; }
    friend bool operator<=(const MenuShortcut& a, const MenuShortcut& b) { return !(b < a); }
    friend bool operator>=(const MenuShortcut& a, const MenuShortcut& b) { return !(a < b); }
};

}  // namespace qmmac

template <>
struct std::hash<qmmac::MenuShortcut> {
    std::size_t operator()(const qmmac::MenuShortcut& s) const noexcept;
};
