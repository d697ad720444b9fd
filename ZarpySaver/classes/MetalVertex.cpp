/*
 * Builds the vertex lists for emoji planes and cubes as plain triangles without an index list.
 * Each rectangle becomes six vertices, so the two corners on its diagonal appear twice. A plane
 * draws its own random corner colours, while a cube takes its face colours from the caller.
 */
#include "ZarpySaver/classes/MetalVertex.h"

#include "QuillmarkAll/grids/RandomDraws.h"

#include "foundation/Fatal.h"

#include <array>

namespace saver {

MetalColor MetalColor::random() {
    const float r = qm::random0to1<float>();
    const float g = qm::random0to1<float>();
    const float b = qm::random0to1<float>();
    return {r, g, b, 1};
}

std::vector<EmojiTextureVertex> EmojiVerticesFactory::createPlaneVertices(float w, float h) {
    std::array<MetalColor, 4> colours;
    for (auto& c : colours) c = MetalColor::random();
    // The far edge is the near edge plus the full extent: w = 2 gives left = -1 and right = 2 - 1
    // = 1.
    const float left = w * -0.5f, right = w + (w * -0.5f);
    const float bottom = h * -0.5f, top = h + (h * -0.5f);
    auto vertex = [](float x, float y, std::uint16_t corner, MetalColor c) {
        EmojiTextureVertex v;
        v.x = x;
        v.y = y;
        v.corner = corner;
        v.color = c;
        return v;
    };
    // Corners 0 and 2 belong to both triangles and must keep one colour each, or a seam would show
    // along the diagonal.
    const auto& [a, b, c, d] = colours;
    return {vertex(left, top, 0, a),     vertex(left, bottom, 1, b), vertex(right, bottom, 2, c),
            vertex(right, bottom, 2, c), vertex(right, top, 3, d),   vertex(left, top, 0, a)};
}

std::vector<EmojiTextureVertex> EmojiVerticesFactory::createCubeVertices(const std::vector<MetalColor>& colors) {
    qm::precondition(colors.size() == 3, "createCubeVertices needs exactly three colours");
    struct Face {
        std::size_t colour;
        std::array<MetalVertex, 6> corners;
    };
    const float n = -0.5f, p = 0.5f;
    // Seen from outside the cube, each face starts at its upper left corner and runs
    // counterclockwise. Keep that winding, since back-face culling depends on it.
    const std::array<Face, 6> faces{{
        {0, {{{n, p, p}, {n, n, p}, {p, n, p}, {p, n, p}, {p, p, p}, {n, p, p}}}},  // front, z = 0.5
        {1, {{{n, p, n}, {n, n, n}, {n, n, p}, {n, n, p}, {n, p, p}, {n, p, n}}}},  // left, x = -0.5
        {1, {{{p, p, p}, {p, n, p}, {p, n, n}, {p, n, n}, {p, p, n}, {p, p, p}}}},  // right, x = 0.5
        {0, {{{p, p, n}, {p, n, n}, {n, n, n}, {n, n, n}, {n, p, n}, {p, p, n}}}},  // back, z = -0.5
        {2, {{{n, p, n}, {n, p, p}, {p, p, p}, {p, p, p}, {p, p, n}, {n, p, n}}}},  // top, y = 0.5
        {2, {{{n, n, p}, {n, n, n}, {p, n, n}, {p, n, n}, {p, n, p}, {n, n, p}}}},  // bottom, y = -0.5
    }};
    // Matches the order of the positions in each face above; change both together.
    const std::array<std::uint16_t, 6> cornerNumbers{0, 1, 2, 2, 3, 0};
    std::vector<EmojiTextureVertex> vertices;
    vertices.reserve(36);
    for (const auto& face : faces)
        for (std::size_t i = 0; i < 6; ++i) {
            EmojiTextureVertex v;
            v.x = face.corners[i].x;
            v.y = face.corners[i].y;
            v.z = face.corners[i].z;
            v.corner = cornerNumbers[i];
            v.color = colors[face.colour];
            vertices.push_back(v);
        }
    return vertices;
}

}  // namespace saver
