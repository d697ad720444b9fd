/*
 * Converts between UTF-8 bytes, scalars and UTF-16 units. Multi-byte sequences are decoded by
 * decodeRaw, whose negative answer means failure to isValidUtf8 and becomes U+FFFD in decodeAt,
 * which nextScalar and repairUtf8 use. Encoding goes through appendScalar, so its replacement of
 * non-scalars holds for the string builders too. The functions share no state; a walk is carried
 * by the caller's byte offset.
 */
#include "text/Utf8.h"

#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace text {

namespace {

// Decodes one sequence with ICU's macro (which indexes with int32_t, so it sees a short
// window); answers a negative value for an ill-formed subpart, which it skips.
UChar32 decodeRaw(std::string_view text, std::size_t& at) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const std::size_t remaining = text.size() - at;
    // A sequence has at most four bytes, so a window of eight does not cut one short. The caller
    // must keep `at` below the text's size.
    const auto length = static_cast<std::int32_t>(remaining > 8 ? 8 : remaining);
    const std::uint8_t* start = bytes + at;
    std::int32_t i = 0;
    UChar32 c = 0;
    U8_NEXT(start, i, length, c);
    // U8_NEXT consumes at least one byte, also on failure, and that is what ends the loops over a
    // text.
    at += static_cast<std::size_t>(i);
    return c;
}

Scalar decodeAt(std::string_view text, std::size_t& at) {
    const UChar32 c = decodeRaw(text, at);
    return c < 0 ? replacementCharacter : static_cast<Scalar>(c);
}

}  // namespace

bool isValidUtf8(std::string_view bytes) {
    std::size_t at = 0;
    while (at < bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) < 0x80) {
            ++at;
            continue;
        }
        if (decodeRaw(bytes, at) < 0) return false;
    }
    return true;
}

std::string repairUtf8(std::string_view bytes) {
    if (isValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    // A replaced byte grows to three, so the result can outgrow this reserve: 61 FF 62 becomes 61
    // EF BF BD 62.
    out.reserve(bytes.size() + 8);
    std::size_t at = 0;
    while (at < bytes.size()) appendScalar(out, decodeAt(bytes, at));
    return out;
}

void appendScalar(std::string& out, Scalar scalar) {
    // Surrogates are replaced here, before the three-byte branch could encode them.
    if (!isScalar(scalar)) scalar = replacementCharacter;
    if (scalar < 0x80) {
        out.push_back(static_cast<char>(scalar));
    } else if (scalar < 0x800) {
        // U+00E9 gives C3 A9: 0xE9 >> 6 is 3, and the low six bits are 0x29.
        out.push_back(static_cast<char>(0xC0 | (scalar >> 6)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else if (scalar < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (scalar >> 12)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    } else {
        // U+1F310 gives F0 9F 8C 90.
        out.push_back(static_cast<char>(0xF0 | (scalar >> 18)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((scalar >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (scalar & 0x3F)));
    }
}

std::string stringFromScalar(Scalar scalar) {
    std::string out;
    appendScalar(out, scalar);
    return out;
}

std::string stringFromScalars(std::u32string_view scalars) {
    std::string out;
    out.reserve(scalars.size());
    for (Scalar s : scalars) appendScalar(out, s);
    return out;
}

Scalar nextScalar(std::string_view text, std::size_t& at) {
    // Reads without a bounds check, so `at` must be below the text's size.
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
        ++at;
        return byte;
    }
    return decodeAt(text, at);
}

std::u32string scalars(std::string_view text) {
    std::u32string out;
    // Each scalar uses up at least one byte, so the byte count is enough room.
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) out.push_back(nextScalar(text, at));
    return out;
}

std::size_t scalarCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++count) nextScalar(text, at);
    return count;
}

std::u16string utf16(std::string_view text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const Scalar c = nextScalar(text, at);
        if (c < 0x10000) {
            out.push_back(static_cast<char16_t>(c));
        } else {
            // U+1F310 becomes the pair D83C DF10.
            out.push_back(static_cast<char16_t>(U16_LEAD(c)));
            out.push_back(static_cast<char16_t>(U16_TRAIL(c)));
        }
    }
    return out;
}

std::string fromUtf16(std::u16string_view units) {
    std::string out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // The bound is tested before the next unit is read, so a lead at the very end counts as
        // unpaired.
        if (U16_IS_LEAD(u) && i + 1 < units.size() && U16_IS_TRAIL(units[i + 1])) {
            appendScalar(out, static_cast<Scalar>(U16_GET_SUPPLEMENTARY(u, units[i + 1])));
            ++i;
        } else {
            // One unit is consumed here, so the unit after a lone lead is still read by itself:
            // D83C 0041 gives U+FFFD and "A".
            appendScalar(out, U16_IS_SURROGATE(u) ? replacementCharacter : static_cast<Scalar>(u));
        }
    }
    return out;
}

bool isAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

}  // namespace text
