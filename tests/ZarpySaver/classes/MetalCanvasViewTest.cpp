// The Metal canvas's frame loop: frame numbers, object buffers, the emoji feed around
// the model step, at most three frames in flight, the no-drawable path, pausing, the
// info label, screenshots and the canvas keys.
#include "ZarpySaver/classes/MetalCanvasView.h"

#include "tests/ZarpySaver/support/TestManagers.h"

#include "Emojis/MtlEmojiBrandTextureBundle.h"
#include "Emojis/TypeManager.h"
#include "tests/ZarpySaver/support/SaverGpu.h"

#include "foundation/Clock.h"
#include "foundation/OSLog.h"
#include "metal/Metal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>

namespace saver {
namespace {

// Clears the frame to the background and records what the loop hands over.
class RecordingCanvas : public MetalCanvasView {
public:
    // The base subobject is built before the provider member, so p is still full when it is handed
    // on and is moved from only afterwards. The 64 passed on is the object buffer length that the
    // first test reads back.
    RecordingCanvas(cg::Rect frame, emojis::EmojiManagers managers, std::shared_ptr<savertest::RecordingProvider> p,
                    std::optional<int> fps)
        : MetalCanvasView(frame, CanvasViewType::screenSaverRegular, "TestMode", std::move(managers), 64,
                          MetalCanvasViewSettings{emojis::Brand("NotoEmoji"), std::nullopt}, p, fps),
          provider(std::move(p)) {}

    // Numbers can repeat here: a frame that also makes a screenshot steps the model twice with the
    // same number.
    bool mcv_updateModel(std::int64_t n) override {
        updated.push_back(n);
        return true;
    }
    // Ending an encoder without any draw call still runs the pass's load action, and that alone
    // clears the frame to the background the pixel checks look for. The hook runs before the
    // encoder is made and while the command buffer is uncommitted, so it can still add handlers to
    // it.
    void mcv_doEncoding(mtl::CommandBuffer& commandBuffer, const std::shared_ptr<mtl::RenderPassDescriptor>& pass,
                        const std::shared_ptr<mtl::Buffer>& buffer, std::int64_t n) override {
        encodedBuffers.push_back(buffer.get());
        encodedFrames.push_back(n);
        if (onEncode) onEncode(commandBuffer, n);
        commandBuffer.makeRenderCommandEncoder(*pass)->endEncoding();
    }
    // A virtual call made while the base is being constructed would not reach this override. The
    // one size recorded at creation therefore has to be sent after the constructor has returned.
    void mcv_drawableSizeWillChange(cg::Size size) override { sizes.push_back(size); }
    // Brand names are copied instead of holding on to the bundles, which are only borrowed for the
    // call. The base still gets the call, so its own handling of the change stays in effect.
    void mcv_brandEmojiTextureBundleDidChange(const emojis::MtlEmojiBrandTextureBundle& previous,
                                              const emojis::MtlEmojiBrandTextureBundle& bound) override {
        bundleChanges.emplace_back(previous.brand().name(), bound.brand().name());
        MetalCanvasView::mcv_brandEmojiTextureBundleDidChange(previous, bound);
    }
    // The call is noted first and then passed to the base, which keeps the real label working for
    // the tests that read its text.
    void _uidateInfoLabel(std::int64_t n, bool initial) override {
        labelRefreshes.emplace_back(n, initial);
        MetalCanvasView::_uidateInfoLabel(n, initial);
    }

