/*
 * Evaluates the easing curves and ties each CurveEnum case to its function, name and mirrored
 * partner. The function and name look-ups share one checked index into two tables laid out in the
 * enum's order, so enum and tables must change together. Combining curves resolves them through
 * the same look-up and returns a self-contained callable. The evaluation itself keeps no state;
 * the three family lists are the exception, as they are process-wide and can be changed by
 * callers.
 */
#include "ZarpySaver/classes/savers/duck/Easing.h"

#include "foundation/Fatal.h"

#include <array>
#include <cmath>
#include <string>

namespace saver {

namespace {

// This is π rounded down to a Float, one step below the nearest Float, 3.1415927. Swapping in a
// library constant would change the last bits of the sine and back curves.
constexpr float pi = 3.1415925f;
constexpr float halfPi = 3.1415925f * 0.5f;
// 13π/2, the elastic curves' frequency.
constexpr float elasticK = 20.420351f;

float cube(float x) { return x * x * x; }
float pow2(float e) { return std::pow(2.0f, e); }

// Indexed by the enum's value, so the order must be that of CurveEnum, including backEaseOut
// before backEaseIn: sineEaseInOut has value 2 and is the third entry. An entry too few still
// compiles and leaves a null pointer at the end.
constexpr std::array<CurveFunction, curveEnumCaseCount> functions{
    Curve::linear,
    Curve::sineEaseIn,
    Curve::sineEaseInOut,
    Curve::sineEaseOut,
    Curve::quadraticEaseIn,
    Curve::quadraticEaseInOut,
    Curve::quadraticEaseOut,
    Curve::cubicEaseIn,
    Curve::cubicEaseInOut,
    Curve::cubicEaseOut,
    Curve::quarticEaseIn,
    Curve::quarticEaseInOut,
    Curve::quarticEaseOut,
    Curve::quinticEaseIn,
    Curve::quinticEaseInOut,
    Curve::quinticEaseOut,
    Curve::exponentialEaseIn,
    Curve::exponentialEaseInOut,
    Curve::exponentialEaseOut,
    Curve::circularEaseIn,
    Curve::circularEaseInOut,
    Curve::circularEaseOut,
    Curve::backEaseOut,
    Curve::backEaseIn,
    Curve::backEaseInOut,
    Curve::elasticEaseIn,
    Curve::elasticEaseInOut,
    Curve::elasticEaseOut,
    Curve::bounceEaseIn,
    Curve::bounceEaseInOut,
    Curve::bounceEaseOut,
};

// Same order and same length rule as the function table.
constexpr std::array<const char*, curveEnumCaseCount> names{
    "linear",           "sineEaseIn",        "sineEaseInOut",        "sineEaseOut",        "quadraticEaseIn",
    "quadraticEaseInOut", "quadraticEaseOut", "cubicEaseIn",         "cubicEaseInOut",     "cubicEaseOut",
    "quarticEaseIn",    "quarticEaseInOut",  "quarticEaseOut",       "quinticEaseIn",      "quinticEaseInOut",
    "quinticEaseOut",   "exponentialEaseIn", "exponentialEaseInOut", "exponentialEaseOut", "circularEaseIn",
    "circularEaseInOut", "circularEaseOut",  "backEaseOut",          "backEaseIn",         "backEaseInOut",
    "elasticEaseIn",    "elasticEaseInOut",  "elasticEaseOut",       "bounceEaseIn",       "bounceEaseInOut",
    "bounceEaseOut",
};

// The enum is stored in a byte, so a cast could carry any value up to 255; everything from 31 up
// is stopped here, before it indexes a table.
std::size_t indexOf(CurveEnum curve) {
    const auto i = static_cast<std::size_t>(curve);
    qm::precondition(i < curveEnumCaseCount, "not a curve");
    return i;
}

}  // namespace

CurveFunction function(CurveEnum curve) { return functions[indexOf(curve)]; }

const char* curveName(CurveEnum curve) { return names[indexOf(curve)]; }

// Partners are mirror images: apart from rounding, out(x) = 1 - in(1 - x). Applying it twice gives
// the original curve back. Because of the default branch, a newly added case compiles without a
// warning and answers itself until it gets its own line.
CurveEnum antagonist(CurveEnum curve) {
    switch (curve) {
        case CurveEnum::sineEaseIn: return CurveEnum::sineEaseOut;
        case CurveEnum::sineEaseOut: return CurveEnum::sineEaseIn;
        case CurveEnum::quadraticEaseIn: return CurveEnum::quadraticEaseOut;
        case CurveEnum::quadraticEaseOut: return CurveEnum::quadraticEaseIn;
        case CurveEnum::cubicEaseIn: return CurveEnum::cubicEaseOut;
        case CurveEnum::cubicEaseOut: return CurveEnum::cubicEaseIn;
        case CurveEnum::quarticEaseIn: return CurveEnum::quarticEaseOut;
        case CurveEnum::quarticEaseOut: return CurveEnum::quarticEaseIn;
        case CurveEnum::quinticEaseIn: return CurveEnum::quinticEaseOut;
        case CurveEnum::quinticEaseOut: return CurveEnum::quinticEaseIn;
        case CurveEnum::exponentialEaseIn: return CurveEnum::exponentialEaseOut;
        case CurveEnum::exponentialEaseOut: return CurveEnum::exponentialEaseIn;
        case CurveEnum::circularEaseIn: return CurveEnum::circularEaseOut;
        case CurveEnum::circularEaseOut: return CurveEnum::circularEaseIn;
        case CurveEnum::backEaseIn: return CurveEnum::backEaseOut;
        case CurveEnum::backEaseOut: return CurveEnum::backEaseIn;
        case CurveEnum::elasticEaseIn: return CurveEnum::elasticEaseOut;
        case CurveEnum::elasticEaseOut: return CurveEnum::elasticEaseIn;
        case CurveEnum::bounceEaseIn: return CurveEnum::bounceEaseOut;
        case CurveEnum::bounceEaseOut: return CurveEnum::bounceEaseIn;
        default: return curve;
    }
}

float Curve::linear(float x) { return x; }
float Curve::sineEaseIn(float x) { return std::sin((x - 1.0f) * halfPi) + 1.0f; }
float Curve::sineEaseInOut(float x) { return 0.5f * (1.0f - std::cos(x * pi)); }
float Curve::sineEaseOut(float x) { return std::sin(x * halfPi); }

float Curve::quadraticEaseIn(float x) { return x * x; }
float Curve::quadraticEaseInOut(float x) {
    if (x < 0.5f) return 2.0f * x * x;
    // This is 1 - 2(1 - x)² multiplied out. Both branches give 0.5 at x = 0.5, so the curve has no
    // jump.
    return 4.0f * x - 2.0f * x * x - 1.0f;
}
float Curve::quadraticEaseOut(float x) { return -x * (x - 2.0f); }

float Curve::cubicEaseIn(float x) { return cube(x); }
float Curve::cubicEaseInOut(float x) {
    if (x < 0.5f) return 4.0f * cube(x);
    // The cube of a negative number stays negative, so this rises to 1 from below: x = 0.75 gives
    // 0.5 · (-0.125) + 1 = 0.9375, the mirror of 0.0625 at x = 0.25.
    return 0.5f * cube(2.0f * x - 2.0f) + 1.0f;
}
float Curve::cubicEaseOut(float x) { return cube(x - 1.0f) + 1.0f; }

float Curve::quarticEaseIn(float x) { return x * x * x * x; }
float Curve::quarticEaseInOut(float x) {
    if (x < 0.5f) return 8.0f * x * x * x * x;
    const float g = x - 1.0f;
    // An even power loses the sign of g, hence the explicit minus, which the cubic and quintic
    // curves do not need.
    return -8.0f * g * g * g * g + 1.0f;
}
// The factor (1 - x) supplies the minus sign that a fourth power would lose: the product is -(x -
// 1)⁴, so x = 0.5 gives 0.9375.
float Curve::quarticEaseOut(float x) { return cube(x - 1.0f) * (1.0f - x) + 1.0f; }

float Curve::quinticEaseIn(float x) { return x * x * x * x * x; }
float Curve::quinticEaseInOut(float x) {
    if (x < 0.5f) return 16.0f * x * x * x * x * x;
    const float g = 2.0f * x - 2.0f;
    return 0.5f * g * g * g * g * g + 1.0f;
}
float Curve::quinticEaseOut(float x) {
    const float g = x - 1.0f;
    return g * g * g * g * g + 1.0f;
}

// Without the special case the curve would start at 2^-10, about 0.001, instead of 0. The other
// end needs none, as 2^0 is exactly 1.
float Curve::exponentialEaseIn(float x) { return x == 0.0f ? x : pow2(10.0f * (x - 1.0f)); }
float Curve::exponentialEaseInOut(float x) {
    // The formulas miss both ends by about 0.0005, so 0 and 1 are answered directly.
    if (x == 0.0f || x == 1.0f) return x;
    if (x < 0.5f) return 0.5f * pow2(20.0f * x - 10.0f);
    return -0.5f * pow2(10.0f - 20.0f * x) + 1.0f;
}
float Curve::exponentialEaseOut(float x) { return x == 1.0f ? 1.0f : 1.0f - pow2(-10.0f * x); }

// Needs x within -1...1; beyond that the root is of a negative number and gives NaN. This matters
// in combined, where an inner curve may overshoot.
float Curve::circularEaseIn(float x) { return 1.0f - std::sqrt(1.0f - x * x); }
float Curve::circularEaseInOut(float x) {
    if (x < 0.5f) return 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * x * x));
    // The product under the root runs from 0 at x = 0.5 to 1 at x = 1, so the result goes from 0.5
    // to 1.
    return 0.5f * (std::sqrt(-(2.0f * x - 3.0f) * (2.0f * x - 1.0f)) + 1.0f);
}
// Gives NaN for x below 0, which an inner backEaseIn can produce.
float Curve::circularEaseOut(float x) { return std::sqrt((2.0f - x) * x); }

