// Easing curves of the key-frame actions: functions from progress t (0 to 1) to eased
// progress, named by CurveEnum. The formulas are evaluated in 32-bit floats exactly as
// the animations expect them; nothing is clamped, so the back, elastic and bounce curves
// overshoot on the way.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <span>
#include <vector>

namespace saver {

enum class CurveEnum : std::uint8_t {
    linear,
    sineEaseIn,
    sineEaseInOut,
    sineEaseOut,
    quadraticEaseIn,
    quadraticEaseInOut,
    quadraticEaseOut,
    cubicEaseIn,
    cubicEaseInOut,
    cubicEaseOut,
    quarticEaseIn,
    quarticEaseInOut,
    quarticEaseOut,
    quinticEaseIn,
    quinticEaseInOut,
    quinticEaseOut,
    exponentialEaseIn,
    exponentialEaseInOut,
    exponentialEaseOut,
    circularEaseIn,
    circularEaseInOut,
    circularEaseOut,
    backEaseOut,
    backEaseIn,
    backEaseInOut,
    elasticEaseIn,
    elasticEaseInOut,
    elasticEaseOut,
    bounceEaseIn,
    bounceEaseInOut,
    bounceEaseOut,
};

inline constexpr std::size_t curveEnumCaseCount = 31;

using CurveFunction = float (*)(float);

// CurveEnum.function: the case's fixed function (a table look-up, no state).
CurveFunction function(CurveEnum curve);
// CurveEnum.eval(_:).
inline float eval(CurveEnum curve, float x) { return function(curve)(x); }
// CurveEnum.antagonist: ...EaseIn and ...EaseOut swap; linear and the in-outs stay.
CurveEnum antagonist(CurveEnum curve);
// The case's name, for diagnostics.
const char* curveName(CurveEnum curve);

class Curve {
public:
    Curve() = delete;

    static float linear(float x);
    static float sineEaseIn(float x);
    static float sineEaseInOut(float x);
    static float sineEaseOut(float x);
    static float quadraticEaseIn(float x);
    static float quadraticEaseInOut(float x);
    static float quadraticEaseOut(float x);
    static float cubicEaseIn(float x);
    static float cubicEaseInOut(float x);
    static float cubicEaseOut(float x);
    static float quarticEaseIn(float x);
    static float quarticEaseInOut(float x);
    static float quarticEaseOut(float x);
    static float quinticEaseIn(float x);
    static float quinticEaseInOut(float x);
    static float quinticEaseOut(float x);
    static float exponentialEaseIn(float x);
    static float exponentialEaseInOut(float x);
    static float exponentialEaseOut(float x);
    static float circularEaseIn(float x);
    static float circularEaseInOut(float x);
    static float circularEaseOut(float x);
    static float backEaseOut(float x);
    static float backEaseIn(float x);
    static float backEaseInOut(float x);
    static float elasticEaseIn(float x);
    static float elasticEaseInOut(float x);
    static float elasticEaseOut(float x);
    static float bounceEaseIn(float x);
    static float bounceEaseInOut(float x);
    static float bounceEaseOut(float x);

    // Applies the curves from the last to the first: combined(a, b)(x) = a(b(x)). One
    // curve answers its own function; none, or five and more, stop the process.
    static std::function<float(float)> combined(std::span<const CurveEnum> curves);
    static std::function<float(float)> combined(std::initializer_list<CurveEnum> curves) {
        return combined(std::span<const CurveEnum>(curves.begin(), curves.size()));
    }

    // Ten curves each, families in the order back, bounce, circular, cubic, elastic,
    // exponential, quadratic, quartic, quintic, sine. Mutable, as the lists they stand for.
    static std::vector<CurveEnum>& allEaseIns();
    static std::vector<CurveEnum>& allEaseOuts();
    static std::vector<CurveEnum>& allEaseInOuts();
};

}  // namespace saver
