// The Speckle mode: its size mixes, the renderer's placement, transform and GPU pass,
// the canvas's timing, laps and mirroring key, and how the description reads the stored
// lines or a random preset.
#include "ZarpySaver/classes/savers/speckle/SizeDistribution.h"
#include "ZarpySaver/classes/savers/speckle/SpeckleCanvasView.h"
#include "ZarpySaver/classes/savers/speckle/SpeckleRenderer.h"
#include "ZarpySaver/classes/savers/speckle/Speckle_ScreenSaverDescription.h"

#include "tests/ZarpySaver/support/SaverGpu.h"
#include "tests/ZarpySaver/support/TestManagers.h"
#include "tests/support/TestSupport.h"

#include "Emojis/Metal/MetalHelper.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/grids/RandomSource.h"

#include "foundation/OSLog.h"
#include "metal/Metal.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <set>

namespace saver {
namespace {

TEST(SizeDistributionTest, namesSevenMixesWithTheirTotals) {
    const std::vector<std::pair<std::string, std::int64_t>> expected{
        {"OnlyTiny", 200},           {"OnlyRegular", 200},          {"OnlyLarge", 200},
        {"OnlyExtraLarge", 200},     {"ManySmall,SomeRegular", 220}, {"ManyRegular,FewLarge", 106},
        {"Small,Medium,Large,XtraLarge", 336},
    };
    const auto& all = SizeDistribution::theGoodSdValues();
    ASSERT_EQ(all.size(), expected.size());
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i].code(), expected[i].first);
        EXPECT_EQ(all[i].totalCount(), expected[i].second);
        // The index map has one slot for each unit of count, so its length equals the total.
        EXPECT_EQ(std::int64_t(all[i].indexMap().size()), expected[i].second);
    }
    const auto& map = SizeDistribution::manySmall_SomeRegular().indexMap();
    // 20 of the 220 slots hold index 1, so a slot picked evenly lands there about 9 times in 100.
    // The slots follow the order of the mix, with index 0 at the front and 1 at the back.
    EXPECT_EQ(std::count(map.begin(), map.end(), 1), 20);
    EXPECT_EQ(map.front(), 0);
    EXPECT_EQ(map.back(), 1);
}

TEST(SizeDistributionTest, drawsSizesByWeightAndWithinRanges) {
    // A fixed seed keeps the counts below the same on every run.
    qm::ScopedRandomSource seeded(11);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(SizeDistribution::onlyRegular().drawSize(), 96);
        EXPECT_EQ(SizeDistribution::onlyExtraLarge().drawSize(), 800);
        const auto large = SizeDistribution::onlyLarge().drawSize();
        EXPECT_GE(large, 160);
        EXPECT_LE(large, 200);
    }
    std::map<std::int64_t, int> counts;
    // A hundred draws for each of the mix's 336 units of count, so an expected tally is the size's
    // count times 100.
    const int draws = 33600;
    for (int i = 0; i < draws; ++i) ++counts[SizeDistribution::small_Medium_Large_XtraLarge().drawSize()];
    // Each entry of this mix has one fixed size, so four entries give four keys. A range would
    // scatter over more.
    EXPECT_EQ(counts.size(), 4u);
    // 3 in 336 each: 300 expected, far from 0 and from the 3000 of the medium size.
    EXPECT_NEAR(counts[160], 300, 80);
    EXPECT_NEAR(counts[480], 300, 80);
    EXPECT_NEAR(counts[80], 3000, 250);
}

TEST(SizeDistributionTest, refusesNegativeCountsAndEmptyOrBackwardMixes) {
    // Each of these ends the process, and EXPECT_DEATH runs the statement in a child process, so
    // the test itself goes on. The text must match what the child writes to standard error.
    EXPECT_DEATH(SizeDistribution("bad", {{10, std::nullopt, -1}}), "count must not be negative");
    EXPECT_DEATH(SizeDistribution("none", {{10, std::nullopt, 0}}).drawSize(), "positive total count");
    EXPECT_DEATH(SizeDistribution("backward", {{50, 40, 1}}).drawSize(), "lowerBound <= upperBound");
}

