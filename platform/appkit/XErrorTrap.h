// Xlib reports protocol errors through one handler for the whole process, and its
// default handler ends the process. Ours is installed before main and not swapped by our
// code: Xlib calls it with the connection the error came on, and it gives the error to
// the newest live trap of that connection that covers the failed request, from whichever
// thread. GDK puts its own handler in place when it opens its connection; ours takes the
// place back then (takeBackFrom) and hands GDK the errors of GDK's connection that no
// trap of ours took. Other errors that no trap takes are logged, except BadWindow and
// BadDrawable for windows that may go away under us (expectGone), and never end the
// process. GDK's own traps put GDK's handler in place for a moment on the main thread:
// an error of another connection that arrives just then goes to GDK, which ignores it.
#pragma once

#include <vector>

struct _XDisplay;

namespace ns {

// One X error as a trap keeps it.
struct XErrorRecord {
    int errorCode = 0;
    int requestCode = 0;
    int minorCode = 0;
    unsigned long resourceId = 0;
    unsigned long serial = 0;
};

// Collects the errors of one connection while it lives.
class XErrorTrap {
public:
    // The requests whose errors the trap takes: those sent while it lives, or also those
    // sent before, whose errors may still be on their way (requests sent without waiting
    // for an answer).
    enum class Covers { laterRequests, earlierRequestsToo };

    explicit XErrorTrap(_XDisplay* display, Covers covers = Covers::laterRequests);
    ~XErrorTrap();
    XErrorTrap(const XErrorTrap&) = delete;
    XErrorTrap& operator=(const XErrorTrap&) = delete;

    // Waits until the server has answered every request sent so far, so that all their
    // errors are in; true when the trap holds an error.
    bool sync();
    bool caught() const;
    // The first error's code; 0 when there is none.
    int firstErrorCode() const;
    std::vector<XErrorRecord> errors() const;

    // BadWindow and BadDrawable errors about the window are expected from now on (its
    // owner may destroy it while requests to it are on their way) and not logged.
    static void expectGone(unsigned long window);

    // A library that opened the connection has put its own handler in place: ours is
    // the process's handler again, and the library's gets the errors of that connection
    // that no trap takes.
    static void takeBackFrom(_XDisplay* display);

private:
    friend struct XErrorRouting;

    _XDisplay* display_;
    unsigned long firstSerial_;
    Covers covers_;
    std::vector<XErrorRecord> errors_;  // under the routing's lock
};

}  // namespace ns
