/*
 * Fills a Repertory with the saver registrations, concludes the registration, and then checks how
 * two codes can be reached. Both belong to the advancing cycle, but the random description offers
 * only one of them.
 */
#include "ZarpySaver/classes/Repertory.h"
#include "ZarpySaver/classes/ScreenSaverDescription_Random.h"
#include "ZarpySaver/saverOnlyClasses/SaverRegistrations.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace saver {
namespace {

bool holds(const std::vector<std::string>& codes, const char* code) {
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

TEST(RenderScriptRegistrationTest, randomOffersWordsAndTheCommaKeyReachesBoth) {
    Repertory r;
    for (auto& d : saverRegistrations()) r.registerDescription(std::move(d));
    r.concludeRegistration();
    ASSERT_NE(r["Words"], nullptr);
    ASSERT_NE(r["BlinkvistaCommercial"], nullptr);
    EXPECT_EQ(r["Words"]->options.rawValue(), 0);
    EXPECT_EQ(r["BlinkvistaCommercial"]->options.rawValue(), 2);
    const auto& random = r.screenSaverDescription_random()->codes;
    EXPECT_TRUE(holds(random, "Words"));
    // The description with option value 2 is absent from the random codes, while the one with 0 is
    // present.
    EXPECT_FALSE(holds(random, "BlinkvistaCommercial"));
    const auto cycle = r.codes_forAdvancingAndDefaultRandomAll();
    EXPECT_TRUE(holds(cycle, "Words"));
    EXPECT_TRUE(holds(cycle, "BlinkvistaCommercial"));
}

}  // namespace
}  // namespace saver
