// The screen capture at a backing scale of 2: GDK takes its scale from GDK_SCALE when it
// starts, so the check runs in a child of this test program started with GDK_SCALE=2.
#include "QuillmarkMacOS/AppKit/NSScreen+Quillmark.h"

#include "GtkTesting.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

constexpr const char* childFlag = "BLINKVISTA_SCALE_TWO_CHILD";

// Runs only in the child (disabled tests run only when asked for).
TEST(ScreenCaptureAtScaleTwoChild, DISABLED_theImageIsHalfItsPixelsInPoints) {
    ASSERT_TRUE(std::getenv(childFlag));
    ASSERT_TRUE(gtktest::start());
    auto screen = qmmac::menuBarScreen();
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->backingScaleFactor(), 2);
    EXPECT_TRUE(qmmac::isRetina(*screen));
    auto image = qmmac::capture(*screen);
    ASSERT_TRUE(image);
    auto bitmap = image->cgImage();
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width(), 1280);
    EXPECT_EQ(bitmap->height(), 800);
    EXPECT_EQ(image->size(), cg::Size(640, 400));
}

TEST(ScreenCaptureScaleTest, atScaleTwoTheSizeInPointsIsHalfThePixels) {
    if (!gtktest::xvfbInstalled()) GTEST_SKIP() << "Xvfb is not installed";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::setenv(childFlag, "1", 1);
        ::setenv("GDK_SCALE", "2", 1);
        // The child has an X server of its own, with the test screen's size.
        ::unsetenv("DISPLAY");
        const char* argv[] = {"/proc/self/exe", "--gtest_filter=ScreenCaptureAtScaleTwoChild.*",
                              "--gtest_also_run_disabled_tests", nullptr};
        ::execv("/proc/self/exe", const_cast<char* const*>(argv));
        ::_exit(127);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child's checks failed (its output is above)";
}

}  // namespace
