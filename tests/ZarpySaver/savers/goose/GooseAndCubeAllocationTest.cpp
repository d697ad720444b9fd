// Once warmed up, the frames of the goose modes and of the flying cubes take nothing from
// the heap: the parade's queues are rings over the realm's geese and the lap
// instructions keep their capacity; the cubes only write numbers and floats. The model
// steps and the records they write are counted, on this thread only.
#include "ZarpySaver/classes/savers/flyingCubes/FlyingCubesModel.h"
#include "ZarpySaver/classes/savers/goose/GooseAnimator_AllEmojiParade.h"
#include "ZarpySaver/classes/savers/goose/GooseAnimator_VerySimple.h"

#include "tests/ZarpySaver/savers/duck/DuckTestSupport.h"
#include "tests/ZarpySaver/support/HeapCounting.h"

#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

#include <set>

namespace saver {
namespace {

// n groups, every third of them with five toned members.
GooseRealm groupedRealm(std::size_t n, qm::FloatSize screen) {
    // Groups 0, 3, 6 and so on get six members, the others one. Code points are spaced eight per
    // group so that six members fit without overlapping the next group: group 3 uses offsets 24 to
    // 29.
    std::vector<std::vector<emojis::EmojiIdentifier>> groups;
    for (std::size_t g = 0; g < n; ++g) {
        groups.emplace_back();
        const std::size_t members = g % 3 == 0 ? 6 : 1;
        for (std::size_t m = 0; m < members; ++m)
            groups.back().push_back(emojis::EmojiIdentifier({std::uint32_t(0xF0000 + 8 * g + m)}));
    }
    // Recovers the offset from the code point as the emoji number; the modulo keeps it within the
    // range of a 16-bit integer.
    return GooseRealm(screen, groups, [](const emojis::EmojiIdentifier& e) {
        return std::optional<std::int16_t>(std::int16_t((e.uint32s()[0] - 0xF0000) % 30000));
    });
}

// The model's step and the records of the geese on the band.
void gooseFrame(GooseAnimator& animator, GooseRealm& realm, qm::Int f, std::vector<DuuseInstanceVaryables>& records) {
    // The step comes first because it decides which geese hold a place on the band. The records
    // are packed without gaps and stop at the size of the vector, which the caller allocates
    // beforehand so that writing them needs no memory.
    animator.updateModelToFrame(f, realm);
    std::size_t place = 0;
    for (const auto& goose : realm.geese())
        if (goose->s.someIntIndex && place < records.size()) {
            goose->encode(records[place], float(place + 1));
            ++place;
        }
}

TEST(GooseAndCubeAllocationTest, theParadeTakesNothingFromTheHeapOnceEveryGooseHasBeenThrough) {
    qm::ScopedRandomSource seeded(5);
    GooseAnimator_AllEmojiParade::Settings settings;
    settings.emojiHeidth = EmojiHeidth::tiny;
    settings.raceDefinition = {4, qm::RacetrackPosition::RaceDefinition::maxLaps};
    settings.tellersFactoryKind = TellersFactory::Kind::spiral;
    settings.skinToneSwitching = GooseAnimator_AllEmojiParade::Settings::SkinToneSwitching::every(3);
    struct Case { const char* name; std::size_t geese; std::optional<double> placement; double insertion; };
    // The three fields cover 50 tellers with too many geese, with too few, and with entries left
    // to chance by rates below 1.
    for (const Case c : {Case{"more geese than tellers", 120, 1.0, 1.0}, Case{"a band with gaps", 30, 1.0, 1.0},
                         Case{"random entries", 90, 0.5, 0.7}}) {
        SCOPED_TRACE(c.name);
        settings.initialPlacementRate = c.placement;
        settings.insertionProbability = c.insertion;
        GooseAnimator_AllEmojiParade parade(settings);
        // 10 × 5 tellers of tiny emoji.
        auto realm = groupedRealm(c.geese, {480, 270});
        parade.setup(realm);
        std::vector<DuuseInstanceVaryables> records(GooseRealm::MaxGooseInstancesCount);
        std::set<const GooseInstance*> beenOnBand;
        qm::Int f = 0;
        // Runs until each goose has been on the band once, or gives up after 8000 frames. The set
        // allocates as it grows, so it is used only in this stretch, before counting starts.
        for (; f < 4 * 2000 && beenOnBand.size() < realm.geese().size(); ++f) {
            gooseFrame(parade, realm, f, records);
            for (const auto& g : realm.geese())
                if (g->s.someIntIndex) beenOnBand.insert(g.get());
        }
        // If a goose were still waiting, its first entry could fall into the counted frames and
        // blur what is being measured.
        ASSERT_EQ(beenOnBand.size(), realm.geese().size());
        // Another 240 frames without the set let the buffers settle before the 1200 counted ones.
        const qm::Int warm = f + 4 * 60;
        for (; f < warm; ++f) gooseFrame(parade, realm, f, records);
        savertest::startCountingHeapAllocations();
        for (; f < warm + 4 * 300; ++f) gooseFrame(parade, realm, f, records);
        EXPECT_EQ(savertest::stopCountingHeapAllocations(), 0);
    }
}

TEST(GooseAndCubeAllocationTest, theVerySimpleRowTakesNothingFromTheHeap) {
    for (bool random : {true, false}) {
        SCOPED_TRACE(random);
        GooseAnimator_VerySimple row({{3, qm::RacetrackPosition::RaceDefinition::maxLaps}, 10, 0.6f, random});
        auto realm = groupedRealm(40, {1920, 1080});
        row.setup(realm);
        std::vector<DuuseInstanceVaryables> records(16);
        // Sixty frames warm up the row, and the next 540 are counted. No seed is set, so the
        // result has to hold for whatever order the random variant draws.
        for (qm::Int f = 0; f < 60; ++f) gooseFrame(row, realm, f, records);
        savertest::startCountingHeapAllocations();
        for (qm::Int f = 60; f < 600; ++f) gooseFrame(row, realm, f, records);
        EXPECT_EQ(savertest::stopCountingHeapAllocations(), 0);
    }
}

TEST(GooseAndCubeAllocationTest, theCubesTakeNothingFromTheHeapWhileTheyWrap) {
    qm::ScopedRandomSource seeded(6);
    FlyingCubesCanvasViewSettings settings;
    settings.fillPercentage = 100;
    // A factor of 30 means 30 world widths in 3600 frames, one crossing every 120 frames. The 390
    // counted frames therefore see the cubes wrap about three times in each direction.
    settings.windXFactor = 30;
    settings.windYFactor = -30;
    settings.sinusXDuration = 300;
    settings.sinusYDuration = 300;
    const FlyingCubesScene scene(1920.0f / 1080, 0.1f, 1.7320508076f);
    ducktest::CountingTransmitter transmitter;
    auto cubes = buildCubeField(scene, settings, transmitter);
    ASSERT_EQ(cubes.size(), 2100u);
    std::vector<FlyingCubesInstanceVaryables> records(cubes.size());
    // The work of one frame without a GPU: step, matrix, copy into a record. The records exist
    // before counting begins.
    const auto frame = [&](qm::Int f) {
        for (std::size_t i = 0; i < cubes.size(); ++i) {
            cubes[i]->updateModel(f, settings, transmitter);
            cubes[i]->varyables.localWorldMatrix = cubes[i]->calculateModelMatrix();
            records[i] = cubes[i]->varyables;
        }
    };
    for (qm::Int f = 0; f < 10; ++f) frame(f);
    // Taken after the warm-up, so that the last check proves wraps within the counted frames.
    // Without them a count of zero would say nothing about handing out new emoji.
    const int handedOut = transmitter.ones;
    savertest::startCountingHeapAllocations();
    for (qm::Int f = 10; f < 400; ++f) frame(f);
    EXPECT_EQ(savertest::stopCountingHeapAllocations(), 0);
    EXPECT_GT(transmitter.ones, handedOut) << "no cube wrapped";
}

}  // namespace
}  // namespace saver
