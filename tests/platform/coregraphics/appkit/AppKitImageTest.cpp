/*
 * Checks the current graphics context, its save and restore stack, and images drawn into that
 * context. The pictures come from ready pixels, from encoded data or from a drawing handler, and
 * are judged by reading pixels back through makeImage or cgImage. Drawing starts at the lower left
 * unless an image is flipped, while pixel(x, y) counts rows from the top, so expected rows are
 * mirrored. The current context outlives a test, so a test that sets it has to clear it again,
 * directly or through a scope.
 */
#include "coregraphics/appkit/GraphicsContext.h"
#include "coregraphics/appkit/Image.h"

#include "coregraphics/ImageDestination.h"

#include <gtest/gtest.h>

namespace {

using cg::PixelRGBA;
using cg::Rect;
using ns::GraphicsContext;

constexpr PixelRGBA red{255, 0, 0, 255};
constexpr PixelRGBA blue{0, 0, 255, 255};
constexpr PixelRGBA none{0, 0, 0, 0};

std::shared_ptr<GraphicsContext> bitmapContext(int w, int h) {
    return GraphicsContext::make(cg::Context::makeBitmap(w, h));
}

TEST(GraphicsContextTest, saveAndRestoreBringBackTheCurrentContextAndItsState) {
    EXPECT_FALSE(GraphicsContext::current());
    auto outer = bitmapContext(1, 1);
    auto inner = bitmapContext(1, 1);
    GraphicsContext::setCurrent(outer);
    outer->cgContext().setFillColor(cg::Color(1, 0, 0));
    // Saves outer together with its red fill. The second save records inner, so the two restores
    // below undo them in reverse: first inner becomes current again, then outer with red instead
    // of green.
    GraphicsContext::saveGraphicsState();
    outer->cgContext().setFillColor(cg::Color(0, 1, 0));
    GraphicsContext::setCurrent(inner);
    GraphicsContext::saveGraphicsState();
    GraphicsContext::setCurrent(nullptr);
    GraphicsContext::restoreGraphicsState();
    EXPECT_EQ(GraphicsContext::current(), inner);
    GraphicsContext::restoreGraphicsState();
    EXPECT_EQ(GraphicsContext::current(), outer);
    EXPECT_EQ(outer->cgContext().fillColor(), cg::Color(1, 0, 0));
    GraphicsContext::restoreGraphicsState();  // unmatched: nothing happens
    EXPECT_EQ(GraphicsContext::current(), outer);
    {
        ns::CurrentContextScope scope(inner);
        EXPECT_EQ(GraphicsContext::current(), inner);
    }
    EXPECT_EQ(GraphicsContext::current(), outer);
    GraphicsContext::setCurrent(nullptr);
}

// 1 × 2 pixels: red on top of blue.
cg::ImagePtr redOverBlue() { return cg::Image::make(1, 2, {255, 0, 0, 255, 0, 0, 255, 255}); }

TEST(AppKitImageTest, bitmapImagesDrawIntoTheCurrentContext) {
    auto image = ns::Image::make(redOverBlue());
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), cg::Size(1, 2));
    // The size can be given apart from the pixels: the same 1 × 2 bitmap reports 10 × 20 here, and
    // its pixel size otherwise.
    EXPECT_EQ(ns::Image::make(redOverBlue(), cg::Size(10, 20))->size(), cg::Size(10, 20));
    EXPECT_EQ(image->cgImage()->packedBytes(), redOverBlue()->packedBytes());

    auto target = bitmapContext(2, 4);
    ns::CurrentContextScope scope(target);
    // Doubles the 1 × 2 picture in both directions, so rows 0 and 1 become red and rows 2 and 3
    // blue.
    image->draw(Rect(0, 0, 2, 4), ns::CompositingOperation::sourceOver, 1);
    auto drawn = target->cgContext().makeImage();
    EXPECT_EQ(drawn->pixel(0, 0), red);
    EXPECT_EQ(drawn->pixel(1, 3), blue);

    // Copy with a fraction replaces with the faded picture.
    target->cgContext().setFillColor(cg::Color(0, 1, 0));
    target->cgContext().fill(Rect(0, 0, 2, 4));
    // Covers only the left column. Copy also replaces the alpha, giving 0.5 × 255, about 128, and
    // no green; sourceOver would have kept the pixel opaque with green showing through. The right
    // column stays green.
    image->draw(Rect(0, 0, 1, 4), ns::CompositingOperation::copy, 0.5);
    drawn = target->cgContext().makeImage();
    EXPECT_NEAR(drawn->pixel(0, 0).a, 128, 1);
    EXPECT_EQ(drawn->pixel(0, 0).g, 0);
    EXPECT_EQ(drawn->pixel(1, 0), (PixelRGBA{0, 255, 0, 255}));
}

