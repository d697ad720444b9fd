#include "PrivateXServer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace sstest {

namespace {

// Names the private server to the programs this process starts.
const char* const privateDisplayVariable = "BLINKVISTA_TEST_PRIVATE_DISPLAY";

// The display number Xvfb writes to -displayfd, or an empty text.
std::string startXvfb(pid_t* started = nullptr) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(fds[1]);
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        // The server goes with the test process, however that ends; SIGTERM lets it
        // remove its lock file and socket. The shared one is never stopped before: the GPU
        // thread keeps its connection to the end, and a process whose server went away ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        ::close(fds[0]);
        const int devnull = ::open("/dev/null", O_RDWR);
        if (devnull >= 0) {
            ::dup2(devnull, 1);
            ::dup2(devnull, 2);
        }
        ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                 "-noreset", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 20000) > 0) {
        char c = 0;
        if (::read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return {};
    }
    if (started) *started = pid;
    return number;
}

}  // namespace

std::optional<OwnXServer> startOwnXServer() {
    OwnXServer server;
    const std::string number = startXvfb(&server.pid);
    if (number.empty()) return std::nullopt;
    server.display = ":" + number;
    return server;
}

bool ensurePrivateXServer() {
    static const bool ready = [] {
        // A death test's child runs on the server of the test process that started it.
        const char* inherited = std::getenv(privateDisplayVariable);
        const char* display = std::getenv("DISPLAY");
        if (inherited && display && *inherited && std::string(inherited) == display) return true;
        const std::string number = startXvfb();
        if (!number.empty()) {
            ::setenv("DISPLAY", (":" + number).c_str(), 1);
            ::setenv(privateDisplayVariable, (":" + number).c_str(), 1);
        }
        display = std::getenv("DISPLAY");
        return display != nullptr && *display != '\0';
    }();
    return ready;
}

namespace {

// A process that runs several tests starts its server before the first, so that every
// test finds DISPLAY naming it and GTK, once started by any test, runs on it. A process
// that runs one test (as ctest starts them) starts it only when the test asks.
class PrivateXServerFirst : public testing::Environment {
public:
    void SetUp() override {
        if (testing::UnitTest::GetInstance()->test_to_run_count() > 1 || GTEST_FLAG_GET(repeat) != 1)
            ensurePrivateXServer();
    }
};

[[maybe_unused]] testing::Environment* const privateXServerFirst =
    testing::AddGlobalTestEnvironment(new PrivateXServerFirst);

}  // namespace

}  // namespace sstest
