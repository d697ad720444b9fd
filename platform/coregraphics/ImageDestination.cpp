#include "coregraphics/ImageDestination.h"

#include "coregraphics/Codecs.h"
#include "foundation/OSLog.h"
#include "text/Utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace cg {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista.platform", "CGImageDestination");
    return instance;
}

bool acceptable(std::string_view type, std::size_t count) {
    if (type != kUTTypePNG) {
        logger().error("☢️ Cannot write images of type \"%{public}s\"", std::string(type));
        return false;
    }
    if (count != 1) {
        logger().error("☢️ A PNG destination holds exactly one image, not %lu", count);
        return false;
    }
    return true;
}

// Writes the bytes to a temporary file next to the target and renames it into place,
// so that readers never see half a file.
bool writeFileAtomically(const std::filesystem::path& file, const std::vector<std::uint8_t>& bytes,
                         std::string& error) {
    std::string pattern = file.string() + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = std::strerror(errno);
            ::close(fd);
            ::unlink(pattern.c_str());
            return false;
        }
        written += std::size_t(n);
    }
    // mkstemp makes the file private; an image is an ordinary user file.
    ::fchmod(fd, 0644);
    if (::close(fd) != 0 || ::rename(pattern.c_str(), file.c_str()) != 0) {
        error = std::strerror(errno);
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::optional<ImageDestination> ImageDestination::createWithData(std::string_view type, std::size_t count) {
    if (!acceptable(type, count)) return std::nullopt;
    return ImageDestination();
}

std::optional<ImageDestination> ImageDestination::createWithURL(const std::filesystem::path& file,
                                                                std::string_view type, std::size_t count) {
    if (file.empty() || file.filename().empty()) {
        logger().error("☢️ An image destination needs a file path");
        return std::nullopt;
    }
    if (!acceptable(type, count)) return std::nullopt;
    ImageDestination destination;
    destination.file_ = file;
    return destination;
}

void ImageDestination::addImage(ImagePtr image, const PNGDictionary& png) {
    if (image_ || finalized_) {
        logger().error("☢️ The image destination is full; image ignored");
        return;
    }
    image_ = std::move(image);
    png_ = png;
}

bool ImageDestination::finalize() {
    if (finalized_) {
        logger().error("☢️ The image destination was already finalized");
        return false;
    }
    finalized_ = true;
    if (!image_) {
        logger().error("☢️ Finalizing an image destination without an image");
        return false;
    }
    std::vector<codecs::TextChunk> texts;
    for (const auto& [keyword, value] : png_) {
        const bool utf8 = keyword == kImagePropertyPNGDescription || !text::isAscii(value);
        texts.push_back({keyword, utf8 ? text::repairUtf8(value) : value, utf8});
    }
    std::string error;
    auto bytes = codecs::encodePng(*image_, texts, error);
    if (!bytes) {
        logger().error("☢️ Cannot encode PNG: %{public}s", error);
        return false;
    }
    if (file_) {
        if (!writeFileAtomically(*file_, *bytes, error)) {
            logger().error("☢️ Cannot write \"%{public}s\": %{public}s", file_->string(), error);
            return false;
        }
        return true;
    }
    data_ = std::move(*bytes);
    return true;
}

}  // namespace cg
