// Scalar-level text helpers the emoji value types need: UTF-8 to scalars and back,
// and the lady-beetle substitute for values that are no Unicode scalar.
#pragma once

#include <cstdint>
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


}  // namespace emojis::detail
