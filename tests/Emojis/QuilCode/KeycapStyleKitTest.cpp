/*
 * Checks how a keycap is fitted into a rectangle and which pixels it paints. The fitting cases are
 * plain arithmetic on rectangles. For the painting, draw renders into an offscreen bitmap whose
 * context is current just inside a scope, and the tests then read single pixels or the rows that
 * textRows finds. Blue, red, green and white stand for body, shadow, flare and text, so one pixel
 * tells which layer is on top.
 */
#include "Emojis/QuilCode/KeycapStyleKit.h"

#include "coregraphics/Context.h"
#include "coregraphics/appkit/GraphicsContext.h"

#include <gtest/gtest.h>

using emojis::KeycapStyleKit;
using RB = KeycapStyleKit::ResizingBehavior;

TEST(KeycapStyleKitTest, fitsTheDesignSquare) {
    const cg::Rect design(0, 0, 160, 160);
    struct Case { RB behavior; cg::Rect target; cg::Rect expected; };
    // Aspect fit takes the smaller of the two scales and aspect fill the larger, and both centre
    // the result. For an 80 × 40 target, 40 / 160 = 0.25 gives a 40 × 40 square at x = (80 - 40) /
    // 2 = 20, while 80 / 160 = 0.5 gives 80 × 80 at y = (40 - 80) / 2 = -20. Center keeps the
    // scale at 1, so the square sticks out by 40 and 60 on either side. An empty target yields the
    // design square itself.
    const Case cases[] = {
        {RB::aspectFit, design, design},
        {RB::aspectFit, cg::Rect(0, 0, 80, 40), cg::Rect(20, 0, 40, 40)},
        {RB::aspectFill, cg::Rect(0, 0, 80, 40), cg::Rect(0, -20, 80, 80)},
        {RB::stretch, cg::Rect(10, 10, 80, 40), cg::Rect(10, 10, 80, 40)},
        {RB::center, cg::Rect(0, 0, 80, 40), cg::Rect(-40, -60, 160, 160)},
        {RB::aspectFit, cg::Rect::zero(), design},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.description());
        EXPECT_EQ(KeycapStyleKit::apply(c.behavior, design, c.target), c.expected);
    }
    // Raw value 3 is center; 4 and -1 give an empty result instead of a behavior that does not
    // exist.
    EXPECT_EQ(KeycapStyleKit::resizingBehavior(3), RB::center);
    EXPECT_FALSE(KeycapStyleKit::resizingBehavior(4));
    EXPECT_FALSE(KeycapStyleKit::resizingBehavior(-1));
}

