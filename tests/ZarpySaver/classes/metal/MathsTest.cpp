// Matrix and vector helpers of the animation code, with the cases their callers rely on.
#include "ZarpySaver/classes/metal/MatrixMaths.h"
#include "ZarpySaver/classes/metal/VectorMaths.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

void expectNear(const simd::float4& a, const simd::float4& b, float tolerance = 1e-6f) {
    for (std::size_t i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], tolerance) << "component " << i;
}

void expectNear(const simd::float4x4& a, const simd::float4x4& b, float tolerance = 1e-6f) {
    for (std::size_t c = 0; c < 4; ++c) {
        // Names the failing column; the inner call names the component.
        SCOPED_TRACE(c);
        expectNear(a[c], b[c], tolerance);
    }
}

TEST(MatrixMathsTest, rotationsAreRightHanded) {
    // A quarter turn about z takes x to y (counter-clockwise seen from +z).
    auto r = rotationAbout({0, 0, 1}, 1.5707963f);
    expectNear(r * simd::float4{1, 0, 0, 1}, {0, 1, 0, 1});
    auto x = rotationAbout({1, 0, 0}, 1.5707963f);
    // The same sense about x takes y to z. The w of 0 makes this a direction, which a translation
    // would not move.
    expectNear(x * simd::float4{0, 1, 0, 0}, {0, 0, 1, 0});
}

TEST(MatrixMathsTest, rotateKeepsTheAxisUnnormalisedButRotationAboutNormalises) {
    auto m = simd::float4x4::identity();
    rotate(m, 0.7f, {0, 0, 2});
    auto pure = rotationAbout({0, 0, 2}, 0.7f);
    expectNear(pure, rotationAbout({0, 0, 1}, 0.7f));
    // With a longer axis the z column is scaled: not a pure rotation.
    EXPECT_NEAR(m[2][2], std::cos(0.7f) + 4 * (1 - std::cos(0.7f)), 1e-5f);
    // cos 0.7 is about 0.765, so m[2][2] is about 0.765 + 4 × 0.235 = 1.706, while the normalised
    // rotation keeps z at 1.
    EXPECT_GT(std::abs(m[2][2] - pure[2][2]), 0.5f);
    // rotate multiplies on the right: translation then rotation applies the rotation first.
    auto t = simd::float4x4::identity();
    // Column 3 holds the translation. The point (1, 0, 0) first turns to (0, 1, 0) and then moves
    // to (5, 1, 0); the other order would give (0, 6, 0).
    t[3] = {5, 0, 0, 1};
    rotate(t, 1.5707963f, {0, 0, 1});
    expectNear(t * simd::float4{1, 0, 0, 1}, {5, 1, 0, 1}, 1e-5f);
}

TEST(MatrixMathsTest, projectionsMapTheirVolumesToClipSpace) {
    // The arguments are width, height, near and far. A volume 2 by 2 with depth 0 to 1 already is
    // clip space, hence the identity.
    expectNear(orthogonalProjectionMatrixFrom(2, 2, 0, 1), simd::float4x4::identity());
    auto o = orthogonalProjectionMatrixFrom(200, 100, 10, 20);
    // The corner at half the width and minus half the height lands on (1, -1); near depth 10 maps
    // to 0 and far depth 20 to 1.
    expectNear(o * simd::float4{100, -50, 10, 1}, {1, -1, 0, 1});
    expectNear(o * simd::float4{0, 0, 20, 1}, {0, 0, 1, 1});

    auto p = perpectiveProjectionMatrixFrom(90, 2, 1, 3);
    auto nearPoint = p * simd::float4{0, 0, 1, 1};
    auto farPoint = p * simd::float4{0, 0, 3, 1};
    // Depth is right only after the division by w: the near plane at z = 1 gives 0, the far plane
    // at z = 3 gives 1. Points in view have positive z.
    EXPECT_NEAR(nearPoint.z / nearPoint.w, 0, 1e-6f);
    EXPECT_NEAR(farPoint.z / farPoint.w, 1, 1e-6f);
    EXPECT_NEAR(p[1][1], 1, 1e-6f);  // fov 90: tan 45 = 1
    // The aspect ratio of 2 halves the horizontal scale.
    EXPECT_NEAR(p[0][0], 0.5f, 1e-6f);
}

