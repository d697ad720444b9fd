// The goose's lap instructions, its world matrix and text form, the teller grids and
// their visiting orders, the realm's emoji numbers and the canvas's emoji groups.
#include "ZarpySaver/classes/savers/goose/GooseCanvasView.h"
#include "ZarpySaver/classes/savers/goose/GooseInstance.h"
#include "ZarpySaver/classes/savers/goose/GooseRealm.h"
#include "ZarpySaver/classes/savers/goose/TellersFactory.h"

#include "ZarpySaver/classes/metal/MatrixMaths.h"

#include "tests/ZarpySaver/savers/goose/GooseTestSupport.h"

#include "Emojis/MtlEmojiBrandTextureBundle.h"
#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace saver {
namespace {

using LapInstruction = GooseInstance::LapInstruction;

// The way from teller 0 to teller 1 is 300 in x and -100 in y. The unequal amounts and signs make
// swapped axes or swapped ends show up.
std::vector<Teller> twoTellers() {
    std::vector<Teller> band(2);
    band[0].coordinate = {-100, 50};
    band[1].coordinate = {200, -50};
    return band;
}

TEST(GooseInstanceTest, fadesInWhileMovingAndFinishesOnTheTarget) {
    const auto band = twoTellers();
    struct Case { qm::Int n; };
    // Within a lap of n frames the progress is frame / n, so the last frame reaches only (n - 1) /
    // n. For n = 20 that is 0.95, giving alpha 0.95 and the place (185, -45). For n = 1 the only
    // frame is the start itself, and the goose gets to its target through interpolate_finish
    // alone.
    for (const Case c : {Case{1}, Case{2}, Case{20}, Case{60}}) {
        SCOPED_TRACE(c.n);
        GooseInstance goose(0, 40, {});
        goose.s.lapInstructions = {LapInstruction::fadeIn(), LapInstruction::move(0, 1)};
        const qm::RacetrackPosition::RaceDefinition race(c.n, 100);
        goose.interpolateAt(qm::RacetrackPosition(0, race), band);
        EXPECT_EQ(goose.varyables.alpha, 0);
        EXPECT_EQ(goose.vi.coordinate_interpolated.x, -100);
        EXPECT_EQ(goose.vi.coordinate_interpolated.y, 50);

        goose.interpolateAt(qm::RacetrackPosition(c.n - 1, race), band);
        const float t = float(c.n - 1) / float(c.n);
        EXPECT_FLOAT_EQ(goose.varyables.alpha, t);
        EXPECT_FLOAT_EQ(goose.vi.coordinate_interpolated.x, -100 + 300 * t);
        EXPECT_FLOAT_EQ(goose.vi.coordinate_interpolated.y, 50 - 100 * t);

        // Closes the gap that the last frame leaves, so the values are compared exactly here.
        goose.interpolate_finish(band);
        EXPECT_EQ(goose.varyables.alpha, 1);
        EXPECT_EQ(goose.vi.coordinate_interpolated.x, 200);
        EXPECT_EQ(goose.vi.coordinate_interpolated.y, -50);
    }
}

// Each goose starts with alpha 0.25 and x = 7, values no instruction would produce, so a column
// that still shows them proves that the instruction left that property alone. A fade ignores the
// starting alpha: half a fade in gives 0.5, not a value between 0.25 and 1.
TEST(GooseInstanceTest, eachInstructionDuringAndAtTheEndOfALap) {
    const auto band = twoTellers();
    struct Case {
        const char* name;
        LapInstruction instruction;
        float alphaAtHalf, alphaAtEnd, xAtHalf, xAtEnd;
    };
    const Case cases[] = {
        {"position", LapInstruction::position(1), 0.25f, 0.25f, 200, 200},
        {"move", LapInstruction::move(1, 0), 0.25f, 0.25f, 50, -100},
        {"fade in", LapInstruction::fadeIn(), 0.5f, 1, 7, 7},
        {"fade out", LapInstruction::fadeOut(), 0.5f, 0, 7, 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GooseInstance goose(0, 40, {});
        goose.setAlpha(0.25f);
        goose.setVi({7, 0});
        goose.s.lapInstructions = {c.instruction};
        // Frame 5 of a 10 frame lap, so the progress is 0.5. The move from teller 1 to teller 0 is
        // then at 200 - 150 = 50.
        goose.interpolateAt(qm::RacetrackPosition(5, 10, 10), band);
        EXPECT_FLOAT_EQ(goose.varyables.alpha, c.alphaAtHalf);
        EXPECT_FLOAT_EQ(goose.vi.coordinate_interpolated.x, c.xAtHalf);
        goose.interpolate_finish(band);
        EXPECT_FLOAT_EQ(goose.varyables.alpha, c.alphaAtEnd);
        EXPECT_FLOAT_EQ(goose.vi.coordinate_interpolated.x, c.xAtEnd);
    }
}

TEST(GooseInstanceTest, aFinishedTurnSetsOnlyTheRotation) {
    const auto band = twoTellers();
    GooseInstance goose(0, 40, {});
    goose.s.lapInstructions = {LapInstruction::rotate(-1.5707963f)};
    // Frame 3 of 4 is a progress of 0.75, applied to a turn that starts from rotation 0.
    goose.interpolateAt(qm::RacetrackPosition(3, 4, 10), band);
    EXPECT_FLOAT_EQ(goose.vi.rotationAngle_interpolated, -1.5707963f * 0.75f);
    goose.interpolate_finish(band);
    EXPECT_FLOAT_EQ(goose.s.rotation, -1.5707963f);
    // The drawn angle keeps the last value the lap wrote.
    EXPECT_FLOAT_EQ(goose.vi.rotationAngle_interpolated, -1.5707963f * 0.75f);
    // The next turn starts from the finished rotation.
    goose.s.lapInstructions = {LapInstruction::rotate(0)};
    // Half way from the finished -π/2 back to 0 is -π/4. Had the turn started from the angle last
    // drawn, the result would be 0.375 instead of 0.5 times -π/2.
    goose.interpolateAt(qm::RacetrackPosition(2, 4, 10), band);
    EXPECT_FLOAT_EQ(goose.vi.rotationAngle_interpolated, -1.5707963f * 0.5f);
}

TEST(GooseInstanceTest, theWorldMatrixTranslatesScalesAndThenTurns) {
    GooseInstance goose(3, 40, {});
    // The second argument replaces the scale of 40 that the goose got from its constructor.
    goose.setVi({12, -34}, 50.0f);
    goose.vi.rotationAngle_interpolated = 0.3f;
    goose.setGraphic(17);
    goose.setAlpha(0.5f);
    DuuseInstanceVaryables record;
    // The 7 is handed in by the caller and becomes the z of the translation; the goose itself
    // holds no depth.
    goose.encode(record, 7);

    simd::float4x4 expected = simd::float4x4::identity();
    expected[3] = {12, -34, 7, 1};
    const simd::float4x4 scale = simd::float4x4::diagonal({50, 50, 1, 1});
    // Matrices apply from right to left, so a vertex is turned about the centre of the square
    // first, then scaled, then moved. Putting the translation last keeps the turn and the scale
    // from shifting the goose's place.
    expected = expected * scale * rotationAbout({0, 0, 1}, 0.3f);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(record.localWorldMatrix[std::size_t(c)][std::size_t(r)], expected[std::size_t(c)][std::size_t(r)], 1e-4)
                << c << "," << r;
    EXPECT_EQ(record.emojiNumber, 17);
    EXPECT_EQ(record.alpha, 0.5f);
    // The unit square's corner (0.5, 0.5) lands 50 / √2 · (cos, sin) away from the centre, turned.
    const auto corner = record.localWorldMatrix * simd::float4{0.5f, 0.5f, 0, 1};
    // With an angle of 0.3 the corner lands at about (28.50, -2.73).
    EXPECT_NEAR(corner.x, 12 + 25 * (std::cos(0.3f) - std::sin(0.3f)), 1e-3);
    EXPECT_NEAR(corner.y, -34 + 25 * (std::sin(0.3f) + std::cos(0.3f)), 1e-3);
}

TEST(GooseInstanceTest, aNewGooseAndItsTextForm) {
    // The constructor draws skinToneLapOffset at random. The seed makes the run repeatable, while
    // the checks below accept the whole range from 0 to 100.
    qm::ScopedRandomSource seeded(5);
    GooseInstance goose(3, 38.4f, {goosetest::eid({0x1F44D}), goosetest::eid({0x1F44D, 0x1F3FB})});
    EXPECT_FALSE(goose.s.someIntIndex);
    EXPECT_TRUE(goose.s.lapInstructions.empty());
    EXPECT_EQ(goose.vi.scale, 38.4f);
    EXPECT_EQ(goose.varyables.alpha, 0);
    EXPECT_EQ(goose.varyables.emojiNumber, 0);
    EXPECT_GE(goose.skinToneLapOffset, 0);
    EXPECT_LE(goose.skinToneLapOffset, 100);
    EXPECT_EQ(goose.description(), "GooseInstance(#3, #0 lap instructions, #2 eids, baseHeidth=38.4)");
    goose.s.lapInstructions = {LapInstruction::fadeIn(), LapInstruction::move(0, 1)};
    // The height is printed with one decimal even when it is a whole number.
    EXPECT_EQ(GooseInstance(1, 40, {}).description(), "GooseInstance(#1, #0 lap instructions, #0 eids, baseHeidth=40.0)");
    EXPECT_EQ(goose.description(), "GooseInstance(#3, #2 lap instructions, #2 eids, baseHeidth=38.4)");
}

// A band of two tellers has the indices 0 and 1, so a move to teller 2 must stop the program with
// a message instead of reading past the end of the vector.
TEST(GooseInstanceDeathTest, aTellerOutsideTheBandStops) {
    GooseInstance goose(0, 40, {});
    goose.s.lapInstructions = {LapInstruction::move(0, 2)};
    EXPECT_DEATH(goose.interpolate_finish(twoTellers()), "Teller 2 lies outside the band of 2 tellers");
}

// The product is formed before the height is taken off: for tiny emoji, 40 high, 48 - 40 = 8.
// Taking 1 off the factor first leaves slightly less than 0.2 in floating point, and cutting off
// the decimals then turns 7.99… into 7.
TEST(TellersTest, theSpacingIsTheHeightTimesTheFactorMinusTheHeight) {
    struct Case { EmojiHeidth heidth; qm::Int spacing; };
    for (const Case c : {Case{EmojiHeidth::tiny, 8}, Case{EmojiHeidth::smaller, 12}, Case{EmojiHeidth::small, 16},
                         Case{EmojiHeidth::medium, 20}, Case{EmojiHeidth::original, 32}, Case{EmojiHeidth::large, 40},
                         Case{EmojiHeidth::huge, 48}}) {
        SCOPED_TRACE(c.heidth.heidth());
        EXPECT_EQ(BucketMatrixDescription::spacing(TellersFactory::spacingFactor, c.heidth.heidth()), c.spacing);
    }
    // The other order of the same sum loses the spacing of tiny emoji.
    EXPECT_EQ(qm::Int(40 * (TellersFactory::spacingFactor - 1)), 7);
}

TEST(TellersTest, aFullHdScreenOfTinyEmoji) {
    // The last column and row need no spacing after them, so one spacing is added to the screen
    // before dividing: (1920 + 8) / 48 gives 40 columns and (1080 + 8) / 48 gives 22 rows, both
    // rounded down.
    const auto size = BucketMatrixDescription::matrixSize({1920, 1080}, TellersFactory::spacingFactor, 40);
    EXPECT_EQ(size, qm::MatrixSize(40, 22));
    const auto tellers = TellersFactory::matrix_snake({1920, 1080}, EmojiHeidth::tiny, false);
    ASSERT_EQ(tellers.size(), 880u);
    // Coordinates have their origin at the screen's centre with y pointing up, and a teller sits
    // in the middle of its cell. The cells share out the whole screen, so they are 48 wide but
    // 1080 / 22, about 49.1, high. The first teller is at about (-936, 515.5), the top left.
    EXPECT_FLOAT_EQ(tellers[0].coordinate.x, 24 - 960);
    EXPECT_FLOAT_EQ(tellers[0].coordinate.y, 21.5f * 1080 / 22 - 540);
    EXPECT_FLOAT_EQ(tellers[1].coordinate.x - tellers[0].coordinate.x, 48);
}

TEST(TellersTest, everyOrderStartsTopLeftOnAFourByThreeGrid) {
    // 192 × 144 pixels of tiny emoji: (192 + 8) / 48 = 4 columns, (144 + 8) / 48 = 3 rows.
    using Cells = std::vector<std::pair<int, int>>;
    struct Case { TellersFactory::Kind kind; const char* name; Cells cells; };
    const Case cases[] = {
        {TellersFactory::Kind::snake, "snake",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {2, 1}, {1, 1}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}}},
        {TellersFactory::Kind::snakeVertical, "vertical snake",
         {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {1, 1}, {1, 0}, {2, 0}, {2, 1}, {2, 2}, {3, 2}, {3, 1}, {3, 0}}},
        {TellersFactory::Kind::spiral, "spiral",
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {2, 2}, {1, 2}, {0, 2}, {0, 1}, {1, 1}, {2, 1}}},
        {TellersFactory::Kind::spiralCounterClockwise, "counter-clockwise spiral",
         {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}, {3, 2}, {3, 1}, {3, 0}, {2, 0}, {1, 0}, {1, 1}, {2, 1}}},
    };
    // The expected cells are pairs of column and row with row 0 at the top.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto tellers = TellersFactory::make(c.kind, {192, 144}, EmojiHeidth::tiny);
        ASSERT_EQ(tellers.size(), c.cells.size());
        for (std::size_t i = 0; i < tellers.size(); ++i) {
            const auto [x, row] = c.cells[i];
            EXPECT_FLOAT_EQ(tellers[i].coordinate.x, float(x) * 48 + 24 - 96) << i;
            // Rows count downwards but y grows upwards, hence 2 - row. Cell (0, 0) has its centre
            // at (-72, 48) and cell (3, 2) at (72, -48).
            EXPECT_FLOAT_EQ(tellers[i].coordinate.y, float(2 - row) * 48 + 24 - 72) << i;
            EXPECT_TRUE(tellers[i].instructions.empty());
        }
    }
}