namespace {

struct Drawn {
    cg::ImagePtr image;
};

Drawn draw(int side, const cg::Rect& frame, RB behavior, const std::string& text, cg::Float yOffset = 0) {
    auto bitmap = cg::Context::makeBitmap(side, side);
    {
        // drawKeycap paints into the current context, so the bitmap's has to be installed first;
        // the inner braces end the scope before the image is taken.
        ns::CurrentContextScope scope(ns::GraphicsContext::make(bitmap));
        KeycapStyleKit::drawKeycap(frame, behavior, cg::Color(0, 0, 1), cg::Color(1, 0, 0), cg::Color(0, 1, 0),
                                   cg::Color::white(), text, yOffset);
    }
    return {bitmap->makeImage()};
}

// Rows from the top of the image that hold a white-ish text pixel.
std::pair<int, int> textRows(const cg::Image& image) {
    // A result of -1 in both places means that no row holds such a pixel.
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const auto p = image.pixel(x, y);
            // All three channels must exceed 200, which leaves out the pure blue, red and green of
            // the key, since each of those has channels at 0.
            if (p.r > 200 && p.g > 200 && p.b > 200) {
                if (first < 0) first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

}  // namespace

TEST(KeycapStyleKitTest, paintsBodyShadowFlareAndText) {
    const auto key = draw(160, cg::Rect(0, 0, 160, 160), RB::aspectFit, "W").image;
    // Corners outside the rounded body stay clear; image rows run from the top.
    EXPECT_EQ(key->pixel(1, 1).a, 0);
    EXPECT_EQ(key->pixel(80, 140), (cg::PixelRGBA{0, 0, 255, 255})) << "body below the letter";
    // The shadow shows as a strip beyond the right and bottom edges of the body. Near the corner
    // where the two strips would meet, the rounding leaves the pixel clear.
    EXPECT_EQ(key->pixel(151, 80), (cg::PixelRGBA{255, 0, 0, 255})) << "shadow at the right edge";
    EXPECT_EQ(key->pixel(80, 152), (cg::PixelRGBA{255, 0, 0, 255})) << "shadow at the bottom edge";
    EXPECT_EQ(key->pixel(150, 152).a, 0) << "outside the rounded corner";
    EXPECT_EQ(key->pixel(23, 21), (cg::PixelRGBA{0, 255, 0, 255})) << "flare near the top-left corner";
    const auto [top, bottom] = textRows(*key);
    EXPECT_GT(top, 15);
    EXPECT_LT(bottom, 145);
}

TEST(KeycapStyleKitTest, anEmptyTextDrawsAKeyWithoutALetter) {
    const auto key = draw(160, cg::Rect(0, 0, 160, 160), RB::aspectFit, "").image;
    EXPECT_EQ(textRows(*key).first, -1);
    // White has a blue of 255 too, so it is the line above that rules out a letter.
    EXPECT_EQ(key->pixel(80, 80).b, 255);
}

TEST(KeycapStyleKitTest, theOffsetMovesTheTextDown) {
    const auto up = textRows(*draw(160, cg::Rect(0, 0, 160, 160), RB::aspectFit, "H", -9).image);
    const auto plain = textRows(*draw(160, cg::Rect(0, 0, 160, 160), RB::aspectFit, "H", 0).image);
    const auto down = textRows(*draw(160, cg::Rect(0, 0, 160, 160), RB::aspectFit, "H", 18).image);
    // In a 160-pixel frame one design unit is one pixel, so offsets of -9 and 18 show up as 9 and
    // 18 rows. Measuring against offset 0 cancels the letter's own position, and the tolerance of
    // 1 allows for soft edges.
    EXPECT_NEAR(plain.first - up.first, 9, 1);
    EXPECT_NEAR(down.first - plain.first, 18, 1);
}

TEST(KeycapStyleKitTest, drawsIntoTheFittedFrameAndKeepsTheContextState) {
    auto bitmap = cg::Context::makeBitmap(80, 40);
    // This grey is unlike the colours passed to the keycap, so a drawing call that did not restore
    // the graphics state would show up in the checks below.
    bitmap->setFillColor(cg::Color(0.5, 0.5, 0.5));
    {
        ns::CurrentContextScope scope(ns::GraphicsContext::make(bitmap));
        KeycapStyleKit::drawKeycap(cg::Rect(0, 0, 80, 40), RB::aspectFit, cg::Color(0, 0, 1), cg::Color(1, 0, 0),
                                   cg::Color(0, 1, 0), cg::Color::white(), "", 0);
    }
    EXPECT_EQ(bitmap->fillColor(), cg::Color(0.5, 0.5, 0.5));
    EXPECT_EQ(bitmap->ctm(), cg::AffineTransform());
    const auto image = bitmap->makeImage();
    // The fitted square spans x from 20 to 60, so x = 10 and x = 70 lie in the empty bands beside
    // it.
    EXPECT_EQ(image->pixel(10, 20).a, 0) << "left of the 40 × 40 key";
    EXPECT_EQ(image->pixel(40, 20).b, 255) << "inside the key";
    EXPECT_EQ(image->pixel(70, 20).a, 0) << "right of the key";
}

TEST(KeycapStyleKitTest, withoutAContextNothingIsDrawn) {
    // Without a current context drawKeycap has to return quietly; getting past the call is the
    // whole check.
    ns::GraphicsContext::setCurrent(nullptr);
    KeycapStyleKit::drawKeycap(cg::Rect(0, 0, 10, 10), RB::aspectFit, cg::Color(), cg::Color(), cg::Color(), cg::Color(),
                               "A", 0);
    // The image variant needs no current context and comes in the 160 × 160 design size.
    const auto image = KeycapStyleKit::imageOfKeycap(cg::Color(0, 0, 1), cg::Color(1, 0, 0), cg::Color(0, 1, 0),
                                                     cg::Color::white(), "A");
    EXPECT_EQ(image->size(), cg::Size(160, 160));
    EXPECT_EQ(image->cgImage()->pixel(80, 140).b, 255);
}
