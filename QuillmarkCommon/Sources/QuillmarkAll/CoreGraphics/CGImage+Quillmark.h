// The utility library's operations on Core Graphics images: the pixel size, cutting a
// tile out of a sheet, PNG encoding with the optional Author, Title and Description
// texts (into memory or into a file), JPEG encoding, drawing a new image with a
// block, and making an image from RGBA pixels.
#pragma once

#include "QuillmarkAll/grids/IntGeometry.h"
#include "QuillmarkAll/grids/MatrixCoordinate.h"
#include "QuillmarkAll/structs/Pixel.h"
#include "coregraphics/Context.h"
#include "coregraphics/Image.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace qm {

// The image's pixel width and height.
IntSize size(const cg::Image& image);

// The tile at column at.x and row at.y of a sheet of tiles of the size, counted from
// the image's top-left corner: the pixels (x × w, y × h, w, h). Stops the process for
// a tile size that is not positive or a tile outside the image.
cg::ImagePtr extract(const cg::ImagePtr& image, MatrixCoordinate at, IntSize size);

// JPEG of the image at the encoder's default quality; with retina, its EXIF
// dictionary holds the user comment "hithere". None when no encoder can be made, and
// none after the warning "Warning! Could not CGImageDestinationFinalize()" when
// encoding fails.
std::optional<std::vector<std::uint8_t>> qmJpegImageData(const cg::ImagePtr& image, bool retina);

// A transparent bitmap of the truncated size; the block draws into it with the
// rectangle (0, 0, size) of the size's own values. Stops the process, naming
// CGImage+Quillmark, when the size gives no bitmap.
cg::ImagePtr createImage(cg::Size size, const std::function<void(cg::Context&, cg::Rect)>& byDrawing);

// The image of width × height premultiplied RGBA pixels, rows from the top. Stops the
// process when the pixel count does not match the size or no image can be made.
cg::ImagePtr fromRGBA32Bitmap(std::span<const Pixel> pixels, IntSize size);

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
