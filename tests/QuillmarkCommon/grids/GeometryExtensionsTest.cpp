/*
 * Checks arithmetic on sizes, insets, points and rectangles, and the text form of a rectangle. The
 * counting helpers share one formula, in which a cell and its spacing form a pitch and the last
 * cell needs no spacing after it. Some helpers return a changed copy, while others alter their
 * argument or a shared value in place, so statement order matters where a test reuses a variable.
 * Unusable numbers stop the process, but unreadable text gives an empty optional.
 */
#include "QuillmarkAll/grids/GeometryExtensions.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

namespace {

// The count is (total + spacing) / (cell + spacing), rounded down: 100 gives 105 / 15 = 7, 99
// gives 104 / 15 and so 6, and -10 gives -5 / 15 and so -1. The fitting functions raise such a
// negative count to 0.
TEST(GeometryExtensionsTest, countsCellsThatFit) {
    struct Case { cg::Float total; qm::Int count; };
    for (const Case c : {Case{100, 7}, Case{99, 6}, Case{0, 0}, Case{-10, -1}})
        EXPECT_EQ(qm::divide2(c.total, 10.0, 5.0), c.count) << c.total;
    EXPECT_EQ(qm::fittingNumberOfColumnsOfCellWidth({100, 1}, 10, 5), 7);
    EXPECT_EQ(qm::fittingNumberOfColumnsOfCellWidth({0, 1}, 10, 5), 0);
    EXPECT_EQ(qm::fittingNumberOfColumnsOfCellWidth({-10, 1}, 10, 5), 0);
    EXPECT_EQ(qm::fittingNumberOfRowsAndColumnsOfSize({100, 40}, {10, 10}, {5, 5}), (std::pair<qm::Int, qm::Int>{7, 3}));
    // If no row fits, the columns are reported as 0 too, although seven would fit the width.
    EXPECT_EQ(qm::fittingNumberOfRowsAndColumnsOfSize({100, 0}, {10, 10}, {5, 5}), (std::pair<qm::Int, qm::Int>{0, 0}));
    // The reverse of the count: 7 * 10 + 6 * 5 = 100. With no cells the one spacing is still taken
    // off, which gives -5.
    EXPECT_EQ(qm::width2(qm::Int(7), 10.0, 5.0), 100.0);
    EXPECT_EQ(qm::width2(qm::Int(0), 10.0, 5.0), -5.0);
}

TEST(GeometryExtensionsDeathTest, aPitchOfZeroOrANonFiniteValueStops) {
    // The pitch is 5 - 5 = 0, which would mean dividing by zero.
    EXPECT_DEATH(qm::divide2(10.0, 5.0, -5.0), "");
    EXPECT_DEATH(qm::divide2(INFINITY, 5.0, 1.0), "");
    EXPECT_DEATH(qm::cgInt(NAN), "");
    // Finite, but far beyond what an integer can hold.
    EXPECT_DEATH(qm::cgInt(1e300), "");
}

TEST(GeometryExtensionsTest, sizesAndInsets) {
    EXPECT_EQ(qm::sizeProportionallyScaledToHeight({200, 100}, 50), (cg::Size{100, 50}));
    // The overloads go in opposite directions: two numbers are added to the sides once, while a
    // single number is taken off at both ends, 10 - 2 * 2 = 6.
    EXPECT_EQ(qm::insetting(cg::Size{10, 10}, 2.0, 3.0), (cg::Size{12, 13}));
    EXPECT_EQ(qm::insetting(cg::Size{10, 10}, 2.0), (cg::Size{6, 6}));
    // Insets are top, left, bottom, right, so the width is 10 - 2 - 4 = 4 and the height 10 - 1 -
    // 3 = 6.
    EXPECT_EQ(qm::insetting(cg::Size{10, 10}, cg::EdgeInsets{1, 2, 3, 4}), (cg::Size{4, 6}));
    EXPECT_EQ(qm::sideLengthMax({3, 3}), 3);
    EXPECT_EQ(qm::swapingWithAndHeight({1, 2}), (cg::Size{2, 1}));
    EXPECT_EQ((cg::Size{2, 4} / 2), (cg::Size{1, 2}));
    const cg::EdgeInsets i{1, 2, 3, 4};
    EXPECT_EQ(qm::width(i), 6);
    EXPECT_EQ(qm::height(i), 4);
    EXPECT_EQ(i + i, qm::edgeInsetsScaledBy(i, 2));
    EXPECT_EQ(-i, (cg::EdgeInsets{-1, -2, -3, -4}));
    // edgeInsetsZero returns a reference to a shared value that can be changed. It is reset below,
    // or later code in this process would see insets of 2.
    qm::edgeInsetsZero() = qm::edgeInsets(2);
    EXPECT_EQ(qm::edgeInsetsZero(), (cg::EdgeInsets{2, 2, 2, 2}));
    qm::edgeInsetsZero() = {};
}

TEST(GeometryExtensionsTest, pointsAndRectangles) {
    EXPECT_EQ(qm::flooredCeiledRect({0.5, 0.5, 1.2, 1.2}), (cg::Rect{0, 0, 2, 2}));
    EXPECT_EQ(qm::rectFromCorners(5, 1, 2, 4), (cg::Rect{2, 1, 3, 3}));
    const cg::Rect r{100, 100, 50, 50};
    // The picture variant answers in the rectangle's own coordinates, (50 - 10) / 2 = 20. The next
    // one adds the origin and gives 120.
    EXPECT_EQ(qm::centeredRectForPictureWithSize(r, {10, 10}), (cg::Rect{20, 20, 10, 10}));
    EXPECT_EQ(qm::centeredRectForSize(r, {10, 10}), (cg::Rect{120, 120, 10, 10}));
    EXPECT_EQ(qm::centeredMaximumSquareRect({0, 0, 10, 4}), (cg::Rect{3, 0, 4, 4}));
    EXPECT_EQ(qm::qmOnePointCenterRect(r), (cg::Rect{25, 25, 1, 1}));
    EXPECT_EQ(qm::qmRectWithCenter({5, 5}, {4, 2}), (cg::Rect{3, 4, 4, 2}));
    EXPECT_EQ(qm::insetting(cg::Rect{0, 0, 10, 10}, cg::EdgeInsets{1, 2, 3, 4}), (cg::Rect{2, 1, 4, 6}));
    EXPECT_EQ(qm::rectMutatedTo(r, std::nullopt, 1, std::nullopt, 2), (cg::Rect{100, 1, 50, 2}));
    EXPECT_EQ(qm::swapingAxis({1, 2, 3, 4}), (cg::Rect{2, 1, 4, 3}));
    cg::Point p{1, 2};
    p += {1, 1};
    EXPECT_EQ(p, (cg::Point{2, 3}));
    EXPECT_EQ(qm::pointTranslatedBy(p, 0, 0), p);
    // Both calls change p in place: (2,3) becomes (3,3) and then (3,4).
    qm::moved(p, 1, 0);
    qm::translateBy(p, 0, 1);
    EXPECT_EQ(p, (cg::Point{3, 4}));
    p -= {1, 1};
    EXPECT_EQ(qm::point(qm::vectorFromPoint(p) * 2), (cg::Point{4, 6}));
    EXPECT_EQ(qm::QmCGRectDefaultRectView(), (cg::Rect{0, 0, 222, 111}));
    EXPECT_EQ(qm::QmCGRectDefaultRectViewController(), (cg::Rect{0, 0, 300, 400}));
    EXPECT_EQ(qm::StringFromRect(cg::Rect{0, 0, 10, 20}), cg::stringFromRect(cg::Rect{0, 0, 10, 20}));
}

TEST(GeometryExtensionsTest, rectangleTextsReadBack) {
    EXPECT_EQ(qm::qmToString({0, 0, 10, 20}), "(0.0, 0.0, 10.0, 20.0)");
    struct Case { const char* text; std::optional<cg::Rect> rect; };
    // Tabs after the commas are accepted but a line break is not, and there must be exactly four
    // numbers inside parentheses.
    const Case cases[] = {
        {"(1, 2, 3, 4)", cg::Rect{1, 2, 3, 4}},
        {"(1,\t2,\t3,\t4)", cg::Rect{1, 2, 3, 4}},
        {"(1e1, -2, inf, 4)", cg::Rect{10, -2, INFINITY, 4}},
        {"(1, 2, 3)", std::nullopt},
        {"1, 2, 3, 4", std::nullopt},
        {"(1, 2, x, 4)", std::nullopt},
        {"(1, 2, , 4)", std::nullopt},
        {"(1, 2,\n3, 4)", std::nullopt},
        {"(1, 2, 3, 4, 5)", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(qm::qmFromString(c.text), c.rect) << c.text;
    // The expected value is 0.1 rounded to single precision and widened again, so the parser keeps
    // no more than a float's digits.
    EXPECT_EQ(qm::qmFromString("(0.1, 0, 0, 0)")->origin.x, 0.10000000149011612);
    // The decimal point is the C locale's, whatever the process locale is.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        EXPECT_EQ(qm::qmFromString("(1.5, 0, 0, 0)")->origin.x, 1.5);
        std::setlocale(LC_NUMERIC, "C");
    }
}

}  // namespace
