/*
 * Checks a width-to-height ratio type and a four-byte pixel type. A ratio can come from a size or
 * from a plain number; comparison and hashing use its value, while the source size is only carried
 * along. The pixel test copies raw memory because the byte layout itself is what is being checked.
 */
#include "QuillmarkAll/structs/Pixel.h"
#include "QuillmarkAll/structs/QmImageAspectRatio.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <unordered_set>

namespace {

using qm::QmImageAspect;
using qm::QmImageAspectRatio;

TEST(QmImageAspectRatioTest, classifiesAndDescribesSizes) {
    struct Case {
        cg::Size size;
        QmImageAspect aspect;
        const char* description;
    };
    // The ratio is width over height, printed with two decimals: 200 / 300 gives 0.67. An empty
    // size gives 0 / 0, which is NaN, and that must still classify as horizontal.
    const Case cases[] = {
        {{300, 200}, QmImageAspect::horizontal, "QmImageAspectRatio(1.50, horizontal)"},
        {{200, 200}, QmImageAspect::square, "QmImageAspectRatio(1.00, square)"},
        {{200, 300}, QmImageAspect::vertical, "QmImageAspectRatio(0.67, vertical)"},
        {{0, 0}, QmImageAspect::horizontal, "QmImageAspectRatio(nan, horizontal)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.description);
        const QmImageAspectRatio r(c.size);
        EXPECT_EQ(r.aspect(), c.aspect);
        EXPECT_EQ(r.description(), c.description);
        EXPECT_EQ(r.sourceSize, c.size);
    }
}

TEST(QmImageAspectRatioTest, ratiosMakeTheirSourceSize) {
    EXPECT_EQ(QmImageAspectRatio::fromRatio(0.5).sourceSize, cg::Size(50, 100));
    EXPECT_EQ(QmImageAspectRatio::fromRatio(-2).sourceSize, cg::Size(100, -200));
    EXPECT_EQ(QmImageAspectRatio::fromRatio(-2).value, -2);
}

TEST(QmImageAspectRatioTest, comparesAndHashesByValueAlone) {
    const QmImageAspectRatio wide(cg::Size(100, 50)), small(cg::Size(4, 2)), tall(cg::Size(1, 2));
    EXPECT_EQ(wide, small);
    // 100 / 50 and 4 / 2 are both 2, so the two compare equal and must hash equal, or unordered
    // containers would break.
    EXPECT_EQ(std::hash<QmImageAspectRatio>{}(wide), std::hash<QmImageAspectRatio>{}(small));
    EXPECT_LT(tall, wide);
    EXPECT_GE(wide, small);
    EXPECT_TRUE(tall.moreVerticalThan(wide));
    EXPECT_TRUE(wide.moreHorizontalThan(tall));
    EXPECT_FALSE(wide.moreHorizontalThan(small));
    // 0.0 and -0.0 compare equal but differ in their bits, so hashing the raw bits would fail
    // here.
    EXPECT_EQ(std::hash<QmImageAspectRatio>{}(QmImageAspectRatio::fromRatio(0.0)),
              std::hash<QmImageAspectRatio>{}(QmImageAspectRatio::fromRatio(-0.0)));
    EXPECT_DOUBLE_EQ(wide.widthForHeight(10), 20);
    EXPECT_DOUBLE_EQ(wide.heightForWidth(10), 5);
}

TEST(PixelTest, isFourBytesInOrderWithOpaqueDefault) {
    const qm::Pixel p(1, 2, 3);
    std::uint8_t bytes[4];
    std::memcpy(bytes, &p, 4);
    EXPECT_EQ(bytes[0], 1);
    EXPECT_EQ(bytes[1], 2);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 255);
    const qm::Pixel pixels[2] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    std::uint8_t row[8];
    // Two adjacent pixels must fill eight bytes with no padding between them, giving 1 to 8 in
    // order.
    std::memcpy(row, pixels, 8);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(row[i], i + 1);
}

}  // namespace