TEST(SpeckleRendererTest, placesSpecksInsideOrOverhangingByATenth) {
    qm::ScopedRandomSource seeded(3);
    for (int i = 0; i < 500; ++i) {
        auto p = SpeckleRenderer::place(100, 500, 300);
        // The arguments are the size and the half width and half height. Half of 100 is 50, so x
        // stays within 500 − 50 = 450 and y within 300 − 50 = 250.
        EXPECT_LE(std::abs(p.x), 450);
        EXPECT_LE(std::abs(p.y), 250);
        // Wider than the half texture: centred on that axis.
        EXPECT_EQ(SpeckleRenderer::place(100, 40, 300).x, 0);
        // Above 160 the half extent is 0.4 of the size.
        auto big = SpeckleRenderer::place(200, 500, 300);
        // 0.4 × 200 = 80 leaves 500 − 80 = 420. The speck reaches 100 from its centre, so it can
        // hang over the edge by 20, a tenth of its size.
        EXPECT_LE(std::abs(big.x), 420);
        // 800 is still placed at random; only larger specks sit on the centre.
        auto huge = SpeckleRenderer::place(801, 500, 300);
        EXPECT_EQ(huge.x, 0);
        EXPECT_EQ(huge.y, 0);
    }
    bool moved = false;
    // At 800 the half extent is 320, which leaves 180 either way on a half texture of 500. One
    // position off the centre in 50 is enough.
    for (int i = 0; i < 50; ++i) moved = moved || SpeckleRenderer::place(800, 500, 500).x != 0;
    EXPECT_TRUE(moved);
}

// A bundle of flat opaque slices, one per identifier U+1F600 + i.
std::shared_ptr<emojis::MtlEmojiBrandTextureBundle> flatBundle(int count) {
    auto device = savertest::gpuDevice();
    // Each slice is opaque white whatever its index, so whitePixels can count the area the specks
    // cover.
    auto provider = [](std::int64_t) {
        return cg::Image::make(160, 160, std::vector<std::uint8_t>(160 * 160 * 4, 255));
    };
    auto tuple = emojis::MetalHelper::create2DTextureArray_cgImages(device, {160, 160}, false, nullptr, count, provider);
    std::vector<emojis::EmojiIdentifier> eids;
    // Pushed in slice order starting at U+1F600, which is the emoji FixedProvider hands out.
    for (int i = 0; i < count; ++i) eids.emplace_back(std::vector<std::uint32_t>{0x1F600u + std::uint32_t(i)});
    return std::make_shared<emojis::MtlEmojiBrandTextureBundle>(tuple.textures, emojis::Brand("Flat"), eids,
                                                                std::unordered_set<emojis::EmojiIdentifier>{});
}

// Hands out the same emoji each time, the first one in flatBundle, and counts the calls. A test
// can then read off how many specks were placed and how often the sack was switched.
class FixedProvider : public EmojiProvider {
public:
    emojis::EmojiIdentifier nextEmojiIdentifier() override {
        ++taken;
        return emojis::EmojiIdentifier(std::vector<std::uint32_t>{0x1F600});
    }
    emojis::EmojiIdentifier queue0EmojiIdentifier() override {
        return emojis::EmojiIdentifier(std::vector<std::uint32_t>{0x1F600});
    }
    void advanceToNextEmoji() override {}
    void advanceToNextSack() override { ++sacks; }
    int taken = 0, sacks = 0;
};

// Turns the callback of makeCgImage into a blocking call. The result is null when no picture
// arrives within 20 seconds or when the callback itself delivers null.
cg::ImagePtr readBack(const std::shared_ptr<mtl::Texture>& texture, mtl::CommandQueue& queue) {
    std::mutex mutex;
    std::condition_variable done;
    cg::ImagePtr image;
    // Kept apart from the image, because a null picture is also an answer and should end the wait.
    bool called = false;
    makeCgImage(texture, queue, 0, [&](cg::ImagePtr i) {
        std::lock_guard lock(mutex);
        image = std::move(i);
        called = true;
        done.notify_all();
    });
    std::unique_lock lock(mutex);
    // The predicate covers a callback that ran before the wait began, as well as wake-ups without
    // a notification.
    done.wait_for(lock, std::chrono::seconds(20), [&] { return called; });
    return image;
}

std::size_t whitePixels(const cg::Image& image) {
    std::size_t n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == cg::PixelRGBA{255, 255, 255, 255}) ++n;
    return n;
}

