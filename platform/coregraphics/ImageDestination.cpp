/*
 * Collects images with their properties and encodes them once as PNG, JPEG or GIF. A destination
 * is created for a fixed type and count, filled by addImage and closed by finalize, which demands
 * exactly that count before it encodes. The result goes either to the file given at creation or
 * into data_. Failures are logged here and reported as an empty optional or false.
 */
#include "coregraphics/ImageDestination.h"

#include "coregraphics/Codecs.h"
#include "foundation/DataFiles.h"
#include "foundation/OSLog.h"
#include "text/Utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <string>

namespace cg {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista.platform", "CGImageDestination");
    return instance;
}

bool acceptable(std::string_view type, std::size_t count) {
    if (type != kUTTypePNG && type != kUTTypeJPEG && type != kUTTypeGIF) {
        logger().error("☢️ Cannot write images of type \"%{public}s\"", std::string(type));
        return false;
    }
    // A count of at least 1 is what later lets encode read the first image and its properties
    // without a check.
    if (count == 0 || (type == kUTTypeJPEG && count != 1)) {
        logger().error("☢️ A destination of type \"%{public}s\" cannot hold %lu images", std::string(type), count);
        return false;
    }
    return true;
}

// Writes the bytes to a temporary file next to the target and renames it into place,
// so that readers never see half a file.
bool writeFileAtomically(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                         std::string& error) {
    // Only ns::FileError is turned into a message; another exception would pass through to the
    // caller of finalize.
    try {
        ns::writeData(bytes, file, ns::WritingOptions::atomic);
    } catch (const ns::FileError& e) {
        error = e.code().message();
        return false;
    }
    return true;
}

}  // namespace

std::optional<ImageDestination> ImageDestination::createWithData(std::string_view type, std::size_t count) {
    if (!acceptable(type, count)) return std::nullopt;
    ImageDestination destination;
    destination.type_ = std::string(type);
    destination.count_ = count;
    return destination;
}

std::optional<ImageDestination> ImageDestination::createWithURL(const std::filesystem::path& file,
                                                                std::string_view type, std::size_t count) {
    // A path that ends in a slash, such as "folder/", has an empty filename and is refused too.
    if (file.empty() || file.filename().empty()) {
        logger().error("☢️ An image destination needs a file path");
        return std::nullopt;
    }
    if (!acceptable(type, count)) return std::nullopt;
    ImageDestination destination;
    destination.type_ = std::string(type);
    destination.count_ = count;
    destination.file_ = file;
    return destination;
}

void ImageDestination::addImage(ImagePtr image, const PNGDictionary& png) {
    FrameProperties properties;
    properties.png = png;
    addImage(std::move(image), properties);
}

void ImageDestination::addImage(ImagePtr image, const FrameProperties& properties) {
    if (images_.size() >= count_ || finalized_) {
        logger().error("☢️ The image destination is full; image ignored");
        return;
    }
    if (!image) {
        logger().error("☢️ No image to add to the image destination");
        return;
    }
    // Both vectors grow together, so index i in one belongs to index i in the other.
    images_.push_back(std::move(image));
    properties_.push_back(properties);
}

// Relies on finalize having checked that at least one image is present. Loop count, texts, quality
// and EXIF come from the first image's properties; only the delay is taken from each image.
std::optional<std::vector<std::uint8_t>> ImageDestination::encode() {
    std::string error;
    std::optional<std::vector<std::uint8_t>> bytes;
    if (type_ == kUTTypeJPEG) {
        // The 0 to 1 quality becomes a percentage: 0.75 gives 75, and 1.3 is clamped to 100.
        const double quality = properties_[0].compressionQuality.value_or(0.75);
        bytes = codecs::encodeJpeg(*images_[0], int(std::lround(std::clamp(quality, 0.0, 1.0) * 100)),
                                   properties_[0].exif, error);
    } else {
        std::vector<codecs::AnimationFrame> frames;
        for (std::size_t i = 0; i < images_.size(); ++i)
            frames.push_back({images_[i], properties_[i].delayTime.value_or(0)});
        if (type_ == kUTTypeGIF) {
            // The optional goes through as it is, so a GIF without a loop count gets no loop
            // block, whereas an animated PNG gets 0.
            bytes = codecs::encodeGif(frames, properties_[0].loopCount, error);
        } else {
            std::vector<codecs::TextChunk> texts;
            for (const auto& [keyword, value] : properties_[0].png) {
                // A description is marked as UTF-8 even when it is plain ASCII. Only marked texts
                // go through repairUtf8.
                const bool utf8 = keyword == kImagePropertyPNGDescription || !text::isAscii(value);
                texts.push_back({keyword, utf8 ? text::repairUtf8(value) : value, utf8});
            }
            bytes = images_.size() == 1 ? codecs::encodePng(*images_[0], texts, error)
                                        : codecs::encodeApng(frames, properties_[0].loopCount.value_or(0), texts, error);
        }
    }
    if (!bytes) logger().error("☢️ Cannot encode %{public}s: %{public}s", type_, error);
    return bytes;
}

bool ImageDestination::finalize() {
    if (finalized_) {
        logger().error("☢️ The image destination was already finalized");
        return false;
    }
    // Set before the count check, so a finalize that fails also closes the destination and cannot
    // be retried.
    finalized_ = true;
    if (images_.size() != count_) {
        logger().error("☢️ Finalizing an image destination with %lu of its %lu images", images_.size(), count_);
        return false;
    }
    std::string error;
    auto bytes = encode();
    if (!bytes) return false;
    if (file_) {
        if (!writeFileAtomically(*file_, *bytes, error)) {
            logger().error("☢️ Cannot write \"%{public}s\": %{public}s", file_->string(), error);
            return false;
        }
        return true;
    }
    // Reached only without a file; a file destination leaves data_ empty.
    data_ = std::move(*bytes);
    return true;
}

}  // namespace cg
