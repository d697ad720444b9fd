// The utility library's colour operations on AppKit colours: constructors from packed
// integers, hexadecimal text, 0–255 components, HSB, CMYK and CIE L*a*b*; component
// getters with fixed answers for the system black and white and for colours that are
// not RGB; lighter, darker, contrasting and complementary colours, four-colour
// schemes, mixing, hexadecimal text, and a text form of the components.
#pragma once

#include "coregraphics/appkit/Color.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qm {

// NSColor.Components: r, g, b and a, on the scales each operation names.
struct Components {
    double r = 0, g = 0, b = 0, a = 1;

    // r:g:b:a, each the shortest decimal that reads back to the same double, whole
    // numbers with ".0".
    std::string rawValue() const;
    // Three or four parts split at ":", each a complete decimal number; three give a = 1.
    static std::optional<Components> fromRawValue(std::string_view text);
    friend bool operator==(const Components&, const Components&) = default;
};

enum class ColorScheme { analagous, monochromatic, triad, complementary };
enum class ColorFormulation { rgba, hsba, lab, cmyk };
enum class ColorDistance { cie76, cie94, cie2000 };
enum class ColorComparison { darkness, lightness, desaturated, saturated, red, green, blue };
std::optional<ColorScheme> colorSchemeFromRaw(int raw);
std::optional<ColorFormulation> colorFormulationFromRaw(int raw);
std::optional<ColorDistance> colorDistanceFromRaw(int raw);
std::optional<ColorComparison> colorComparisonFromRaw(int raw);

struct RGBA {
    double r = 0, g = 0, b = 0, a = 0;
    friend bool operator==(const RGBA&, const RGBA&) = default;
};

// init(rgb:alpha:): bits 16–23, 8–15 and 0–7 over 255; higher bits are ignored.
ns::ColorPtr colorWithRgb(std::uint64_t rgb, double alpha);
// init(hex:): every "#" removed, the rest scanned as a hexadecimal number (0 when
// nothing scans); its low 24 bits are red, green and blue.
ns::ColorPtr colorWithHex(std::string_view hex);
// init(R:G:B:A:): red, green and blue over 255, alpha as it is.
ns::ColorPtr colorWithRGBA255(double R, double G, double B, double A);
ns::ColorPtr colorWithRgba(const RGBA& rgba);
ns::ColorPtr colorWithHsba(const ns::Color::HSBA& hsba);
ns::ColorPtr colorWithCmyk(double c, double m, double y, double k);
// The standard CIE L*a*b* (D65) to sRGB conversion, not clamped.
ns::ColorPtr colorWithCieLab(double l, double a, double b, double alpha);
// Red, green and blue over 255, alpha as it is.
ns::ColorPtr fromComponents(const Components& components);

// (0, 0, 0, 0) for the system black (its alpha is 0, not 1), (1, 1, 1, 1) for the
// system white, opaque red for a colour that is not RGB, else its components.
RGBA rgba(const ns::Color& color);
RGBA toRGBAComponents(const ns::Color& color);
ns::Color::HSBA hsba(const ns::Color& color);
Components components(const ns::Color& color);
// "#" and two lower-case hexadecimal digits for each of red, green and blue of rgba(),
// times 255 and truncated; components outside 0 … 1 are clamped and NaN counts as 0,
// so that there are always two digits.
std::string makeHexString(const ns::Color& color);

// The colour itself for an amount of 0; otherwise its brightness times (1 + x) or (1 − x).
ns::ColorPtr lightenedColor(const ns::ColorPtr& color, double amount);
ns::ColorPtr darkenedColor(const ns::ColorPtr& color, double amount);
ns::ColorPtr blackOrWhiteContrastingColor(const ns::ColorPtr& color);
ns::ColorPtr complementaryColor(const ns::ColorPtr& color);
// Four colours around the colour's hue; negative angles are mirrored (−15° becomes 15°).
std::array<ns::ColorPtr, 4> colorScheme(const ns::ColorPtr& color, ColorScheme scheme);
// Each of r, g, b and a moved from this colour towards the other by the weight.
ns::ColorPtr mixedRGB(const ns::Color& color, const ns::Color& withColor, double weight);

}  // namespace qm
