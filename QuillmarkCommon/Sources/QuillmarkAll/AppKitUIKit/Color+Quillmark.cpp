/*
 * Builds AppKit colours from numbers or text, reads their components back, and derives new colours
 * from existing ones. The constructors bring their input to fractions and end in colorWithRed or
 * colorWithHue. Derivations read through one of two getters: brightness and hue changes go through
 * hsba(), while mixing, contrast and hexadecimal text go through rgba(). The two getters answer
 * differently for colours they cannot read, so the choice of getter decides what such a colour
 * turns into. No state is kept between calls.
 */
#include "QuillmarkAll/AppKitUIKit/Color+Quillmark.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace qm {

namespace {

using ns::Color;

// The hue angle brought back into range: above 360 by one turn, below 0 mirrored.
double wrapped(double degrees) {
    // One turn is enough for the callers here, which add at most 240 to a hue of at most 360: 300
    // + 240 = 540 becomes 180. Exactly 360 stays as it is.
    if (degrees > 360) return degrees - 360;
    if (degrees < 0) return -degrees;
    return degrees;
}

ns::ColorPtr hsb(double h, double s, double b, double a) { return Color::colorWithHue(h, s, b, a); }

std::string shortest(double v) {
    std::string s = fmt::format("{}", v);
    // A whole number may be formatted without a point, so 1 becomes "1.0"; "0.5", "1e+20", "nan"
    // and "inf" already hold one of the searched characters and stay unchanged.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";  // "n" of nan and inf
    return s;
}

}  // namespace

std::string Components::rawValue() const {
    // Components of 1, 0.5, 0 and 1 give "1.0:0.5:0.0:1.0", which fromRawValue reads back.
    return shortest(r) + ":" + shortest(g) + ":" + shortest(b) + ":" + shortest(a);
}

