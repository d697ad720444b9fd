/*
 * Blocks a command-line program on the main run loop until a flag changes or a task finishes.
 * Signal handlers and the stop functions do not end the wait directly: they queue blocks on the
 * main queue, which clear a flag or cancel the stored task. The waiting loops then see the change
 * and return. The flags and the stored task are shared by the whole process, and nothing here sets
 * a flag back to true.
 */
#include "QuillmarkAll/os/CommandLineMainLoop.h"

#include "QuillmarkAll/os/Dispatch+Quillmark.h"
#include "QuillmarkAll/os/Quillmark.h"
#include "QuillmarkAll/os/console/Console.h"
#include "foundation/RunLoop.h"
#include "foundation/SignalSource.h"

#include <atomic>
#include <functional>
#include <memory>
#include <csignal>
#include <mutex>

namespace qm {

namespace {

constexpr const char* waitingLine = "Running RunLoop and waiting for SIGINT (ctrl-c) ...";

std::atomic<bool> keepRunning{true};
// Starts as true, so waitForShutdown() blocks until finishShutdown() has been called, whether or
// not a shutdown has begun.
std::atomic<bool> shutdownInProgress{true};
// The vector is never deleted, so its contents are not destroyed by static destructors at exit.
// Each runAndWait call replaces the contents and so drops the objects kept by the call before.
std::vector<std::any>& retainedObjects() {
    static auto* objects = new std::vector<std::any>();
    return *objects;
}

std::mutex mainProgramMutex;
std::optional<tasks::Task<void>> mainProgramTask;

void cancelMainProgramLater(const char* line) {
    printLine(line);
    asyncAfter(dispatch::Queue::main(), 1.0, [] {
        std::optional<tasks::Task<void>> task;
        {
            std::lock_guard lock(mainProgramMutex);
            // Read after the delay, so the task cancelled is the one stored last by then. It is
            // copied under the lock and cancelled outside it, so cancel() never runs with the
            // mutex held.
            task = mainProgramTask;
        }
        if (task) task->cancel();
    });
}

// The watch stays until the process ends. It is kept where the leak check sees it: an
// optimiser drops a static pointer that is never read.
void watchForTheProcess(int signal, std::function<void()> handler) {
    quilRetainObject(std::make_shared<dispatch::SignalSource>(signal, std::move(handler)));
}

}  // namespace

std::function<void()> CommandLineMainLoop::onEnding;

void CommandLineMainLoop::runAndWait(double testingInterval, bool suppressMessage, std::vector<std::any> objectsToRetain) {
    retainedObjects() = std::move(objectsToRetain);
    if (!suppressMessage) printLine(waitingLine);
    static std::once_flag watching;
    // The signal is watched once per process, however often this method is called.
    std::call_once(watching, [] {
        watchForTheProcess(SIGINT, [] {
            printLine("Caught interrupt, stopping...");
            dispatch::Queue::main().async([] { keepRunning = false; });
        });
    });
    while (keepRunning.load()) ns::RunLoop::main().runUntil([] { return !keepRunning.load(); }, testingInterval);
    if (onEnding) onEnding();
}

void CommandLineMainLoop::stop() {
    dispatch::Queue::main().async([] { keepRunning = false; });
}

void CommandLineMainLoop::waitForShutdown() {
    while (shutdownInProgress.load()) ns::RunLoop::main().runUntil([] { return !shutdownInProgress.load(); }, 2.0);
}

void CommandLineMainLoop::finishShutdown() {
    dispatch::Queue::main().async([] { shutdownInProgress = false; });
}

void SignalWaiting::masterTask(bool suppressMessage, tasks::Task<void> task) {
    {
        std::lock_guard lock(mainProgramMutex);
        // Stored before the watches are installed, so that a signal arriving straight afterwards
        // finds a task to cancel.
        mainProgramTask = task;
    }
    if (!suppressMessage) printLine(waitingLine);
    static std::once_flag watching;
    std::call_once(watching, [] {
        watchForTheProcess(SIGINT, [] { cancelMainProgramLater("SIGINT caught, cancelling task in 1 second..."); });
        watchForTheProcess(SIGTERM, [] { cancelMainProgramLater("SIGTERM caught, cancelling task in 1 second..."); });
    });
    // The main queue must go on running while we wait: the reactions arrive there.
    if (ns::isMainThread()) {
        while (!task.isDone()) ns::RunLoop::main().runUntil([&] { return task.isDone(); }, 3600);
    } else {
        (void)task.result();
    }
}

void SignalWaiting::masterOperation(bool suppressMessage, std::optional<tasks::TaskPriority> priority,
                                    std::function<void()> operation) {
    masterTask(suppressMessage, tasks::Task<void>(std::move(operation), priority));
}

void SignalWaiting::forever(bool suppressMessage) {
    masterOperation(suppressMessage, std::nullopt, [] {
        while (!tasks::isCancelled()) {
            // An exception from the sleep is swallowed so that the loop condition alone decides:
            // once the task is cancelled the loop ends and the operation returns normally.
            try {
                tasks::sleepUntil(tasks::ContinuousClock::now() + std::chrono::seconds(3600));
            } catch (...) {
            }
        }
    });
}

}  // namespace qm
