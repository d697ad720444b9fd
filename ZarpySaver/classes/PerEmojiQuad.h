// The 96-byte record of one emoji or colour quad for the emoji-quad shaders: the model
// transform, the emoji's absolute position in the brand's textures (32767 for a flat
// colour quad), which texture set it comes from, and the quad's colour.
#pragma once

#include "metal/Simd.h"

#include <cstddef>
#include <cstdint>

namespace saver {

struct PerEmojiQuad {
    static constexpr std::int16_t noEmoji = 0x7FFF;

    simd::float4x4 transform = simd::float4x4::identity();
    std::int16_t emojiNumber = noEmoji;
    std::int16_t textureNumber = 0;
    std::uint8_t padding[12] = {};
    simd::float4 color;
};

static_assert(sizeof(PerEmojiQuad) == 96);
static_assert(offsetof(PerEmojiQuad, emojiNumber) == 64);
static_assert(offsetof(PerEmojiQuad, textureNumber) == 66);
static_assert(offsetof(PerEmojiQuad, color) == 80);

}  // namespace saver
