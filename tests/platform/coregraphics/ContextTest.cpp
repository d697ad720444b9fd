/*
 * Draws into tiny bitmap contexts and compares the resulting pixels, covering transformations,
 * saved state, blending, clipping, paths and image drawing. User space has its origin at the
 * bottom left, whereas row 0 of an image is its top, so expected rows read from the top down.
 * Pixels hold colours already multiplied by alpha, which explains expected values such as 128 for
 * half-transparent red. Each test makes its own context, and makeImage takes a snapshot that later
 * drawing does not change.
 */
#include "coregraphics/Context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <numbers>

namespace {

using cg::Color;
using cg::Context;
using cg::PixelRGBA;
using cg::Rect;

constexpr PixelRGBA transparent{0, 0, 0, 0};
constexpr PixelRGBA red{255, 0, 0, 255};
constexpr PixelRGBA green{0, 255, 0, 255};
constexpr PixelRGBA blue{0, 0, 255, 255};
constexpr PixelRGBA white{255, 255, 255, 255};

// The pixel at column x and row y counted from the bottom, as the y-up space sees it.
PixelRGBA at(const cg::Image& image, int x, int yUp) { return image.pixel(x, image.height() - 1 - yUp); }

// Half of 255 is 127.5, so a correct result may round to either side; a tolerance of 1 per channel
// accepts both.
bool near(PixelRGBA a, PixelRGBA b, int tolerance = 1) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance &&
           std::abs(a.a - b.a) <= tolerance;
}

std::string show(PixelRGBA p) {
    return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ", " +
           std::to_string(p.a) + ")";
}

// Which pixels (y-up) are opaque, as rows of '#' and '.' from the top.
std::string coverage(const cg::Image& image) {
    // Only alpha counts, so shapes can be compared whatever colour they were painted in. Each row
    // ends with a newline, the last one included.
    std::string out;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) out += image.pixel(x, y).a > 127 ? '#' : '.';
        out += '\n';
    }
    return out;
}

TEST(ContextTest, originIsAtTheBottomLeft) {
    auto ctx = Context::makeBitmap(4, 3);
    ASSERT_TRUE(ctx);
    ctx->setFillColor(Color(1, 0, 0));
    ctx->fill(Rect(0, 0, 1, 1));
    auto image = ctx->makeImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width(), 4);
    EXPECT_EQ(image->height(), 3);
    // Four pixels of 4 bytes each, with no padding at the end of the row.
    EXPECT_EQ(image->bytesPerRow(), 16u);
    // Row 0 of an image is its top, so the filled pixel is the first of the last row.
    EXPECT_EQ(image->pixel(0, 2), red);
    EXPECT_EQ(coverage(*image), "....\n....\n#...\n");
}

