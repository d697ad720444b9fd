// Matrix builders of the Metal canvases: rotations, orthographic and perspective
// projections with depth 0 to 1, and the texture-coordinate matrix of each image
// rotation on the unit square.
#pragma once

#include "QuillmarkAll/structs/ImageRotation.h"

#include "metal/Simd.h"

#include <cstddef>

namespace saver {

// π and 2π as the animation code uses them: one unit in the last place below the
// nearest floats.
inline constexpr float piFloat = 3.1415925f;
inline constexpr float twoPiFloat = 6.283185f;

// rotate(angle:axis:): m = m × R(axis, angle) with the axis taken as it is (not made
// unit length, so a longer axis also scales).
void rotate(simd::float4x4& m, float angle, simd::float3 axis);

// init(rotationAbout:by:): the right-handed rotation about the normalised axis.
simd::float4x4 rotationAbout(simd::float3 axis, float angle);

// Maps x in -w/2...w/2 and y in -h/2...h/2 to -1...1, z in near...far to 0...1.
simd::float4x4 orthogonalProjectionMatrixFrom(float width, float height, float near, float far);

// Depth 0...1 for z in near...far, w = z.
simd::float4x4 perpectiveProjectionMatrixFrom(float degreesFov, float aspectRatio, float near, float far);

// Float4x4rotationOf0to1Square: the matrix that maps texture coordinates (u, v, 0, 1) of
// the unit square onto the unit square for the image rotation of that position in
// ImageRotation.all (nune, left, leftLeft, right, flipped, flippedLeft, flippedLeftLeft,
// flippedRight). A position from 8 on stops the process.
const simd::float4x4& float4x4rotationOf0to1Square(std::size_t rotationIndex);

// The same for a rotation value.
inline const simd::float4x4& float4x4rotationOf0to1Square(qm::ImageRotation rotation) {
    return float4x4rotationOf0to1Square(qm::index(rotation));
}

}  // namespace saver