    std::vector<std::int64_t> updated, encodedFrames;
    // Kept as plain addresses and compared for identity, not dereferenced, so it does not matter
    // whether a buffer outlives its frame.
    std::vector<const mtl::Buffer*> encodedBuffers;
    std::vector<cg::Size> sizes;
    std::vector<std::pair<std::int64_t, bool>> labelRefreshes;
    std::vector<std::pair<std::string, std::string>> bundleChanges;
    // Empty unless a test sets it, and checked before the call.
    std::function<void(mtl::CommandBuffer&, std::int64_t)> onEncode;
    std::shared_ptr<savertest::RecordingProvider> provider;
};

class MetalCanvasViewTest : public testing::Test {
protected:
    // The managers sit behind a pointer because they are made here, after the GPU requirement, and
    // not with the fixture object. Each test gets a fresh set.
    void SetUp() override {
        SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
        managers_ = std::make_unique<emojis::EmojiManagers>(savertest::makeTestManagers());
    }
    // Each canvas gets a provider of its own, so calls recorded for one do not mix with another's.
    // Without a rate the view keeps its default.
    std::shared_ptr<RecordingCanvas> canvas(cg::Rect frame = {0, 0, 16, 12}, std::optional<int> fps = std::nullopt) {
        return makeCanvas<RecordingCanvas>(frame, *managers_, std::make_shared<savertest::RecordingProvider>(), fps);
    }
    // Waits until every command buffer committed so far has completed.
    static void drain(MetalCanvasView& c) {
        // Buffers of one queue run in the order they are committed, so when this empty one is done
        // the earlier ones are too. It has to come from the canvas's own queue; a buffer of
        // another queue would say nothing about the frames.
        auto b = c.commandQueue->makeCommandBuffer();
        b->commit();
        b->waitUntilCompleted();
    }
    std::unique_ptr<emojis::EmojiManagers> managers_;
};

TEST_F(MetalCanvasViewTest, isMadeLikeTheSaverExpects) {
    auto c = canvas();
    // A paused view still renders when draw is called directly. The tests rely on this to step
    // frames one at a time without a timer.
    EXPECT_TRUE(c->mtkView->isPaused());
    EXPECT_FALSE(c->isRunning());
    EXPECT_EQ(c->mtkView->depthStencilPixelFormat(), mtl::PixelFormat::depth32Float);
    EXPECT_EQ(c->mtkView->autoresizingMask, 18u);
    EXPECT_EQ(c->mtkView->preferredFramesPerSecond(), 60);  // the view's own default
    ASSERT_EQ(c->sizes.size(), 1u);                         // reported once at creation
    EXPECT_EQ(c->sizes[0].width, 16);
    EXPECT_EQ(c->brandEmojiTextureBundle->brand(), emojis::Brand("NotoEmoji"));
    EXPECT_EQ(c->transmitter->textureBundle(), c->brandEmojiTextureBundle);
    EXPECT_EQ(c->transmitter->ts().emojiProgressInterval,
              TransmitterSettings::noProgressSettings.emojiProgressInterval);
    for (const auto& b : c->objectBuffers) {
        EXPECT_EQ(b->length(), 64u);
        EXPECT_EQ(b->storageMode(), mtl::StorageMode::managed);
    }
    EXPECT_EQ(canvas({0, 0, 8, 8}, 25)->mtkView->preferredFramesPerSecond(), 25);
}

TEST_F(MetalCanvasViewTest, framesAdvanceThroughTheFeedAndTheRotatingBuffers) {
    auto c = canvas();
    // Four frames over three buffers make the rotation go round once: the expected order follows
    // (n + 1) % 3, which gives 1, 2, 0, 1 for frames 0 to 3.
    for (int i = 0; i < 4; ++i) c->mtkView->draw();
    // The GPU averages and the presented image depend on finished command buffers, so they are
    // read only after this wait.
    drain(*c);
    // The counter holds the number the next frame will get, hence 4 after frames 0 to 3.
    EXPECT_EQ(c->frameCounter77, 4);
    EXPECT_EQ(c->updated, (std::vector<std::int64_t>{0, 1, 2, 3}));
    // The first frame takes buffer 1, then 2, then 0.
    const std::vector<const mtl::Buffer*> expected{c->objectBuffers[1].get(), c->objectBuffers[2].get(),
                                                   c->objectBuffers[0].get(), c->objectBuffers[1].get()};
    EXPECT_EQ(c->encodedBuffers, expected);
    ASSERT_FALSE(c->labelRefreshes.empty());
    EXPECT_EQ(c->labelRefreshes[0], (std::pair<std::int64_t, bool>{0, true}));
    auto a = c->averages();
    EXPECT_EQ(a.updating.count, 4);
    EXPECT_EQ(a.encoding.count, 4);
    EXPECT_EQ(a.gpu.count, 4);
    auto image = c->mtkView->presentedImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixel(0, 0), (cg::PixelRGBA{0, 0, 0, 255}));  // cleared to the black background
}

TEST_F(MetalCanvasViewTest, neverMoreThanThreeFramesInFlight) {
    // Frame n's GPU work waits until frames up to n + 2 are encoded, so the loop runs as
    // far ahead as its slots allow. In flight: the frame being encoded plus the presented
    // frames that have not completed (a drawable goes back before the slot does).
    constexpr std::int64_t frames = 30;
    // These are declared before the canvas so that they outlive it: the scheduled handlers refer
    // to the mutex, the condition and the count from outside this function's own flow.
    std::mutex mutex;
    std::condition_variable changed;
    std::int64_t encoded = 0;
    int maxInFlight = 0;
    auto c = canvas();
    // The canvas pointer is captured by reference. A copy inside onEncode would make the canvas
    // own itself and never be released.
    c->onEncode = [&](mtl::CommandBuffer& b, std::int64_t n) {
        b.addScheduledHandler([&, n](mtl::CommandBuffer&) {
            std::unique_lock lock(mutex);
            // Frame 0 waits for a count of 3, that is for frames 0, 1 and 2 to be encoded. The cap
            // at 30 is for the end: frames 28 and 29 would otherwise wait for counts of 31 and 32,
            // which are never reached, and the drain would hang.
            changed.wait(lock, [&] { return encoded >= std::min(n + 3, frames); });
        });
        maxInFlight = std::max(maxInFlight, c->mtkView->drawablesInFlight() + 1);
        // The waiting handler tests the count under this mutex. Raising it under the same lock
        // keeps the change from slipping in between the handler's test and its sleep, where the
        // wake-up would be lost.
        std::lock_guard lock(mutex);
        ++encoded;
        changed.notify_all();
    };
    for (std::int64_t i = 0; i < frames; ++i) c->mtkView->draw();
    drain(*c);
    EXPECT_EQ(c->frameCounter77, frames);
    // Equality checks both directions: a higher value would mean that the slots do not limit the
    // loop, a lower one that it does not run as far ahead as it may.
    EXPECT_EQ(maxInFlight, 3);
    EXPECT_EQ(c->mtkView->drawablesInFlight(), 0);
}

TEST_F(MetalCanvasViewTest, anEmptyViewSkipsFramesWithoutBlocking) {
    oslog::Capture capture;
    auto c = canvas({0, 0, 0, 0});
    // Were a skipped frame to keep its slot, the fourth draw would wait for one that no completion
    // gives back, and the test would hang here instead of failing.
    for (int i = 0; i < 6; ++i) c->mtkView->draw();  // more than the three slots
    // A frame without a drawable does not use up its number, and nothing is encoded for it.
    EXPECT_EQ(c->frameCounter77, 0);
    EXPECT_TRUE(c->encodedFrames.empty());
    EXPECT_TRUE(capture.contains("No drawable at frame number 0"));
    // The flag stays set, so the first frame that really gets a drawable is still treated as the
    // initial one.
    EXPECT_TRUE(c->flag_firstDraw);
}

TEST_F(MetalCanvasViewTest, pausingStopsTheFrameCallbacks) {
    dispatch::ManualClock clock;
    auto c = canvas({0, 0, 8, 8}, 10);
    clock.advance(1.0);
    EXPECT_EQ(c->frameCounter77, 0);  // made paused
    c->unpauseMe();
    EXPECT_FALSE(c->mtkView->isPaused());
    // One second at the canvas's rate of 10 makes exactly ten callbacks. The manual clock keeps
    // this independent of the machine's speed.
    clock.advance(1.0);
    EXPECT_EQ(c->frameCounter77, 10);
    c->pauseMe();
    // Another second passes with the view paused, and the count must not move.
    clock.advance(1.0);
    EXPECT_EQ(c->frameCounter77, 10);
    drain(*c);
}

// The two rates show both behaviours: at 30 the label is refreshed at multiples of 15, at 10 in
// every frame. Where between them the change happens is not fixed here.
TEST_F(MetalCanvasViewTest, labelRefreshesEveryFifteenthFrameUnlessTheRateIsLow) {
    for (auto [fps, expected] : {std::pair{30, std::vector<std::int64_t>{0, 15, 30}},
                                 std::pair{10, std::vector<std::int64_t>{0, 1, 2, 3}}}) {
        SCOPED_TRACE(fps);
        auto c = canvas({0, 0, 8, 8}, fps);
        // Frame numbers start at 0, so frame 30 is the 31st draw. With 30 draws the last refresh
        // would be missed.
        const int frames = fps == 30 ? 31 : 4;
        for (int i = 0; i < frames; ++i) c->mtkView->draw();
        drain(*c);
        std::vector<std::int64_t> refreshed;
        for (auto [n, initial] : c->labelRefreshes) refreshed.push_back(n);
        EXPECT_EQ(refreshed, expected);
    }
}

TEST_F(MetalCanvasViewTest, renderingDataShowsTheMeasurementsAfterD) {
    dispatch::ManualClock clock;
    // The low rate matters: at 10 the label is refreshed in every frame, so frame 1 already shows
    // in the text. The canvas stays paused, so advancing the clock moves the seconds without
    // drawing frames of its own.
    auto c = canvas({0, 0, 8, 8}, 10);
    EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::renderingData));
    c->mtkView->draw();
    clock.advance(1.0);
    c->mtkView->draw();
    drain(*c);
    // Mode code, averages, seconds since the first frame, frame number.
    const std::string text = c->infoLabel().text;
    EXPECT_FALSE(c->infoLabel().hidden);
    // Only the fixed parts around the averages are compared, since the measured times differ from
    // run to run. The end is exact: the clock moved by 1.0 between frame 0 and frame 1.
    EXPECT_TRUE(text.starts_with("TestMode|AVG CPU ")) << text;
    EXPECT_NE(text.find("|AVG GPU "), std::string::npos) << text;
    EXPECT_TRUE(text.ends_with("|1.0 secs|#1")) << text;
    EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::renderingData));
    // The second press switches the data off again. The label is looked at after one more frame,
    // not straight after the key.
    c->mtkView->draw();
    EXPECT_TRUE(c->infoLabel().hidden);
}

