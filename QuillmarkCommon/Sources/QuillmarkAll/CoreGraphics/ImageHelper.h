// Animated PNG and GIF from a list of frames, in memory or as a file, the looping
// block that browsers want in a GIF, and a grid image of equally sized images.
#pragma once

#include "QuillmarkAll/grids/MatrixSize.h"
#include "coregraphics/Color.h"
#include "coregraphics/Image.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace qm {

// The first 13 bytes of GIF data: the header and the logical screen descriptor.
struct GifHeaderAndLsd {
    std::array<std::uint8_t, 13> bytes{};

    // None for fewer than 13 bytes.
    static std::optional<GifHeaderAndLsd> read(std::span<const std::uint8_t> data);
    bool hasGlobalColorTable() const { return (bytes[10] & 0x80) != 0; }
    // 3 × 2^(N + 1) bytes with N the low three bits of the packed fields, and 0 when the
    // descriptor's flag says there is no global colour table.
    std::size_t globalColorTableSize() const;
};

class ImageHelper {
public:
    ImageHelper() = delete;

    // The frames in the order they are added: 0 … n − 1, and with bounce back from
    // n − 2 to 1, so that the first and last frames are not repeated.
    static std::vector<std::size_t> frameOrder(std::size_t count, bool bounce);
    // The count declared to the destination: n, or n + (n − 2) with bounce.
    static std::size_t declaredFrameCount(std::size_t count, bool bounce);

    // Every frame with the delay 1 ÷ fps and the loop count 0 (forever). When
    // finalizing fails, "Error writing anim png." is printed and what was written is
    // returned. Stops the process when no destination can be made (no images).
    static std::vector<std::uint8_t> createAnimatedPng(const std::vector<cg::ImagePtr>& images, double fps, bool bounce);
    static void createAnimatedPng(const std::vector<cg::ImagePtr>& images, double fps, bool bounce,
                                  const std::filesystem::path& persistTo);
    // The same as GIF ("Error writing anim gif."); with patchForBrowsers the looping
    // block is inserted behind the global colour table unless the data has one already.
    static std::vector<std::uint8_t> createAnimatedGif(const std::vector<cg::ImagePtr>& images, double fps, bool bounce,
                                                       bool patchForBrowsers);
    static void createAnimatedGif(const std::vector<cg::ImagePtr>& images, double fps, bool bounce,
                                  const std::filesystem::path& persistTo);

    // A copy of the GIF data with the 19-byte NETSCAPE2.0 looping block inserted behind
    // the global colour table (at offset 13 when there is none). Data that is no GIF,
    // is shorter than that offset or already loops is returned unchanged, the first
    // two with a log line.
    static std::vector<std::uint8_t> patchAnimGif(std::span<const std::uint8_t> data);

    // The images in rows of matrixWidth cells of the first image's pixel size, from the
    // top left, over the background colour when one is given; with the grid's size in
    // cells. An empty list stops the process with "no images to createSpriteMap".
    static std::pair<cg::ImagePtr, MatrixSize> createGridImage(const std::vector<cg::ImagePtr>& images,
                                                              std::int64_t matrixWidth,
                                                              std::optional<cg::Color> backgroundColor);
};

}  // namespace qm