class SpeckleGpuTest : public testing::Test {
protected:
    void SetUp() override {
        SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
        device_ = savertest::gpuDevice();
        library_ = device_->makeLibrary(bvtest::sourceDir() / "resources/bundle/shaders");
        queue_ = device_->makeCommandQueue();
        auto d = mtl::TextureDescriptor::texture2DDescriptor(mtl::PixelFormat::bgra8Unorm, 400, 300, false);
        d.storageMode = mtl::StorageMode::managed;
        d.usage = mtl::textureUsageShaderRead | mtl::textureUsageRenderTarget;
        texture_ = device_->makeTexture(d);
    }
    // Records one draw into the shared texture and waits for the GPU. The next draw or read-back
    // therefore sees a finished picture.
    void drawOnce(SpeckleRenderer& r, bool initial, const emojis::MtlEmojiBrandTextureBundle& bundle) {
        auto commands = queue_->makeCommandBuffer();
        r.draw(texture_, *commands, 0, initial, bundle, false);
        // The commit has to come before the wait, since a buffer that was never committed does not
        // complete.
        commands->commit();
        commands->waitUntilCompleted();
    }
    std::shared_ptr<mtl::Device> device_;
    std::shared_ptr<mtl::Library> library_;
    std::shared_ptr<mtl::CommandQueue> queue_;
    std::shared_ptr<mtl::Texture> texture_;
};

TEST_F(SpeckleGpuTest, addsSpecksOfTheirSizeAndClearsOnlyOnTheInitialDraw) {
    qm::ScopedRandomSource seeded(5);
    auto provider = std::make_shared<FixedProvider>();
    SpeckleRenderer::Settings s;
    // One instance a draw, so each call to drawOnce takes one emoji and adds one speck.
    s.instancesPerDraw = 1;
    s.sizeDistribution = SizeDistribution::onlyRegular();
    SpeckleRenderer r(device_, library_, 3, s, ModelledColor{cg::Color(0, 0, 0, 1)}, provider);
    // One buffer for each of the three flights asked for in the constructor.
    ASSERT_EQ(r.objectBuffers().size(), 3u);
    EXPECT_EQ(r.objectBuffers()[0]->length(), 96u);
    auto bundle = flatBundle(4);

    drawOnce(r, true, *bundle);
    auto one = readBack(texture_, *queue_);
    ASSERT_NE(one, nullptr);
    // One unturned speck of 96 × 96 pixels, give or take its edges.
    EXPECT_NEAR(double(whitePixels(*one)), 96.0 * 96.0, 2 * 96.0 + 1);
    // The corner still shows the clear colour. A speck could land close to it, so this relies on
    // the seeded position.
    EXPECT_EQ(one->pixel(0, 0), (cg::PixelRGBA{0, 0, 0, 255}));

    drawOnce(r, false, *bundle);
    drawOnce(r, false, *bundle);
    // Only more white is required, not three times as much, because the new specks may overlap the
    // first.
    EXPECT_GT(whitePixels(*readBack(texture_, *queue_)), whitePixels(*one));
    // Three draws over three flights bring the index round to 0 again.
    EXPECT_EQ(r.fl_currentFlightIndex, 0);

    drawOnce(r, true, *bundle);
    // Back to the area of one speck, so the initial draw removed the earlier ones. The slack of
    // 193 is exactly what 97 × 97 has over 96 × 96, one more row and column.
    EXPECT_NEAR(double(whitePixels(*readBack(texture_, *queue_))), 96.0 * 96.0, 2 * 96.0 + 1);
    // Four draws of one instance each have taken one emoji each, whether or not they cleared.
    EXPECT_EQ(provider->taken, 4);
}

TEST_F(SpeckleGpuTest, anEmojiTheBundleLacksLeavesNoMark) {
    auto provider = std::make_shared<FixedProvider>();
    SpeckleRenderer::Settings s;
    s.sizeDistribution = SizeDistribution::onlyRegular();
    SpeckleRenderer r(device_, library_, 3, s, ModelledColor{cg::Color(0, 0, 0, 1)}, provider);
    // This bundle has no textures and no identifiers, while the provider still hands out its
    // emoji. The clear is black, so any white pixel would have to come from a speck.
    const emojis::MtlEmojiBrandTextureBundle empty({}, emojis::Brand("None"), {}, {});
    drawOnce(r, true, empty);
    EXPECT_EQ(whitePixels(*readBack(texture_, *queue_)), 0u);
}

