#include "coregraphics/PixelConversion.h"

#include <cstring>

namespace cg::pixels {

void rgbaToCairo(const std::uint8_t* rgba, std::uint8_t* argb32, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, rgba += 4, argb32 += 4) {
        const std::uint32_t word = (std::uint32_t(rgba[3]) << 24) | (std::uint32_t(rgba[0]) << 16) |
                                   (std::uint32_t(rgba[1]) << 8) | std::uint32_t(rgba[2]);
        std::memcpy(argb32, &word, 4);
    }
}

void cairoToRgba(const std::uint8_t* argb32, std::uint8_t* rgba, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, rgba += 4, argb32 += 4) {
        std::uint32_t word;
        std::memcpy(&word, argb32, 4);
        rgba[0] = std::uint8_t(word >> 16);
        rgba[1] = std::uint8_t(word >> 8);
        rgba[2] = std::uint8_t(word);
        rgba[3] = std::uint8_t(word >> 24);
    }
}

void premultiplyInPlace(std::uint8_t* rgba, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, rgba += 4) {
        const std::uint8_t a = rgba[3];
        if (a == 255) continue;
        rgba[0] = premultiply(rgba[0], a);
        rgba[1] = premultiply(rgba[1], a);
        rgba[2] = premultiply(rgba[2], a);
    }
}

void unpremultiplyInPlace(std::uint8_t* rgba, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, rgba += 4) {
        const std::uint8_t a = rgba[3];
        if (a == 255) continue;
        rgba[0] = unpremultiply(rgba[0], a);
        rgba[1] = unpremultiply(rgba[1], a);
        rgba[2] = unpremultiply(rgba[2], a);
    }
}

}  // namespace cg::pixels
