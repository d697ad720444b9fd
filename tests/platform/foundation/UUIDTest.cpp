/*
 * Checks that new UUIDs are random, distinct and survive a trip through text, and that parsing
 * takes just the hyphenated form in either case.
 */
#include "foundation/UUID.h"

#include <gtest/gtest.h>

#include <set>

TEST(UUIDTest, randomOnesAreVersionFourAndDistinct) {
    std::set<ns::UUID> seen;
    for (int k = 0; k < 100; ++k) {
        const ns::UUID u;
        // Version 4 sits in the high half of byte 6; the variant is the top two bits of byte 8,
        // binary 10.
        EXPECT_EQ(u.uuid()[6] >> 4, 4);
        EXPECT_EQ(u.uuid()[8] >> 6, 2);
        EXPECT_TRUE(seen.insert(u).second);
        EXPECT_EQ(ns::UUID::from(u.uuidString()), u);
    }
}

TEST(UUIDTest, readsAndRefusesTexts) {
    struct Case { const char* text; bool reads; };
    // Refused: no hyphens, a digit short, a non-hex letter, a wrong separator.
    const Case cases[] = {{"E621E1F8-C36C-495A-93FC-0C247A3E6E5F", true}, {"e621e1f8-c36c-495a-93fc-0c247a3e6e5f", true},
                          {"E621E1F8C36C495A93FC0C247A3E6E5F", false}, {"E621E1F8-C36C-495A-93FC-0C247A3E6E5", false},
                          {"E621E1F8-C36C-495A-93FC-0C247A3E6E5G", false}, {"E621E1F8+C36C-495A-93FC-0C247A3E6E5F", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ns::UUID::from(c.text).has_value(), c.reads);
    }
    EXPECT_EQ(ns::UUID::from("e621e1f8-c36c-495a-93fc-0c247a3e6e5f")->uuidString(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
}
