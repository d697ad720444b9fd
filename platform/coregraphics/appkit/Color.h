// Stand-in for AppKit's NSColor as a value: components with the model of their colour
// space (NSColorSpace.Model), made in the device RGB space by colorWithRed… and
// colorWithHue…, in the grey space by colorWithWhite…, or as a catalogue colour
// (a named colour of a colour list, which has no RGB model of its own). The system
// black and white are objects of their own, in the grey space as on the platform, so
// that code can tell them from an RGB black or white. HSB conversion follows the
// platform: brightness is the largest component, saturation the spread over it, hue
// in turns from red. Colours are shared as std::shared_ptr<const Color> where their
// identity matters. Not covered: colour lists, dynamic (appearance) colours, colour
// space conversion beyond grey and catalogue colours to RGB, pattern colours.
#pragma once

#include "coregraphics/Color.h"

#include <memory>
#include <optional>
#include <string>

namespace ns {

// NSColorSpace.Model.
enum class ColorSpaceModel { gray, rgb, cmyk, lab, deviceN, indexed, patterned, unknown };

class Color;
using ColorPtr = std::shared_ptr<const Color>;

class Color {
public:
    struct HSBA {
        double hue = 0, saturation = 0, brightness = 0, alpha = 1;
    };

    // Components (red, green, blue, alpha for RGB; white in red and alpha for grey)
    // with their model; for the other models only the model is kept, with the
    // components as they were given.
    Color(cg::Color components, ColorSpaceModel model = ColorSpaceModel::rgb)
        : components_(components), model_(model) {}

    static ColorPtr colorWithRed(double red, double green, double blue, double alpha);
    static ColorPtr colorWithHue(double hue, double saturation, double brightness, double alpha);
    static ColorPtr colorWithWhite(double white, double alpha);
    // A named colour of a catalogue whose RGB appearance is the given colour.
    static ColorPtr catalogColor(std::string catalog, std::string name, cg::Color appearance);
    // NSColor.black and NSColor.white: one object each for the process.
    static const ColorPtr& black();
    static const ColorPtr& white();

    ColorSpaceModel model() const { return model_; }
    bool isCatalogColor() const { return !catalogName_.empty(); }
    const std::string& catalogName() const { return catalogName_; }
    // The components as stored.
    const cg::Color& components() const { return components_; }

    // getRed:green:blue:alpha:: the colour in RGB (grey and catalogue colours
    // converted); none for the models that have no RGB reading here.
    std::optional<cg::Color> rgbComponents() const;
    // getHue:saturation:brightness:alpha: of the RGB reading; none like rgbComponents.
    std::optional<HSBA> hsbComponents() const;
    // The colour for drawing (CGColor); opaque red for models without an RGB reading.
    cg::Color cgColor() const;

    std::string description() const;
    // isEqual:: the same model, components and catalogue name.
    friend bool operator==(const Color& a, const Color& b) {
        return a.model_ == b.model_ && a.components_ == b.components_ && a.catalogName_ == b.catalogName_;
    }

private:
    cg::Color components_;
    ColorSpaceModel model_ = ColorSpaceModel::rgb;
    std::string catalogName_;  // "catalog/name" of a catalogue colour
};

// The HSB form of RGB components, and back, as the platform converts them.
Color::HSBA hsbFromRgb(const cg::Color& rgb);
cg::Color rgbFromHsb(const Color::HSBA& hsb);

std::string name(ColorSpaceModel model);
std::optional<ColorSpaceModel> colorSpaceModelNamed(std::string_view name);

}  // namespace ns
