/*
 * Checks the parser for text in the layout of emoji-test.txt, which folds an emoji and its
 * skin-toned forms into one Base3 entry, and the catalogue text built from the same input. The
 * sample has to be well formed, because a line that cannot be read raises BaseListError and is not
 * skipped. The refused inputs show which rules a line, or a run of toned lines, must keep.
 */
#include "Emojis/tooling/UnicodeEmojiTest.h"

#include "Emojis/tooling/CatalogueText.h"

#include <gtest/gtest.h>

using namespace emojis;

namespace {

// A few lines in the layout of Unicode's emoji-test.txt.
const char* sample = R"(# group: Smileys & Emotion

# subgroup: face-smiling
1F600                                      ; fully-qualified     # 😀 E1.0 grinning face
263A FE0F                                  ; fully-qualified     # ☺️ E0.6 smiling face
263A                                       ; unqualified         # ☺ E0.6 smiling face

# group: People & Body
# subgroup: hand-fingers-open
1F44B                                      ; fully-qualified     # 👋 E0.6 waving hand
1F44B 1F3FB                                ; fully-qualified     # 👋🏻 E1.0 waving hand: light skin tone
1F44B 1F3FC                                ; fully-qualified     # 👋🏼 E1.0 waving hand: medium-light skin tone
1F44B 1F3FD                                ; fully-qualified     # 👋🏽 E1.0 waving hand: medium skin tone
1F44B 1F3FE                                ; fully-qualified     # 👋🏾 E1.0 waving hand: medium-dark skin tone
1F44B 1F3FF                                ; fully-qualified     # 👋🏿 E1.0 waving hand: dark skin tone

# group: Component
# subgroup: skin-tone
1F3FB                                      ; component           # 🏻 E1.0 light skin tone

# group: Flags
# subgroup: flag
1F3C1                                      ; fully-qualified     # 🏁 E0.6 chequered flag
)";

}  // namespace

TEST(UnicodeEmojiTestTest, formsBasesWithKindsAndComponentsLast) {
    const auto bases = UnicodeEmojiTest::bases(sample);
    // Eleven data lines give five bases: the unqualified 263A adds none of its own, and the five
    // toned hands fold into Waving Hand.
    ASSERT_EQ(bases.size(), 5u);
    EXPECT_EQ(bases[0].name(), "Grinning Face");
    EXPECT_EQ(bases[1].string(), "☺️");
    EXPECT_EQ(bases[2].name(), "Waving Hand");
    EXPECT_EQ(bases[2].kind(), Base3::Kind::sixer());
    // E0.6 and E1.0 become 6 and 10. The five toned lines share version 1.0 and add a single
    // entry.
    EXPECT_EQ(bases[2].versions(), (std::vector<std::int64_t>{6, 10}));
    EXPECT_EQ(bases[2].subgroup(), "hand-fingers-open");
    // Flags follow the Component group in the sample, yet the flag comes before the skin tone
    // here, because components are moved to the end.
    EXPECT_EQ(bases[3].name(), "Chequered Flag");
    EXPECT_EQ(bases[4].name(), "Light Skin Tone");
    EXPECT_EQ(bases[4].status(), Base3::Status::component);
    EXPECT_EQ(bases[4].group(), "Component");
}

TEST(UnicodeEmojiTestTest, buildsTheCatalogueTextFromTheSample) {
    // Keeps whatever the call prints out of the test output. The capture has to be ended by
    // GetCapturedStdout(), whose text is dropped.
    testing::internal::CaptureStdout();
    const auto text = CatalogueText::fromEmojiTest(sample);
    testing::internal::GetCapturedStdout();
    EXPECT_GT(text.size(), 0u);
}

TEST(UnicodeEmojiTestTest, refusesWhatItCannotRead) {
    struct Case {
        const char* what;
        std::string text;
    };
    // G is no hex digit, D800 is half of a surrogate pair and no character, and a version needs
    // its leading E. A toned form needs its plain form before it, and a hand with one tone lacks
    // the other four.
    const Case cases[] = {
        {"no separator", "1F600 fully-qualified # 😀 E1.0 grinning face\n"},
        {"bad code point", "1F60G ; fully-qualified # 😀 E1.0 grinning face\n"},
        {"surrogate", "D800 ; fully-qualified # x E1.0 surrogate\n"},
        {"bad version", "1F600 ; fully-qualified # 😀 1.0 grinning face\n"},
        {"toned form first", "1F44B 1F3FB ; fully-qualified # 👋🏻 E1.0 waving hand: light skin tone\n"},
        {"too few toned forms", "1F44B ; fully-qualified # 👋 E0.6 waving hand\n"
                                "1F44B 1F3FB ; fully-qualified # 👋🏻 E1.0 waving hand: light skin tone\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(UnicodeEmojiTest::bases(c.text), BaseListError);
    }
    try {
        UnicodeEmojiTest::rows("# header\n\n1F600 ; fully-qualified\n");
        // Without this, a call that returned normally would pass, since the check sits in the
        // catch block.
        ADD_FAILURE();
    } catch (const BaseListError& e) {
        EXPECT_NE(std::string(e.what()).find("line 3"), std::string::npos) << e.what();
    }
}
