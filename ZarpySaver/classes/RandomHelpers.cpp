/*
 * Turns random draws and frame numbers into floats for animation. The two random templates draw an
 * index and hand it to their fixed-index counterparts. The perc functions share one wrapped
 * remainder from phase and differ only in the curve they apply to it.
 */
#include "ZarpySaver/classes/RandomHelpers.h"

#include "ZarpySaver/classes/metal/MatrixMaths.h"

#include "QuillmarkAll/grids/CheckedMath.h"
#include "QuillmarkAll/grids/RandomDraws.h"

#include <cmath>

namespace saver {

// With value 10 and 5 buckets, bucket 2 gives 2.5 * 10 / 5 = 5. The bucket itself is not
// range-checked: bucket 5 gives 11.
template <std::floating_point T>
T bucketedFloat(T value, Int bucket, Int of) {
    qm::precondition(of >= 1, "bucketedFloat needs at least one bucket");
    return (T(bucket) + T(0.5)) * value / T(of);
}

template <std::floating_point T>
T randomBucketFloat(T value, Int count) {
    // Checked before the draw, because a count of 0 would ask for an index in 0...-1.
    qm::precondition(count >= 1, "randomBucketFloat needs at least one bucket");
    return bucketedFloat(value, qm::randomClosed<Int>(0, count - 1), count);
}

// With value 2 and count 5, positions 0, 2 and 4 give -2, 0 and 2. A count of 1 would divide by
// zero.
template <std::floating_point T>
T distributedFloat(T value, Int position, Int count) {
    qm::precondition(count >= 2, "distributedFloat needs at least two positions");
    return value * (T(2) * T(position) / T(count - 1) - T(1));
}

template <std::floating_point T>
T randomDistributedFloat(T value, Int count) {
    qm::precondition(count >= 2, "randomDistributedFloat needs at least two positions");
    return distributedFloat(value, qm::randomClosed<Int>(0, count - 1), count);
}

// The templates are defined only in this source file, so another floating-point type needs its own
// line here to link.
template float bucketedFloat(float, Int, Int);
template double bucketedFloat(double, Int, Int);
template float randomBucketFloat(float, Int);
template double randomBucketFloat(double, Int);
template float distributedFloat(float, Int, Int);
template double distributedFloat(double, Int, Int);
template float randomDistributedFloat(float, Int);
template double randomDistributedFloat(double, Int);

float randomInSafe(float lo, float hi) {
    // Comparisons with NaN are false, so a NaN bound would slip past the next test into the draw.
    qm::precondition(!std::isnan(lo) && !std::isnan(hi), "random(in_safe:) with a NaN bound");
    if (lo >= hi) return (lo + hi) * 0.5f;
    return qm::randomClosed(lo, hi);
}

namespace {

struct Phase {
    float r;
    float p;
};

// With n = 7, p = 10, m = 3 and o = 2, e is 23 and r is 3, so perc gives 0.3. The remainder is
// taken in integers, so a large frame number loses no precision. A negative e leaves the usual
// ranges: e = -3 makes perc -0.3 and perc_n -1.6.
Phase phase(Int n, Int p, Int m, Int o) {
    qm::precondition(p > 0, "The period must be positive");
    const Int e = qm::checkedAdd(o, qm::checkedMul(m, n));
    return {float(e % p), float(p)};
}

}  // namespace

float perc(Int n, Int p, Int m, Int o) {
    auto [r, pf] = phase(n, p, m, o);
    return r / pf;
}
float perc_n(Int n, Int p, Int m, Int o) {
    auto [r, pf] = phase(n, p, m, o);
    return (r / pf - 0.5f) * 2;
}
// Falls from 1 at r = 0 to 0 at half the period, then climbs back.
float perc_bounce(Int n, Int p, Int m, Int o) {
    auto [r, pf] = phase(n, p, m, o);
    return std::abs((r / pf - 0.5f) * 2);
}
float perc_sin(Int n, Int p, Int m, Int o) {
    auto [r, pf] = phase(n, p, m, o);
    return std::sin(r * twoPiFloat / pf);
}
float perc_sin01(Int n, Int p, Int m, Int o) {
    auto [r, pf] = phase(n, p, m, o);
    return std::sin(r * twoPiFloat / pf) * 0.5f + 0.5f;
}
float perc_sin01_half(Int n, Int p, Int m, Int o) {
    auto [r, pf] = phase(n, p, m, o);
    return std::sin(r * piFloat / pf);
}
float perc_cos(Int n, Int p, Int m, Int o) {
    auto [r, pf] = phase(n, p, m, o);
    return std::cos(r * twoPiFloat / pf);
}
float perc_cos01(Int n, Int p, Int m, Int o) {
    auto [r, pf] = phase(n, p, m, o);
    return std::cos(r * twoPiFloat / pf) * 0.5f + 0.5f;
}
// Half a cosine wave: it falls from 1 towards 0 over the period, then jumps back to 1.
float perc_cos01_half(Int n, Int p, Int m, Int o) {
    auto [r, pf] = phase(n, p, m, o);
    return std::cos(r * piFloat / pf) * 0.5f + 0.5f;
}

// The coin picks the horizontal or the vertical pair of sides with equal chance whatever their
// lengths, so points lie denser on the shorter sides.
simd::float2 randomRectPosition(const qm::FloatSize& size) {
    auto along = [](float extent) { return extent > 0 ? qm::randomClosed(-extent / 2, extent / 2) : 0.0f; };
    if (qm::coinToss()) {
        const float x = along(size.width);
        return {x, qm::randomSign(size.height / 2)};
    }
    const float x = qm::randomSign(size.width / 2);
    return {x, along(size.height)};
}

}  // namespace saver
