/*
 * Covers the way from a list of bases to the full list of emojis, and the way of that base list
 * into a JSON file and back. createEmojiInfos() walks the bases in order and gives each its own
 * block of sort indexes, in which the skin tone variants follow the neutral form. Base3Persistence
 * stores the bases sorted by text, together with a sortOrder list that brings the caller's order
 * back on reading. That list is matched by emoji identifier and must cover each base exactly once.
 */
#include "Emojis/BasesContainer.h"

#include "Emojis/Base3Persistence.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace emojis;

namespace {

Base3 base(const char* text, const char* name, Base3::Kind kind = Base3::Kind::unfancy(),
           Base3::Status status = Base3::Status::fullyQualified) {
    return Base3(std::move(kind), text, name, status, {130}, "Group", "subgroup");
}

// createEmojiInfos() prints how long it took, so standard output is captured round the call. The
// capture is ended even when the caller doesn't want the text, because googletest allows just one
// at a time.
std::vector<EmojiInfo3> expand(std::vector<Base3> bases, std::string* printed = nullptr) {
    testing::internal::CaptureStdout();
    auto out = BasesContainer(std::move(bases)).createEmojiInfos();
    const auto text = testing::internal::GetCapturedStdout();
    if (printed) *printed = text;
    return out;
}

}  // namespace

TEST(BasesContainerTest, expandsSixersAfterTheirFirstValue) {
    const auto entries = expand({base("😀", "A"), base("😃", "B"), base("😄", "C"), base("👋", "Waving Hand", Base3::Kind::sixer())});
    // Three plain bases give one entry each and the sixer gives six, so the sixer's entries start
    // at position 3.
    ASSERT_EQ(entries.size(), 9u);
    const char* suffixes[] = {"Neutral", "Light", "MediumLight", "Medium", "MediumDark", "Dark"};
    for (int k = 0; k < 6; ++k) {
        const auto& e = entries[3 + k];
        SCOPED_TRACE(k);
        // The sort index is the base's position times 100 plus the number of the variant, so the
        // fourth base gets 300 to 305. Blocks of 100 leave room for the 26 variants of a pair.
        EXPECT_EQ(e.sortIndex(), 300 + k);
        EXPECT_EQ(e.unicodeName(), std::string("Waving Hand - ") + suffixes[k]);
        EXPECT_EQ(e.skinTones(), (std::vector<SkinTone>{SkinTone::allCases()[std::size_t(k)]}));
        // The skin tone modifiers run from U+1F3FB to U+1F3FF, so adding k = 1 to 0x1F3FA gives
        // the first. The neutral form has no modifier.
        const UInt32s expected = k == 0 ? UInt32s{0x1F44B} : UInt32s{0x1F44B, 0x1F3FAu + std::uint32_t(k)};
        EXPECT_EQ(e.emoji().uint32s(), expected);
    }
    // The tone goes directly after the first scalar. It takes the place of the U+FE0F that follows
    // the pointing hand, while the U+FE0F at the end of the health worker's sequence stays.
    EXPECT_EQ(expand({base("☝️", "Up", Base3::Kind::sixer())})[1].emoji().uint32s(), (UInt32s{0x261D, 0x1F3FB}));
    EXPECT_EQ(expand({base("🧑‍⚕️", "Health Worker", Base3::Kind::sixer())})[1].emoji().uint32s(),
              (UInt32s{0x1F9D1, 0x1F3FB, 0x200D, 0x2695, 0xFE0F}));
}

TEST(BasesContainerTest, expandsTwoPersonKindsIntoTwentySixPairs) {
    const auto pairs = expand({base("🧑‍🤝‍🧑", "People Holding Hands", Base3::Kind::twentySix())});
    // The neutral pair comes first, then five tones of the first person by five of the second.
    // Counting tones from 0, a pair lies at 1 + 5 * first + second, so the last one is 1 + 20 + 4
    // = 25.
    ASSERT_EQ(pairs.size(), 26u);
    EXPECT_EQ(pairs[0].emoji().uint32s(), (UInt32s{0x1F9D1, 0x200D, 0x1F91D, 0x200D, 0x1F9D1}));
    EXPECT_EQ(pairs[0].skinTones(), (std::vector<SkinTone>{SkinTone::neutral, SkinTone::neutral}));
    EXPECT_EQ(pairs[0].unicodeName(), "People Holding Hands - Neutral");
    // (type12, type6) is the fifth pair after the neutral one.
    EXPECT_EQ(pairs[5].emoji().uint32s(), (UInt32s{0x1F9D1, 0x1F3FB, 0x200D, 0x1F91D, 0x200D, 0x1F9D1, 0x1F3FF}));
    // Differing tones are both named, joined by a hyphen. Equal tones are named once, as in
    // "Medium" further down.
    EXPECT_EQ(pairs[5].unicodeName(), "People Holding Hands - Light-Dark");
    // (type4, type4) is pair 2 * 5 + 3.
    EXPECT_EQ(pairs[13].emoji().uint32s(), (UInt32s{0x1F9D1, 0x1F3FD, 0x200D, 0x1F91D, 0x200D, 0x1F9D1, 0x1F3FD}));
    EXPECT_EQ(pairs[13].unicodeName(), "People Holding Hands - Medium");
    EXPECT_EQ(pairs[25].sortIndex(), 25);

    const auto handshake = expand({base("🤝", "Handshake", Base3::Kind::sixPlusTwenty({0x1FAF1, 0x1F3FB, 0x200D, 0x1FAF2, 0x1F3FC}))});
    ASSERT_EQ(handshake.size(), 26u);
    // With equal tones the base emoji takes a single modifier and the pattern is not used.
    // Position 7 is 1 + 5 * 1 + 1.
    EXPECT_EQ(handshake[7].emoji().uint32s(), (UInt32s{0x1F91D, 0x1F3FC}));  // (type3, type3)
    // With differing tones the pattern supplies the sequence and its two modifiers are replaced.
    // Position 4 is 1 + 0 + 3, so the second hand changes from U+1F3FC to U+1F3FE.
    EXPECT_EQ(handshake[4].emoji().uint32s(), (UInt32s{0x1FAF1, 0x1F3FB, 0x200D, 0x1FAF2, 0x1F3FE}));  // (type12, type5)
}

