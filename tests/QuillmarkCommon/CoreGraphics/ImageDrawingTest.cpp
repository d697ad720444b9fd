/*
 * Checks drawing into bitmaps, either through an ImageDrawing object or through createImage, and
 * turning images into PNG data. Callers draw in points from the bottom left, while the tests read
 * pixels with row 0 at the top, so drawn corners show up in the last rows. Several tests also set
 * a current graphics context first, to see that it is replaced during drawing and put back
 * afterwards.
 */
#include "QuillmarkAll/CoreGraphics/ImageDrawing.h"
#include "QuillmarkAll/CoreGraphics/NSImage+Quillmark.h"

#include "coregraphics/ImageSource.h"
#include "coregraphics/TextDrawing.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using cg::PixelRGBA;
using cg::Rect;
using ns::GraphicsContext;

TEST(ImageDrawingTest, bitmapIsSizeTimesScaleAndDrawingIsInPoints) {
    qm::ImageDrawing drawing(cg::Size(10, 5), 2, false);
    EXPECT_EQ(drawing.scaledSize(), cg::Size(20, 10));
    EXPECT_EQ(drawing.size(), cg::Size(10, 5));
    EXPECT_EQ(drawing.ctx().width(), 20);
    EXPECT_EQ(drawing.ctx().height(), 10);
    int calls = 0;
    drawing.draw([&](cg::Context& ctx, Rect rect, cg::Float scale) {
        ++calls;
        // The block gets the drawing's own context, and the rectangle in points, not the 20 by 10
        // pixels of the bitmap.
        EXPECT_EQ(&ctx, &drawing.ctx());
        EXPECT_EQ(rect, Rect(0, 0, 10, 5));
        EXPECT_EQ(scale, 2);
        ctx.setFillColor(cg::Color(1, 0, 0));
        ctx.fill(Rect(0, 0, 1, 1));
    });
    drawing.draw([&](qm::ImageDrawing& self) {
        ++calls;
        EXPECT_EQ(&self, &drawing);
    });
    EXPECT_EQ(calls, 2);
    auto image = drawing.snapshotAsCgImage();
    // One point is two pixels, at the bottom left.
    for (int x = 0; x < 3; ++x)
        for (int y = 7; y < 10; ++y) {
            SCOPED_TRACE(testing::Message() << x << ", " << y);
            // At scale 2 the filled point covers columns 0 and 1 and, counted from the top of 10
            // rows, rows 8 and 9. Column 2 and row 7 are read as well, to show that the fill goes
            // no further.
            EXPECT_EQ(image->pixel(x, y).a, x < 2 && y >= 8 ? 255 : 0);
        }
}

TEST(ImageDrawingTest, truncatesFractionalPixels) {
    qm::ImageDrawing drawing(cg::Size(10.7, 10.7), 1, false);
    EXPECT_EQ(drawing.ctx().width(), 10);
    EXPECT_EQ(drawing.ctx().height(), 10);
    // Only the bitmap loses the fraction: 10.7 gives 10 pixels, while the scaled size keeps 10.7.
    EXPECT_EQ(drawing.scaledSize(), cg::Size(10.7, 10.7));
}

TEST(ImageDrawingTest, snapshotsAreTransparentCopiesOfTheWholeBitmap) {
    qm::ImageDrawing drawing(cg::Size(3, 2), 1, false);
    auto before = drawing.snapshotAsCgImage();
    EXPECT_EQ(before->width(), 3);
    EXPECT_TRUE(before->isFullyTransparent());
    drawing.ctx().setFillColor(cg::Color(0, 0, 1, 0.5));
    drawing.ctx().fill(Rect(0, 0, 3, 2));
    // The first snapshot was taken before the fill, so it must stay transparent; it would turn
    // blue if it shared its pixels with the context.
    EXPECT_TRUE(before->isFullyTransparent());
    auto png = drawing.snapshotAsPngData();
    auto decoded = cg::ImageSource::create(png)->createImage();
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->packedBytes(), drawing.snapshotAsCgImage()->packedBytes());
    // Half opacity is 0.5 * 255 = 127.5, which is stored rounded up to 128.
    EXPECT_EQ(decoded->pixel(2, 1).a, 128);
    EXPECT_TRUE(cg::ImageSource::create(png)->properties()->png.empty());
}

TEST(ImageDrawingTest, startAndEndSwapTheCurrentContext) {
    auto outer = GraphicsContext::make(cg::Context::makeBitmap(1, 1));
    GraphicsContext::setCurrent(outer);
    qm::ImageDrawing drawing(cg::Size(4, 4), 1, true);
    // The last constructor argument, true here, turns interpolation off.
    EXPECT_EQ(drawing.ctx().interpolationQuality(), cg::InterpolationQuality::none);
    drawing.startDrawing();
    EXPECT_EQ(GraphicsContext::current(), drawing.nsctx());
    // An image drawn through the current context lands in the drawing, without smoothing.
    ns::Image::make(cg::Image::make(2, 1, {255, 0, 0, 255, 0, 0, 255, 255}))
        ->draw(Rect(0, 0, 4, 4), ns::CompositingOperation::sourceOver, 1);
    drawing.endDrawing();
    EXPECT_EQ(GraphicsContext::current(), outer);
    auto image = drawing.snapshotAsCgImage();
    // The two source pixels are stretched to two columns each, so columns 1 and 2 lie on either
    // side of the border. Smoothing would mix red and blue there.
    EXPECT_EQ(image->pixel(1, 1), (PixelRGBA{255, 0, 0, 255}));
    EXPECT_EQ(image->pixel(2, 1), (PixelRGBA{0, 0, 255, 255}));
    // The current context outlives the test, so it is cleared to keep it from reaching the next
    // one.
    GraphicsContext::setCurrent(nullptr);
}

