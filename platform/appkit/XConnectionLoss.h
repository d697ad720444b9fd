// Xlib calls one I/O-error handler for the whole process when a connection loses its
// server (a logout, a display manager's restart), and its default one calls exit(): two
// threads meeting the loss at once ran the exit handlers side by side and crashed. Ours
// is installed before main, beside the X error handler: the first thread to meet a loss
// logs one line, runs the work set for that moment and ends the process with status 1,
// without exit handlers (the GPU thread and the GL driver are still busy); any other
// thread that meets it waits for that end. GDK puts its own handler in place when it
// opens its connection; install() then makes ours the process's handler again.
#pragma once

#include <functional>

namespace ns {

class XConnectionLoss {
public:
    // Runs on the thread that meets the loss first, just before the process ends; it
    // must not need the X server. Replaces the work set before.
    static void setLastWork(std::function<void()> work);
    // Makes ours the process's handler: before main, and again after a library put its
    // own in place.
    static void install();
};

}  // namespace ns
