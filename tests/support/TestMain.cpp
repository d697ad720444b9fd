// Every test runs in a private home, temporary and runtime folder of its own and puts
// back the process-wide state it changed (see TestIsolation.h), so tests never read or
// write the developer's settings, caches or desktop, nor each other's.
#include "TestIsolation.h"

#include "foundation/LeakCheck.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <unistd.h>
#include <sanitizer/lsan_interface.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
// Leaks inside system libraries, each named with its reason, are not reported; leaks in
// this project's code still fail the run.
extern "C" const char* __lsan_default_options() { return "suppressions=" BLINKVISTA_LSAN_SUPPRESSIONS; }

// The leak check stops every thread and reads their memory, also the blocks of dynamic
// TLS it learnt of through __tls_get_addr. In processes that talk to a display, about
// every other check then crashed in that read ("Tracer caught signal 11", a fatal error
// after a passing test). Without that interception the blocks are not read: this can only
// report more, never hide a leak.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

namespace {
// Mesa's software rasteriser is unloaded when the last GL display goes, before the leak
// check, and LeakSanitizer cannot name the blocks of a library that went; loaded here
// for the process's life, its blocks stay its own (see lsan-suppressions.txt).
void keepMesasDriverLoaded() {
    const char* driver = "/usr/lib/" BLINKVISTA_LIBRARY_ARCHITECTURE "/dri/swrast_dri.so";
    if (::access(driver, R_OK) == 0) ::dlopen(driver, RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
}

// WebKitGTK's own threads and its sandbox make LeakSanitizer's check end in a fatal
// error, so processes that loaded it skip the check.
bool webKitLoaded() {
    void* handle = ::dlopen("libwebkitgtk-6.0.so.4", RTLD_LAZY | RTLD_NOLOAD);
    if (handle) ::dlclose(handle);
    return handle != nullptr;
}
}  // namespace

// Defined by the programs whose tests show web views (support/ShowsWebViews.cpp). In any
// other a loaded WebKit would turn the leak check off unseen, so it fails the run.
extern "C" [[gnu::weak]] const bool bvtestShowsWebViews;
#endif

int main(int argc, char** argv) {
    // Before any font is looked up, also where only GTK looks them up (see LeakCheck.h).
    ns::keepFontconfigPatternArraysOutOfLeakChecks();
    testing::InitGoogleTest(&argc, argv);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A death test's child runs one statement in the folders of the test that started it.
    const bool deathTestChild = !GTEST_FLAG_GET(internal_run_death_test).empty();
    auto isolation = deathTestChild ? nullptr : std::make_unique<bvtest::TestIsolation>();
    testing::TestEventListeners& listeners = testing::UnitTest::GetInstance()->listeners();
    if (isolation) listeners.Append(isolation.get());
    // Mesa's shader cache writes from a thread of its own into the home folder, which
    // goes before the process ends; tests compile their few shaders afresh instead.
    ::setenv("MESA_SHADER_CACHE_DISABLE", "true", 1);
    ::setenv("MESA_GLSL_CACHE_DISABLE", "true", 1);
    if (!std::getenv("BLINKVISTA_TEST_LOG")) oslog::setMinimumLevel(oslog::Level::error);
#if defined(__SANITIZE_ADDRESS__)
    keepMesasDriverLoaded();
#endif
    int result = RUN_ALL_TESTS();
    // The results are in; leave without the process's exit clean-up. Mesa's worker
    // threads and the GPU thread may still be winding down when static objects and the
    // driver's own exit handlers go, and a crash there would turn a passing run red.
    std::fflush(stdout);
    std::fflush(stderr);
#if defined(__SANITIZE_ADDRESS__)
    if (!webKitLoaded()) {
        __lsan_do_leak_check();
    } else if (!&bvtestShowsWebViews) {
        std::fprintf(stderr, "WebKitGTK was loaded, which skips the leak check: its tests belong in a web view test program\n");
        result = 1;
    }
#endif
    if (isolation) listeners.Release(isolation.get());
    isolation.reset();
    std::_Exit(result);
}
