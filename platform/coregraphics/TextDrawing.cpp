/*
 * Measures and draws text with Pango in contexts whose y axis points up, and renders an emoji into
 * a square bitmap. Measuring uses a shared context and needs no drawing target. Both draw
 * overloads end in drawBoxed, which flips the axis, lays the text out and paints it. emojiImage
 * does its own flip, because it fits the ink of the glyph, not its logical box, to the square.
 */
#include "coregraphics/TextDrawing.h"

#include "coregraphics/TextLayout.h"
#include "foundation/OSLog.h"

#include <algorithm>
#include <cmath>

namespace ct {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista.platform", "TextDrawing");
    return instance;
}

bool finite(const cg::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

// Draws text whose first line starts at the top-left corner of the box, optionally
// clipped to the box.
void drawBoxed(cg::Context& context, std::string_view text, const TextAttributes& attributes, const cg::Rect& box,
               bool clip, bool truncateLastLine) {
    // Non-finite coordinates would put the cairo context into an error state that it does not
    // leave, and all later drawing on it would be lost.
    if (!finite(box)) return;
    cairo_t* cr = context.cairoContext();
    cg::CairoStateSaver saver(cr);
    if (clip) {
        // cairo keeps the path outside its saved state, so a leftover one would otherwise become
        // part of the clip.
        cairo_new_path(cr);
        cairo_rectangle(cr, box.minX(), box.minY(), box.width(), box.height());
        cairo_clip(cr);
    }
    // Pango lays out downwards from the top-left corner.
    cairo_translate(cr, box.minX(), box.maxY());
    // For a box at (10, 20) of 100 × 50, the origin is now (10, 70), and 12 units down in the
    // layout is y = 58.
    cairo_scale(cr, 1, -1);
    cg::GObjectHandle<PangoContext> pango(pango_cairo_create_context(cr));
    layout::configure(pango.get());
    const bool wraps = attributes.paragraph.lineBreakMode != LineBreakMode::byClipping;
    // Without clipping the width is 0, the same as in size(), so the text is laid out as it was
    // measured.
    auto laidOut = layout::make(pango.get(), text, attributes, clip ? box.width() : 0, box.height(), truncateLastLine);
    if (!wraps && clip) {
        // Unbroken lines still follow the alignment within the box.
        const cg::Rect extents = layout::logicalExtents(laidOut.get());
        // Negative when the line is wider than the box: 140 in 100 gives −40, so centred text
        // moves 20 to the left and loses as much at both ends.
        const cg::Float spare = box.width() - extents.width();
        const auto alignment = attributes.paragraph.alignment;
        if (alignment == TextAlignment::center) cairo_translate(cr, spare / 2, 0);
        else if (alignment == TextAlignment::right) cairo_translate(cr, spare, 0);
    }
    context.preparePaint(attributes.foreground);
    pango_cairo_show_layout(cr, laidOut.get());
}

}  // namespace

cg::Size size(std::string_view text, const TextAttributes& attributes) {
    auto laidOut = layout::make(layout::measuringContext(), text, attributes, 0);
    const cg::Rect extents = layout::logicalExtents(laidOut.get());
    return {extents.width(), extents.height()};
}

// Only the extent is reported; the origin is always (0, 0), wherever the layout places its text.
cg::Rect boundingRect(std::string_view text, const TextAttributes& attributes, cg::Size constraint, unsigned options) {
    const bool truncate = (options & truncatesLastVisibleLine) != 0;
    auto laidOut = layout::make(layout::measuringContext(), text, attributes, constraint.width, constraint.height,
                                truncate);
    const cg::Rect extents = layout::logicalExtents(laidOut.get());
    return {0, 0, extents.width(), extents.height()};
}

// The point is the box's minimum corner, so the first line begins one text height above it.
// Nothing is clipped, so ink that reaches beyond the measured box still shows.
void draw(cg::Context& context, std::string_view text, const TextAttributes& attributes, cg::Point point) {
    const cg::Size s = size(text, attributes);
    drawBoxed(context, text, attributes, cg::Rect(point, s), false, false);
}

void draw(cg::Context& context, std::string_view text, const TextAttributes& attributes, cg::Rect rect,
          unsigned options) {
    if (!finite(rect) || rect.isEmpty()) return;
    drawBoxed(context, text, attributes, rect.standardized(), true, (options & truncatesLastVisibleLine) != 0);
}

// Returns null for a height out of range or when no bitmap can be made.
cg::ImagePtr emojiImage(std::string_view emoji, int height) {
    if (height < 1 || height > cg::Image::maxDimension) {
        logger().error("☢️ Cannot draw an emoji %ld pixels high", height);
        return nullptr;
    }
    auto context = cg::Context::makeBitmap(height, height);
    if (!context) return nullptr;
    // Measure at a nominal size, then lay out again at the size that fills the square,
    // so that the font's bitmaps are scaled once.
    TextAttributes attributes;
    constexpr cg::Float nominal = 100;
    attributes.font = Font::emojiFont(nominal);
    cg::Rect ink = layout::inkExtents(layout::make(layout::measuringContext(), emoji, attributes, 0).get());
    // Without ink there is nothing to scale, and the division below could be by zero; the bitmap
    // is returned undrawn.
    if (ink.isEmpty()) return context->makeImage();
    // With ink of 120 × 110 at size 100, a 64-pixel square asks for 100 × 64 / 120 ≈ 53.3.
    attributes.font = Font::emojiFont(nominal * height / std::max(ink.width(), ink.height()));

    cairo_t* cr = context->cairoContext();
    {
        cg::CairoStateSaver saver(cr);
        cairo_translate(cr, 0, height);
        cairo_scale(cr, 1, -1);
        cg::GObjectHandle<PangoContext> pango(pango_cairo_create_context(cr));
        layout::configure(pango.get());
        auto laidOut = layout::make(pango.get(), emoji, attributes, 0);
        ink = layout::inkExtents(laidOut.get());
        // Ink need not grow exactly with the font size, so the remainder is scaled here. The 1e-6
        // prevents a division by zero.
        const cg::Float fit = height / std::max({ink.width(), ink.height(), cg::Float(1e-6)});
        // cairo applies the last transform first: the ink's centre goes to the origin, is scaled
        // there, then moves to the middle of the square.
        cairo_translate(cr, height / 2.0, height / 2.0);
        cairo_scale(cr, fit, fit);
        cairo_translate(cr, -ink.midX(), -ink.midY());
        // The matrix has changed since `pango` was created, so both the context and the finished
        // layout must be told before drawing.
        pango_cairo_update_context(cr, pango.get());
        pango_layout_context_changed(laidOut.get());
        context->preparePaint(cg::Color::black());
        pango_cairo_show_layout(cr, laidOut.get());
    }
    return context->makeImage();
}

}  // namespace ct