// One side too short is enough to leave the grid empty, however long the other is. With tiny
// emoji, 39 pixels give (39 + 8) / 48, which rounds down to 0, while 40 would just make one row.
TEST(TellersTest, aScreenSmallerThanOneCellHasNoTellers) {
    for (auto kind : {TellersFactory::Kind::snake, TellersFactory::Kind::snakeVertical, TellersFactory::Kind::spiral,
                      TellersFactory::Kind::spiralCounterClockwise}) {
        EXPECT_TRUE(TellersFactory::make(kind, {30, 1080}, EmojiHeidth::tiny).empty());
        EXPECT_TRUE(TellersFactory::make(kind, {1920, 39}, EmojiHeidth::tiny).empty());
        EXPECT_TRUE(TellersFactory::make(kind, {0, 0}, EmojiHeidth::huge).empty());
    }
}

TEST(TellersDeathTest, aScreenWithoutFiniteSizeStops) {
    // Infinity has no integer value, and converting it in C++ is undefined, so the size must be
    // refused before the number of columns is computed.
    EXPECT_DEATH(BucketMatrixDescription::matrixSize({INFINITY, 100}, 1.2, 40), "not a finite integer");
}

// Groups of single emoji numbered by their group index.
GooseRealm realmOf(std::size_t groups) {
    std::vector<std::vector<emojis::EmojiIdentifier>> eids;
    for (std::size_t g = 0; g < groups; ++g) eids.push_back({goosetest::eid({std::uint32_t(0xE000 + g)})});
    // The number is read back from the code point, 0xE000 + g giving g, so each emoji number the
    // realm returns names the group it was taken from.
    return GooseRealm({160, 90}, eids, [](const emojis::EmojiIdentifier& e) {
        return std::optional<std::int16_t>(std::int16_t(e.uint32s()[0] - 0xE000));
    });
}

