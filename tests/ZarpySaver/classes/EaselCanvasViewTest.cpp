// The easel canvas: the easel is painted on every frame due by the draw interval and
// copied to the screen on every frame; screenshots are the easel itself.
#include "ZarpySaver/classes/EaselCanvasView.h"

#include "tests/ZarpySaver/support/TestManagers.h"
#include "tests/ZarpySaver/support/SaverGpu.h"

#include "foundation/OSLog.h"
#include "metal/Metal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <set>

namespace saver {
namespace {

// Paints the easel in one colour per painted frame: red, green, blue, then again.
class PaintingEasel : public EaselCanvasView {
public:
    PaintingEasel(cg::Rect frame, emojis::EmojiManagers managers, SaverTiming timing)
        : EaselCanvasView(frame, CanvasViewType::screenSaverRegular, "TestEasel", std::move(managers), std::nullopt,
                          timing, emojis::Brand("Apple"), std::make_shared<savertest::RecordingProvider>()) {}

    // Records the announced frame number and the initial flag, which shows that frames are
    // announced even when they are not painted.
    void easel_nextUp(std::int64_t n, bool initial) override { nextUps.emplace_back(n, initial); }
    // Refuses just the frames a test lists. With the set empty, as it starts, the draw interval
    // alone decides what is painted.
    bool easel_shouldDraw(std::int64_t n, bool) override { return refuse.count(n) == 0; }
    void easel_draw(const std::shared_ptr<mtl::Texture>& into, mtl::CommandBuffer& commandBuffer, std::int64_t n,
                    bool) override {
        static const mtl::ClearColor colours[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        mtl::RenderPassDescriptor pass;
        pass.colorAttachments[0].texture = into;
        pass.colorAttachments[0].loadAction = mtl::LoadAction::clear;
        // The colour follows the number of paints so far, not the frame number. With frames 0, 3
        // and 6 painted, the counts 0, 1 and 2 give red, green and blue, so the colour on screen
        // tells which paint it came from.
        pass.colorAttachments[0].clearColor = colours[painted.size() % 3];
        // No draw call is needed: the clear load action fills the texture when the pass runs.
        commandBuffer.makeRenderCommandEncoder(pass)->endEncoding();
        // Must stay after the colour is picked; counting first would make the first paint green.
        painted.push_back(n);
    }
    void easel_sizeChanged(cg::Size size) override { sizes.push_back(size); }

    std::vector<std::pair<std::int64_t, bool>> nextUps;
    std::vector<std::int64_t> painted;
    std::vector<cg::Size> sizes;
    std::set<std::int64_t> refuse;
};

class EaselCanvasViewTest : public testing::Test {
protected:
    void SetUp() override {
        SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
        managers_ = std::make_unique<emojis::EmojiManagers>(savertest::makeTestManagers());
    }
    std::shared_ptr<PaintingEasel> easel(SaverTiming timing, cg::Rect frame = {0, 0, 8, 6}) {
        return makeCanvas<PaintingEasel>(frame, *managers_, timing);
    }
    // Each painted picture of PaintingEasel has one colour, so the corner pixel stands for the
    // whole screen. Before anything is presented, a default pixel comes back instead of a null
    // access.
    static cg::PixelRGBA screen(EaselCanvasView& c) {
        auto image = c.mtkView->presentedImage();
        return image ? image->pixel(0, 0) : cg::PixelRGBA{};
    }
    // Held by pointer so that it can be built in SetUp, after the GPU requirement has been
    // checked.
    std::unique_ptr<emojis::EmojiManagers> managers_;
};

const cg::PixelRGBA red{255, 0, 0, 255}, green{0, 255, 0, 255};

TEST_F(EaselCanvasViewTest, paintsEveryNthFrameAndCopiesEveryFrame) {
    oslog::Capture capture;
    // Asks for 20 frames a second and a paint on every third one. Over seven draws that makes
    // frames 0, 3 and 6 due and leaves two skipped runs, 1 to 2 and 4 to 5.
    auto c = easel(SaverTiming(20, 3));
    EXPECT_EQ(c->mtkView->preferredFramesPerSecond(), 20);
    ASSERT_NE(c->theEaselCanvasTexture, nullptr);
    EXPECT_EQ(c->theEaselCanvasTexture->width(), 8u);
    EXPECT_EQ(c->theEaselCanvasTexture->pixelFormat(), mtl::PixelFormat::bgra8Unorm);
    std::vector<cg::PixelRGBA> shown;
    for (int i = 0; i < 7; ++i) {
        c->mtkView->draw();
        shown.push_back(screen(*c));
    }
    EXPECT_EQ(c->painted, (std::vector<std::int64_t>{0, 3, 6}));
    // Frames 1 and 2 copy the unchanged easel of frame 0.
    EXPECT_EQ(shown, (std::vector<cg::PixelRGBA>{red, red, red, green, green, green, {0, 0, 255, 255}}));
    // A run of skipped frames logs its first and, when painting resumes, its length.
    for (int n : {1, 4}) EXPECT_TRUE(capture.contains("Skipping frame #" + std::to_string(n))) << n;
    for (int n : {2, 3, 5}) EXPECT_FALSE(capture.contains("Skipping frame #" + std::to_string(n))) << n;
    EXPECT_TRUE(capture.contains("Drawing again at frame #3 after 2 skipped frames"));
    EXPECT_TRUE(capture.contains("Drawing again at frame #6 after 2 skipped frames"));
    const auto records = capture.records();
    // Both kinds of message contain "frame #". Two skipped runs with a first and a closing message
    // each make four, so anything logged per skipped frame would push the count up.
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const oslog::Record& r) { return r.message.find("frame #") != std::string::npos; }),
              4);
    // The announcement comes for all seven frames although only three were painted, and only the
    // first carries the initial flag.
    ASSERT_EQ(c->nextUps.size(), 7u);
    EXPECT_EQ(c->nextUps[0], (std::pair<std::int64_t, bool>{0, true}));
    EXPECT_EQ(c->nextUps[1], (std::pair<std::int64_t, bool>{1, false}));
}

