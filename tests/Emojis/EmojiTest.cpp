/*
 * Exercises the Emoji value type, which carries the scalar list as written next to a normalised
 * identifier. Equality, order and hash go by the written list, while the identifier drops
 * variation selectors and joiners so that spellings of one emoji meet. The skin tone tests build
 * on this: replacing a tone swaps modifiers in the written list, and the identifier follows.
 */
#include "Emojis/Emoji.h"

#include <gtest/gtest.h>

#include <set>

using emojis::Emoji;
using emojis::EmojiIdentifier;
using emojis::SkinTone;
using emojis::UInt32s;

TEST(EmojiTest, keepsTheWrittenFormAndNormalisesTheIdentifier) {
    const Emoji heart("❤️");
    EXPECT_EQ(heart.uint32s(), (UInt32s{0x2764, 0xFE0F}));
    EXPECT_EQ(heart.eid().uint32s(), (UInt32s{0x2764}));
    EXPECT_EQ(heart.string(), "❤️");
    EXPECT_FALSE(heart.isNormalized());
    const Emoji plain("❤");
    EXPECT_TRUE(plain.isNormalized());
    EXPECT_NE(heart, plain);
    EXPECT_EQ(heart.eid(), plain.eid());

    const Emoji fromList(UInt32s{0x1F469, 0x200D, 0x1F4BB});
    EXPECT_EQ(fromList.string(), "👩‍💻");
    // The joiner U+200D is dropped from the identifier just as the selector U+FE0F is, while the
    // skin tone modifiers stay in it.
    EXPECT_EQ(fromList.eid().uint32s(), (UInt32s{0x1F469, 0x1F4BB}));
    EXPECT_EQ(Emoji(EmojiIdentifier(UInt32s{0x2764, 0xFE0F})).eid().uint32s(), (UInt32s{0x2764}));
    // The set is filled from the written list, so it holds the joiner that the identifier lacks.
    EXPECT_TRUE(fromList.uint32sSet_filterCacheField().contains(0x200D));
    EXPECT_FALSE(fromList.uint32sSet_filterCacheField().contains(0xFE0F));
}

TEST(EmojiTest, keepsValuesThatAreNoScalars) {
    const Emoji odd(UInt32s{0x110000});
    EXPECT_EQ(odd.string(), "🐞");
    EXPECT_EQ(odd.uint32s(), (UInt32s{0x110000}));
    EXPECT_EQ(odd.eid().uint32s(), (UInt32s{0x110000}));
}

TEST(EmojiTest, trustsListsKnownToBeNormalised) {
    // This way in skips normalisation, so the selector stays in the identifier. A caller must pass
    // a list that is already normalised, or the identifier will not match that of the same emoji
    // built from text.
    const auto e = Emoji::knownToBeNormalized({0x2764, 0xFE0F});
    EXPECT_EQ(e.eid().uint32s(), (UInt32s{0x2764, 0xFE0F}));
    EXPECT_EQ(e.string(), "❤️");
}

TEST(EmojiTest, readsIntegerLiterals) {
    EXPECT_EQ(Emoji::fromScalarLiteral(0x2764).uint32s(), (UInt32s{0x2764}));
    // A surrogate, a value past the Unicode range, and one that needs 33 bits and would become 0
    // if cut to 32. Here the list itself becomes U+1F41E, unlike the list constructor, which keeps
    // a bad value.
    for (std::uint64_t bad : {std::uint64_t(0xD800), std::uint64_t(0x110000), std::uint64_t(1) << 32})
        EXPECT_EQ(Emoji::fromScalarLiteral(bad).uint32s(), (UInt32s{0x1F41E}));
}