TEST(ContextTest, transformationsMoveTheUserSpace) {
    struct Case {
        const char* name;
        void (*setUp)(Context&);
        Rect rect;
        const char* expected;
        // The order is a, b, c, d, tx, ty, where x' = a * x + c * y + tx and y' = b * x + d * y +
        // ty.
        cg::AffineTransform ctm;
    };
    // In the rotate case (x, y) goes to (2 - y, x), so a rectangle 2 wide and 1 high ends up in
    // column 1, covering the two lower rows. The concatenate case maps y to 3 - y, which takes the
    // bottom row to the top.
    const Case cases[] = {
        {"translate", [](Context& c) { c.translateBy(2, 1); }, Rect(0, 0, 1, 1), "....\n..#.\n....\n",
         {1, 0, 0, 1, 2, 1}},
        {"scale", [](Context& c) { c.scaleBy(2, 2); }, Rect(0, 0, 1, 1), "....\n##..\n##..\n", {2, 0, 0, 2, 0, 0}},
        // A quarter turn counter-clockwise takes +x to +y.
        {"rotate", [](Context& c) { c.translateBy(2, 0); c.rotate(std::numbers::pi / 2); }, Rect(0, 0, 2, 1),
         "....\n.#..\n.#..\n", {0, 1, -1, 0, 2, 0}},
        {"concatenate", [](Context& c) { c.concatenate({1, 0, 0, -1, 0, 3}); }, Rect(0, 0, 1, 1), "#...\n....\n....\n",
         {1, 0, 0, -1, 0, 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ctx = Context::makeBitmap(4, 3);
        c.setUp(*ctx);
        const auto ctm = ctx->ctm();
        // A tolerance is needed because the cosine of a quarter turn comes out as a tiny number
        // instead of 0.
        EXPECT_NEAR(ctm.a, c.ctm.a, 1e-12);
        EXPECT_NEAR(ctm.b, c.ctm.b, 1e-12);
        EXPECT_NEAR(ctm.c, c.ctm.c, 1e-12);
        EXPECT_NEAR(ctm.d, c.ctm.d, 1e-12);
        EXPECT_NEAR(ctm.tx, c.ctm.tx, 1e-12);
        EXPECT_NEAR(ctm.ty, c.ctm.ty, 1e-12);
        ctx->fill(c.rect);
        EXPECT_EQ(coverage(*ctx->makeImage()), c.expected);
    }
}

TEST(ContextTest, restoringBringsBackTheSavedState) {
    auto ctx = Context::makeBitmap(4, 1);
    ctx->setFillColor(Color(1, 0, 0));
    ctx->saveGState();
    ctx->setFillColor(Color(0, 0, 1));
    ctx->translateBy(2, 0);
    // The clip is given in the moved user space, so it limits drawing to column 2 of the bitmap.
    ctx->clip(Rect(0, 0, 1, 1));
    ctx->setBlendMode(cg::BlendMode::copy);
    ctx->setAlpha(0.5);
    ctx->setInterpolationQuality(cg::InterpolationQuality::none);
    // In bitmap columns this spans 0 to 8 and would cover the whole row; only the clip keeps
    // columns 0, 1 and 3 untouched.
    ctx->fill(Rect(-2, 0, 8, 1));
    ctx->restoreGState();
    EXPECT_EQ(ctx->fillColor(), Color(1, 0, 0));
    EXPECT_EQ(ctx->blendMode(), cg::BlendMode::normal);
    EXPECT_EQ(ctx->interpolationQuality(), cg::InterpolationQuality::defaultQuality);
    EXPECT_TRUE(ctx->ctm().isIdentity());
    // This fill also checks what is not queried above: opaque red in column 0 means that the alpha
    // and the clip were restored too.
    ctx->fill(Rect(0, 0, 1, 1));
    auto image = ctx->makeImage();
    EXPECT_EQ(image->pixel(0, 0), red);
    EXPECT_EQ(image->pixel(1, 0), transparent);
    EXPECT_TRUE(near(image->pixel(2, 0), {0, 0, 128, 128})) << show(image->pixel(2, 0));
    EXPECT_EQ(image->pixel(3, 0), transparent);
    // An unmatched restore is ignored.
    ctx->restoreGState();
    EXPECT_EQ(ctx->fillColor(), Color(1, 0, 0));
}

TEST(ContextTest, pixelsAreStoredPremultiplied) {
    struct Case { const char* name; Color color; double alpha; PixelRGBA expected; };
    // The context's alpha multiplies the colour's own: with 0.5 for both, 255 * 0.25 = 63.75
    // rounds to 64 in each channel.
    const Case cases[] = {
        {"half red", Color(1, 0, 0, 0.5), 1, {128, 0, 0, 128}},
        {"global alpha", Color(1, 0, 0, 1), 0.5, {128, 0, 0, 128}},
        {"both", Color(1, 1, 1, 0.5), 0.5, {64, 64, 64, 64}},
        {"opaque", Color::fromRgb(0x336699), 1, {0x33, 0x66, 0x99, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ctx = Context::makeBitmap(1, 1);
        ctx->setAlpha(c.alpha);
        ctx->setFillColor(c.color);
        ctx->fill(Rect(0, 0, 1, 1));
        const auto p = ctx->makeImage()->pixel(0, 0);
        EXPECT_TRUE(near(p, c.expected)) << show(p);
    }
}

TEST(ContextTest, copyReplacesWhereSourceOverBlends) {
    struct Case { cg::BlendMode mode; PixelRGBA expected; };
    // Half-transparent blue is painted on opaque red. Normal keeps half of the red, 127, and adds
    // 128 of blue. Copy drops the red and stores the source with its alpha. Source-atop scales the
    // source by the alpha below, which is 1 here, so it matches normal.
    const Case cases[] = {
        {cg::BlendMode::normal, {127, 0, 128, 255}},
        {cg::BlendMode::copy, {0, 0, 128, 128}},
        {cg::BlendMode::sourceAtop, {127, 0, 128, 255}},
        {cg::BlendMode::clear, transparent},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        auto ctx = Context::makeBitmap(2, 1);
        ctx->setFillColor(Color(1, 0, 0));
        ctx->fill(Rect(0, 0, 2, 1));
        ctx->setBlendMode(c.mode);
        ctx->setFillColor(Color(0, 0, 1, 0.5));
        ctx->fill(Rect(0, 0, 1, 1));
        auto image = ctx->makeImage();
        EXPECT_TRUE(near(image->pixel(0, 0), c.expected)) << show(image->pixel(0, 0));
        EXPECT_EQ(image->pixel(1, 0), red);  // outside the shape nothing changes
    }
}

TEST(ContextTest, sourceAtopPaintsOnlyWhereThereIsPaint) {
    auto ctx = Context::makeBitmap(2, 1);
    ctx->setFillColor(Color(1, 0, 0));
    ctx->fill(Rect(0, 0, 1, 1));
    ctx->setBlendMode(cg::BlendMode::sourceAtop);
    ctx->setFillColor(Color(0, 1, 0));
    // The right pixel has an alpha of 0 below the paint, so source-atop adds nothing there, even
    // though the fill covers it.
    ctx->fill(Rect(0, 0, 2, 1));
    auto image = ctx->makeImage();
    EXPECT_EQ(image->pixel(0, 0), green);
    EXPECT_EQ(image->pixel(1, 0), transparent);
}

TEST(ContextTest, clearAndClipWorkOnRectangles) {
    auto ctx = Context::makeBitmap(4, 1);
    ctx->setFillColor(Color(1, 0, 0));
    ctx->fill(Rect(0, 0, 4, 1));
    // The mode is normal and not clear, so the empty pixel below has to come from clear() itself.
    ctx->setBlendMode(cg::BlendMode::normal);
    ctx->clear(Rect(1, 0, 1, 1));
    ctx->saveGState();
    ctx->clip(Rect(3, 0, 1, 1));
    ctx->setFillColor(Color(0, 0, 1));
    // The fill spans the whole row, but the clip lets only the last pixel turn blue.
    ctx->fill(Rect(0, 0, 4, 1));
    ctx->restoreGState();
    auto image = ctx->makeImage();
    EXPECT_EQ(image->pixel(0, 0), red);
    EXPECT_EQ(image->pixel(1, 0), transparent);
    EXPECT_EQ(image->pixel(2, 0), red);
    EXPECT_EQ(image->pixel(3, 0), blue);
}

TEST(ContextTest, fillRulesAndStrokes) {
    cg::Path rings;
    rings.addRect(Rect(0, 0, 5, 5));
    rings.addRect(Rect(1, 1, 3, 3));
    auto ctx = Context::makeBitmap(5, 5);
    // Points in the inner square lie inside both rectangles. Even-odd counts 2 and leaves them
    // empty, while the winding rule fills them because the count is not 0. No fill colour is set,
    // so the shape relies on the opaque default.
    ctx->fill(rings, cg::FillRule::evenOdd);
    EXPECT_EQ(coverage(*ctx->makeImage()), "#####\n#...#\n#...#\n#...#\n#####\n");
    ctx = Context::makeBitmap(5, 5);
    ctx->fill(rings, cg::FillRule::winding);
    EXPECT_EQ(coverage(*ctx->makeImage()), "#####\n#####\n#####\n#####\n#####\n");
    // A line of width 1 centred on the edges of (0.5, 0.5, 4, 4) covers the border pixels.
    ctx = Context::makeBitmap(5, 5);
    ctx->stroke(Rect(0.5, 0.5, 4, 4));
    EXPECT_EQ(coverage(*ctx->makeImage()), "#####\n#...#\n#...#\n#...#\n#####\n");
    ctx = Context::makeBitmap(5, 5);
    // A width of 2 reaches 1 to each side of the edges at 1 and 4. That covers 0 to 2 and 3 to 5
    // in both directions and leaves only the middle pixel.
    ctx->stroke(Rect(1, 1, 3, 3), 2);
    EXPECT_EQ(coverage(*ctx->makeImage()), "#####\n#####\n##.##\n#####\n#####\n");
}

// A 2 × 2 image: red and green on top, blue and white below.
cg::ImagePtr quadImage() {
    return cg::Image::make(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
}

TEST(ContextTest, imagesAreDrawnUpright) {
    auto ctx = Context::makeBitmap(2, 2);
    ctx->draw(*quadImage(), Rect(0, 0, 2, 2));
    auto image = ctx->makeImage();
    // Although user space points upwards, the image's first row must land at the top, so an
    // unscaled draw gives back the same bytes.
    EXPECT_EQ(image->packedBytes(), quadImage()->packedBytes());
    EXPECT_EQ(at(*image, 0, 1), red);
    EXPECT_EQ(at(*image, 0, 0), blue);
}

TEST(ContextTest, scaledImagesFollowTheInterpolationQuality) {
    auto ctx = Context::makeBitmap(4, 4);
    ctx->setInterpolationQuality(cg::InterpolationQuality::none);
    ctx->draw(*quadImage(), Rect(0, 0, 4, 4));
    auto sharp = ctx->makeImage();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            // Without interpolation each source pixel becomes a plain block of 2 by 2, which gives
            // sharp borders between the four colours.
            const PixelRGBA expected = y < 2 ? (x < 2 ? red : green) : (x < 2 ? blue : white);
            EXPECT_EQ(sharp->pixel(x, y), expected);
        }

    ctx = Context::makeBitmap(4, 4);
    ctx->setInterpolationQuality(cg::InterpolationQuality::high);
    ctx->draw(*quadImage(), Rect(0, 0, 4, 4));
    auto smooth = ctx->makeImage();
    // Inner pixels mix their neighbours; the edges stay opaque rather than fading out.
    EXPECT_NE(smooth->pixel(1, 1), red);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(smooth->pixel(i, 0).a, 255);
        EXPECT_EQ(smooth->pixel(0, i).a, 255);
        EXPECT_EQ(smooth->pixel(3, i).a, 255);
    }
}

TEST(ContextTest, imageDrawingUsesBlendModeAndAlpha) {
    auto half = cg::Image::make(1, 1, {0, 0, 128, 128});
    auto ctx = Context::makeBitmap(1, 1);
    ctx->setFillColor(Color(1, 0, 0));
    ctx->fill(Rect(0, 0, 1, 1));
    ctx->setBlendMode(cg::BlendMode::copy);
    ctx->draw(*half, Rect(0, 0, 1, 1));
    // The image's bytes are already multiplied by alpha, so copying must store them as they are;
    // multiplying again would give 64.
    EXPECT_EQ(ctx->makeImage()->pixel(0, 0), (PixelRGBA{0, 0, 128, 128}));

    ctx = Context::makeBitmap(1, 1);
    ctx->setAlpha(0.5);
    ctx->draw(*cg::Image::make(1, 1, {255, 255, 255, 255}), Rect(0, 0, 1, 1));
    EXPECT_TRUE(near(ctx->makeImage()->pixel(0, 0), {128, 128, 128, 128}));

    // Copy at an alpha writes the faded image instead of mixing it with the red below.
    ctx = Context::makeBitmap(2, 1);
    ctx->setFillColor(Color(1, 0, 0));
    ctx->fill(Rect(0, 0, 2, 1));
    ctx->setBlendMode(cg::BlendMode::copy);
    ctx->setAlpha(0.5);
    ctx->draw(*cg::Image::make(1, 1, {255, 255, 255, 255}), Rect(0, 0, 1, 1));
    auto image = ctx->makeImage();
    EXPECT_TRUE(near(image->pixel(0, 0), {128, 128, 128, 128})) << show(image->pixel(0, 0));
    // Copy replaces only what the drawn rectangle covers, so the neighbouring pixel keeps its red.
    EXPECT_EQ(image->pixel(1, 0), red);
}

TEST(ContextTest, madeImagesAreCopies) {
    auto ctx = Context::makeBitmap(1, 1);
    auto before = ctx->makeImage();
    // Drawn after the first image was taken. That image must stay empty, while a new one shows the
    // default fill, opaque black.
    ctx->fill(Rect(0, 0, 1, 1));
    EXPECT_EQ(before->pixel(0, 0), transparent);
    EXPECT_TRUE(before->isFullyTransparent());
    EXPECT_EQ(ctx->makeImage()->pixel(0, 0), (PixelRGBA{0, 0, 0, 255}));
}

TEST(ContextTest, refusesSizesOutOfRange) {
    // A size that is zero, negative or above the limit gives no context, so callers can test the
    // result before using it.
    EXPECT_FALSE(Context::makeBitmap(0, 5));
    EXPECT_FALSE(Context::makeBitmap(5, -1));
    EXPECT_FALSE(Context::makeBitmap(cg::Image::maxDimension + 1, 1));
    EXPECT_TRUE(Context::makeBitmap(1, 1));
}

TEST(ContextTest, singularTransformationsAreIgnored) {
    auto ctx = Context::makeBitmap(2, 1);
    // Scaling one axis by 0 squashes the plane into a line and cannot be undone. Both calls are
    // skipped, the transformation stays the identity, and the fill still reaches its pixel.
    ctx->scaleBy(0, 1);
    ctx->concatenate({0, 0, 0, 0, 0, 0});
    EXPECT_TRUE(ctx->ctm().isIdentity());
    ctx->fill(Rect(0, 0, 1, 1));
    EXPECT_EQ(ctx->makeImage()->pixel(0, 0).a, 255);
}

}  // namespace
