// The MetalKit view: drawable size, the pool of three drawables, frame callbacks at the
// preferred rate while not paused, read-back of presented frames, and an X11 window.
#include "GpuFixture.h"

#include "metal/mtk/View.h"

#include "appkit/TextField.h"

#include "foundation/Clock.h"
#include "foundation/OSLog.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <vector>

namespace gputest {
namespace {

class Recorder : public mtk::ViewDelegate {
public:
    std::function<void(mtk::View&)> onDraw;
    int draws = 0;
    std::vector<cg::Size> sizes;
    void drawInMTKView(mtk::View& view) override {
        ++draws;
        if (onDraw) onDraw(view);
    }
    void drawableSizeWillChange(mtk::View&, cg::Size size) override { sizes.push_back(size); }
};

class ViewTest : public GpuTest {
protected:
    // Clears the view's drawable to the colour and presents it.
    void clearAndPresent(mtk::View& view, mtl::ClearColor colour) {
        auto pass = view.currentRenderPassDescriptor();
        ASSERT_NE(pass, nullptr);
        pass->colorAttachments[0].clearColor = colour;
        auto commands = queue_->makeCommandBuffer();
        commands->makeRenderCommandEncoder(*pass)->endEncoding();
        commands->present(view.currentDrawable());
        commands->commit();
    }
};

TEST_F(ViewTest, drawableSizeIsBoundsTimesBackingScale) {
    auto recorder = std::make_shared<Recorder>();
    auto view = mtk::View::make({0, 0, 320, 200}, device_);
    view->setPaused(true);
    view->setDelegate(recorder);
    EXPECT_EQ(view->drawableSize().width, 320);
    view->setBackingScaleFactor(2);
    EXPECT_EQ(view->drawableSize().width, 640);
    EXPECT_EQ(view->drawableSize().height, 400);
    view->setFrame({0, 0, 100, 50});
    view->setFrame({0, 0, 100, 50});  // no change, no call
    ASSERT_EQ(recorder->sizes.size(), 2u);
    EXPECT_EQ(recorder->sizes[1].width, 200);
    auto drawable = view->currentDrawable();
    ASSERT_NE(drawable, nullptr);
    EXPECT_EQ(drawable->texture()->width(), 200u);
    EXPECT_EQ(drawable->texture()->pixelFormat(), mtl::PixelFormat::bgra8Unorm);
    EXPECT_EQ(view->currentDrawable(), drawable);  // the same until the frame ends
}

TEST_F(ViewTest, anEmptyViewHasNoDrawableAndDoesNotWait) {
    auto view = mtk::View::make({0, 0, 0, 0}, device_);
    view->setPaused(true);
    EXPECT_EQ(view->currentDrawable(), nullptr);
    EXPECT_EQ(view->currentRenderPassDescriptor(), nullptr);
}

TEST_F(ViewTest, presentedFramesReadBackAsOpaqueImages) {
    auto recorder = std::make_shared<Recorder>();
    auto view = mtk::View::make({0, 0, 8, 6}, device_);
    view->setPaused(true);
    view->setDelegate(recorder);
    EXPECT_EQ(view->presentedImage(), nullptr);
    EXPECT_EQ(view->presentedFrameCount(), 0);
    recorder->onDraw = [&](mtk::View& v) { clearAndPresent(v, {1, 0.5, 0, 0.25}); };
    view->draw();
    auto image = view->presentedImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(view->presentedFrameCount(), 1);
    EXPECT_EQ(image->width(), 8);
    EXPECT_EQ(image->pixel(7, 5), (cg::PixelRGBA{255, 128, 0, 255}));
}

// A visible text field on the view is shown over every presented drawable, at its place
// and the view's scale, pixel for pixel its own picture; a hidden one is not, and an
// unchanged one goes to the GPU once.
TEST_F(ViewTest, textFieldsOnTheViewAreShownOverItsDrawable) {
    auto recorder = std::make_shared<Recorder>();
    auto view = mtk::View::make({0, 0, 160, 90}, device_);
    view->setPaused(true);
    view->setDelegate(recorder);
    recorder->onDraw = [&](mtk::View& v) { clearAndPresent(v, {0, 0, 1, 1}); };
    auto field = ns::TextField::make();
    field->setEditable(false);  // a label: measured by its text
    field->wantsLayer = true;
    field->layerBackgroundColor = cg::Color::fromHex("F3C04E");
    field->setTextColor(cg::Color{0.5, 0.1, 0.1, 1});
    field->setStringValue("#42");
    const cg::Size size = field->fittingSize();
    field->setFrame({160 - size.width, 0, size.width, size.height});  // the lower right corner
    view->addSubview(field);
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        view->setBackingScaleFactor(scale);
        view->draw();
        view->draw();
        const auto image = view->presentedImage();
        ASSERT_NE(image, nullptr);
        const auto picture = field->contentImage(scale);
        ASSERT_NE(picture, nullptr);
        const int x0 = image->width() - picture->width(), y0 = image->height() - picture->height();
        for (int y = 0; y < picture->height(); ++y)
            for (int x = 0; x < picture->width(); ++x)
                ASSERT_EQ(image->pixel(x0 + x, y0 + y), picture->pixel(x, y)) << x << ", " << y;
        EXPECT_EQ(image->pixel(x0 - 1, image->height() - 1), (cg::PixelRGBA{0, 0, 255, 255}));
        EXPECT_EQ(image->pixel(image->width() - 1, y0 - 1), (cg::PixelRGBA{0, 0, 255, 255}));
    }
    const auto uploads = view->overlayUploads();
    for (int i = 0; i < 5; ++i) view->draw();
    EXPECT_EQ(view->overlayUploads(), uploads);

