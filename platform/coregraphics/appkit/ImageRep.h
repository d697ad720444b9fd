// Stand-in for AppKit's NSImageRep and NSBitmapImageRep: a representation has a size
// in points and a size in pixels and can be drawn; a bitmap representation holds 8-bit
// RGBA pixels with alpha (the format NSBitmapImageRep gets with no planes of its own,
// 8 bits per sample, 4 samples, calibrated RGB, rows and bits per pixel chosen by the
// platform), starts transparent, can be drawn into through its own context and gives
// its pixels as an image or PNG data. Not covered: planar and other sample formats,
// colour-space names other than calibrated RGB, EPS, PDF and custom representations,
// TIFF output.
#pragma once

#include "coregraphics/Context.h"
#include "coregraphics/Geometry.h"
#include "coregraphics/Image.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class ImageRep {
public:
    virtual ~ImageRep() = default;
    cg::Size size() const { return size_; }
    void setSize(cg::Size size) { size_ = size; }
    virtual int pixelsWide() const = 0;
    virtual int pixelsHigh() const = 0;
    // The pixels for drawing; none when there are none.
    virtual cg::ImagePtr cgImage() const = 0;
    // Draws the whole representation into the rectangle of the current context.
    bool draw(cg::Rect rect) const;

protected:
    explicit ImageRep(cg::Size size) : size_(size) {}

private:
    cg::Size size_;
};
using ImageRepPtr = std::shared_ptr<ImageRep>;

class BitmapImageRep : public ImageRep {
public:
    // A transparent bitmap of the pixels, its size in points the same; none for a side
    // outside 1 … cg::Image::maxDimension.
    static std::shared_ptr<BitmapImageRep> make(int pixelsWide, int pixelsHigh);
    // NSBitmapImageRep(cgImage:): the image's pixels, one point per pixel.
    static std::shared_ptr<BitmapImageRep> make(cg::ImagePtr image);

    int pixelsWide() const override { return width_; }
    int pixelsHigh() const override { return height_; }
    int bitsPerSample() const { return 8; }
    int samplesPerPixel() const { return 4; }
    bool hasAlpha() const { return true; }
    bool isPlanar() const { return false; }
    std::string colorSpaceName() const { return "NSCalibratedRGBColorSpace"; }

    // A copy of the pixels as they are now.
    cg::ImagePtr cgImage() const override;
    // The bitmap's own context, in pixels with the origin at the lower left (what
    // NSGraphicsContext(bitmapImageRep:) draws into).
    const std::shared_ptr<cg::Context>& context();

    // representation(using: .png, properties: [:]); none when encoding fails.
    std::optional<std::vector<std::uint8_t>> pngRepresentation() const;
    // representation(using: .jpeg) with the compression factor and the EXIF user comment.
    std::optional<std::vector<std::uint8_t>> jpegRepresentation(double compressionFactor,
                                                                const std::optional<std::string>& userComment) const;

private:
    BitmapImageRep(int width, int height) : ImageRep(cg::Size(width, height)), width_(width), height_(height) {}
    int width_;
    int height_;
    cg::ImagePtr image_;                    // the pixels while nobody draws into them
    std::shared_ptr<cg::Context> context_;  // the pixels once somebody does
};
using BitmapImageRepPtr = std::shared_ptr<BitmapImageRep>;

}  // namespace ns
