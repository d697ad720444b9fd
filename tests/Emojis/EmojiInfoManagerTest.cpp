/*
 * Runs the entry manager against the embedded catalogue and against small hand-made ones. The
 * embedded data supplies exact counts, names and skin tone switches; the small catalogues force
 * ties, shared keys and empty entries. Lookups go by two keys, the full scalar list of an emoji
 * and its identifier without the variation selector, and much of what is checked is where these
 * two disagree. Plain lookups answer null for a missing key, tone switches answer the entry they
 * were given and write a log line, and forced lookups end the process.
 */
#include "Emojis/EmojiInfoManager.h"

#include "Emojis/EmojiData/FullEmojisData.h"
#include "Emojis/Jovus/JovuEmojiInfos3.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

using namespace emojis;

namespace {

// Decoded on first use and then shared by the tests of this process. It is const, so no test can
// change what a later one sees.
const EmojiInfoManager& catalogue() {
    static const EmojiInfoManager manager(decodeCatalogue(base64EmojiProtoBuff));
    return manager;
}

// Searches by name from the front. A missing name marks the test as failed but still returns a
// valid reference, so the caller goes on to its own checks instead of crashing.
const EmojiInfo3& named(const std::string& name) {
    for (const auto& e : catalogue().all())
        if (e.unicodeName() == name) return e;
    ADD_FAILURE() << "no entry " << name;
    return catalogue().fallBackEmojiInfo();
}

// Takes raw scalars, so a test can leave out the variation selector, place modifiers freely or
// pass no scalars at all.
EmojiInfo3 entry(UInt32s scalars, std::string name, std::int64_t sortIndex, std::string subgroup,
                 std::vector<SkinTone> tones = {}) {
    return EmojiInfo3(Emoji(std::move(scalars)), EmojiInfo3::Status::fullyQualified, std::move(name), sortIndex,
                      std::move(tones), "Group", std::move(subgroup));
}

}  // namespace

TEST(EmojiInfoManagerTest, holdsTheEmbeddedCatalogue) {
    const auto& m = catalogue();
    ASSERT_EQ(m.all().size(), 3317u);
    EXPECT_EQ(m.eids().size(), 3317u);
    // A set and maps drop repeated keys, so sizes equal to the list's prove that no two entries
    // share a scalar list or an identifier.
    EXPECT_EQ(m.eids_set().size(), 3317u);
    EXPECT_EQ(m.real2emojiInfo().size(), 3317u);
    EXPECT_EQ(m.eid2emojiInfo().size(), 3317u);
    EXPECT_EQ(m.all().front().unicodeName(), "Grinning Face");
    EXPECT_EQ(m.all().back().unicodeName(), "Flag: Wales");
    EXPECT_EQ(m.fallBackEmojiInfo().unicodeName(), "Grinning Face");

    const auto& groups = m.subgroups();
    ASSERT_EQ(groups.size(), 99u);
    EXPECT_EQ(groups.front().code, "alphanum");
    EXPECT_EQ(groups.back().code, "zodiac");
    struct Case {
        const char* code;
        std::size_t count;
    };
    for (const Case& c : {Case{"alphanum", 39}, Case{"animal-amphibian", 1}, Case{"animal-bird", 21}, Case{"zodiac", 13},
                          Case{"hand-fingers-open", 66}}) {
        SCOPED_TRACE(c.code);
        // Stops this test on an unknown code, because the next line dereferences the pointer.
        ASSERT_NE(m.subgroup(c.code), nullptr);
        EXPECT_EQ(m.subgroup(c.code)->emojis.size(), c.count);
        // Both ways of access must lead to the same group object, hence the comparison of pointers
        // and not of contents.
        EXPECT_EQ(m.subgroupsMap().at(c.code), m.subgroup(c.code));
    }
    const auto& hands = *m.subgroup("hand-fingers-open");
    EXPECT_TRUE(hands.hasAtLeastOneSkinToneSupportingEmoji);
    EXPECT_EQ(m.forced(hands.emojis.front()).unicodeName(), "Waving Hand - Neutral");
    int toned = 0;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].eids.size(), groups[i].emojis.size());
        if (i > 0) {
            // Groups compare by code, so strictly ascending neighbours show both that the list is
            // sorted and that no code occurs twice.
            EXPECT_LT(groups[i - 1], groups[i]);
        }
        // The flag adds 0 or 1, which makes the sum a count of groups.
        toned += groups[i].hasAtLeastOneSkinToneSupportingEmoji;
    }
    EXPECT_EQ(toned, 14);
}

