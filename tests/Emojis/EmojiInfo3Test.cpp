/*
 * Checks catalogue entries and emoji groups as plain values, built by hand without loading a
 * catalogue. Entries go through their derived name, equality, hash, text forms and comparators;
 * groups through the identifiers they keep beside their emojis, their order and their equality.
 * The last test renders two entries as a text table and compares whole lines. Many cases vary one
 * field at a time, so that a failure points at the field a comparison wrongly uses or ignores.
 */
#include "Emojis/EmojiInfo3.h"

#include "Emojis/EmojiGroup.h"

#include <gtest/gtest.h>

#include <algorithm>

using emojis::Emoji;
using emojis::EmojiGroup;
using emojis::EmojiInfo3;
using emojis::SkinTone;
using emojis::UInt32s;

namespace {

// The defaults let a test spell out just the fields it compares. The status is fixed, so no
// comparison here depends on it.
EmojiInfo3 entry(const char* text, const char* name, std::int64_t sortIndex = 0, std::vector<SkinTone> tones = {},
                 const char* group = "People & Body", const char* subgroup = "hand-fingers-open") {
    return EmojiInfo3(Emoji(text), EmojiInfo3::Status::fullyQualified, name, sortIndex, std::move(tones), group, subgroup);
}

}  // namespace

TEST(EmojiInfo3Test, keepsTheLowerCaseNameInStep) {
    auto e = entry("👋🏻", "Waving Hand - Light", 16601, {SkinTone::type12});
    EXPECT_EQ(e.unicodeName_cachedInLowercase(), "waving hand - light");
    e.setUnicodeName("Ok Hand");
    EXPECT_EQ(e.unicodeName_cachedInLowercase(), "ok hand");
    // The link runs one way: setting the name renews the lower-case copy, but writing the copy
    // leaves the name alone.
    e.setUnicodeName_cachedInLowercase("other");
    EXPECT_EQ(e.unicodeName(), "Ok Hand");
    // The multi-byte characters ô and ’ must come through intact while the ASCII letters F, C and
    // D are lowered.
    EXPECT_EQ(entry("🇨🇮", "Flag: Côte D’ivoire").unicodeName_cachedInLowercase(), "flag: côte d’ivoire");
}

TEST(EmojiInfo3Test, comparesBySortIndexAndScalarsOnly) {
    const auto a = entry("👋", "A", 5, {SkinTone::neutral}, "G1", "s1");
    const auto b = entry("👋", "B", 5, {}, "G2", "s2");
    const auto c = entry("👋", "A", 6, {SkinTone::neutral}, "G1", "s1");
    // Name, tones, group and subgroup all differ here; sort index 5 and the scalars agree, and
    // that is enough for equality.
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Unequal entries may share a hash. This one leaves out the sort index, which is allowed
    // because equal entries still hash alike.
    EXPECT_EQ(std::hash<EmojiInfo3>{}(a), std::hash<EmojiInfo3>{}(c));
    // The stricter comparison still ignores group and subgroup, but it does look at the sort index
    // and at the name or the tones.
    EXPECT_TRUE(a.qmIsEqualTo(entry("👋", "A", 5, {SkinTone::neutral}, "Other", "other")));
    EXPECT_FALSE(a.qmIsEqualTo(c));
    EXPECT_FALSE(a.qmIsEqualTo(b));
}

TEST(EmojiInfo3Test, reportsSkinToneSupport) {
    EXPECT_FALSE(entry("😀", "Grinning Face").skinTone());
    EXPECT_FALSE(entry("😀", "Grinning Face").supportsSkinTones());
    // A listed neutral tone counts as support; an empty tone list is what means none.
    EXPECT_TRUE(entry("👋", "Waving Hand - Neutral", 0, {SkinTone::neutral}).supportsSkinTones());
    EXPECT_EQ(entry("👋🏿", "x", 0, {SkinTone::type6}).skinTone(), SkinTone::type6);
}

TEST(EmojiInfo3Test, mapsStatusRawValues) {
    EXPECT_EQ(EmojiInfo3::statusFromRawValue(0), EmojiInfo3::Status::fullyQualified);
    EXPECT_EQ(EmojiInfo3::statusFromRawValue(1), EmojiInfo3::Status::component);
    // A raw value outside 0 and 1 gives an empty result instead of an invalid enumerator.
    EXPECT_FALSE(EmojiInfo3::statusFromRawValue(2));
    EXPECT_EQ(EmojiInfo3::statusDesc(EmojiInfo3::Status::component), ".component");
}

TEST(EmojiInfo3Test, writesItsTextForms) {
    const auto e = entry("👋🏻", "Waving Hand - Light", 16601, {SkinTone::type12});
    EXPECT_EQ(e.description(),
              "EmojiInfo(👋🏻, [Emojis.SkinTone.type12], EID[1F44B 1F3FB], \"Waving Hand - Light\", \"People & Body\", "
              "\"hand-fingers-open\")");
    EXPECT_EQ(e.desc(), "👋🏻 - 1f44b-1f3fb Waving Hand - Light");
    // The text is 2764 FE0F, yet 2764 alone is printed, because the identifier drops the variation
    // selector.
    EXPECT_EQ(entry("❤️", "Red Heart", 0, {}, "Smileys & Emotion", "heart").desc(), "❤️ - 2764 Red Heart");
}