TEST(GooseRealmTest, sequentialNumbersCycleTheGroups) {
    auto three = realmOf(3);
    std::vector<int> numbers;
    // Seven calls on three groups go round twice and begin a third time, which shows the wrap
    // after the last group.
    for (int i = 0; i < 7; ++i) numbers.push_back(three.nextSequentialEmojiNumber());
    EXPECT_EQ(numbers, (std::vector<int>{0, 1, 2, 0, 1, 2, 0}));
    auto one = realmOf(1);
    // With a single group, both the sequential and the random choice can only give 0.
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(one.nextSequentialEmojiNumber(), 0);
        EXPECT_EQ(one.randomEmojiNumber(), 0);
    }
    EXPECT_EQ(three.screenSize(), qm::FloatSize(160, 90));
}

TEST(GooseRealmDeathTest, noGroupsOrNoNumberStops) {
    EXPECT_DEATH(realmOf(0).nextSequentialEmojiNumber(), "No emoji groups");
    EXPECT_DEATH(realmOf(0).randomEmojiNumber(), "No emoji groups");
    // Here a group exists, but the lookup has no number for its emoji. The realm stops rather than
    // use an empty optional.
    GooseRealm unnumbered({160, 90}, {{goosetest::eid({0x1F600})}},
                          [](const emojis::EmojiIdentifier&) { return std::optional<std::int16_t>(); });
    EXPECT_DEATH(unnumbered.randomEmojiNumber(), "No emoji number");
}

