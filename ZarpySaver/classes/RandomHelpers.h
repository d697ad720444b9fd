// Random and periodic number helpers of the animation code: bucket centres and even
// spreads of a span, safe uniform draws, the periodic ramps and waves of a frame number,
// and random points on a rectangle's outline. Draws come from the process random source.
#pragma once

#include "QuillmarkAll/grids/IntGeometry.h"
#include "metal/Simd.h"

#include <concepts>
#include <cstdint>

namespace saver {

using Int = std::int64_t;

// (bucket + 0.5) · value / of: the centre of that bucket when 0...value is cut into `of`
// equal buckets; `of` below 1 stops the process.
template <std::floating_point T>
T bucketedFloat(T value, Int bucket, Int of);
// bucketedFloat of a bucket drawn from 0..<count; count below 1 stops the process.
template <std::floating_point T>
T randomBucketFloat(T value, Int count);
// value · (2 · position / (count − 1) − 1): `count` positions from −value to +value;
// count below 2 stops the process.
template <std::floating_point T>
T distributedFloat(T value, Int position, Int count);
template <std::floating_point T>
T randomDistributedFloat(T value, Int count);

// Float.random(in_safe:_:): (lo + hi) · 0.5 when lo ≥ hi, else a uniform draw in lo...hi;
// a NaN bound stops the process.
float randomInSafe(float lo, float hi);

// Periodic values of n (typically a frame number) with period p > 0, multiplier m and
// offset o: e = o + m · n, r = e mod p with the sign of e. An overflow in e, or p ≤ 0,
// stops the process.
float perc(Int n, Int p, Int m, Int o);             // r / p
float perc_n(Int n, Int p, Int m, Int o);           // (r / p − 0.5) · 2
float perc_bounce(Int n, Int p, Int m, Int o);      // |(r / p − 0.5) · 2|
float perc_sin(Int n, Int p, Int m, Int o);         // sin(r · 2π / p)
float perc_sin01(Int n, Int p, Int m, Int o);       // sin(r · 2π / p) · 0.5 + 0.5
float perc_sin01_half(Int n, Int p, Int m, Int o);  // sin(r · π / p)
float perc_cos(Int n, Int p, Int m, Int o);         // cos(r · 2π / p)
float perc_cos01(Int n, Int p, Int m, Int o);       // cos(r · 2π / p) · 0.5 + 0.5
float perc_cos01_half(Int n, Int p, Int m, Int o);  // cos(r · π / p) · 0.5 + 0.5

// FloatSize.randomRectPosition(): a random point on the outline of a rectangle of this
// size centred on the origin.
simd::float2 randomRectPosition(const qm::FloatSize& size);

}  // namespace saver
