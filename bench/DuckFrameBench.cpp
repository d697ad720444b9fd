// Frames of a duck canvas with 10,000 instances at 1920 x 1080 on the headless GPU: the
// process's CPU time per frame with the GPU's work waited for (CanvasFrameTiming.h;
// counter main_thread_ms: the realm's step, writing the records and encoding the
// draws), and the GPU time of the same frames (counter gpu_ms, the canvas's own GPU average). Run once with
// one draw per instance and once with the batched draws.
#include "bench/CanvasFrameTiming.h"
#include "ZarpySaver/classes/savers/duck/DuckCanvasView.h"

#include "Emojis/EmojiBagManager.h"
#include "Emojis/EmojiSack.h"
#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/MetalManager.h"
#include "Emojis/TypeManager.h"
#include "Emojis/assetSources/AssetSource.h"
#include "foundation/OSLog.h"
#include "metal/Metal.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <map>
#include <optional>

namespace {

// Both the length of images_ and the answer of count(). The colour formulas in Discs stay within a
// byte for this many: at i = 31 red is 40 + 186 = 226 and green is 255 - 217 = 38.
constexpr int imageCount = 32;

// Discs of different colours, drawn once.
class Discs final : public emojis::AssetSource {
public:
    // Draws every disc up front, so cgImage only hands out shared pointers and no drawing happens
    // when an image is asked for.
    Discs() {
        for (int i = 0; i < imageCount; ++i) {
            std::vector<std::uint8_t> rgba(64 * 64 * 4, 0);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x) {
                    // Pixel indices run from 0 to 63, so 31.5 is the exact centre. Pixels skipped
                    // here keep the zeros the buffer was filled with and stay fully transparent.
                    if (std::hypot(x - 31.5, y - 31.5) > 31) continue;
                    std::uint8_t* p = &rgba[std::size_t((y * 64 + x) * 4)];
                    p[0] = std::uint8_t(40 + i * 6);
                    p[1] = std::uint8_t(255 - i * 7);
                    // 53 is odd, so the remainders differ for all 32 discs; i = 5 gives 265 % 256
                    // = 9.
                    p[2] = std::uint8_t((i * 53) % 256);
                    p[3] = 255;
                }
            // The identifiers are single scalars from U+E000 to U+E01F, in Unicode's private use
            // area, so they cannot coincide with a standard emoji.
            images_.emplace_back(emojis::EmojiIdentifier({std::uint32_t(0xE000 + i)}), cg::Image::make(64, 64, rgba));
        }
    }
    std::string info() const override { return "discs"; }
    std::string code() const override { return "Bench_160"; }
    bool isStoredAsIndividualFiles() const override { return false; }
    std::vector<emojis::EmojiIdentifier> eids() const override {
        std::vector<emojis::EmojiIdentifier> out;
        for (const auto& [eid, image] : images_) out.push_back(eid);
        return out;
    }
    // Both iterators must come from one vector. Calling eids() once for begin and again for end
    // would pair iterators of two separate temporaries.
    emojis::EidSet eids_set() const override {
        const auto all = eids();
        return {all.begin(), all.end()};
    }
    std::int64_t count() const override { return imageCount; }
    std::vector<std::string> excessFilenames() const override { return {}; }
    bool hasImage(const emojis::EmojiIdentifier& eid) const override { return cgImage(eid) != nullptr; }
    ns::ImagePtr image(const emojis::EmojiIdentifier&) const override { return nullptr; }
    // Linear search over the 32 pairs; an identifier that is not among them gives null, which
    // hasImage turns into false.
    cg::ImagePtr cgImage(const emojis::EmojiIdentifier& eid) const override {
        for (const auto& [e, image] : images_)
            if (e == eid) return image;
        return nullptr;
    }
    std::filesystem::path url(const emojis::EmojiIdentifier&) const override {
        throw emojis::AssetSourceError::assetsNotStoredAsIndividualFiles();
    }
    std::optional<emojis::PngData> pngData(const emojis::EmojiIdentifier&) const override { return std::nullopt; }

private:
    std::vector<std::pair<emojis::EmojiIdentifier, cg::ImagePtr>> images_;
};

// Builds the managers around the one Discs source, or returns nullopt when there is no Metal
// device. The same list of identifiers feeds the textures, the bag and the sacks, so whatever the
// bag offers is also in the texture configuration.
std::optional<emojis::EmojiManagers> benchManagers() {
    auto device = mtl::createSystemDefaultDevice();
    if (!device) return std::nullopt;
    auto library = device->makeLibrary(benchcanvas::shaderFolder());
    const emojis::Brand brand("Bench");
    const emojis::AnyAssetSource source(std::make_shared<Discs>());
    const auto eids = source.eids();
    std::vector<emojis::Emoji> emojiList(eids.begin(), eids.end());
    auto types = std::make_shared<emojis::TypeManager>(
        std::vector<emojis::EmojiTypeProvider>{emojis::EmojiTypeProvider::existingEmojiType(
            emojis::EmojiType(emojis::EmojiType::Code::fromString("Bench_160"), source))},
        std::vector<emojis::Brand>{brand}, brand);
    auto textures = std::make_shared<emojis::MetalManager>(
        device, library, emojis::MetalManager::EmojisConfiguration{0, "", eids},
        std::map<emojis::Brand, emojis::AnyAssetSource>{{brand, source}}, false, emojis::MetalManager::saverCachesSubDir);
    // Nothing here writes a bag file into this folder; the single bag is passed in as a value
    // below. An existing folder is not an error for create_directories, so later runs reuse it.
    const auto noBagFiles = std::filesystem::temp_directory_path() / "blinkvista-duck-bench-bags";
    std::filesystem::create_directories(noBagFiles);
    auto bags = std::make_shared<emojis::EmojiBagManager>(
        noBagFiles, std::vector<emojis::EmojiBagDto>{emojis::EmojiBagDto(emojis::EmojiBagCode("bench"), emojiList,
                                                                         std::nullopt,
                                                                         emojis::EmojiBagSkinToneHandling::nune, false)});
    // Has to come after the bags and types, since it is built from what both of them list.
    auto sacks = std::make_shared<emojis::SacksManager>(bags->all_userFacing(), types->types_brandRepresentatives(),
                                                        std::unordered_set<emojis::EmojiIdentifier>(eids.begin(), eids.end()));
    return emojis::EmojiManagers(nullptr, types, textures, bags, nullptr, nullptr, sacks);
}