TEST(EmojiInfoManagerTest, switchesSkinTones) {
    struct Case {
        const char* from;
        SkinTone tone;
        const char* to;
    };
    // The rows cover adding a modifier, replacing one, removing one and asking for the tone
    // already present. The technologist has a joiner after the person, so the modifier belongs at
    // position 1 and not at the end: 1F468 200D 1F4BB becomes 1F468 1F3FC 200D 1F4BB.
    const Case cases[] = {
        {"Waving Hand - Neutral", SkinTone::type5, "Waving Hand - MediumDark"},
        {"Waving Hand - Light", SkinTone::type6, "Waving Hand - Dark"},
        {"Waving Hand - Dark", SkinTone::neutral, "Waving Hand - Neutral"},
        {"Waving Hand - Medium", SkinTone::type4, "Waving Hand - Medium"},
        {"Man Technologist - Light", SkinTone::neutral, "Man Technologist - Neutral"},
        {"Man Technologist - Neutral", SkinTone::type3, "Man Technologist - MediumLight"},
        {"Index Pointing Up - Neutral", SkinTone::type12, "Index Pointing Up - Light"},
        {"Index Pointing Up - Dark", SkinTone::neutral, "Index Pointing Up - Neutral"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        EXPECT_EQ(catalogue().get(named(c.from), c.tone).unicodeName(), c.to);
    }
    // The answer is the catalogue's entry with its full scalar list, joiner included.
    EXPECT_EQ(catalogue().get(named("Man Technologist - Light"), SkinTone::neutral).emoji().uint32s(),
              (UInt32s{0x1F468, 0x200D, 0x1F4BB}));
    // Taking the modifier out of 261D 1F3FF leaves 261D alone. The FE0F in the answer shows that
    // the catalogue's own entry is returned and not the edited list.
    EXPECT_EQ(catalogue().get(named("Index Pointing Up - Dark"), SkinTone::neutral).emoji().uint32s(),
              (UInt32s{0x261D, 0xFE0F}));
}

TEST(EmojiInfoManagerTest, answersEntriesItCannotSwitchUnchangedWithALogLine) {
    // The capture has to exist before the calls whose log lines it is asked about.
    oslog::Capture capture;
    EXPECT_EQ(catalogue().get(named("Grinning Face"), SkinTone::type3).unicodeName(), "Grinning Face");
    EXPECT_TRUE(capture.contains("Tried to convert emojiInfo without skintone: EmojiInfo(😀"));

    // Without clearing, a line from the previous call could satisfy a check meant for the next
    // one.
    capture.clear();
    // Two different modifiers, 1F3FB and 1F3FF. This case logs both a specific line and the
    // general one about multiple tones.
    const auto pair = entry({0x1F9D1, 0x1F3FB, 0x200D, 0x1F91D, 0x200D, 0x1F9D1, 0x1F3FF}, "People Holding Hands", 1, "x",
                            {SkinTone::type12, SkinTone::type6});
    EXPECT_EQ(catalogue().get(pair, SkinTone::type4).unicodeName(), "People Holding Hands");
    EXPECT_TRUE(capture.contains("Does not support emojis with more than one skin tone"));
    EXPECT_TRUE(capture.contains("Tried to convert emojiInfo with multiple skintone"));

    capture.clear();
    // With three tones the specific line is absent and the general one remains. The tone list
    // decides this, as the scalars hold no modifier.
    const auto three = entry({0x1F44B}, "Three", 1, "x", {SkinTone::type3, SkinTone::type3, SkinTone::type3});
    EXPECT_EQ(catalogue().get(three, SkinTone::type4).unicodeName(), "Three");
    EXPECT_FALSE(capture.contains("Does not support"));
    EXPECT_TRUE(capture.contains("with multiple skintone"));

    // A switched form the catalogue lacks is logged and answered with the entry, not a stop.
    capture.clear();
    // The one entry is 1F44B, so the wanted form 1F44B 1F3FF has nothing to match.
    const EmojiInfoManager partial({entry({0x1F44B}, "Waving Hand - Neutral", 0, "hand", {SkinTone::neutral})});
    EXPECT_EQ(partial.get(partial.all().front(), SkinTone::type6).unicodeName(), "Waving Hand - Neutral");
    EXPECT_TRUE(capture.contains("The catalogue has no"));
    // An identifier too short for the edit at position 1 is refused the same way.
    const auto lone = entry({0x1F3FB}, "Lone", 0, "x", {SkinTone::type12});
    EXPECT_EQ(partial.get(lone, SkinTone::neutral).unicodeName(), "Lone");
}

TEST(EmojiInfoManagerTest, looksUpByEmojiAndByIdentifier) {
    const auto& m = catalogue();
    // The two hearts differ by FE0F alone. Lookup by emoji tells them apart, while lookup by
    // identifier finds Red Heart for the bare one too.
    const Emoji heart("❤️"), bare("❤");
    EXPECT_TRUE(m.isAvailable(heart));
    EXPECT_FALSE(m.isAvailable(bare));
    EXPECT_TRUE(m.isAvailable(bare.eid()));
    ASSERT_NE(m[heart], nullptr);
    EXPECT_EQ(m[heart]->unicodeName(), "Red Heart");
    EXPECT_EQ(m[bare], nullptr);
    EXPECT_EQ(m[bare.eid()]->unicodeName(), "Red Heart");
    // An empty optional is answered with null, so callers can pass on a failed parse or search
    // without testing it first.
    EXPECT_EQ(m[std::optional<Emoji>()], nullptr);
    EXPECT_EQ(m[std::optional<EmojiIdentifier>()], nullptr);
    EXPECT_EQ(m[std::optional<Emoji>(heart)]->unicodeName(), "Red Heart");
    EXPECT_EQ(m.forced(bare.eid()).unicodeName(), "Red Heart");
    EXPECT_EQ(m[EmojiIdentifier()], nullptr);
}

TEST(EmojiInfoManagerTest, stopsOnForcedLookupsOfMissingKeys) {
    // The death check runs the call in a child process and matches its error output against a
    // regular expression, so literal brackets need the double backslash.
    EXPECT_DEATH(catalogue().forced(Emoji("❤")), "Cannot find ei for Emoji\\(❤, 2764\\)");
    EXPECT_DEATH(catalogue().forced(EmojiIdentifier(UInt32s{0x1F46B, 0x1F3FB, 0x1F3FF})),
                 "Optional.forced: Cannod find ei for .* \\[1F46B 1F3FB 1F3FF\\]");
}

TEST(EmojiInfoManagerTest, classifiesForeignEmoji) {
    const auto& m = catalogue();
    // Scalars and identifier are set apart on purpose here: the scalars would give 2764, but the
    // emoji carries 2765.
    Emoji stale(UInt32s{0x2764});
    stale.setEid(EmojiIdentifier(UInt32s{0x2765}));
    Emoji trueWithOddEid("❤️");
    trueWithOddEid.setEid(EmojiIdentifier(UInt32s{0x2765}));
    struct Case {
        const char* what;
        Emoji emoji;
        EmojiInfoManager::Fundort expected;
    };
    // The scalar list is decisive when the catalogue has it, so 2764 FE0F stays truth even with
    // identifier 2765. The bare heart misses by scalars and is found by identifier 2764. The stale
    // one misses by both, but is told apart from notFound because its own scalars lead to a known
    // identifier.
    const Case cases[] = {
        {"catalogue form", Emoji("❤️"), EmojiInfoManager::Fundort::truth},
        {"without selector", Emoji("❤"), EmojiInfoManager::Fundort::identifiers},
        {"stale identifier", stale, EmojiInfoManager::Fundort::broken},
        {"catalogue scalars, odd identifier", trueWithOddEid, EmojiInfoManager::Fundort::truth},
        {"not in the catalogue", Emoji(UInt32s{0x1F46B, 0x1F3FB}), EmojiInfoManager::Fundort::notFound},
    };
    std::vector<Emoji> all;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(m.classify(c.emoji), c.expected);
        all.push_back(c.emoji);
    }
    // Three inputs now have the scalars 2764 FE0F, one of them with the odd identifier, and they
    // still count as one member of reals.
    all.push_back(Emoji("❤️"));
    const auto sets = m.classify(all);
    EXPECT_EQ(sets.reals.size(), 1u);  // the same scalar list twice, held once
    EXPECT_EQ(sets.inEids.size(), 1u);
    EXPECT_EQ(sets.brokens.size(), 1u);
    EXPECT_EQ(sets.notFounds.size(), 1u);
    const auto none = m.classify(std::vector<Emoji>{});
    EXPECT_TRUE(none.reals.empty() && none.inEids.empty() && none.brokens.empty() && none.notFounds.empty());
}

