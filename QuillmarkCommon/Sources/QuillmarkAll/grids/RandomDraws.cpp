/*
 * Turns words from the process source into the draws that need no template. Integer draws go
 * through randomBelow, probabilities and float ranges through randomClosed, which itself calls
 * randomBelow, and the plain coin and sign draws test one bit of a single word. The two Gaussian
 * draws share the polar method for their deviates and one linear mapping onto 0...maxValue; they
 * differ in what happens to a deviate outside ±threshold.
 */
#include "QuillmarkAll/grids/RandomDraws.h"

namespace qm {

std::uint64_t randomBelow(std::uint64_t n) {
    precondition(n >= 1, "random draw below 0");
    // Lemire's method: the high word of x·n is uniform once the biased low words are refused.
    const std::uint64_t threshold = (0 - n) % n;  // (2^64 - n) mod n
    while (true) {
        const unsigned __int128 product = static_cast<unsigned __int128>(randomWord()) * n;
        // The high half is the result, the low half decides on refusal. For n = 3 the threshold is
        // 2^64 mod 3 = 1, so only a low half of 0 is drawn again; for a power of two it is 0 and
        // nothing is refused.
        if (static_cast<std::uint64_t>(product) >= threshold) return static_cast<std::uint64_t>(product >> 64);
    }
}

bool coinToss() { return (randomWord() & (std::uint64_t(1) << 17)) == 0; }

bool probability(double p) { return random0to1<double>() <= p; }

bool probability_percent(double percent) { return random0to1<double>() <= percent / 100; }

bool probabilityOneTo(Int n) {
    // Returns before the cast, which would turn a negative n into a huge unsigned count and pass 0
    // on to a failing precondition.
    if (n <= 0) return false;
    return randomBelow(std::uint64_t(n)) == 0;
}

bool diceToss(Int n) { return probabilityOneTo(n); }

bool coinToss(Int a, Int b) {
    precondition(b > 0, "coinToss(_:of:) needs a positive count");
    // r is uniform in 1...b. With a = 3 and b = 10 the values 1, 2 and 3 win; a ≤ 0 never wins and
    // a ≥ b always does.
    const Int r = Int(randomBelow(std::uint64_t(b))) + 1;
    return r <= a;
}

float randomed(float x, std::source_location where) {
    // An undefined x stops here too, because a comparison with NaN is false.
    precondition(x >= 0, "Range requires lowerBound <= upperBound", where);
    return randomClosed(0.0f, x, where);
}

float randomed_minus2Plus(float x, std::source_location where) {
    precondition(x >= 0, "Range requires lowerBound <= upperBound", where);
    return randomClosed(-x, x, where);
}

// Dropping one bit leaves 63, so the conversion to Int can't give a negative number.
Int randomInt() { return Int(randomWord() >> 1); }

Int coinToss(Int x, std::source_location where) {
    return (randomWord() & (std::uint64_t(1) << 17)) ? x : checkedNeg(x, where);
}

namespace {

void checkThreshold(double threshold, std::source_location where) {
    // With t ≤ 0 no deviate is ever accepted and the draw would never end.
    precondition(std::isfinite(threshold) && threshold > 0, "threshold has to be a positive finite number", where);
}

// Two independent standard normal deviates by Marsaglia's polar method.
std::pair<double, double> normalPair() {
    while (true) {
        const double u = randomClosed(-1.0, 1.0);
        const double v = randomClosed(-1.0, 1.0);
        const double s = u * u + v * v;
        // Only points inside the unit circle count, about 79% of them. At s = 0 the logarithm
        // would be infinite, and above 1 the square root would get a negative argument.
        if (s == 0 || s >= 1) continue;
        const double f = std::sqrt(-2 * std::log(s) / s);
        return {u * f, v * f};
    }
}

// Maps -threshold to 0, 0 to the middle and threshold to maxValue. With threshold 2, maxValue 10
// and z = 1 the factor is (0.5 + 1) · 0.5 = 0.75, and 7.5 rounds to 8. Callers pass only z within
// ±threshold, which keeps the result in 0...maxValue.
Int mapDeviate(double z, double threshold, Int maxValue, std::source_location where) {
    return checkedIntFromDouble(std::round(double(maxValue) * ((z / threshold + 1) * 0.5)), where);
}

}  // namespace

Int random_gauss(double threshold, Int maxValue, std::source_location where) {
    precondition(maxValue >= 0, "maxValue has to be at least 1", where);
    checkThreshold(threshold, where);
    if (maxValue == 0) return 0;
    while (true) {
        const auto [z1, z2] = normalPair();
        if (-threshold <= z1 && z1 <= threshold) return mapDeviate(z1, threshold, maxValue, where);
        // The second deviate is as good as the first, so it is tried before a new pair is drawn.
        if (-threshold <= z2 && z2 <= threshold) return mapDeviate(z2, threshold, maxValue, where);
    }
}

Int random_gaussCollectOverflowValues(double threshold, Int maxValue, std::source_location where) {
    precondition(maxValue >= 0, "maxValue must not be negative", where);
    checkThreshold(threshold, where);
    if (maxValue == 0) return 0;
    // One deviate is enough because none is refused; what lies beyond the threshold piles up on 0
    // and maxValue.
    double z = normalPair().first;
    if (z > threshold) z = threshold;
    if (z < -threshold) z = -threshold;
    return mapDeviate(z, threshold, maxValue, where);
}

}  // namespace qm