// The label is a text field over the Metal view, pinned to the lower right corner: it
// shows the label's text in the frames, grows leftwards with its text, hides when empty,
// and is laid out again only when its text changes.
TEST_F(MetalCanvasViewTest, theInfoLabelIsOnScreenInTheLowerRightCorner) {
    auto c = canvas({0, 0, 1280, 180});
    const auto& field = c->infoLabelField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->superview(), c->mtkView);
    EXPECT_TRUE(field->isHidden());
    EXPECT_FALSE(field->isEditable());
    EXPECT_FALSE(field->isBezeled());
    EXPECT_FALSE(field->drawsBackground());
    EXPECT_TRUE(field->isSelectable());
    EXPECT_FALSE(field->translatesAutoresizingMaskIntoConstraints());
    EXPECT_TRUE(field->wantsLayer);
    EXPECT_EQ(field->layerBackgroundColor, cg::Color::fromHex("F3C04E"));
    EXPECT_EQ(field->font().fontFeatures(), "tnum=1");
    EXPECT_EQ(field->font().pointSize(), 20);

    EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::renderingData));
    for (int i = 0; i < 2; ++i) c->mtkView->draw();
    drain(*c);
    EXPECT_FALSE(field->isHidden());
    EXPECT_EQ(field->stringValue(), c->infoLabel().text);
    EXPECT_NE(field->stringValue().find("AVG CPU "), std::string::npos);
    // View coordinates start at the lower left, so y = 0 is the bottom edge, while image rows
    // count from the top. The same corner is therefore pixel (1279, 179) of the 1280 by 180 image.
    const cg::Rect f = field->frame();
    EXPECT_EQ(f.origin.x + f.size.width, 1280);
    EXPECT_EQ(f.origin.y, 0);
    const auto image = c->mtkView->presentedImage();
    ASSERT_NE(image, nullptr);
    // The corner pixel has the field's background colour F3C04E, which shows that the label is
    // part of the presented frame and not just a view with the right frame rectangle.
    EXPECT_EQ(image->pixel(1279, 179), (cg::PixelRGBA{0xF3, 0xC0, 0x4E, 255}));
    EXPECT_EQ(image->pixel(0, 0), (cg::PixelRGBA{0, 0, 0, 255}));

    // Longer text: the right edge stays, the field grows leftwards, and beyond the
    // canvas's width upwards.
    c->triggerInfoLabelUpdate(1, std::vector<std::string>{"a much longer line than the frame number"});
    EXPECT_LT(field->frame().origin.x, f.origin.x);
    EXPECT_EQ(field->frame().origin.x + field->frame().size.width, 1280);
    // Twelve copies are too wide for one line. The width stops at the canvas's 1280, the text
    // wraps, and a height above 1.5 times the former one means that at least one line was added.
    c->triggerInfoLabelUpdate(1, std::vector<std::string>(12, "a much longer line than the frame number"));
    EXPECT_LE(field->frame().size.width, 1280);
    EXPECT_GT(field->frame().size.height, 1.5 * f.size.height);
    EXPECT_EQ(field->frame().origin.y, 0);

    // The same text again costs no layout.
    c->setFlag_drawRenderingData(false);
    c->setFlag_drawVersionInfo(true);
    c->triggerInfoLabelUpdate(2, std::nullopt);
    // Drawing the field here lets the layout for the new text happen before the counter is read.
    // The loop draws again each time, so a needless layout would be counted and not just left
    // pending.
    field->contentImage(1);
    const auto layouts = field->layoutCount();
    for (int i = 0; i < 3; ++i) {
        c->triggerInfoLabelUpdate(3 + i, std::nullopt);
        field->contentImage(1);
    }
    EXPECT_EQ(field->layoutCount(), layouts);

    // With both flags off there is no text left, and the empty label hides its field.
    c->setFlag_drawVersionInfo(false);
    c->triggerInfoLabelUpdate(9, std::nullopt);
    EXPECT_TRUE(field->isHidden());
    EXPECT_EQ(field->stringValue(), "");
}

