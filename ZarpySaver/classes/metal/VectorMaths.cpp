/*
 * Draws random vectors and places points by sine and cosine, with x from the sine so that angle 0
 * points along positive y.
 */
#include "ZarpySaver/classes/metal/VectorMaths.h"

#include "ZarpySaver/classes/metal/MatrixMaths.h"

#include "QuillmarkAll/grids/RandomDraws.h"

#include <cmath>

namespace saver {

namespace {

// A uniform angle in [0, 2π).
float randomAngle() {
    // The closed draw can return 2π itself, the same direction as 0, so that value is drawn again.
    for (;;) {
        const float a = qm::randomClosed(0.0f, twoPiFloat);
        if (a < twoPiFloat) return a;
    }
}

}  // namespace

simd::float3 random0to1Float3() {
    const float x = qm::random0to1<float>();
    const float y = qm::random0to1<float>();
    const float z = qm::random0to1<float>();
    return {x, y, z};
}

simd::float2 circlePoint(float percentage, float radius) {
    const float a = 2 * percentage * piFloat;
    return {radius * std::sin(a), radius * std::cos(a)};
}

simd::float2 circleRandomPoint(float radius) {
    const float a = randomAngle();
    const float b = randomAngle();
    return {radius * std::sin(a), radius * std::cos(b)};
}

simd::float2 circleAreaRandomPoint(float radius) {
    // The root evens out the density: a draw of 0.25 gives half the radius, and that inner disc
    // holds a quarter of the area.
    const float rho = std::sqrt(qm::random0to1<float>()) * radius;
    const float a = randomAngle();
    return {rho * std::sin(a), rho * std::cos(a)};
}

}  // namespace saver