TEST(EmojiInfo3Test, sortsWithItsComparators) {
    using S = EmojiInfo3::Sort;
    const auto one = entry("❤️", "Zed");
    const auto two = entry("🇩🇪", "Alpha");
    const auto three = entry("👩‍💻", "Beta");
    EXPECT_TRUE(S::byScalarCount(one, two));
    EXPECT_FALSE(S::byScalarCount(two, one));
    EXPECT_TRUE(S::byScalarCount(two, three) == S::byUnicodeName(two, three));
    EXPECT_TRUE(S::byUnicodeName(two, one));
    // The line above requires true, so byScalars puts the flag before the heart, although
    // byScalarCount orders the same two the other way round.
    EXPECT_EQ(S::byScalars(two, one), S::byUnicodeName(two, one));
    EXPECT_FALSE(S::byUnicodeNameOptional(one, entry("😀", "Zed")));
    EXPECT_TRUE(S::emoji(one, two));
    EXPECT_TRUE(S::byEid(one, two));
    EXPECT_TRUE(S::bySortIndex(entry("😀", "a", 1), entry("😀", "a", 2)));

    const auto plain = entry("😀", "x"), toned = entry("👋", "y", 0, {SkinTone::neutral});
    EXPECT_FALSE(S::bySupportsSkinTones(plain, plain));
    EXPECT_EQ(S::bySupportsSkinTones(plain, toned), true);
    EXPECT_EQ(S::bySupportsSkinTones(toned, plain), false);

    // The groups differ in case alone, while the names (b, a) and the subgroups (x, y) pull in
    // opposite directions, so each comparator shows which field it used.
    const auto g1 = entry("😀", "b", 0, {}, "animals", "x"), g2 = entry("😃", "a", 0, {}, "Animals", "y");
    EXPECT_FALSE(S::byGroupOptional(g1, g1));
    EXPECT_EQ(S::byGroupOptional(g2, g1), true);  // "A" sorts before "a" in plain text order
    EXPECT_TRUE(S::byGroup(g2, g1));
    EXPECT_TRUE(S::byGroup(entry("😀", "a", 0, {}, "G"), entry("😃", "b", 0, {}, "G")));
    // byGroupSubgroup ignores case in the group, then orders by subgroup.
    EXPECT_TRUE(S::byGroupSubgroup(g1, g2));
    EXPECT_FALSE(S::byGroupSubgroup(g2, g1));
}

TEST(EmojiGroupTest, keepsIdentifiersInStepAndComparesByCode) {
    EmojiGroup keycaps("keycap", {Emoji("#️⃣"), Emoji("*️⃣"), Emoji("0️⃣")}, false);
    ASSERT_EQ(keycaps.eids.size(), 3u);
    // The keycap text is 23 FE0F 20E3; the stored identifier has lost FE0F.
    EXPECT_EQ(keycaps.eids[0].uint32s(), (UInt32s{0x23, 0x20E3}));
    EXPECT_EQ(keycaps.description(), "Subcategory(code=keycap, emojis count=3)");
    EXPECT_FALSE(keycaps.highlightLetter);
    keycaps.append(Emoji("1️⃣"));
    EXPECT_EQ(keycaps.eids.size(), keycaps.emojis.size());

    // Equality rests on the code alone: this group has no emojis and the opposite tone flag, yet
    // it equals the one with four.
    EXPECT_EQ(EmojiGroup("keycap", {}, true), keycaps);
    const EmojiGroup empty("empty", {}, true);
    EXPECT_TRUE(empty.eids.empty());
    // The flag is taken from the constructor argument, not worked out from the emojis, since this
    // group has none.
    EXPECT_TRUE(empty.hasAtLeastOneSkinToneSupportingEmoji);

    std::vector<EmojiGroup> groups{EmojiGroup("arts & crafts", {}, false), EmojiGroup("animal-amphibian", {}, false),
                                   EmojiGroup("arrow", {}, false), EmojiGroup("alphanum", {}, false)};
    std::sort(groups.begin(), groups.end());
    std::vector<std::string> codes;
    for (const auto& g : groups) codes.push_back(g.code);
    EXPECT_EQ(codes, (std::vector<std::string>{"alphanum", "animal-amphibian", "arrow", "arts & crafts"}));

    const EmojiGroup a("a", {Emoji("😀")}, false), b("b", {Emoji("😃")}, false);
    // Two groups of one emoji each must be unordered both ways, as std::sort needs a strict weak
    // ordering.
    EXPECT_FALSE(EmojiGroup::Sort::byEmojiCount(a, b));
    EXPECT_FALSE(EmojiGroup::Sort::byEmojiCount(b, a));
    EXPECT_TRUE(EmojiGroup::Sort::byEmojiCount(empty, a));
}

TEST(EmojiInfo3Test, makeTextTableListsNameAndEmoji) {
    const auto table = emojis::makeTextTable({entry("👋", "waving hand"), entry("🇩🇪", "flag: Germany")});
    EXPECT_EQ(table.header, "EmojiInfos without JoyPixels assets");
    ASSERT_EQ(table.columns().size(), 2u);
    // The header is padded to 4 + 26 = 30 characters, and the right-aligned names below end at
    // that width.
    EXPECT_EQ(table.columns()[0].header, "Name" + std::string(26, ' '));
    EXPECT_EQ(table.columns()[0].align, qm::QuilTable::ColumnAlignment::right);
    EXPECT_EQ(table.columns()[1].header, "Emoji");
    const auto lines = table.render_lines();
    ASSERT_EQ(lines.size(), 8u);
    // The flag row holds six more characters in its brackets and six fewer spaces after them, so a
    // flag of two scalars must be measured as wide as the one-scalar hand.
    EXPECT_EQ(lines[5], "|                    waving hand | 👋 [1F44B]       |");
    EXPECT_EQ(lines[6], "|                  flag: Germany | 🇩🇪 [1F1E9 1F1EA] |");
}
