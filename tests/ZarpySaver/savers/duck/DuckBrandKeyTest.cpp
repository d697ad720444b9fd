// "b" in the duck modes: the canvas binds the next brand's bundle, and both the
// transmitter and every instance on screen are numbered in it, so that each encoded
// number still names the emoji the instance was given (0x7FFF where the brand lacks it).
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Drops.h"
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Rollingmojis.h"
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Sinus.h"
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Starfield.h"
#include "ZarpySaver/classes/savers/duck/DuckAnimator_Zoomer.h"
#include "ZarpySaver/classes/savers/duck/DuckCanvasView.h"

#include "tests/ZarpySaver/savers/duck/DuckCanvasTestSupport.h"
#include "tests/ZarpySaver/support/SaverGpu.h"

#include "Emojis/MtlEmojiBrandTextureBundle.h"
#include "QuillmarkAll/grids/RandomSource.h"
#include "metal/Metal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace saver {
namespace {

using namespace ducktest;

std::int16_t numberIn(const emojis::MtlEmojiBrandTextureBundle& bundle, const emojis::EmojiIdentifier& eid) {
    return bundle.emojiNumber(eid).value_or(noEmojiNumber);
}

// The emoji numbers in the records of the last encoded frame, sorted.
std::vector<std::int16_t> encodedNumbers(const DuckCanvasView& canvas) {
    const auto& buffer = canvas.objectBuffers[std::size_t(canvas.fl_currentObjectBufferIndex)];
    const auto* records = static_cast<const DuuseInstanceVaryables*>(buffer->contents());
    std::vector<std::int16_t> out;
    for (std::size_t k = 0; k < canvas.lastRecordCount(); ++k) out.push_back(records[k].emojiNumber);
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<const DuckInstance*> instances(const DuckCanvasView& canvas) {
    std::vector<const DuckInstance*> out;
    for (const auto& bucket : canvas.realm.ducks)
        for (const auto& instance : bucket) out.push_back(instance.get());
    return out;
}

TEST(DuckBrandKeyTest, everyModeKeepsItsEmojiThroughTheBrandsAndBack) {
    SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
    struct Case {
        const char* name;
        std::function<std::shared_ptr<DuckAnimator>()> make;
        Int warmUp;
    };
    const Case cases[] = {
        {"drops",
         [] { return std::make_shared<DuckAnimator_Drops>(DuckAnimator_Drops::Settings::make(25, {0.8f, 2}, true, true, {3, 5}, 240)); },
         300},
        {"rollingrows",
         [] { return std::make_shared<DuckAnimator_Rollingmojis>(DuckAnimator_Rollingmojis::Settings{6, true, 0.9f, {120, 300}, 120}); },
         100},
        {"starfield",
         [] { return std::make_shared<DuckAnimator_Starfield>(DuckAnimator_Starfield::Settings::make(300, 1.5f, 360, 1, true)); },
         300},
        {"zoomer", [] { return std::make_shared<DuckAnimator_Zoomer>(DuckAnimator_Zoomer::Settings{480, {30, 40}, {2, 3}}); },
         300},
        {"sinus",
         [] {
             return std::make_shared<DuckAnimator_Sinus>(DuckAnimator_Sinus::Settings{
                 {10, 20}, {1, 1.5f}, {0.3f, 0.8f}, {360, 900}, {360, 900}, DuckAnimator_Sinus::ScaleFactorType::random, 600, 120, 1});
         },
         300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qm::ScopedRandomSource seeded(7);
        const auto managers = makeThreeBrandDuckManagers();
        auto canvas = makeDuckCanvas(managers, c.make(), 320, 180);
        for (Int f = 0; f < c.warmUp; ++f) canvas->mcv_updateModel(f);
        canvas->frameCounter77 = c.warmUp;
        drawFrame(*canvas);

        // Before the key every number names, in the brand the instance was made in, the
        // emoji it was given.
        const auto home = canvas->brandEmojiTextureBundle;
        ASSERT_FALSE(instances(*canvas).empty());
        for (const auto* instance : instances(*canvas)) {
            const auto n = instance->varyables.emojiNumber;
            ASSERT_TRUE(n >= 0 && std::size_t(n) < home->eids().size()) << n;
            EXPECT_EQ(instance->givenEmoji(), home->eids()[std::size_t(n)]);
        }

        bool sawMissing = false;
        for (int press = 1; press <= 3; ++press) {
            SCOPED_TRACE(press);
            ASSERT_TRUE(canvas->cv_canvasKeyPressed(CanvasKey::nextBrand));
            const auto bound = canvas->brandEmojiTextureBundle;
            EXPECT_EQ(press == 3, bound == home);  // Twemoji, NotoEmoji, OpenMoji, Twemoji
            EXPECT_EQ(canvas->transmitter->textureBundle(), bound);
            if (const auto& current = canvas->transmitter->current()) {
                EXPECT_EQ(current->second, numberIn(*bound, current->first));
            }

            // The frame after the key: what was there is numbered in the bound bundle,
            // what came since was handed out numbered in it.
            drawFrame(*canvas);
            std::vector<std::int16_t> expected;
            for (const auto* instance : instances(*canvas)) {
                const auto eid = instance->givenEmoji();
                ASSERT_FALSE(eid.isEmpty());
                const auto number = numberIn(*bound, eid);
                EXPECT_EQ(instance->varyables.emojiNumber, number) << eid.description();
                if (number == noEmojiNumber) sawMissing = true;
                expected.push_back(number);
            }
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(encodedNumbers(*canvas), expected);
        }
        EXPECT_TRUE(sawMissing) << "no instance met a brand that lacks its emoji";
    }
}

// The transmitter's emoji on offer is numbered again too, so the next instance gets the
// bound brand's number at once.
TEST(DuckBrandKeyTest, theEmojiOnOfferIsNumberedInTheBoundBundle) {
    SAVERTEST_REQUIRE_GPU(savertest::gpuDevice());
    const auto managers = makeThreeBrandDuckManagers();
    auto canvas = makeDuckCanvas(managers, std::make_shared<DuckAnimator_Zoomer>(DuckAnimator_Zoomer::Settings{480, {30, 40}, {2, 3}}),
                                 64, 36);
    // Offer an emoji that NotoEmoji numbers differently: the first odd one.
    const auto home = canvas->brandEmojiTextureBundle;
    Transmitter::Pair offered;
    for (int tries = 0; tries < 200; ++tries) {
        offered = canvas->transmitter->transmitCurrent();
        if (offered.second % 2 == 1) break;
        canvas->transmitter->advanceToNextEmoji();
    }
    ASSERT_EQ(offered.second % 2, 1);
    ASSERT_TRUE(canvas->cv_canvasKeyPressed(CanvasKey::nextBrand));
    const auto bound = canvas->brandEmojiTextureBundle;
    ASSERT_NE(bound, home);
    const auto now = canvas->transmitter->transmitCurrent();
    EXPECT_EQ(now.first, offered.first);
    EXPECT_EQ(now.second, numberIn(*bound, offered.first));
    EXPECT_EQ(now.second, (offered.second - 1) / 2);  // NotoEmoji holds only the odd ones
}

}  // namespace
}  // namespace saver
