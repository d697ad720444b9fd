/*
 * Checks images, pixel conversions, colours and paths of the cg library against values worked out
 * by hand or by a plain formula. The cropping test uses pixels that hold their own coordinates, so
 * a part taken from the wrong place shows a wrong colour. The conversion tests first pin the
 * premultiplying of a single value to floating-point rounding, and the in-place version is then
 * measured against that function. When both fail, the single-value test is the one to look at
 * first.
 */
#include "coregraphics/Image.h"

#include "coregraphics/Color.h"
#include "coregraphics/Path.h"
#include "coregraphics/PixelConversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace {

using cg::PixelRGBA;
using cg::Rect;

// A 3 × 2 image whose pixel (x, y) is (x, y, 0, 255).
cg::ImagePtr gradient() {
    std::vector<std::uint8_t> bytes;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) bytes.insert(bytes.end(), {std::uint8_t(x), std::uint8_t(y), 0, 255});
    return cg::Image::make(3, 2, std::move(bytes));
}

TEST(ImageTest, makesImagesOnlyFromEnoughBytes) {
    // Four pixels of four bytes need 16 bytes, so 15 is one short. A row length of 7 is refused
    // however many bytes follow, because two pixels take 8.
    EXPECT_TRUE(cg::Image::make(2, 2, std::vector<std::uint8_t>(16)));
    EXPECT_FALSE(cg::Image::make(2, 2, std::vector<std::uint8_t>(15)));
    EXPECT_FALSE(cg::Image::make(0, 2, {}));
    EXPECT_FALSE(cg::Image::make(2, 2, 7, std::vector<std::uint8_t>(64)));
    // Padded rows: the last row needs no padding.
    auto padded = cg::Image::make(1, 2, 8, {1, 2, 3, 4, 0, 0, 0, 0, 5, 6, 7, 8});
    ASSERT_TRUE(padded);
    EXPECT_EQ(padded->pixel(0, 1), (PixelRGBA{5, 6, 7, 8}));
    EXPECT_EQ(padded->packedBytes(), (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(ImageTest, croppingCountsFromTheTopLeftAndSharesPixels) {
    auto image = gradient();
    struct Case { Rect rect; int x, y, w, h; };
    // The numbers after each rectangle are the expected part in image pixels. (-5, -5, 7, 7) ends
    // at 2 on both axes and keeps 0 to 2; (0.5, 0.5, 1, 1) covers 0.5 to 1.5 and grows outwards to
    // 0 to 2.
    const Case cases[] = {
        {Rect(1, 0, 2, 1), 1, 0, 2, 1},
        {Rect(0, 1, 3, 1), 0, 1, 3, 1},
        {Rect(-5, -5, 7, 7), 0, 0, 2, 2},    // cut to the image
        {Rect(0.5, 0.5, 1, 1), 0, 0, 2, 2},  // made integral first
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect.description());
        auto part = image->cropping(c.rect);
        ASSERT_TRUE(part);
        EXPECT_EQ(part->width(), c.w);
        EXPECT_EQ(part->height(), c.h);
        EXPECT_EQ(part->pixel(0, 0), (PixelRGBA{std::uint8_t(c.x), std::uint8_t(c.y), 0, 255}));
        // Equal addresses show that the part points into the parent's bytes and holds no copy. The
        // offset counts in the parent's rows of 3 pixels: (0, 1) lies (1 * 3 + 0) * 4 = 12 bytes
        // in.
        EXPECT_EQ(part->bytes().data(), image->bytes().data() + (c.y * 3 + c.x) * 4);
    }
    EXPECT_FALSE(image->cropping(Rect(3, 0, 1, 1)));
    EXPECT_FALSE(image->cropping(Rect::null()));
    EXPECT_FALSE(image->cropping(Rect(0, 0, 0, 2)));
}

TEST(ImageDeathTest, pixelsOutsideStop) {
    auto image = gradient();
    EXPECT_DEATH(image->pixel(3, 0), "Image pixel out of bounds");
    EXPECT_DEATH(image->row(-1), "Image row out of bounds");
}

TEST(PixelConversionTest, premultipliedValuesSurviveStraightAlpha) {
    // v stops at a because a premultiplied value cannot exceed its alpha. The way through straight
    // alpha must lose nothing: 1 under alpha 2 is 127.5 straight, and both 127 and 128 come back
    // as 1.
    for (int a = 0; a < 256; ++a)
        for (int v = 0; v <= a; ++v) {
            const auto straight = cg::pixels::unpremultiply(std::uint8_t(v), std::uint8_t(a));
            ASSERT_EQ(cg::pixels::premultiply(straight, std::uint8_t(a)), a == 0 ? 0 : v) << v << " / " << a;
        }
    // Straight values may exceed their alpha, so v takes the full range here. v * a / 255 never
    // falls exactly on a half, as 255 is odd, so no rule for ties matters: 128 under 128 is 64.25
    // and gives 64.
    for (int a = 0; a < 256; ++a)
        for (int v = 0; v < 256; ++v)
            ASSERT_EQ(cg::pixels::premultiply(std::uint8_t(v), std::uint8_t(a)), int(std::lround(v * a / 255.0)));
}

// Decoded images are premultiplied in runs of pixels; each pixel must come out as
// round(value × alpha / 255) with its alpha kept, wherever it stands in the run, and
// nothing past the run may change.
TEST(PixelConversionTest, premultiplyingInPlaceGivesEachPixelsRoundedProducts) {
    // The table crosses five colours with the alphas 0, 1, 127, 128, 254 and 255. Rounding goes
    // both ways: under 127, 37 gives 18 (18.43) and 200 gives 100 (99.61).
    struct Case { std::array<std::uint8_t, 4> straight, premultiplied; };
    const Case cases[] = {
        {{0, 0, 0, 0}, {0, 0, 0, 0}},              {{255, 255, 255, 0}, {0, 0, 0, 0}},
        {{1, 128, 254, 0}, {0, 0, 0, 0}},          {{37, 200, 99, 0}, {0, 0, 0, 0}},
        {{255, 0, 127, 0}, {0, 0, 0, 0}},          {{0, 0, 0, 1}, {0, 0, 0, 1}},
        {{255, 255, 255, 1}, {1, 1, 1, 1}},        {{1, 128, 254, 1}, {0, 1, 1, 1}},
        {{37, 200, 99, 1}, {0, 1, 0, 1}},          {{255, 0, 127, 1}, {1, 0, 0, 1}},
        {{0, 0, 0, 127}, {0, 0, 0, 127}},          {{255, 255, 255, 127}, {127, 127, 127, 127}},
        {{1, 128, 254, 127}, {0, 64, 127, 127}},   {{37, 200, 99, 127}, {18, 100, 49, 127}},
        {{255, 0, 127, 127}, {127, 0, 63, 127}},   {{0, 0, 0, 128}, {0, 0, 0, 128}},
        {{255, 255, 255, 128}, {128, 128, 128, 128}}, {{1, 128, 254, 128}, {1, 64, 127, 128}},
        {{37, 200, 99, 128}, {19, 100, 50, 128}},  {{255, 0, 127, 128}, {128, 0, 64, 128}},
        {{0, 0, 0, 254}, {0, 0, 0, 254}},          {{255, 255, 255, 254}, {254, 254, 254, 254}},
        {{1, 128, 254, 254}, {1, 127, 253, 254}},  {{37, 200, 99, 254}, {37, 199, 99, 254}},
        {{255, 0, 127, 254}, {254, 0, 127, 254}},  {{0, 0, 0, 255}, {0, 0, 0, 255}},
        {{255, 255, 255, 255}, {255, 255, 255, 255}}, {{1, 128, 254, 255}, {1, 128, 254, 255}},
        {{37, 200, 99, 255}, {37, 200, 99, 255}},  {{255, 0, 127, 255}, {255, 0, 127, 255}},
    };
    constexpr std::size_t n = std::size(cases);
    // Every run length, and every case at every position of the run's groups of pixels.
    for (std::size_t shift = 0; shift < 4; ++shift)
        for (std::size_t count = 0; count <= n; ++count) {
            SCOPED_TRACE(testing::Message() << "shift " << shift << ", count " << count);
            std::vector<std::uint8_t> pixels;
            // The buffer holds all the cases whatever count is, rotated by shift: with shift 1,
            // case 1 comes first and case 0 last. Pixels from count on must keep their straight
            // bytes, which would reveal a write past the run.
            for (std::size_t i = 0; i < n; ++i) {
                const auto& c = cases[(i + shift) % n].straight;
                pixels.insert(pixels.end(), c.begin(), c.end());
            }
            cg::pixels::premultiplyInPlace(pixels.data(), count);
            for (std::size_t i = 0; i < n; ++i) {
                const auto& c = cases[(i + shift) % n];
                const auto& expected = i < count ? c.premultiplied : c.straight;
                ASSERT_TRUE(std::equal(expected.begin(), expected.end(), pixels.begin() + std::ptrdiff_t(4 * i)))
                    << "pixel " << i << " from " << int(c.straight[0]) << " " << int(c.straight[1]) << " "
                    << int(c.straight[2]) << " " << int(c.straight[3]);
            }
        }
    // Every value under every alpha, in each colour channel.
    std::vector<std::uint8_t> pixels;
    // v, 255 - v and v ^ 0x5a each take all 256 values as v runs, and no two of them are equal
    // within a pixel, so the three channels are tested with different inputs.
    for (int a = 0; a < 256; ++a)
        for (int v = 0; v < 256; ++v)
            pixels.insert(pixels.end(), {std::uint8_t(v), std::uint8_t(255 - v), std::uint8_t(v ^ 0x5a), std::uint8_t(a)});
    cg::pixels::premultiplyInPlace(pixels.data(), pixels.size() / 4);
    for (int a = 0; a < 256; ++a)
        for (int v = 0; v < 256; ++v) {
            const std::uint8_t* p = &pixels[std::size_t(a * 256 + v) * 4];
            const auto alpha = std::uint8_t(a);
            ASSERT_EQ(p[0], cg::pixels::premultiply(std::uint8_t(v), alpha)) << v << " / " << a;
            ASSERT_EQ(p[1], cg::pixels::premultiply(std::uint8_t(255 - v), alpha)) << v << " / " << a;
            ASSERT_EQ(p[2], cg::pixels::premultiply(std::uint8_t(v ^ 0x5a), alpha)) << v << " / " << a;
            ASSERT_EQ(p[3], a);
        }
}

TEST(PixelConversionTest, cairoWordsHoldAlphaRedGreenBlue) {
    const std::uint8_t rgba[] = {0x11, 0x22, 0x33, 0x44, 0xff, 0x00, 0x80, 0xff};
    std::uint8_t cairo[8];
    cg::pixels::rgbaToCairo(rgba, cairo, 2);
    // Copying into a word reads the bytes in the machine's own order, so the expected value holds
    // on either endianness; a little-endian machine stores 33 22 11 44. The second pixel is
    // checked only by the way back.
    std::uint32_t word;
    std::memcpy(&word, cairo, 4);
    EXPECT_EQ(word, 0x44112233u);
    std::uint8_t back[8];
    cg::pixels::cairoToRgba(cairo, back, 2);
    EXPECT_EQ(std::memcmp(back, rgba, 8), 0);
}

TEST(ColorTest, readsHexadecimalText) {
    struct Case { const char* text; std::uint32_t rgb; };
    // Leading # signs and 0x are skipped, and reading stops at the first character that is no
    // hexadecimal digit. Without a digit the result is 0. Of longer numbers the low 24 bits
    // remain, so 12345678 gives 0x345678.
    const Case cases[] = {
        {"#FF8000", 0xFF8000}, {"ff8000", 0xFF8000}, {"##00ff00", 0x00FF00}, {"0x0000ff", 0x0000FF},
        {"12345678", 0x345678}, {"zz", 0}, {"", 0}, {"#", 0}, {"12zz", 0x12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(cg::Color::fromHex(c.text), cg::Color::fromRgb(c.rgb));
    }
    EXPECT_EQ(cg::Color::fromRgb(0xFF0000, 0.25), cg::Color(1, 0, 0, 0.25));
    EXPECT_EQ(cg::Color::grey(0.5, 0.2), cg::Color(0.5, 0.5, 0.5, 0.2));
    EXPECT_EQ(cg::Color::systemBlue().withAlpha(0.8).alpha, 0.8);
}

TEST(PathTest, roundedRectanglesClampTheirRadii) {
    cg::Path path;
    path.addRoundedRect(Rect(0, 0, 24, 2), 2, 2);
    ASSERT_FALSE(path.isEmpty());
    // Each radius is clamped on its own: the corners are 2 wide and 1 (half the height) high.
    EXPECT_EQ(path.elements().front().points[0], cg::Point(2, 0));
    // points[2] is where a curve ends. The vertical radius of 2 was cut to 1, so the corner meets
    // the right edge at y = 1.
    EXPECT_EQ(path.elements()[2].points[2], cg::Point(24, 1));
    EXPECT_EQ(path.elements().back().type, cg::Path::ElementType::closeSubpath);
    cg::Path square;
    square.addRoundedRect(Rect(0, 0, 10, 10), 0, 3);
    EXPECT_EQ(square.elements().size(), 5u);  // a plain rectangle
}

TEST(PathTest, arcsRunInTheAskedDirection) {
    struct Case { bool clockwise; std::size_t curves; cg::Point through; };
    // Counterclockwise, 0 to a quarter turn is 90 degrees and one curve. Clockwise it is 270
    // degrees and three curves, with ends at (0, -1), (-1, 0) and (0, 1).
    const Case cases[] = {{false, 1, {std::cos(std::numbers::pi / 4), std::sin(std::numbers::pi / 4)}},
                          {true, 3, {0, -1}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.clockwise);
        cg::Path path;
        path.addArc({0, 0}, 1, 0, std::numbers::pi / 2, c.clockwise);
        std::size_t curves = 0;
        bool passed = false;
        for (const auto& e : path.elements()) {
            if (e.type != cg::Path::ElementType::curveTo) continue;
            ++curves;
            if (std::abs(e.points[2].x - c.through.x) < 1e-9 && std::abs(e.points[2].y - c.through.y) < 1e-9)
                passed = true;
        }
        EXPECT_EQ(curves, c.curves);
        EXPECT_NEAR(path.currentPoint().x, 0, 1e-12);
        EXPECT_NEAR(path.currentPoint().y, 1, 1e-12);
        // Only the ends of curves were compared above. The single curve's point at 45 degrees lies
        // in its middle, so the check is made for the longer arc alone.
        if (c.curves > 1) {
            EXPECT_TRUE(passed);
        }
    }
}

}  // namespace
