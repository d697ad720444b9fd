// Stands in for the scalar, UTF-8 and UTF-16 views of the platform's Unicode string.
// Text is held as UTF-8 in std::string; bytes that come from outside (files, the
// environment, fonts) go through repairUtf8 once, so everything after that may assume
// well-formed UTF-8. Scalars are char32_t code points (surrogates never appear).
// Not covered: other encodings than UTF-8, UTF-16 and UTF-32.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

using Scalar = char32_t;

inline constexpr Scalar replacementCharacter = 0xFFFD;

// True for code points 0 to 0x10FFFF outside the surrogate block.
constexpr bool isScalar(std::uint32_t value) {
    return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view bytes);

// The bytes with every ill-formed sequence replaced by U+FFFD (one per maximal
// ill-formed subpart, as Unicode recommends). Well-formed input comes back unchanged.
std::string repairUtf8(std::string_view bytes);

// Appends the UTF-8 form of a scalar; a value that is not a scalar appends U+FFFD.
void appendScalar(std::string& out, Scalar scalar);
std::string stringFromScalar(Scalar scalar);
std::string stringFromScalars(std::u32string_view scalars);

// Decodes the scalar that starts at byte offset `at` and advances `at` past it.
// Ill-formed bytes decode as U+FFFD, so the walk always terminates.
Scalar nextScalar(std::string_view text, std::size_t& at);

std::u32string scalars(std::string_view text);
std::size_t scalarCount(std::string_view text);
std::u16string utf16(std::string_view text);
std::string fromUtf16(std::u16string_view units);

// Whether every byte is below 0x80.
bool isAscii(std::string_view text);

}  // namespace text