float Curve::backEaseOut(float x) {
    const float g = 1.0f - x;
    return 1.0f - (cube(g) - g * std::sin(g * pi));
}
// Dips below zero before rising: x = 0.5 gives 0.125 - 0.5 = -0.375. backEaseOut mirrors this and
// reaches 1.375 there.
float Curve::backEaseIn(float x) { return cube(x) - x * std::sin(x * pi); }
float Curve::backEaseInOut(float x) {
    if (x < 0.5f) {
        const float g = 2.0f * x;
        return 0.5f * (cube(g) - g * std::sin(g * pi));
    }
    // Runs from 1 down to 0 over the second half, so this branch is backEaseOut squeezed into
    // 0.5...1.
    const float g = 1.0f - (2.0f * x - 1.0f);
    return 0.5f * (1.0f - (cube(g) - g * std::sin(g * pi))) + 0.5f;
}

// The frequency makes the sine exactly a quarter turn past three full turns at x = 1, so it is 1
// there and the curve ends at 1. A different frequency would miss the end.
float Curve::elasticEaseIn(float x) { return std::sin(elasticK * x) * pow2(10.0f * (x - 1.0f)); }
float Curve::elasticEaseInOut(float x) {
    if (x < 0.5f) return 0.5f * elasticEaseIn(2.0f * x);
    return 0.5f * elasticEaseOut(2.0f * x - 1.0f) + 0.5f;
}
float Curve::elasticEaseOut(float x) { return std::sin(-elasticK * (x + 1.0f)) * pow2(-10.0f * x) + 1.0f; }

