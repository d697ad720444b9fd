/*
 * Gives each X error that reaches the process's handler one of four outcomes: kept by a trap,
 * handed to the owner of the connection, dropped as expected, or logged. XErrorRouting holds the
 * shared state, and its one mutex guards the trap list, the owners, the gone windows and the
 * errors_ of every trap. A trap joins the list in its constructor and leaves it in its destructor;
 * in between, handle() calls route(), which appends to the trap from whatever thread Xlib reports
 * on. Logging and the owner's handler run after route() has released the lock.
 */
#include "appkit/XErrorTrap.h"

#include "appkit/XConnectionLoss.h"

#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <set>

namespace ns {

namespace {

// Kept to the end: Xlib may report errors while the process exits.
const oslog::Logger& logger() {
    static const auto* l = new oslog::Logger("eu.blinkvista", "X11");
    return *l;
}

}  // namespace

struct XErrorRouting {
    using Handler = int (*)(::Display*, XErrorEvent*);

    std::mutex mutex;
    std::vector<XErrorTrap*> traps;  // oldest first
    std::set<unsigned long> goneWindows;
    // The handlers of the libraries that own a connection.
    std::map<const ::Display*, Handler> owners;
    // Xlib's own, which ends the process: never handed an error.
    Handler xlibDefault = nullptr;

    // Never freed, like the logger, so that handle() and late trap destructors still find the
    // mutex and the lists while static objects are being destroyed.
    static XErrorRouting& shared() {
        static auto* routing = new XErrorRouting();
        return *routing;
    }

    enum class Outcome { trapped, expected, owners, untrapped };

    // Where the error goes; the owner's handler when it is the owner's.
    Outcome route(const ::Display* display, const XErrorRecord& error, Handler& owner) {
        std::lock_guard lock(mutex);
        // Newest first, so an inner trap wins over an outer one. With an outer trap from serial
        // 100 and an inner one from 120, both for later requests, an error with serial 110 passes
        // the inner trap and lands in the outer.
        for (auto it = traps.rbegin(); it != traps.rend(); ++it) {
            XErrorTrap& trap = **it;
            if (trap.display_ != display) continue;
            if (trap.covers_ == XErrorTrap::Covers::earlierRequestsToo || error.serial >= trap.firstSerial_) {
                trap.errors_.push_back(error);
                return Outcome::trapped;
            }
        }
        // Owners come before goneWindows: on a connection with a recorded owner, even an error
        // about an expected window goes to that owner's handler.
        if (const auto it = owners.find(display); it != owners.end()) {
            owner = it->second;
            return Outcome::owners;
        }
        if ((error.errorCode == BadWindow || error.errorCode == BadDrawable) && goneWindows.count(error.resourceId))
            return Outcome::expected;
        return Outcome::untrapped;
    }

    static int handle(::Display* display, XErrorEvent* event) {
        Handler owner = nullptr;
        guarded(logger(), "Xlib's error handler", [&] {
            // Copied field by field because the event is only valid during this call, while a trap
            // keeps its records for longer.
            const XErrorRecord error{event->error_code, event->request_code, event->minor_code, event->resourceid,
                                     event->serial};
            if (shared().route(display, error, owner) != Outcome::untrapped) return;
            char text[128] = {};
            XGetErrorText(display, event->error_code, text, sizeof text);
            logger().error("☢️ X error: %{public}s (request %d, resource 0x%lx)", text, error.requestCode,
                           error.resourceId);
        });
        // Outside our lock: the owner's handler may take locks of its own.
        return owner ? owner(display, event) : 0;
    }
};

namespace {

// Before main, so before any thread or connection.
[[maybe_unused]] const bool handlerInstalled = [] {
    XErrorRouting::shared().xlibDefault = XSetErrorHandler(XErrorRouting::handle);
    XConnectionLoss::install();
    return true;
}();

}  // namespace

// XNextRequest is the serial that the next request will get, so the first request sent after this
// line already counts as a later one. A null display gives a trap that matches no real connection
// and stays empty.
XErrorTrap::XErrorTrap(_XDisplay* display, Covers covers)
    : display_(display), firstSerial_(display ? XNextRequest(display) : 0), covers_(covers) {
    auto& routing = XErrorRouting::shared();
    std::lock_guard lock(routing.mutex);
    routing.traps.push_back(this);
}

// Does not wait for the server: an error that arrives after this is routed as if the trap had
// never been there. Call sync() first if errors of requests still under way matter.
XErrorTrap::~XErrorTrap() {
    auto& routing = XErrorRouting::shared();
    std::lock_guard lock(routing.mutex);
    std::erase(routing.traps, this);
}

bool XErrorTrap::sync() {
    // False keeps the events already queued; True would throw them away.
    if (display_) XSync(display_, False);
    return caught();
}

bool XErrorTrap::caught() const {
    std::lock_guard lock(XErrorRouting::shared().mutex);
    return !errors_.empty();
}

int XErrorTrap::firstErrorCode() const {
    std::lock_guard lock(XErrorRouting::shared().mutex);
    return errors_.empty() ? 0 : errors_.front().errorCode;
}

// Returns a copy made under the lock, since another thread may append to errors_ at the same time.
std::vector<XErrorRecord> XErrorTrap::errors() const {
    std::lock_guard lock(XErrorRouting::shared().mutex);
    return errors_;
}

void XErrorTrap::takeBackFrom(_XDisplay* display) {
    auto& routing = XErrorRouting::shared();
    const auto previous = XSetErrorHandler(XErrorRouting::handle);
    // If the handler just replaced was ours or Xlib's default, no library had put one in place and
    // there is no owner to record. A later call for the same display overwrites its entry.
    if (previous == XErrorRouting::handle || previous == routing.xlibDefault || !display) return;
    std::lock_guard lock(routing.mutex);
    routing.owners[display] = previous;
}

void XErrorTrap::expectGone(unsigned long window) {
    auto& routing = XErrorRouting::shared();
    std::lock_guard lock(routing.mutex);
    routing.goneWindows.insert(window);
}

}  // namespace ns
