/*
 * Checks that the bounds of a slice follow its alpha bytes, not its colour, and come as fractions
 * of its width and height. A helper sets chosen texels in a clear slice, and a table pairs such
 * slices with the expected rectangle.
 */
#include "Emojis/Metal/SliceBounds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using emojis::opaqueBoundsOf;
using emojis::SliceBounds;

struct Texel {
    std::size_t x, y;
    std::uint8_t alpha;
};

// A clear slice of width × height with the given texels set (their colour is white).
std::vector<std::uint8_t> slice(std::size_t width, std::size_t height, const std::vector<Texel>& texels) {
    std::vector<std::uint8_t> bytes(width * height * 4, 0);
    for (const auto& t : texels) {
        std::uint8_t* p = &bytes[(t.y * width + t.x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = t.alpha;
    }
    return bytes;
}

TEST(SliceBoundsTest, holdsEveryTexelWithAlphaWidenedByOneTexelWithinTheSlice) {
    struct Case {
        const char* name;
        std::vector<Texel> texels;
        SliceBounds expected;
    };
    const float w = 160, h = 100;
    // Texel (80, 50) covers columns 80 to 81 and rows 50 to 51; one more on each side gives 79 to
    // 82 and 49 to 52. At an edge the widening stops at 0 or 1.
    const std::vector<Case> cases{
        {"one texel in the middle", {{80, 50, 255}}, {79 / w, 49 / h, 82 / w, 52 / h}},
        {"faint texels count", {{10, 20, 1}, {30, 40, 1}}, {9 / w, 19 / h, 32 / w, 42 / h}},
        {"the first texel", {{0, 0, 255}}, {0, 0, 2 / w, 2 / h}},
        {"the last texel", {{159, 99, 255}}, {158 / w, 98 / h, 1, 1}},
        {"opposite corners", {{0, 99, 9}, {159, 0, 9}}, {0, 0, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(opaqueBoundsOf(slice(160, 100, c.texels).data(), 160, 100), c.expected);
    }
}

TEST(SliceBoundsTest, aSliceWithoutAlphaIsEmptyWhateverItsColour) {
    auto colourOnly = slice(160, 160, {});
    for (std::size_t i = 0; i < colourOnly.size(); i += 4) colourOnly[i] = colourOnly[i + 1] = 200;
    EXPECT_TRUE(opaqueBoundsOf(colourOnly.data(), 160, 160).isEmpty());
    // A slice without texels is empty, while default bounds are not.
    EXPECT_TRUE(opaqueBoundsOf(nullptr, 0, 0).isEmpty());
    EXPECT_FALSE(SliceBounds{}.isEmpty());
}

}  // namespace
