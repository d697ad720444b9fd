// The physics party's frames at 1920 x 1080 on the headless GPU, at its largest body
// count. First the party runs on a hand-driven clock with the add interval at its
// minimum (0.1 s) and the eviction count at its maximum (100), once per platform
// configuration, until its first renewal has faded in (three simulated minutes at
// most); the most bodies alive at once are printed per configuration. Then frames of
// the configuration with the most bodies are timed once it is back near that count (and,
// to see the growth, near half of it).
// The benchmark's time is the main thread's CPU time per frame (the view's step and its
// drawing); counters split it into the step (update, actions, physics) and the drawing,
// give the sweep frames' step apart, the GPU time, the bodies and malloc calls per
// frame (Box2D's allocators included), counted by a malloc over glibc's __libc_malloc on
// the main thread.
#include "PartyFrameSupport.h"

#include "ZarpySaver/sharedClasses/BucketPartyScene.h"

#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/TypeManager.h"

#include "coregraphics/Context.h"
#include "spritekit/detail/Renderer.h"

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using saver::BucketPartyScene;
using C = BucketPartyScene::Settings::PlatformConfiguration;

using benchparty::countingMallocs;
using benchparty::mallocCalls;
using benchparty::threadCpuSeconds;

// 32 drawn discs at 160 pixels, as the largest emoji type has them.
class DiscSource final : public emojis::AssetSource {
public:
    DiscSource() {
        for (std::uint32_t i = 0; i < 32; ++i) {
            eids_.push_back(emojis::EmojiIdentifier({0x1F600 + i}));
            auto context = cg::Context::makeBitmap(160, 160);
            context->setFillColor(cg::Color(0.3 + i * 0.02, 1.0 - i * 0.025, (i * 53 % 256) / 255.0, 1));
            context->fillEllipse(cg::Rect{2, 2, 156, 156});
            images_.push_back(context->makeImage());
        }
    }
    std::string info() const override { return "discs"; }
    std::string code() const override { return "Discs_160"; }
    bool isStoredAsIndividualFiles() const override { return false; }
    std::vector<emojis::EmojiIdentifier> eids() const override { return eids_; }
    emojis::EidSet eids_set() const override { return {eids_.begin(), eids_.end()}; }
    std::int64_t count() const override { return std::int64_t(eids_.size()); }
    std::vector<std::string> excessFilenames() const override { return {}; }
    bool hasImage(const emojis::EmojiIdentifier& eid) const override { return index(eid) >= 0; }
    ns::ImagePtr image(const emojis::EmojiIdentifier&) const override { return nullptr; }
    cg::ImagePtr cgImage(const emojis::EmojiIdentifier& eid) const override {
        const int i = index(eid);
        return i < 0 ? nullptr : images_[std::size_t(i)];
    }
    std::filesystem::path url(const emojis::EmojiIdentifier&) const override {
        throw emojis::AssetSourceError::assetsNotStoredAsIndividualFiles();
    }
    std::optional<emojis::PngData> pngData(const emojis::EmojiIdentifier&) const override { return std::nullopt; }

private:
    int index(const emojis::EmojiIdentifier& eid) const {
        for (std::size_t i = 0; i < eids_.size(); ++i)
            if (eids_[i] == eid) return int(i);
        return -1;
    }
    std::vector<emojis::EmojiIdentifier> eids_;
    std::vector<cg::ImagePtr> images_;
};

struct Party {
    emojis::EmojiManagers managers;
    std::shared_ptr<sk::View> view;
    double now = 100;
};

Party makeParty(const std::shared_ptr<mtl::Device>& device, C configuration) {
    auto source = std::make_shared<DiscSource>();
    const emojis::Brand brand("Discs");
    auto types = std::make_shared<emojis::TypeManager>(
        std::vector<emojis::EmojiTypeProvider>{emojis::EmojiTypeProvider::existingEmojiType(
            emojis::EmojiType(emojis::EmojiType::Code::fromString("Discs_160"), source))},
        std::vector<emojis::Brand>{brand}, brand);
    Party party{emojis::EmojiManagers(nullptr, types, nullptr, nullptr, nullptr), sk::View::make({0, 0, 1920, 1080}, device)};
    party.view->ignoresSiblingOrder = true;
    BucketPartyScene::Settings settings;
    settings.sacks = {emojis::EmojiSack(emojis::EmojiBagCode("discs"), brand, source->eids(), false)};
    settings.addInterval = 0.1;
    settings.rainStyle = BucketPartyScene::Settings::RainStyle::kitt;
    settings.rainSlotCount = 10;
    settings.partyConfiguration = configuration;
    settings.dissolveAfterEvictionCount = 100;
    auto scene = BucketPartyScene::make(saver::CanvasViewType::screenSaverRegular, party.managers,
                                        std::make_shared<saver::SpriteKitEmojiTextureCacher>(), {1920, 1080}, false,
                                        brand, settings, cg::Color(0, 0, 0, 1));
    scene->scaleMode = sk::SceneScaleMode::resizeFill;
    party.view->presentScene(scene);
    party.view->setPaused(true);
    return party;
}

