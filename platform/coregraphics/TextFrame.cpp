/*
 * Breaks text into lines that fit a box and later draws just those lines. The constructor lays the
 * text out on the thread's measuring context and records each kept baseline and the height used;
 * draw lays it out again on the target's own context and clips to that height. Both passes must
 * use the same text, attributes and width, since the second relies on the first for where to cut.
 */
#include "coregraphics/TextFrame.h"

#include "coregraphics/TextLayout.h"

#include <cmath>

namespace ct {

namespace {

bool usable(const cg::Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height) && r.size.width > 0 && r.size.height > 0;
}

// Rounding of pango units must not drop a line that exactly fits.
constexpr cg::Float slack = 1e-3;

}  // namespace

TextFrame::TextFrame(std::string_view text, const TextAttributes& attributes, const cg::Rect& box)
    : text_(text), attributes_(attributes), box_(box.standardized()) {
    if (!usable(box_) || text_.empty()) return;
    auto laidOut = layout::make(layout::measuringContext(), text_, attributes_, box_.width());
    PangoLayoutIter* iter = pango_layout_get_iter(laidOut.get());
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        const cg::Float bottom = cg::Float(logical.y + logical.height) / PANGO_SCALE;
        // With 15-point lines in a 40-point box the bottoms are 15, 30 and 45, so two lines stay
        // and keptHeight_ ends at 30.
        if (bottom > box_.height() + slack) break;
        const cg::Float baseline = cg::Float(pango_layout_iter_get_baseline(iter)) / PANGO_SCALE;
        // Pango measures down from the top: a baseline 12 below the top of a 40-point box becomes
        // y = 28.
        origins_.push_back({cg::Float(logical.x) / PANGO_SCALE, box_.height() - baseline});
        keptHeight_ = bottom;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
}

void TextFrame::draw(cg::Context& context, cg::Point offset) const {
    if (origins_.empty() || !std::isfinite(offset.x) || !std::isfinite(offset.y)) return;
    cairo_t* cr = context.cairoContext();
    cg::CairoStateSaver saver(cr);
    // Pango lays out downwards from the box's top-left corner.
    cairo_translate(cr, box_.minX() + offset.x, box_.maxY() + offset.y);
    cairo_scale(cr, 1, -1);
    // Only the kept lines: the rest is cut off below the last of them.
    cairo_new_path(cr);
    cairo_rectangle(cr, -1e6, 0, 2e6, keptHeight_ + slack);
    cairo_clip(cr);
    cg::GObjectHandle<PangoContext> pango(pango_cairo_create_context(cr));
    // Without the measuring settings glyph widths could differ, and lines would break elsewhere
    // than in the recorded layout.
    layout::configure(pango.get());
    auto laidOut = layout::make(pango.get(), text_, attributes_, box_.width());
    context.preparePaint(attributes_.foreground);
    pango_cairo_show_layout(cr, laidOut.get());
}

}  // namespace ct
