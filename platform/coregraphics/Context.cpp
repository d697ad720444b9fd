/*
 * Draws in a y-up space on a cairo context that belongs to a bitmap, a PDF document or someone
 * else. The three factories check their input and cairo's status, then share one constructor,
 * which ends in resetState. Colours, alpha, blend mode and interpolation wait in states_ and reach
 * cairo just before painting; transform, clip, path and line settings live in cairo itself.
 * saveGState and restoreGState therefore have to move both stacks together. PDF drawing belongs
 * between beginPDFPage and endPDFPage, and closePDF completes the document.
 */
#include "coregraphics/Context.h"

#include "coregraphics/PixelConversion.h"
#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <cairo-pdf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <utility>

namespace cg {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista.platform", "CGContext");
    return instance;
}

// Without a default case a compiler can warn about an enumerator that is not handled; the last
// return serves values outside the enumeration.
cairo_operator_t cairoOperator(BlendMode mode) {
    switch (mode) {
        case BlendMode::normal: return CAIRO_OPERATOR_OVER;
        case BlendMode::clear: return CAIRO_OPERATOR_CLEAR;
        case BlendMode::copy: return CAIRO_OPERATOR_SOURCE;
        case BlendMode::sourceAtop: return CAIRO_OPERATOR_ATOP;
    }
    return CAIRO_OPERATOR_OVER;
}

cairo_filter_t cairoFilter(InterpolationQuality quality) {
    switch (quality) {
        case InterpolationQuality::none: return CAIRO_FILTER_NEAREST;
        case InterpolationQuality::low: return CAIRO_FILTER_BILINEAR;
        case InterpolationQuality::defaultQuality:
        case InterpolationQuality::medium: return CAIRO_FILTER_GOOD;
        case InterpolationQuality::high: return CAIRO_FILTER_BEST;
    }
    return CAIRO_FILTER_GOOD;
}

// False when any of the four numbers is NaN or infinite; asked before a rectangle reaches cairo.
bool finite(const Rect& r) {
    return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
           std::isfinite(r.size.height);
}

}  // namespace

std::shared_ptr<Context> Context::makeBitmap(int width, int height) {
    if (width < 1 || height < 1 || width > Image::maxDimension || height > Image::maxDimension) {
        logger().error("☢️ Cannot make a bitmap context of %ld × %ld pixels", width, height);
        return nullptr;
    }
    // cairo reports failure through the status of the object it returns, not through null, so both
    // the surface and the context are asked. A new image surface starts out fully transparent.
    CairoSurface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        logger().error("☢️ Cannot make a bitmap context of %ld × %ld pixels: %{public}s", width, height,
                       cairo_status_to_string(cairo_surface_status(surface.get())));
        return nullptr;
    }
    Cairo cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        logger().error("☢️ Cannot draw into a bitmap of %ld × %ld pixels", width, height);
        return nullptr;
    }
    return std::shared_ptr<Context>(new Context(width, height, std::move(surface), std::move(cr)));
}

// Unlike makeBitmap, this accepts a width or height of 0.
std::shared_ptr<Context> Context::makeOver(cairo_t* cr, int width, int height) {
    if (cr == nullptr || cairo_status(cr) != CAIRO_STATUS_SUCCESS || width < 0 || height < 0) return nullptr;
    // References of its own on the target and, below, on the context keep both alive for the new
    // object without taking over the caller's.
    CairoSurface surface(cairo_surface_reference(cairo_get_target(cr)));
    return std::shared_ptr<Context>(
        new Context(width, height, std::move(surface), Cairo(cairo_reference(cr)), true));
}

Context::Context(int width, int height, CairoSurface surface, Cairo cr, bool over)
    : width_(width), height_(height), surface_(std::move(surface)), cr_(std::move(cr)), over_(over) {
    // A context over someone else's cairo keeps their transform and clip beneath ours.
    if (over_) cairo_get_matrix(cr_.get(), &baseMatrix_);
    else cairo_matrix_init_identity(&baseMatrix_);
    // Must come after baseMatrix_ is set, since the starting transform is built on it.
    resetState();
}

