// Colour reduction for GIF, which giflib leaves to its callers: Heckbert's median cut
// over a histogram of 5-bit-per-channel colours. Images with few colours keep them
// exactly. Alpha is binary: a pixel with alpha below 128 becomes the transparent
// index, which then takes one of the 256 palette places.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace cg {

struct QuantizedImage {
    std::vector<std::array<std::uint8_t, 3>> palette;  // at most 256 entries
    std::optional<std::uint8_t> transparentIndex;
    std::vector<std::uint8_t> indices;  // one per pixel
};

// Reduces count straight-alpha RGBA pixels to at most maxColours palette entries
// (2 … 256), the transparent index included.
QuantizedImage medianCut(const std::uint8_t* straightRgba, std::size_t count, int maxColours = 256);

}  // namespace cg
