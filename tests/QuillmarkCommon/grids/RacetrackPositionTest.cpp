/*
 * Exercises a position on a circular track, built from a running index, the strides per lap and
 * the number of laps. Stride, lap and the two percentages are computed from these when the
 * position is built or its index is set, and are then stored. Several tests rest on that storage:
 * a new definition has no effect until the next setI, and JSON decoding takes the stored values as
 * they come. Equality and hashing are covered too, including not-a-number and negative zero.
 */
#include "QuillmarkAll/grids/RacetrackPosition.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

using qm::Int;
using qm::RacetrackPosition;
using Def = RacetrackPosition::RaceDefinition;

TEST(RacetrackPositionTest, derivedFields) {
    struct Case { Int i; Int spl; Int laps; Int stride; Int lap; float percentage; bool lapStart; };
    // Stride and lap are remainder and quotient of i by the strides per lap: 25 by 10 gives stride
    // 5, lap 2 and 5 / 10 = 0.5. Division truncates toward zero, so -1 stays in lap 0 with stride
    // -1 and percentage -0.1.
    const Case cases[] = {
        {0, 10, 3, 0, 0, 0.0f, true},   {10, 10, 3, 0, 1, 0.0f, true},  {9, 10, 3, 9, 0, 0.9f, false},
        {-1, 10, 3, -1, 0, -0.1f, false}, {25, 10, 3, 5, 2, 0.5f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.i);
        const RacetrackPosition p(c.i, c.spl, c.laps);
        EXPECT_EQ(p.stride(), c.stride);
        EXPECT_EQ(p.lap(), c.lap);
        EXPECT_FLOAT_EQ(p.percentage(), c.percentage);
        EXPECT_EQ(p.isLapStart(), c.lapStart);
    }
    const RacetrackPosition p(25, 10, 3);
    // The numerator is the stride, 5; the denominator is 10 strides times 3 laps.
    EXPECT_FLOAT_EQ(p.percentage_race(), 5.0f / 30.0f);
    EXPECT_EQ(p.description(), "RacetrackPosition(25/10*3)");
    EXPECT_EQ(RacetrackPosition(25, Def(10, 3)), p);

    RacetrackPosition q(0, 10, 3);
    q.setI(25);
    EXPECT_EQ(q, p);
    q.setDef(Def(20, 1));  // takes effect with the next step
    EXPECT_EQ(q.stride(), 5);
    q.setI(25);
    EXPECT_EQ(q.stride(), 5);
    // The lap shows that the new definition is now in use: 25 / 20 is 1, where the old one gave 2.
    // The stride is 5 under both.
    EXPECT_EQ(q.lap(), 1);
}

TEST(RacetrackPositionTest, endlessAndEmptyRaces) {
    // The largest lap count whose product with 10000 strides still fits in Int; with 10001 strides
    // the product overflows, as checked below.
    EXPECT_EQ(Def::maxLaps, std::numeric_limits<Int>::max() / 10000);
    const RacetrackPosition endless(12345, 10000, Def::maxLaps);
    EXPECT_EQ(endless.percentage_race(), float(2345) / float(10000 * Def::maxLaps));
    const RacetrackPosition noLaps(5, 10, 0);
    // Zero laps make the denominator 0: stride 5 gives infinity, stride 0 gives 0 / 0 and so not a
    // number.
    EXPECT_TRUE(std::isinf(noLaps.percentage_race()));
    const RacetrackPosition noLapsAtStart(0, 10, 0);
    EXPECT_TRUE(std::isnan(noLapsAtStart.percentage_race()));
    EXPECT_FALSE(noLapsAtStart == noLapsAtStart);  // not a number is not equal to itself
    EXPECT_DEATH(RacetrackPosition(1, 0, 3), "at least one stride per lap");
    EXPECT_DEATH(RacetrackPosition(1, 10001, Def::maxLaps), "arithmetic overflow");
    // Dividing the smallest Int by -1 would give 2^63, one more than Int can hold.
    EXPECT_DEATH(RacetrackPosition(std::numeric_limits<Int>::min(), -1, 1), "arithmetic overflow");
}

TEST(RacetrackPositionTest, json) {
    const RacetrackPosition p(25, 10, 3);
    const nlohmann::json json = p.toJson();
    EXPECT_EQ(json["i"], 25);
    EXPECT_EQ(json["stride"], 5);
    EXPECT_EQ(json["lap"], 2);
    EXPECT_EQ(json["def"]["strides_per_lap"], 10);
    EXPECT_EQ(json["def"]["laps"], 3);
    EXPECT_EQ(RacetrackPosition::fromJson(json), p);

    // Decoding keeps the stored derived values as they are.
    nlohmann::json odd = json;
    // Recomputing from i = 25 and 10 strides would give 5, so reading back 7 proves that the
    // stored value was taken.
    odd["stride"] = 7;
    odd["percentage"] = 0.25;
    const auto decoded = RacetrackPosition::fromJson(odd);
    EXPECT_EQ(decoded.stride(), 7);
    EXPECT_EQ(decoded.percentage(), 0.25f);
    EXPECT_EQ(decoded.i(), 25);

    // The derived values are required as well; decoding does not fill them in from i and def.
    for (const char* key : {"i", "stride", "percentage", "lap", "percentage_race", "def"}) {
        SCOPED_TRACE(key);
        nlohmann::json missing = json;
        missing.erase(key);
        EXPECT_THROW(RacetrackPosition::fromJson(missing), nlohmann::json::exception);
    }
    nlohmann::json wrong = json;
    wrong["lap"] = "two";
    EXPECT_THROW(RacetrackPosition::fromJson(wrong), nlohmann::json::exception);
    wrong = json;
    // A fraction is refused rather than cut to 2.
    wrong["i"] = 2.5;
    EXPECT_THROW(RacetrackPosition::fromJson(wrong), nlohmann::json::exception);
    wrong = json;
    wrong["def"]["laps"] = true;
    EXPECT_THROW(RacetrackPosition::fromJson(wrong), nlohmann::json::exception);
    wrong = json;
    // 2^63 is one above the largest Int, so it must be refused instead of wrapping to a negative
    // index.
    wrong["i"] = std::uint64_t(1) << 63;
    EXPECT_THROW(RacetrackPosition::fromJson(wrong), nlohmann::json::exception);
    EXPECT_THROW(RacetrackPosition::fromJson(nlohmann::json::array()), nlohmann::json::exception);
}

TEST(RacetrackPositionTest, hashing) {
    // The duplicate is dropped only if equal positions also have equal hashes.
    std::unordered_set<RacetrackPosition> set{RacetrackPosition(1, 10, 3), RacetrackPosition(1, 10, 3),
                                              RacetrackPosition(2, 10, 3)};
    EXPECT_EQ(set.size(), 2u);
    EXPECT_EQ(std::hash<Def>()(Def(3, 4)), std::hash<Def>()(Def(3, 4)));
    // Negative zero hashes like zero.
    nlohmann::json a = RacetrackPosition(0, 10, 3).toJson(), b = a;
    // -0.0 compares equal to 0.0 but has a different bit pattern, so hashing the raw bits would
    // break the rule that equal values have equal hashes.
    b["percentage"] = -0.0;
    EXPECT_EQ(std::hash<RacetrackPosition>()(RacetrackPosition::fromJson(a)),
              std::hash<RacetrackPosition>()(RacetrackPosition::fromJson(b)));
}

}  // namespace