TEST(SpeckleRendererTest, quadsTurnThenScaleThenMove) {
    SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
    auto device = savertest::gpuDevice();
    auto library = device->makeLibrary(bvtest::sourceDir() / "resources/bundle/shaders");
    SpeckleRenderer r(device, library, 3, {}, ModelledColor{cg::Color(0, 0, 0, 1)}, std::make_shared<FixedProvider>());
    // The position is (10, 20), the scales are −0.5 and 0.5, the turn is 90 degrees and the emoji
    // number 7. A scale of 0.5 stretches the unit quad to 80, so a corner at 0.5 ends up 40 from
    // the centre. The negative x scale mirrors.
    const auto q = r.quad_factory(10, 20, -0.5f, 0.5f, 90, 7);
    EXPECT_EQ(q.emojiNumber, 7);
    EXPECT_EQ(q.textureNumber, 0);
    EXPECT_EQ(q.color, (simd::float4{0, 0, 0, 0}));
    // The corner (0.5, 0) turns to (0, 0.5), scales to (0, 40) and moves to (10, 60).
    const auto corner = q.transform * simd::float4{0.5f, 0, 0, 1};
    EXPECT_NEAR(corner.x, 10, 1e-4);
    EXPECT_NEAR(corner.y, 60, 1e-4);
    // Mirrored: (0, 0.5) turns to (-0.5, 0) and the negative x scale makes it +40.
    const auto other = q.transform * simd::float4{0, 0.5f, 0, 1};
    // The order shows here: scaling first would send (0, 0.5) to (0, 40) and turning that to (−40,
    // 0), which gives x = −30 instead of 50.
    EXPECT_NEAR(other.x, 50, 1e-4);
    EXPECT_NEAR(other.y, 20, 1e-4);
}

class SpeckleCanvasTest : public testing::Test {
protected:
    void SetUp() override {
        SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
        managers_ = std::make_unique<emojis::EmojiManagers>(savertest::makeTestManagers());
    }
    std::shared_ptr<SpeckleCanvasView> canvas(SpeckleCanvasView::Settings s) {
        // Each call replaces the provider, so the counters belong to the canvas made last.
        provider_ = std::make_shared<FixedProvider>();
        return makeCanvas<SpeckleCanvasView>(cg::Rect{0, 0, 64, 48}, CanvasViewType::screenSaverRegular, "Speckle",
                                             *managers_, std::move(s), provider_);
    }
    std::unique_ptr<emojis::EmojiManagers> managers_;
    std::shared_ptr<FixedProvider> provider_;
};

TEST_F(SpeckleCanvasTest, drawsOneSpeckAFrameBelowSixtyAndMoreAboveIt) {
    struct Case {
        std::int64_t eps, fps, specks;
    };
    // Below 60 the frame rate drops to the emoji rate with one speck a frame. Above it the rate
    // stays at 60 and the specks grow: 2400 / 60 = 40 and 180000 / 60 = 3000.
    for (const auto& c : {Case{12, 12, 1}, Case{60, 60, 1}, Case{120, 60, 2}, Case{2400, 60, 40}, Case{180000, 60, 3000}}) {
        SCOPED_TRACE(c.eps);
        SpeckleCanvasView::Settings s{emojis::Brand("Apple")};
        s.emojisPerSecond = EmojisPerSecond{c.eps};
        auto v = canvas(s);
        EXPECT_EQ(v->timing12.fps(), c.fps);
        EXPECT_EQ(v->timing12.drawFrameInterval(), 1);
        EXPECT_EQ(v->mtkView->preferredFramesPerSecond(), c.fps);
        EXPECT_EQ(v->speckleRenderer->settings().instancesPerDraw, c.specks);
    }
    // 7 neither divides 60 nor is a multiple of it, so no whole number of ticks or specks fits,
    // and the canvas ends the process rather than round.
    EXPECT_DEATH(SpeckleCanvasView::timingFor(EmojisPerSecond{7}), "fit 60 ticks a second");
}

