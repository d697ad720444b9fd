/*
 * Writes a text's scalars, UTF-8 bytes or UTF-16 units as numbers and reads hexadecimal lists
 * back. The writers that take a separator pass their units and a small formatting function to one
 * joining template, so they differ only in unit, digits and padding. Reading goes the other way:
 * split at the separator, strip the prefix, parse each number and give up at the first bad part.
 * The parsers report failure as an empty optional, while asking for the text or name of a single
 * scalar that has none ends in fatal.
 */
#include "QuillmarkAll/text/String+Scalars.h"

#include "QuillmarkAll/text/String+Padding.h"
#include "QuillmarkAll/text/String+Search.h"
#include "foundation/Fatal.h"
#include "text/Characters.h"
#include "text/ScalarNames.h"

#include <cstdio>
#include <fmt/format.h>

namespace qm {

namespace {

std::string hex(std::uint32_t value, bool uppercase) {
    return uppercase ? fmt::format("{:X}", value) : fmt::format("{:x}", value);
}

// The flag, rather than a test for empty output, decides on the separator, so an empty first piece
// is still followed by one. No values give an empty text.
template <typename Values, typename Piece>
std::string joinedPieces(const Values& values, std::string_view separator, Piece piece) {
    std::string out;
    bool first = true;
    for (auto v : values) {
        if (!first) out += separator;
        out += piece(v);
        first = false;
    }
    return out;
}

// UInt32(part, radix: 16): an optional "+" and at least one hex digit, within 32 bits.
std::optional<std::uint32_t> parseHex32(std::string_view part) {
    // Only one plus is taken off: "+" alone leaves no digits and "++1" leaves a plus, and
    // hexDigitsValue32 refuses both.
    if (!part.empty() && part[0] == '+') part.remove_prefix(1);
    return hexDigitsValue32(part);
}

std::string scalarOrStop(Int value) {
    // The upper bound is tested on the uncast value because the cast keeps only 32 bits: with a
    // wider Int, 0x100000041 would otherwise pass as 0x41.
    if (value < 0 || !text::isScalar(static_cast<std::uint32_t>(value)) || value > 0x10FFFF)
        fatal("Unexpectedly found nil while unwrapping an Optional value");
    return text::stringFromScalar(static_cast<text::Scalar>(value));
}

std::string listOf(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += items[i];
    }
    return out + "]";
}

template <typename Values>
std::string decimalList(const Values& values) {
    std::vector<std::string> items;
    for (auto v : values) items.push_back(std::to_string(static_cast<std::uint32_t>(v)));
    return listOf(items);
}

std::string quotedScalarList(std::string_view text) {
    std::vector<std::string> items;
    for (char32_t s : text::scalars(text)) items.push_back("\"" + text::stringFromScalar(s) + "\"");
    return listOf(items);
}

}  // namespace

std::optional<std::uint32_t> hexDigitsValue32(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(digit);
        // Tested after each digit, so value is at most 0xFFFFFFFF before the next multiplication
        // and the 64-bit sum cannot overflow, however long the text. Leading zeros do no harm:
        // "0000000041" gives 0x41.
        if (value > 0xFFFFFFFFu) return std::nullopt;
    }
    return static_cast<std::uint32_t>(value);
}

// The third argument is the separator here but the prefix in the two longer overloads; the number
// of arguments alone picks between them.
std::string scalarsHexRepresentation(std::string_view text, bool uppercase, std::string_view separator) {
    return scalarsHexRepresentation(text, uppercase, "", separator);
}

std::string scalarsHexRepresentation(std::string_view text, bool uppercase, std::string_view prefix,
                                     std::string_view separator) {
    return joinedPieces(text::scalars(text), separator,
                        [&](char32_t s) { return std::string(prefix) + hex(s, uppercase); });
}

std::string scalarsHexRepresentation(std::string_view text, bool uppercase, std::string_view prefix,
                                     std::string_view separator, std::string_view padding) {
    return joinedPieces(text::scalars(text), separator,
                        [&](char32_t s) { return std::string(prefix) + paddedLeft(hex(s, uppercase), padding); });
}

