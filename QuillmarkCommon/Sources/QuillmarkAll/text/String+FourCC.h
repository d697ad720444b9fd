// Four-character codes: the 32-bit tags of font tables and signatures ("sbix" is
// 0x73626978), most significant byte first.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// Short texts are padded with spaces; each scalar of the first four characters puts its
// low byte in (so only the last four scalars count when there are more).
std::uint32_t fourCharCode(std::string_view text);
// UInt32.string: the four bytes as four scalars U+0000 to U+00FF.
std::string fourCharCodeString(std::uint32_t code);

}  // namespace qm
