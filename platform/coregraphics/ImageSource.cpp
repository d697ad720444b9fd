/*
 * Recognises PNG, JPEG and GIF data by its first bytes and passes it to the matching codec on
 * first use. Two caches hold the results: one for the first image with its texts and EXIF, one for
 * the frames of an animation. Filling the second goes through the first, so data whose first image
 * fails is not searched for frames. Failures are cached as well, so asking again neither decodes
 * nor logs the decoding error a second time. A dimension limit set after a cache is filled has no
 * effect on it.
 */
#include "coregraphics/ImageSource.h"

#include "coregraphics/Codecs.h"
#include "foundation/DataFiles.h"
#include "foundation/OSLog.h"

#include <cstring>

#include <sys/stat.h>

namespace cg {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista.platform", "CGImageSource");
    return instance;
}

// Each size test stands before the bytes it guards, so data shorter than a signature gives none
// instead of a read past the end. A match says nothing about the rest of the data, which may still
// fail to decode.
std::optional<std::string> sniffType(const std::vector<std::uint8_t>& d) {
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (d.size() >= sizeof png && std::memcmp(d.data(), png, sizeof png) == 0) return std::string(kUTTypePNG);
    if (d.size() >= 3 && d[0] == 0xff && d[1] == 0xd8 && d[2] == 0xff) return std::string(kUTTypeJPEG);
    if (d.size() >= 6 && (std::memcmp(d.data(), "GIF87a", 6) == 0 || std::memcmp(d.data(), "GIF89a", 6) == 0))
        return std::string(kUTTypeGIF);
    return std::nullopt;
}

}  // namespace

// Serves both caches: decoded() fills image and properties, animation() fills frames and
// frameProperties. The last two run in parallel, one entry in each per frame. A null image marks a
// decode that failed.
struct ImageSource::Decoded {
    ImagePtr image;
    ImageProperties properties;
    std::vector<ImagePtr> frames;
    std::vector<ImageProperties> frameProperties;
};

ImageSource::ImageSource(std::shared_ptr<const std::vector<std::uint8_t>> data, std::string origin)
    : data_(std::move(data)), origin_(std::move(origin)) {}

std::optional<ImageSource> ImageSource::create(std::vector<std::uint8_t> data) {
    if (data.empty()) return std::nullopt;
    return ImageSource(std::make_shared<const std::vector<std::uint8_t>>(std::move(data)), "data");
}

// Copies the bytes, so the caller's buffer may go once this returns.
std::optional<ImageSource> ImageSource::create(std::span<const std::uint8_t> data) {
    return create(std::vector<std::uint8_t>(data.begin(), data.end()));
}

std::optional<ImageSource> ImageSource::create(const std::filesystem::path& file, std::uint64_t maxBytes,
                                               MissingFile missing) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = ns::readData(file, maxBytes);
    } catch (const ns::FileError& e) {
        // Asked only once the open has failed, so that a file that is there costs no stat.
        struct stat info {};
        // The quiet mode silences just the case where stat fails too; a file that is there but
        // cannot be read is still logged.
        if (missing == MissingFile::quiet && ::stat(file.c_str(), &info) != 0) return std::nullopt;
        logger().error("☢️ Cannot read the image file \"%{public}s\": %{public}s", file.string(), e.code().message());
        return std::nullopt;
    }
    if (bytes.empty()) {
        logger().error("☢️ The image file \"%{public}s\" is empty or unreadable", file.string());
        return std::nullopt;
    }
    return ImageSource(std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)), file.string());
}

std::optional<std::string> ImageSource::type() const { return sniffType(*data_); }

// Asking for the count decodes the first image and the frames, except for a JPEG. A PNG with a
// valid signature but broken pixels still counts as 1, although createImage then gives null.
std::size_t ImageSource::count() const {
    if (!type()) return 0;
    if (const Decoded* a = animation()) return a->frames.size();
    return 1;
}

