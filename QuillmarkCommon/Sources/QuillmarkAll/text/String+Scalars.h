// Texts and the numbers behind them: scalars written as hexadecimal, decimal character
// references or escapes; UTF-8 and UTF-16 units in hexadecimal; texts and scalar lists
// read back from hexadecimal; integers in any radix with a minimum width; texts of one
// scalar; Unicode names of scalars; and a diagnostic dump of a text's views.
// Reading never stops: malformed text gives nothing.
#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "QuillmarkAll/text/TextForm.h"
#include "text/Utf8.h"

namespace qm {

// The scalar and UTF-8 views of a text, for the operations that the platform offers on
// those views rather than on the text.
struct UnicodeScalarView { std::string_view text; };
struct Utf8View { std::string_view text; };
inline UnicodeScalarView unicodeScalars(std::string_view text) { return {text}; }
inline Utf8View utf8(std::string_view text) { return {text}; }

std::string scalarsHexRepresentation(std::string_view text, bool uppercase, std::string_view separator);
std::string scalarsHexRepresentation(std::string_view text, bool uppercase, std::string_view prefix,
                                     std::string_view separator);
std::string scalarsHexRepresentation(std::string_view text, bool uppercase, std::string_view prefix,
                                     std::string_view separator, std::string_view padding);
std::string utf8HexStringRepresentation(std::string_view text, bool uppercase, std::string_view prefix,
                                        std::string_view separator);
std::string utf16HexStringRepresentation(std::string_view text, bool uppercase, std::string_view prefix,
                                         std::string_view separator);
std::string scalarsHtmlEntitiesRepresentation(std::string_view text, std::string_view separator);
std::string fromUint32s(const std::vector<std::uint32_t>& values, bool uppercase, std::string_view prefix,
                        std::string_view separator, std::string_view padding);
std::string fromUint32s(const std::vector<std::uint32_t>& values, bool uppercase, std::string_view prefix,
                        std::string_view separator);
// "\u{1f600}" per scalar, joined with nothing.
std::string makePlainString(UnicodeScalarView scalars);
// "0x" and the byte per byte, joined with single spaces.
std::string makeHexString(Utf8View bytes);

// The text whose scalars the receiver writes as prefixed hexadecimal numbers between
// separators; values that are no scalars are skipped. Nothing for malformed text.
std::optional<std::string> stringFromScalarsHexString(std::string_view text, std::string_view prefix,
                                                      std::string_view separator);
// The same numbers, scalars or not.
// The whole text as one hexadecimal number of at most 32 bits: digits of either case
// only, at least one; none for anything else or a larger value.
std::optional<std::uint32_t> hexDigitsValue32(std::string_view digits);

std::optional<std::vector<std::uint32_t>> uint32sFromHexString(std::string_view text, std::string_view prefix,
                                                               std::string_view separator);

namespace detail {
std::string integerText(std::uint64_t magnitude, bool negative, int radix, bool uppercase, Int minimumLength);
}

// String(_:radix:uppercase:minimumLength:): zeros go in front of the whole text, a minus
// sign included ("00-5").
template <std::integral T>
std::string stringFromInteger(T value, int radix = 10, bool uppercase = false, Int minimumLength = 0) {
    const bool negative = value < 0;
    const std::uint64_t magnitude = negative ? std::uint64_t(0) - static_cast<std::uint64_t>(value)
                                             : static_cast<std::uint64_t>(value);
    return detail::integerText(magnitude, negative, radix, uppercase, minimumLength);
}

// A text of the one scalar with that value; stops for a value that is no scalar.
std::string stringFromAscii(Int value);
std::string stringFromLatin1(Int value);

// GRINNING FACE; stops when the name transform gives nothing.
std::string unicodeName(text::Scalar scalar);
// The names of all scalars joined with ",".
std::string unicodeName(std::string_view text);
std::vector<std::string> unicodeNames(std::string_view text, const std::set<std::string>& ignoredNames,
                                      const std::set<std::string>& ignoredCodePointNamePrefixes);
// Without joiners, presentation selectors, skin-tone modifiers and regional indicators.
std::vector<std::string> unicodeNamesEmojiFiltered(std::string_view text);

// Writes the text's views to standard output, one line each.
void debug_print(std::string_view text);

}  // namespace qm
