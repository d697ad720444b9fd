// Stand-in for ImageIO's CGImageDestination, for PNG files holding one image: the
// image goes out as 8-bit RGBA with straight alpha, and the PNG dictionary's entries
// as text chunks before the image data. The Description and any text that is not
// plain ASCII are written as UTF-8 iTXt chunks, other texts as tEXt; texts longer
// than 1 KiB are compressed. A destination writes into memory or, when finalized, to
// a file (through a temporary file in the same folder, renamed into place).
// Not covered: JPEG, GIF and animated PNG output, other properties (resolution,
// colour profiles, orientation), more than one image.
#pragma once

#include "coregraphics/Image.h"
#include "coregraphics/ImageProperties.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace cg {

class ImageDestination {
public:
    // CGImageDestinationCreateWithData: none (with a log line) for a type other than
    // kUTTypePNG or a count other than 1.
    static std::optional<ImageDestination> createWithData(std::string_view type, std::size_t count);
    // CGImageDestinationCreateWithURL: the same, and none for an empty path.
    static std::optional<ImageDestination> createWithURL(const std::filesystem::path& file, std::string_view type,
                                                         std::size_t count);

    // Adds the image with its PNG dictionary (kCGImagePropertyPNGDictionary). Images
    // beyond the count are ignored with a log line.
    void addImage(ImagePtr image, const PNGDictionary& png = {});
    // Encodes (and writes the file). False, with a log line, when no image was added,
    // a keyword is not allowed in PNG, a text holds a NUL character, encoding fails or
    // the file cannot be written.
    // A destination is finalized once; later calls return false.
    bool finalize();

    // The encoded bytes of a data destination after a successful finalize.
    const std::vector<std::uint8_t>& data() const { return data_; }

private:
    ImageDestination() = default;

    std::optional<std::filesystem::path> file_;
    ImagePtr image_;
    PNGDictionary png_;
    bool finalized_ = false;
    std::vector<std::uint8_t> data_;
};

}  // namespace cg
