#include "QuillmarkAll/text/String+FourCC.h"

#include "text/Characters.h"
#include "text/Utf8.h"

namespace qm {

std::uint32_t fourCharCode(std::string_view text) {
    std::string padded(text);
    if (text::scalarCount(text) <= 3) padded += "    ";
    // Texts of four or more scalars in fewer than four characters use the characters
    // they have.
    const auto end = text::byteOffset(padded, 4).value_or(padded.size());
    std::uint32_t code = 0;
    for (char32_t s : text::scalars(std::string_view(padded).substr(0, end))) code = (code << 8) | (s & 0xFF);
    return code;
}

std::string fourCharCodeString(std::uint32_t code) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) text::appendScalar(out, (code >> shift) & 0xFF);
    return out;
}

}  // namespace qm
