// A keyboard shortcut: one key by its virtual key code and the modifier keys held with
// it, written as a raw text ("shft-cmd,0") and read back, and shown as glyphs or words.
// SpecialGlyphs names the glyphs shown for keys that print nothing.
#pragma once

#include "QuillmarkMacOS/AppKit/NSEventModifierFlags+Quillmark.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ns {
class Event;
}

namespace qmmac {

enum class SpecialGlyphs : char32_t {
    eject = U'\u23CF',
    clear = U'\u2715',
    deleteLeft = U'\u232B',
    deleteRight = U'\u2326',
    leftArrow = U'\u2190',
    rightArrow = U'\u2192',
    upArrow = U'\u2191',
    downArrow = U'\u2193',
    escape = U'\u238B',
    help = U'?',
    pageDown = U'\u21DF',
    pageUp = U'\u21DE',
    tabRight = U'\u21E5',
    return_ = U'\u2305',
    returnR2L = U'\u21A9',
    padClear = U'\u2327',
    northwestArrow = U'\u2196',
    southeastArrow = U'\u2198',
};

// SpecialGlyphs(rawValue:): the case of a glyph, or none.
std::optional<SpecialGlyphs> specialGlyph(char32_t glyph);
// The glyph as UTF-8.
std::string rawValue(SpecialGlyphs glyph);

struct Shortcut {
    std::int64_t keyCode = 0;
    ModifierFlags modifierFlags = 0;

    Shortcut() = default;
    Shortcut(std::int64_t keyCode, ModifierFlags modifierFlags) : keyCode(keyCode), modifierFlags(modifierFlags) {}
    // The event's key code and its flags reduced to the standard four.
    explicit Shortcut(const ns::Event& event);
    // "<medium modifier text>,<key code>", blanks around the pieces allowed.
    static std::optional<Shortcut> fromRawString(std::string_view rawString);

    std::string rawString() const;
    std::string asStringSymbols() const;
    std::string asStringMedium() const;
    std::string asStringLong() const;
    // "Shortcut(⇧⌘A, keyCode=0)", "<>" for a key without a symbol.
    std::string description() const;
    // The key's symbol as the layout gives it (not upper-cased); may be absent.
    std::optional<std::string> keyCodeString() const;

    friend bool operator==(const Shortcut&, const Shortcut&) = default;
};

}  // namespace qmmac

template <>
struct std::hash<qmmac::Shortcut> {
    std::size_t operator()(const qmmac::Shortcut& s) const noexcept;
};
