// The easing curves: their end points, characteristic values, the in-out rule, the
// mirrored curves, the family lists and combining.
#include "ZarpySaver/classes/savers/duck/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace saver {
namespace {

// Checks the easing curves by evaluating them at chosen points, partly through eval with a
// CurveEnum and partly through the Curve functions directly. The list built here casts the numbers
// from 0 to curveEnumCaseCount - 1 to CurveEnum, so a new case is covered without an edit as long
// as the enum values stay consecutive from zero. The names from curveName label the failures and
// also serve as the expected result for the mirrored curves and the family lists, so renaming a
// curve can break those tests. The last two tests cover Curve::combined, first its order of
// application and then its limits on the number of curves.
std::vector<CurveEnum> allCurves() {
    std::vector<CurveEnum> all;
    for (std::size_t i = 0; i < curveEnumCaseCount; ++i) all.push_back(static_cast<CurveEnum>(i));
    return all;
}

// The length check has to come first: for "linear" and "EaseOut" the unsigned 6 - 7 would wrap to
// a huge position, and compare throws when the position lies past the end.
bool endsWith(const std::string& s, const std::string& suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

TEST(EasingTest, everyCurveRunsFromZeroToOne) {
    for (CurveEnum c : allCurves()) {
        SCOPED_TRACE(curveName(c));
        // The tolerance allows for rounding in curves that go through sines, roots or powers and
        // so need not hit 0 and 1 exactly.
        EXPECT_NEAR(eval(c, 0.0f), 0.0f, 2e-6f);
        EXPECT_NEAR(eval(c, 1.0f), 1.0f, 2e-6f);
    }
    // The exponential curves hit their ends exactly through their special cases.
    EXPECT_EQ(Curve::exponentialEaseIn(0), 0.0f);
    // Without a special case the power formula 2^(10(x - 1)) gives 2^-10, about 0.00098, at 0, and
    // its mirror misses 1 by as much. That is why these comparisons are exact.
    EXPECT_EQ(Curve::exponentialEaseOut(1), 1.0f);
    EXPECT_EQ(Curve::exponentialEaseInOut(0), 0.0f);
    EXPECT_EQ(Curve::exponentialEaseInOut(1), 1.0f);
}

TEST(EasingTest, characteristicValues) {
    struct Case { CurveEnum curve; float x; float expected; };
    // An ease-out is its ease-in turned around, out(x) = 1 - in(1 - x), so the two values at 0.5
    // add up to 1: -0.375 and 1.375 for back, 0.25 and 0.75 for quadratic. The four bounceEaseOut
    // rows use different coefficients because the curve is put together from parabolas, and each
    // row samples another piece.
    const Case cases[] = {
        {CurveEnum::backEaseOut, 0.5f, 1.375f},
        {CurveEnum::backEaseIn, 0.5f, -0.375f},
        {CurveEnum::elasticEaseInOut, 0.5f, 0.5f},
        {CurveEnum::quadraticEaseIn, 0.5f, 0.25f},
        {CurveEnum::quadraticEaseOut, 0.5f, 0.75f},
        {CurveEnum::cubicEaseOut, 0.5f, 0.875f},
        {CurveEnum::quarticEaseOut, 0.5f, 0.9375f},
        {CurveEnum::quinticEaseIn, 0.5f, 0.03125f},
        {CurveEnum::sineEaseOut, 0.5f, 0.70710677f},
        {CurveEnum::sineEaseIn, 0.5f, 0.29289323f},
        {CurveEnum::circularEaseOut, 0.5f, 0.8660254f},
        {CurveEnum::exponentialEaseIn, 0.5f, 0.03125f},
        {CurveEnum::bounceEaseOut, 0.25f, 121.0f * 0.0625f * 0.0625f},
        {CurveEnum::bounceEaseOut, 0.5f, 0.71875f},
        {CurveEnum::bounceEaseOut, 0.8f, 12.066482f * 0.64f - 19.635458f * 0.8f + 8.898061f},
        {CurveEnum::bounceEaseOut, 0.95f, 10.8f * 0.9025f - 20.52f * 0.95f + 10.72f},
        {CurveEnum::linear, 0.3f, 0.3f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(curveName(c.curve)) + " at " + std::to_string(c.x));
        EXPECT_NEAR(eval(c.curve, c.x), c.expected, 2e-6f);
    }
}

TEST(EasingTest, inOutCurvesJoinTheirInAndOutHalves) {
    struct Family { CurveEnum in, inOut, out; };
    const Family families[] = {
        {CurveEnum::quadraticEaseIn, CurveEnum::quadraticEaseInOut, CurveEnum::quadraticEaseOut},
        {CurveEnum::cubicEaseIn, CurveEnum::cubicEaseInOut, CurveEnum::cubicEaseOut},
        {CurveEnum::quarticEaseIn, CurveEnum::quarticEaseInOut, CurveEnum::quarticEaseOut},
        {CurveEnum::quinticEaseIn, CurveEnum::quinticEaseInOut, CurveEnum::quinticEaseOut},
        {CurveEnum::circularEaseIn, CurveEnum::circularEaseInOut, CurveEnum::circularEaseOut},
        {CurveEnum::backEaseIn, CurveEnum::backEaseInOut, CurveEnum::backEaseOut},
        {CurveEnum::elasticEaseIn, CurveEnum::elasticEaseInOut, CurveEnum::elasticEaseOut},
        {CurveEnum::bounceEaseIn, CurveEnum::bounceEaseInOut, CurveEnum::bounceEaseOut},
        {CurveEnum::exponentialEaseIn, CurveEnum::exponentialEaseInOut, CurveEnum::exponentialEaseOut},
        {CurveEnum::sineEaseIn, CurveEnum::sineEaseInOut, CurveEnum::sineEaseOut},
    };
    for (const auto& f : families) {
        SCOPED_TRACE(curveName(f.inOut));
        // Both halves must meet at the middle: 0.5 · in(1) and 0.5 · out(0) + 0.5 are both 0.5.
        EXPECT_NEAR(eval(f.inOut, 0.5f), 0.5f, 2e-6f);
        // The first half is the ease-in at double speed and half height. For the quadratic family
        // at 0.2 that is 0.5 · 0.4² = 0.08; in the second half, at 0.7, it is 0.5 · 0.64 + 0.5 =
        // 0.82.
        for (float x : {0.1f, 0.2f, 0.35f, 0.45f}) EXPECT_NEAR(eval(f.inOut, x), 0.5f * eval(f.in, 2 * x), 1e-5f);
        for (float x : {0.55f, 0.7f, 0.85f, 0.95f})
            EXPECT_NEAR(eval(f.inOut, x), 0.5f * eval(f.out, 2 * x - 1) + 0.5f, 1e-5f);
    }
}

TEST(EasingTest, backAndElasticCurvesLeaveTheUnitRange) {
    for (CurveEnum c : {CurveEnum::backEaseIn, CurveEnum::backEaseOut, CurveEnum::backEaseInOut,
                        CurveEnum::elasticEaseIn, CurveEnum::elasticEaseOut, CurveEnum::elasticEaseInOut}) {
        SCOPED_TRACE(curveName(c));
        bool outside = false;
        // The end points are left out, and the margin of 1e-4 keeps rounding near 0 and 1 from
        // counting as leaving the range. One sample outside is enough, such as backEaseIn with
        // -0.375 at 0.5.
        for (int i = 1; i < 1000; ++i) {
            const float y = eval(c, float(i) / 1000.0f);
            outside = outside || y < -1e-4f || y > 1.0f + 1e-4f;
        }
        EXPECT_TRUE(outside);
    }
    // The bounce only touches 1 at its break points.
    for (CurveEnum c : {CurveEnum::quadraticEaseIn, CurveEnum::sineEaseInOut, CurveEnum::circularEaseOut,
                        CurveEnum::bounceEaseOut}) {
        for (int i = 0; i <= 1000; ++i) {
            const float y = eval(c, float(i) / 1000.0f);
            EXPECT_TRUE(y >= -1e-6f && y <= 1.0f + 1e-6f) << curveName(c) << " " << i;
        }
    }
}

TEST(EasingTest, antagonistMirrorsInAndOut) {
    EXPECT_EQ(antagonist(CurveEnum::backEaseIn), CurveEnum::backEaseOut);
    EXPECT_EQ(antagonist(CurveEnum::backEaseOut), CurveEnum::backEaseIn);
    EXPECT_EQ(antagonist(CurveEnum::bounceEaseInOut), CurveEnum::bounceEaseInOut);
    EXPECT_EQ(antagonist(CurveEnum::linear), CurveEnum::linear);
    for (CurveEnum c : allCurves()) {
        SCOPED_TRACE(curveName(c));
        const std::string name = curveName(c), mirrored = curveName(antagonist(c));
        EXPECT_EQ(antagonist(antagonist(c)), c);
        // The expected name is built from the curve's own name: "cubicEaseIn" loses "In" and gains
        // "Out", "cubicEaseOut" loses "Out" and gains "In". "cubicEaseInOut" ends with neither
        // suffix, so it falls through to the last branch together with "linear", where the curve
        // must be its own mirror.
        if (endsWith(name, "EaseIn")) EXPECT_EQ(mirrored, name.substr(0, name.size() - 2) + "Out");
        else if (endsWith(name, "EaseOut")) EXPECT_EQ(mirrored, name.substr(0, name.size() - 3) + "In");
        else EXPECT_EQ(mirrored, name);
    }
}

TEST(EasingTest, familyListsHoldTenCurvesInFamilyOrder) {
    const char* families[] = {"back", "bounce", "circular", "cubic", "elastic",
                              "exponential", "quadratic", "quartic", "quintic", "sine"};
    struct List { std::vector<CurveEnum>& curves; const char* suffix; };
    const List lists[] = {{Curve::allEaseIns(), "EaseIn"}, {Curve::allEaseOuts(), "EaseOut"},
                          {Curve::allEaseInOuts(), "EaseInOut"}};
    for (const auto& list : lists) {
        SCOPED_TRACE(list.suffix);
        // A fatal check, because the loop below indexes ten entries. Position matters as well as
        // content: entry 2 of the ease-outs has to be circularEaseOut.
        ASSERT_EQ(list.curves.size(), 10u);
        for (std::size_t i = 0; i < 10; ++i) EXPECT_EQ(curveName(list.curves[i]), std::string(families[i]) + list.suffix);
    }
}

TEST(EasingTest, combinedAppliesTheLastCurveFirst) {
    const auto single = Curve::combined({CurveEnum::cubicEaseIn});
    // A single curve must come back as the plain function itself. target returns null when the
    // std::function holds another type, for example a lambda wrapped around the curve, and the
    // next line would then dereference null.
    ASSERT_NE(single.target<CurveFunction>(), nullptr);
    EXPECT_EQ(*single.target<CurveFunction>(), function(CurveEnum::cubicEaseIn));

    EXPECT_FLOAT_EQ(Curve::combined({CurveEnum::quadraticEaseIn, CurveEnum::linear})(0.3f), 0.09f);
    // a(b(x)) differs from b(a(x)) for these two.
    const float x = 0.3f;
    // With x = 0.3 the sine gives about 0.454 and its square 0.206; in the other order it would be
    // 0.09 first and then about 0.141, so a swapped order cannot pass.
    EXPECT_FLOAT_EQ(Curve::combined({CurveEnum::quadraticEaseIn, CurveEnum::sineEaseOut})(x),
                    Curve::quadraticEaseIn(Curve::sineEaseOut(x)));
    EXPECT_FLOAT_EQ(Curve::combined({CurveEnum::cubicEaseIn, CurveEnum::quadraticEaseOut, CurveEnum::sineEaseIn})(x),
                    Curve::cubicEaseIn(Curve::quadraticEaseOut(Curve::sineEaseIn(x))));
    // Four is the largest number of curves used successfully here. Squaring four times takes 0.5
    // to 0.25, 0.0625, 0.00390625 and finally 2^-16.
    EXPECT_FLOAT_EQ(Curve::combined({CurveEnum::quadraticEaseIn, CurveEnum::quadraticEaseIn, CurveEnum::quadraticEaseIn,
                                     CurveEnum::quadraticEaseIn})(0.5f),
                    std::pow(0.5f, 16.0f));
}

TEST(EasingTest, combinedStopsWithoutCurvesOrWithFiveAndMore) {
    // EXPECT_DEATH runs the call in a child process and matches the text against its error output,
    // so the wording of both messages is part of what is tested.
    EXPECT_DEATH(Curve::combined(std::span<const CurveEnum>()), "at least one");
    EXPECT_DEATH(Curve::combined({CurveEnum::linear, CurveEnum::linear, CurveEnum::linear, CurveEnum::linear,
                                  CurveEnum::linear}),
                 "too many combined Kurves: 5");
}

}  // namespace
}  // namespace saver
