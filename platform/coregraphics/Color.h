// Stand-in for CGColor and the drawing side of NSColor: one colour as red, green, blue
// and alpha components between 0 and 1 in the device RGB space (taken as sRGB, the
// space cairo composites in). Covers the constructors the system uses (components,
// grey, hexadecimal text, 0xRRGGBB integers) and the few named system colours it
// draws with, in their light-appearance values. Not covered: colour spaces, catalogue
// and dynamic colours, colour conversion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cg {

struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    constexpr Color() = default;
    constexpr Color(double r, double g, double b, double a = 1) : red(r), green(g), blue(b), alpha(a) {}

    // CGColor(gray:alpha:).
    static constexpr Color grey(double white, double alpha = 1) { return {white, white, white, alpha}; }
    // Bytes 2, 1 and 0 of 0xRRGGBB, each divided by 255.
    static constexpr Color fromRgb(std::uint32_t rgb, double alpha = 1) {
        return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
    }
    // Six hexadecimal digits "RRGGBB"; every "#" is removed first and the rest is read
    // as one hexadecimal number from its leading digits (no digits read as 0, black).
    static Color fromHex(std::string_view hex);

    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color lightGray() { return grey(2.0 / 3.0); }
    static constexpr Color systemBlue() { return fromRgb(0x007AFF); }
    static constexpr Color systemYellow() { return fromRgb(0xFFCC00); }

    constexpr Color withAlpha(double a) const { return {red, green, blue, a}; }

    std::string description() const;  // "Color(r, g, b, a)"
    friend constexpr bool operator==(const Color&, const Color&) = default;
};

}  // namespace cg
