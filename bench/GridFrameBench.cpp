// The grid canvas on the headless GPU: a full repaint of a 5K board of 40-pixel tiles
// (every cell changes every frame; the benchmark's time is one draw(in:) on the main
// thread), and a typical rain frame of the patterns-and-rain animator on the same board
// (the animator's step alone).
#include "ZarpySaver/classes/savers/grid/MatrixAnimatorCanvasView.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_PatternsInTheRain.h"

#include "Emojis/EmojiInfoManager.h"
#include "Emojis/EmojiType.h"
#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/MetalManager.h"
#include "Emojis/TypeManager.h"
#include "foundation/Bundle.h"
#include "foundation/OSLog.h"
#include "metal/Metal.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <map>
#include <optional>

namespace {

// CycleProvider deals these two out in turn and catalogue() describes the same two, so each emoji
// the rain is given has an entry in its catalogue.
const std::vector<emojis::EmojiIdentifier> eids{emojis::EmojiIdentifier({0x1F600}), emojis::EmojiIdentifier({0x1F431})};

// Numbers the entries 0 and 1 in the order of eids, then moves the list into a manager that is
// shared as const from then on.
std::shared_ptr<const emojis::EmojiInfoManager> catalogue() {
    std::vector<emojis::EmojiInfo3> infos;
    std::int64_t index = 0;
    for (const auto& id : eids)
        infos.emplace_back(emojis::Emoji(id), emojis::EmojiInfo3::Status::fullyQualified, "Face", index++,
                           std::vector<emojis::SkinTone>{}, "Smileys", "face");
    return std::make_shared<const emojis::EmojiInfoManager>(std::move(infos));
}

// The GPU, the bundle's shaders and the brand "Apple" drawing placeholder images.
std::optional<emojis::EmojiManagers> benchManagers() {
    auto device = mtl::createSystemDefaultDevice();
    if (!device) return std::nullopt;
    auto library = device->makeLibrary(ns::Bundle::main()->resourcePath() / "shaders");
    auto types = std::make_shared<emojis::TypeManager>(std::vector<emojis::EmojiTypeProvider>{},
                                                       std::vector<emojis::Brand>{}, emojis::Brand("Apple"));
    const auto source = emojis::EmojiTypes::Fallback_160().source();
    auto textures = std::make_shared<emojis::MetalManager>(
        device, library, emojis::MetalManager::EmojisConfiguration{},
        std::map<emojis::Brand, emojis::AnyAssetSource>{{emojis::Brand("Apple"), source}}, false,
        emojis::MetalManager::saverCachesSubDir);
    // The result is dropped: the call is made for its effect on the manager, before
    // BM_FullRepaint5K asks for the bundle by brand alone.
    textures->textureBundle(source, emojis::Brand("Apple"), false);
    return emojis::EmojiManagers(catalogue(), types, textures, nullptr, nullptr);
}

// Turns every cell to the other emoji on each step.
class FlipAllAnimator : public saver::MatrixAnimator {
public:
    FlipAllAnimator(emojis::EmojiManagers managers, std::vector<emojis::EmojiIdentifier> shown)
        : MatrixAnimator(std::move(managers), saver::SaverTiming::sixtyFps), shown_(std::move(shown)) {}
    void animateStep(saver::EmojiMatrix& matrix, std::int64_t frameNumber) override {
        // A pattern of one emoji fills the whole board with it. Given two different emoji, frame 0
        // takes shown_[0], frame 1 shown_[1] and frame 2 shown_[0] again, so no cell keeps its
        // emoji between consecutive steps. shown_ must not be empty, or the remainder would divide
        // by zero.
        matrix.fillWithPattern({shown_[std::size_t(frameNumber) % shown_.size()]});
    }

private:
    std::vector<emojis::EmojiIdentifier> shown_;
};

// Walks eids in an endless circle. With next_ at 0, queue0EmojiIdentifier() peeks at eids[0]
// without moving, nextEmojiIdentifier() returns eids[0] and moves on, and the following peek sees
// eids[1].
class CycleProvider : public saver::EmojiProvider {
public:
    emojis::EmojiIdentifier nextEmojiIdentifier() override { return eids[next_++ % eids.size()]; }
    emojis::EmojiIdentifier queue0EmojiIdentifier() override { return eids[next_ % eids.size()]; }
    void advanceToNextEmoji() override { ++next_; }
    void advanceToNextSack() override {}

private:
    std::size_t next_ = 0;
};

void BM_FullRepaint5K(benchmark::State& state) {
    oslog::Capture quiet;
    auto managers = benchManagers();
    if (!managers) {
        state.SkipWithError("no GPU");
        return;
    }
    auto bundle = managers->metalManager()->textureBundle(emojis::Brand("Apple"));
    auto shown = bundle->eids_notMissing();
    if (shown.size() < 2) shown.push_back(emojis::EmojiIdentifier({0x41, 0x20E3}));
    auto animator = std::make_shared<FlipAllAnimator>(*managers, std::vector{shown[0], shown[1]});
    // At scale 1, 5120 / 40 = 128 columns and 2880 / 40 = 72 rows make 9,216 cells, the size
    // BM_RainFrame5K gives its board directly.
    auto canvas = saver::makeCanvas<saver::MatrixAnimatorCanvasView>(
        cg::Rect{0, 0, 5120, 2880}, cg::Float(1), saver::CanvasViewType::screenSaverRegular, "Bench", *managers,
        emojis::Brand("Apple"), 40.0f, animator);
    // One draw before the loop keeps first-frame work out of the timing.
    canvas->mtkView->draw();
    for (auto _ : state) canvas->mtkView->draw();
    state.counters["cells"] = double(canvas->lastDrawRecordCount);
}
BENCHMARK(BM_FullRepaint5K)->Unit(benchmark::kMillisecond);

void BM_RainFrame5K(benchmark::State& state) {
    oslog::Capture quiet;
    // Only the catalogue is filled in: the animator is stepped without a canvas, so this benchmark
    // neither looks for a GPU nor skips without one.
    emojis::EmojiManagers managers(catalogue(), nullptr, nullptr, nullptr, nullptr);
    saver::MatrixAnimator_PatternsInTheRain::Settings settings;
    settings.patterns = {saver::MatrixAnimator_PatternsInTheRain::Pattern::rain()};
    settings.rain = {15, 0.4, 4, {2, 1}, false};
    saver::MatrixAnimator_PatternsInTheRain animator(managers, settings, saver::SaverTiming::sixtyFps,
                                                     std::make_shared<CycleProvider>());
    saver::EmojiMatrix board(128, 72);
    animator.setup(board);
    // Shared by both loops: the warm-up uses frames 0 to 599, ten seconds at 60 a second, and the
    // measured steps go on from 600, so the animator sees no gap or repeat in the numbering.
    std::int64_t frame = 0;
    // Into the phase first, so drops are running.
    for (; frame < 600; ++frame) animator.animateStep(board, frame);
    for (auto _ : state) animator.animateStep(board, frame++);
}
BENCHMARK(BM_RainFrame5K)->Unit(benchmark::kMicrosecond);

}  // namespace
