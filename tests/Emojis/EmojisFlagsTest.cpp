/*
 * Checks the fixed flag lists by size, by position and by scalar, and the search for the resource
 * bundle among candidate directories. Positions are part of what is tested, so inserting or moving
 * a flag breaks these expectations.
 */
#include "Emojis/EmojisFlags.h"
#include "Emojis/EmojisResourcesAccess.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace emojis;

TEST(EmojisFlagsTest, countryFlagsInTheirFixedOrder) {
    const auto& flags = Emojis::flags();
    ASSERT_EQ(flags.size(), 260u);
    EXPECT_EQ(flags.front().string(), "🇦🇶");
    EXPECT_EQ(flags.back().string(), "🇹🇫");
    EXPECT_EQ(flags[23].string(), "🇬🇧");
    // England, Scotland and Wales: black flag, five tag letters, cancel tag.
    const char* subdivisions[] = {"gbeng", "gbsct", "gbwls"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(subdivisions[i]);
        const auto& values = flags[std::size_t(55 + i)].uint32s();
        ASSERT_EQ(values.size(), 7u);
        EXPECT_EQ(values.front(), 0x1F3F4u);
        EXPECT_EQ(values.back(), 0xE007Fu);
        // A tag letter is its ASCII letter plus 0xE0000, so 'g' (0x67) becomes 0xE0067.
        for (int k = 0; k < 5; ++k) EXPECT_EQ(values[std::size_t(k + 1)], 0xE0061u + std::uint32_t(subdivisions[i][k] - 'a'));
    }
    EXPECT_EQ(Emojis::flags_country_strings().size(), 260u);
}

TEST(EmojisFlagsTest, moreFlags) {
    const auto& more = Emojis::flags_more();
    ASSERT_EQ(more.size(), 7u);
    EXPECT_EQ(more.front().string(), "🏁");
    EXPECT_EQ(more.back().string(), "🇺🇳");
    // White flag, variation selector, zero-width joiner and rainbow form a single emoji.
    EXPECT_EQ(more[3].uint32s(), (UInt32s{0x1F3F3, 0xFE0F, 0x200D, 0x1F308}));
}

TEST(EmojisResourcesAccessDeathTest, stopsWithoutTheBundle) {
    bvtest::TempDir dir;
    // The subdirectory "a" was not created, so the search passes over it and returns the second
    // candidate.
    EXPECT_EQ(EmojisResourcesAccess::findBundle({dir / "a", dir.path()}), dir.path());
    EXPECT_DEATH(EmojisResourcesAccess::findBundle({dir / "a", dir / "b"}), "unable to find bundle named Emojis_Emojis");
}
