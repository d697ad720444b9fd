/*
 * Turns a family, size and weight into a Pango font description and asks Pango about the face it
 * matches. The factory functions go through one private constructor, which builds the description
 * once. The name and metric queries run against the layout code's measuring context on each call,
 * so no measurement is kept in the font. Font features travel beside the description as a string,
 * which the layout has to read separately.
 */
#include "coregraphics/Font.h"

#include "coregraphics/TextLayout.h"

namespace ct {

namespace {

PangoWeight pangoWeight(FontWeight weight) {
    switch (weight) {
        case FontWeight::ultraLight: return PANGO_WEIGHT_ULTRALIGHT;
        case FontWeight::thin: return PANGO_WEIGHT_THIN;
        case FontWeight::light: return PANGO_WEIGHT_LIGHT;
        case FontWeight::regular: return PANGO_WEIGHT_NORMAL;
        case FontWeight::medium: return PANGO_WEIGHT_MEDIUM;
        case FontWeight::semibold: return PANGO_WEIGHT_SEMIBOLD;
        case FontWeight::bold: return PANGO_WEIGHT_BOLD;
        case FontWeight::heavy: return PANGO_WEIGHT_ULTRABOLD;
        case FontWeight::black: return PANGO_WEIGHT_HEAVY;
    }
    return PANGO_WEIGHT_NORMAL;
}

}  // namespace

// Zero, negative or NaN sizes, and those from 100000 up, become 12; a NaN fails the first
// comparison.
Font::Font(std::string family, cg::Float size, FontWeight weight)
    : family_(std::move(family)), size_(size > 0 && size < 100000 ? size : 12), weight_(weight) {
    PangoFontDescription* d = pango_font_description_new();
    pango_font_description_set_family(d, family_.c_str());
    pango_font_description_set_weight(d, pangoWeight(weight_));
    // Sizes in user-space units, so that the resolution never enters.
    pango_font_description_set_absolute_size(d, size_ * PANGO_SCALE);
    // Copies of the font share this description and the last one frees it. Pango's free function
    // takes a non-const pointer, hence the cast.
    description_ = std::shared_ptr<const PangoFontDescription>(
        d, [](const PangoFontDescription* p) { pango_font_description_free(const_cast<PangoFontDescription*>(p)); });
}

Font Font::systemFont(cg::Float size, FontWeight weight) { return Font("sans-serif", size, weight); }
Font Font::boldSystemFont(cg::Float size) { return Font("sans-serif", size, FontWeight::bold); }
Font Font::monospacedSystemFont(cg::Float size, FontWeight weight) { return Font("monospace", size, weight); }
Font Font::monospacedDigitSystemFont(cg::Float size, FontWeight weight) {
    Font font("sans-serif", size, weight);
    font.features_ = "tnum=1";
    return font;
}
Font Font::withFamily(const std::string& family, cg::Float size, FontWeight weight) {
    return Font(family, size, weight);
}
Font Font::emojiFont(cg::Float size) { return Font("Noto Color Emoji", size, FontWeight::regular); }

std::string Font::matchedFamilyName() const {
    cg::GObjectHandle<PangoFont> font(pango_context_load_font(layout::measuringContext(), description_.get()));
    if (!font) return family_;
    cg::PangoFontDescriptionHandle d(pango_font_describe(font.get()));
    const char* family = d ? pango_font_description_get_family(d.get()) : nullptr;
    // The string belongs to d, so it is copied into the result before d is released.
    return family ? family : family_;
}

cg::Float Font::ascender() const {
    PangoFontMetrics* m = pango_context_get_metrics(layout::measuringContext(), description_.get(), nullptr);
    const cg::Float value = m ? cg::Float(pango_font_metrics_get_ascent(m)) / PANGO_SCALE : size_;
    if (m) pango_font_metrics_unref(m);
    return value;
}

cg::Float Font::descender() const {
    PangoFontMetrics* m = pango_context_get_metrics(layout::measuringContext(), description_.get(), nullptr);
    // Pango reports descent as a positive distance. With an ascent of 12 and a descent of 3 this
    // gives -3, and lineHeight() gives 12 - (-3) = 15.
    const cg::Float value = m ? -cg::Float(pango_font_metrics_get_descent(m)) / PANGO_SCALE : 0;
    if (m) pango_font_metrics_unref(m);
    return value;
}

}  // namespace ct
