// Integers of any width read from arbitrary byte positions in little- or big-endian
// order, a hexadecimal dump, and two conversions of Unicode scalar values. The reads take
// the bytes as a span and check every access against it: they read font files, whose
// offsets come from the file itself.
#pragma once

#include "foundation/Fatal.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace qm {

using ByteSpan = std::span<const std::uint8_t>;

namespace detail {

template <std::integral T, bool bigEndian>
std::optional<T> load(ByteSpan bytes, std::size_t offset) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
    using U = std::make_unsigned_t<T>;
    U value = 0;
    for (std::size_t k = 0; k < sizeof(T); ++k) {
        const std::size_t shift = bigEndian ? (sizeof(T) - 1 - k) * 8 : k * 8;
        value = U(value | (U(bytes[offset + k]) << shift));
    }
    return static_cast<T>(value);  // two's complement for signed types
}

[[noreturn]] void loadOutOfBounds(std::size_t offset, std::size_t size, std::size_t length,
                                  std::source_location where);

}  // namespace detail

// The sizeof(T) bytes at the offset, or nothing when they do not all lie in the span.
template <std::integral T>
std::optional<T> tryLoad_unaligned(ByteSpan bytes, std::size_t offset) {
    return detail::load<T, false>(bytes, offset);
}

template <std::integral T>
std::optional<T> tryLoad_unaligned_bigEndian(ByteSpan bytes, std::size_t offset) {
    return detail::load<T, true>(bytes, offset);
}

// The same for callers that checked the length first: a read past the end stops the
// process instead of touching memory beyond the span.
template <std::integral T>
T load_unaligned(ByteSpan bytes, std::size_t offset, std::source_location where = std::source_location::current()) {
    if (auto v = tryLoad_unaligned<T>(bytes, offset)) return *v;
    detail::loadOutOfBounds(offset, sizeof(T), bytes.size(), where);
}

template <std::integral T>
T load_unaligned_bigEndian(ByteSpan bytes, std::size_t offset,
                           std::source_location where = std::source_location::current()) {
    if (auto v = tryLoad_unaligned_bigEndian<T>(bytes, offset)) return *v;
    detail::loadOutOfBounds(offset, sizeof(T), bytes.size(), where);
}

// The first `length` bytes as two hex digits each, without separators; a length beyond the
// span stops the process. The block size is accepted and, as on the platform, has no effect.
std::string makeHexString(ByteSpan bytes, std::size_t length, std::optional<int> blockSize = std::nullopt,
                          bool uppercased = false, std::source_location where = std::source_location::current());

// "A" to "Z" for the regional indicator symbols U+1F1E6 to U+1F1FF; nothing otherwise.
std::optional<std::string> regionalIndicatorLetter(char32_t scalar);

// The text read as an unsigned number by strtoul's rules in the given base; the scalar
// when that value is a Unicode scalar value, nothing otherwise.
std::optional<char32_t> fromNumericString(std::string_view text, int base);

}  // namespace qm