TEST_F(MetalCanvasViewTest, resetAveragesStartsTheMeansAgain) {
    auto c = canvas();
    for (int i = 0; i < 3; ++i) c->mtkView->draw();
    // The frames must be finished before the reset, or a late completion could add its GPU time to
    // the fresh averages.
    drain(*c);
    EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::resetAverages));
    auto a = c->averages();
    EXPECT_EQ(a.updating.count + a.encoding.count + a.gpu.count, 0);
    c->mtkView->draw();
    drain(*c);
    // One frame after the reset gives a count of 1; means that had been carried on would give 4.
    EXPECT_EQ(c->averages().gpu.count, 1);
}

TEST_F(MetalCanvasViewTest, keysStepBrandsWithWrapAndSacks) {
    auto c = canvas();  // NotoEmoji
    const auto& brands = managers_->tm()->brands();
    ASSERT_EQ(brands.size(), 3u);
    // A missing brand would give the end position, 3, which the next check stops before it is used
    // as an index.
    const auto at = std::size_t(std::find(brands.begin(), brands.end(), emojis::Brand("NotoEmoji")) - brands.begin());
    ASSERT_LT(at, 3u);
    // Three steps over three brands lead back to the start. With the brand at index 1, the steps
    // reach indices 2, 0 and 1.
    for (std::size_t step = 1; step <= 3; ++step) {
        SCOPED_TRACE(step);
        EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::nextBrand));
        EXPECT_EQ(c->brandEmojiTextureBundle->brand(), brands[(at + step) % 3]);  // wraps after the last
        EXPECT_EQ(c->transmitter->textureBundle(), c->brandEmojiTextureBundle);  // the feed numbers in it
    }
    // The hook hears of every change, from the previous brand to the bound one.
    ASSERT_EQ(c->bundleChanges.size(), 3u);
    for (std::size_t step = 0; step < 3; ++step)
        EXPECT_EQ(c->bundleChanges[step], std::make_pair(brands[(at + step) % 3].name(), brands[(at + step + 1) % 3].name()));
    EXPECT_TRUE(c->cv_canvasKeyPressed(CanvasKey::nextSack));
    EXPECT_EQ(c->provider->calls.back(), "next sack");
    // Keys the canvas does not handle return false, unlike the brand and sack keys above.
    EXPECT_FALSE(c->cv_canvasKeyPressed(CanvasKey::orientation));
    EXPECT_FALSE(c->cv_canvasKeyPressed(CanvasKey::digit3));
}

