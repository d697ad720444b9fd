// Two- and three-component vector helpers of the animation code: building a float3 from
// a pair, its xy pair, random vectors and points on and in circles, and interpolation.
#pragma once

#include "metal/Simd.h"

namespace saver {

// SIMD3<Float>.init(_ xy:_ z:).
inline simd::float3 float3(simd::float2 xy, float z) { return {xy.x, xy.y, z}; }
inline simd::float2 xy(const simd::float3& v) { return {v.x, v.y}; }
// Replaces x and y, keeps z.
inline void setXy(simd::float3& v, simd::float2 xy) {
    v.x = xy.x;
    v.y = xy.y;
}

// Three independent uniform draws in 0...1.
simd::float3 random0to1Float3();

// Angle 2 · percentage · π, result (radius · sin, radius · cos): 0 is the top of the
// circle and 0.25 its right, clockwise on a screen whose y points up.
simd::float2 circlePoint(float percentage, float radius);
// Two independent angles in [0, 2π): (radius · sin a, radius · cos b).
simd::float2 circleRandomPoint(float radius);
// Uniform over the disc of the radius.
simd::float2 circleAreaRandomPoint(float radius);

// Float.lerp(between:and:) called on t: from + (to − from) · t, per component.
inline simd::float2 lerp(float t, simd::float2 from, simd::float2 to) {
    return {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t};
}

}  // namespace saver
