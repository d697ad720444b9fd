/*
 * Converts pixel buffers between channel orders and between straight and premultiplied alpha, four
 * bytes per pixel. The cairo pair only moves bytes and leaves the values alone; the in-place pair
 * changes colour and keeps alpha.
 */
#include "coregraphics/PixelConversion.h"

#include <cstring>

namespace cg::pixels {

void rgbaToCairo(const std::uint8_t* rgba, std::uint8_t* argb32, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, rgba += 4, argb32 += 4) {
        // The word is built by value, so its byte order in memory follows the machine: RGBA 10 20
        // 30 FF (hex) becomes 0xFF102030, stored as 30 20 10 FF on a little-endian one.
        const std::uint32_t word = (std::uint32_t(rgba[3]) << 24) | (std::uint32_t(rgba[0]) << 16) |
                                   (std::uint32_t(rgba[1]) << 8) | std::uint32_t(rgba[2]);
        // memcpy puts no alignment demand on the byte buffers.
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

// Four pixels at a time, widened to 16-bit lanes: every decoded image passes through here.
// No branch on opaque pixels is needed, as premultiply(v, 255) == v; alpha itself is
// taken over unchanged. The bytes are those of premultiply() for every input.
void premultiplyInPlace(std::uint8_t* rgba, std::size_t count) {
    using Bytes = std::uint8_t __attribute__((vector_size(16)));
    using Words = std::uint16_t __attribute__((vector_size(32)));
    constexpr Words alphaLanes = {0, 0, 0, 0xffff, 0, 0, 0, 0xffff, 0, 0, 0, 0xffff, 0, 0, 0, 0xffff};
    std::size_t i = 0;
    for (; i + 4 <= count; i += 4, rgba += 16) {
        Bytes in;
        std::memcpy(&in, rgba, sizeof in);
        const Words v = __builtin_convertvector(in, Words);
        const Words a = __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
        // Nothing overflows 16 bits: 255 × 255 + 128 = 65153, and adding its high byte, 254, gives
        // 65407. The alpha lanes get a meaningless a × a here, which the mask below discards.
        const Words t = v * a + 128;
        const Words p = (t + (t >> 8)) >> 8;
        const Bytes out = __builtin_convertvector((p & ~alphaLanes) | (v & alphaLanes), Bytes);
        std::memcpy(rgba, &out, sizeof out);
    }
    // Handles the last one to three pixels, when count is no multiple of four.
    for (; i < count; ++i, rgba += 4) {
        const std::uint8_t a = rgba[3];
        rgba[0] = premultiply(rgba[0], a);
        rgba[1] = premultiply(rgba[1], a);
        rgba[2] = premultiply(rgba[2], a);
    }
}

void unpremultiplyInPlace(std::uint8_t* rgba, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i, rgba += 4) {
        const std::uint8_t a = rgba[3];
        // Only a shortcut, since division by full alpha returns the value itself. Below that,
        // precision is lost: 200 at alpha 128 is stored as 100 and comes back as 199.
        if (a == 255) continue;
        rgba[0] = unpremultiply(rgba[0], a);
        rgba[1] = unpremultiply(rgba[1], a);
        rgba[2] = unpremultiply(rgba[2], a);
    }
}

}  // namespace cg::pixels
