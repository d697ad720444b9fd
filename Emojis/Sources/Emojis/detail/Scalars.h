// Scalar-level text helpers the emoji value types need: UTF-8 to scalars and back,
// and the lady-beetle substitute for values that are no Unicode scalar.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace emojis::detail {

inline constexpr std::uint32_t ladyBeetle = 0x1F41E;

constexpr bool isUnicodeScalar(std::uint64_t v) { return v < 0x110000 && (v < 0xD800 || v > 0xDFFF); }

// The scalar values of a UTF-8 text; malformed bytes read as U+FFFD.
std::vector<std::uint32_t> scalarsOf(std::string_view utf8);

// The UTF-8 text of scalar values; a value that is no scalar becomes U+1F41E.
std::string textOf(const std::vector<std::uint32_t>& values);
void appendScalar(std::string& out, std::uint32_t value);

// Reads "1f600-fe0f": absent when a piece is no hexadecimal 32-bit number (letters in
// either case, an optional leading plus sign). Values that are no Unicode scalar are
// dropped, so "110000" reads as an empty list.
std::optional<std::vector<std::uint32_t>> parseScalarsHex(std::string_view text);

// One hexadecimal 32-bit number, the whole text; absent otherwise.
std::optional<std::uint32_t> parseHex32(std::string_view text, bool allowPlus);

}  // namespace emojis::detail