TEST(MatrixMathsTest, unitSquareRotationsMapCornersAsTheTableSays) {
    // (u, v) of each corner after each rotation, in ImageRotation.all order.
    struct Case {
        const char* name;
        float u, v;  // the image of (u0, v0) = (0.25, 0.75)
        float u10, v10;  // the image of (1, 0)
    };
    const Case cases[] = {
        {"nune", 0.25f, 0.75f, 1, 0},           {"left", 0.25f, 0.25f, 1, 1},
        {"leftLeft", 0.75f, 0.25f, 0, 1},       {"right", 0.75f, 0.75f, 0, 0},
        {"flipped", 0.75f, 0.75f, 0, 0},        {"flippedLeft", 0.25f, 0.75f, 1, 0},
        {"flippedLeftLeft", 0.25f, 0.25f, 1, 1}, {"flippedRight", 0.75f, 0.25f, 0, 1},
    };
    // The row number is itself the argument, so the rows must stay in the order of the rotation
    // indices.
    for (std::size_t i = 0; i < 8; ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.name);
        const auto& m = float4x4rotationOf0to1Square(i);
        expectNear(m * simd::float4{0.25f, 0.75f, 0, 1}, {c.u, c.v, 0, 1}, 1e-6f);
        expectNear(m * simd::float4{1, 0, 0, 1}, {c.u10, c.v10, 0, 1}, 1e-6f);
    }
    // Comparing addresses shows that the enum and the index reach the same stored matrix, with
    // flippedRight at index 7.
    EXPECT_EQ(&float4x4rotationOf0to1Square(qm::ImageRotation::flippedRight), &float4x4rotationOf0to1Square(7));
    // An index past the last matrix ends the process with this message; the death test runs the
    // call in a child process, so the other tests go on.
    EXPECT_DEATH(float4x4rotationOf0to1Square(8), "No texture matrix");
}

TEST(VectorMathsTest, circlePointsRunClockwiseFromTheTop) {
    struct Case {
        float percentage;
        simd::float2 expected;
    };
    for (const auto& c : {Case{0, {0, 2}}, Case{0.25f, {2, 0}}, Case{0.5f, {0, -2}}, Case{0.75f, {-2, 0}}}) {
        SCOPED_TRACE(c.percentage);
        // The first argument is a fraction of the full circle, not a percentage up to 100: 0.25
        // with radius 2 gives (2, 0).
        auto p = circlePoint(c.percentage, 2);
        EXPECT_NEAR(p.x, c.expected.x, 1e-5f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-5f);
    }
}

TEST(VectorMathsTest, randomPointsStayInsideTheirShapes) {
    for (int i = 0; i < 1000; ++i) {
        auto a = circleAreaRandomPoint(3);
        // The small excess over 3 leaves room for float rounding in the length.
        EXPECT_LE(simd::length(a), 3.0001f);
        auto r = circleRandomPoint(3);
        EXPECT_LE(std::abs(r.x), 3.0f);
        EXPECT_LE(std::abs(r.y), 3.0f);
        auto v = random0to1Float3();
        for (float f : {v.x, v.y, v.z}) {
            EXPECT_GE(f, 0.0f);
            EXPECT_LE(f, 1.0f);
        }
    }
}

TEST(VectorMathsTest, pairsBuildAndInterpolate) {
    auto v = float3({1, 2}, 3);
    EXPECT_EQ(v, (simd::float3{1, 2, 3}));
    setXy(v, {7, 8});
    EXPECT_EQ(v, (simd::float3{7, 8, 3}));
    EXPECT_EQ(xy(v), (simd::float2{7, 8}));
    // Each component moves a quarter of the way: 0 + 0.25 × 4 = 1 and 10 + 0.25 × 10 = 12.5.
    EXPECT_EQ(lerp(0.25f, {0, 10}, {4, 20}), (simd::float2{1, 12.5f}));
}

}  // namespace
}  // namespace saver
