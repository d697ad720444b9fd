// Keeping a command-line tool alive until the user interrupts it: CommandLineMainLoop
// spins the main run loop in slices until SIGINT or stop(); SignalWaiting waits for one
// main task and cancels it one second after SIGINT or SIGTERM. Signals arrive as events on
// the main queue. Both are meant for the main thread.
#pragma once

#include "foundation/Tasks.h"

#include <any>
#include <functional>
#include <optional>
#include <vector>

namespace qm {

class CommandLineMainLoop {
public:
    CommandLineMainLoop() = delete;

    // Blocks until SIGINT or stop(), then runs onEnding. Once stopped, a later call
    // returns at once (and runs onEnding again).
    static void runAndWait(double testingInterval, bool suppressMessage = false, std::vector<std::any> objectsToRetain = {});
    // From any thread: the loop ends within one slice.
    static void stop();
    static void waitForShutdown();
    static void finishShutdown();

    static std::function<void()> onEnding;
};

class SignalWaiting {
public:
    SignalWaiting() = delete;

    static void masterTask(bool suppressMessage, tasks::Task<void> mainProgramTask);
    static void masterOperation(bool suppressMessage, std::optional<tasks::TaskPriority> priority, std::function<void()> operation);
    // Returns one second after the first SIGINT or SIGTERM.
    static void forever(bool suppressMessage = false);
};

}  // namespace qm