TEST(GooseGroupsTest, aBrandsEmojiGroupedByBaseEmojiInCatalogueOrder) {
    using goosetest::eid;
    const auto thumbs = eid({0x1F44D});
    std::vector<emojis::EmojiIdentifier> tones{thumbs};
    for (std::uint32_t t = 0x1F3FB; t <= 0x1F3FF; ++t) tones.push_back(eid({0x1F44D, t}));
    const auto grinning = eid({0x1F600});
    const auto cat = eid({0x1F431});
    const auto unknown = eid({0xE123});
    const auto missing = eid({0x1F436});
    // The bundle's order: toned thumbs first, the base in the middle.
    std::vector<emojis::EmojiIdentifier> order{cat, tones[3], unknown, tones[1], thumbs, grinning, missing,
                                               tones[5], tones[2], tones[4]};
    // The last argument lists the emoji the bundle lacks, although they stand in its order.
    const emojis::MtlEmojiBrandTextureBundle bundle({}, emojis::Brand("Twemoji"), order, {missing});
    const auto groups = GooseCanvasView::groupedEmojis(bundle, *goosetest::catalogue());
    // Ten emoji shrink to three groups: the one unknown to the catalogue and the missing one are
    // dropped, and the six thumbs share a group.
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0], (std::vector<emojis::EmojiIdentifier>{grinning}));
    // The groups follow the catalogue, so the cat comes last although the bundle begins with it.
    // Inside a group the bundle's order stays, which is why the base thumb is third and not first.
    EXPECT_EQ(groups[1], (std::vector<emojis::EmojiIdentifier>{tones[3], tones[1], thumbs, tones[5], tones[2], tones[4]}));
    EXPECT_EQ(groups[2], (std::vector<emojis::EmojiIdentifier>{cat}));
}

}  // namespace
}  // namespace saver