// Returns to the starting state. Open saves are undone one by one, so that cairo's stack is
// unwound as far as ours before states_ is replaced.
void Context::resetState() {
    while (states_.size() > 1) restoreGState();
    states_.assign(1, State{});
    // Core Graphics' y-up space on cairo's y-down pixels.
    cairo_matrix_t flip, matrix;
    // Maps y to height_ − y: at a height of 100, y 0 lands on cairo's 100 and y 100 on its 0.
    cairo_matrix_init(&flip, 1, 0, 0, -1, 0, height_);
    // cairo applies the first operand first: a point is flipped, then carried on by the base
    // transform.
    cairo_matrix_multiply(&matrix, &flip, &baseMatrix_);
    cairo_set_matrix(cr_.get(), &matrix);
    // Resetting the clip of a borrowed context would also remove its owner's.
    if (!over_) cairo_reset_clip(cr_.get());
    cairo_new_path(cr_.get());
    // cairo's own default width is 2, Core Graphics' is 1.
    cairo_set_line_width(cr_.get(), 1);
    cairo_set_miter_limit(cr_.get(), 10);
}

namespace {

// An exception, such as a failed allocation in insert, must not travel through cairo's C code,
// hence the guard around the body. `closure` is the vector that makePdf passed as a raw pointer.
cairo_status_t appendToConsumer(void* closure, const unsigned char* data, unsigned int length) {
    return ns::guarded(logger(), "cairo's write callback of a PDF document", CAIRO_STATUS_WRITE_ERROR, [&] {
        auto* buffer = static_cast<std::vector<std::uint8_t>*>(closure);
        buffer->insert(buffer->end(), data, data + length);
        return CAIRO_STATUS_SUCCESS;
    });
}

void logPermissionNotApplied(const char* what) {
    // Once per process and kind: documents are made often and the reason never changes.
    static bool printing = false, copying = false;
    // Any word other than "printing" counts as copying.
    bool& said = std::string_view(what) == "printing" ? printing : copying;
    if (said) return;
    said = true;
    logger().log("A PDF document cannot refuse %{public}s: its permissions would need encryption, which is not "
                 "written; the request is not applied",
                 what);
}

}  // namespace

// The output goes to `consumer` as cairo produces it, and is complete only after closePDF. Of the
// media box only the size shapes the page; its origin is merely checked for being finite.
std::shared_ptr<Context> Context::makePdf(std::shared_ptr<std::vector<std::uint8_t>> consumer, const Rect& mediaBox,
                                          const PdfInfo& info) {
    const Float w = mediaBox.size.width, h = mediaBox.size.height;
    // NaN would pass all the size comparisons, so finite has to be asked as well.
    if (!consumer || !finite(mediaBox) || w < 1 || h < 1 || w > Image::maxDimension || h > Image::maxDimension) {
        logger().error("☢️ Cannot make a PDF context of %f × %f points", w, h);
        return nullptr;
    }
    CairoSurface surface(cairo_pdf_surface_create_for_stream(appendToConsumer, consumer.get(), w, h));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        logger().error("☢️ Cannot make a PDF context: %{public}s",
                       cairo_status_to_string(cairo_surface_status(surface.get())));
        return nullptr;
    }
    // Entries left empty are not written, as Core Graphics leaves out absent keys.
    const std::pair<cairo_pdf_metadata_t, const std::string*> entries[] = {
        {CAIRO_PDF_METADATA_TITLE, &info.title},
        {CAIRO_PDF_METADATA_AUTHOR, &info.author},
        {CAIRO_PDF_METADATA_SUBJECT, &info.subject}};
    for (const auto& [key, value] : entries)
        if (!value->empty()) cairo_pdf_surface_set_metadata(surface.get(), key, value->c_str());
    if (!info.allowsPrinting) logPermissionNotApplied("printing");
    if (!info.allowsCopying) logPermissionNotApplied("copying");
    Cairo cr(cairo_create(surface.get()));
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        logger().error("☢️ Cannot draw into a PDF context");
        return nullptr;
    }
    // The surface keeps the exact size, while width_, height_ and the flip use whole points:
    // 841.89 becomes 842.
    auto context = std::shared_ptr<Context>(new Context(int(std::lround(w)), int(std::lround(h)), std::move(surface), std::move(cr)));
    // cairo holds only a raw pointer to the buffer and may write until the surface is finished, so
    // the context shares its ownership.
    context->pdfConsumer_ = std::move(consumer);
    return context;
}