TEST(EmojiTest, writesItsTextForms) {
    const Emoji grinning("😀");
    EXPECT_EQ(grinning.description(), "Emoji(😀, 1f600)");
    // After the slash stands the identifier, or N when it equals the written list.
    EXPECT_EQ(grinning.description_more(), "Emoji(\"😀\", 1f600/N)");
    EXPECT_EQ(grinning.desc(), "😀 [1F600]");
    EXPECT_EQ(Emoji("❤️").description_more(), "Emoji(\"❤️\", 2764-fe0f/2764)");
    EXPECT_EQ(Emoji("❤️").hex(), "2764-fe0f");

    const std::vector<Emoji> list{grinning, Emoji("❤️")};
    EXPECT_EQ(emojis::emojisString(list), "😀❤️");
    EXPECT_EQ(emojis::emojisStringC(list), "😀,❤️");
    EXPECT_EQ(emojis::emojisStringCS(list), "😀, ❤️");
    EXPECT_EQ(emojis::descs(list), (std::vector<std::string>{"😀 [1F600]", "❤️ [2764 FE0F]"}));
}

TEST(EmojiTest, ordersAndHashesByTheWrittenList) {
    std::set<Emoji> ordered{Emoji("😃"), Emoji("❤️"), Emoji("❤")};
    std::vector<std::string> texts;
    for (const auto& e : ordered) texts.push_back(e.string());
    // The lists are compared scalar by scalar and a prefix comes first: {2764}, then {2764, FE0F},
    // then {1F603}.
    EXPECT_EQ(texts, (std::vector<std::string>{"❤", "❤️", "😃"}));
    EXPECT_NE(std::hash<Emoji>{}(Emoji("❤️")), std::hash<Emoji>{}(Emoji("❤")));
}

TEST(EmojiTest, readsSkinTones) {
    // The tones start at type12 for U+1F3FB, so U+1F3FD, two steps on, is type4.
    EXPECT_EQ(Emoji("👋🏽").firstSkinTone(), SkinTone::type4);
    EXPECT_FALSE(Emoji("👋").firstSkinTone());
    EXPECT_FALSE(Emoji("👋").containsSkinToneScalar());
    const Emoji couple(UInt32s{0x1F9D1, 0x1F3FB, 0x200D, 0x1F91D, 0x200D, 0x1F9D1, 0x1F3FF});
    EXPECT_EQ(couple.skinTones(), (std::vector<SkinTone>{SkinTone::type12, SkinTone::type6}));
    EXPECT_TRUE(Emoji("👋").skinTones().empty());
}

TEST(EmojiTest, replacesTonesWithoutAddingOrDroppingModifiers) {
    EXPECT_EQ(Emoji("👋🏻").emoji(SkinTone::type6), Emoji("👋🏿"));
    EXPECT_EQ(Emoji("👍").emoji(SkinTone::type3), Emoji("👍"));
    // Neutral is accepted here because there is no modifier to replace. With a modifier the same
    // call ends the process, as the death test below shows.
    EXPECT_EQ(Emoji("👍").emoji(SkinTone::neutral), Emoji("👍"));
    const Emoji couple(UInt32s{0x1F9D1, 0x1F3FB, 0x200D, 0x1F91D, 0x200D, 0x1F9D1, 0x1F3FF});
    // Both modifiers, at positions 1 and 6, take the new tone, so a pair with two tones ends up
    // with one.
    EXPECT_EQ(couple.emoji(SkinTone::type4).uint32s(), (UInt32s{0x1F9D1, 0x1F3FD, 0x200D, 0x1F91D, 0x200D, 0x1F9D1, 0x1F3FD}));
    // Joiners and selectors stay where they are.
    const Emoji technologist(UInt32s{0x1F468, 0x1F3FB, 0x200D, 0x1F4BB});
    EXPECT_EQ(technologist.emoji(SkinTone::type5).uint32s(), (UInt32s{0x1F468, 0x1F3FE, 0x200D, 0x1F4BB}));
    EXPECT_EQ(technologist.emoji(SkinTone::type5).eid().uint32s(), (UInt32s{0x1F468, 0x1F3FE, 0x1F4BB}));
}

