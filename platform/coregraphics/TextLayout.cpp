/*
 * Turns text and its attributes into pango layouts and reads their sizes back in points. A layout
 * is built by make on a context, either the thread's shared measuring context or one the caller
 * brings for drawing. A caller's own context has to go through configure before make, or its line
 * breaks and widths may not match what was measured. Lengths enter pango through units and leave
 * it by division by PANGO_SCALE.
 */
#include "coregraphics/TextLayout.h"

#include "foundation/LeakCheck.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cmath>

namespace ct::layout {

namespace {

// Pango colours have 16 bits a channel: 0.5 becomes 32768, and values outside 0 to 1 are clamped
// first so that the cast cannot wrap.
guint16 channel(double value) { return guint16(std::lround(std::clamp(value, 0.0, 1.0) * 65535)); }

// Pango has no justified alignment; make switches justification on separately, and left then
// places the lines that are not stretched.
PangoAlignment pangoAlignment(TextAlignment alignment) {
    switch (alignment) {
        case TextAlignment::right: return PANGO_ALIGN_RIGHT;
        case TextAlignment::center: return PANGO_ALIGN_CENTER;
        case TextAlignment::left:
        case TextAlignment::justified:
        case TextAlignment::natural: return PANGO_ALIGN_LEFT;
    }
    return PANGO_ALIGN_LEFT;
}

// Pango counts 1024 units to the point, so 12.5 points give 12800. Negative lengths become 0, and
// huge or infinite ones stop at half of G_MAXINT, which keeps the conversion to int in range.
int units(cg::Float points) {
    const double u = std::round(points * PANGO_SCALE);
    return int(std::clamp(u, 0.0, double(G_MAXINT / 2)));
}

}  // namespace

void configure(PangoContext* context) {
    pango_cairo_context_set_resolution(context, 72);
    cg::CairoFontOptions options(cairo_font_options_create());
    cairo_font_options_set_hint_style(options.get(), CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options.get(), CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options.get(), CAIRO_ANTIALIAS_GRAY);
    pango_cairo_context_set_font_options(context, options.get());
    // Pango rounds glyph positions to whole units by default. Ten glyphs of 7.4 points would then
    // measure 70 instead of 74, and text drawn at another scale would no longer match its measure.
    pango_context_set_round_glyph_positions(context, FALSE);
}

// The pointer is borrowed: the thread's handle keeps the context until the thread ends. Callers on
// a thread share it, so a setting changed on it would alter later measurements.
PangoContext* measuringContext() {
    // Font maps are per thread in pangocairo, and so is this context.
    thread_local cg::GObjectHandle<PangoContext> context = [] {
        cg::GObjectHandle<PangoContext> c(pango_font_map_create_context(pango_cairo_font_map_get_default()));
        configure(c.get());
        return c;
    }();
    return context.get();
}

cg::GObjectHandle<PangoLayout> make(PangoContext* context, std::string_view text, const TextAttributes& attributes,
                                    cg::Float width, cg::Float height, bool truncateLastLine) {
    cg::GObjectHandle<PangoLayout> layout(pango_layout_new(context));
    PangoLayout* l = layout.get();
    if (text::isValidUtf8(text)) {
        pango_layout_set_text(l, text.data(), int(text.size()));
    } else {
        const std::string repaired = text::repairUtf8(text);
        // Pango copies the text, so the repaired string may go out of scope right after this call.
        pango_layout_set_text(l, repaired.data(), int(repaired.size()));
    }
    pango_layout_set_font_description(l, attributes.font.pangoDescription());
    if (const auto& features = attributes.font.fontFeatures(); !features.empty()) {
        PangoAttrList* list = pango_attr_list_new();
        pango_attr_list_insert(list, pango_attr_font_features_new(features.c_str()));
        pango_layout_set_attributes(l, list);
        pango_attr_list_unref(list);
    }

    const ParagraphStyle& p = attributes.paragraph;
    pango_layout_set_alignment(l, pangoAlignment(p.alignment));
    pango_layout_set_justify(l, p.alignment == TextAlignment::justified);
    // Zero, negative, infinite and NaN widths all count as unlimited; the layout then keeps
    // pango's default of no width.
    const bool limited = width > 0 && std::isfinite(width);
    switch (p.lineBreakMode) {
        case LineBreakMode::byWordWrapping: pango_layout_set_wrap(l, PANGO_WRAP_WORD_CHAR); break;
        case LineBreakMode::byCharWrapping: pango_layout_set_wrap(l, PANGO_WRAP_CHAR); break;
        case LineBreakMode::byClipping: break;
        case LineBreakMode::byTruncatingHead: pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_START); break;
        case LineBreakMode::byTruncatingTail: pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END); break;
        case LineBreakMode::byTruncatingMiddle: pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_MIDDLE); break;
    }
    // These modes need a width to shorten to. With an unlimited width the ellipsize setting has no
    // effect and the whole line is laid out.
    const bool truncating = p.lineBreakMode == LineBreakMode::byTruncatingHead ||
                            p.lineBreakMode == LineBreakMode::byTruncatingTail ||
                            p.lineBreakMode == LineBreakMode::byTruncatingMiddle;
    // Clipped lines are never broken; they run on past the width.
    if (limited && p.lineBreakMode != LineBreakMode::byClipping) pango_layout_set_width(l, units(width));
    if (truncating) {
        pango_layout_set_height(l, -1);  // one line per paragraph
    } else if (limited && truncateLastLine && height > 0 && std::isfinite(height)) {
        // A positive height makes pango keep the lines that fit and end the last one in an
        // ellipsis if text is left over: 15-point lines in a height of 40 give two lines. Pango
        // keeps at least one line even when the height is too small for it.
        pango_layout_set_ellipsize(l, PANGO_ELLIPSIZE_END);
        pango_layout_set_height(l, units(height));
    }
    if (p.lineSpacing > 0) pango_layout_set_spacing(l, units(p.lineSpacing));

    cg::PangoAttrListHandle list(pango_attr_list_new());
    if (p.minimumLineHeight > 0 || p.maximumLineHeight > 0) {
        cg::Float h = attributes.font.lineHeight();
        // The minimum is applied last and so wins over a smaller maximum: a font height of 14 with
        // maximum 12 and minimum 16 gives 16.
        if (p.maximumLineHeight > 0) h = std::min(h, p.maximumLineHeight);
        if (p.minimumLineHeight > 0) h = std::max(h, p.minimumLineHeight);
        pango_attr_list_insert(list.get(), pango_attr_line_height_new_absolute(units(h)));
    }
    if (attributes.background) {
        const cg::Color& c = *attributes.background;
        pango_attr_list_insert(list.get(), pango_attr_background_new(channel(c.red), channel(c.green), channel(c.blue)));
        // Pango takes a background alpha of 0 as not set, so a fully clear background is given 1
        // of 65535, which cannot be seen.
        pango_attr_list_insert(list.get(), pango_attr_background_alpha_new(std::max<guint16>(1, channel(c.alpha))));
    }
    pango_layout_set_attributes(l, list.get());
    return layout;
}

cg::Rect logicalExtents(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return {cg::Float(logical.x) / PANGO_SCALE, cg::Float(logical.y) / PANGO_SCALE,
            cg::Float(logical.width) / PANGO_SCALE, cg::Float(logical.height) / PANGO_SCALE};
}

// Ink can reach outside the logical extents, as with slanted glyphs, and is empty for text of
// spaces alone.
cg::Rect inkExtents(PangoLayout* layout) {
    PangoRectangle ink;
    pango_layout_get_extents(layout, &ink, nullptr);
    return {cg::Float(ink.x) / PANGO_SCALE, cg::Float(ink.y) / PANGO_SCALE, cg::Float(ink.width) / PANGO_SCALE,
            cg::Float(ink.height) / PANGO_SCALE};
}

}  // namespace ct::layout

#if defined(__SANITIZE_ADDRESS__)
// This file is linked into every program that lays out text, so that fontconfig's live
// patterns do not fail the leak check of any of them.
namespace {
// The comma expression makes the call while statics are initialized; the value true only gives the
// constant something to hold.
[[maybe_unused]] const bool fontconfigArraysKept = (ns::keepFontconfigPatternArraysOutOfLeakChecks(), true);
}  // namespace
#endif