// Ends a page still open and resets the state, so transform, clip and colours do not carry over
// from page to page. Does nothing on other contexts or after closePDF.
void Context::beginPDFPage() {
    if (!isPdf() || closed_) return;
    if (pageOpen_) endPDFPage();
    resetState();
    pageOpen_ = true;
}

// Without an open page nothing is emitted, so a repeated call adds no blank page.
void Context::endPDFPage() {
    if (!isPdf() || closed_ || !pageOpen_) return;
    cairo_show_page(cr_.get());
    pageOpen_ = false;
}

// The open page has to be ended first, because a finished surface takes no more drawing. Finishing
// also writes the rest of the document to the consumer. A second call does nothing.
void Context::closePDF() {
    if (!isPdf() || closed_) return;
    endPDFPage();
    cairo_surface_finish(surface_.get());
    closed_ = true;
}

// The copy pushed here is the one later setters change; the entry beneath keeps the values to
// return to.
void Context::saveGState() {
    cairo_save(cr_.get());
    states_.push_back(state());
}

void Context::restoreGState() {
    // The bottom state stays, so a surplus restore is ignored; cairo_restore without a matching
    // save would leave cairo in an error state.
    if (states_.size() < 2) return;
    states_.pop_back();
    cairo_restore(cr_.get());
}

void Context::translateBy(Float tx, Float ty) { cairo_translate(cr_.get(), tx, ty); }
void Context::scaleBy(Float sx, Float sy) {
    // A singular matrix would put cairo into an error state for good.
    if (sx == 0 || sy == 0 || !std::isfinite(sx) || !std::isfinite(sy)) {
        logger().error("☢️ Ignoring a scale by (%f, %f)", sx, sy);
        return;
    }
    cairo_scale(cr_.get(), sx, sy);
}
void Context::rotate(Float angle) {
    // A NaN or infinite angle is dropped without a log entry.
    if (std::isfinite(angle)) cairo_rotate(cr_.get(), angle);
}

void Context::concatenate(const AffineTransform& t) {
    // A zero determinant means no inverse: a 2, b 4, c 1, d 2 give 2 × 2 − 4 × 1 = 0. NaN or
    // infinity among these four makes it non-finite, so only tx and ty need their own test.
    const Float det = t.a * t.d - t.b * t.c;
    if (det == 0 || !std::isfinite(det) || !std::isfinite(t.tx) || !std::isfinite(t.ty)) {
        logger().error("☢️ Ignoring a transformation that cannot be inverted");
        return;
    }
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    // The new transform acts on coordinates before the existing one, as in Core Graphics.
    cairo_transform(cr_.get(), &m);
}

AffineTransform Context::ctm() const {
    cairo_matrix_t m;
    cairo_get_matrix(cr_.get(), &m);
    // Takes the flip back out by negating the y parts and measuring from height_. A fresh bitmap
    // of height 100 has yy −1 and y0 100 in cairo, which gives d 1 and ty 0. For a borrowed
    // context the owner's transform stays in the result.
    return {m.xx, -m.yx, m.xy, -m.yy, m.x0, Float(height_) - m.y0};
}

// cairo has one source for filling and stroking alike, so the two colours are kept here until
// fillPath or strokePath needs one.
void Context::setFillColor(const Color& color) { state().fill = color; }
void Context::setStrokeColor(const Color& color) { state().stroke = color; }
void Context::setLineWidth(Float width) {
    // A negative or non-finite width is ignored and the previous one stays.
    if (std::isfinite(width) && width >= 0) cairo_set_line_width(cr_.get(), width);
}
void Context::setLineCap(LineCap cap) {
    cairo_set_line_cap(cr_.get(), cap == LineCap::round    ? CAIRO_LINE_CAP_ROUND
                                  : cap == LineCap::square ? CAIRO_LINE_CAP_SQUARE
                                                           : CAIRO_LINE_CAP_BUTT);
}
void Context::setLineJoin(LineJoin join) {
    cairo_set_line_join(cr_.get(), join == LineJoin::round   ? CAIRO_LINE_JOIN_ROUND
                                   : join == LineJoin::bevel ? CAIRO_LINE_JOIN_BEVEL
                                                             : CAIRO_LINE_JOIN_MITER);
}
void Context::setAlpha(Float alpha) {
    // Clamped to 0 … 1; a non-finite value counts as opaque.
    state().alpha = std::isfinite(alpha) ? std::clamp(alpha, Float(0), Float(1)) : 1;
}
void Context::setBlendMode(BlendMode mode) { state().blend = mode; }
void Context::setInterpolationQuality(InterpolationQuality quality) { state().interpolation = quality; }

