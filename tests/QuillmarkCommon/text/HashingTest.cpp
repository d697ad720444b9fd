/*
 * Fixes the exact output of a text hash taken from SHA-512, of identifiers built from two such
 * halves, and of integer gcd and lcm. The expected values are literal, so a change of algorithm or
 * byte order fails here.
 */
#include "QuillmarkAll/text/Hashing+Quillmark.h"

#include <gtest/gtest.h>

TEST(HashingTest, hashesTextStably) {
    // The first eight bytes of SHA-512 of no bytes are cf 83 e1 35 7e ef b8 bd.
    EXPECT_EQ(static_cast<std::uint64_t>(qm::hashValue_qm("")), 0xbdb8ef7e35e183cfull);
    // SHA-512 of "abc" begins dd af 35 a1 93 61 7a ba.
    EXPECT_EQ(static_cast<std::uint64_t>(qm::hashValue_qm("abc")), 0xba7a6193a135afddull);
    EXPECT_NE(qm::hashValue_qm("\u00E9"), qm::hashValue_qm("e\u0301"));  // bytes, not characters
}

TEST(HashingTest, makesHashIdentifiers) {
    const auto one = qm::makeHashUuid(std::uint64_t(1), "x").uuid();
    // Each half is written with its highest byte first, so the number 1 fills byte 7 and leaves
    // the seven before it zero.
    for (int i = 0; i < 7; ++i) EXPECT_EQ(one[static_cast<std::size_t>(i)], 0);
    EXPECT_EQ(one[7], 1);
    const auto both = qm::makeHashUuid("", "abc").uuid();
    const ns::UUID::Bytes expected{0xbd, 0xb8, 0xef, 0x7e, 0x35, 0xe1, 0x83, 0xcf, 0xba, 0x7a, 0x61, 0x93, 0xa1, 0x35, 0xaf, 0xdd};
    EXPECT_EQ(both, expected);
}

TEST(HashingTest, computesGcdAndLcm) {
    struct Case { qm::Int a, b, gcd; };
    // The sign follows from the remainders: for 4 and -6 they are 4, -2 and 0, which leaves -2.
    const Case cases[] = {{12, 18, 6}, {18, 12, 6}, {7, 1, 1}, {4, -6, -2}, {-4, 6, 2}, {0, 5, 5}};
    for (const auto& c : cases) EXPECT_EQ(qm::QuillmarkMath::gcd(c.a, c.b), c.gcd) << c.a << "," << c.b;
    EXPECT_EQ(qm::QuillmarkMath::lcm(6, 4), 12);
    EXPECT_EQ(qm::QuillmarkMath::lcm(4, 6), 12);
    EXPECT_EQ(qm::QuillmarkMath::lcm(0, 3), 0);
}

TEST(HashingDeathTest, stopsOnZeroAndOverflow) {
    // A zero second argument stops, while a zero first argument is valid and gives the other
    // number.
    EXPECT_DEATH(qm::QuillmarkMath::gcd(3, 0), "division by zero");
    EXPECT_DEATH(qm::QuillmarkMath::lcm(3, 0), "division by zero");
    // The smallest integer has no positive counterpart, so dividing it by -1 overflows.
    EXPECT_DEATH(qm::QuillmarkMath::gcd(std::numeric_limits<qm::Int>::min(), -1), "arithmetic overflow");
    EXPECT_DEATH(qm::QuillmarkMath::lcm(std::numeric_limits<qm::Int>::max(), 2), "arithmetic overflow");
}
