/*
 * Builds column-major matrices that turn, move and project points. Each inner brace is one column,
 * so a translation sits in the fourth, and a product applies its right-hand factor first. The
 * local helpers supply most of the texture table, which is built on the first request and then
 * shared.
 */
#include "ZarpySaver/classes/metal/MatrixMaths.h"

#include "QuillmarkAll/os/FloatingPoint+Quillmark.h"

#include "foundation/Fatal.h"

#include <array>
#include <cmath>

namespace saver {

namespace {

// Rodrigues' formula, a pure rotation just for an axis of unit length; a quarter turn about z
// sends (1, 0, 0) to (0, 1, 0).
simd::float4x4 rotation(simd::float3 a, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float t = 1 - c;
    return {{c + a.x * a.x * t, a.x * a.y * t + a.z * s, a.x * a.z * t - a.y * s, 0},
            {a.x * a.y * t - a.z * s, c + a.y * a.y * t, a.y * a.z * t + a.x * s, 0},
            {a.x * a.z * t + a.y * s, a.y * a.z * t - a.x * s, c + a.z * a.z * t, 0},
            {0, 0, 0, 1}};
}

simd::float4x4 translation(float x, float y, float z) {
    auto m = simd::float4x4::identity();
    m[3] = {x, y, z, 1};
    return m;
}

simd::float4x4 scale(float x, float y, float z) { return simd::float4x4::diagonal({x, y, z, 1}); }

}  // namespace

void rotate(simd::float4x4& m, float angle, simd::float3 axis) { m = m * rotation(axis, angle); }

simd::float4x4 rotationAbout(simd::float3 axis, float angle) { return rotation(simd::normalize(axis), angle); }

simd::float4x4 orthogonalProjectionMatrixFrom(float width, float height, float near, float far) {
    return {{2 / width, 0, 0, 0}, {0, 2 / height, 0, 0}, {0, 0, 1 / (far - near), 0}, {0, 0, -near / (far - near), 1}};
}

simd::float4x4 perpectiveProjectionMatrixFrom(float degreesFov, float aspectRatio, float near, float far) {
    // Half the angle gives the scale: 90 degrees makes y = 1. With near 1 and far 3, z = 3 becomes
    // 4.5 − 1.5 = 3, and dividing by w = 3 gives depth 1.
    const float y = 1 / std::tan(qm::asRadians(degreesFov) * 0.5f);
    return {{y / aspectRatio, 0, 0, 0},
            {0, y, 0, 0},
            {0, 0, far / (far - near), 1},
            {0, 0, -near * far / (far - near), 0}};
}

const simd::float4x4& float4x4rotationOf0to1Square(std::size_t rotationIndex) {
    static const std::array<simd::float4x4, 8> table = [] {
        const simd::float3 z{0, 0, 1};
        // In order, (u, v) goes to (u, v), (1−v, u), (1−u, 1−v), (v, 1−u), (1−u, v), (1−v, 1−u),
        // (u, 1−v), (v, u). Callers index by position, so the order must stay.
        return std::array<simd::float4x4, 8>{
            simd::float4x4::identity(),
            translation(1, 0, 0) * rotationAbout(z, 1.5707963f),
            translation(1, 1, 0) * rotationAbout(z, 3.1415925f),
            translation(0, 1, 0) * rotationAbout(z, -1.5707963f),
            simd::float4x4{{-1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 1}},
            translation(1, 1, 0) * rotationAbout(z, 1.5707963f) * scale(-1, 1, 1),
            simd::float4x4{{1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, 1, 0}, {0, 1, 0, 1}},
            scale(1, -1, 1) * rotationAbout(z, -1.5707963f),
        };
    }();
    qm::precondition(rotationIndex < table.size(), "No texture matrix for that image rotation");
    return table[rotationIndex];
}

}  // namespace saver