std::optional<Components> Components::fromRawValue(std::string_view text) {
    std::vector<double> values;
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find(':', start);
        const std::string part(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        // Both tests are needed before strtod: for an empty part it would stop at the end of the
        // text and pass the check below as 0, and it skips leading white space without complaint.
        // A trailing ":" leaves an empty last part and so gives none.
        if (part.empty() || std::isspace(static_cast<unsigned char>(part.front()))) return std::nullopt;
        char* rest = nullptr;
        const double v = std::strtod(part.c_str(), &rest);
        // The number must use up the whole part, so "12px" is refused rather than read as 12.
        if (rest != part.c_str() + part.size()) return std::nullopt;
        values.push_back(v);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (values.size() == 3) return Components{values[0], values[1], values[2], 1};
    if (values.size() == 4) return Components{values[0], values[1], values[2], values[3]};
    return std::nullopt;
}

std::optional<ColorScheme> colorSchemeFromRaw(int raw) {
    // The cast below checks nothing, so the upper bound has to follow the last enumerator; the
    // same holds for the three functions after this one.
    if (raw < 0 || raw > 3) return std::nullopt;
    return ColorScheme(raw);
}
std::optional<ColorFormulation> colorFormulationFromRaw(int raw) {
    if (raw < 0 || raw > 3) return std::nullopt;
    return ColorFormulation(raw);
}
std::optional<ColorDistance> colorDistanceFromRaw(int raw) {
    if (raw < 0 || raw > 2) return std::nullopt;
    return ColorDistance(raw);
}
std::optional<ColorComparison> colorComparisonFromRaw(int raw) {
    if (raw < 0 || raw > 6) return std::nullopt;
    return ColorComparison(raw);
}

ns::ColorPtr colorWithRgb(std::uint64_t rgb, double alpha) {
    // For 0xff8000 the bytes are 255, 128 and 0, giving about 1, 0.502 and 0.
    return Color::colorWithRed(double((rgb >> 16) & 0xff) / 255, double((rgb >> 8) & 0xff) / 255,
                               double(rgb & 0xff) / 255, alpha);
}

ns::ColorPtr colorWithHex(std::string_view hex) {
    const cg::Color c = cg::Color::fromHex(hex);
    return Color::colorWithRed(c.red, c.green, c.blue, 1);
}

ns::ColorPtr colorWithRGBA255(double R, double G, double B, double A) {
    return Color::colorWithRed(R / 255, G / 255, B / 255, A);
}

ns::ColorPtr colorWithRgba(const RGBA& c) { return Color::colorWithRed(c.r, c.g, c.b, c.a); }

ns::ColorPtr colorWithHsba(const Color::HSBA& c) { return hsb(c.hue, c.saturation, c.brightness, c.alpha); }

ns::ColorPtr colorWithCmyk(double c, double m, double y, double k) {
    // Each term equals (1 - ink) * (1 - k): c = 0.5 with k = 0.2 gives a red of 1 - (0.4 + 0.2) =
    // 0.4.
    return Color::colorWithRed(1 - (c * (1 - k) + k), 1 - (m * (1 - k) + k), 1 - (y * (1 - k) + k), 1);
}

ns::ColorPtr colorWithCieLab(double l, double a, double b, double alpha) {
    // Undoes the L*a*b* encoding: fy comes from the lightness alone, and fx and fz are offsets
    // from it, so it must be computed first. For l = 100 and a = b = 0 all three are 1, which ends
    // as white.
    const double fy = (l + 16) / 116, fx = a / 500 + fy, fz = fy - b / 200;
    auto expand = [](double f) {
        const double cube = f * f * f;
        // The straight segment near black; l = 0 gives f = 16 / 116 and so exactly 0.
        return cube > 0.008856 ? cube : (f - 16.0 / 116) / 7.787;
    };
    const double X = 0.95047 * expand(fx), Y = expand(fy), Z = 1.08883 * expand(fz);
    // Negative values, which arise for colours outside sRGB, take the linear branch; pow with a
    // negative base and this exponent would give NaN.
    auto compand = [](double c) { return c > 0.0031308 ? 1.055 * std::pow(c, 1 / 2.4) - 0.055 : 12.92 * c; };
    return Color::colorWithRed(compand(3.2406 * X - 1.5372 * Y - 0.4986 * Z),
                               compand(-0.9689 * X + 1.8758 * Y + 0.0415 * Z),
                               compand(0.0557 * X - 0.2040 * Y + 1.0570 * Z), alpha);
}

ns::ColorPtr fromComponents(const Components& c) { return Color::colorWithRed(c.r / 255, c.g / 255, c.b / 255, c.a); }

RGBA rgba(const Color& color) {
    // Black and white are compared before the model is tested, so they get their fixed answers
    // whatever their model is. The model test in turn guards the dereference of rgbComponents()
    // below.
    if (color == *Color::black()) return {0, 0, 0, 0};
    if (color == *Color::white()) return {1, 1, 1, 1};
    if (color.model() != ns::ColorSpaceModel::rgb) return {1, 0, 0, 1};
    const cg::Color c = *color.rgbComponents();
    return {c.red, c.green, c.blue, c.alpha};
}

RGBA toRGBAComponents(const Color& color) { return rgba(color); }

// A colour without HSB components reads as all zeros, so the lighter, darker and scheme functions
// turn it into colours with zero alpha.
Color::HSBA hsba(const Color& color) { return color.hsbComponents().value_or(Color::HSBA{0, 0, 0, 0}); }

Components components(const Color& color) {
    // Unlike rgba(), no special case for black and white, and zeros instead of red when there are
    // no RGB components. The results are fractions, whereas fromComponents expects red, green and
    // blue on the 0–255 scale.
    const cg::Color c = color.rgbComponents().value_or(cg::Color(0, 0, 0, 0));
    return {c.red, c.green, c.blue, c.alpha};
}

std::string makeHexString(const Color& color) {
    const RGBA c = rgba(color);
    auto digits = [](double v) {
        // NaN is sorted out first because clamp would pass it through and converting it to int is
        // undefined.
        const double clamped = std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0);
        return fmt::format("{:02x}", int(clamped * 255));
    };
    return "#" + digits(c.r) + digits(c.g) + digits(c.b);
}

