// A child program for the command-line loop tests: each mode runs one loop and sends
// itself the signal from inside it.
#include "QuillmarkAll/os/CommandLineMainLoop.h"
#include "QuillmarkAll/os/console/Console.h"
#include "foundation/Dispatch.h"

#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <unistd.h>

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "sigint") {
        qm::CommandLineMainLoop::onEnding = [] { qm::printLine("ending"); };
        dispatch::Queue::main().async([] { ::kill(::getpid(), SIGINT); });
        qm::CommandLineMainLoop::runAndWait(0.2);
        qm::printLine("returned");
        return 0;
    }
    if (mode == "stop") {
        qm::CommandLineMainLoop::onEnding = [] { qm::printLine("ending"); };
        dispatch::Queue::main().async([] { std::thread([] { qm::CommandLineMainLoop::stop(); }).detach(); });
        const auto start = std::chrono::steady_clock::now();
        qm::CommandLineMainLoop::runAndWait(30.0, true);
        // A stop that worked ends the loop long before the 30 s slice is over.
        if (std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) qm::printLine("within one interval");
        qm::CommandLineMainLoop::finishShutdown();
        qm::CommandLineMainLoop::waitForShutdown();
        qm::printLine("shut down");
        return 0;
    }
    if (mode == "forever") {
        dispatch::Queue::main().async([] { ::kill(::getpid(), SIGTERM); });
        const auto start = std::chrono::steady_clock::now();
        qm::SignalWaiting::forever();
        qm::printLine("returned");
        if (std::chrono::steady_clock::now() - start >= std::chrono::milliseconds(990)) qm::printLine("after a second");
        return 0;
    }
    return 2;
}