TEST_F(EaselCanvasViewTest, everyFrameIsPaintedWithIntervalOne) {
    oslog::Capture capture;
    auto c = easel(SaverTiming(60, 1));
    for (int i = 0; i < 4; ++i) c->mtkView->draw();
    EXPECT_EQ(c->painted, (std::vector<std::int64_t>{0, 1, 2, 3}));
    EXPECT_FALSE(capture.contains("Skipping frame"));
}

TEST_F(EaselCanvasViewTest, aRefusedDueFrameKeepsTheOldPicture) {
    oslog::Capture capture;
    auto c = easel(SaverTiming(60, 1));
    // With interval 1 frame 1 is due, so the refusal is the only reason to skip it. A second paint
    // would have turned the screen green; it stays red.
    c->refuse = {1};
    c->mtkView->draw();
    c->mtkView->draw();
    EXPECT_EQ(c->painted, (std::vector<std::int64_t>{0}));
    EXPECT_TRUE(capture.contains("Skipping frame #1"));
    EXPECT_EQ(screen(*c), red);
}

TEST_F(EaselCanvasViewTest, aSizeChangeMakesANewEaselAndAnInitialFrame) {
    auto c = easel(SaverTiming(60, 1));
    c->mtkView->draw();
    // Keeping this reference holds the old texture alive, so the new one cannot land at the same
    // address and pass for it in the comparison.
    auto old = c->theEaselCanvasTexture;
    c->mtkView->setBackingScaleFactor(2);
    // One size came when the canvas was made, the other from the scale change: 8 points at scale 2
    // give 16 pixels.
    ASSERT_EQ(c->sizes.size(), 2u);
    EXPECT_NE(c->theEaselCanvasTexture, old);
    EXPECT_EQ(c->theEaselCanvasTexture->width(), 16u);
    c->mtkView->draw();
    // The frame number runs on to 1 after the change; only the initial flag starts over, because
    // the new easel has no picture yet.
    EXPECT_EQ(c->nextUps.back(), (std::pair<std::int64_t, bool>{1, true}));
}

TEST_F(EaselCanvasViewTest, screenshotsAreTheEaselAtDrawableSize) {
    auto c = easel(SaverTiming(60, 3), {0, 0, 5, 3});
    c->mtkView->draw();  // paints red
    c->mtkView->draw();  // skipped
    std::mutex mutex;
    std::condition_variable done;
    cg::ImagePtr image;
    // The answer may come on another thread, hence the mutex and the condition. The lock below is
    // taken only after the request, since a callback running on this thread while the lock was
    // held would block forever.
    c->cv_cgImageForScreenshot([&](cg::ImagePtr i) {
        std::lock_guard lock(mutex);
        image = std::move(i);
        done.notify_all();
    });
    std::unique_lock lock(mutex);
    // The predicate also covers an answer that arrived before the wait began. A null image does
    // not end the wait, so it shows up as a failure after ten seconds.
    ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return image != nullptr; }));
    EXPECT_EQ(image->width(), 5);
    EXPECT_EQ(image->height(), 3);
    // The last pixel of the 5 by 3 picture, which proves the image is filled to its far corner.
    EXPECT_EQ(image->pixel(4, 2), red);
}

TEST_F(EaselCanvasViewTest, aViewWithoutPixelsWaitsForASize) {
    // A canvas whose view is not laid out yet must not stop the process.
    auto c = easel(SaverTiming(60, 1), {0, 0, 0, 0});
    EXPECT_EQ(c->theEaselCanvasTexture, nullptr);
    bool answered = false;
    // With no easel to read, the answer is null and comes before the call returns, so a plain bool
    // is enough here.
    c->cv_cgImageForScreenshot([&](cg::ImagePtr i) {
        answered = true;
        EXPECT_EQ(i, nullptr);
    });
    EXPECT_TRUE(answered);
    c->mtkView->draw();
    EXPECT_TRUE(c->painted.empty());
    // Giving the view pixels creates the easel, and painting starts with the next draw. The
    // earlier draw without an easel painted nothing.
    c->setFrameSize({4, 4});
    ASSERT_NE(c->theEaselCanvasTexture, nullptr);
    c->mtkView->draw();
    EXPECT_EQ(c->painted.size(), 1u);
}

