// Once the party has warmed up, frames that add or remove no node take nothing from the
// heap in the saver's and the SpriteKit layer's code (update, the sweep, actions,
// physics and the drawing pass's records); a frame that adds an emoji costs its sprite
// node and its body (and now and then a list that doubles). A program of its own, as it
// replaces operator new (HeapCounting.cpp). Box2D allocates through malloc, which this
// count does not see; the benchmark counts those.
#include "tests/ZarpySaver/sharedClasses/PartyTestSupport.h"
#include "tests/ZarpySaver/support/HeapCounting.h"
#include "tests/ZarpySaver/support/SaverGpu.h"

#include "spritekit/detail/Renderer.h"

#include <gtest/gtest.h>

#include <map>

using savertest::countingHere;
using savertest::heapAllocations;

namespace {

using saver::BucketPartyScene;
using C = BucketPartyScene::Settings::PlatformConfiguration;

TEST(BucketPartyAllocationTest, framesThatAddOrRemoveNoNodeTakeNothingFromTheHeap) {
    const auto managers = partytest::makePartyManagers();
    for (C configuration : {C::bucket, C::platform, C::layeredPlatforms}) {
        SCOPED_TRACE(std::string(BucketPartyScene::rawValue(configuration)));
        auto settings = partytest::settings(configuration, BucketPartyScene::Settings::RainStyle::leftToRight, 3);
        // Off the sweep's beat, so that sweeps come in frames that add nothing.
        settings.addInterval = 0.45;
        settings.dissolveAfterEvictionCount = 100;
        auto view = sk::View::make({0, 0, 1920, 1080}, savertest::gpuDevice());
        ASSERT_NE(view, nullptr);
        view->ignoresSiblingOrder = true;
        auto scene = partytest::makeScene(managers, {1920, 1080}, settings);
        scene->scaleMode = sk::SceneScaleMode::resizeFill;
        view->presentScene(scene);
        view->setPaused(true);

        sk::detail::Renderer::Frame frame;
        frame.region = {0, 0, 1920, 1080};
        frame.ignoresSiblingOrder = true;
        double t = dispatch::nowSeconds();
        long sprites = 0;
        auto oneFrame = [&] {
            t += 1.0 / 60;
            const std::size_t before = scene->children().size();
            const long evictedBefore = scene->status().fallenOutOfBoundsCount;
            heapAllocations = 0;
            countingHere = true;
            view->advance(t);
            view->renderer().collect(*scene, frame);
            countingHere = false;
            const bool added = scene->children().size() > before;
            const bool removed = scene->status().fallenOutOfBoundsCount != evictedBefore;
            sprites = long(scene->children().size());
            return std::make_pair(added || removed ? (added ? 1 : 2) : 0, heapAllocations);
        };
        for (int i = 0; i < 600; ++i) oneFrame();
        long quietFrames = 0, addFrames = 0, sweeps = 0;
        std::map<long, long> addCosts;
        for (int i = 600; i < 1800; ++i) {
            const auto [kind, allocations] = oneFrame();
            if (kind == 0) {
                ++quietFrames;
                if ((scene->updateCounter() % 60) == 0) ++sweeps;
                EXPECT_EQ(allocations, 0) << "frame " << i;
            } else if (kind == 1) {
                ++addFrames;
                ++addCosts[allocations];
            }
        }
        EXPECT_GT(quietFrames, 1000);
        // Sweeps that find nothing to remove (the others remove a node); how many of the
        // twenty sweeps find nothing depends on where the rain fell.
        EXPECT_GE(sweeps, 1);
        EXPECT_GE(addFrames, 35);
        // An add costs its sprite and its body; now and then a list of the scene or
        // the world doubles as well.
        ASSERT_FALSE(addCosts.empty());
        EXPECT_EQ(addCosts.begin()->first, 2);
        EXPECT_GT(addCosts.begin()->second, addFrames * 3 / 4);
        EXPECT_LE(addCosts.rbegin()->first, 6);
        // A pile stands; on layered platforms more roll off (from about 40 to 50 stay).
        EXPECT_GT(sprites, 30);
    }
}

TEST(BucketPartyAllocationTest, theCounterSeesHeapAllocations) {
    countingHere = true;
    heapAllocations = 0;
    auto p = std::make_unique<int>(3);
    countingHere = false;
    EXPECT_EQ(heapAllocations, 1);
}

}  // namespace