    field->setHidden(true);
    view->draw();
    view->draw();
    const auto image = view->presentedImage();
    EXPECT_EQ(image->pixel(image->width() - 1, image->height() - 1), (cg::PixelRGBA{0, 0, 255, 255}));
}

TEST_F(ViewTest, atMostThreeDrawablesAreInFlight) {
    auto view = mtk::View::make({0, 0, 4, 4}, device_);
    view->setPaused(true);
    view->currentDrawable();  // makes the pool while the GPU thread is free
    view->draw();
    // Hold the GPU thread so that presented frames cannot complete.
    std::mutex mutex;
    std::condition_variable cv;
    bool release = false;
    auto gate = queue_->makeCommandBuffer();
    gate->addScheduledHandler([&](mtl::CommandBuffer&) {
        std::unique_lock lock(mutex);
        cv.wait(lock, [&] { return release; });
    });
    gate->commit();
    auto recorder = std::make_shared<Recorder>();
    view->setDelegate(recorder);
    std::vector<mtl::Drawable*> seen;
    recorder->onDraw = [&](mtk::View& v) {
        auto drawable = v.currentDrawable();
        seen.push_back(drawable.get());
        if (drawable) clearAndPresent(v, {0, 0, 1, 1});
    };
    for (int i = 0; i < 3; ++i) view->draw();
    EXPECT_EQ(view->drawablesInFlight(), 3);
    EXPECT_NE(seen[0], seen[1]);
    EXPECT_NE(seen[1], seen[2]);
    view->draw();  // waits its second for a drawable, then goes without
    EXPECT_EQ(seen.back(), nullptr);
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    cv.notify_all();
    gate->waitUntilCompleted();
    auto last = queue_->makeCommandBuffer();
    last->commit();
    last->waitUntilCompleted();
    EXPECT_EQ(view->drawablesInFlight(), 0);
    view->draw();
    EXPECT_NE(seen.back(), nullptr);
}

TEST_F(ViewTest, aDrawableThatIsNotPresentedGoesBackToThePool) {
    auto view = mtk::View::make({0, 0, 4, 4}, device_);
    view->setPaused(true);
    auto recorder = std::make_shared<Recorder>();
    view->setDelegate(recorder);
    recorder->onDraw = [&](mtk::View& v) {
        auto commands = queue_->makeCommandBuffer();
        commands->present(v.currentDrawable());  // never committed
    };
    for (int i = 0; i < 5; ++i) view->draw();
    EXPECT_EQ(view->drawablesInFlight(), 0);
}

TEST_F(ViewTest, drawsAtThePreferredRateWhileNotPaused) {
    dispatch::ManualClock clock;
    auto recorder = std::make_shared<Recorder>();
    auto view = mtk::View::make({0, 0, 4, 4}, device_);
    view->setDelegate(recorder);
    view->setPaused(true);
    view->setPreferredFramesPerSecond(10);
    clock.advance(1.0);
    EXPECT_EQ(recorder->draws, 0);
    view->setPaused(false);
    clock.advance(1.0);
    EXPECT_EQ(recorder->draws, 10);
    view->setPreferredFramesPerSecond(20);
    clock.advance(0.5);
    EXPECT_EQ(recorder->draws, 20);
    view->setPaused(true);
    clock.advance(1.0);
    EXPECT_EQ(recorder->draws, 20);
}

TEST_F(ViewTest, showsPresentedFramesInAnX11Window) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no X display";
    ::Display* x = XOpenDisplay(nullptr);
    ASSERT_NE(x, nullptr);
    Window window = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 32, 24, 0, 0, 0);
    XMapWindow(x, window);
    XSync(x, False);
    auto view = mtk::View::make({0, 0, 32, 24}, device_);
    view->setPaused(true);
    if (!view->attachToX11Window(window)) {
        XDestroyWindow(x, window);
        XCloseDisplay(x);
        GTEST_SKIP() << "the GPU has no X11 EGL display";
    }
    auto recorder = std::make_shared<Recorder>();
    view->setDelegate(recorder);
    // Green with a red triangle over the top-left corner of clip space.
    struct Vec4 {
        float x, y, z, w;
    };
    const Vec4 corner[] = {{-1, 1, 0, 1}, {0, 1, 0, 1}, {-1, 0, 0, 1}};
    const Vec4 red[] = {{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, 1}};
    auto pipeline = makePipeline(colouredVertices, colouredFragment);
    recorder->onDraw = [&](mtk::View& v) {
        auto pass = v.currentRenderPassDescriptor();
        pass->colorAttachments[0].clearColor = {0, 1, 0, 1};
        auto commands = queue_->makeCommandBuffer();
        auto encoder = commands->makeRenderCommandEncoder(*pass);
        encoder->setRenderPipelineState(pipeline);
        encoder->setVertexBytes(corner, sizeof corner, 0);
        encoder->setVertexBytes(red, sizeof red, 1);
        encoder->drawPrimitives(mtl::PrimitiveType::triangle, 0, 3);
        encoder->endEncoding();
        commands->present(v.currentDrawable());
        commands->commit();
    };
    view->draw();
    const auto finish = [&] {
        auto flush = queue_->makeCommandBuffer();
        flush->commit();
        flush->waitUntilCompleted();
    };
    finish();
    // The image is sent without a round trip; detaching waits until the server has it.
    view->detachFromWindow();
    finish();
    XImage* image = XGetImage(x, window, 0, 0, 32, 24, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const unsigned long topLeft = XGetPixel(image, 1, 1);
    const unsigned long bottomRight = XGetPixel(image, 30, 22);
    XDestroyImage(image);
    XDestroyWindow(x, window);
    XCloseDisplay(x);
    EXPECT_EQ(topLeft & 0xffffff, 0xff0000u);
    EXPECT_EQ(bottomRight & 0xffffff, 0x00ff00u);
}

