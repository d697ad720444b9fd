// Stand-in for CGImage: an immutable bitmap of 8-bit RGBA pixels with premultiplied
// alpha (kCGImageAlphaPremultipliedLast), rows from the top. Images are shared by
// std::shared_ptr<const Image>; a cropped image shares its parent's pixels. Covers
// making an image from bytes, reading pixels and CGImageCreateWithImageInRect.
// Not covered: other pixel formats, colour spaces, decode arrays, masks.
#pragma once

#include "coregraphics/Geometry.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cg {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

// One premultiplied pixel, in the byte order of the image.
struct PixelRGBA {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;
    friend constexpr bool operator==(const PixelRGBA&, const PixelRGBA&) = default;
};

class Image {
public:
    // The largest width or height an image may have (cairo's limit as well).
    static constexpr int maxDimension = 32767;

    // An image over premultiplied RGBA bytes, rows from the top, bytesPerRow ≥ 4 × width.
    // Gives none when the sizes are out of range or the bytes are too few.
    static ImagePtr make(int width, int height, std::size_t bytesPerRow, std::vector<std::uint8_t> bytes);
    // Tightly packed rows (bytesPerRow = 4 × width).
    static ImagePtr make(int width, int height, std::vector<std::uint8_t> bytes);

    int width() const { return width_; }
    int height() const { return height_; }
    std::size_t bytesPerRow() const { return bytesPerRow_; }
    // The image's bytes from its first pixel to the end of its last row.
    std::span<const std::uint8_t> bytes() const;
    // One row (y from the top), 4 × width bytes.
    std::span<const std::uint8_t> row(int y) const;
    // The pixel at column x, row y from the top; stops the process when outside.
    PixelRGBA pixel(int x, int y) const;
    // The pixels as tightly packed rows, 4 × width × height bytes.
    std::vector<std::uint8_t> packedBytes() const;

    // CGImageCreateWithImageInRect: the part of the image inside the rectangle
    // (pixel coordinates from the top-left corner, made integral), sharing its pixels;
    // none when the rectangle does not meet the image.
    ImagePtr cropping(const Rect& rect) const;

    // Whether every pixel is transparent.
    bool isFullyTransparent() const;

private:
    Image(int width, int height, std::size_t bytesPerRow, std::shared_ptr<const std::vector<std::uint8_t>> storage,
          std::size_t offset);

    int width_;
    int height_;
    std::size_t bytesPerRow_;
    std::shared_ptr<const std::vector<std::uint8_t>> storage_;
    std::size_t offset_;
};

}  // namespace cg
