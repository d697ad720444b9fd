/*
 * Draws, resizes, crops, tints and rotates tiny images and then reads single pixels to see where
 * each colour went. Most sources are one-coloured or have four differently coloured quarters, so a
 * flip or a wrong offset shows at once. Drawing helpers without a context parameter use the
 * current graphics context, which the tests set up through a scope or through lockFocus. Drawing
 * coordinates have y going up, while pixel(x, y) counts rows from the top, so many expected values
 * turn the row around.
 */
#include "QuillmarkAll/CoreGraphics/ImageDrawing.h"
#include "QuillmarkAll/CoreGraphics/NSBitmapImageRep+Quillmark.h"
#include "QuillmarkAll/CoreGraphics/NSImage+Quillmark.h"

#include "coregraphics/ImageSource.h"
#include "coregraphics/appkit/GraphicsContext.h"

#include <gtest/gtest.h>

namespace {

using cg::PixelRGBA;
using ns::CompositingOperation;

constexpr PixelRGBA red{255, 0, 0, 255}, green{0, 255, 0, 255}, blue{0, 0, 255, 255}, white{255, 255, 255, 255};

// 2 × 2 pixels, rows from the top: red green / blue white.
cg::ImagePtr quarters() {
    return cg::Image::make(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
}

cg::ImagePtr solid(int w, int h, PixelRGBA p) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < w * h; ++i) bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
    return cg::Image::make(w, h, std::move(bytes));
}

// Draws into a fresh transparent context of the size and gives its pixels.
cg::ImagePtr drawn(int w, int h, const std::function<void(cg::Context&)>& block) {
    auto context = cg::Context::makeBitmap(w, h);
    {
        // qm::draw takes no context and draws into the current one, so the scope has to be open
        // while the block runs. The inner braces close it before the image is taken.
        ns::CurrentContextScope scope(ns::GraphicsContext::make(context));
        block(*context);
    }
    return context->makeImage();
}

TEST(ImageDrawingRepTest, theBitmapRepHasThePixelsAndSnapshotsStartTransparent) {
    qm::ImageDrawing drawing(cg::Size(10, 5), 2, false);
    ASSERT_TRUE(drawing.rep());
    // The size is given in points and the second argument is the scale: 10 × 5 points at 2 make 20
    // × 10 pixels.
    EXPECT_EQ(qm::pixelsSize(*drawing.rep()), qm::IntSize(20, 10));
    EXPECT_EQ(drawing.rep()->colorSpaceName(), "NSCalibratedRGBColorSpace");
    EXPECT_TRUE(drawing.snapshotAsCgImage()->isFullyTransparent());
    drawing.draw([](cg::Context& ctx, cg::Rect, cg::Float) {
        ctx.setFillColor(cg::Color(1, 0, 0));
        ctx.fill(cg::Rect(0, 0, 10, 5));
    });
    // The block fills in points, so red in the last pixel (19, 9) shows that the context scales
    // points to pixels.
    EXPECT_EQ(drawing.rep()->cgImage()->pixel(19, 9), red);
}

TEST(ImageDrawingRepTest, cropToRectCutsOrGivesTheReceiverBack) {
    auto rep = ns::BitmapImageRep::make(quarters());
    // This crop rectangle counts from the top: x 1, y 0 picks green, the top-right pixel.
    auto cut = qm::cropToRect(rep, cg::Rect(1, 0, 1, 1));
    EXPECT_NE(cut, rep);
    EXPECT_EQ(qm::pixelsSize(*cut), qm::IntSize(1, 1));
    EXPECT_EQ(cut->cgImage()->pixel(0, 0), green);
    // A rectangle wholly outside gives back the very same representation, not a copy and not null,
    // so a caller can tell by comparing pointers that nothing was cut.
    EXPECT_EQ(qm::cropToRect(rep, cg::Rect(10, 10, 4, 4)), rep);
}

