/*
 * Checks how a SacksManager cuts bags of emoji down to the images a brand has, and what it hands
 * out when nothing is left. Each test builds a manager from bags, types and a set of known
 * identifiers, then asks it for the sacks of one brand. The bags in the question are matched by
 * code, so the tests leave their emoji text empty.
 */
#include "Emojis/EmojiSack.h"

#include "foundation/OSLog.h"
#include "tests/Emojis/assetSources/FakeAssetSource.h"

#include <gtest/gtest.h>

#include <set>

using namespace emojis;

namespace {

EmojiIdentifier eid(const char* text) { return Emoji(text).eid(); }

std::vector<EmojiIdentifier> eids(std::initializer_list<const char*> texts) {
    std::vector<EmojiIdentifier> out;
    for (const char* t : texts) out.push_back(eid(t));
    return out;
}

// The height is fixed at 160 because the tests here tell types apart by brand alone.
EmojiType type(const char* brand, std::vector<EmojiIdentifier> images) {
    return EmojiType(EmojiType::Code(Brand(brand), 160), bvtest::FakeAssetSource(brand, std::move(images)));
}

// Splits the text at commas. An empty text still gives one entry, an Emoji made from the empty
// string, so such a bag serves for asking by code and not as an empty bag.
EmojiBag bag(const char* code, const char* emojis, bool ordered = false,
             EmojiBagSkinToneHandling handling = EmojiBagSkinToneHandling::nune) {
    std::vector<Emoji> list;
    std::string text(emojis);
    for (std::size_t start = 0;;) {
        const auto at = text.find(',', start);
        // After the last comma the position is npos. The length is then far too large and substr
        // cuts it at the end of the text, so the last piece is added before the loop ends.
        list.emplace_back(text.substr(start, at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    return EmojiBag(EmojiBagCode(code), list, std::nullopt, handling, ordered);
}

// A set, so that the tests do not depend on the order in which the sacks come back.
std::set<std::string> sackCodes(const std::vector<EmojiSack>& sacks) {
    std::set<std::string> out;
    for (const auto& s : sacks) out.insert(s.code().value());
    return out;
}

}  // namespace

TEST(EmojiSackTest, narrowsBagsToTheBrandsImagesPerBrand) {
    const std::unordered_set<EmojiIdentifier> truth = {eid("😀"), eid("🦄"), eid("🫠"), eid("⚽"), eid("❤️")};
    const SacksManager sm({bag("faces", "😀,🦄,🫠"), bag("ball", "⚽"), bag("heart", "❤️", true)},
                          {type("Alpha", eids({"😀", "🫠", "❤"})), type("Beta", eids({"⚽", "🦄", "🐞"}))}, truth);

    const auto alpha = sm.sacksAtLeastAllSack({bag("faces", ""), bag("heart", "")}, Brand("Alpha"));
    EXPECT_EQ(sackCodes(alpha), (std::set<std::string>{"faces", "heart"}));
    for (const auto& s : alpha) {
        EXPECT_EQ(s.brand(), Brand("Alpha"));
        if (s.code().value() == "faces") {
            // The bag also lists 🦄, but Alpha has no image of it.
            EXPECT_EQ(s.eids(), eids({"😀", "🫠"}));
            EXPECT_FALSE(s.hasOrder());
        } else {
            // Written with U+FE0F in the bag, found by identifier.
            EXPECT_EQ(s.eids(), eids({"❤"}));
            EXPECT_TRUE(s.hasOrder());
        }
    }
    const auto beta = sm.sacksAtLeastAllSack({bag("faces", ""), bag("ball", "")}, Brand("Beta"));
    EXPECT_EQ(sackCodes(beta), (std::set<std::string>{"faces", "ball"}));
    // A bag without one image of the brand leaves no entry at all, not an empty sack.
    EXPECT_FALSE(sm.brands2sacks().at(Brand("Alpha")).contains(EmojiBagCode("ball")));
    EXPECT_EQ(sm.brands2masterTypes().size(), 2u);
}

TEST(EmojiSackTest, aBagTheBrandLacksGivesTheAllSack) {
    const std::unordered_set<EmojiIdentifier> truth = {eid("😀"), eid("🫠")};
    const SacksManager sm({bag("ball", "⚽")}, {type("Alpha", eids({"🫠", "🐞", "😀"}))}, truth);
    // Asking for a bag the brand cannot fill and asking for nothing must both end in the same
    // fallback.
    for (const auto& asked : {std::vector<EmojiBag>{bag("ball", "")}, std::vector<EmojiBag>{}}) {
        const auto sacks = sm.sacksAtLeastAllSack(asked, Brand("Alpha"));
        ASSERT_EQ(sacks.size(), 1u);
        EXPECT_EQ(sacks[0].code().value(), "all-sack");
        // The source's order, without what the catalogue does not know.
        EXPECT_EQ(sacks[0].eids(), eids({"🫠", "😀"}));
        EXPECT_FALSE(sacks[0].hasOrder());
    }
}

TEST(EmojiSackTest, expandedBagsRepeatTheirIdentifiers) {
    const SacksManager sm({bag("e", "⚽", false, EmojiBagSkinToneHandling::expand)}, {type("Alpha", eids({"⚽"}))},
                          {eid("⚽")});
    const auto sacks = sm.sacksAtLeastAllSack({bag("e", "")}, Brand("Alpha"));
    ASSERT_EQ(sacks.size(), 1u);
    // Expanding gives the neutral form and five skin tones. The ball takes no tone, so the same
    // identifier stands there 1 + 5 = 6 times, and the repeats are kept.
    EXPECT_EQ(sacks[0].eids().size(), 6u);
    EXPECT_EQ(sacks[0].description(), "EmojiSack(code:e, eids:⚽,⚽,⚽,⚽,⚽,⚽)");
}

TEST(EmojiSackTest, bagsThatWereNotPassedInHaveNoSacks) {
    const SacksManager sm({bag("animals", "🐶,🐱")}, {type("Alpha", eids({"🐶", "🌟"}))}, {eid("🐶"), eid("🌟")});
    // Alpha has an image of 🌟, yet a code the manager was not built with gives nothing. Asking for
    // the same code twice gives one sack.
    const auto sacks = sm.sacksAtLeastAllSack({bag("_foreground", "🌟"), bag("animals", ""), bag("animals", "")}, Brand("Alpha"));
    ASSERT_EQ(sacks.size(), 1u);
    EXPECT_EQ(sacks[0].code().value(), "animals");
    EXPECT_EQ(sacks[0].eids(), eids({"🐶"}));
}

TEST(EmojiSackTest, unknownBrandsAndBrandsWithoutImagesGetNoSack) {
    // The brand's one image, 🐞, is not among the known identifiers, so nothing remains for its
    // all-sack.
    const SacksManager sm({bag("ball", "⚽")}, {type("Empty", eids({"🐞"}))}, {eid("⚽")});
    // The all-sack is kept even when empty...
    EXPECT_TRUE(sm.allFoundImagesSacks().at(Brand("Empty")).eids().empty());

    oslog::Capture capture;
    // ...but never handed to a feed.
    EXPECT_TRUE(sm.sacksAtLeastAllSack({bag("ball", "")}, Brand("Empty")).empty());
    EXPECT_TRUE(capture.contains("SacksManager has no emoji with images for Brand(Empty)"));
    EXPECT_TRUE(sm.sacksAtLeastAllSack({bag("ball", "")}, Brand("Nobody")).empty());
    EXPECT_TRUE(capture.contains("SacksManager subscript for unknown brand: Brand(Nobody)"));
    for (const auto& r : capture.records()) {
        EXPECT_EQ(r.category, "EmojiSack");
        EXPECT_EQ(r.level, oslog::Level::error);
    }
}

TEST(EmojiSackTest, sacksAreEqualByCode) {
    // Brand, identifiers and order all differ here and the sacks are still equal. A set keyed on
    // sacks would therefore merge those of different brands that share a code.
    const EmojiSack a(EmojiBagCode("x"), Brand("A"), eids({"😀"}), false);
    const EmojiSack b(EmojiBagCode("x"), Brand("B"), eids({"🐶"}), true);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<EmojiSack>{}(a), std::hash<EmojiSack>{}(b));
}