int bodies(const sk::View& view) { return view.scene() ? view.scene()->physicsWorld()->bodyCount() : 0; }

// Steps the party until its first renewal has faded in; the most bodies at once.
int largestBodyCount(const std::shared_ptr<mtl::Device>& device, C configuration) {
    Party party = makeParty(device, configuration);
    const auto first = party.view->scene();
    int most = 0;
    for (int frame = 0; frame < 180 * 60; ++frame) {
        party.now += 1.0 / 60;
        party.view->advance(party.now);
        most = std::max(most, bodies(*party.view));
        if (party.view->scene() != first && !party.view->isInTransition()) break;
    }
    return most;
}

struct Largest {
    C configuration = C::bucket;
    int count = 0;
};

const Largest& largest(const std::shared_ptr<mtl::Device>& device) {
    static const Largest found = [&] {
        Largest best;
        for (C c : {C::bucket, C::platform, C::layeredPlatforms}) {
            const int n = largestBodyCount(device, c);
            std::printf("%-16s most bodies alive at once: %d\n", std::string(BucketPartyScene::rawValue(c)).c_str(), n);
            if (n > best.count) best = {c, n};
        }
        std::fflush(stdout);
        return best;
    }();
    return found;
}

void bucketPartyFrame(benchmark::State& state) {
    const auto& device = benchparty::headlessDevice();
    if (!device) {
        state.SkipWithError("no GPU device");
        return;
    }
    const Largest target = largest(device);
    Party party = makeParty(device, target.configuration);
    // Back near the largest count, or the given share of it (or as near as three
    // simulated minutes bring it).
    const int wanted = target.count * int(state.range(0)) / 100 * 95 / 100;
    for (int frame = 0; frame < 180 * 60 && bodies(*party.view) < wanted; ++frame) {
        party.now += 1.0 / 60;
        party.view->advance(party.now);
    }
    double stepSeconds = 0, sweepStepSeconds = 0, drawSeconds = 0, gpuSeconds = 0;
    long frames = 0, sweeps = 0, mallocs = 0, bodySum = 0;
    for (auto _ : state) {
        party.now += 1.0 / 60;
        auto scene = std::dynamic_pointer_cast<BucketPartyScene>(party.view->scene());
        const bool sweep = scene && (scene->updateCounter() + 1) % 60 == 0;
        mallocCalls = 0;
        countingMallocs = true;
        const double t0 = threadCpuSeconds();
        party.view->advance(party.now);
        const double t1 = threadCpuSeconds();
        party.view->drawFrame();
        const double t2 = threadCpuSeconds();
        countingMallocs = false;
        state.SetIterationTime(t2 - t0);
        (sweep ? sweepStepSeconds : stepSeconds) += t1 - t0;
        sweeps += sweep;
        drawSeconds += t2 - t1;
        gpuSeconds += party.view->renderer().lastGpuSeconds();
        mallocs += mallocCalls;
        bodySum += bodies(*party.view);
        ++frames;
    }
    const double n = double(std::max(frames, 1L));
    state.SetLabel(std::string(BucketPartyScene::rawValue(target.configuration)) + ", largest count " +
                   std::to_string(target.count));
    state.counters["bodies"] = double(bodySum) / n;
    state.counters["step_ms"] = stepSeconds / double(std::max(frames - sweeps, 1L)) * 1e3;
    state.counters["sweep_step_ms"] = sweeps ? sweepStepSeconds / double(sweeps) * 1e3 : 0;
    state.counters["draw_ms"] = drawSeconds / n * 1e3;
    state.counters["gpu_ms"] = gpuSeconds / n * 1e3;
    state.counters["mallocs_per_frame"] = double(mallocs) / n;
    state.counters["draws"] = double(party.view->renderer().drawCount());
    party.view->presentScene(nullptr);
}

// At the largest count, and at half of it to see how the frame grows.
BENCHMARK(bucketPartyFrame)->Arg(100)->Arg(50)->Iterations(240)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