// setBlendMode changes only our state, so this must run before painting.
void Context::applyOperator() { cairo_set_operator(cr_.get(), cairoOperator(state().blend)); }

void Context::setSource(const Color& c) {
    // The two alphas multiply: a colour at 0.5 under a context alpha of 0.5 paints at 0.25.
    cairo_set_source_rgba(cr_.get(), c.red, c.green, c.blue, c.alpha * state().alpha);
}

void Context::preparePaint(const Color& color) {
    applyOperator();
    setSource(color);
}

void Context::beginPath() { cairo_new_path(cr_.get()); }

// Adds to cairo's current path without starting a new one. Points are taken through the transform
// in force now, so a later change does not move them.
void Context::replayPath(const Path& path) {
    cairo_t* cr = cr_.get();
    for (const auto& e : path.elements()) {
        switch (e.type) {
            case Path::ElementType::moveTo: cairo_move_to(cr, e.points[0].x, e.points[0].y); break;
            case Path::ElementType::lineTo: cairo_line_to(cr, e.points[0].x, e.points[0].y); break;
            case Path::ElementType::quadCurveTo: {
                double x0, y0;
                // cairo has only cubic curves. The inner points lie two thirds of the way from
                // each end to the control point, so the start must be read first. On one axis,
                // start 0, control 3 and end 6 give 2 and 4.
                cairo_get_current_point(cr, &x0, &y0);
                const Point c = e.points[0], p = e.points[1];
                cairo_curve_to(cr, x0 + 2.0 / 3.0 * (c.x - x0), y0 + 2.0 / 3.0 * (c.y - y0),
                               p.x + 2.0 / 3.0 * (c.x - p.x), p.y + 2.0 / 3.0 * (c.y - p.y), p.x, p.y);
                break;
            }
            case Path::ElementType::curveTo:
                cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x,
                               e.points[2].y);
                break;
            case Path::ElementType::closeSubpath: cairo_close_path(cr); break;
        }
    }
}

void Context::addPath(const Path& path) { replayPath(path); }

void Context::addRect(const Rect& rect) {
    if (!finite(rect)) return;
    // A negative size is turned round to the same area: x 10 with width −4 becomes x 6 with width
    // 4.
    const Rect s = rect.standardized();
    cairo_rectangle(cr_.get(), s.minX(), s.minY(), s.width(), s.height());
}

void Context::addEllipse(const Rect& rect) {
    if (!finite(rect)) return;
    Path p;
    p.addEllipse(rect);
    replayPath(p);
}