TEST(AppKitImageTest, drawnImagesRunTheirHandlerEachTime) {
    int calls = 0;
    std::shared_ptr<GraphicsContext> seen;
    // The handler holds references to calls and seen, which are declared before the image and so
    // outlive it.
    auto image = ns::Image::make(cg::Size(4, 4), false, [&](Rect r) {
        ++calls;
        EXPECT_EQ(r, Rect(0, 0, 4, 4));
        seen = GraphicsContext::current();
        auto& ctx = seen->cgContext();
        ctx.setFillColor(cg::Color(1, 0, 0));
        ctx.fill(Rect(0, 0, 2, 2));  // the lower-left quarter
        return true;
    });
    ASSERT_TRUE(image);

    auto caller = bitmapContext(8, 8);
    GraphicsContext::setCurrent(caller);
    // Asking for a bitmap runs the handler in a context other than the caller's, whereas draw
    // below runs it in the caller's context itself.
    auto bitmap = image->cgImage();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(calls, 1);
    EXPECT_NE(seen, caller);
    EXPECT_EQ(GraphicsContext::current(), caller);  // the caller's context is current again
    EXPECT_EQ(bitmap->width(), 4);
    EXPECT_EQ(bitmap->pixel(0, 3), red);
    EXPECT_EQ(bitmap->pixel(3, 0), none);

    // Drawn scaled into a rectangle, the handler's space lands on that rectangle.
    image->draw(Rect(4, 4, 4, 4), ns::CompositingOperation::sourceOver, 1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(seen, caller);
    image->draw(Rect(0, 0, 8, 8), ns::CompositingOperation::sourceOver, 0.5);
    EXPECT_EQ(calls, 3);
    auto drawn = caller->cgContext().makeImage();
    // The first draw puts the handler's origin at (4, 4); in a bitmap 8 rows high that is row 8 -
    // 1 - 4 = 3. The faded draw doubles the 2 × 2 square to 4 × 4, filling columns 0 to 3 of rows
    // 4 to 7, so it leaves this pixel fully red.
    EXPECT_EQ(drawn->pixel(4, 3), red);                     // lower-left of the upper-right quarter
    EXPECT_NEAR(drawn->pixel(0, 7).a, 128, 1);              // faded copy at the lower left
    EXPECT_EQ(drawn->pixel(7, 0), none);
    GraphicsContext::setCurrent(nullptr);
}

TEST(AppKitImageTest, flippedHandlersDrawFromTheTop) {
    auto image = ns::Image::make(cg::Size(2, 2), true, [](Rect) {
        auto& ctx = GraphicsContext::current()->cgContext();
        ctx.setFillColor(cg::Color(0, 0, 1));
        ctx.fill(Rect(0, 0, 1, 1));
        return true;
    });
    // With flipped set to true the handler's y runs downwards, so its unit square at the origin is
    // the top row; unflipped it would land at pixel(0, 1).
    EXPECT_EQ(image->cgImage()->pixel(0, 0), blue);  // top-left
}

TEST(AppKitImageTest, imagesFromDataAndFailures) {
    auto destination = cg::ImageDestination::createWithData(cg::kUTTypePNG, 1);
    destination->addImage(redOverBlue());
    // The destination has to be finalized before its data is read for decoding.
    ASSERT_TRUE(destination->finalize());
    auto decoded = ns::Image::fromData(destination->data());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->size(), cg::Size(1, 2));
    EXPECT_EQ(decoded->cgImage()->pixel(0, 1), blue);

    const std::vector<std::uint8_t> garbage{1, 2, 3};
    EXPECT_FALSE(ns::Image::fromData(garbage));
    EXPECT_FALSE(ns::Image::fromFile("/nonexistent.png"));
    EXPECT_FALSE(ns::Image::make(cg::ImagePtr()));
    // A handler that reports failure, or a size with no width, still gives an image object; the
    // failure shows only when its bitmap is asked for. A null bitmap, in contrast, gives no image
    // at all.
    auto failing = ns::Image::make(cg::Size(2, 2), false, [](Rect) { return false; });
    EXPECT_FALSE(failing->cgImage());
    EXPECT_FALSE(ns::Image::make(cg::Size(0, 2), false, [](Rect) { return true; })->cgImage());
    // Without a current context drawing does nothing.
    ns::Image::make(redOverBlue())->draw(Rect(0, 0, 1, 1), ns::CompositingOperation::sourceOver, 1);
}

}  // namespace