TEST(NSImageQuillmarkTest, aspectFitKeepsTheAspectAndFloorsTheFreeSide) {
    struct Case {
        cg::Size size, target, expected;
    };
    // The smaller of the two ratios wins: 200 × 100 into 50 × 50 gives min(0.25, 0.5) = 0.25,
    // hence 50 × 25. For 30 × 100 the height decides with 0.5, hence 15 × 50.
    const Case cases[] = {{{200, 100}, {50, 50}, {50, 25}}, {{100, 200}, {50, 50}, {25, 50}},
                          {{100, 30}, {50, 50}, {50, 15}}, {{30, 100}, {50, 50}, {15, 50}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size.description());
        EXPECT_EQ(qm::aspectFitSize(c.size, c.target), c.expected);
        auto image = qm::qmResizeToAspectFit(*ns::Image::make(solid(int(c.size.width), int(c.size.height), red)), c.target);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), c.expected);
        EXPECT_EQ(image->cgImage()->width(), int(c.expected.width));
    }
}

TEST(NSImageQuillmarkTest, aspectFitWithLineLogsTheSizes) {
    testing::internal::CaptureStdout();
    auto image = qm::qmImageResizedToAspectFit(*ns::Image::make(solid(200, 100, red)), {50, 50});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(image->size(), cg::Size(50, 25));
    // The line number behind the @ changes with edits to the source, so the parts before and after
    // it are checked separately.
    EXPECT_NE(out.find("\"NSImage+Quillmark.cpp\"@"), std::string::npos) << out;
    EXPECT_NE(out.find(": qmImageResizedToAspectFit(_:): (50.0, 50.0) -> (50.0, 25.0)\n"), std::string::npos) << out;
}

TEST(NSImageQuillmarkTest, largestRepresentationComparesHeights) {
    struct Case {
        std::vector<int> reps;
        cg::Size expected;
    };
    // The image's own 10 × 10 size is the starting value: a representation of 5 does not replace
    // it, and neither does an empty list. The order of the representations makes no difference.
    const Case cases[] = {{{20, 40}, {40, 40}}, {{5}, {10, 10}}, {{40, 20}, {40, 40}}, {{}, {10, 10}}};
    for (const auto& c : cases) {
        auto image = ns::Image::make(cg::Size(10, 10));
        for (int px : c.reps) image->addRepresentation(ns::BitmapImageRep::make(px, px));
        EXPECT_EQ(qm::sizeOfLargestRepresentation(*image), c.expected);
        EXPECT_EQ(qm::qmLargestRepresentationSize(*image), c.expected);
    }
}

TEST(NSImageQuillmarkTest, overlaysGoToTheirCorner) {
    struct Case {
        qm::OverlayPosition position;
        cg::Point expected;
    };
    // Origins are bottom-left corners with y up: top right is 100 − 10 and 50 − 10, the centre
    // (100 − 10) / 2 and (50 − 10) / 2.
    const Case cases[] = {{qm::OverlayPosition::bottomRight, {90, 0}}, {qm::OverlayPosition::topRight, {90, 40}},
                          {qm::OverlayPosition::topCenter, {45, 40}}, {qm::OverlayPosition::leftCenter, {0, 20}},
                          {qm::OverlayPosition::center, {45, 20}}, {qm::OverlayPosition::bottomLeft, {0, 0}}};
    for (const auto& c : cases) EXPECT_EQ(qm::overlayOrigin(c.position, {100, 50}, {10, 10}), c.expected);
    auto base = ns::Image::make(solid(100, 50, blue));
    auto overlay = ns::Image::make(solid(10, 10, green));
    auto combined = qm::qmImageDrawOverlay(*base, *overlay, qm::OverlayPosition::topRight, {1, 2})->cgImage();
    // (91, 42) from the bottom left covers x 91…100 and rows 0…7 from the top (clipped at the edge).
    EXPECT_EQ(combined->pixel(95, 3), green);
    EXPECT_EQ(combined->pixel(90, 3), blue);
    EXPECT_EQ(combined->pixel(95, 9), blue);
    // Without an offset the overlay covers columns 90 to 99 and rows 40 to 49 from the top. The
    // two blue samples lie one pixel to the left of it and one above.
    auto corner = qm::qmImageDrawOverlay(*base, *overlay, qm::OverlayPosition::bottomRight, {0, 0})->cgImage();
    EXPECT_EQ(corner->pixel(90, 49), green);
    EXPECT_EQ(corner->pixel(89, 49), blue);
    EXPECT_EQ(corner->pixel(90, 39), blue);
}

