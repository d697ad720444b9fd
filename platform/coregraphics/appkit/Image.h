// Stand-in for AppKit's NSImage: an image of a size in points backed by a bitmap (a
// cg::Image), by a drawing handler that draws it anew each time it is drawn, or by a
// list of representations. Covers making images from bitmaps, encoded data and files,
// empty images of a size, taking the bitmap (cgImage), adding representations and
// choosing the best one for a rectangle, drawing into the image between lockFocus and
// unlockFocus, and drawing the whole image into a rectangle of the current graphics
// context with a compositing operation and fraction. Bitmaps read from data or files
// are one point per pixel (their resolution chunks are not read). Focus is taken at
// one pixel per point, rounded up. Not covered: caching modes, templates, named
// images, the image's own flip flag beyond drawing handlers, TIFF representations.
#pragma once

#include "coregraphics/Context.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/Image.h"
#include "coregraphics/appkit/ImageRep.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace ns {

// NSCompositingOperation raw values (those the system uses).
enum class CompositingOperation { clear = 0, copy = 1, sourceOver = 2, sourceAtop = 5 };

class Image;
using ImagePtr = std::shared_ptr<Image>;

class Image {
public:
    // Called with the image's rectangle (0, 0, size) while the current graphics context
    // is set up so that this rectangle lands where the image is drawn; reports success.
    using DrawingHandler = std::function<bool(cg::Rect)>;

    // NSImage(cgImage:size:): a zero size means the bitmap's pixel size. None for no bitmap.
    static ImagePtr make(cg::ImagePtr bitmap, cg::Size size = {});
    // NSImage(size:flipped:drawingHandler:).
    static ImagePtr make(cg::Size size, bool flipped, DrawingHandler handler);
    // NSImage(data:) and NSImage(contentsOf:): none (with a log line) when nothing decodes.
    static ImagePtr fromData(std::span<const std::uint8_t> data);
    static ImagePtr fromFile(const std::filesystem::path& file);
    // NSImage(size:): no representation until one is added or focus is taken.
    static ImagePtr make(cg::Size size);

    cg::Size size() const { return size_; }
    void setSize(cg::Size size) { size_ = size; }
    bool hasDrawingHandler() const { return static_cast<bool>(handler_); }

    // The representations: for an image made from a bitmap, one bitmap representation
    // of it; for a drawn image, none until focus is taken.
    std::vector<ImageRepPtr> representations() const;
    void addRepresentation(ImageRepPtr rep);
    // bestRepresentation(for:context:hints:): of the representations, the least tall
    // one that is at least as tall in pixels as the rectangle in the current context's
    // device space, else the tallest; none without representations.
    ImageRepPtr bestRepresentation(cg::Rect rect) const;

    // Makes a bitmap representation of the image (its first bitmap representation of
    // the rounded-up size, or a new one holding what the image shows, which then
    // replaces every other content) the current context, in points; unlockFocus makes
    // the previous context current again. Focus pairs must be balanced.
    void lockFocus();
    void unlockFocus();

    // cgImage(forProposedRect: nil, context: nil, hints: nil): the bitmap, or for a drawn
    // image a rendering at its size (whole pixels, rounded up), made with a bitmap context
    // current for the handler; the caller's current context comes back afterwards.
    // None for a drawn image smaller than a pixel or one whose handler fails.
    cg::ImagePtr cgImage() const;

    // Draws the whole image into the rectangle of the current graphics context with the
    // operation and opacity (0 … 1). Does nothing without a current context.
    void draw(cg::Rect rect, CompositingOperation operation, cg::Float fraction) const;

private:
    Image(cg::Size size, cg::ImagePtr bitmap, DrawingHandler handler, bool flipped)
        : size_(size), bitmap_(std::move(bitmap)), handler_(std::move(handler)), flipped_(flipped) {}
    cg::ImagePtr render(int width, int height) const;
    // The bitmap the image draws with: its own, or its best representation's.
    cg::ImagePtr bitmapFor(cg::Rect rect) const;

    cg::Size size_;
    mutable cg::ImagePtr bitmap_;
    DrawingHandler handler_;
    bool flipped_ = false;
    mutable std::vector<ImageRepPtr> representations_;
    BitmapImageRepPtr focus_;
};

// The cg::BlendMode of a compositing operation.
cg::BlendMode blendMode(CompositingOperation operation);

}  // namespace ns
