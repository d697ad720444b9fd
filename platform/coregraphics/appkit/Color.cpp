/*
 * Builds shared, immutable colours and converts between their RGB and HSB forms. The factories
 * store components with a model, and HSB input is turned into RGB at once. Readers go through
 * rgbComponents, which decides whether a colour has an RGB reading; hsbComponents and cgColor
 * build on its answer, the first passing on an empty result and the second replacing it with red.
 */
#include "coregraphics/appkit/Color.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace ns {

ColorPtr Color::colorWithRed(double red, double green, double blue, double alpha) {
    return std::make_shared<const Color>(cg::Color(red, green, blue, alpha), ColorSpaceModel::rgb);
}

ColorPtr Color::colorWithHue(double hue, double saturation, double brightness, double alpha) {
    return std::make_shared<const Color>(rgbFromHsb({hue, saturation, brightness, alpha}), ColorSpaceModel::rgb);
}

ColorPtr Color::colorWithWhite(double white, double alpha) {
    return std::make_shared<const Color>(cg::Color(white, white, white, alpha), ColorSpaceModel::gray);
}

ColorPtr Color::catalogColor(std::string catalog, std::string name, cg::Color appearance) {
    Color c(appearance, ColorSpaceModel::unknown);
    // The slash keeps this text non-empty even for two empty names, and isCatalogColor relies on
    // that.
    c.catalogName_ = catalog + "/" + name;
    return std::make_shared<const Color>(std::move(c));
}

// The static is initialized once, even with several threads. Another colorWithWhite(0, 1) equals
// it by value but is a different object, so compare pointers to recognize this one.
const ColorPtr& Color::black() {
    static const ColorPtr instance = colorWithWhite(0, 1);
    return instance;
}

const ColorPtr& Color::white() {
    static const ColorPtr instance = colorWithWhite(1, 1);
    return instance;
}

std::optional<cg::Color> Color::rgbComponents() const {
    // Catalogue colours carry the model unknown, so the model alone would turn them away.
    if (model_ == ColorSpaceModel::rgb || model_ == ColorSpaceModel::gray || isCatalogColor()) return components_;
    return std::nullopt;
}

std::optional<Color::HSBA> Color::hsbComponents() const {
    const auto rgb = rgbComponents();
    if (!rgb) return std::nullopt;
    return hsbFromRgb(*rgb);
}

cg::Color Color::cgColor() const { return rgbComponents().value_or(cg::Color(1, 0, 0, 1)); }

std::string Color::description() const {
    const auto& c = components_;
    // Tested before the model, which for a catalogue colour would print as unknown.
    if (isCatalogColor()) return fmt::format("Catalog color: {}", catalogName_);
    if (model_ == ColorSpaceModel::gray) return fmt::format("Gray color {} {}", c.red, c.alpha);
    return fmt::format("{} color {} {} {} {}", name(model_), c.red, c.green, c.blue, c.alpha);
}

Color::HSBA hsbFromRgb(const cg::Color& c) {
    const double maximum = std::max({c.red, c.green, c.blue});
    const double minimum = std::min({c.red, c.green, c.blue});
    const double delta = maximum - minimum;
    Color::HSBA hsb;
    hsb.alpha = c.alpha;
    hsb.brightness = maximum;
    // Black has a maximum of 0 and would divide by zero; it gets saturation 0. Greys have no
    // spread and keep the default hue 0.
    hsb.saturation = maximum > 0 ? delta / maximum : 0;
    if (delta > 0) {
        double h;
        // The largest channel picks the third of the colour circle, and the other two give the
        // offset in sixths. Orange (1, 0.5, 0) gives 0.5, a hue of about 0.083. On a tie the
        // earlier channel wins: yellow (1, 1, 0) gives 1, a hue of 1/6.
        if (maximum == c.red) h = (c.green - c.blue) / delta;
        else if (maximum == c.green) h = 2 + (c.blue - c.red) / delta;
        else h = 4 + (c.red - c.green) / delta;
        h /= 6;
        // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.083, which becomes 0.917.
        if (h < 0) h += 1;
        hsb.hue = h;
    }
    return hsb;
}

cg::Color rgbFromHsb(const Color::HSBA& hsb) {
    const double s = hsb.saturation, v = hsb.brightness;
    if (s <= 0) return {v, v, v, hsb.alpha};
    // A hue of 1 is red again, as 0.
    double h = std::fmod(hsb.hue, 1.0);
    if (h < 0) h += 1;
    h *= 6;
    // A tiny negative hue plus 1 can round to exactly 1, making h 6; the limit keeps it in the
    // last sector, where f = 1 gives red.
    const int sector = std::min(int(h), 5);
    const double f = h - sector;
    // p is the lowest channel, q falls and t rises across the sector. Hue 0.75 with s = v = 1
    // gives h = 4.5, sector 4 and t = 0.5, so the result is (0.5, 0, 1).
    const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (sector) {
        case 0: return {v, t, p, hsb.alpha};
        case 1: return {q, v, p, hsb.alpha};
        case 2: return {p, v, t, hsb.alpha};
        case 3: return {p, q, v, hsb.alpha};
        case 4: return {t, p, v, hsb.alpha};
        default: return {v, p, q, hsb.alpha};
    }
}

std::string name(ColorSpaceModel model) {
    switch (model) {
        case ColorSpaceModel::gray: return "gray";
        case ColorSpaceModel::rgb: return "rgb";
        case ColorSpaceModel::cmyk: return "cmyk";
        case ColorSpaceModel::lab: return "lab";
        case ColorSpaceModel::deviceN: return "deviceN";
        case ColorSpaceModel::indexed: return "indexed";
        case ColorSpaceModel::patterned: return "patterned";
        case ColorSpaceModel::unknown: return "unknown";
    }
    return "unknown";
}

std::optional<ColorSpaceModel> colorSpaceModelNamed(std::string_view text) {
    // The reverse of name, matched exactly and with case. A new model has to be added to this list
    // as well as to name, or its text will not be found. The text "unknown" yields a model, not an
    // empty result.
    for (auto m : {ColorSpaceModel::gray, ColorSpaceModel::rgb, ColorSpaceModel::cmyk, ColorSpaceModel::lab,
                   ColorSpaceModel::deviceN, ColorSpaceModel::indexed, ColorSpaceModel::patterned,
                   ColorSpaceModel::unknown})
        if (name(m) == text) return m;
    return std::nullopt;
}

}  // namespace ns
