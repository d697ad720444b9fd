// Stand-in for String(bytes:encoding:) with the encodings that font tables use:
// Mac OS Roman (Macintosh-platform names), ISO Latin 1 (PostScript glyph names) and
// UTF-16 big-endian (Unicode- and Windows-platform names). Every byte sequence decodes;
// UTF-16 units that do not pair up become U+FFFD and an odd last byte is dropped.
// Not covered: the other legacy Mac and Windows code pages, encoding back to bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace text {

std::string fromMacRoman(std::span<const std::uint8_t> bytes);
std::string fromLatin1(std::span<const std::uint8_t> bytes);
std::string fromUtf16BigEndian(std::span<const std::uint8_t> bytes);

}  // namespace text