// Fills the realm: 10,000 instances that drift and turn on long key-frame actions and
// wobble in their own rhythm through a custom action, every frame, for good.
class FullPond : public saver::DuckAnimator {
public:
    FullPond() : DuckAnimator(false) {}
    void setup(saver::DuckRealm& realm, const saver::DuckCanvasViewSettings&, saver::Transmitter& t) override {
        const auto& pond = realm.pond;
        // Far longer than a run, which draws 5 untimed and 60 timed frames, so the drift and the
        // wobble do not run out while frames are measured.
        const qm::ClosedIntRange ever(0, 1000000);
        for (saver::Int i = 0; i < saver::DuckRealm::maxDuckInstancesCount; ++i) {
            auto duck = realm.makeInstance(t.transmitOne().second, 0, std::nullopt);
            // Where an instance starts and ends is random; the position set below equals the
            // animation's start value, so the two agree from the beginning.
            const simd::float2 from = pond.positionScreenAreaRandom(), to = pond.positionScreenAreaRandom();
            duck->poscroal.position = {from.x, from.y, 0};
            duck->poscroal.scale = pond.duckHeidth_medium;
            // Periods run from 60 frames (i = 0) to 299 (i = 239) and start again at 60 for i =
            // 240, so neighbouring instances turn out of step.
            const saver::Int period = 60 + i % 240;
            duck->insertWatingActions({
                realm.makeAction<saver::DuckAction_KeyFrameAnimation_Position>(ever, from, to, saver::CurveEnum::linear),
                realm.makeAction<saver::DuckAction_KeyFrameAnimation_Alpha>(qm::ClosedIntRange(0, 60), 0.0f, 0.9f,
                                                                            saver::CurveEnum::quadraticEaseOut),
                realm.makeAction<saver::CustomDuckActionC>(
                    saver::Int(0), saver::Int(1000000), [period](saver::CustomDuckActionC&, saver::DuckInstance& d, saver::Int f) {
                        // The remainder is taken in integers, which keeps the sine's argument
                        // within one turn and precise however large f grows. With period 60, f =
                        // 15 and f = 75 both give a quarter turn, so the rotation peaks at 0.5.
                        // The period is captured by value because the action is called long after
                        // this loop pass has ended.
                        d.poscroal.rotation = std::sin(6.283185f * float(f % period) / float(period)) * 0.5f;
                    }),
            });
            // Gives the instance away, so everything that sets it up has to come before this.
            realm.append(std::move(duck), 0);
        }
    }
};

// Runs once per argument with managers and a canvas of its own. The environment variable is set
// before the device is created, and without overwriting a value that is already there.
void duckFrame(benchmark::State& state) {
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    oslog::setStderrEnabled(false);
    auto managers = benchManagers();
    if (!managers) {
        // SkipWithError only marks the run as failed and does not leave the function, so the
        // return is needed before managers is dereferenced.
        state.SkipWithError("no GPU");
        return;
    }
    const auto draws =
        state.range(0) ? saver::DuckCanvasView::InstanceDraws::batched : saver::DuckCanvasView::InstanceDraws::onePerInstance;
    state.SetLabel(state.range(0) ? "batched" : "one draw per instance");
    saver::DuckCanvasViewSettings settings{emojis::Brand("Bench"), {},
                                           saver::TransmitterSettings{3600, saver::EmojiProgressInterval::eachEmoji}};
    auto canvas = saver::makeCanvas<saver::DuckCanvasView>(cg::Rect{0, 0, 1920, 1080},
                                                           saver::CanvasViewType::screenSaverRegular, "DuckBench",
                                                           *managers, settings, std::make_shared<FullPond>());
    // Chosen before the first draw, so the untimed frames already go through the path being
    // measured.
    canvas->instanceDraws = draws;
    // Untimed frames take the one-off costs of starting up. The averages are reset after them,
    // because finish() reports those averages and would otherwise mix these frames in.
    for (int i = 0; i < 5; ++i) canvas->mtkView->draw();
    canvas->cv_canvasKeyPressed(saver::CanvasKey::resetAverages);
    benchcanvas::timeFrames(state, *canvas);
    benchcanvas::finish(*canvas, state);
    state.counters["instances"] = double(canvas->realm.totalCount);
    // Describes the last frame drawn, not a sum over the run.
    state.counters["draw_calls"] = double(canvas->lastDrawCallCount());
}

// Frames wait for the software GPU; a fixed count keeps the run short.
BENCHMARK(duckFrame)->Arg(0)->Arg(1)->Iterations(60)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