TEST(NSImageQuillmarkTest, labelImagesUseTheFrameOnlyWhenItIsLarger) {
    const auto font = ct::Font::systemFont(14);
    const auto none = ns::ColorPtr();
    const cg::EdgeInsets padding(2, 3, 4, 5);
    auto natural = qm::qmImageWith("Hello", std::nullopt, font, none, none, 1, padding, std::nullopt, *ns::Color::black());
    // A frame smaller than the text with its padding is ignored instead of clipping the label, so
    // this must come out the same size as the call with no frame.
    auto small = qm::qmImageWith("Hello", cg::Size(5, 5), font, none, none, 1, padding, std::nullopt, *ns::Color::black());
    auto large = qm::qmImageWith("Hello", cg::Size(300, 100), font, ns::Color::white(), ns::Color::black(), 1, padding, 4.0,
                                 *ns::Color::black());
    EXPECT_EQ(small->size(), natural->size());
    EXPECT_GT(natural->size().width, 3 + 5 + 2);
    EXPECT_EQ(large->size(), cg::Size(300, 100));
    // The text is centred in the larger frame: some dark pixels near the middle, none at the left.
    auto pixels = large->cgImage();
    // Dark pixels are counted rather than compared one by one, because glyph shapes and their
    // smoothed edges depend on the font.
    int darkInMiddle = 0, darkAtLeft = 0;
    for (int y = 40; y < 60; ++y) {
        for (int x = 120; x < 180; ++x) darkInMiddle += pixels->pixel(x, y).r < 100;
        for (int x = 5; x < 60; ++x) darkAtLeft += pixels->pixel(x, y).r < 100;
    }
    EXPECT_GT(darkInMiddle, 0);
    EXPECT_EQ(darkAtLeft, 0);
}

TEST(NSImageQuillmarkTest, drawingWithARotation) {
    auto image = ns::Image::make(quarters());
    // nune draws at full opacity whatever the fraction.
    auto plain = drawn(2, 2, [&](cg::Context&) {
        qm::draw(*image, cg::Rect(0, 0, 2, 2), CompositingOperation::sourceOver, 0.5, qm::ImageRotation::nune);
    });
    EXPECT_EQ(plain->pixel(0, 0), red);
    EXPECT_EQ(plain->pixel(1, 1), white);
    // flippedRight mirrors and turns by −90 degrees: a transpose about the rising diagonal.
    auto turned = drawn(2, 2, [&](cg::Context&) {
        qm::draw(*image, cg::Rect(0, 0, 2, 2), CompositingOperation::copy, 0.5, qm::ImageRotation::flippedRight);
    });
    // Top left and bottom right change places, while green and blue lie on the rising diagonal and
    // stay. The pixels are opaque although the fraction is 0.5, unlike what sourceOver on a clear
    // context would give.
    EXPECT_EQ(turned->pixel(0, 0), white);
    EXPECT_EQ(turned->pixel(1, 0), green);
    EXPECT_EQ(turned->pixel(0, 1), blue);
    EXPECT_EQ(turned->pixel(1, 1), red);
    // left turns counter-clockwise by 90 degrees: the top-right corner comes to the top left.
    auto left = drawn(2, 2, [&](cg::Context&) {
        qm::draw(*image, cg::Rect(0, 0, 2, 2), CompositingOperation::sourceOver, 1, qm::ImageRotation::left);
    });
    EXPECT_EQ(left->pixel(0, 0), green);
    // Red, formerly top left, moves down to the bottom left, which tells a turn from a mere mirror
    // image.
    EXPECT_EQ(left->pixel(0, 1), red);
}