// A mapped X11 window on $DISPLAY and a second connection to look at it.
class XWindowTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        const char* display = std::getenv("DISPLAY");
        if (display == nullptr || *display == '\0') GTEST_SKIP() << "no X display";
        x_ = XOpenDisplay(nullptr);
        ASSERT_NE(x_, nullptr);
    }
    void TearDown() override {
        if (x_) {
            if (window_) XDestroyWindow(x_, window_);
            XCloseDisplay(x_);
        }
    }
    // At a place of its own: tests run side by side on one server, and a window that
    // covers another one takes its pixels.
    Window openWindow(int left, unsigned width, unsigned height) {
        window_ = XCreateSimpleWindow(x_, DefaultRootWindow(x_), left, 400, width, height, 0, 0, 0);
        XMapWindow(x_, window_);
        XSync(x_, False);
        return window_;
    }
    // Fills the drawable from bgra bytes of its size and presents it.
    void presentBytes(mtk::View& view, const std::vector<std::uint8_t>& bgra) {
        auto texture = view.currentDrawable()->texture();
        const std::size_t w = texture->width(), h = texture->height();
        auto buffer = device_->makeBuffer(bgra.data(), bgra.size(), mtl::storageModeManaged);
        auto commands = queue_->makeCommandBuffer();
        auto blit = commands->makeBlitCommandEncoder();
        blit->copyFromBuffer(buffer, 0, w * 4, w * h * 4, {w, h, 1}, texture, 0, 0, {0, 0, 0});
        blit->endEncoding();
        commands->present(view.currentDrawable());
        commands->commit();
    }
    void finish() {
        auto flush = queue_->makeCommandBuffer();
        flush->commit();
        flush->waitUntilCompleted();
    }
    ::Display* x_ = nullptr;
    Window window_ = 0;
};

std::uint32_t patternRgb(std::size_t x, std::size_t y) {
    return std::uint32_t((x * 7 + y) & 0xff) << 16 | std::uint32_t((y * 13) & 0xff) << 8 | std::uint32_t((x ^ y) & 0xff);
}

