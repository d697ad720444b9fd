/*
 * Reads a colour from hexadecimal text by gathering the digits into one number, whose low 24 bits
 * go to fromRgb, and writes a colour's components out as text.
 */
#include "coregraphics/Color.h"

#include <fmt/format.h>

#include <limits>

namespace cg {

Color Color::fromHex(std::string_view hex) {
    std::string digits;
    for (char c : hex)
        if (c != '#') digits.push_back(c);
    // Foundation's scanner skips leading white space and an optional "0x"; an
    // overflowing number reads as the largest value.
    std::size_t i = digits.find_first_not_of(" \t\n\r");
    if (i == std::string::npos) return black();
    if (digits.compare(i, 2, "0x") == 0 || digits.compare(i, 2, "0X") == 0) i += 2;
    std::uint64_t value = 0;
    for (; i < digits.size(); ++i) {
        const char c = digits[i];
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else break;
        // Tested before the shift, which would push out any bit set in the top four.
        if (value > (std::numeric_limits<std::uint64_t>::max() >> 4)) {
            value = std::numeric_limits<std::uint64_t>::max();
            break;
        }
        value = (value << 4) | std::uint64_t(v);
    }
    // Only the last six digits count: "FF112233" gives 0x112233. An overflow, with all bits set,
    // gives white.
    return fromRgb(std::uint32_t(value & 0xffffff));
}

std::string Color::description() const {
    return fmt::format("Color({}, {}, {}, {})", red, green, blue, alpha);
}

}  // namespace cg