TEST(NSImageQuillmarkTest, drawAtPointLeavesTheCallersTransformation) {
    auto image = ns::Image::make(solid(2, 2, red));
    auto context = cg::Context::makeBitmap(20, 20);
    ns::CurrentContextScope scope(ns::GraphicsContext::make(context));
    // The order matters: translating and then scaling maps p to 2p + 5, so (1, 1) lands on (7, 7).
    // The other way round it would be 2p + 10 and land on (12, 12).
    context->translateBy(5, 5);
    context->scaleBy(2, 2);
    const auto before = context->ctm();
    // A one-coloured square looks the same after a quarter turn, so only its place is checked
    // here.
    qm::drawAtPoint(*image, {1, 1}, CompositingOperation::sourceOver, 1, 90);
    // The helper has to undo its own translation and rotation, or whatever the caller draws next
    // would be displaced.
    EXPECT_EQ(context->ctm(), before);
    // Drawn through the caller's transformation: (1, 1)…(3, 3) becomes (7, 7)…(11, 11).
    const auto pixels = context->makeImage();
    // The subtraction turns y up into a row from the top: height 9 in a bitmap of 20 rows is row
    // 10.
    EXPECT_EQ(pixels->pixel(9, 20 - 1 - 9), red);
    EXPECT_EQ(pixels->pixel(3, 20 - 1 - 3).a, 0);
}

TEST(NSImageQuillmarkTest, croppingUsesTheImagesOwnPixelRatioAndStaysInside) {
    std::vector<std::uint8_t> bytes;
    // Each pixel stores ten times its column and row. The largest value is 190, which fits a byte,
    // and the first pixel of a crop reveals the crop's origin.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) bytes.insert(bytes.end(), {std::uint8_t(x * 10), std::uint8_t(y * 10), 0, 255});
    // 20 pixels over 10 points make a ratio of 2. The bytes are copied, not moved, because the
    // plain image below uses them again.
    auto retina = ns::Image::make(cg::Image::make(20, 20, bytes), cg::Size(10, 10));
    auto whole = qm::croppedImageBy(*retina, {});
    EXPECT_EQ(whole->cgImage()->width(), 20);
    EXPECT_EQ(whole->size(), cg::Size(10, 10));
    // The insets are top 1, left 2, bottom 3, right 4 in points, doubled to pixels: 20 − 4 − 8 = 8
    // wide and 20 − 2 − 6 = 12 high. The cut starts at column 4, row 2, hence 40 and 20. In points
    // it is 4 × 6, so the ratio survives the crop.
    auto cut = qm::croppedImageBy(*retina, {1, 2, 3, 4});
    ASSERT_EQ(cut->cgImage()->width(), 8);
    ASSERT_EQ(cut->cgImage()->height(), 12);
    EXPECT_EQ(cut->cgImage()->pixel(0, 0), (PixelRGBA{40, 20, 0, 255}));
    EXPECT_EQ(cut->size(), cg::Size(4, 6));
    // One point per pixel: the pixels are the points.
    auto plain = ns::Image::make(cg::Image::make(20, 20, bytes));
    // At ratio 1 the same insets take only 2 + 4 pixels from the width: 20 − 6 = 14.
    EXPECT_EQ(qm::croppedImageBy(*plain, {1, 2, 3, 4})->cgImage()->width(), 14);
    // Negative insets reach beyond the image and are kept inside it.
    auto beyond = qm::croppedImageBy(*retina, {-5, -5, 0, 0});
    EXPECT_EQ(beyond->cgImage()->width(), 20);
    EXPECT_EQ(beyond->cgImage()->height(), 20);
}

TEST(NSImageQuillmarkTest, jpegDataCarriesExactlyTheGivenComment) {
    auto image = ns::Image::make(solid(4, 4, red));
    for (const auto& comment : {std::optional<std::string>(), std::optional<std::string>("a comment")}) {
        auto jpeg = qm::qmJpegImageData(*image, comment);
        ASSERT_TRUE(jpeg);
        auto properties = cg::ImageSource::create(*jpeg)->properties();
        ASSERT_TRUE(properties);
        if (comment) EXPECT_EQ(properties->exif->userComment, comment);
        else EXPECT_FALSE(properties->exif);
    }
}