TEST_F(SpeckleCanvasTest, drawsDuringTheSceneStandsStillInThePauseAndSwitchesSackEachLap) {
    SpeckleCanvasView::Settings s{emojis::Brand("Apple")};
    s.sceneDurationInSeconds = 2;
    s.pauseBetweenScenesInSeconds = 1;
    auto v = canvas(s);
    double now = 5000;
    // The test's own clock replaces the real one, so the limits can be hit to the millisecond
    // without waiting.
    v->clockMilliseconds = [&] { return now; };
    // The first frame starts the lap at 5000. With a scene of 2 seconds and a pause of 1, drawing
    // lasts to 7000 and the pause to 8000, both included.
    EXPECT_TRUE(v->easel_shouldDraw(0, true));
    now = 7000;
    EXPECT_TRUE(v->easel_shouldDraw(1, false));
    now = 7001;
    EXPECT_FALSE(v->easel_shouldDraw(2, false));
    now = 8000;
    EXPECT_FALSE(v->easel_shouldDraw(3, false));
    // The sack is not switched when the pause begins, but only with the first frame of the next
    // lap.
    EXPECT_EQ(provider_->sacks, 0);
    now = 8001;
    EXPECT_TRUE(v->easel_shouldDraw(4, false));
    EXPECT_EQ(provider_->sacks, 1);
    // The new lap counts from the time of its first frame, not from the end of the old one, so
    // laps shift with the frames.
    EXPECT_EQ(v->lapStartTime, 8001);
}

TEST_F(SpeckleCanvasTest, withoutAPauseEveryLapIsTheSceneLength) {
    SpeckleCanvasView::Settings s{emojis::Brand("Apple")};
    s.sceneDurationInSeconds = 1;
    s.pauseBetweenScenesInSeconds = 0;
    auto v = canvas(s);
    double now = 0;
    v->clockMilliseconds = [&] { return now; };
    for (int i = 0; i <= 30; ++i) {
        now = i * 100.5;
        EXPECT_TRUE(v->easel_shouldDraw(i, i == 0));
    }
    // A lap ends on the first frame more than 1000 ms after its start. With steps of 100.5 ms that
    // is every tenth frame, at 1005, 2010 and 3015, so 31 frames switch the sack three times.
    EXPECT_EQ(provider_->sacks, 3);
}

// A minute of frames with a one-second pause every three: the daemon's log gets each
// pause's first skipped frame and, when the scene starts again, its length. A frame
// every 16 ms keeps the clock's sums exact.
TEST_F(SpeckleCanvasTest, aPauseLogsTwoLinesNotOneAFrame) {
    SpeckleCanvasView::Settings s{emojis::Brand("Apple")};
    s.emojisPerSecond = EmojisPerSecond{60};
    s.sceneDurationInSeconds = 2;
    s.pauseBetweenScenesInSeconds = 1;
    auto v = canvas(s);
    v->brandEmojiTextureBundle = flatBundle(2);
    double now = 0;
    v->clockMilliseconds = [&] { return now; };
    // Opened after the canvas is built, so that messages from its construction are not counted.
    oslog::Capture log;
    // 60,000 / 16 = 3750 frames, which ends inside the twentieth pause: that one starts at frame
    // 19 × 188 + 126 = 3698 and would last through 3759.
    constexpr int frames = 60'000 / 16;
    for (int frame = 0; frame < frames; ++frame) {
        now = frame * 16.0;
        v->mtkView->draw();
    }
    std::vector<std::string> lines;
    // Records below the default level are left out, so quieter messages do not disturb the count.
    for (const auto& r : log.records())
        if (r.level >= oslog::Level::defaultLevel) lines.push_back(r.message);
    // A lap is 188 frames: 126 drawn (up to 2,000 ms) and 62 skipped (past 3,000 ms the
    // next lap starts). Twenty pauses, the last one still going when the minute ends.
    ASSERT_EQ(lines.size(), 39u) << testing::PrintToString(lines);
    // The lines come in pairs, one for each lap: an even index opens a pause and the odd one after
    // it closes it. For i = 3 the lap is 1, and drawing starts again at frame 2 × 188 = 376.
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        const std::size_t lap = i / 2;
        EXPECT_EQ(lines[i], i % 2 == 0 ? fmt::format("Skipping frame #{}", lap * 188 + 126)
                                       : fmt::format("Drawing again at frame #{} after 62 skipped frames",
                                                     (lap + 1) * 188));
    }
}

