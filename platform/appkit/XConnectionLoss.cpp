#include "appkit/XConnectionLoss.h"

#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <X11/Xlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace ns {

namespace {

// Kept to the end: the loss may be met while the process exits.
const oslog::Logger& logger() {
    static const auto* l = new oslog::Logger("eu.blinkvista", "X11");
    return *l;
}

struct LastWork {
    std::mutex mutex;
    std::function<void()> work;

    static LastWork& shared() {
        static auto* last = new LastWork();
        return *last;
    }
};

std::atomic<bool> lossMet = false;

int onConnectionLost(::Display* display) {
    if (lossMet.exchange(true)) {
        // The first thread to meet a loss ends the process; this one waits for it.
        for (;;) ::pause();
    }
    const char* name = display ? DisplayString(display) : nullptr;
    logger().error("☢️ The connection to the X server %{public}s is lost: the program ends",
                   name && *name ? name : "(unnamed)");
    guarded(logger(), "The work before the end at a lost X connection", [] {
        std::function<void()> work;
        {
            std::lock_guard lock(LastWork::shared().mutex);
            work = LastWork::shared().work;
        }
        if (work) work();
    });
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(1);
}

}  // namespace

void XConnectionLoss::setLastWork(std::function<void()> work) {
    auto& last = LastWork::shared();
    std::lock_guard lock(last.mutex);
    last.work = std::move(work);
}

void XConnectionLoss::install() { XSetIOErrorHandler(onConnectionLost); }

}  // namespace ns
