// The grouped animator on small boards over the real catalogue: where the title and the
// block go, how skin tones multiply rows, the sprinkling count, and the life of a group
// from a cleared board through title, content, hold, wipe and clear.
#include "ZarpySaver/classes/savers/grid/MatrixAnimator_Grouped.h"

#include "tests/ZarpySaver/savers/grid/GridTestCatalogue.h"

#include "Emojis/QuilCode/QuilCodeAssetsSource.h"
#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

namespace {

using emojis::Emoji;
using emojis::EmojiGroup;
using emojis::EmojiIdentifier;
using saver::EmojiMatrix;
using Animator = saver::MatrixAnimator_Grouped;
using Settings = saver::MatrixAnimator_GroupedSettings;
using qm::Int;

// Builds a group the way the catalogue would flag it: one emoji whose row supports skin tones is
// enough to mark the whole group. An emoji without a catalogue row gives a null row and leaves the
// flag as it was.
EmojiGroup group(const std::string& code, const std::vector<const char*>& texts) {
    std::vector<Emoji> emoji;
    bool toned = false;
    for (const char* t : texts) {
        emoji.emplace_back(t);
        const auto* row = (*gridtest::embeddedCatalogue())[emoji.back()];
        toned = toned || (row && row->supportsSkinTones());
    }
    return EmojiGroup(code, std::move(emoji), toned);
}

// Twenty entries, and the count matters: it exceeds the 8 cells under the title of a 4x3 board but
// fits below the title on the larger boards.
const std::vector<const char*> faces{"😀", "😁", "😂", "🤣", "😃", "😄", "😅", "😆", "😉", "😊",
                                     "😋", "😎", "😍", "😘", "🥰", "😗", "😙", "🥲", "😚", "🙂"};

// With oneEachRandomSkinTone each emoji gives one row, so the command totals checked below equal
// the number of emoji in the group.
Settings settingsFor(std::vector<EmojiGroup> groups, Settings::Mode mode = Settings::Mode::blocks, Int epf = 1) {
    Settings s;
    s.groups = std::move(groups);
    s.mode = mode;
    s.epf = epf;
    s.presentationHaltTuration = 60;
    s.skinToneFilterType = Settings::SkinToneFilter::oneEachRandomSkinTone;
    return s;
}

// Returns a reference into the board, so a later step can change what it shows. x is the column
// and y the row, counted from the top.
const std::optional<EmojiIdentifier>& at(const EmojiMatrix& board, Int x, Int y) { return board[qm::MatrixCoordinate(x, y)]; }

struct Rig {
    Rig(Settings settings, Int columns, Int rows)
        : animator(gridtest::catalogueOnly(), std::move(settings), saver::SaverTiming::sixtyFps), board(columns, rows) {
        // Setup runs in the body because it needs both members built. It already lays out the
        // first group, so tests may read commands() and titleOrigin() before any step.
        animator.setup(board);
    }
    void step() { animator.animateStep(board, frame++); }
    Animator animator;
    EmojiMatrix board;
    std::int64_t frame = 0;
};

TEST(MatrixAnimator_GroupedTest, aTitleTooLongIsCutToTheBoardAtColumnZero) {
    // Eight letters must be cut to the five columns, while five letters fit exactly. Neither
    // leaves a spare column, so the origin is (0, 0) whatever the random source yields.
    for (const char* code : {"ABCDEFGH", "ABCDE"}) {
        SCOPED_TRACE(code);
        qm::ScopedRandomSource seeded(5);
        Rig rig(settingsFor({group(code, {"😀"})}), 5, 4);
        EXPECT_EQ(rig.animator.titleOrigin(), qm::MatrixCoordinate(0, 0));
        // One step draws the whole title even at one element per step, and moves the command index
        // from 0 to 1.
        rig.step();
        const auto keycaps = emojis::KeycapedEmojiIdentifiersTransformer::eidsArray("ABCDE");
        for (Int x = 0; x < 5; ++x) EXPECT_EQ(at(rig.board, x, 0), keycaps[std::size_t(x)]) << x;
        EXPECT_EQ(rig.animator.currentCommandIndex(), 1);
    }
}

TEST(MatrixAnimator_GroupedTest, titleAndBlockRowsFollowTheBoardSize) {
    struct Case { Int w, h, titleRow, blockTop; };
    // The sizes sit on both sides of the limits: 29 columns or 17 rows are one too few and put the
    // title in row 0 with the block from row 1, while 30x18 reaches both and gets title row 1 and
    // block row 3.
    const Case cases[] = {{29, 20, 0, 1}, {30, 18, 1, 3}, {30, 17, 0, 1}, {40, 30, 1, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // Different seeds may place the block differently, so the checks bound its rectangle
        // instead of expecting one position.
        for (int run = 0; run < 20; ++run) {
            qm::ScopedRandomSource seeded{std::uint64_t(run)};
            Rig rig(settingsFor({group("EMOJIS", faces)}), c.w, c.h);
            EXPECT_EQ(rig.animator.titleOrigin().y, c.titleRow);
            auto* block = dynamic_cast<saver::MatrixDrawingCommand_FillRectArray<EmojiIdentifier>*>(
                rig.animator.commands()[1].get());
            // The cast gives null if the second command is of another type, so the test must stop
            // here before it reads the rectangle.
            ASSERT_NE(block, nullptr);
            EXPECT_GE(block->rect.startRow(), c.blockTop);
            EXPECT_LE(block->rect.endRow(), c.h - 1);
            // The rectangle may have spare cells, but the total stays at the number of emoji: 20
            // faces in a 3x7 rectangle would leave one cell unused.
            EXPECT_GE(block->rect.width() * block->rect.height(), Int(faces.size()));
            EXPECT_EQ(block->totalCount(), Int(faces.size()));
        }
    }
}

TEST(MatrixAnimator_GroupedTest, moreEmojiThanFitFillTheWholeAreaBelowTheTitle) {
    Rig rig(settingsFor({group("AB", faces)}), 4, 3);
    auto* block = dynamic_cast<saver::MatrixDrawingCommand_FillRectArray<EmojiIdentifier>*>(rig.animator.commands()[1].get());
    ASSERT_NE(block, nullptr);
    // Columns 0 to 3 and rows 1 to 2 give 4 * 2 = 8 cells, so only eight of the twenty faces can
    // be shown.
    EXPECT_EQ(block->rect, qm::MatrixRect(0, 3, 1, 2));
    EXPECT_EQ(block->totalCount(), 8);
    // Index 2 means that title and block are both done. At one cell per step that takes one step
    // plus eight for the block, and the cap of 20 keeps a stuck command from looping forever.
    for (int i = 0; i < 20 && rig.animator.currentCommandIndex() < 2; ++i) rig.step();
    for (Int y = 1; y < 3; ++y)
        for (Int x = 0; x < 4; ++x) EXPECT_TRUE(at(rig.board, x, y).has_value());
}

TEST(MatrixAnimator_GroupedTest, noElementsPerStepNeverChangesTheBoard) {
    // Zero and negative values behave alike: not even the title appears, and the index stays at 0
    // because no command ever finishes.
    for (Int epf : {0, -3}) {
        Rig rig(settingsFor({group("AB", faces)}, Settings::Mode::blocks, epf), 6, 5);
        for (int i = 0; i < 200; ++i) rig.step();
        EXPECT_TRUE(rig.board.isEmpty());
        EXPECT_EQ(rig.animator.currentCommandIndex(), 0);
    }
}

TEST(MatrixAnimator_GroupedTest, expandedGivesSixRowsPerSkinToneEmoji) {
    const auto g = group("HANDS", {"😀", "😁", "😂", "🤣", "😃", "😄", "👋", "👍", "👶", "🧒"});
    ASSERT_TRUE(g.hasAtLeastOneSkinToneSupportingEmoji);
    Rig rig(settingsFor({g}), 6, 5);
    // The filter passed here overrides the one in the settings, so one animator can be asked for
    // several expansions of the same group.
    const auto rows = rig.animator.rowsFor(g, Settings::SkinToneFilter::expanded);
    // Six faces give one row each and the four skin-tone emoji six each: 6 + 4 * 6 = 30. Group
    // order is kept, so the wave takes rows 6 to 11.
    ASSERT_EQ(rows.size(), 30u);
    // The wave in the six tones, neutral first.
    EXPECT_EQ(rows[6].emoji().string(), "👋");
    EXPECT_EQ(rows[7].emoji().string(), "👋🏻");
    EXPECT_EQ(rows[11].emoji().string(), "👋🏿");
    const auto same = rig.animator.rowsFor(g, Settings::SkinToneFilter::oneEachAllSameRandomSkinTone);
    ASSERT_EQ(same.size(), 10u);
    // Rows 6 and 9 are the wave and the child, both able to carry a tone. Equal tones show that
    // one draw serves the whole group.
    EXPECT_EQ(same[6].skinTones(), same[9].skinTones());
}

TEST(MatrixAnimator_GroupedTest, sprinkleCountsMultiplierTimesEmojiAndEndsOnceTheBoardIsFull) {
    qm::ScopedRandomSource seeded(9);
    auto s = settingsFor({group("AB", {"😀", "😁", "😂", "🤣", "😃"})}, Settings::Mode::sprinkle, 7);
    s.modeSprinkleMultiplier = 100;
    Rig rig(std::move(s), 6, 5);
    // 100 times 5 emoji gives 500 placements, far more than the 30 cells of the board, so the full
    // board ends the command and not the count.
    EXPECT_EQ(rig.animator.commands()[1]->totalCount(), 500);
    rig.step();
    ASSERT_EQ(rig.animator.currentCommandIndex(), 1);
    // The loop needs no step cap of its own: should the command end before the board is full, the
    // assertion inside leaves the test.
    while (!rig.board.isFull()) {
        ASSERT_EQ(rig.animator.currentCommandIndex(), 1);
        rig.step();
    }
    // The step that fills the last cell does not end the command. The following step finds the
    // board full and moves on to index 2.
    EXPECT_EQ(rig.animator.currentCommandIndex(), 1);
    rig.step();
    EXPECT_EQ(rig.animator.currentCommandIndex(), 2);
}

TEST(MatrixAnimator_GroupedTest, everyGroupStartsOnAClearedBoardWithItsWholeTitle) {
    qm::ScopedRandomSource seeded(3);
    auto s = settingsFor({group("AB", faces), group("CDE", {"👋", "👍"}), group("F", {})}, Settings::Mode::blocks, 3);
    s.groupsInAToZOrder = true;
    Rig rig(std::move(s), 8, 6);
    int groupsSeen = 0;
    for (int i = 0; i < 3000; ++i) {
        // The index is taken before the step because a group change shows only as a jump from 4,
        // the last of the five commands, back to 0.
        const Int before = rig.animator.currentCommandIndex();
        rig.step();
        if (before == 4 && rig.animator.currentCommandIndex() == 0) {
            EXPECT_TRUE(rig.board.isEmpty());
            // At the jump the next group is already laid out but not yet drawn, so its origin is
            // known while the board is still empty.
            const auto origin = rig.animator.titleOrigin();
            rig.step();
            ++groupsSeen;
            EXPECT_EQ(rig.animator.currentCommandIndex(), 1);
            const auto* title = dynamic_cast<saver::MatrixDrawingCommand_Line<EmojiIdentifier>*>(
                rig.animator.commands()[0].get());
            ASSERT_NE(title, nullptr);
            for (std::size_t k = 0; k < title->elements.size(); ++k)
                EXPECT_EQ(at(rig.board, origin.x + Int(k), origin.y), title->elements[k]);
            // The fill count equals the title length only if nothing from the previous group is
            // left and no content has been drawn early.
            EXPECT_EQ(rig.board.fillCount(), Int(title->elements.size()));
        }
    }
    // Guards against a loop that never meets a group change and so passes without checking
    // anything.
    EXPECT_GT(groupsSeen, 5);
}

TEST(MatrixAnimator_GroupedTest, aGroupWithoutEmojiShowsItsTitleAndMovesOn) {
    for (auto mode : {Settings::Mode::blocks, Settings::Mode::blocks_shuffled, Settings::Mode::sprinkle}) {
        Rig rig(settingsFor({group("EMPTY", {})}, mode, 2), 8, 6);
        // The content command is still there with a total of 0, so the command positions stay the
        // same and index 4 remains the last one.
        EXPECT_EQ(rig.animator.commands()[1]->totalCount(), 0);
        int groups = 0;
        for (int i = 0; i < 500; ++i) {
            const Int before = rig.animator.currentCommandIndex();
            rig.step();
            // The title EMPTY has five letters, so a sixth filled cell could only come from
            // content that the group does not have.
            EXPECT_LE(rig.board.fillCount(), 5);
            if (before == 4 && rig.animator.currentCommandIndex() == 0) ++groups;
        }
        EXPECT_GT(groups, 3);
    }
}

}  // namespace