TEST_F(SpeckleCanvasTest, theOKeyCyclesTheMirroring) {
    auto v = canvas(SpeckleCanvasView::Settings{emojis::Brand("Apple")});
    std::vector<std::optional<bool>> seen;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(v->cv_canvasKeyPressed(CanvasKey::orientation));
        seen.push_back(v->settings12.horizontallyFlipped);
    }
    // Three presses go round once: mirrored, no fixed choice, not mirrored. The empty optional is
    // a state of its own, so do not fold it into false.
    EXPECT_EQ(seen, (std::vector<std::optional<bool>>{true, std::nullopt, false}));
    // A key the canvas has no use for returns false, while the handled ones return true.
    EXPECT_FALSE(v->cv_canvasKeyPressed(CanvasKey::digit1));
    EXPECT_TRUE(v->cv_canvasKeyPressed(CanvasKey::nextBrand));
    EXPECT_EQ(v->brandEmojiTextureBundle->brand().name(), "NotoEmoji");
}

TEST_F(SpeckleCanvasTest, paintsTheEaselOnItsFrames) {
    SpeckleCanvasView::Settings s{emojis::Brand("Apple")};
    s.emojisPerSecond = EmojisPerSecond{600};
    s.sizeDistribution = SizeDistribution::onlyTiny();
    auto v = canvas(s);
    // Replaces the canvas's bundle with flat white slices, so that the specks show up in the white
    // count.
    v->brandEmojiTextureBundle = flatBundle(2);
    for (int i = 0; i < 3; ++i) v->mtkView->draw();
    // 600 emojis a second at 60 frames are 10 a frame, so three frames take 30.
    EXPECT_EQ(provider_->taken, 30);
    auto picture = v->mtkView->presentedImage();
    ASSERT_NE(picture, nullptr);
    EXPECT_GT(whitePixels(*picture), 0u);
}

class SpeckleChoiceTest : public testing::Test {
protected:
    void SetUp() override {
        const auto& placeholder = emojis::EmojiTypes::Fallback_160();
        std::vector<emojis::EmojiTypeProvider> providers;
        for (const char* name : {"OpenMoji", "Twemoji"})
            providers.push_back(emojis::EmojiTypeProvider::existingEmojiType(
                emojis::EmojiType(emojis::EmojiType::Code(emojis::Brand(name), 160), placeholder.source())));
        // Two brands exist and Twemoji is the one to fall back on, as the tests with an unknown or
        // absent brand show.
        auto tm = std::make_shared<emojis::TypeManager>(providers, std::vector<emojis::Brand>{}, emojis::Brand("Twemoji"));
        managers_ = std::make_unique<emojis::EmojiManagers>(nullptr, tm, nullptr, nullptr, nullptr);
    }
    SaverSettingsLinesData stored(std::int64_t eps, const std::string& size, std::optional<std::string> brand) {
        // Keys with the mode's prefix belong to Speckle alone. The brand sits under a Global_ key
        // and may be absent.
        SaverSettingsLinesData d("Speckle_");
        d.int_values["Speckle_eps"] = eps;
        d.string_values["Speckle_size"] = size;
        d.double_values["Speckle_overscanScale"] = 0.5;
        d.double_values["Speckle_sceneDuration"] = 3;
        d.double_values["Speckle_pauseDuration"] = 4;
        d.int_values["Speckle_rotationDegrees"] = 33;
        d.string("Global_brandName", brand);
        return d;
    }
    Speckle_ScreenSaverDescription mode_;
    std::unique_ptr<emojis::EmojiManagers> managers_;
};