TEST_F(MetalCanvasViewTest, screenshotsRenderOffscreenInTheNextFrame) {
    auto c = canvas({0, 0, 6, 4});
    std::mutex mutex;
    std::condition_variable done;
    cg::ImagePtr image;
    bool firstCalled = false;
    // Only one request can be pending. This one is still unserved when the next line asks again,
    // so its handler is dropped without a call.
    c->cv_cgImageForScreenshot([&](cg::ImagePtr) { firstCalled = true; });
    c->cv_cgImageForScreenshot([&](cg::ImagePtr i) {
        std::lock_guard lock(mutex);
        image = std::move(i);
        done.notify_all();
    });
    // One draw does both passes: first the offscreen one for the screenshot, then the ordinary
    // frame.
    c->mtkView->draw();
    {
        std::unique_lock lock(mutex);
        // The predicate also covers an image that arrived before the wait began, when the
        // notification has already passed. The time limit turns a missing image into a failure
        // instead of a hang.
        ASSERT_TRUE(done.wait_for(lock, std::chrono::seconds(10), [&] { return image != nullptr; }));
    }
    EXPECT_FALSE(firstCalled);  // replaced by the second request
    EXPECT_EQ(image->width(), 6);
    EXPECT_EQ(image->height(), 4);
    // The model was stepped twice with the same number; the screenshot pass has a buffer
    // of its own, never one of the three frame buffers.
    EXPECT_EQ(c->updated, (std::vector<std::int64_t>{0, 0}));
    ASSERT_EQ(c->encodedBuffers.size(), 2u);
    for (const auto& b : c->objectBuffers) EXPECT_NE(c->encodedBuffers[0], b.get());
    // The frame still takes buffer 1, as a first frame does without a screenshot, so the extra
    // pass does not advance the rotation.
    EXPECT_EQ(c->encodedBuffers[1], c->objectBuffers[1].get());
    // The request is cleared once it is served; otherwise the following frame would make another
    // screenshot.
    EXPECT_FALSE(c->flag_makeScreenshotCompletionHandler);
}

