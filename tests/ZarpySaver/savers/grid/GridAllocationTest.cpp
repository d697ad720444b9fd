// Once warmed up, the steps of the slow flip, the grouped animator and the drama take
// nothing from the heap on a board of 1920 x 1080 pixels: identifiers copied into cells
// share their scalars. What does allocate are the events between such frames, which are
// left out here: a group's layout and each of its commands' start, a new scene, a new
// sack, and the log line of a sprinkle that fills the board.
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Drama.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Grouped.h"
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_SlowFlip.h"

#include "tests/ZarpySaver/savers/grid/GridTestCatalogue.h"
#include "tests/ZarpySaver/support/HeapCounting.h"
#include "tests/support/TestSupport.h"

#include "Emojis/EmojiDramaManager.h"
#include "QuillmarkAll/grids/RandomSource.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

namespace saver {
namespace {

using savertest::allocationsDuring;

class CatalogueProvider : public EmojiProvider {
public:
    explicit CatalogueProvider(std::vector<emojis::EmojiIdentifier> eids) : eids_(std::move(eids)) {}
    emojis::EmojiIdentifier nextEmojiIdentifier() override { return eids_[next_++ % eids_.size()]; }
    emojis::EmojiIdentifier queue0EmojiIdentifier() override { return eids_[next_ % eids_.size()]; }
    void advanceToNextEmoji() override { ++next_; }
    void advanceToNextSack() override {}

private:
    std::vector<emojis::EmojiIdentifier> eids_;
    std::size_t next_ = 0;
};

TEST(GridAllocationTest, slowFlipStepsTakeNothingFromTheHeap) {
    const auto managers = gridtest::catalogueOnly();
    std::vector<emojis::EmojiIdentifier> eids;
    for (std::size_t i = 0; i < 300; ++i) eids.push_back(managers.eim()->all()[i * 7].emoji().eid());
    MatrixAnimator_SlowFlip flip(managers, {50, true, 300}, SaverTiming::sixtyFps,
                                 std::make_shared<CatalogueProvider>(eids));
    EmojiMatrix board(48, 27);
    std::int64_t f = 0;
    for (; f < 2000; ++f) flip.animateStep(board, f);
    EXPECT_EQ(allocationsDuring([&] {
                  for (std::int64_t end = f + 1000; f < end; ++f) flip.animateStep(board, f);
              }),
              0);
    EXPECT_GT(board.fillCount(), 48 * 27 / 4);
}

TEST(GridAllocationTest, groupedStepsAllocateOnlyWhenACommandBegins) {
    oslog::Capture quiet;
    const auto managers = gridtest::catalogueOnly();
    for (auto mode : {MatrixAnimator_GroupedSettings::Mode::sprinkle, MatrixAnimator_GroupedSettings::Mode::blocks}) {
        SCOPED_TRACE(int(mode));
        qm::ScopedRandomSource seeded(8);
        MatrixAnimator_GroupedSettings s;
        s.groups = managers.eim()->subgroups();
        s.mode = mode;
        s.epf = mode == MatrixAnimator_GroupedSettings::Mode::sprinkle ? 100 : 3;
        s.modeSprinkleMultiplier = 100;
        s.presentationHaltTuration = 120;
        MatrixAnimator_Grouped grouped(managers, s, SaverTiming::sixtyFps);
        EmojiMatrix board(48, 27);
        grouped.setup(board);
        std::int64_t f = 0;
        for (; f < 3000; ++f) grouped.animateStep(board, f);
        long quietSteps = 0, allocatingQuietSteps = 0;
        for (std::int64_t end = f + 3000; f < end; ++f) {
            const auto before = grouped.currentCommandIndex();
            const long n = allocationsDuring([&] { grouped.animateStep(board, f); });
            // The step that fills the board logs the full board, with the range as text.
            if (grouped.currentCommandIndex() != before || board.isFull()) continue;
            ++quietSteps;
            if (n) ++allocatingQuietSteps;
        }
        EXPECT_GT(quietSteps, 1000);
        EXPECT_EQ(allocatingQuietSteps, 0);
    }
}

TEST(GridAllocationTest, dramaFramesWithoutANewSceneTakeNothingFromTheHeap) {
    const auto managers = gridtest::catalogueOnly();
    emojis::EmojiDramaManager dm(bvtest::sourceDir() / "resources/bundle/Emojis_Emojis.bundle/jsons/dramas");
    std::vector<emojis::EmojiDrama> dramas;
    // Dramas that draw a new skin tone on each beat make a new emoji each time.
    for (const auto& d : dm.all())
        if (!d.randomizeSkinTones()) dramas.push_back(d);
    qm::ScopedRandomSource seeded(12);
    MatrixAnimator_Drama drama(managers, dramas, {250, 1, false});
    EmojiMatrix board(32, 18);
    std::int64_t f = 1;
    for (; f < 3000; ++f) drama.animateStep(board, f);
    ASSERT_GT(drama.runningDramas.size(), 100u);
    long quietFrames = 0, allocatingQuietFrames = 0;
    for (std::int64_t end = f + 3000; f < end; ++f) {
        const auto before = drama.runningDramas.size();
        const long n = allocationsDuring([&] { drama.animateStep(board, f); });
        // A frame that starts a scene appends it, before its first beat, behind the others.
        if (drama.runningDramas.size() > before || !drama.runningDramas.back().index) continue;
        ++quietFrames;
        if (n) ++allocatingQuietFrames;
    }
    EXPECT_GT(quietFrames, 100);
    EXPECT_EQ(allocatingQuietFrames, 0);
}

}  // namespace
}  // namespace saver
