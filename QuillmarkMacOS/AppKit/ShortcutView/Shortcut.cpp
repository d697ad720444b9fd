/*
 * Implements the shortcut value: building it from a key event or raw text, and writing it as raw
 * text, glyphs or words. The modifier texts come from the flag helpers and the key texts from
 * ShortcutHelper, so what is shown follows the keyboard layout, while the raw text stores the bare
 * key code and does not.
 */
#include "QuillmarkMacOS/AppKit/ShortcutView/Shortcut.h"

#include "QuillmarkMacOS/AppKit/ShortcutView/ShortcutHelper.h"

#include "QuillmarkAll/text/String+Parsing.h"
#include "QuillmarkAll/text/String+Search.h"

#include "appkit/Event.h"
#include "text/CaseMapping.h"

#include <glib.h>

namespace qmmac {

namespace {

// specialGlyph finds only what is listed here, so a new enumerator has to be added to this list as
// well.
constexpr SpecialGlyphs allGlyphs[] = {
    SpecialGlyphs::eject,      SpecialGlyphs::clear,        SpecialGlyphs::deleteLeft, SpecialGlyphs::deleteRight,
    SpecialGlyphs::leftArrow,  SpecialGlyphs::rightArrow,   SpecialGlyphs::upArrow,    SpecialGlyphs::downArrow,
    SpecialGlyphs::escape,     SpecialGlyphs::help,         SpecialGlyphs::pageDown,   SpecialGlyphs::pageUp,
    SpecialGlyphs::tabRight,   SpecialGlyphs::return_,      SpecialGlyphs::returnR2L,  SpecialGlyphs::padClear,
    SpecialGlyphs::northwestArrow, SpecialGlyphs::southeastArrow,
};

// The key's symbol in capitals, empty when it has none.
std::string keyText(std::int64_t keyCode) {
    const auto symbol = ShortcutHelper::symbolsStringForKeyCode(keyCode);
    return symbol ? text::uppercased(*symbol) : std::string();
}

}  // namespace

std::optional<SpecialGlyphs> specialGlyph(char32_t glyph) {
    for (SpecialGlyphs g : allGlyphs)
        if (char32_t(g) == glyph) return g;
    return std::nullopt;
}

std::string rawValue(SpecialGlyphs glyph) {
    // g_unichar_to_utf8 writes at most six bytes and no terminating zero, so the string is built
    // from the returned length.
    char utf8[8];
    const int length = g_unichar_to_utf8(gunichar(glyph), utf8);
    return std::string(utf8, std::size_t(length));
}

Shortcut::Shortcut(const ns::Event& event)
    : keyCode(event.keyCode()), modifierFlags(reduceToStandardFour(event.modifierFlags())) {}

// "shft-cmd,0" splits into "shft-cmd" and "0" and gives key code 0. A text with no comma or with
// two of them is refused, as is a key code that is no integer.
std::optional<Shortcut> Shortcut::fromRawString(std::string_view rawString) {
    const auto pieces = qm::componentsSeparatedByStringTrimmed(rawString, ",", text::CharacterSet::whitespaces());
    if (pieces.size() != 2) return std::nullopt;
    const auto code = qm::makeInt(pieces[1]);
    if (!code) return std::nullopt;
    return Shortcut(*code, modifierFlagsFromString(pieces[0]));
}

std::string Shortcut::rawString() const { return asMediumString(modifierFlags) + "," + std::to_string(keyCode); }

std::string Shortcut::asStringSymbols() const { return asSymbolsString(modifierFlags) + keyText(keyCode); }

std::string Shortcut::asStringMedium() const { return asMediumString(modifierFlags) + "-" + keyText(keyCode); }

std::string Shortcut::asStringLong() const { return asLongString(modifierFlags) + "-" + keyText(keyCode); }

std::string Shortcut::description() const {
    // Only an absent symbol becomes "<>"; the empty text for ns::NotFound stays empty.
    const auto symbol = ShortcutHelper::symbolsStringForKeyCode(keyCode);
    return "Shortcut(" + asSymbolsString(modifierFlags) + (symbol ? text::uppercased(*symbol) : "<>") +
           ", keyCode=" + std::to_string(keyCode) + ")";
}

std::optional<std::string> Shortcut::keyCodeString() const { return ShortcutHelper::symbolsStringForKeyCode(keyCode); }

}  // namespace qmmac

// Equal shortcuts hash alike because only the two compared fields enter. The shifts of a make the
// mix depend on which value came first.
std::size_t std::hash<qmmac::Shortcut>::operator()(const qmmac::Shortcut& s) const noexcept {
    const std::size_t a = std::hash<std::int64_t>()(s.keyCode);
    const std::size_t b = std::hash<std::int64_t>()(qmmac::carbonInt(s.modifierFlags));
    return a ^ (b + 0x9e3779b97f4a7c15ull + (a << 6) + (a >> 2));
}
