/*
 * Scans a slice's pixels once, row by row, and turns the outermost texels with alpha into texture
 * coordinates. Row limits are tracked during the scan, while column limits come from a per-column
 * mask searched from both ends afterwards. Slices up to 512 texels wide keep that mask on the
 * stack.
 */
#include "Emojis/Metal/SliceBounds.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace emojis {

namespace {
constexpr SliceBounds nothing{0.5f, 0.5f, 0.5f, 0.5f};
}  // namespace

SliceBounds opaqueBoundsOf(const std::uint8_t* bgra, std::size_t width, std::size_t height) {
    if (width == 0 || height == 0) return nothing;
    // The alpha bytes of every column ORed over the rows, and the rows with any: two
    // passes the compiler vectorises, as this runs over every slice a brand loads.
    constexpr std::size_t stackColumns = 512;
    std::uint32_t stackMask[stackColumns];
    std::vector<std::uint32_t> heapMask;
    std::uint32_t* columns = stackMask;
    if (width > stackColumns) {
        heapMask.resize(width);
        columns = heapMask.data();
    }
    std::fill(columns, columns + width, 0u);
    std::size_t top = height, bottom = 0;
    for (std::size_t y = 0; y < height; ++y) {
        const std::uint8_t* row = bgra + y * width * 4;
        std::uint32_t any = 0;
        for (std::size_t x = 0; x < width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, row + x * 4, 4);
            // Bytes B, G, R, A read as one little-endian number put alpha in the top byte.
            const std::uint32_t alpha = pixel & 0xff000000u;
            columns[x] |= alpha;
            any |= alpha;
        }
        if (any != 0) {
            top = std::min(top, y);
            bottom = y;
        }
    }
    // Past this check some column is nonzero, so both searches below stop inside the mask.
    if (top == height) return nothing;
    std::size_t left = 0, right = width - 1;
    while (columns[left] == 0) ++left;
    while (columns[right] == 0) --right;
    const auto at = [](std::size_t texel, std::size_t size) { return float(double(texel) / double(size)); };
    // With width 8 and columns 2 to 5 opaque, u0 is 1/8 and u1 is 7/8.
    return {at(left > 0 ? left - 1 : 0, width), at(top > 0 ? top - 1 : 0, height),
            at(std::min(right + 2, width), width), at(std::min(bottom + 2, height), height)};
}

}  // namespace emojis