TEST(ImageDrawingTest, drawsSystemFontEmojiInColour) {
    // The system-font emoji tiles: a 160-point drawing at scale 1 with the emoji centred.
    qm::ImageDrawing drawing(cg::Size(160, 160), 1, false);
    drawing.startDrawing();
    drawing.draw([](cg::Context& ctx, Rect, cg::Float) {
        ct::TextAttributes attributes;
        attributes.font = ct::Font::systemFont(32);
        const cg::Size s = ct::size("🦊", attributes);
        ct::draw(ctx, "🦊", attributes, Rect((160 - s.width) / 2, (160 - s.height) / 2, s.width, s.height));
    });
    auto image = drawing.snapshotAsCgImage();
    drawing.endDrawing();
    int orange = 0;
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x) {
            const auto p = image->pixel(x, y);
            // Counts opaque orange pixels, which a glyph drawn in plain black would not give. They
            // must lie around the middle at x = 80.
            if (p.a == 255 && p.r > 200 && p.g > 80 && p.g < 180 && p.b < 80) {
                ++orange;
                EXPECT_GT(x, 50);
                EXPECT_LT(x, 110);
            }
        }
    // Without this count the position checks above would also pass on an empty picture.
    EXPECT_GT(orange, 100);
}

TEST(ImageDrawingDeathTest, stopsOnSizesThatGiveNoBitmap) {
    EXPECT_DEATH(qm::ImageDrawing(cg::Size(std::numeric_limits<double>::infinity(), 1), 1, false),
                 "Double value cannot be converted to Int because it is either infinite or NaN");
    // 1e300 is finite but too large for an integer, so it stops with a different message from
    // infinity. Below, 0.5 converts without error but truncates to a width of 0.
    EXPECT_DEATH(qm::ImageDrawing(cg::Size(1e300, 1), 1, false), "greater than Int.max");
    EXPECT_DEATH(qm::ImageDrawing(cg::Size(0.5, 10), 1, false), "cannot make a bitmap of 0 x 10 pixels");
}

TEST(NSImageQuillmarkTest, createImageDrawsWithTheBitmapCurrent) {
    auto outer = GraphicsContext::make(cg::Context::makeBitmap(1, 1));
    GraphicsContext::setCurrent(outer);
    Rect given;
    auto image = qm::createImage(cg::Size(3.7, 2.2), [&](Rect rect) {
        given = rect;
        auto current = GraphicsContext::current();
        // ASSERT_NE returns from the lambda only, so after a failure the test goes on to the
        // checks below.
        ASSERT_NE(current, outer);
        current->cgContext().setFillColor(cg::Color(0, 1, 0));
        current->cgContext().fill(Rect(0, 0, 1, 1));
    });
    EXPECT_EQ(GraphicsContext::current(), outer);
    // The block sees the full size of 3.7 by 2.2, while the image made from it has the truncated
    // size of 3 by 2.
    EXPECT_EQ(given, Rect(0, 0, 3.7, 2.2));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), cg::Size(3, 2));
    auto bitmap = qm::cgImage(*image);
    // The point at the bottom left is in row 1 of the two rows, and its right neighbour stays
    // clear.
    EXPECT_EQ(bitmap->pixel(0, 1), (PixelRGBA{0, 255, 0, 255}));
    EXPECT_EQ(bitmap->pixel(1, 1), (PixelRGBA{0, 0, 0, 0}));
    GraphicsContext::setCurrent(nullptr);
}

TEST(NSImageQuillmarkTest, pngDataNeedsABitmap) {
    auto drawn = ns::Image::make(cg::Size(2, 2), false, [](Rect) {
        // No fill colour is set, so the context's default, opaque black, is what the PNG must
        // contain.
        GraphicsContext::current()->cgContext().fill(Rect(0, 0, 2, 2));
        return true;
    });
    auto png = qm::qmPngImageData(*drawn);
    ASSERT_TRUE(png);
    EXPECT_EQ(cg::ImageSource::create(*png)->createImage()->pixel(1, 1), (PixelRGBA{0, 0, 0, 255}));
    // A drawing handler that returns false yields no bitmap, and so no PNG data.
    auto failing = ns::Image::make(cg::Size(2, 2), false, [](Rect) { return false; });
    EXPECT_FALSE(qm::qmPngImageData(*failing));
}

TEST(NSImageQuillmarkDeathTest, createImageStopsWithoutAWholePixel) {
    EXPECT_DEATH(qm::createImage(cg::Size(0.5, 3), [](Rect) {}), "createImage cannot make a bitmap");
}

}  // namespace
