/*
 * Checks a sequence of 32-bit scalars used as an emoji's identity: parsing it from hex, text or
 * JSON, writing it back, ordering and hashing it, and the free functions that strip selectors,
 * joiners and skin tones. UInt32sStruct is run beside EmojiIdentifier in several tests because
 * both must give the same answers. The ways in differ in strictness: hex parsing drops values that
 * are no scalars, while the constructor and JSON keep them, so printing has to cope with such
 * values.
 */
#include "Emojis/EmojiIdentifier.h"

#include <gtest/gtest.h>

#include <unordered_set>

using emojis::EmojiIdentifier;
using emojis::UInt32s;
using emojis::UInt32sStruct;

TEST(EmojiIdentifierTest, parsesHexTexts) {
    struct Case {
        const char* text;
        std::optional<UInt32s> expected;
    };
    // Each part is read as a 32-bit hex number in either letter case, and a leading plus is
    // allowed. An empty part, a character that is no hex digit or a number too large makes the
    // whole text fail: 100000000 needs 33 bits and gives none, while ffffffff still parses.
    const Case cases[] = {
        {"1F600", UInt32s{0x1F600}},
        {"1f600", UInt32s{0x1F600}},
        {"1f600-fe0f", UInt32s{0x1F600, 0xFE0F}},
        {"+1f600", UInt32s{0x1F600}},
        {"23-FE0F-20e3", UInt32s{0x23, 0xFE0F, 0x20E3}},
        {"", std::nullopt},
        {"1f600-", std::nullopt},
        {"1f600--fe0f", std::nullopt},
        {"1f60g", std::nullopt},
        {"+", std::nullopt},
        {"100000000", std::nullopt},
        // Valid numbers that are no scalars are dropped, not refused.
        {"110000", UInt32s{}},
        {"d800", UInt32s{}},
        {"1f600-d800", UInt32s{0x1F600}},
        {"ffffffff", UInt32s{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto eid = EmojiIdentifier::fromHexString(c.text);
        // This has to end the test and not just report, because c.expected is dereferenced below
        // whenever eid has a value.
        ASSERT_EQ(eid.has_value(), c.expected.has_value());
        if (eid) {
            EXPECT_EQ(eid->uint32s(), *c.expected);
        }
        const auto twin = UInt32sStruct::fromHex(c.text);
        ASSERT_EQ(twin.has_value(), c.expected.has_value());
        if (twin) {
            EXPECT_EQ(twin->uint32s(), *c.expected);
        }
    }
}

TEST(EmojiIdentifierTest, anEmptyIdentifierNamesNoEmoji) {
    // Parsing can succeed without yielding an emoji: 110000 is a valid number, but its value is
    // dropped. Callers therefore need isEmpty as well as the check for none.
    const auto eid = EmojiIdentifier::fromHexString("110000");
    ASSERT_TRUE(eid);
    EXPECT_TRUE(eid->isEmpty());
    EXPECT_FALSE(EmojiIdentifier::fromHexString("1f600")->isEmpty());
}

TEST(EmojiIdentifierTest, writesTextForms) {
    struct Case {
        UInt32s values;
        const char* hex;
        const char* bracketed;
    };
    // The hyphenated form is lowercase and the bracketed one uppercase. Neither pads its numbers,
    // so 0x23 is written as 23.
    const Case cases[] = {
        {{0x1F600}, "1f600", "[1F600]"},
        {{0x23, 0xFE0F, 0x20E3}, "23-fe0f-20e3", "[23 FE0F 20E3]"},
        {{}, "", "[]"},
        {{0x1F469, 0x1F3FD, 0x1F4BB}, "1f469-1f3fd-1f4bb", "[1F469 1F3FD 1F4BB]"},
    };
    for (const auto& c : cases) {
        const EmojiIdentifier eid(c.values);
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(eid.hex(), c.hex);
        EXPECT_EQ(eid.filename(), c.hex);
        EXPECT_EQ(eid.hex_bracketed(), c.bracketed);
        EXPECT_EQ(eid.description(), std::string("EID") + c.bracketed);
        EXPECT_EQ(UInt32sStruct(c.values).hex(), c.hex);
    }
    const EmojiIdentifier grinning(UInt32s{0x1F600});
    EXPECT_EQ(grinning.string(), "😀");
    EXPECT_EQ(grinning.desc(), "😀 [1F600]");
}

TEST(EmojiIdentifierTest, printsNonScalarsAsLadyBeetle) {
    EXPECT_EQ(EmojiIdentifier(UInt32s{0xD800}).string(), "🐞");
    // Each bad value is replaced by itself and its neighbours still print: 0x110000 is one past
    // the last scalar, and 0x41 is A.
    EXPECT_EQ(EmojiIdentifier(UInt32s{0x110000, 0x41}).string(), "🐞A");
    EXPECT_EQ(EmojiIdentifier(UInt32s{}).string(), "");
    EXPECT_EQ(UInt32sStruct(UInt32s{0xDFFF}).string(), "🐞");
}

TEST(EmojiIdentifierTest, keepsTheTextsScalarsUnchanged) {
    EXPECT_EQ(EmojiIdentifier::fromString("❤️").uint32s(), (UInt32s{0x2764, 0xFE0F}));
    // The joiner 0x200D stays, as does 0xFE0F above, because reading text does not normalise.
    EXPECT_EQ(EmojiIdentifier::fromString("👩🏽‍💻").uint32s(), (UInt32s{0x1F469, 0x1F3FD, 0x200D, 0x1F4BB}));
    EXPECT_EQ(UInt32sStruct::fromString("❤️").uint32s(), (UInt32s{0x2764, 0xFE0F}));
}

TEST(EmojiIdentifierTest, ordersLexicographicallyWithPrefixesFirst) {
    const EmojiIdentifier a(UInt32s{0x1F600}), b(UInt32s{0x1F600, 0xFE0F});
    EXPECT_LT(a, b);
    EXPECT_FALSE(a < a);
    // The first differing value decides before length does: 0x23 is below 0x2A, so the longer
    // sequence comes first.
    EXPECT_LT(EmojiIdentifier(UInt32s{0x23, 0x20E3}), EmojiIdentifier(UInt32s{0x2A}));
    EXPECT_LT(EmojiIdentifier(UInt32s{}), EmojiIdentifier(UInt32s{0}));
    // Unsigned comparison: the largest values sort last.
    EXPECT_LT(EmojiIdentifier(UInt32s{0x7FFFFFFF}), EmojiIdentifier(UInt32s{0xFFFFFFFF}));
}

TEST(EmojiIdentifierTest, hashesConsistentlyWithEquality) {
    // Four entries leave three: {1, 2} is given twice, while {2, 1} differs because order counts.
    std::unordered_set<EmojiIdentifier> set{EmojiIdentifier(UInt32s{1, 2}), EmojiIdentifier(UInt32s{1, 2}),
                                            EmojiIdentifier(UInt32s{2, 1}), EmojiIdentifier(UInt32s{})};
    EXPECT_EQ(set.size(), 3u);
    EXPECT_TRUE(set.contains(EmojiIdentifier(UInt32s{2, 1})));
}

TEST(EmojiIdentifierTest, normalisesAndRemovesTones) {
    using emojis::normalize;
    // Normalising drops the selectors 0xFE0E and 0xFE0F and the joiner 0x200D wherever they stand,
    // so a sequence of nothing else ends up empty.
    EXPECT_EQ(normalize({0x2764, 0xFE0F}), (UInt32s{0x2764}));
    EXPECT_EQ(normalize({0x1F469, 0x200D, 0x1F4BB}), (UInt32s{0x1F469, 0x1F4BB}));
    EXPECT_EQ(normalize({0xFE0F}), UInt32s{});
    EXPECT_EQ(normalize({0x2603, 0xFE0E}), (UInt32s{0x2603}));
    // Flags, keycaps and tags stay.
    EXPECT_EQ(normalize({0x1F1E9, 0x1F1EA}), (UInt32s{0x1F1E9, 0x1F1EA}));
    EXPECT_EQ(normalize({0x23, 0xFE0F, 0x20E3}), (UInt32s{0x23, 0x20E3}));
    EXPECT_EQ(normalize({0x1F3F4, 0xE0067, 0xE007F}), (UInt32s{0x1F3F4, 0xE0067, 0xE007F}));

    EXPECT_TRUE(emojis::isNormalized({}));
    EXPECT_FALSE(emojis::anyBanned({}));
    EXPECT_TRUE(emojis::anyBanned({0x1F600, 0x200D}));
    EXPECT_FALSE(emojis::isNormalized({0x1F600, 0x200D}));

    EXPECT_EQ(emojis::removeSkinTones({0x1F44B, 0x1F3FD}), (UInt32s{0x1F44B}));
    // 0x1F3FA lies one below the first skin tone and must survive.
    EXPECT_EQ(emojis::removeSkinTones({0x1F3FA}), (UInt32s{0x1F3FA}));
    // Both tones go but the joiners stay, since removing tones does not normalise: seven values
    // become five.
    EXPECT_EQ(emojis::removeSkinTones({0x1F9D1, 0x1F3FB, 0x200D, 0x1F91D, 0x200D, 0x1F9D1, 0x1F3FF}),
              (UInt32s{0x1F9D1, 0x200D, 0x1F91D, 0x200D, 0x1F9D1}));
}

TEST(EmojiIdentifierTest, classifiesScalarsAtTheRangeBounds) {
    using namespace emojis::UInt32Predicate;
    struct Case {
        std::uint32_t value;
        bool skinTone, regional;
    };
    // Both ranges are probed at their first and last values and at the neighbours just outside:
    // tones run from 0x1F3FB to 0x1F3FF, regional indicators from 0x1F1E6 to 0x1F1FF.
    const Case cases[] = {{0x1F3FA, false, false}, {0x1F3FB, true, false}, {0x1F3FF, true, false},
                          {0x1F400, false, false}, {0x1F1E5, false, false}, {0x1F1E6, false, true},
                          {0x1F1FF, false, true},  {0x1F200, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(isSkinTone(c.value), c.skinTone);
        EXPECT_EQ(isNotSkinTone(c.value), !c.skinTone);
        EXPECT_EQ(isRegionalIndicator(c.value), c.regional);
    }
}

TEST(EmojiIdentifierTest, codesJson) {
    // JSON has no hex numbers, so the scalar is given in decimal: 127995 is 0x1F3FB.
    const auto eid = EmojiIdentifier::fromJson(nlohmann::json::parse(R"({"uint32s":[127995]})"));
    EXPECT_EQ(eid.uint32s(), (UInt32s{0x1F3FB}));
    const auto json = eid.toJson();
    EXPECT_EQ(json.size(), 1u);
    EXPECT_EQ(json.at("uint32s"), nlohmann::json::parse("[127995]"));
    // No normalisation and no range check on decoding; other keys are ignored.
    EXPECT_EQ(EmojiIdentifier::fromJson(nlohmann::json::parse(R"({"uint32s":[10084,65039,1114112],"x":1})")).uint32s(),
              (UInt32s{0x2764, 0xFE0F, 0x110000}));
    EXPECT_EQ(UInt32sStruct::fromJson(eid.toJson()).uint32s(), eid.uint32s());

    // These texts are all valid JSON, so the exception comes from fromJson and not from parse.
    // 4294967296 is 2^32, one more than 32 bits can hold; it must be refused rather than wrapped
    // to 0, just as 1.5 must not be cut to 1.
    for (const char* bad : {R"({})", R"({"uint32s":"1f600"})", R"({"uint32s":[-1]})", R"({"uint32s":[4294967296]})",
                            R"({"uint32s":[1.5]})", R"([1])"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(EmojiIdentifier::fromJson(nlohmann::json::parse(bad)), nlohmann::json::exception);
    }
}

TEST(EmojiIdentifierTest, joinsSequencesAndKnowsItsFallback) {
    const std::vector<EmojiIdentifier> eids{EmojiIdentifier(UInt32s{0x1F600}), EmojiIdentifier(UInt32s{0x2764})};
    // The heart is joined as its bare scalar, so the expected text has no 0xFE0F after it either.
    EXPECT_EQ(emojis::emojisStringCS(eids), "😀, ❤");
    EXPECT_EQ(EmojiIdentifier::goodFallback().uint32s(), (UInt32s{0x1F490}));
}