TEST(EmojiTest, stopsOnTheNeutralToneForAnEmojiWithAModifier) {
    EXPECT_DEATH(Emoji("👋🏻").emoji(SkinTone::neutral), "not neutral");
}

TEST(EmojiTest, listsComplementaryTones) {
    const auto six = Emoji("👋🏻").complementaryEmojis_allSkinTonesAndNeutral();
    EXPECT_EQ(emojis::strings(six), (std::vector<std::string>{"👋", "👋🏻", "👋🏼", "👋🏽", "👋🏾", "👋🏿"}));
    const auto plain = Emoji("👍").complementaryEmojis_allSkinTonesAndNeutral();
    ASSERT_EQ(plain.size(), 6u);
    // An emoji without a modifier gives six equal copies, so the length does not depend on the
    // emoji. The variant without neutral gives a single entry instead.
    for (const auto& e : plain) EXPECT_EQ(e, Emoji("👍"));
    EXPECT_EQ(Emoji("👍").ifContainsSkinTone_complementaryEmojis_allSkinTonesWithoutNeutral().size(), 1u);
    EXPECT_EQ(emojis::strings(Emoji("👋🏾").ifContainsSkinTone_complementaryEmojis_allSkinTonesWithoutNeutral()),
              (std::vector<std::string>{"👋🏻", "👋🏼", "👋🏽", "👋🏾", "👋🏿"}));
}

TEST(EmojiTest, randomisesOnlyThePositionsThatHoldModifiers) {
    const Emoji couple(UInt32s{0x1F9D1, 0x1F3FB, 0x200D, 0x1F91D, 0x200D, 0x1F9D1, 0x1F3FF});
    std::set<std::uint32_t> seenAtFirst;
    for (int i = 0; i < 200; ++i) {
        const auto r = couple.randomizedSkinTone();
        // The length is checked first because the loop below reads both lists at the same index.
        ASSERT_EQ(r.uint32s().size(), couple.uint32s().size());
        for (std::size_t k = 0; k < r.uint32s().size(); ++k) {
            const bool wasModifier = emojis::UInt32Predicate::isSkinTone(couple.uint32s()[k]);
            EXPECT_EQ(emojis::UInt32Predicate::isSkinTone(r.uint32s()[k]), wasModifier);
            if (!wasModifier) {
                EXPECT_EQ(r.uint32s()[k], couple.uint32s()[k]);
            }
        }
        // Position 1 holds the first person's modifier.
        seenAtFirst.insert(r.uint32s()[1]);
    }
    // 200 draws from five tones miss one with a chance of about 5 in 10^19.
    EXPECT_EQ(seenAtFirst.size(), 5u);
    EXPECT_EQ(Emoji("👍").randomizedSkinTone(), Emoji("👍"));
    EXPECT_EQ(Emoji("👍").ifContainsSkinTone_randomizedSkinTone(), Emoji("👍"));
}

TEST(EmojiTest, roundTripsThroughJson) {
    const Emoji original("👩🏽‍💻");
    const auto json = original.toJson();
    for (const char* key : {"uint32s", "string", "eid", "uint32sSet_filterCacheField"}) EXPECT_TRUE(json.contains(key)) << key;
    const auto back = Emoji::fromJson(json);
    EXPECT_EQ(back, original);
    EXPECT_EQ(back.string(), original.string());
    EXPECT_EQ(back.eid(), original.eid());
    EXPECT_EQ(back.uint32sSet_filterCacheField(), original.uint32sSet_filterCacheField());

    // Each bad case starts from a fresh copy of the valid object, so one changed field alone
    // causes the throw.
    auto missing = json;
    missing.erase("eid");
    EXPECT_THROW(Emoji::fromJson(missing), nlohmann::json::exception);
    auto wrong = json;
    wrong["string"] = 5;
    EXPECT_THROW(Emoji::fromJson(wrong), nlohmann::json::exception);
}
