/*
 * Backs the byte helpers with the fatal exit shared by reads past a span, a hex dump, and two
 * Unicode conversions. The dump checks its whole length once, so its loop can index the span
 * directly. The conversions report unusable input as an empty optional instead of stopping.
 */
#include "QuillmarkAll/grids/UnalignedReads.h"

#include <cerrno>
#include <cstdlib>

namespace qm {

namespace detail {

void loadOutOfBounds(std::size_t offset, std::size_t size, std::size_t length, std::source_location where) {
    fatal("byte read out of bounds: " + std::to_string(size) + " bytes at offset " + std::to_string(offset) +
              " of " + std::to_string(length),
          where);
}

}  // namespace detail

std::string makeHexString(ByteSpan bytes, std::size_t length, std::optional<int>, bool uppercased,
                          std::source_location where) {
    if (length > bytes.size()) detail::loadOutOfBounds(0, length, bytes.size(), where);
    const char* digits = uppercased ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    text.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0xF];
    }
    return text;
}

std::optional<std::string> regionalIndicatorLetter(char32_t scalar) {
    if (scalar < 0x1F1E6 || scalar > 0x1F1FF) return std::nullopt;
    // U+1F1E9 lies 3 past the first symbol, so it gives "D".
    return std::string(1, char('A' + (scalar - 0x1F1E6)));
}

std::optional<char32_t> fromNumericString(std::string_view text, int base) {
    // strtoul needs a terminated text; the copy also keeps it from reading past the view.
    const std::string copy(text);
    errno = 0;
    const unsigned long value = std::strtoul(copy.c_str(), nullptr, base);
    if (errno == EINVAL) return std::nullopt;  // a base strtoul does not know
    // Overflow needs no test of its own: strtoul then returns ULONG_MAX, which is above 0x10FFFF.
    // The second range holds the surrogates, which are not scalar values.
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
    return static_cast<char32_t>(value);
}

}  // namespace qm
