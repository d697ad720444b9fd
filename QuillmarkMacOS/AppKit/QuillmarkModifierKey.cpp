/*
 * Translates modifier keys between raw numbers, event flags, glyphs and column names, all from one
 * constant table. Lookups by key index the table, while reading flags and writing the fixed-width
 * columns walk it in order. A menu shortcut builds on both: its glyph text also serves as its
 * first sort key.
 */
#include "QuillmarkMacOS/AppKit/QuillmarkModifierKey.h"

#include "appkit/Event.h"
#include "text/CaseMapping.h"
#include "text/Utf8.h"

namespace qmmac {

namespace {

struct KeyInfo {
    QuillmarkModifierKey key;
    std::uint64_t flag;
    const char* glyph;
    const char* column;
};

// The rows must stand in the order of the enumeration's values, because info() uses the value as
// an index; a moved row would give one key the glyph of another.
constexpr KeyInfo infos[] = {
    {QuillmarkModifierKey::command, ns::ModifierFlags::command, "\u2318", "Command"},
    {QuillmarkModifierKey::shift, ns::ModifierFlags::shift, "\u21E7", "Shift"},
    {QuillmarkModifierKey::alternate, ns::ModifierFlags::option, "\u2325", "Altenate"},
    {QuillmarkModifierKey::control, ns::ModifierFlags::control, "\u2303", "Control"},
    {QuillmarkModifierKey::function, ns::ModifierFlags::function, "F", "Function"},
};

const KeyInfo& info(QuillmarkModifierKey key) { return infos[int(key)]; }

}  // namespace

std::optional<QuillmarkModifierKey> modifierKey(int rawValue) {
    // Checked before the cast, so that the result is a valid index for info().
    if (rawValue < 0 || rawValue > 4) return std::nullopt;
    return QuillmarkModifierKey(rawValue);
}

std::string glyph(QuillmarkModifierKey key) { return info(key).glyph; }

std::string columnName(QuillmarkModifierKey key) { return info(key).column; }

std::set<QuillmarkModifierKey> fromNSEventModifierFlags(std::uint64_t flags) {
    std::set<QuillmarkModifierKey> keys;
    for (const KeyInfo& i : infos)
        if (flags & i.flag) keys.insert(i.key);
    return keys;
}

std::string string(const std::set<QuillmarkModifierKey>& keys) {
    std::string out;
    for (const KeyInfo& i : infos) {
        // The text is empty only before the first column, since a missing key still adds blanks.
        // Shift alone therefore gives seven blanks, "-Shift-" and then blank columns.
        if (!out.empty()) out += "-";
        const std::string name = i.column;
        out += keys.count(i.key) ? name : std::string(name.size(), ' ');
    }
    return out;
}

std::string MenuShortcut::modifiersSymbolsString() const {
    std::string out;
    for (QuillmarkModifierKey key : modifiers) out += glyph(key);  // a set of the enum runs in raw-value order
    return out;
}

std::string MenuShortcut::description() const {
    std::string out = "\"" + key + "\"+" + string(modifiers);
    if (menuTitle) out += " -> " + *menuTitle;
    return out;
}

bool operator<(const MenuShortcut& a, const MenuShortcut& b) {
    const std::u32string ga = text::scalars(a.modifiersSymbolsString()), gb = text::scalars(b.modifiersSymbolsString());
    // Shortcuts without modifiers come first, as their glyph text is empty. Shift (U+21E7) sorts
    // before command (U+2318).
    if (ga != gb) return ga < gb;
    return text::scalars(text::lowercased(a.key)) < text::scalars(text::lowercased(b.key));
}

}  // namespace qmmac

std::size_t std::hash<qmmac::MenuShortcut>::operator()(const qmmac::MenuShortcut& s) const noexcept {
    // Uses the key and only the number of modifiers. Equal shortcuts thus hash alike, while
    // command-S and shift-S share a hash and are told apart by ==. The title must stay out,
    // because equality ignores it.
    const std::size_t a = std::hash<std::string>()(s.key);
    return a ^ (s.modifiers.size() + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
}
