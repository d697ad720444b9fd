// Stand-in for CGContext over a bitmap (CGBitmapContextCreate with 8-bit premultiplied
// RGBA, device RGB, memory owned by the context), drawn with cairo. The user space is
// Core Graphics' own: origin at the lower left, y up, one unit per pixel until the
// transformation is changed. Covers the graphics state (transformation, colours, line
// style, global alpha, blend mode, interpolation quality, clip), path filling,
// stroking and clipping, rectangles and ellipses, image drawing scaled into a
// rectangle, and taking the bitmap as an image. Blend modes: normal (source-over),
// copy, clear and source-atop. Not covered: layer contexts, shadows, gradients,
// patterns, dashes, text drawing (see ct::), other blend modes.
//
// Also the PDF kind (CGPDFContextCreate over a data consumer), on cairo's PDF surface:
// the document is appended to a growing buffer, pages are begun and ended, the user
// space of each page is y-up in points over the media box, images are embedded and
// text drawn through ct:: stays real text. The title, author and subject are written.
// cairo writes no permission entries (they need encryption), so documents are
// unencrypted: printing and copying are always allowed, and a request to refuse them
// is logged once as not applied.
#pragma once

#include "coregraphics/Color.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/Handles.h"
#include "coregraphics/Image.h"
#include "coregraphics/Path.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cg {

// CGBlendMode values.
enum class BlendMode { normal = 0, clear = 16, copy = 17, sourceAtop = 20 };
// CGInterpolationQuality values.
enum class InterpolationQuality { defaultQuality = 0, none = 1, low = 2, high = 3, medium = 4 };
enum class FillRule { winding, evenOdd };
enum class LineCap { butt, round, square };
enum class LineJoin { miter, round, bevel };

class Context {
public:
    // A transparent bitmap of the size; none when a side is not within 1 … Image::maxDimension.
    static std::shared_ptr<Context> makeBitmap(int width, int height);
    // A context that draws through another cairo context (a widget's), with the y-up
    // space of a width × height area at that context's current origin. Its makeImage
    // answers nothing: the pixels belong to the widget.
    static std::shared_ptr<Context> makeOver(cairo_t* cr, int width, int height);

    // The document entries of a PDF context (kCGPDFContextTitle and the others).
    struct PdfInfo {
        std::string title;
        std::string author;
        std::string subject;
        bool allowsPrinting = true;
        bool allowsCopying = true;
    };
    // A PDF document of pages of the media box's size, written into the buffer as it is
    // drawn; none when the box is not within 1 … Image::maxDimension points a side or
    // cairo cannot make the surface.
    static std::shared_ptr<Context> makePdf(std::shared_ptr<std::vector<std::uint8_t>> consumer, const Rect& mediaBox,
                                            const PdfInfo& info);

    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t bytesPerRow() const { return std::size_t(width_) * 4; }

    bool isPdf() const { return pdfConsumer_ != nullptr; }
    // CGPDFContextBeginPage: a fresh graphics state on a new page. CGPDFContextEndPage.
    // CGPDFContextClose: ends an open page and writes the rest of the document; later
    // drawing is ignored. All three do nothing for a bitmap context.
    void beginPDFPage();
    void endPDFPage();
    void closePDF();

    void saveGState();
    // Restoring without a matching save does nothing.
    void restoreGState();

    void translateBy(Float tx, Float ty);
    void scaleBy(Float sx, Float sy);
    // Radians; positive angles turn counter-clockwise in the y-up space.
    void rotate(Float angle);
    // The transform is applied to user space before the current transformation.
    void concatenate(const AffineTransform& transform);
    // User space to the bitmap's own y-up pixel space.
    AffineTransform ctm() const;

    void setFillColor(const Color& color);
    void setStrokeColor(const Color& color);
    void setLineWidth(Float width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setAlpha(Float alpha);
    void setBlendMode(BlendMode mode);
    void setInterpolationQuality(InterpolationQuality quality);
    InterpolationQuality interpolationQuality() const { return state().interpolation; }
    Color fillColor() const { return state().fill; }
    BlendMode blendMode() const { return state().blend; }

    // The current path, which (as in Core Graphics) is not part of the saved state and
    // is consumed by filling, stroking and clipping.
    void beginPath();
    void addPath(const Path& path);
    void addRect(const Rect& rect);
    void addEllipse(const Rect& rect);
    void fillPath(FillRule rule = FillRule::winding);
    void strokePath();
    void clip(FillRule rule = FillRule::winding);

    void fill(const Rect& rect);
    void stroke(const Rect& rect);
    void stroke(const Rect& rect, Float lineWidth);
    // Sets the rectangle to transparent whatever the blend mode (inside the clip).
    void clear(const Rect& rect);
    void fillEllipse(const Rect& rect);
    void strokeEllipse(const Rect& rect);
    void clip(const Rect& rect);
    // Replaces the current path by the given one, then fills or strokes it.
    void fill(const Path& path, FillRule rule = FillRule::winding);
    void stroke(const Path& path);

    // CGContextDrawImage: the whole image scaled into the rectangle, upright in the y-up
    // space, filtered by the interpolation quality, with the blend mode and alpha.
    void draw(const Image& image, const Rect& rect);

    // CGBitmapContextCreateImage: a copy of the bitmap; later drawing does not change it.
    // None for a PDF context.
    ImagePtr makeImage();
    void flush();

    // The cairo context, for the platform's text drawing; its user space is this
    // context's user space.
    cairo_t* cairoContext() { return cr_.get(); }
    // Sets cairo's operator and source for painting in the colour with the blend mode
    // and global alpha, as the text drawing needs.
    void preparePaint(const Color& color);

private:
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        Float alpha = 1;
        BlendMode blend = BlendMode::normal;
        InterpolationQuality interpolation = InterpolationQuality::defaultQuality;
    };

    Context(int width, int height, CairoSurface surface, Cairo cr, bool over = false);
    const State& state() const { return states_.back(); }
    State& state() { return states_.back(); }
    void applyOperator();
    void setSource(const Color& color);
    void replayPath(const Path& path);
    void resetState();

    int width_;
    int height_;
    // Declared before the surface, which may still write into it while it is destroyed.
    std::shared_ptr<std::vector<std::uint8_t>> pdfConsumer_;
    bool pageOpen_ = false;
    bool closed_ = false;
    CairoSurface surface_;
    Cairo cr_;
    std::vector<State> states_;
    bool over_ = false;
    cairo_matrix_t baseMatrix_;
};

}  // namespace cg
