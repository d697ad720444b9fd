// Where an image view puts its image for each scaling mode, and its intrinsic size.
#include "appkit/ImageView.h"

#include <gtest/gtest.h>

namespace {

// Four bytes per pixel, all 255. The sizes are widened before multiplying so that the product is
// not computed as int.
ns::ImagePtr image(int w, int h) {
    return ns::Image::make(cg::Image::make(w, h, std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4, 255)));
}

TEST(ImageViewTest, theScalingModePlacesTheImageCentred) {
    struct Case {
        ns::ImageScaling scaling;
        int w, h;
        cg::Rect expected;
    };
    // In a view of 100 × 50.
    const Case cases[] = {
        {ns::ImageScaling::proportionallyDown, 200, 50, {0, 12.5, 100, 25}},
        {ns::ImageScaling::proportionallyDown, 20, 10, {40, 20, 20, 10}},
        {ns::ImageScaling::proportionallyUpOrDown, 20, 10, {0, 0, 100, 50}},
        {ns::ImageScaling::proportionallyUpOrDown, 10, 10, {25, 0, 50, 50}},
        {ns::ImageScaling::axesIndependently, 10, 10, {0, 0, 100, 50}},
        {ns::ImageScaling::none, 200, 10, {-50, 20, 200, 10}},
    };
    for (const auto& c : cases) {
        auto view = std::make_shared<ns::ImageView>(cg::Rect{0, 0, 100, 50});
        view->setImage(image(c.w, c.h));
        view->setImageScaling(c.scaling);
        // The rect is centred after scaling. For 200 by 50, scaling down by 0.5 gives 100 by 25,
        // and y is (50 - 25) / 2 = 12.5. Unscaled, 200 by 10 is wider than the view and x becomes
        // (100 - 200) / 2 = -50.
        EXPECT_EQ(view->imageRect(), c.expected) << int(c.scaling) << " " << c.w << "x" << c.h;
    }
}

TEST(ImageViewTest, anImageGivesItsSizeAndNoImageNoneAndNoDrawing) {
    auto view = ns::ImageView::make(image(30, 20));
    EXPECT_EQ(view->frame().size, cg::Size(30, 20));
    EXPECT_EQ(view->intrinsicContentSize(), cg::Size(30, 20));
    EXPECT_TRUE(view->drawsContent());
    view->setImage(nullptr);
    // Without an image there is no natural size, which is reported by the marker value and not as
    // a zero width.
    EXPECT_EQ(view->intrinsicContentSize().width, ns::View::noIntrinsicMetric);
    EXPECT_FALSE(view->drawsContent());
    EXPECT_EQ(view->imageRect(), cg::Rect());
}

}  // namespace
