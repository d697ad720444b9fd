// The test main's isolation, seen from two tests that each leave things behind: whichever
// runs second finds the home and temporary folders empty, the environment and the working
// directory as they were. (Each alone in its process, as ctest runs them, checks less.)
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

class TestIsolationTest : public testing::TestWithParam<int> {};

TEST_P(TestIsolationTest, startsFromAFreshHomeAndEnvironment) {
    const char* homeVariable = std::getenv("HOME");
    ASSERT_NE(homeVariable, nullptr);
    const fs::path home = homeVariable;
    EXPECT_NE(fs::temp_directory_path(), bvtest::systemTempDir()) << "the temporary folder is not private";
    EXPECT_TRUE(fs::is_directory(home / "config"));
    EXPECT_TRUE(fs::is_empty(home / "config"));
    EXPECT_FALSE(fs::exists(home / "left-behind"));
    EXPECT_TRUE(fs::is_empty(fs::temp_directory_path()));
    EXPECT_EQ(std::getenv("BLINKVISTA_LEFT_BEHIND"), nullptr);
    EXPECT_NE(fs::current_path(), home);

    bvtest::writeFile(home / "left-behind", "x");
    bvtest::writeFile(home / "config" / "blinkvista" / "settings.json", "{}");
    bvtest::writeFile(fs::temp_directory_path() / "left-behind", "x");
    ::setenv("BLINKVISTA_LEFT_BEHIND", "1", 1);
    fs::current_path(home);
}

INSTANTIATE_TEST_SUITE_P(TwoInARow, TestIsolationTest, testing::Values(1, 2));

}  // namespace
