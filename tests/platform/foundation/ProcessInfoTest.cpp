#include "foundation/ProcessInfo.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The program's start makes the writes that a closed pipe or a file-size limit would
// end by a signal fail with their error instead; each case runs in a child of its own,
// whose signals and limits are its own.
TEST(ProcessInfoDeathTest, aStartedProgramSeesFailingWritesWhereItWouldBeKilled) {
    bvtest::TempDir dir;
    const auto file = dir / "written";
    struct Case {
        const char* name;
        int expectedErrno;
        std::function<bool()> write;  // false when the write failed
    };
    const Case cases[] = {
        {"above the file-size limit", EFBIG, [&] {
             const rlimit limit{4096, 4096};
             ::setrlimit(RLIMIT_FSIZE, &limit);
             const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
             const char bytes[8192] = {};
             return fd >= 0 && ::write(fd, bytes, sizeof bytes) == 4096 && ::write(fd, bytes, sizeof bytes) >= 0;
         }},
        {"into a pipe nobody reads", EPIPE, [] {
             int ends[2];
             if (::pipe(ends) != 0) return true;
             ::close(ends[0]);
             return ::write(ends[1], "x", 1) >= 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                const char* argv[] = {"program"};
                ns::startProgram(1, argv);
                std::_Exit(!c.write() && errno == c.expectedErrno ? 0 : 1);
            },
            testing::ExitedWithCode(0), "");
    }
}

}  // namespace