float Curve::bounceEaseIn(float x) { return 1.0f - bounceEaseOut(1.0f - x); }
float Curve::bounceEaseInOut(float x) {
    if (x < 0.5f) return 0.5f * bounceEaseIn(2.0f * x);
    return 0.5f * bounceEaseOut(2.0f * x - 1.0f) + 0.5f;
}
// Four parabolas that meet at 1, at x = 4/11, 8/11 and 0.9; between these points and the end the
// curve dips to about 0.7, 0.91 and 0.97. The tests must stay in ascending order, since each
// relies on the earlier ones having failed.
float Curve::bounceEaseOut(float x) {
    if (x < 0.36363637f) return 121.0f * x * x * 0.0625f;
    if (x < 0.72727275f) return 9.075f * x * x - 9.9f * x + 3.4f;
    if (x < 0.9f) return 12.066482f * x * x - 19.635458f * x + 8.898061f;
    return 10.8f * x * x - 20.52f * x + 10.72f;
}

// The functions are looked up at once and captured by value, so the result does not depend on the
// span, whose storage may end with the call. An invalid curve therefore stops here and not at the
// first evaluation. Order matters: for quadraticEaseIn, sineEaseOut, x = 1/3 gives 0.5 and then
// 0.25; the other way round it gives about 0.17.
std::function<float(float)> Curve::combined(std::span<const CurveEnum> curves) {
    switch (curves.size()) {
        // No break follows, so this relies on fatal not returning; otherwise control would run on
        // to read curves[0] of an empty span.
        case 0: qm::fatal("combined needs at least one Kurve");
        case 1: return function(curves[0]);
        case 2: {
            const CurveFunction a = function(curves[0]), b = function(curves[1]);
            return [a, b](float x) { return a(b(x)); };
        }
        case 3: {
            const CurveFunction a = function(curves[0]), b = function(curves[1]), c = function(curves[2]);
            return [a, b, c](float x) { return a(b(c(x))); };
        }
        case 4: {
            const CurveFunction a = function(curves[0]), b = function(curves[1]), c = function(curves[2]),
                                d = function(curves[3]);
            return [a, b, c, d](float x) { return a(b(c(d(x)))); };
        }
        default: qm::fatal("too many combined Kurves: " + std::to_string(curves.size()));
    }
}

