// Every test process gets its own home, config and cache folders, so tests never read
// or write the developer's settings, caches or desktop.
#include "TestSupport.h"

#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    bvtest::TempDir home;
    for (const char* sub : {"config", "cache", "data", "Desktop", "Downloads"})
        std::filesystem::create_directories(home.path() / sub);
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.path() / "config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home.path() / "cache").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.path() / "data").c_str(), 1);
    ::setenv("XDG_DESKTOP_DIR", (home.path() / "Desktop").c_str(), 1);
    if (!std::getenv("BLINKVISTA_TEST_LOG")) oslog::setMinimumLevel(oslog::Level::error);
    return RUN_ALL_TESTS();
}