TEST_F(MetalCanvasViewTest, aScreenshotWaitsForAFrameWithADrawable) {
    auto c = canvas({0, 0, 0, 0});
    c->cv_cgImageForScreenshot([](cg::ImagePtr) {});
    c->mtkView->draw();
    // The draw had no drawable, so the request is kept for a later frame and not dropped.
    EXPECT_TRUE(c->flag_makeScreenshotCompletionHandler != nullptr);
}

TEST_F(MetalCanvasViewTest, sizeChangesReachTheModeAndMarkTheNextFrameInitial) {
    auto c = canvas({0, 0, 16, 12}, 10);
    c->mtkView->draw();
    // Sizes are reported in pixels: the width of 16 points becomes 32 at a scale of 2, though the
    // view's frame is unchanged.
    c->mtkView->setBackingScaleFactor(2);
    ASSERT_EQ(c->sizes.size(), 2u);
    EXPECT_EQ(c->sizes[1].width, 32);
    EXPECT_TRUE(c->flag_firstDraw);
    c->mtkView->draw();
    drain(*c);
    // The frame after the change is marked initial again, but numbering goes on at 1 and does not
    // restart.
    EXPECT_EQ(c->labelRefreshes.back(), (std::pair<std::int64_t, bool>{1, true}));
}

}  // namespace
}  // namespace saver