ns::ColorPtr lightenedColor(const ns::ColorPtr& color, double amount) {
    // Returns the same object, which also spares a colour without HSB components the detour
    // through hsba().
    if (amount == 0) return color;
    const auto c = hsba(*color);
    return hsb(c.hue, c.saturation, c.brightness * (1 + amount), c.alpha);
}

ns::ColorPtr darkenedColor(const ns::ColorPtr& color, double amount) {
    if (amount == 0) return color;
    const auto c = hsba(*color);
    // The mirror of lightenedColor: brightness 0.5 with an amount of 0.2 gives 0.4 here and 0.6
    // there.
    return hsb(c.hue, c.saturation, c.brightness * (1 - amount), c.alpha);
}

ns::ColorPtr blackOrWhiteContrastingColor(const ns::ColorPtr& color) {
    if (*color == *Color::black()) return Color::white();
    if (*color == *Color::white()) return Color::black();
    const RGBA c = rgba(*color);
    // Weighs the channels by perceived brightness and picks black above one half: yellow (1, 1, 0)
    // weighs 0.886 and gets black, blue weighs 0.114 and gets white. Alpha plays no part.
    return 1 - (0.299 * c.r + 0.587 * c.g + 0.114 * c.b) < 0.5 ? Color::black() : Color::white();
}

ns::ColorPtr complementaryColor(const ns::ColorPtr& color) {
    // Turning the hue does not change a colour without saturation, so black and white are swapped
    // explicitly.
    if (*color == *Color::black()) return Color::white();
    if (*color == *Color::white()) return Color::black();
    const auto c = hsba(*color);
    return hsb(wrapped(c.hue * 360 + 180) / 360, c.saturation, c.brightness, c.alpha);
}

std::array<ns::ColorPtr, 4> colorScheme(const ns::ColorPtr& color, ColorScheme scheme) {
    const auto c = hsba(*color);
    const double h = c.hue, s = c.saturation, b = c.brightness, a = c.alpha, H = h * 360;
    // Takes degrees and returns the fraction hsb() wants: a hue of 200 turned by 240 is 440,
    // wrapped to 80, so about 0.222.
    auto turn = [&](double by) { return wrapped(H + by) / 360; };
    switch (scheme) {
        case ColorScheme::analagous:
            return {hsb(turn(30), s - 0.05, b - 0.1, a), hsb(turn(15), s - 0.05, b - 0.05, a),
                    hsb(turn(-15), s - 0.05, b - 0.05, a), hsb(turn(-30), s - 0.05, b - 0.1, a)};
        case ColorScheme::monochromatic:
            // The hue stays fixed; a brightness of 0.9 gives 0.3, 0.45, 0.6 and 0.72.
            return {hsb(h, s * 0.5, b / 3, a), hsb(h, s, b * 0.5, a), hsb(h, s / 3, 2 * b / 3, a),
                    hsb(h, s, 4 * b / 5, a)};
        case ColorScheme::triad:
            return {hsb(turn(120), 2 * s / 3, b - 0.05, a), hsb(turn(120), s, b, a), hsb(turn(240), s, b, a),
                    hsb(turn(240), 2 * s / 3, b - 0.05, a)};
        case ColorScheme::complementary:
            return {hsb(h, s, 4 * b / 5, a), hsb(h, 5 * s / 7, b, a), hsb(turn(180), s, b, a),
                    hsb(turn(180), 5 * s / 7, b, a)};
    }
    // Reached only for a value that is no enumerator, since each case returns.
    return {color, color, color, color};
}

ns::ColorPtr mixedRGB(const Color& color, const Color& withColor, double weight) {
    const RGBA a = rgba(color), b = rgba(withColor);
    // Weight 0 gives the first colour and 1 the second. Alpha is mixed too, and rgba() reads the
    // system black with alpha 0, so black and white at 0.5 give 0.5 in all four components.
    return Color::colorWithRed(a.r + (b.r - a.r) * weight, a.g + (b.g - a.g) * weight, a.b + (b.b - a.b) * weight,
                               a.a + (b.a - a.a) * weight);
}

}  // namespace qm