TEST_F(SpeckleChoiceTest, readsTheStoredLinesWithTheirFallbacks) {
    auto c = mode_.choice(*managers_, stored(600, "ManyRegular,FewLarge", "OpenMoji"), false);
    EXPECT_EQ(c.settings.brand.name(), "OpenMoji");
    EXPECT_EQ(c.settings.emojisPerSecond.value, 600);
    EXPECT_EQ(c.settings.sizeDistribution.code(), "ManyRegular,FewLarge");
    EXPECT_FLOAT_EQ(c.settings.overscanScale, 0.5f);
    EXPECT_EQ(c.settings.sceneDurationInSeconds, 3);
    EXPECT_EQ(c.settings.pauseBetweenScenesInSeconds, 4);
    EXPECT_EQ(c.settings.randomRotationDegrees, 33);
    EXPECT_EQ(c.settings.horizontallyFlipped, std::optional<bool>(false));
    EXPECT_EQ(c.thickness, 1);

    // Each of the three values is unusable: 7 is not an offered rate, the mix does not exist and
    // Apple is not among the two brands. Each falls back by itself. These fallbacks are not the
    // defaults of the settings lines, where the rate is 12 and the mix OnlyLarge.
    auto fallback = mode_.choice(*managers_, stored(7, "NoSuchMix", "Apple"), false);
    EXPECT_EQ(fallback.settings.emojisPerSecond.value, 120);
    EXPECT_EQ(fallback.settings.sizeDistribution.code(), "OnlyTiny");
    EXPECT_EQ(fallback.settings.brand.name(), "Twemoji");
    EXPECT_EQ(mode_.choice(*managers_, stored(12, "OnlyLarge", std::nullopt), false).settings.brand.name(), "Twemoji");
}

TEST_F(SpeckleChoiceTest, randomSettingsAreOneOfTwoPresets) {
    qm::ScopedRandomSource seeded(1);
    std::set<std::int64_t> rates;
    for (int i = 0; i < 40; ++i) {
        // The stored rate, mix and brand are valid but must not show through, since the last
        // argument asks for a random preset.
        auto c = mode_.choice(*managers_, stored(12, "OnlyLarge", "OpenMoji"), true);
        rates.insert(c.settings.emojisPerSecond.value);
        // The rate tells the two presets apart, and the remaining values must then go with it. A
        // mixture of both fails.
        if (c.settings.emojisPerSecond.value == 60) {
            EXPECT_EQ(c.settings.sizeDistribution.code(), "Small,Medium,Large,XtraLarge");
            EXPECT_EQ(c.thickness, 1);
            EXPECT_EQ(c.settings.randomRotationDegrees, 0);
        } else {
            EXPECT_EQ(c.settings.emojisPerSecond.value, 2400);
            EXPECT_EQ(c.settings.sizeDistribution.code(), "OnlyRegular");
            EXPECT_EQ(c.thickness, 400);
            EXPECT_EQ(c.settings.randomRotationDegrees, 40);
        }
        EXPECT_FLOAT_EQ(c.settings.overscanScale, 1.1f);
        EXPECT_EQ(c.settings.sceneDurationInSeconds, 5);
        EXPECT_EQ(c.settings.pauseBetweenScenesInSeconds, 10);
        // Both presets leave the mirroring open, unlike the stored path, which gives a fixed
        // false.
        EXPECT_EQ(c.settings.horizontallyFlipped, std::nullopt);
    }
    // Holds only if both presets came up in the 40 draws and no third rate did.
    EXPECT_EQ(rates, (std::set<std::int64_t>{60, 2400}));
}

TEST_F(SpeckleChoiceTest, offersItsLinesInOrder) {
    const auto lines = mode_.settingsLines(*managers_);
    std::vector<std::string> keys;
    for (const auto& l : lines) keys.push_back(l.key());
    // The comparison covers the order too: the mode's own lines come first and the Global_ ones
    // last. The checks below use positions 0, 1 and 5, so a line inserted before them shifts those
    // as well.
    EXPECT_EQ(keys, (std::vector<std::string>{"Speckle_eps", "Speckle_size", "Speckle_overscanScale",
                                              "Speckle_sceneDuration", "Speckle_pauseDuration",
                                              "Speckle_rotationDegrees", "Global_brandName", "Global_emojiBags",
                                              "Global_emojiBagsThickness"}));
    // The menu offers one entry for each valid rate, so a rate added to that list has to appear
    // here too.
    EXPECT_EQ(lines[0].popUpButton_IntBacked_values.size(), EmojisPerSecond::theValidValues.size());
    EXPECT_EQ(lines[0].popUpButton_IntBacked_defaultValue, 12);
    EXPECT_EQ(lines[1].popUpButton_StringBacked_defaultValue, std::optional<std::string>("OnlyLarge"));
    EXPECT_EQ(lines[5].suffix, std::optional<std::string>("º"));
}

}  // namespace
}  // namespace saver
