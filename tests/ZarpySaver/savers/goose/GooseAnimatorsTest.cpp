// The very simple row and the all-emoji parade on a realm of their own (no GPU): slots,
// lap changes, thinning, the fixed path, the first laps of a full band and the queues'
// invariants over many laps, and skin-tone switching.
#include "ZarpySaver/classes/savers/goose/GooseAnimator_AllEmojiParade.h"
#include "ZarpySaver/classes/savers/goose/GooseAnimator_VerySimple.h"

#include "tests/ZarpySaver/savers/goose/GooseTestSupport.h"

#include "QuillmarkAll/grids/RandomSource.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>

namespace saver {
namespace {

using Parade = GooseAnimator_AllEmojiParade;
using VerySimple = GooseAnimator_VerySimple;
using LapInstruction = GooseInstance::LapInstruction;

// groupSizes[g] emoji in group g, numbered 100 · g + member.
GooseRealm realmOf(const std::vector<int>& groupSizes, qm::FloatSize screen) {
    std::vector<std::vector<emojis::EmojiIdentifier>> groups;
    for (std::size_t g = 0; g < groupSizes.size(); ++g) {
        groups.emplace_back();
        // The number is hidden in the code point: member 1 of group 2 becomes 0xE000 + 201. A
        // group can have at most 100 members before its numbers run into those of the next.
        for (int m = 0; m < groupSizes[g]; ++m) groups.back().push_back(goosetest::eid({std::uint32_t(0xE000 + 100 * g + std::size_t(m))}));
    }
    // Stands in for the catalogue by taking the offset off again, so a goose's emojiNumber tells
    // group and member: 201 is group 2, member 1.
    return GooseRealm(screen, groups, [](const emojis::EmojiIdentifier& e) {
        return std::optional<std::int16_t>(std::int16_t(e.uint32s()[0] - 0xE000));
    });
}

// With one emoji in each group the numbers are 0, 100, 200 and so on, which makes them plain
// labels for the groups. Zero groups give a realm without geese.
GooseRealm realmOfSingles(std::size_t groups, qm::FloatSize screen) { return realmOf(std::vector<int>(groups, 1), screen); }

TEST(GooseVerySimpleTest, slotsFillTheWidthInOneRow) {
    struct Case { qm::Int count; float spacing; std::vector<float> xs; float edge; };
    // The width is cut into equal cells and the edge is the cell times the spacing. For 3 slots on
    // 1920 pixels a cell is 640, so the centres are -640, 0 and 640, and a spacing of 0.6 gives an
    // edge of 384. For 4 slots the cell is 480 and the first centre -960 + 240 = -720. A count of
    // 0 gives no slots, so its edge is never compared.
    const Case cases[] = {
        {3, 0.6f, {-640, 0, 640}, 384},
        {3, 1.0f, {-640, 0, 640}, 640},
        {1, 0.5f, {0}, 960},
        {4, 0.1f, {-720, -240, 240, 720}, 48},
        {0, 0.6f, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        const auto slots = VerySimple::ScreenSlots::provideNonOverlappingRects({1920, 1080}, c.count, c.spacing);
        ASSERT_EQ(slots.size(), c.xs.size());
        for (std::size_t i = 0; i < slots.size(); ++i) {
            EXPECT_FLOAT_EQ(slots[i].center.x, c.xs[i]);
            EXPECT_EQ(slots[i].center.y, 0);
            EXPECT_FLOAT_EQ(slots[i].scale, c.edge);
        }
        // With spacing 1 neighbours touch: the gap between edges is zero.
        if (c.spacing == 1.0f && slots.size() > 1) {
            EXPECT_FLOAT_EQ(slots[1].center.x - slots[0].center.x, (slots[0].scale + slots[1].scale) / 2);
        }
    }
    // Zero is a valid count, but a negative one must stop the program with this message.
    EXPECT_DEATH(VerySimple::ScreenSlots::provideNonOverlappingRects({1920, 1080}, -1, 0.6f), "negative number");
}

TEST(GooseVerySimpleTest, oneEmojiChangesPerLapFromLeftToRight) {
    // Laps of 60 frames, three slots, a spacing of 0.6 and no random choice, so that the order of
    // the groups can be predicted.
    VerySimple animator({{60, qm::RacetrackPosition::RaceDefinition::maxLaps}, 3, 0.6f, false});
    auto realm = realmOfSingles(8, {1920, 1080});
    animator.setup(realm);
    const auto numbers = [&] {
        std::vector<int> n;
        for (const auto& g : realm.geese()) n.push_back(g->varyables.emojiNumber);
        return n;
    };
    ASSERT_EQ(realm.geese().size(), 3u);
    // The first three groups at set-up, in order, at their slots, on the band, opaque.
    EXPECT_EQ(numbers(), (std::vector<int>{0, 100, 200}));
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& g = *realm.geese()[i];
        // In the row, the index holds the number of the goose's slot.
        EXPECT_EQ(g.s.someIntIndex, qm::Int(i));
        EXPECT_EQ(g.varyables.alpha, 1);
        EXPECT_FLOAT_EQ(g.vi.coordinate_interpolated.x, -640 + 640 * float(i));
        EXPECT_FLOAT_EQ(g.vi.scale, 384);
        // The geese of the row don't move. A lap change swaps the emoji in place, so no
        // instructions are expected.
        EXPECT_TRUE(g.s.lapInstructions.empty());
    }
    std::vector<std::pair<qm::Int, std::vector<int>>> changes;
    auto before = numbers();
    // Frames are fed one by one and include 300, the first frame of lap 5. The recording keeps
    // only frames at which the row differs from the one before, so a change in the middle of a lap
    // would appear as an extra entry.
    for (qm::Int f = 0; f <= 300; ++f) {
        animator.updateModelToFrame(f, realm);
        if (numbers() != before) changes.emplace_back(f, numbers());
        before = numbers();
    }
    // Lap n changes slot (n - 1) mod 3 to group n + 2. Lap 1 puts group 3 in slot 0, lap 4 comes
    // back to slot 0 with group 6, and lap 5 uses group 7, the last of the eight.
    const std::vector<std::pair<qm::Int, std::vector<int>>> expected{
        {60, {300, 100, 200}}, {120, {300, 400, 200}}, {180, {300, 400, 500}},
        {240, {600, 400, 500}}, {300, {600, 700, 500}}};
    EXPECT_EQ(changes, expected);
}

TEST(GooseVerySimpleTest, aBrandWithoutCatalogueEmojiLeavesTheRowEmpty) {
    VerySimple animator({{60, qm::RacetrackPosition::RaceDefinition::maxLaps}, 3, 0.6f, true});
    // No groups means no geese, so the set-up and the four lap changes that follow must cope with
    // an empty realm.
    auto realm = realmOfSingles(0, {1920, 1080});
    oslog::Capture capture;
    animator.setup(realm);
    for (qm::Int f = 0; f <= 240; ++f) animator.updateModelToFrame(f, realm);
    EXPECT_TRUE(realm.geese().empty());
    EXPECT_TRUE(capture.contains("no emoji of the catalogue"));
}

TEST(GooseVerySimpleTest, theReadyMadeSettings) {
    // The number of laps is spelled out instead of using maxLaps, so a change of that constant
    // would be noticed here.
    const auto& good = VerySimple::Settings::goodSettings;
    EXPECT_EQ(good[0].raceDefinition, qm::RacetrackPosition::RaceDefinition(60, 922337203685477));
    EXPECT_EQ(good[0].simultaneousCount, 3);
    EXPECT_EQ(good[0].spacingFactor, 0.4f);
    EXPECT_EQ(good[1].raceDefinition, qm::RacetrackPosition::RaceDefinition(20, 922337203685477));
    EXPECT_EQ(good[1].simultaneousCount, 2);
    EXPECT_EQ(good[1].spacingFactor, 1.0f);
    EXPECT_TRUE(good[0].random && good[1].random);
}

TEST(GooseParadeTest, thinningKeepsTheEndsAndThinsTheMiddle) {
    using Thin = Parade::Settings::ThinLogic;
    // Each value equals its index, so the kept lists below can be read as positions.
    std::vector<int> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    struct Case { const char* name; Thin by; std::vector<int> kept; };
    // With the ends protected, the first and the last element stay and the rule counts from the
    // first element between them. For regular(5) the middle is 1 to 8, its positions 0 and 5 are
    // kept, and those are the values 1 and 6. For regular(10) only position 0 remains, the value
    // 1. A probability is the chance to be kept, so 0 leaves just the ends.
    const Case cases[] = {
        {"regular2", Thin::regular(2), {0, 1, 3, 5, 7, 9}},
        {"regular5", Thin::regular(5), {0, 1, 6, 9}},
        {"regular10", Thin::regular(10), {0, 1, 9}},
        {"no", Thin::no(), ten},
        {"probability 0", Thin::probability(0), {0, 9}},
        {"probability 1", Thin::probability(1), ten},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArrayThinning::thin(ten, c.by, true), c.kept);
    }
    // Without protected ends the count starts at the very first element. 9 is kept here because
    // its index is a multiple of 3, not because it is the last.
    EXPECT_EQ(ArrayThinning::thin(ten, Thin::regular(3), false), (std::vector<int>{0, 3, 6, 9}));
    // Two elements are both ends, so even a probability of 0 removes nothing.
    EXPECT_EQ(ArrayThinning::thin(std::vector<int>{4, 5}, Thin::probability(0), true), (std::vector<int>{4, 5}));
    EXPECT_DEATH(ArrayThinning::thin(ten, Thin::regular(0), true), "modulo of 0");
}

// Common ground for the parade tests: laps of 10 frames, a path filled at set-up, a goose let in
// whenever possible, and a snake of tiny cells. Tests change single fields afterwards.
Parade::Settings paradeSettings(Parade::Settings::ThinLogic thinning = Parade::Settings::ThinLogic::no()) {
    Parade::Settings s;
    s.emojiHeidth = EmojiHeidth::tiny;
    s.raceDefinition = {10, qm::RacetrackPosition::RaceDefinition::maxLaps};
    s.initialPlacementRate = 1.0;
    s.insertionProbability = 1.0;
    s.thinning = thinning;
    s.tellersFactoryKind = TellersFactory::Kind::snake;
    return s;
}

TEST(GooseParadeTest, shortPathsAreNotThinnedAndTinyOnesAreReplaced) {
    // Tiny cells are 48 pixels (plus 8 of spacing in the count): widths 136 and 184 give
    // 3 and 4 columns of one row.
    struct Case { float width; std::size_t tellers; };
    // The columns are (width + 8) / 48, so 136 gives 3 and 184 gives 4. Thinning four tellers by
    // regular(10) with the ends kept would leave three, so finding all four shows that short paths
    // are left alone.
    for (const Case c : {Case{136, 3}, Case{184, 4}}) {
        SCOPED_TRACE(c.width);
        Parade parade(paradeSettings(Parade::Settings::ThinLogic::regular(10)));
        auto realm = realmOfSingles(5, {c.width, 40});
        parade.setup(realm);
        EXPECT_EQ(parade.m.band.tellers.size(), c.tellers);
    }
    // These widths give 1, 2 and 0 columns, too few for a path, and a fixed one of four tellers
    // takes their place.
    for (float width : {40.0f, 88.0f, 10.0f}) {
        SCOPED_TRACE(width);
        Parade parade(paradeSettings(Parade::Settings::ThinLogic::regular(2)));
        auto realm = realmOfSingles(5, {width, 40});
        parade.setup(realm);
        const auto& t = parade.m.band.tellers;
        ASSERT_EQ(t.size(), 4u);
        const float w = width, h = 40;
        // The fixed path depends on the screen size alone. For a width of 40 it runs from (-20, 0)
        // through the middle to (20, -20) and ends at (40, -40), outside the screen.
        EXPECT_EQ(t[0].coordinate, (simd::float2{-w / 2, 0}));
        EXPECT_EQ(t[1].coordinate, (simd::float2{0, 0}));
        EXPECT_EQ(t[2].coordinate, (simd::float2{w / 2, -h / 2}));
        EXPECT_EQ(t[3].coordinate, (simd::float2{w, -h}));
        EXPECT_TRUE(t[0].instructions.empty() && t[1].instructions.empty() && t[3].instructions.empty());
        ASSERT_EQ(t[2].instructions.size(), 1u);
        // A quarter turn of minus pi / 2, given to the third teller only.
        EXPECT_EQ(t[2].instructions[0].rotate_radians, -1.5707963f);
    }
}

TEST(GooseParadeTest, theThirdFixedTellerTurnsTheArrivingGoose) {
    Parade parade(paradeSettings());
    // Reset after construction but before setup. Without a placement rate the path starts empty,
    // so the single goose has to enter at teller 0 and can be followed from there.
    parade.settings.initialPlacementRate.reset();
    // One column and two rows make only two cells, so this realm gets the fixed path too.
    auto realm = realmOfSingles(1, {40, 100});
    parade.setup(realm);
    GooseInstance& goose = *realm.geese()[0];
    parade.updateModelToFrame(0, realm);  // enters: teller 0 to 1
    EXPECT_EQ(goose.s.someIntIndex, 1);
    parade.updateModelToFrame(10, realm);  // on to teller 2, turning
    EXPECT_EQ(goose.s.lapInstructions,
              (std::vector<LapInstruction>{LapInstruction::move(1, 2), LapInstruction::rotate(-1.5707963f)}));
    // Frame 15 is halfway through the lap that began at frame 10, so half of the turn has been
    // made.
    parade.updateModelToFrame(15, realm);
    EXPECT_FLOAT_EQ(goose.vi.rotationAngle_interpolated, -1.5707963f / 2);
    parade.updateModelToFrame(20, realm);
    // When the lap is over the turn has been added to the goose's lasting rotation. The next lap
    // therefore needs no rotate instruction to keep the goose turned.
    EXPECT_FLOAT_EQ(goose.s.rotation, -1.5707963f);
    EXPECT_EQ(goose.s.lapInstructions, (std::vector<LapInstruction>{LapInstruction::move(2, 3), LapInstruction::fadeOut()}));
}

TEST(GooseParadeTest, aFullBandMovesOnByOneTellerPerLap) {
    qm::ScopedRandomSource seeded(3);
    Parade parade(paradeSettings());
    // 8 tellers (a row of 8 tiny cells), 12 geese.
    auto realm = realmOfSingles(12, {376, 40});
    parade.setup(realm);
    const qm::Int n = qm::Int(parade.m.band.tellers.size());
    // Asserted because the numbers below are worked out for a path of eight: (376 + 8) / 48.
    ASSERT_EQ(n, 8);
    const auto& geese = realm.geese();
    // Before the first frame the path holds geese 0 to 7 from its end backwards.
    for (qm::Int i = 0; i < n; ++i) EXPECT_EQ(geese[std::size_t(i)]->s.someIntIndex, n - 1 - i);

    // Frame 0 already counts as the start of a lap, so the band moves on right away and doesn't
    // wait for frame 10.
    parade.updateModelToFrame(0, realm);
    // Goose 0 stood on the last teller and retires; geese 1 to 7 stand on tellers 0 to 6,
    // moving on by one, the front one fading out into the last teller.
    EXPECT_FALSE(geese[0]->s.someIntIndex);
    // Resting geese wait in line: the next to enter stands in front and a retired one joins at the
    // back. The queue now starts with goose 8 and ends with goose 0.
    EXPECT_EQ(parade.m.restingGeese.front().gooseNumber, 8);
    EXPECT_EQ(&parade.m.restingGeese[parade.m.restingGeese.size() - 1], geese[0].get());
    for (qm::Int g = 1; g < n; ++g) {
        const auto& goose = *geese[std::size_t(g)];
        // The teller the goose leaves, counted back from the end: goose 1 goes from 6 to 7 and
        // goose 7 from 0 to 1.
        const qm::Int from = n - 1 - g;
        EXPECT_EQ(goose.s.someIntIndex, from + 1);
        EXPECT_EQ(goose.varyables.alpha, 1.0f);
        // At the first frame of a lap no distance has been covered, so the goose is still drawn at
        // the teller it leaves, although its index already names the next one.
        EXPECT_EQ(goose.vi.coordinate_interpolated, parade.m.band.tellers[std::size_t(from)].coordinate);
        std::vector<LapInstruction> expected{LapInstruction::move(from, from + 1)};
        // Teller 7 is the last. A goose on its way there fades out, so that it is invisible when
        // it retires at the next lap change.
        if (from + 1 == n - 1) expected.push_back(LapInstruction::fadeOut());
        EXPECT_EQ(goose.s.lapInstructions, expected) << g;
    }
    // Goose 7 was standing on teller 0 and is only now leaving it, so no new goose comes in during
    // this lap.
    EXPECT_EQ(parade.m.activeGeese.size(), 7u);

    // The next lap retires goose 1 and lets goose 8 fade in from teller 0 to 1.
    parade.updateModelToFrame(10, realm);
    EXPECT_FALSE(geese[1]->s.someIntIndex);
    EXPECT_EQ(geese[8]->s.someIntIndex, 1);
    // An entering goose fades in while it moves, which is why its alpha is still 0 at this frame.
    EXPECT_EQ(geese[8]->s.lapInstructions, (std::vector<LapInstruction>{LapInstruction::fadeIn(), LapInstruction::move(0, 1)}));
    EXPECT_EQ(geese[8]->varyables.alpha, 0);
    EXPECT_EQ(geese[8]->vi.coordinate_interpolated, parade.m.band.tellers[0].coordinate);
    // New geese join at the back, so the active queue runs from the front of the band to its
    // entry.
    EXPECT_EQ(&parade.m.activeGeese[parade.m.activeGeese.size() - 1], geese[8].get());
    parade.updateModelToFrame(19, realm);
    // Frame 19 is nine tenths into the lap that began at frame 10: the entering goose has reached
    // 0.9 and the leaving one is down to 0.1.
    EXPECT_FLOAT_EQ(geese[8]->varyables.alpha, 0.9f);
    EXPECT_FLOAT_EQ(geese[2]->varyables.alpha, 0.1f);  // fading out into the last teller
}

// Every goose in exactly one queue, active geese with band positions and alone on their
// tellers, resting geese without.
void expectSoundQueues(const Parade& parade, const GooseRealm& realm) {
    // A multiset, so that a goose listed twice is counted twice instead of being merged into one
    // entry.
    std::multiset<const GooseInstance*> seen;
    std::vector<bool> occupied(parade.m.band.tellers.size(), false);
    for (std::size_t i = 0; i < parade.m.activeGeese.size(); ++i) {
        const auto& goose = parade.m.activeGeese[i];
        seen.insert(&goose);
        // Asserted because the index is dereferenced on the next line; the bound check after it
        // protects the access to occupied in the same way.
        ASSERT_TRUE(goose.s.someIntIndex) << goose.description();
        const auto at = std::size_t(*goose.s.someIntIndex);
        ASSERT_LT(at, occupied.size());
        EXPECT_FALSE(occupied[at]) << "two geese on teller " << at;
        occupied[at] = true;
        if (i > 0) {
            // The queue begins with the goose furthest along, so the teller numbers must fall
            // strictly from one entry to the next.
            EXPECT_LT(at, std::size_t(*parade.m.activeGeese[i - 1].s.someIntIndex));
        }
    }
    for (std::size_t i = 0; i < parade.m.restingGeese.size(); ++i) {
        const auto& goose = parade.m.restingGeese[i];
        seen.insert(&goose);
        EXPECT_FALSE(goose.s.someIntIndex) << goose.description();
    }
    // The band keeps its own record of taken tellers; it must agree with what the positions of the
    // active geese say.
    EXPECT_EQ(std::vector<bool>(parade.m.band.occupancy), occupied);
    // Equal sizes together with a count of one for each goose of the realm prove that none is
    // missing, doubled or foreign to the realm.
    ASSERT_EQ(seen.size(), realm.geese().size());
    for (const auto& goose : realm.geese()) EXPECT_EQ(seen.count(goose.get()), 1u);
}

TEST(GooseParadeTest, overManyLapsEveryGooseIsInExactlyOneQueue) {
    // An empty placement means that no goose stands on the path at the start, unlike a rate that
    // places only some of them.
    struct Case { const char* name; std::size_t geese; std::optional<double> placement; double insertion; };
    const Case cases[] = {
        {"more geese than tellers", 40, 1.0, 1.0},
        {"fewer geese than tellers", 9, 1.0, 1.0},
        {"half placed, sometimes inserted", 30, 0.5, 0.6},
        {"an empty start", 12, std::nullopt, 0.3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qm::ScopedRandomSource seeded(11);
        // A random thinning gives paths with uneven gaps. The seed above fixes which tellers are
        // left, so a failure can be repeated.
        auto settings = paradeSettings(Parade::Settings::ThinLogic::probability(0.7));
        settings.initialPlacementRate = c.placement;
        settings.insertionProbability = c.insertion;
        settings.raceDefinition = {4, qm::RacetrackPosition::RaceDefinition::maxLaps};
        Parade parade(settings);
        // A 5 × 3 grid of tiny cells, thinned.
        auto realm = realmOfSingles(c.geese, {232, 136});
        parade.setup(realm);
        // Checked once before any frame, so a flaw from the set-up isn't put down to a lap change.
        expectSoundQueues(parade, realm);
        // 400 laps of 4 frames each, long enough for geese to retire and enter again many times.
        for (qm::Int f = 0; f < 4 * 400; ++f) {
            parade.updateModelToFrame(f, realm);
            // The queues are compared at the first frame of a lap, where geese retire, enter and
            // move on.
            if (f % 4 == 0) {
                expectSoundQueues(parade, realm);
                // A failed ASSERT leaves only the helper function, not this test. Without this
                // line one broken lap would be followed by failures from hundreds more.
                if (HasFailure()) return;
            }
        }
    }
}

TEST(GooseParadeTest, skinTonesSwitchEveryThirdLapFromTheGoosesOffset) {
    // Each seed gives the goose another lap offset of its own.
    for (std::uint64_t seed : {1, 2, 3, 4}) {
        SCOPED_TRACE(seed);
        qm::ScopedRandomSource seeded(seed);
        Parade parade(paradeSettings());
        // Set before setup, as the shared settings leave the switching as it is by default.
        parade.settings.skinToneSwitching = Parade::Settings::SkinToneSwitching::every(3);
        auto realm = realmOf({4}, {376, 40});
        parade.setup(realm);
        // The offset belongs to the goose and exists only once the set-up has made it, so it is
        // read here and not computed by the test.
        const qm::Int offset = realm.geese()[0]->skinToneLapOffset;
        // At a lap whose k = offset + lap is a multiple of 3 the goose shows member
        // (k / 3) mod 4 of its group, and keeps it for the next two laps.
        std::optional<int> member;
        // Only the first frame of each lap is fed, so the animator has to cope with jumps of ten
        // frames.
        for (qm::Int lap = 1; lap <= 9; ++lap) {
            parade.updateModelToFrame(lap * 10, realm);
            const qm::Int k = offset + lap;
            // With an offset of 2, lap 1 has k = 3 and shows member 1, lap 4 has k = 6 and shows
            // member 2, and lap 7 has k = 9 and shows member 3. Before the first multiple of 3 the
            // member is unknown and nothing is compared.
            if (k % 3 == 0) member = int((k / 3) % 4);
            if (member) {
                EXPECT_EQ(realm.geese()[0]->varyables.emojiNumber, *member) << "lap " << lap << ", offset " << offset;
            }
        }
        // Nine laps in a row contain three multiples of 3, so the comparison above must have run.
        // This guards against a loop that passes without checking anything.
        EXPECT_TRUE(member.has_value());
    }
}

TEST(GooseParadeTest, frameZeroNumbersEveryGooseFromItsGroup) {
    qm::ScopedRandomSource seeded(2);
    Parade parade(paradeSettings());
    auto realm = realmOf({1, 3, 2, 6}, {376, 40});
    parade.setup(realm);
    parade.updateModelToFrame(0, realm);
    for (std::size_t g = 0; g < 4; ++g) {
        const int n = realm.geese()[g]->varyables.emojiNumber;
        // Goose g must show an emoji of group g. The upper bound uses the largest group's six
        // members for all four, so goose 2 may have 200 to 205 here although its group has only
        // two.
        EXPECT_GE(n, int(100 * g));
        EXPECT_LT(n, int(100 * g) + 6);
    }
}

TEST(GooseParadeTest, theReadyMadeSettings) {
    const auto& good = Parade::Settings::goodSettings;
    EXPECT_EQ(good[0].emojiHeidth, EmojiHeidth::tiny);
    EXPECT_EQ(good[0].raceDefinition, qm::RacetrackPosition::RaceDefinition(20, 922337203685477));
    EXPECT_EQ(good[0].tellersFactoryKind, TellersFactory::Kind::spiral);
    EXPECT_EQ(good[1].emojiHeidth, EmojiHeidth::huge);
    EXPECT_EQ(good[1].raceDefinition, qm::RacetrackPosition::RaceDefinition(300, 922337203685477));
    EXPECT_EQ(good[1].tellersFactoryKind, TellersFactory::Kind::snake);
    // What the two presets have in common: a path filled from the start, no thinning and no change
    // of skin tone.
    for (const auto& s : good) {
        EXPECT_EQ(s.initialPlacementRate, 1.0);
        EXPECT_EQ(s.insertionProbability, 1.0);
        EXPECT_EQ(s.thinning, Parade::Settings::ThinLogic::no());
        EXPECT_EQ(s.skinToneSwitching, Parade::Settings::SkinToneSwitching::never());
    }
}

TEST(GooseAnimatorDeathTest, theBaseMustBeOverridden) {
    // The base can be constructed, so a forgotten override is noticed only at run time, when the
    // call stops the program. The pattern has to repeat the spelling of the message letter by
    // letter.
    GooseAnimator base;
    auto realm = realmOfSingles(1, {160, 90});
    EXPECT_DEATH(base.setup(realm), "Must be overriden.");
    EXPECT_DEATH(base.updateModelToFrame(0, realm), "Must be overriden.");
}

}  // namespace
}  // namespace saver