void Context::fillPath(FillRule rule) {
    cairo_set_fill_rule(cr_.get(), rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    applyOperator();
    setSource(state().fill);
    // Filling uses up the path, as do cairo_stroke and cairo_clip below; painting the same shape
    // twice means adding it twice.
    cairo_fill(cr_.get());
}

void Context::strokePath() {
    applyOperator();
    setSource(state().stroke);
    cairo_stroke(cr_.get());
}

void Context::clip(FillRule rule) {
    cairo_set_fill_rule(cr_.get(), rule == FillRule::evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    // Intersects with the clip already set, so it can only shrink; restoreGState brings the
    // earlier one back.
    cairo_clip(cr_.get());
}

void Context::fill(const Rect& rect) {
    // Discards a path the caller had begun, as do the other calls that take a shape. A rectangle
    // that addRect rejects leaves the path empty, and nothing is painted.
    beginPath();
    addRect(rect);
    fillPath();
}

void Context::stroke(const Rect& rect) {
    beginPath();
    addRect(rect);
    strokePath();
}

void Context::stroke(const Rect& rect, Float lineWidth) {
    // The line width lives in cairo, so this pair keeps the caller's value from being changed.
    saveGState();
    setLineWidth(lineWidth);
    stroke(rect);
    restoreGState();
}

// Erases to transparent whatever the blend mode and alpha. The operator is set in cairo directly,
// leaving our state untouched.
void Context::clear(const Rect& rect) {
    CairoStateSaver saver(cr_.get());
    cairo_new_path(cr_.get());
    addRect(rect);
    cairo_set_operator(cr_.get(), CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr_.get());
}

void Context::fillEllipse(const Rect& rect) {
    beginPath();
    addEllipse(rect);
    fillPath();
}

void Context::strokeEllipse(const Rect& rect) {
    beginPath();
    addEllipse(rect);
    strokePath();
}

void Context::clip(const Rect& rect) {
    beginPath();
    // A rectangle that is not finite adds nothing, and clipping to an empty path shuts out all
    // later drawing.
    addRect(rect);
    clip();
}

void Context::fill(const Path& path, FillRule rule) {
    beginPath();
    addPath(path);
    fillPath(rule);
}

void Context::stroke(const Path& path) {
    beginPath();
    addPath(path);
    strokePath();
}

void Context::draw(const Image& image, const Rect& rect) {
    if (!finite(rect) || rect.isEmpty()) return;
    const Rect r = rect.standardized();
    const int w = image.width(), h = image.height();
    CairoSurface source(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
    if (cairo_surface_status(source.get()) != CAIRO_STATUS_SUCCESS) {
        logger().error("☢️ Cannot draw an image of %ld × %ld pixels", w, h);
        return;
    }
    // cairo wants a flush before its pixels are touched directly and a mark_dirty afterwards, or
    // it may go on using what it held before.
    cairo_surface_flush(source.get());
    std::uint8_t* data = cairo_image_surface_get_data(source.get());
    const int stride = cairo_image_surface_get_stride(source.get());
    // Converted row by row because cairo's stride may be wider than four bytes per pixel.
    for (int y = 0; y < h; ++y) pixels::rgbaToCairo(image.row(y).data(), data + std::size_t(stride) * y, std::size_t(w));
    cairo_surface_mark_dirty(source.get());

    cairo_t* cr = cr_.get();
    CairoStateSaver saver(cr);
    cairo_new_path(cr);
    cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
    // The padded pattern has no edge, so painting would cover everything without this clip. It is
    // set before the transform changes, while the rectangle's coordinates still hold.
    cairo_clip(cr);
    // Row 0 of the image is its top: it goes to the rectangle's maximum y.
    cairo_translate(cr, r.minX(), r.maxY());
    // One unit becomes one image pixel, with rows running down. An image 200 rows high in a
    // rectangle 100 high scales by −0.5, so its lower edge meets the minimum y.
    cairo_scale(cr, r.width() / w, -r.height() / h);
    CairoPattern pattern(cairo_pattern_create_for_surface(source.get()));
    cairo_pattern_set_filter(pattern.get(), cairoFilter(state().interpolation));
    // Edge pixels are repeated rather than blended with transparent black, as Core
    // Graphics does when it scales an image.
    cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_PAD);
    cairo_set_source(cr, pattern.get());
    if (state().blend == BlendMode::copy && state().alpha < 1) {
        // Copying at an alpha writes the faded image; cairo's source operator would
        // instead mix it with what was there.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    } else {
        applyOperator();
    }
    // An image source has no colour to carry the context's alpha, so it is applied here.
    cairo_paint_with_alpha(cr, state().alpha);
}

ImagePtr Context::makeImage() {
    // A PDF has no pixels to read, and a borrowed target need not be an image surface.
    if (isPdf() || over_) return nullptr;
    // Drawing still pending has to reach the pixel memory before it is read.
    flush();
    const std::uint8_t* data = cairo_image_surface_get_data(surface_.get());
    const int stride = cairo_image_surface_get_stride(surface_.get());
    // Rows are packed without cairo's padding, in a copy that later drawing does not change.
    std::vector<std::uint8_t> bytes(std::size_t(width_) * std::size_t(height_) * 4);
    for (int y = 0; y < height_; ++y)
        pixels::cairoToRgba(data + std::size_t(stride) * y, bytes.data() + std::size_t(width_) * 4 * y,
                            std::size_t(width_));
    return Image::make(width_, height_, std::move(bytes));
}

void Context::flush() { cairo_surface_flush(surface_.get()); }

}  // namespace cg
