// The vertex and colour records of the Metal draws, laid out as the shaders read them,
// and the factory of the vertex lists of an emoji plane and an emoji cube.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace saver {

struct MetalVertex {
    float x = 0, y = 0, z = 0;
    MetalVertex() = default;
    MetalVertex(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}
    friend bool operator==(const MetalVertex&, const MetalVertex&) = default;
};

struct MetalColor {
    float r = 0, g = 0, b = 0, a = 1;
    MetalColor() = default;
    MetalColor(float r_, float g_, float b_, float a_) : r(r_), g(g_), b(b_), a(a_) {}
    MetalColor(float r_, float g_, float b_) : r(r_), g(g_), b(b_), a(1) {}
    // Red, green and blue each uniform in 0...1 (drawn in that order), alpha 1.
    static MetalColor random();
    friend bool operator==(const MetalColor&, const MetalColor&) = default;
};

struct EmojiTextureVertex {
    float x = 0, y = 0, z = 0;
    // 0 upper left, 1 lower left, 2 lower right, 3 upper right.
    std::uint16_t corner = 0;
    std::uint16_t padding_ = 0;
    MetalColor color;
    friend bool operator==(const EmojiTextureVertex&, const EmojiTextureVertex&) = default;
};

static_assert(sizeof(MetalVertex) == 12 && offsetof(MetalVertex, z) == 8);
static_assert(sizeof(MetalColor) == 16 && offsetof(MetalColor, a) == 12);
static_assert(sizeof(EmojiTextureVertex) == 32);
static_assert(offsetof(EmojiTextureVertex, corner) == 12 && offsetof(EmojiTextureVertex, color) == 16);

class EmojiVerticesFactory {
public:
    EmojiVerticesFactory() = delete;

    // Two triangles in the plane z = 0 centred on the origin, corners 0, 1, 2, 2, 3, 0,
    // with four random corner colours.
    static std::vector<EmojiTextureVertex> createPlaneVertices(float w, float h);
    // A cube of edge 1 centred on the origin: faces +z, −x, +x, −z, +y, −y of six
    // vertices each; opposite faces share colors[0], colors[1], colors[2]. Other than
    // three colours stop the process.
    static std::vector<EmojiTextureVertex> createCubeVertices(const std::vector<MetalColor>& colors);
};

}  // namespace saver
