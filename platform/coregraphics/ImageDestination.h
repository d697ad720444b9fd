// Stand-in for ImageIO's CGImageDestination: PNG, JPEG and GIF. A PNG of one image
// goes out as 8-bit RGBA with straight alpha, and the PNG dictionary's entries as
// text chunks before the image data (the Description and any text that is not plain
// ASCII as UTF-8 iTXt chunks, other texts as tEXt; texts longer than 1 KiB
// compressed). A PNG of several images is an animated PNG with the first image's
// delay and loop count properties; a GIF holds every image, each with its delay; a
// JPEG holds one image with its compression quality (0.75 when none is given) and the
// EXIF dictionary's user comment. A destination writes into memory or, when finalized,
// to a file (through a temporary file in the same folder, renamed into place).
// Not covered: other types and properties (resolution, colour profiles, orientation),
// frames of different sizes in one animation.
#pragma once

#include "coregraphics/Image.h"
#include "coregraphics/ImageProperties.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cg {

class ImageDestination {
public:
    // CGImageDestinationCreateWithData: none (with a log line) for a type other than
    // kUTTypePNG, kUTTypeJPEG or kUTTypeGIF, a count of 0, or a JPEG count other than 1.
    static std::optional<ImageDestination> createWithData(std::string_view type, std::size_t count);
    // CGImageDestinationCreateWithURL: the same, and none for an empty path.
    static std::optional<ImageDestination> createWithURL(const std::filesystem::path& file, std::string_view type,
                                                         std::size_t count);

    // Adds the image with its PNG dictionary (kCGImagePropertyPNGDictionary). Images
    // beyond the count are ignored with a log line.
    void addImage(ImagePtr image, const PNGDictionary& png = {});
    // Adds the image with all its properties.
    void addImage(ImagePtr image, const FrameProperties& properties);
    // Encodes (and writes the file). False, with a log line, when fewer images than the
    // count were added, frames differ in size, a keyword is not allowed in PNG, a text
    // holds a NUL character, encoding fails or the file cannot be written.
    // A destination is finalized once; later calls return false.
    bool finalize();

    // The encoded bytes of a data destination after a successful finalize.
    const std::vector<std::uint8_t>& data() const { return data_; }

private:
    ImageDestination() = default;

    std::optional<std::vector<std::uint8_t>> encode();

    std::string type_;
    std::size_t count_ = 1;
    std::optional<std::filesystem::path> file_;
    std::vector<ImagePtr> images_;
    std::vector<FrameProperties> properties_;
    bool finalized_ = false;
    std::vector<std::uint8_t> data_;
};

}  // namespace cg