// Paints a picture whose every pixel differs, from a buffer of bgra bytes.
class PatternEasel : public EaselCanvasView {
public:
    PatternEasel(cg::Rect frame, emojis::EmojiManagers managers)
        : EaselCanvasView(frame, CanvasViewType::screenSaverRegular, "TestEasel", std::move(managers), std::nullopt,
                          SaverTiming(60, 1), emojis::Brand("Apple"), std::make_shared<savertest::RecordingProvider>()) {}

    // The casts wrap modulo 256. For x 36 and y 22, red is 252 + 22 = 274, stored as 18; green is
    // 286, stored as 30; blue is 36 xor 66 = 102. The painter and the check share this function,
    // so they cannot drift apart.
    static cg::PixelRGBA expected(std::size_t x, std::size_t y) {
        return {std::uint8_t(x * 7 + y), std::uint8_t(y * 13), std::uint8_t(x ^ (y * 3)), 255};
    }
    void easel_draw(const std::shared_ptr<mtl::Texture>& into, mtl::CommandBuffer& commandBuffer, std::int64_t,
                    bool) override {
        const std::size_t w = into->width(), h = into->height();
        std::vector<std::uint8_t> bytes(w * h * 4);
        for (std::size_t y = 0; y < h; ++y)
            for (std::size_t x = 0; x < w; ++x) {
                const auto p = expected(x, y);
                std::uint8_t* b = &bytes[(y * w + x) * 4];
                // The easel's format is bgra8Unorm, so blue comes first in memory although the
                // pixel struct is filled red first.
                b[0] = p.b, b[1] = p.g, b[2] = p.r, b[3] = p.a;
            }
        auto buffer = into->device()->makeBuffer(bytes.data(), bytes.size(), mtl::storageModeManaged);
        auto blit = commandBuffer.makeBlitCommandEncoder();
        // The rows are packed without padding: w * 4 bytes a row and w * h * 4 for the picture, so
        // 148 and 3404 bytes at 37 by 23.
        blit->copyFromBuffer(buffer, 0, w * 4, w * h * 4, {w, h, 1}, into, 0, 0, {0, 0, 0});
        // A command buffer takes one open encoder at a time, so this one must be closed before the
        // canvas encodes its copy to the screen.
        blit->endEncoding();
    }
};

TEST_F(EaselCanvasViewTest, theScreenIsTheEaselPixelForPixel) {
    auto c = makeCanvas<PatternEasel>(cg::Rect{0, 0, 37, 23}, *managers_);
    c->mtkView->draw();
    auto image = c->mtkView->presentedImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(image->width(), 37);
    ASSERT_EQ(image->height(), 23);
    // Mismatches are counted and checked once, so a shifted or flipped picture gives one failure
    // instead of up to 851.
    int wrong = 0;
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 37; ++x)
            if (!(image->pixel(x, y) == PatternEasel::expected(std::size_t(x), std::size_t(y)))) ++wrong;
    EXPECT_EQ(wrong, 0);
}

TEST_F(EaselCanvasViewTest, theCanvasHasNoDepthBuffer) {
    auto c = easel(SaverTiming(60, 1));
    c->mtkView->draw();
    EXPECT_EQ(c->mtkView->depthStencilPixelFormat(), mtl::PixelFormat::invalid);
    EXPECT_EQ(c->mtkView->depthStencilTexture(), nullptr);
}

TEST_F(EaselCanvasViewTest, anEaselOfAnotherSizeIsStretchedOverTheScreen) {
    auto c = easel(SaverTiming(60, 1));
    auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, 4, 3, false);
    d.storageMode = mtl::StorageMode::managed;
    // The easel is both cleared as a render target and read when it is copied to the screen, so it
    // needs both usages.
    d.usage = mtl::textureUsageShaderRead | mtl::textureUsageRenderTarget;
    c->theEaselCanvasTexture = c->mtkView->device()->makeTexture(d);
    c->mtkView->draw();  // paints the small easel red
    auto image = c->mtkView->presentedImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixel(0, 0), red);
    // The easel is 4 by 3 and the screen 8 by 6. A copy without scaling would cover only a part of
    // the screen and could not reach this last pixel.
    EXPECT_EQ(image->pixel(7, 5), red);
}

TEST_F(EaselCanvasViewTest, aDrawIntervalBelowOneStops) {
    // The statement dies in a child process, so the remaining tests still run.
    EXPECT_DEATH(easel(SaverTiming(60, 0)), "draw interval must be at least 1");
}

}  // namespace
}  // namespace saver
