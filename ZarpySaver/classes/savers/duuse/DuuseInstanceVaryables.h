// The per-instance record of the duck and goose canvases, as the "v_duuse" shader reads
// it: the world matrix, the emoji number and the opacity, 80 bytes.
#pragma once

#include "metal/Simd.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace saver {

struct DuuseInstanceVaryables {
    simd::float4x4 localWorldMatrix = simd::float4x4::identity();
    // 32767: an emoji that the brand's texture bundle does not hold.
    std::int16_t emojiNumber = 0;
    std::uint16_t padding0_ = 0;
    float alpha = 0;
    std::array<std::uint8_t, 8> padding1_{};
};

static_assert(sizeof(DuuseInstanceVaryables) == 80);
static_assert(offsetof(DuuseInstanceVaryables, emojiNumber) == 64 && offsetof(DuuseInstanceVaryables, alpha) == 68);

inline constexpr std::int16_t noEmojiNumber = 0x7FFF;

}  // namespace saver
