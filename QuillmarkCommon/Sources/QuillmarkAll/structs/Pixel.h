// One 8-bit RGBA pixel, four bytes in the order r, g, b, a without gaps, so that a
// list of pixels reads as consecutive bytes.
#pragma once

#include <cstdint>

namespace qm {

struct Pixel {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;

    constexpr Pixel() = default;
    constexpr Pixel(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_ = 255)
        : r(r_), g(g_), b(b_), a(a_) {}
    friend constexpr bool operator==(const Pixel&, const Pixel&) = default;
};

static_assert(sizeof(Pixel) == 4 && alignof(Pixel) == 1);

}  // namespace qm
