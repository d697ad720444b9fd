// The part of an emoji slice that shows anything: the rectangle of its texels whose alpha
// is above zero, in texture coordinates (u to the right, v down from the slice's top row),
// widened by one texel on each side and kept within the slice. Sampled bilinearly, every
// point outside it reads clear texels only, so a quad cut to it draws the same pixels as
// the whole slice's quad with fewer fragments. An empty slice has an empty rectangle.
#pragma once

#include <cstddef>
#include <cstdint>

namespace emojis {

struct SliceBounds {
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;

    bool isEmpty() const { return u0 >= u1 || v0 >= v1; }
    friend bool operator==(const SliceBounds&, const SliceBounds&) = default;
};
// The shaders read them as vec4.
static_assert(sizeof(SliceBounds) == 16);

// Of a slice of width × height BGRA pixels (4 bytes each, rows packed).
SliceBounds opaqueBoundsOf(const std::uint8_t* bgra, std::size_t width, std::size_t height);

}  // namespace emojis