TEST(EmojiInfoManagerTest, sortsEntriesButKeepsTheGivenOrderInMapsAndGroups) {
    // Three entries tie at sort index 100. They come out as A, C, D, the order given, and not by
    // scalar, since D's 1F601 is below C's 1F604.
    const EmojiInfoManager m({entry({0x1F603}, "B", 200, "g"), entry({0x1F600}, "A", 100, "g"),
                              entry({0x1F604}, "C", 100, "h", {SkinTone::neutral}), entry({0x1F601}, "D", 100, "g")});
    std::vector<std::string> names;
    for (const auto& e : m.all()) names.push_back(e.unicodeName());
    EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "D", "B"}));
    // The group keeps B, A, D as passed in, although B has the highest sort index and comes last
    // in the full list.
    EXPECT_EQ(emojis::strings(m.subgroup("g")->emojis), (std::vector<std::string>{"😃", "😀", "😁"}));
    // The flag is worked out for each group from its own entries: C is the one entry with a tone,
    // and it sits in h.
    EXPECT_FALSE(m.subgroup("g")->hasAtLeastOneSkinToneSupportingEmoji);
    EXPECT_TRUE(m.subgroup("h")->hasAtLeastOneSkinToneSupportingEmoji);
    // The fallback is the first entry after sorting, not the first one passed in, which was B.
    EXPECT_EQ(m.fallBackEmojiInfo().unicodeName(), "A");
}

