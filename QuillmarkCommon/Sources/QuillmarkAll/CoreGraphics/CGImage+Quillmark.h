// The utility library's operations on Core Graphics images: the pixel size and PNG
// encoding with the optional Author, Title and Description texts, into memory or
// into a file.
#pragma once

#include "QuillmarkAll/grids/IntGeometry.h"
#include "coregraphics/Image.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// The image's pixel width and height.
IntSize size(const cg::Image& image);

// PNG of the image with the text properties that are given. None when no encoder can be
// made, and none (after the warning "Warning! Could not CGImageDestinationFinalize()"
// on standard output) when encoding fails.
std::optional<std::vector<std::uint8_t>> qmPngImageData(const cg::ImagePtr& image,
                                                        const std::optional<std::string>& author = std::nullopt,
                                                        const std::optional<std::string>& title = std::nullopt,
                                                        const std::optional<std::string>& description = std::nullopt);

// Writes the PNG to the file; false with a warning on standard output when the
// destination cannot be made or the file cannot be written.
bool writeAsPng(const cg::ImagePtr& image, const std::filesystem::path& to,
                const std::optional<std::string>& author = std::nullopt,
                const std::optional<std::string>& title = std::nullopt,
                const std::optional<std::string>& description = std::nullopt);

}  // namespace qm
