/*
 * Pins down the geometry value types: their text forms, the parsing of those texts, rectangle
 * arithmetic and affine transforms. Expected values are compared exactly where the arithmetic is
 * exact, and within a small tolerance where rotation or inversion rounds. Two rules run through
 * the rectangle tests: negative sizes are read as the standardized rectangle, and the null
 * rectangle is a value of its own, distinct from an empty one, which most operations pass through.
 */
#include "coregraphics/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace {

using cg::AffineTransform;
using cg::Point;
using cg::Rect;
using cg::Size;

TEST(GeometryTest, floatDescriptionFollowsSwift) {
    struct Case { double value; const char* expected; };
    // Whole numbers keep a ".0", negative zero keeps its sign, and a fraction has the fewest
    // digits that read back as the same double. The pairs 2^53 and 1e16, and 0.0001 and 0.00001,
    // lie on either side of the change to exponent form.
    const Case cases[] = {
        {1, "1.0"},          {0, "0.0"},           {-0.0, "-0.0"},     {0.1, "0.1"},
        {20.5, "20.5"},      {-3, "-3.0"},         {1e16, "1e+16"},    {9007199254740992.0, "9007199254740992.0"},
        {0.0001, "0.0001"},  {0.00001, "1e-05"},   {1.0 / 3, "0.3333333333333333"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {-std::numeric_limits<double>::infinity(), "-inf"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
    };
    for (const auto& c : cases) {
        // Labelled by the expected text, which also names the NaN case legibly.
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(cg::floatDescription(c.value), c.expected);
    }
}

TEST(GeometryTest, textForms) {
    EXPECT_EQ(Point(1, 2).description(), "(1.0, 2.0)");
    EXPECT_EQ(Size(64, 64).description(), "(64.0, 64.0)");
    EXPECT_EQ(cg::Vector(0.5, -1).description(), "(0.5, -1.0)");
    EXPECT_EQ(Rect(0, 0, 10, 20).description(), "(0.0, 0.0, 10.0, 20.0)");
    EXPECT_EQ(AffineTransform::identity().description(),
              "CGAffineTransform(a: 1.0, b: 0.0, c: 0.0, d: 1.0, tx: 0.0, ty: 0.0)");
    EXPECT_EQ(cg::EdgeInsets(1, 2, 3, 4).description(),
              "NSEdgeInsets(top: 1.0, left: 2.0, bottom: 3.0, right: 4.0)");
    // The null rectangle is marked by an infinite origin and has zero size.
    EXPECT_EQ(Rect::null().description(), "(inf, inf, 0.0, 0.0)");
}

TEST(GeometryTest, foundationTextFormsAndReaders) {
    EXPECT_EQ(cg::stringFromPoint({1, 2}), "{1, 2}");
    EXPECT_EQ(cg::stringFromSize({0.5, 10}), "{0.5, 10}");
    EXPECT_EQ(cg::stringFromRect({0, 0, 10, 20}), "{{0, 0}, {10, 20}}");
    // These forms drop the ".0" and use up to 17 significant digits, enough to restore any double
    // exactly. That is why 0.1 appears as 0.10000000000000001 here but as 0.1 in description().
    EXPECT_EQ(cg::stringFromPoint({0.1, -3}), "{0.10000000000000001, -3}");

    EXPECT_EQ(cg::pointFromString("{3.0, -5.0}"), Point(3, -5));
    // Numbers missing from the text read as 0, so a partial or unrelated string still gives a
    // value and no error.
    EXPECT_EQ(cg::pointFromString("{7}"), Point(7, 0));
    EXPECT_EQ(cg::pointFromString("nothing here"), Point());
    // A leading plus, an exponent and a missing digit before the point are all accepted: +2.5e1 is
    // 25.
    EXPECT_EQ(cg::sizeFromString("{+2.5e1, .5}"), Size(25, 0.5));
    EXPECT_EQ(cg::rectFromString("{{1, 2}, {3, 4}}"), Rect(1, 2, 3, 4));
    EXPECT_EQ(cg::rectFromString("{{1, 2}}"), Rect(1, 2, 0, 0));
    // Written and read back, a rectangle keeps every bit.
    const Rect odd(0.1, 1.0 / 3, 1e-7, 12345.678);
    EXPECT_EQ(cg::rectFromString(cg::stringFromRect(odd)), odd);
    // A number too large for a double counts as one number and reads as 0.
    EXPECT_EQ(cg::pointFromString("{1e999, 4}"), Point(0, 4));
}

TEST(GeometryTest, rectEdgesReadNegativeSizesStandardized) {
    // A width of -4 from x = 10 covers 6 to 10, so minX is 6, midX 8 and maxX 10, while the stored
    // origin stays at 10.
    const Rect r(10, 20, -4, 6);
    EXPECT_EQ(r.width(), 4);
    EXPECT_EQ(r.height(), 6);
    EXPECT_EQ(r.minX(), 6);
    EXPECT_EQ(r.midX(), 8);
    EXPECT_EQ(r.maxX(), 10);
    EXPECT_EQ(r.minY(), 20);
    EXPECT_EQ(r.midY(), 23);
    EXPECT_EQ(r.maxY(), 26);
    EXPECT_EQ(r.standardized(), Rect(6, 20, 4, 6));
}

TEST(GeometryTest, nullAndEmpty) {
    struct Case { Rect rect; bool isNull; bool isEmpty; };
    // Null implies empty but not the reverse: Rect() is empty and still has a place. A width of -3
    // is not empty, because it stands for a width of 3.
    const Case cases[] = {
        {Rect::null(), true, true},
        {Rect(), false, true},
        {Rect(1, 1, 0, 5), false, true},
        {Rect(1, 1, 3, 5), false, false},
        {Rect(1, 1, -3, 5), false, false},
        {Rect::infinite(), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect.description());
        EXPECT_EQ(c.rect.isNull(), c.isNull);
        EXPECT_EQ(c.rect.isEmpty(), c.isEmpty);
    }
    EXPECT_TRUE(Rect::infinite().isInfinite());
    EXPECT_EQ(Rect::null().width(), 0);
}

TEST(GeometryTest, insetOffsetAndIntegral) {
    EXPECT_EQ(Rect(0, 0, 10, 20).insetBy(2, 3), Rect(2, 3, 6, 14));
    EXPECT_EQ(Rect(0, 0, 10, 20).insetBy(-1, -1), Rect(-1, -1, 12, 22));
    // Insetting by 6 on both sides leaves 10 - 12 = -2, which gives null. Insetting by 5 leaves
    // exactly 0, which stays a rectangle with a position.
    EXPECT_TRUE(Rect(0, 0, 10, 20).insetBy(6, 0).isNull());
    EXPECT_EQ(Rect(0, 0, 10, 20).insetBy(5, 0), Rect(5, 0, 0, 20));
    // Standardized to (0, 0, 10, 20) before the inset; applied to the raw width of -10, the inset
    // would move the edges outwards.
    EXPECT_EQ(Rect(10, 0, -10, 20).insetBy(1, 1), Rect(1, 1, 8, 18));
    EXPECT_EQ(Rect(1, 2, 3, 4).offsetBy(-1, 1), Rect(0, 3, 3, 4));
    EXPECT_TRUE(Rect::null().offsetBy(1, 1).isNull());
    // Edges are rounded outwards, not the size: 0.5 goes down to 0 and 0.5 + 1.2 = 1.7 up to 2. In
    // the next line -0.5 to 0.5 becomes -1 to 1, width 2.
    EXPECT_EQ(Rect(0.5, 0.5, 1.2, 1.2).integral(), Rect(0, 0, 2, 2));
    EXPECT_EQ(Rect(-0.5, 1, 1, 1).integral(), Rect(-1, 1, 2, 1));
    EXPECT_TRUE(Rect::null().integral().isNull());
}

TEST(GeometryTest, intersectionUnionAndContainment) {
    const Rect a(0, 0, 10, 10);
    struct Case { Rect other; Rect intersection; Rect unioned; bool intersects; };
    // A shared edge gives a zero-width intersection that is not null, yet intersects() is false.
    // So a non-null intersection does not by itself mean overlap. Null is the neutral element of
    // the union.
    const Case cases[] = {
        {Rect(5, 5, 10, 10), Rect(5, 5, 5, 5), Rect(0, 0, 15, 15), true},
        {Rect(2, 2, 3, 3), Rect(2, 2, 3, 3), Rect(0, 0, 10, 10), true},
        {Rect(20, 0, 5, 5), Rect::null(), Rect(0, 0, 25, 10), false},
        {Rect(10, 0, 5, 5), Rect(10, 0, 0, 5), Rect(0, 0, 15, 10), false},  // touching edge
        {Rect(15, 15, -10, -10), Rect(5, 5, 5, 5), Rect(0, 0, 15, 15), true},
        {Rect::null(), Rect::null(), a, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.other.description());
        EXPECT_EQ(a.intersection(c.other), c.intersection);
        EXPECT_EQ(c.other.intersection(a), c.intersection);
        EXPECT_EQ(a.unionWith(c.other), c.unioned);
        EXPECT_EQ(a.intersects(c.other), c.intersects);
    }
    EXPECT_TRUE(Rect::null().unionWith(Rect::null()).isNull());

    EXPECT_TRUE(a.contains(Point(0, 0)));
    EXPECT_TRUE(a.contains(Point(9.99, 5)));
    // Points on the minimum edges are inside and points on the maximum edges outside, so adjacent
    // rectangles never both claim a point. A contained rectangle may reach the maximum edges.
    EXPECT_FALSE(a.contains(Point(10, 5)));
    EXPECT_FALSE(a.contains(Point(5, -0.01)));
    EXPECT_FALSE(Rect::null().contains(Point(0, 0)));
    EXPECT_TRUE(a.contains(Rect(0, 0, 10, 10)));
    EXPECT_TRUE(a.contains(Rect(1, 1, 2, 2)));
    EXPECT_FALSE(a.contains(Rect(5, 5, 6, 1)));
    EXPECT_FALSE(a.contains(Rect::null()));
}

TEST(GeometryTest, affineTransformsComposeAndInvert) {
    const auto rot90 = AffineTransform::rotation(std::numbers::pi / 2);
    const Point p = Point(1, 0).applying(rot90);
    // The cosine of the double nearest to π/2 is about 6e-17, not 0, hence the tolerance.
    EXPECT_NEAR(p.x, 0, 1e-15);
    EXPECT_NEAR(p.y, 1, 1e-15);

    // Concatenating applies the receiver first: scale, then translate.
    const auto scaleThenMove = AffineTransform::scale(2, 3).concatenating(AffineTransform::translation(10, 20));
    // (1, 1) is scaled to (2, 3), then moved to (12, 23). In the other order it moves to (11, 21)
    // and scales to (22, 63).
    EXPECT_EQ(Point(1, 1).applying(scaleThenMove), Point(12, 23));
    const auto moveThenScale = AffineTransform::translation(10, 20).concatenating(AffineTransform::scale(2, 3));
    EXPECT_EQ(Point(1, 1).applying(moveThenScale), Point(22, 63));
    // translatedBy puts the translation in front, as CGAffineTransformTranslate does.
    EXPECT_EQ(AffineTransform::scale(2, 3).translatedBy(10, 20), moveThenScale);
    EXPECT_EQ(AffineTransform::translation(10, 20).scaledBy(2, 3), scaleThenMove);

    // The determinant is 2 · 3 - 1 · (-1) = 7, so the inverse has sevenths that no double holds
    // exactly.
    const auto t = AffineTransform(2, 1, -1, 3, 5, -7);
    const auto back = t.concatenating(t.inverted());
    EXPECT_NEAR(back.a, 1, 1e-12);
    EXPECT_NEAR(back.b, 0, 1e-12);
    EXPECT_NEAR(back.c, 0, 1e-12);
    EXPECT_NEAR(back.d, 1, 1e-12);
    EXPECT_NEAR(back.tx, 0, 1e-12);
    EXPECT_NEAR(back.ty, 0, 1e-12);
    // Here the determinant is 1 · 4 - 2 · 2 = 0. Inverting returns the transform unchanged and
    // signals no error, so a caller has to detect this case itself.
    const auto singular = AffineTransform(1, 2, 2, 4, 1, 1);
    EXPECT_EQ(singular.inverted(), singular);
    EXPECT_TRUE(AffineTransform::identity().isIdentity());
    EXPECT_FALSE(t.isIdentity());

    // Sizes ignore the translation; rectangles become the bounding box of their corners.
    EXPECT_EQ(Size(2, 3).applying(scaleThenMove), Size(4, 9));
    EXPECT_EQ(Rect(0, 0, 4, 2).applying(AffineTransform::scale(-1, 1)), Rect(-4, 0, 4, 2));
    // The corners (4, 0) and (0, 2) turn to (0, 4) and (-2, 0), so the box starts at x = -2 and is
    // 2 wide and 4 high.
    const Rect turned = Rect(0, 0, 4, 2).applying(rot90);
    EXPECT_NEAR(turned.origin.x, -2, 1e-12);
    EXPECT_NEAR(turned.origin.y, 0, 1e-12);
    EXPECT_NEAR(turned.size.width, 2, 1e-12);
    EXPECT_NEAR(turned.size.height, 4, 1e-12);
    // Null needs a case of its own: its infinite origin multiplied through this matrix gives inf -
    // inf, which is NaN.
    EXPECT_TRUE(Rect::null().applying(rot90).isNull());
}

}  // namespace
