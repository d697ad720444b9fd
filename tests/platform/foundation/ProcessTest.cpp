// Programs started through ns::Process: their signal state is a fresh program's, not the
// one this program set up for itself.
#include "foundation/Process.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <pthread.h>
#include <sstream>
#include <string>

namespace {

// A field of /proc/PID/status that holds a signal mask in hexadecimal.
std::uint64_t signalMask(const std::string& status, const std::string& field) {
    std::istringstream lines(status);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stoull(line.substr(field.size() + 1), nullptr, 16);
    ADD_FAILURE() << "no " << field << " in " << status;
    return ~std::uint64_t(0);
}

std::uint64_t bit(int signal) { return std::uint64_t(1) << (signal - 1); }

// Puts back the dispositions and the thread's mask that a test changed.
class SignalStateScope {
public:
    SignalStateScope() {
        for (int s : {SIGPIPE, SIGXFSZ}) ::sigaction(s, nullptr, &kept_[s == SIGPIPE ? 0 : 1]);
        ::pthread_sigmask(SIG_SETMASK, nullptr, &mask_);
    }
    ~SignalStateScope() {
        ::sigaction(SIGPIPE, &kept_[0], nullptr);
        ::sigaction(SIGXFSZ, &kept_[1], nullptr);
        ::pthread_sigmask(SIG_SETMASK, &mask_, nullptr);
    }

private:
    struct sigaction kept_[2] {};
    sigset_t mask_{};
};

// The host ignores SIGPIPE and SIGXFSZ so that a closed pipe or a full disk fails a write
// instead of ending it; a child that kept them ignored would not end at a closed pipe.
TEST(ProcessTest, aChildStartsWithTheDefaultSignalState) {
    SignalStateScope restore;
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    sigset_t blocked;
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGUSR1);
    ASSERT_EQ(::pthread_sigmask(SIG_BLOCK, &blocked, nullptr), 0);

    ns::Process process;
    process.executablePath = "/bin/cat";
    process.arguments = {"/proc/self/status"};
    const auto outcome = process.runAndWait();
    ASSERT_TRUE(outcome.launched) << outcome.failureReason;
    ASSERT_EQ(outcome.terminationStatus, 0) << outcome.output;
    const std::uint64_t ignored = signalMask(outcome.output, "SigIgn");
    EXPECT_EQ(ignored & bit(SIGPIPE), 0u) << std::hex << ignored;
    EXPECT_EQ(ignored & bit(SIGXFSZ), 0u) << std::hex << ignored;
    EXPECT_EQ(signalMask(outcome.output, "SigBlk"), 0u);
}

}  // namespace