TEST_F(XWindowTest, aWindowOfTheDrawablesSizeShowsItPixelForPixel) {
    const std::size_t w = 37, h = 23;
    auto view = mtk::View::make({0, 0, double(w), double(h)}, device_);
    view->setPaused(true);
    if (!view->attachToX11Window(openWindow(100, w, h))) GTEST_SKIP() << "the GPU has no X11 EGL display";
    std::vector<std::uint8_t> bytes(w * h * 4);
    for (std::size_t y = 0; y < h; ++y)
        for (std::size_t x = 0; x < w; ++x) {
            const std::uint32_t rgb = patternRgb(x, y);
            std::uint8_t* p = &bytes[(y * w + x) * 4];
            p[0] = std::uint8_t(rgb), p[1] = std::uint8_t(rgb >> 8), p[2] = std::uint8_t(rgb >> 16), p[3] = 255;
        }
    const auto wrongPixels = [&] {
        XImage* image = XGetImage(x_, window_, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
        if (!image) return -1;
        int wrong = 0;
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w; ++x)
                if ((XGetPixel(image, int(x), int(y)) & 0xffffff) != patternRgb(x, y)) ++wrong;
        XDestroyImage(image);
        return wrong;
    };
    // An image is sent without a round trip: the server has the first frame's once the
    // second is shown (the same picture), and the second's once the view is detached.
    presentBytes(*view, bytes);
    finish();
    presentBytes(*view, bytes);
    finish();
    EXPECT_EQ(wrongPixels(), 0) << "first frame";
    EXPECT_EQ(view->presentedFrameCount(), 2);
    view->detachFromWindow();
    finish();
    EXPECT_EQ(wrongPixels(), 0) << "second frame";
}

TEST_F(XWindowTest, aWindowOfAnotherSizeShowsTheDrawableScaled) {
    const std::size_t w = 16, h = 12;
    auto view = mtk::View::make({0, 0, double(w), double(h)}, device_);
    view->setPaused(true);
    if (!view->attachToX11Window(openWindow(200, 32, 24))) GTEST_SKIP() << "the GPU has no X11 EGL display";
    // The top half red, the bottom half blue.
    std::vector<std::uint8_t> bytes(w * h * 4);
    for (std::size_t i = 0; i < w * h; ++i) {
        const bool top = i / w < h / 2;
        bytes[i * 4 + 0] = top ? 0 : 255, bytes[i * 4 + 2] = top ? 255 : 0, bytes[i * 4 + 3] = 255;
    }
    presentBytes(*view, bytes);
    finish();
    XImage* image = XGetImage(x_, window_, 0, 0, 32, 24, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const unsigned long topLeft = XGetPixel(image, 1, 1), bottomRight = XGetPixel(image, 30, 22);
    XDestroyImage(image);
    view->detachFromWindow();
    EXPECT_EQ(topLeft & 0xffffff, 0xff0000u);
    EXPECT_EQ(bottomRight & 0xffffff, 0x0000ffu);
}

// A frame's picture goes to the window while the next one renders: frames drawn back to
// back, three in flight, are each shown from their own drawable, and the last one stays.
TEST_F(XWindowTest, framesDrawnBackToBackAreAllShownAndTheLastOneStays) {
    auto recorder = std::make_shared<Recorder>();
    auto view = mtk::View::make({0, 0, 8, 6}, device_);
    view->setPaused(true);
    view->setDelegate(recorder);
    if (!view->attachToX11Window(openWindow(400, 8, 6))) GTEST_SKIP() << "the GPU has no X11 EGL display";
    const mtl::ClearColor colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1},
                                       {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 1, 1}};
    for (const auto& colour : colours) {
        recorder->onDraw = [&, colour](mtk::View& v) { clearAndPresent(v, colour); };
        view->draw();
        EXPECT_LE(view->drawablesInFlight(), 3);
    }
    finish();
    EXPECT_EQ(view->presentedFrameCount(), 7);
    // The last image was sent without a round trip; detaching waits until the server has it.
    view->detachFromWindow();
    finish();
    EXPECT_EQ(view->drawablesInFlight(), 0);
    XImage* image = XGetImage(x_, window_, 0, 0, 8, 6, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    const unsigned long shown = XGetPixel(image, 3, 3) & 0xffffff;
    XDestroyImage(image);
    EXPECT_EQ(shown, 0xffffffu);
}

TEST_F(XWindowTest, aWindowThatIsGoneDropsFramesWithALogLine) {
    oslog::Capture capture;
    auto view = mtk::View::make({0, 0, 8, 6}, device_);
    view->setPaused(true);
    if (!view->attachToX11Window(openWindow(300, 8, 6))) GTEST_SKIP() << "the GPU has no X11 EGL display";
    clearAndPresent(*view, {0, 1, 0, 1});
    finish();
    EXPECT_EQ(view->presentedFrameCount(), 1);
    XDestroyWindow(x_, window_);
    window_ = 0;
    XSync(x_, False);
    clearAndPresent(*view, {1, 0, 0, 1});
    finish();
    EXPECT_TRUE(capture.contains("is gone"));
    // The dropped frame was not shown.
    EXPECT_EQ(view->presentedFrameCount(), 1);
    // Read-back frames go on.
    auto image = view->presentedImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixel(0, 0), (cg::PixelRGBA{255, 0, 0, 255}));
    view->detachFromWindow();
}

}  // namespace
}  // namespace gputest