// Hands out the one shared list: a change by one caller is seen by all later ones, and nothing
// here locks it.
std::vector<CurveEnum>& Curve::allEaseIns() {
    static std::vector<CurveEnum> list{CurveEnum::backEaseIn,        CurveEnum::bounceEaseIn,  CurveEnum::circularEaseIn,
                                       CurveEnum::cubicEaseIn,       CurveEnum::elasticEaseIn, CurveEnum::exponentialEaseIn,
                                       CurveEnum::quadraticEaseIn,   CurveEnum::quarticEaseIn, CurveEnum::quinticEaseIn,
                                       CurveEnum::sineEaseIn};
    return list;
}

// Families stand in the same order in all three lists as built, so index 3, for example, is the
// cubic curve in each.
std::vector<CurveEnum>& Curve::allEaseOuts() {
    static std::vector<CurveEnum> list{CurveEnum::backEaseOut,      CurveEnum::bounceEaseOut,  CurveEnum::circularEaseOut,
                                       CurveEnum::cubicEaseOut,     CurveEnum::elasticEaseOut, CurveEnum::exponentialEaseOut,
                                       CurveEnum::quadraticEaseOut, CurveEnum::quarticEaseOut, CurveEnum::quinticEaseOut,
                                       CurveEnum::sineEaseOut};
    return list;
}

std::vector<CurveEnum>& Curve::allEaseInOuts() {
    static std::vector<CurveEnum> list{
        CurveEnum::backEaseInOut,      CurveEnum::bounceEaseInOut,    CurveEnum::circularEaseInOut,
        CurveEnum::cubicEaseInOut,     CurveEnum::elasticEaseInOut,   CurveEnum::exponentialEaseInOut,
        CurveEnum::quadraticEaseInOut, CurveEnum::quarticEaseInOut,   CurveEnum::quinticEaseInOut,
        CurveEnum::sineEaseInOut};
    return list;
}

}  // namespace saver
