// Every test process gets its own home, config and cache folders, so tests never read
// or write the developer's settings, caches or desktop.
#include "TestSupport.h"

#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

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
    // Mesa's shader cache writes from a thread of its own into the home folder, which
    // goes before the process ends; tests compile their few shaders afresh instead.
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    ::setenv("MESA_GLSL_CACHE_DISABLE", "true", 1);
    if (!std::getenv("BLINKVISTA_TEST_LOG")) oslog::setMinimumLevel(oslog::Level::error);
    const int result = RUN_ALL_TESTS();
    // The results are in; leave without the process's exit clean-up. Mesa's worker
    // threads and the GPU thread may still be winding down when static objects and the
    // driver's own exit handlers go, and a crash there would turn a passing run red.
    std::fflush(stdout);
    std::fflush(stderr);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    std::error_code ignored;
    std::filesystem::remove_all(home.path(), ignored);
    std::_Exit(result);
}
