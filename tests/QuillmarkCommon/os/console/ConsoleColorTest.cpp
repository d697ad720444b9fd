/*
 * Pins the exact escape sequences that qm::cc puts around a text, and the mapping between colours
 * and their raw code strings. A colour alone opens with "0;" before its code, whereas passing a
 * modifier set, even an empty one, replaces that "0;" with the set's own codes. The modifier sets
 * are also checked as plain sets, apart from any text.
 */
#include "QuillmarkAll/os/console/ConsoleColor.h"

#include <gtest/gtest.h>

namespace {

using qm::ConsoleColor;
using qm::ConsoleModifier;

TEST(ConsoleColorTest, readsOnlyExactRawValues) {
    struct Case { const char* raw; std::optional<ConsoleColor> expected; };
    // The match is on the whole string: a leading blank is enough to fail, and so is a number that
    // is no colour in the enumeration.
    const Case cases[] = {{"90", ConsoleColor::darkGray}, {"31", ConsoleColor::red}, {"97", ConsoleColor::white},
                          {"38", std::nullopt}, {"0", std::nullopt}, {"", std::nullopt}, {" 31", std::nullopt}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        EXPECT_EQ(qm::consolecolor::fromRawValue(c.raw), c.expected);
    }
    const auto& all = qm::consolecolor::all();
    ASSERT_EQ(all.size(), 16u);
    EXPECT_EQ(all.front(), ConsoleColor::black);
    EXPECT_EQ(all.back(), ConsoleColor::white);
    // The round trip also proves the raw values distinct: two colours sharing one could not both
    // be read back.
    for (auto color : all) EXPECT_EQ(qm::consolecolor::fromRawValue(qm::rawValue(color)), color);
}

TEST(ConsoleColorTest, wrapsTextInEscapes) {
    EXPECT_EQ(qm::cc("abc", ConsoleColor::red), "\x1b[0;31mabc\x1b[0m");
    // An empty text still gets both sequences; only a false flag or an empty optional returns the
    // text bare.
    EXPECT_EQ(qm::cc("", ConsoleColor::blue), "\x1b[0;34m\x1b[0m");
    EXPECT_EQ(qm::cc("abc", ConsoleColor::red, false), "abc");
    EXPECT_EQ(qm::cc("abc", ConsoleColor::red, true), "\x1b[0;31mabc\x1b[0m");
    EXPECT_EQ(qm::cc("abc", std::optional<ConsoleColor>()), "abc");
    EXPECT_EQ(qm::cc("abc", std::optional(ConsoleColor::lightCyan)), "\x1b[0;96mabc\x1b[0m");
    EXPECT_EQ(qm::consolecolor::RESET.size(), 4u);
}

TEST(ConsoleColorTest, modifiersEmitInFixedOrder) {
    EXPECT_EQ(qm::cc("abc", ConsoleColor::red, ConsoleModifier()), "\x1b[31mabc\x1b[0m");
    // The codes follow a fixed order, not that of the list: underscored is named first, yet bold's
    // 1 precedes its 4. With all four set the order is 1, 5, 7, 4, so it isn't numeric either.
    EXPECT_EQ(qm::cc("abc", ConsoleColor::red, ConsoleModifier{ConsoleModifier::underscored(), ConsoleModifier::bold()}),
              "\x1b[1;4;31mabc\x1b[0m");
    const ConsoleModifier all{ConsoleModifier::underscored(), ConsoleModifier::inversed(), ConsoleModifier::blinking(),
                              ConsoleModifier::bold()};
    EXPECT_EQ(qm::cc("x", ConsoleColor::green, all), "\x1b[1;5;7;4;32mx\x1b[0m");
    // Bit 16 has no code, so it adds nothing and only bold's "1;" is left.
    EXPECT_EQ(ConsoleModifier(16 | 1).codes(), "1;");
}

TEST(ConsoleColorTest, modifierSetOperations) {
    ConsoleModifier m{ConsoleModifier::bold(), ConsoleModifier::inversed()};
    EXPECT_TRUE(m.contains(ConsoleModifier::bold()));
    EXPECT_FALSE(m.contains(ConsoleModifier::blinking()));
    EXPECT_TRUE(ConsoleModifier::bold().isSubset(m));
    EXPECT_TRUE(m.isSuperset(ConsoleModifier::inversed()));
    EXPECT_TRUE(m.isDisjoint(ConsoleModifier::underscored()));
    EXPECT_EQ(m.symmetricDifference(ConsoleModifier::bold()), ConsoleModifier::inversed());
    EXPECT_EQ(m.subtracting(ConsoleModifier::inversed()), ConsoleModifier::bold());
    // Unlike the set operations above, remove() changes m itself, so taking out both members
    // leaves it empty.
    m.remove(ConsoleModifier::bold());
    m.remove(ConsoleModifier::inversed());
    EXPECT_TRUE(m.isEmpty());
}

}  // namespace