TEST(NSImageQuillmarkTest, derivedImagesLeaveTheReceiver) {
    auto image = ns::Image::make(quarters());
    auto tinted = qm::imageTinted(*image, *ns::Color::colorWithRed(0, 0, 1, 1))->cgImage();
    EXPECT_EQ(tinted->pixel(0, 0), blue);
    // The tint goes into a new image; the receiver keeps its red pixel.
    EXPECT_EQ(image->cgImage()->pixel(0, 0), red);
    // The bar goes below the picture and adds its height: 2 + 2 = 4 rows, the picture in rows 0
    // and 1 and the bar in rows 2 and 3.
    auto stick = qm::qmImagePutOnStick(*image, *ns::Color::colorWithRed(0, 1, 0, 1), 2, 2)->cgImage();
    ASSERT_EQ(stick->height(), 4);
    EXPECT_EQ(stick->pixel(0, 0), red);
    EXPECT_EQ(stick->pixel(1, 1), white);
    EXPECT_EQ(stick->pixel(0, 3), green);
    // A bar of one point is centred: half a pixel on each side of the middle.
    auto thin = qm::qmImagePutOnStick(*image, *ns::Color::colorWithRed(0, 1, 0, 1), 1, 2)->cgImage();
    // The bar spans x 0.5 to 1.5 and so covers half of each pixel. Half of 255 is 127.5, rounded
    // to 128.
    EXPECT_EQ(thin->pixel(0, 3).a, 128);
    EXPECT_EQ(thin->pixel(1, 3).a, 128);
    auto rotated = qm::imageRotatedByDegreess(*image, 180)->cgImage();
    EXPECT_EQ(rotated->pixel(0, 0), white);
    EXPECT_EQ(rotated->pixel(1, 1), red);
    // Four points at scale 2 make 8 pixels. The colour shows in the middle, while the corner stays
    // clear.
    auto empty = qm::qmEmptyImage({4, 4}, 2, ns::Color::colorWithRed(1, 0, 0, 1))->cgImage();
    EXPECT_EQ(empty->width(), 8);
    EXPECT_EQ(empty->pixel(4, 4), red);
    EXPECT_EQ(empty->pixel(0, 0).a, 0);
    auto filled = qm::qmRectImage({3, 3}, *ns::Color::colorWithRed(0, 1, 0, 1), nullptr)->cgImage();
    EXPECT_EQ(filled->pixel(2, 2), green);
    // Three ways of drawing the circle have to agree on two points: blue in the middle,
    // transparent in the corner outside the curve.
    for (auto circle : {qm::qmBlueCircleImage({10, 10}), qm::qmBlueCircleImage2({10, 10}), qm::qmBlueCircleImage3({10, 10})}) {
        auto pixels = circle->cgImage();
        ASSERT_TRUE(pixels);
        EXPECT_EQ(pixels->pixel(5, 5).b, 255);
        EXPECT_EQ(pixels->pixel(0, 0).a, 0);
    }
    // Filling takes the larger ratio, max(10 / 40, 10 / 20) = 0.5. The picture becomes 20 × 10 and
    // the surplus width is cut, so the last pixel is covered too.
    auto fill = qm::qmImageResizedToAspectFill(*ns::Image::make(solid(40, 20, red)), {10, 10});
    EXPECT_EQ(fill->size(), cg::Size(10, 10));
    EXPECT_EQ(fill->cgImage()->pixel(9, 9), red);
    EXPECT_EQ(qm::qmResizeToHeight(*ns::Image::make(solid(40, 20, red)), 10)->size(), cg::Size(20, 10));
    // A width below one gives no image, so callers have to check the result.
    EXPECT_FALSE(qm::qmImageResized(*image, {0.5, 3}, true));
}

TEST(NSImageQuillmarkTest, lockFocusDrawsIntoTheImage) {
    auto image = ns::Image::make(cg::Size(3, 2));
    // An image made from a size alone has no representation, and therefore no pixels to hand out
    // yet.
    EXPECT_FALSE(image->cgImage());
    image->lockFocus();
    auto& ctx = ns::GraphicsContext::current()->cgContext();
    ctx.setFillColor(cg::Color(0, 1, 0, 1));
    ctx.fill(cg::Rect(0, 0, 1, 1));
    // Unlocking ends the drawing and takes the context away again. The pixels are read after that,
    // once the image has gained its single representation.
    image->unlockFocus();
    EXPECT_FALSE(ns::GraphicsContext::current());
    auto pixels = image->cgImage();
    ASSERT_TRUE(pixels);
    // The fill at the origin lands in the bottom-left pixel, which is row 1 of 2 counted from the
    // top.
    EXPECT_EQ(pixels->pixel(0, 1), green);
    EXPECT_EQ(pixels->pixel(2, 0).a, 0);
    EXPECT_EQ(image->representations().size(), 1u);
}

}  // namespace
