/*
 * Makes, cuts and encodes images, with two ways of failing. Missing images, unusable sizes and
 * images that cannot be made stop the process, whereas an encoder that cannot be created or
 * finalized is reported to the caller as none or false. Each encoder follows the same order:
 * create a destination for one image, add the image with its properties, finalize, and only then
 * return the data or report success. Both PNG paths build their text properties with the same
 * helper, so memory and file output carry the same entries.
 */
#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"

#include "coregraphics/ImageDestination.h"
#include "foundation/Fatal.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace qm {

namespace {

// An absent text leaves its key out, while an empty string that was given is still entered. With
// no texts the dictionary is empty.
cg::PNGDictionary pngDictionary(const std::optional<std::string>& author, const std::optional<std::string>& title,
                                const std::optional<std::string>& description) {
    cg::PNGDictionary png;
    if (author) png.emplace(cg::kImagePropertyPNGAuthor, *author);
    if (title) png.emplace(cg::kImagePropertyPNGTitle, *title);
    if (description) png.emplace(cg::kImagePropertyPNGDescription, *description);
    return png;
}

void printLine(const std::string& line) {
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

}  // namespace

IntSize size(const cg::Image& image) { return {Int(image.width()), Int(image.height())}; }

cg::ImagePtr extract(const cg::ImagePtr& image, MatrixCoordinate at, IntSize size) {
    precondition(image != nullptr, "extract from no image");
    precondition(size.width > 0 && size.height > 0, "extract(at:size:) needs a positive tile size");
    // Tile (2, 1) of 16×8 tiles gives the rectangle (32, 8, 16, 8). Converting before multiplying
    // keeps large coordinates from overflowing integer arithmetic.
    const cg::Rect rect(double(at.x) * double(size.width), double(at.y) * double(size.height), double(size.width),
                        double(size.height));
    auto tile = image->cropping(rect);
    precondition(tile != nullptr, "extract(at:size:): the tile lies outside the image");
    return tile;
}

std::optional<std::vector<std::uint8_t>> qmJpegImageData(const cg::ImagePtr& image, bool retina) {
    precondition(image != nullptr, "qmJpegImageData of no image");
    auto destination = cg::ImageDestination::createWithData(cg::kUTTypeJPEG, 1);
    if (!destination) return std::nullopt;
    cg::FrameProperties properties;
    // The EXIF dictionary is attached even without retina, and is then empty. It must exist before
    // the user comment is set through it.
    properties.exif = cg::ExifDictionary{};
    if (retina) properties.exif->userComment = "hithere";
    destination->addImage(image, properties);
    if (!destination->finalize()) {
        printLine("Warning! Could not CGImageDestinationFinalize()");
        return std::nullopt;
    }
    return destination->data();
}

cg::ImagePtr createImage(cg::Size size, const std::function<void(cg::Context&, cg::Rect)>& byDrawing) {
    // Converting a double outside the integer's range is undefined, so NaN, infinities and huge
    // values are stopped before the casts below. The limit lies just under 2^63, about 9.223e18.
    const bool convertible = std::isfinite(size.width) && std::isfinite(size.height) &&
                             std::abs(size.width) < 9.2e18 && std::abs(size.height) < 9.2e18;
    precondition(convertible, "createImage(size:byDrawing:): the size is not a whole number of pixels");
    // The casts drop fractions: 10.7 × 5.2 gives a 10 × 5 bitmap, though the block still receives
    // 10.7 × 5.2. A side below 1 becomes 0 and ends in the fatal error.
    const Int width = Int(size.width), height = Int(size.height);
    std::shared_ptr<cg::Context> context;
    // The upper bounds are tested before narrowing to int, so an oversized side leaves the context
    // empty instead of being cut to a wrong value.
    if (width > 0 && height > 0 && width <= cg::Image::maxDimension && height <= cg::Image::maxDimension)
        context = cg::Context::makeBitmap(int(width), int(height));
    if (!context) fatal("Cannot create context! Try setting environment variable: CGBITMAP_CONTEXT_LOG_ERRORS=YES");
    // The image is taken only after the block returns, so all drawing must happen inside the call.
    // The block should not keep the context reference, as the pointer held here goes away on
    // return.
    byDrawing(*context, cg::Rect(0, 0, size.width, size.height));
    auto image = context->makeImage();
    precondition(image != nullptr, "createImage(size:byDrawing:): the context gave no image");
    return image;
}

cg::ImagePtr fromRGBA32Bitmap(std::span<const Pixel> pixels, IntSize size) {
    // The signs are tested first because a negative side would turn into a huge unsigned factor. A
    // 3 × 2 image needs exactly 6 pixels.
    precondition(size.width >= 0 && size.height >= 0 &&
                     std::uint64_t(pixels.size()) == std::uint64_t(size.width) * std::uint64_t(size.height),
                 "fromRGBA32Bitmap: the pixel count does not match the size");
    // The raw copy relies on a Pixel being four bytes in the channel order the image expects; 6
    // pixels fill 24 bytes. Changing the layout of Pixel would break this.
    std::vector<std::uint8_t> bytes(pixels.size() * 4);
    std::memcpy(bytes.data(), pixels.data(), bytes.size());
    cg::ImagePtr image;
    if (size.width <= cg::Image::maxDimension && size.height <= cg::Image::maxDimension)
        image = cg::Image::make(int(size.width), int(size.height), std::move(bytes));
    if (!image) fatal("Could not create CGImage");
    return image;
}

std::optional<std::vector<std::uint8_t>> qmPngImageData(const cg::ImagePtr& image,
                                                        const std::optional<std::string>& author,
                                                        const std::optional<std::string>& title,
                                                        const std::optional<std::string>& description) {
    precondition(image != nullptr, "qmPngImageData of no image");
    auto destination = cg::ImageDestination::createWithData(cg::kUTTypePNG, 1);
    if (!destination) return std::nullopt;
    destination->addImage(image, pngDictionary(author, title, description));
    if (!destination->finalize()) {
        printLine("Warning! Could not CGImageDestinationFinalize()");
        // Bytes of a failed encoding are no PNG; callers get none instead.
        return std::nullopt;
    }
    return destination->data();
}

bool writeAsPng(const cg::ImagePtr& image, const std::filesystem::path& to, const std::optional<std::string>& author,
                const std::optional<std::string>& title, const std::optional<std::string>& description) {
    precondition(image != nullptr, "writeAsPng of no image");
    auto destination = cg::ImageDestination::createWithURL(to, cg::kUTTypePNG, 1);
    if (!destination) {
        printLine("Warning! Could not create destination at \"" + to.string() + "\"");
        return false;
    }
    // Adding the image does not settle the outcome; only a successful finalize below lets the
    // function return true.
    destination->addImage(image, pngDictionary(author, title, description));
    if (!destination->finalize()) {
        printLine("Warning! Could not write image to \"" + to.string() + "\"");
        return false;
    }
    return true;
}

}  // namespace qm