const ImageSource::Decoded* ImageSource::animation() const {
    if (animationRead_) return animation_.get();
    // Set before any work, so each early return below leaves a lasting null answer and the attempt
    // is not repeated.
    animationRead_ = true;
    const auto kind = type();
    // Data whose first image does not decode has no frames to offer either.
    if (!kind || *kind == kUTTypeJPEG || !decoded().image) return nullptr;
    std::string error;
    std::optional<codecs::DecodedAnimation> frames;
    if (*kind == kUTTypePNG) {
        frames = codecs::decodeApng(*data_, error, maxDimension_);
        // These two errors are the normal answer for a still PNG and are not worth a log line.
        if (!frames && error != "not animated" && error != "not a PNG")
            logger().error("☢️ Cannot read the animation in \"%{public}s\": %{public}s", origin_, error);
    } else {
        frames = codecs::decodeGifFrames(*data_, error, maxDimension_);
        if (!frames) logger().error("☢️ Cannot read the frames in \"%{public}s\": %{public}s", origin_, error);
    }
    if (!frames) return nullptr;
    auto result = std::make_shared<Decoded>();
    for (std::size_t i = 0; i < frames->frames.size(); ++i) {
        auto& f = frames->frames[i];
        ImageProperties p;
        p.pixelWidth = f.width;
        p.pixelHeight = f.height;
        p.hasAlpha = f.hasAlpha;
        // Relies on the codec giving one delay per frame, in the same order. The loop count
        // belongs to the whole animation and is repeated in each frame's properties.
        p.delayTime = frames->delays[i];
        p.loopCount = frames->loopCount;
        result->frames.push_back(Image::make(f.width, f.height, std::move(f.rgba)));
        result->frameProperties.push_back(std::move(p));
    }
    animation_ = std::move(result);
    return animation_.get();
}

const ImageSource::Decoded& ImageSource::decoded() const {
    if (decoded_) return *decoded_;
    auto result = std::make_shared<Decoded>();
    const auto kind = type();
    std::string error;
    std::optional<codecs::DecodedImage> image;
    if (!kind) error = "unknown image format";
    else if (*kind == kUTTypePNG) image = codecs::decodePng(*data_, error, maxDimension_);
    else if (*kind == kUTTypeJPEG) image = codecs::decodeJpeg(*data_, error, maxDimension_);
    else image = codecs::decodeGif(*data_, error, maxDimension_);

    if (!image) {
        logger().error("☢️ Cannot decode the image in \"%{public}s\": %{public}s", origin_, error);
    } else {
        // An image together with an error text means that the pixels were read but something after
        // them was not, so the image is kept.
        if (!error.empty())
            logger().info("Image in \"%{public}s\" is damaged after its pixels: %{public}s", origin_, error);
        result->properties.pixelWidth = image->width;
        result->properties.pixelHeight = image->height;
        result->properties.hasAlpha = image->hasAlpha;
        result->properties.png = std::move(image->texts);
        result->properties.exif = std::move(image->exif);
        result->image = Image::make(image->width, image->height, std::move(image->rgba));
    }
    // Stored after a failure too, with a null image and default properties.
    decoded_ = std::move(result);
    return *decoded_;
}

ImagePtr ImageSource::createImage(std::size_t index) const {
    if (!type()) {
        logger().error("☢️ \"%{public}s\" holds no image of a known kind", origin_);
        return nullptr;
    }
    // The first frame is read on its own, so that a still image never pays for frames.
    if (index == 0) return decoded().image;
    const Decoded* a = animation();
    if (!a || index >= a->frames.size()) {
        logger().error("☢️ \"%{public}s\" has no image at index %lu", origin_, index);
        return nullptr;
    }
    return a->frames[index];
}

std::optional<ImageProperties> ImageSource::properties(std::size_t index) const {
    if (!type()) return std::nullopt;
    const auto& d = decoded();
    if (const Decoded* a = animation()) {
        if (index >= a->frames.size()) return std::nullopt;
        ImageProperties p = a->frameProperties[index];
        // Texts belong to the file and are found by the first decode, so they are added here to a
        // copy of the frame's properties; the cached ones stay without them.
        p.png = d.properties.png;
        return p;
    }
    if (index != 0 || !d.image) return std::nullopt;
    return d.properties;
}

}  // namespace cg
