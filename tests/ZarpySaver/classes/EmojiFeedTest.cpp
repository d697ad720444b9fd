// The emoji feed: stretched lists, the random and sack providers (empty pools included),
// the pacing intervals and the transmitter's pacing per frame.
#include "ZarpySaver/classes/EmojiProvider.h"
#include "ZarpySaver/classes/LeggedSacksProvider.h"
#include "ZarpySaver/classes/StretchedArray.h"
#include "ZarpySaver/classes/Transmitter.h"

#include "Emojis/EmojiInfoManager.h"
#include "QuillmarkAll/grids/RandomSource.h"

#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <unordered_set>

namespace saver {
namespace {

using emojis::EmojiIdentifier;

EmojiIdentifier eid(std::uint32_t scalar) {
    return EmojiIdentifier({scalar});
}

// The scalars ascend from a to f. The shuffle test sorts what it took and compares it with this
// order, so a new constant should keep the sequence.
const EmojiIdentifier a = eid(0x1F600), b = eid(0x1F601), c = eid(0x1F602), d = eid(0x1F603), e = eid(0x1F604),
                      f = eid(0x1F605);

emojis::EmojiSack sack(const std::string& code, std::vector<EmojiIdentifier> eids, bool hasOrder = true) {
    return emojis::EmojiSack(emojis::EmojiBagCode(code), emojis::Brand("NotoEmoji"), std::move(eids), hasOrder);
}

// Takes n emoji and, for each, first reads the head of the queue. Each use therefore also checks
// that looking at the head does not move the provider on. The provider itself is left n steps
// further.
std::vector<EmojiIdentifier> take(EmojiProvider& provider, int n) {
    std::vector<EmojiIdentifier> out;
    for (int i = 0; i < n; ++i) {
        const auto head = provider.queue0EmojiIdentifier();
        out.push_back(provider.nextEmojiIdentifier());
        EXPECT_EQ(out.back(), head) << "the head of the queue is what comes next";
    }
    return out;
}

// A brand's textures without pixels: a, b, c, d and e have positions 0 to 4; f is not in it.
std::shared_ptr<const emojis::MtlEmojiBrandTextureBundle> textureBundle() {
    return std::make_shared<const emojis::MtlEmojiBrandTextureBundle>(
        std::vector<emojis::MtlTexture>{}, emojis::Brand("NotoEmoji"), std::vector<EmojiIdentifier>{a, b, c, d, e},
        std::unordered_set<EmojiIdentifier>{});
}

// Counts the texture look-ups.
class CountingTransmitter : public Transmitter {
public:
    using Transmitter::Transmitter;
    // Passes the result of the base through unchanged, so only the number of calls is added. The
    // method is const, which is why the counter is mutable.
    std::optional<std::int16_t> lookup(const EmojiIdentifier& eid) const override {
        ++lookups;
        return Transmitter::lookup(eid);
    }
    mutable int lookups = 0;
};

// ---- StretchedArray ----

TEST(StretchedArrayTest, everyElementStandsFactorTimes) {
    // Position p stands for element p / 2, so position 3 gives 8.
    const StretchedArray<int> s({7, 8, 9}, 2);
    EXPECT_EQ(s.count(), 6);
    std::vector<int> all;
    for (std::int64_t p = 0; p < s.count(); ++p) all.push_back(s[p]);
    EXPECT_EQ(all, (std::vector<int>{7, 7, 8, 8, 9, 9}));
    // One element at the largest factor gives exactly the largest count, without overflow. A list
    // of that length could not be stored, so the stretching has to be calculated.
    EXPECT_EQ(StretchedArray<int>({1}, std::numeric_limits<std::int64_t>::max()).count(),
              std::numeric_limits<std::int64_t>::max());
    // The count is 6, so 6 is the first index past the end. The index is signed, and a negative
    // one stops the process just the same.
    EXPECT_DEATH(s[6], "Index out of range");
    EXPECT_DEATH(s[-1], "Index out of range");
    EXPECT_DEATH(StretchedArray<int>({1}, 0), "at least 1");
}

// ---- LeggedSacksProvider ----

TEST(LeggedSacksProviderTest, orderedSackWithThicknessTwo) {
    // Three emoji at thickness 2 make six positions; the seventh and eighth take wrap round to a.
    LeggedSacksProvider provider({sack("faces", {a, b, c})}, 2);
    EXPECT_EQ(take(provider, 8), (std::vector<EmojiIdentifier>{a, a, b, b, c, c, a, a}));
}

TEST(LeggedSacksProviderTest, thicknessBelowTwoGivesEachEmojiOnce) {
    // Zero and negative thickness behave like 1, although a stretch factor below 1 would stop the
    // process in StretchedArray.
    for (std::int64_t thickness : {-3, 0, 1}) {
        SCOPED_TRACE(thickness);
        LeggedSacksProvider provider({sack("faces", {a, b, c})}, thickness);
        EXPECT_EQ(take(provider, 4), (std::vector<EmojiIdentifier>{a, b, c, a}));
    }
}

TEST(LeggedSacksProviderTest, advancingWalksPositionsAndSacks) {
    LeggedSacksProvider provider({sack("one", {a, b}), sack("two", {c, d})}, 1);
    provider.advanceToNextEmoji();
    EXPECT_EQ(provider.queue0EmojiIdentifier(), b);
    // The first sack is left at its second position, yet the next one starts at its first, c.
    provider.advanceToNextSack();
    EXPECT_EQ(provider.currentSackIndex(), 1);
    // The third take wraps within the second sack. Running out of emoji does not move on to
    // another sack; only advanceToNextSack does.
    EXPECT_EQ(take(provider, 3), (std::vector<EmojiIdentifier>{c, d, c}));
    // After the last sack the first comes again, from its first position.
    provider.advanceToNextSack();
    EXPECT_EQ(provider.currentSackIndex(), 0);
    EXPECT_EQ(provider.currentIndex(), 0);
    EXPECT_EQ(provider.nextEmojiIdentifier(), a);
}

TEST(LeggedSacksProviderTest, unorderedSacksAreShuffledEachTimeTheyComeOn) {
    // Fixes the random sequence while this object lives, so the check for more than one order
    // gives the same result on each run.
    qm::ScopedRandomSource seeded(42);
    const std::vector<EmojiIdentifier> eids = {a, b, c, d, e, f};
    LeggedSacksProvider provider({sack("mixed", eids, false)}, 1);
    std::set<std::vector<EmojiIdentifier>> orders;
    for (int round = 0; round < 5; ++round) {
        auto once = take(provider, 6);
        // A wrap starts the same order over.
        EXPECT_EQ(take(provider, 6), once);
        orders.insert(once);
        // Sorting destroys the order, so it must follow the comparison with the second pass and
        // the insertion into the set. What remains proves that no emoji was lost or doubled.
        std::sort(once.begin(), once.end());
        EXPECT_EQ(once, eids);
        // With a single sack the next sack is this one again, and it is still shuffled anew. That
        // is where the different orders come from.
        provider.advanceToNextSack();
    }
    EXPECT_GT(orders.size(), 1u);
}

TEST(LeggedSacksProviderTest, emptyPoolsHandOutTheFallbackEmoji) {
    oslog::Capture capture;
    LeggedSacksProvider none({}, 3);
    EXPECT_EQ(take(none, 3), (std::vector<EmojiIdentifier>(3, EmojiIdentifier::goodFallback())));
    // Both steps must return without sacks, where there is no length to wrap by and no next sack
    // to choose.
    none.advanceToNextEmoji();
    none.advanceToNextSack();
    EXPECT_EQ(none.nextEmojiIdentifier(), EmojiIdentifier::goodFallback());
    EXPECT_TRUE(capture.contains("No sacks"));

    LeggedSacksProvider holes({sack("empty", {}), sack("full", {a})}, 2);
    EXPECT_TRUE(capture.contains("Sack empty holds no emoji"));
    // An empty sack is not jumped over: it gives the fallback while it is on. A step to the next
    // emoji leaves it there, and only the sack change reaches the full one.
    EXPECT_EQ(holes.nextEmojiIdentifier(), EmojiIdentifier::goodFallback());
    holes.advanceToNextEmoji();
    holes.advanceToNextSack();
    EXPECT_EQ(take(holes, 3), (std::vector<EmojiIdentifier>{a, a, a}));
}

// ---- RandomEmojiProvider ----

std::shared_ptr<const emojis::EmojiInfoManager> catalogueOf(const std::vector<EmojiIdentifier>& eids) {
    // The entries differ only in their emoji and running index; the other values are fillers that
    // the provider tests do not check.
    std::vector<emojis::EmojiInfo3> infos;
    std::int64_t index = 0;
    for (const auto& id : eids)
        infos.emplace_back(emojis::Emoji(id), emojis::EmojiInfo3::Status::fullyQualified, "Face", index++,
                           std::vector<emojis::SkinTone>{}, "Smileys", "face");
    return std::make_shared<const emojis::EmojiInfoManager>(std::move(infos));
}

TEST(RandomEmojiProviderTest, drawsFromTheWholeCatalogueEveryCall) {
    qm::ScopedRandomSource seeded(7);
    RandomEmojiProvider provider(catalogueOf({a, b, c}));
    std::set<EmojiIdentifier> seen;
    // Gives 400 answers from a catalogue of three, mixing both ways of reading with both advance
    // calls. The set afterwards shows that all three turn up and nothing else does.
    for (int i = 0; i < 200; ++i) {
        seen.insert(provider.nextEmojiIdentifier());
        seen.insert(provider.queue0EmojiIdentifier());
        provider.advanceToNextEmoji();
        provider.advanceToNextSack();
    }
    EXPECT_EQ(seen, (std::set<EmojiIdentifier>{a, b, c}));
}

TEST(RandomEmojiProviderTest, anEmptyCatalogueGivesTheFallbackEmoji) {
    RandomEmojiProvider provider(catalogueOf({}));
    EXPECT_EQ(provider.nextEmojiIdentifier(), EmojiIdentifier::goodFallback());
    EXPECT_EQ(provider.queue0EmojiIdentifier(), EmojiIdentifier::goodFallback());
}

// ---- Pacing ----

TEST(EmojiProgressIntervalTest, fromTicksFindsTheCaseOfThatNumber) {
    // Intervals are counted in frames, so 300 stands for five seconds at 60 frames a second. The
    // next two values are markers, not lengths of time, and are found by the same look-up.
    EXPECT_EQ(emojiProgressIntervalFrom(300), EmojiProgressInterval::seconds5);
    EXPECT_EQ(emojiProgressIntervalFrom(-2000), EmojiProgressInterval::eachActiveFrame);
    EXPECT_EQ(emojiProgressIntervalFrom(std::numeric_limits<std::int64_t>::max()), EmojiProgressInterval::off);
    EXPECT_FALSE(emojiProgressIntervalFrom(45).has_value());
    EXPECT_FALSE(emojiProgressIntervalFrom(std::nullopt).has_value());
    // The way there and back holds for each listed interval, which also means that no two share a
    // frame count: the look-up could return only one of them.
    for (auto interval : allEmojiProgressIntervals) EXPECT_EQ(emojiProgressIntervalFrom(frames(interval)), interval);
}

TEST(TransmitterSettingsTest, presets) {
    // No sack change is written as an absent value. Zero would not do, because it stops the
    // process when a transmitter is made.
    EXPECT_FALSE(TransmitterSettings::noProgressSettings.setProgressInterval.has_value());
    EXPECT_EQ(TransmitterSettings::noProgressSettings.emojiProgressInterval, EmojiProgressInterval::off);
    EXPECT_EQ(TransmitterSettings::set60seconds_eachEmoji.setProgressInterval, 3600);
    EXPECT_EQ(TransmitterSettings::set60seconds_eachEmoji.emojiProgressInterval, EmojiProgressInterval::eachEmoji);
    // The sack interval here is 1800 frames, half that of the preset above.
    EXPECT_EQ(TransmitterSettings::set60seconds_emojiSecondHalf.setProgressInterval, 1800);
    EXPECT_EQ(TransmitterSettings::set60seconds_emojiSecondHalf.emojiProgressInterval, EmojiProgressInterval::secondHalf);
}

// ---- Transmitter ----

std::shared_ptr<LeggedSacksProvider> sacks(std::vector<emojis::EmojiSack> list) {
    // Thickness 1 makes a single step of the transmitter visible as a different emoji.
    return std::make_shared<LeggedSacksProvider>(std::move(list), 1);
}

Transmitter transmitterOver(std::vector<emojis::EmojiSack> list, TransmitterSettings settings) {
    return Transmitter(sacks(std::move(list)), textureBundle(), settings);
}

TEST(TransmitterTest, eachEmojiHandsOutANewEmojiPerTransmitOne) {
    auto t = transmitterOver({sack("s", {a, b, c, d})}, {std::nullopt, EmojiProgressInterval::eachEmoji});
    t.startFrame(0);
    EXPECT_EQ(t.transmitOne(), Transmitter::Pair(a, 0));
    EXPECT_EQ(t.transmitOne(), Transmitter::Pair(b, 1));
    EXPECT_EQ(t.transmitOne(), Transmitter::Pair(c, 2));
    t.endFrame(0);
    t.startFrame(1);
    // Asking for the current emoji does not use it up: d stays on offer however often it is read.
    EXPECT_EQ(t.transmitCurrent().first, d);
    EXPECT_EQ(t.transmitCurrent().first, d);
    EXPECT_EQ(t.transmitCurrent().first, d);
    t.endFrame(1);
    // The end of a frame does not move on with this interval either; a step would have wrapped
    // round to a.
    EXPECT_EQ(t.transmitCurrent().first, d);
}

TEST(TransmitterTest, eachActiveFrameMovesOnOnlyAfterFramesThatTookOne) {
    auto t = transmitterOver({sack("s", {a, b, c})}, {std::nullopt, EmojiProgressInterval::eachActiveFrame});
    t.startFrame(0);
    EXPECT_EQ(t.transmitOne().first, a);
    // Taking two in a frame still gives the same emoji and counts as one step at the end of the
    // frame.
    EXPECT_EQ(t.transmitOne().first, a);
    EXPECT_TRUE(t.flag_didTakeOneInThisFrame());
    t.endFrame(0);
    t.startFrame(1);
    // The start of a frame clears the flag. Nothing is taken in frame 1, so its end keeps b on
    // offer for frame 2.
    EXPECT_FALSE(t.flag_didTakeOneInThisFrame());
    t.endFrame(1);
    t.startFrame(2);
    EXPECT_EQ(t.transmitCurrent().first, b);
    t.endFrame(2);
    // Frame 2 only called transmitCurrent, and its end still moved on to c, so reading the current
    // emoji counts as taking one.
    EXPECT_EQ(t.transmitCurrent().first, c);
}

TEST(TransmitterTest, secondChangesAtTheEndOfFrame59And119) {
    auto t = transmitterOver({sack("s", {a, b, c})}, {std::nullopt, EmojiProgressInterval::second});
    std::vector<std::int64_t> changes;
    EmojiIdentifier shown = t.transmitCurrent().first;
    for (std::int64_t frame = 0; frame < 180; ++frame) {
        t.startFrame(frame);
        const auto now = t.transmitOne().first;
        if (now != shown) changes.push_back(frame);
        shown = now;
        t.endFrame(frame);
    }
    // The step is made in endFrame when frame + 1 is a multiple of 60, so the end of frame 59
    // makes it and frame 60 is the first to show it. The step at the end of frame 179 falls after
    // the last look.
    EXPECT_EQ(changes, (std::vector<std::int64_t>{60, 120}));
}

TEST(TransmitterTest, sackChangeComesBeforeTheEmojiChange) {
    // Both intervals fall due at the end of frame 3599. Changing the sack first puts d on offer
    // and the emoji step then moves to e; the opposite order would end on d.
    auto t = transmitterOver({sack("one", {a, b, c}), sack("two", {d, e, f})}, {3600, EmojiProgressInterval::second});
    for (std::int64_t frame = 0; frame < 3600; ++frame) {
        t.startFrame(frame);
        t.transmitOne();
        t.endFrame(frame);
    }
    // The new sack from its second position.
    EXPECT_EQ(t.transmitCurrent().first, e);
}

TEST(TransmitterTest, offNeverMovesOnAndNoSackIntervalNeverChangesSacks) {
    auto t = transmitterOver({sack("one", {a, b}), sack("two", {c})}, TransmitterSettings::noProgressSettings);
    for (std::int64_t frame = 0; frame < 40000; ++frame) {
        t.startFrame(frame);
        // Stops at the first wrong emoji, since a plain expectation could report the same failure
        // up to 40000 times.
        ASSERT_EQ(t.transmitOne().first, a);
        t.endFrame(frame);
    }
}

TEST(TransmitterTest, looksUpTheTextureIndexOncePerEmojiOnOffer) {
    CountingTransmitter t(sacks({sack("s", {a, f})}), textureBundle(),
                          {std::nullopt, EmojiProgressInterval::eachActiveFrame});
    t.startFrame(0);
    // The emoji and its texture index are kept together while they are on offer, so ten reads need
    // one look-up.
    for (int i = 0; i < 10; ++i) EXPECT_EQ(t.transmitCurrent(), Transmitter::Pair(a, 0));
    EXPECT_EQ(t.lookups, 1);
    t.endFrame(0);
    // The brand lacks f.
    EXPECT_EQ(t.transmitOne(), Transmitter::Pair(f, Transmitter::missingTextureIndex));
    EXPECT_EQ(Transmitter::missingTextureIndex, 32767);
    EXPECT_EQ(t.lookups, 2);

    // Without a bundle the emoji still come; they just carry the marker index.
    auto withoutBundle = Transmitter(sacks({sack("s", {a})}), nullptr, TransmitterSettings::noProgressSettings);
    EXPECT_EQ(withoutBundle.transmitCurrent().second, Transmitter::missingTextureIndex);
}

TEST(TransmitterTest, advancingForgetsTheCurrentEmoji) {
    auto t = transmitterOver({sack("one", {a, b}), sack("two", {c, d})}, TransmitterSettings::noProgressSettings);
    EXPECT_EQ(t.transmitCurrent().first, a);
    t.advanceToNextEmoji();
    // The old pair is dropped at once, but the new one is fetched only on the next read. Keeping
    // it would show the emoji from before the step.
    EXPECT_FALSE(t.current().has_value());
    EXPECT_EQ(t.transmitCurrent().first, b);
    t.advanceToNextSack();
    EXPECT_FALSE(t.current().has_value());
    // The sack change was asked for while b was on offer, and the new sack still starts at its
    // first emoji.
    EXPECT_EQ(t.transmitCurrent().first, c);
}

TEST(TransmitterTest, aSackIntervalOfZeroStopsTheProcess) {
    // The statement only builds a transmitter and runs no frame, so a zero interval already fails
    // at construction and not at the end of the first frame.
    EXPECT_DEATH(transmitterOver({sack("s", {a})}, {0, EmojiProgressInterval::second}), "Division by zero");
    // A negative interval never matches a frame.
    auto t = transmitterOver({sack("one", {a}), sack("two", {b})}, {-1, EmojiProgressInterval::off});
    for (std::int64_t frame = 0; frame < 10; ++frame) t.endFrame(frame);
    EXPECT_EQ(t.transmitCurrent().first, a);
}

}  // namespace
}  // namespace saver
