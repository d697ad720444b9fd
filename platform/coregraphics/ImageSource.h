// Stand-in for ImageIO's CGImageSource: reads PNG (libpng, with its tEXt, zTXt and iTXt
// chunks wherever they stand, and the frames of an animated PNG), JPEG (libjpeg-turbo,
// with the EXIF user comment) and GIF (giflib, every frame) into premultiplied RGBA
// images. Frames come composed on the full canvas, with their delays and the loop
// count in their properties. Data that is corrupt, truncated or of an unknown kind
// gives no image and one log line, never a crash. The source decodes on first use and
// keeps the result; it belongs to one thread at a time.
// Not covered: other formats, colour management (pixels are taken as device RGB),
// thumbnails, incremental loading.
#pragma once

#include "coregraphics/Image.h"
#include "coregraphics/ImageProperties.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cg {

class ImageSource {
public:
    // CGImageSourceCreateWithData: none for empty data.
    static std::optional<ImageSource> create(std::vector<std::uint8_t> data);
    static std::optional<ImageSource> create(std::span<const std::uint8_t> data);
    // What one image file may weigh unless the caller allows more (a sprite sheet does).
    static constexpr std::uint64_t fileReadLimit = 32ull << 20;
    // CGImageSourceCreateWithURL: none (with a log line) when the file cannot be read, is
    // no regular file or is larger than maxBytes. With MissingFile::quiet a file that is
    // not there (as a stat finds it) gives none without a log line.
    enum class MissingFile { logged, quiet };
    static std::optional<ImageSource> create(const std::filesystem::path& file, std::uint64_t maxBytes = fileReadLimit,
                                             MissingFile missing = MissingFile::logged);

    // The type identifier found from the data's signature (kUTTypePNG, …), or none.
    std::optional<std::string> type() const;
    // The number of frames of an animation, 1 for other data of a known type, 0 otherwise.
    std::size_t count() const;
    // The image at the index; none with a log line when it cannot be decoded.
    ImagePtr createImage(std::size_t index = 0) const;
    // The image's properties; none when it cannot be decoded.
    std::optional<ImageProperties> properties(std::size_t index = 0) const;
    // Images wider or taller than this are refused from their header, before decoding:
    // a caller that never uses more than a tile need not hold a canvas for a hostile file.
    // Set before the first image is asked for.
    void limitDimension(int maxDimension) { maxDimension_ = maxDimension; }

private:
    struct Decoded;
    explicit ImageSource(std::shared_ptr<const std::vector<std::uint8_t>> data, std::string origin);
    const Decoded& decoded() const;
    // The frames of an animated PNG or of a GIF; none for still images.
    const Decoded* animation() const;

    std::shared_ptr<const std::vector<std::uint8_t>> data_;
    std::string origin_;  // for log lines: the file's path or "data"
    mutable std::shared_ptr<const Decoded> decoded_;
    mutable std::shared_ptr<const Decoded> animation_;
    mutable bool animationRead_ = false;
    int maxDimension_ = Image::maxDimension;
};

}  // namespace cg