TEST(EmojiInfoManagerTest, letTheLaterOfTwoEqualKeysWin) {
    // Both entries have the identifier 2764 but different scalar lists, so they collide in the
    // identifier map and stay apart in the emoji map.
    const EmojiInfoManager m({entry({0x2764, 0xFE0F}, "First", 1, "g"), entry({0x2764}, "Second", 2, "g")});
    EXPECT_EQ(m.all().size(), 2u);
    EXPECT_EQ(m.eids().size(), 2u);
    // The list above keeps the repeated identifier and the set does not, so the two sizes may
    // differ for a catalogue like this.
    EXPECT_EQ(m.eids_set().size(), 1u);
    EXPECT_EQ(m[EmojiIdentifier(UInt32s{0x2764})]->unicodeName(), "Second");
    EXPECT_EQ(m[Emoji("❤️")]->unicodeName(), "First");
}

TEST(EmojiInfoManagerTest, neverTakesAnEmptyIdentifierForAnEmoji) {
    // "110000" parses to an empty identifier; an entry given no scalars must not answer it.
    const EmojiInfoManager m({entry({}, "Nothing", 0, "g"), entry({0x1F600}, "Grinning", 1, "g")});
    // Unicode ends at 10FFFF, so 110000 names no scalar. The parse still succeeds, which is why
    // the emptiness needs its own check.
    const auto empty = EmojiIdentifier::fromHexString("110000");
    ASSERT_TRUE(empty && empty->isEmpty());
    EXPECT_EQ(m[*empty], nullptr);
    EXPECT_FALSE(m.isAvailable(*empty));
    // The entry without scalars is in the catalogue, yet the matching empty emoji must not find it
    // either.
    EXPECT_EQ(m[Emoji(UInt32s{})], nullptr);
    EXPECT_EQ(m.classify(Emoji(UInt32s{})), EmojiInfoManager::Fundort::notFound);
    EXPECT_EQ(m[EmojiIdentifier(UInt32s{0x1F600})]->unicodeName(), "Grinning");
}

TEST(EmojiInfoManagerTest, stopsWhenAnEmptyCatalogueIsAskedForItsFallback) {
    // Building and querying an empty catalogue is allowed; asking for the fallback is what ends
    // the process, as there is no first entry to return.
    const EmojiInfoManager empty({});
    EXPECT_TRUE(empty.subgroups().empty());
    EXPECT_EQ(empty.subgroup("x"), nullptr);
    EXPECT_DEATH(empty.fallBackEmojiInfo(), "no entries");
}
