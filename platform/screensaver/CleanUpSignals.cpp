/*
 * Takes over SIGINT, SIGTERM and SIGHUP with a handler that records the first signal and writes
 * its number into a pipe, while a watchdog thread sleeps on the other end. The first signal starts
 * the grace period; when that runs out, the thread restores the default action and raises the
 * signal itself. The destructor puts the former handlers back, sends a zero byte to end the
 * thread, and joins it before closing the pipe. A signal handler gets no object, so its state
 * lives at file scope and serves one instance at a time.
 */
#include "screensaver/CleanUpSignals.h"

#include "foundation/Fatal.h"
#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>

namespace ss {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista", "ScreenSaverHost");
    return l;
}

constexpr int keptSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Shared with the signal handler: lock-free atomics and a descriptor only.
std::atomic<int> firstSignal = 0;
std::atomic<int> wakeWrite = -1;
std::atomic<bool> active = false;
struct sigaction before[std::size(keptSignals)];

// The exchange succeeds only while firstSignal is 0, so a SIGTERM after a SIGINT leaves SIGINT
// recorded. write() may change errno under the code the signal interrupted, hence the saving and
// restoring.
void onSignal(int signal) {
    const int saved = errno;
    int none = 0;
    firstSignal.compare_exchange_strong(none, signal);
    const char byte = char(signal);
    if (const int fd = wakeWrite.load(); fd >= 0) (void)!::write(fd, &byte, 1);
    errno = saved;
}

std::string signalName(int signal) {
    const char* abbreviation = ::sigabbrev_np(signal);
    return abbreviation ? std::string("SIG") + abbreviation : std::to_string(signal);
}

}  // namespace

CleanUpSignals::CleanUpSignals(int signalOfTheRun, std::chrono::milliseconds grace) {
    qm::precondition(!active.exchange(true), "Only one clean-up keeps the ending signals at a time");
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
        logger().error("☢️ No pipe for the signals of the clean-up: %{public}s", std::strerror(errno));
        fds[0] = fds[1] = -1;
    }
    wakeRead_ = fds[0];
    firstSignal = signalOfTheRun;
    wakeWrite = fds[1];
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < std::size(keptSignals); ++i) ::sigaction(keptSignals[i], &action, &before[i]);
    if (wakeRead_ >= 0) {
        try {
            watchdog_ = std::thread([this, grace] {
                ns::guarded(logger(), "The watch of the clean-up's signals", [&] { watch(grace); });
            });
        } catch (const std::system_error& e) {
            logger().error("☢️ No thread to watch the clean-up: %{public}s", e.what());
        }
    }
}

CleanUpSignals::~CleanUpSignals() {
    for (std::size_t i = 0; i < std::size(keptSignals); ++i) ::sigaction(keptSignals[i], &before[i], nullptr);
    const int fd = wakeWrite.exchange(-1);
    if (fd >= 0) {
        // No signal has the number 0, so watch() can tell this byte from those of the handler.
        const char done = 0;
        (void)!::write(fd, &done, 1);
    }
    if (watchdog_.joinable()) watchdog_.join();
    if (fd >= 0) ::close(fd);
    if (wakeRead_ >= 0) ::close(wakeRead_);
    active = false;
}

int CleanUpSignals::signal() const { return firstSignal.load(); }

void CleanUpSignals::watch(std::chrono::milliseconds grace) {
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> deadline;
    if (firstSignal.load() != 0) deadline = Clock::now() + grace;
    for (;;) {
        int timeout = -1;
        if (deadline) {
            // Rounded up, so that 0.4 ms left waits 1 ms instead of spinning with a timeout of 0;
            // a deadline already passed does give 0.
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
            timeout = int(std::max<long>(0, left.count()));
        }
        pollfd wake{wakeRead_, POLLIN, 0};
        const int ready = ::poll(&wake, 1, timeout);
        if (ready < 0 && errno == EINTR) continue;
        if (ready == 0) break;
        char bytes[16];
        const ssize_t got = ::read(wakeRead_, bytes, sizeof bytes);
        for (ssize_t i = 0; i < got; ++i)
            if (bytes[i] == 0) return;
        // A later signal does not move the deadline.
        if (got > 0 && !deadline) deadline = Clock::now() + grace;
    }
    const int signal = firstSignal.load();
    logger().error("☢️ The clean-up did not end within %.1f seconds of %{public}s: it ends by the signal now",
                   std::chrono::duration<double>(grace).count(), signalName(signal));
    std::fflush(stdout);
    std::fflush(stderr);
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    // raise() signals the calling thread, so the signal must not be blocked in this one.
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
}

}  // namespace ss