std::string utf8HexStringRepresentation(std::string_view text, bool uppercase, std::string_view prefix,
                                        std::string_view separator) {
    return joinedPieces(text, separator, [&](char c) {
        // The cast keeps a byte above 0x7F positive; as a signed char, 0xE9 would widen to
        // FFFFFFE9. A byte has at most two hex digits, hence the padding "00".
        return std::string(prefix) + paddedLeft(hex(static_cast<unsigned char>(c), uppercase), "00");
    });
}

std::string utf16HexStringRepresentation(std::string_view text, bool uppercase, std::string_view prefix,
                                         std::string_view separator) {
    // Works on UTF-16 units, so a scalar above U+FFFF gives two numbers: U+1F600 becomes D83D and
    // DE00.
    return joinedPieces(text::utf16(text), separator,
                        [&](char16_t u) { return std::string(prefix) + paddedLeft(hex(u, uppercase), "0000"); });
}

std::string scalarsHtmlEntitiesRepresentation(std::string_view text, std::string_view separator) {
    return joinedPieces(text::scalars(text), separator,
                        [](char32_t s) { return "&#" + std::to_string(static_cast<std::uint32_t>(s)) + ";"; });
}

std::string fromUint32s(const std::vector<std::uint32_t>& values, bool uppercase, std::string_view prefix,
                        std::string_view separator, std::string_view padding) {
    return joinedPieces(values, separator,
                        [&](std::uint32_t v) { return std::string(prefix) + paddedLeft(hex(v, uppercase), padding); });
}

std::string fromUint32s(const std::vector<std::uint32_t>& values, bool uppercase, std::string_view prefix,
                        std::string_view separator) {
    return joinedPieces(values, separator, [&](std::uint32_t v) { return std::string(prefix) + hex(v, uppercase); });
}

std::string makePlainString(UnicodeScalarView scalars) {
    std::string out;
    for (char32_t s : text::scalars(scalars.text)) out += "\\u{" + hex(s, false) + "}";
    return out;
}

std::string makeHexString(Utf8View bytes) {
    // Bytes are not padded here: a line feed is written "0xa", not "0x0a".
    return joinedPieces(bytes.text, " ", [](char c) { return "0x" + hex(static_cast<unsigned char>(c), false); });
}

// Each part must carry the prefix and hold a number, or the whole text gives none. With prefix
// "U+" and separator " ", "U+41 U+1F600" gives 65 and 128512. A trailing separator leaves an empty
// last part, which fails as well.
std::optional<std::vector<std::uint32_t>> uint32sFromHexString(std::string_view text, std::string_view prefix,
                                                               std::string_view separator) {
    std::vector<std::uint32_t> values;
    for (const auto& part : componentsSeparatedBy(text, separator)) {
        std::string_view digits = part;
        if (!prefix.empty()) {
            if (!digits.starts_with(prefix)) return std::nullopt;
            digits.remove_prefix(prefix.size());
        }
        const auto value = parseHex32(digits);
        if (!value) return std::nullopt;
        values.push_back(*value);
    }
    return values;
}

std::optional<std::string> stringFromScalarsHexString(std::string_view text, std::string_view prefix,
                                                      std::string_view separator) {
    const auto values = uint32sFromHexString(text, prefix, separator);
    if (!values) return std::nullopt;
    std::string out;
    // A surrogate such as D800 parses as a number but is left out here, so a well-formed list can
    // still give an empty text.
    for (std::uint32_t v : *values)
        if (text::isScalar(v)) text::appendScalar(out, static_cast<text::Scalar>(v));
    return out;
}

std::string detail::integerText(std::uint64_t magnitude, bool negative, int radix, bool uppercase, Int minimumLength) {
    // The bounds keep the index below within the 36 digits, and a radix of 1 would never bring the
    // magnitude down to zero.
    precondition(radix >= 2 && radix <= 36, "Radix must be between 2 and 36");
    const char* digits = uppercase ? "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ" : "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string reversed;
    // The body runs once even for zero, which therefore gives "0". Digits come out lowest first:
    // 10 in radix 2 collects 0, 1, 0, 1 and is turned round to "1010".
    do {
        reversed.push_back(digits[magnitude % static_cast<unsigned>(radix)]);
        magnitude /= static_cast<unsigned>(radix);
    } while (magnitude > 0);
    if (negative) reversed.push_back('-');
    std::string out(reversed.rbegin(), reversed.rend());
    // Compared as signed numbers, so a negative minimum pads nothing. The minus sign counts
    // towards the length: "-5" with a minimum of 4 gets two zeros.
    if (minimumLength > static_cast<Int>(out.size())) out.insert(0, static_cast<std::size_t>(minimumLength) - out.size(), '0');
    return out;
}

