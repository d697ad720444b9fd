// Pixel format conversions at the edges of the imaging layer: our premultiplied RGBA
// bytes against cairo's native-endian premultiplied ARGB32 words, and premultiplied
// against straight alpha for the codecs.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cg::pixels {

// round(value × alpha / 255), exact for all 8-bit inputs.
constexpr std::uint8_t premultiply(std::uint8_t value, std::uint8_t alpha) {
    const unsigned t = unsigned(value) * alpha + 128;
    return std::uint8_t((t + (t >> 8)) >> 8);
}

// round(value × 255 / alpha), clamped; 0 for a transparent pixel. Premultiplying the
// result gives the value back for every valid premultiplied pair (value ≤ alpha).
constexpr std::uint8_t unpremultiply(std::uint8_t value, std::uint8_t alpha) {
    if (alpha == 0) return 0;
    const unsigned v = (unsigned(value) * 255 + alpha / 2) / alpha;
    return std::uint8_t(v > 255 ? 255 : v);
}

// Premultiplied RGBA bytes to cairo ARGB32 words (and back), count pixels.
void rgbaToCairo(const std::uint8_t* rgba, std::uint8_t* argb32, std::size_t count);
void cairoToRgba(const std::uint8_t* argb32, std::uint8_t* rgba, std::size_t count);

// Straight-alpha RGBA to premultiplied RGBA in place (and back).
void premultiplyInPlace(std::uint8_t* rgba, std::size_t count);
void unpremultiplyInPlace(std::uint8_t* rgba, std::size_t count);

}  // namespace cg::pixels
