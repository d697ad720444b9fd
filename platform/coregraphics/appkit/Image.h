// Stand-in for AppKit's NSImage, for the images the emoji sources hand around: an
// image of a size in points backed either by a bitmap (a cg::Image) or by a drawing
// handler that draws it anew each time it is drawn. Covers making images from
// bitmaps, encoded data and files, taking the bitmap (cgImage), and drawing the whole
// image into a rectangle of the current graphics context with a compositing
// operation and fraction. Bitmaps read from data or files are one point per pixel
// (their resolution chunks are not read). Not covered: several representations,
// focus locking, caching modes, templates, named images, the image's own flip flag
// beyond drawing handlers.
#pragma once

#include "coregraphics/Context.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/Image.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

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

    cg::Size size() const { return size_; }
    bool hasDrawingHandler() const { return static_cast<bool>(handler_); }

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

    cg::Size size_;
    cg::ImagePtr bitmap_;
    DrawingHandler handler_;
    bool flipped_ = false;
};

// The cg::BlendMode of a compositing operation.
cg::BlendMode blendMode(CompositingOperation operation);

}  // namespace ns