std::string stringFromAscii(Int value) { return scalarOrStop(value); }
std::string stringFromLatin1(Int value) { return scalarOrStop(value); }

std::string unicodeName(text::Scalar scalar) {
    const auto name = text::scalarName(scalar);
    if (!name) fatal("Unexpectedly found nil while unwrapping an Optional value");
    return *name;
}

std::string unicodeName(std::string_view text) {
    // The char32_t argument selects the scalar overload, so a single scalar without a name stops
    // the whole call, unlike in unicodeNames.
    return joinedPieces(text::scalars(text), ",", [](char32_t s) { return unicodeName(s); });
}

std::vector<std::string> unicodeNames(std::string_view text, const std::set<std::string>& ignoredNames,
                                      const std::set<std::string>& ignoredCodePointNamePrefixes) {
    std::vector<std::string> names;
    const bool filter = !ignoredNames.empty() || !ignoredCodePointNamePrefixes.empty();
    for (char32_t s : text::scalars(text)) {
        const auto name = text::scalarName(s);
        // A scalar the transform cannot name stays as it stands, as the transform leaves it.
        std::string n = name ? *name : text::stringFromScalar(s);
        // A name is dropped when it equals an ignored name or begins with an ignored prefix. An
        // empty prefix drops everything, since every text starts with it.
        if (filter) {
            if (ignoredNames.contains(n)) continue;
            bool prefixed = false;
            for (const auto& p : ignoredCodePointNamePrefixes) prefixed = prefixed || n.starts_with(p);
            if (prefixed) continue;
        }
        names.push_back(std::move(n));
    }
    return names;
}

// The joiner and the selector have one fixed name each. Skin-tone modifiers and regional
// indicators are families whose names differ after a shared start, as in "REGIONAL INDICATOR
// SYMBOL LETTER A", so they go by prefix.
std::vector<std::string> unicodeNamesEmojiFiltered(std::string_view text) {
    return unicodeNames(text, {"ZERO WIDTH JOINER", "VARIATION SELECTOR-16"}, {"EMOJI MODIFIER", "REGIONAL INDICATOR SYMBOL"});
}

void debug_print(std::string_view text) {
    const auto chars = text::characterViews(text);
    std::string out = fmt::format("Debug Printing String \"{}\": {}\n", text, chars.size());
    out += "\t.utf8: " + decimalList(std::vector<unsigned char>(text.begin(), text.end())) + "\n";
    out += "\t.utf16: " + decimalList(text::utf16(text)) + "\n";
    out += "\t.unicodeScalars: " + quotedScalarList(text) + "\n";
    for (std::size_t i = 0; i < chars.size(); ++i)
        out += fmt::format("\tChar {}: {} with scalars {}\n", i, chars[i], quotedScalarList(chars[i]));
    // Positions at every character offset up to the end, at most 100000 of them.
    const std::size_t positions = std::min<std::size_t>(chars.size() + 1, 100000);
    std::vector<std::string> offsetsText;
    for (std::size_t i = 0; i < positions; ++i) offsetsText.push_back(std::to_string(i));
    out += fmt::format("\t{} indexes: {}\n", positions, listOf(offsetsText));
    // The last position is the end of the text or the cap and is not looked up, which keeps
    // chars[i] in range. An empty text has the one position 0 and prints no line here.
    for (std::size_t i = 0; i + 1 < positions; ++i)
        out += fmt::format("eo {}: {} {}\n", i, chars[i], quotedScalarList(chars[i]));
    out += fmt::format("indexes.last! = {}\n", positions - 1);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fflush(stdout);
}

}  // namespace qm