TEST(BasesContainerTest, keepsUnfancyNamesAndComponentStatus) {
    std::string printed;
    const auto entries = expand({base("😀", "Grinning Face"), base("🏻", "Light Skin Tone", Base3::Kind::unfancy(), Base3::Status::component)}, &printed);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].sortIndex(), 0);
    EXPECT_EQ(entries[0].unicodeName(), "Grinning Face");
    // A plain base gets no skin tone at all, which is different from the neutral tone that a
    // sixer's first entry carries.
    EXPECT_TRUE(entries[0].skinTones().empty());
    EXPECT_EQ(entries[1].status(), EmojiInfo3::Status::component);
    EXPECT_EQ(entries[1].sortIndex(), 100);
    EXPECT_TRUE(printed.starts_with("createEmojiInfos() took ")) << printed;

    // An empty list is valid input and still prints its timing line.
    EXPECT_TRUE(expand({}, &printed).empty());
    EXPECT_TRUE(printed.starts_with("createEmojiInfos() took ")) << printed;
}

TEST(Base3PersistenceTest, writesByTextAndReadsInCatalogueOrder) {
    bvtest::TempDir dir;
    const std::vector<Base3> given{base("👋", "Waving Hand", Base3::Kind::sixer()), base("😀", "Grinning Face"), base("#️⃣", "Keycap: #")};
    Base3Persistence::persist(given, dir / "bases.json");
    const auto json = nlohmann::json::parse(bvtest::readFile(dir / "bases.json"));
    std::vector<std::string> stored;
    for (const auto& b : json.at("emojis")) stored.push_back(b.at("name"));
    // The stored order is that of the scalars: the keycap begins with U+0023, the hand is U+1F44B
    // and the face U+1F600. The given order is kept only in sortOrder.
    EXPECT_EQ(stored, (std::vector<std::string>{"Keycap: #", "Waving Hand", "Grinning Face"}));
    EXPECT_EQ(json.at("sortOrder"), (nlohmann::json{"👋", "😀", "#️⃣"}));
    EXPECT_EQ(json.at("count"), 3);
    EXPECT_TRUE(json.at("_description").is_string());

    const auto back = Base3Persistence::basesFromJsonData(bvtest::readFile(dir / "bases.json"));
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back[0].name(), "Waving Hand");
    EXPECT_EQ(back[0].kind(), Base3::Kind::sixer());
    EXPECT_EQ(back[2].name(), "Keycap: #");
}

TEST(Base3PersistenceTest, matchesSortOrderByIdentifier) {
    auto json = nlohmann::json::parse(Base3Persistence::encode({base("😀", "Grinning"), base("❤️", "Red Heart")}));
    // The heart is listed without U+FE0F but stored with it. Both have the same identifier, so
    // they match, and the returned base keeps its stored text.
    json["sortOrder"] = {"❤", "😀"};
    const auto back = Base3Persistence::basesFromJsonData(json.dump());
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].name(), "Red Heart");
    EXPECT_EQ(back[0].string(), "❤️");

    auto twice = json;
    // The two spellings of the heart share one identifier, so this counts as a duplicate and is
    // refused rather than returning the base twice.
    twice["sortOrder"] = {"❤", "❤️", "😀"};
    EXPECT_THROW(Base3Persistence::basesFromJsonData(twice.dump()), BaseListError);
    auto missing = json;
    // A base that sortOrder leaves out is an error as well. It is neither dropped nor added at the
    // end.
    missing["sortOrder"] = {"😀"};
    EXPECT_THROW(Base3Persistence::basesFromJsonData(missing.dump()), BaseListError);
    auto noCount = json;
    // "count" is a required key.
    noCount.erase("count");
    EXPECT_THROW(Base3Persistence::basesFromJsonData(noCount.dump()), nlohmann::json::exception);
    EXPECT_THROW(Base3Persistence::basesFromJsonData("{not json"), nlohmann::json::exception);
}

TEST(Base3PersistenceTest, leavesTheOldFileWhenWritingFails) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "bases.json", "old");
    // A missing folder is not created. The failure reaches the caller as BaseListError.
    EXPECT_THROW(Base3Persistence::persist({base("😀", "Grinning")}, dir / "missing-folder" / "bases.json"), BaseListError);
    EXPECT_EQ(bvtest::readFile(dir / "bases.json"), "old");
}
