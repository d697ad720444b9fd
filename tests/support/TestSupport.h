// Helpers shared by every test executable.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace oslog {
class Capture;
}

namespace bvtest {

// A fresh folder that is removed with everything in it when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// The checkout's top folder (tests read committed fixtures from it).
std::filesystem::path sourceDir();

// The temporary folder the process was started with (TMPDIR points into the process's
// private folder while tests run).
const std::filesystem::path& systemTempDir();
// A folder of the running test's own, made on first use and gone when the test ends.
std::filesystem::path scratchFolder(const std::string& name);
// Where pictures made for a person to look at are kept after the run:
// $BLINKVISTA_TEST_OUTPUT, else blinkvista-test-output in the system's temporary folder.
std::filesystem::path picturesFolder();

// Process-wide state that a library keeps and tests change: take() runs when each test
// starts and gives what puts the state back when the test ends. Register from a static
// object in a source file that the test program compiles itself.
void restoredAfterEveryTest(std::function<std::function<void()>()> take);

// Writes text to a file, creating its folder.
void writeFile(const std::filesystem::path& file, const std::string& text);
std::string readFile(const std::filesystem::path& file);
// Writes bytes of the file's own length over it in place and puts its access and
// modification times back, as tools that keep times do: only the change time tells.
// Waits for the clock to pass the file's change time first, so that the new one differs.
void rewriteKeepingTimes(const std::filesystem::path& file, const std::string& bytes);

// Counts the opens of the files in a folder (not in its subfolders) from its making on,
// by any process: how often a file was read, without a hook in the reader.
class OpenCounter {
public:
    explicit OpenCounter(const std::filesystem::path& folder);
    ~OpenCounter();
    OpenCounter(const OpenCounter&) = delete;
    OpenCounter& operator=(const OpenCounter&) = delete;
    // The opens of the named file since the last call (or the making).
    int opensOf(const std::string& name);

private:
    int fd_ = -1;
    std::vector<std::string> opened_;
};

// What the body printed on standard output.
std::string printed(const std::function<void()>& body);
// The same split into lines, without their line ends.
std::vector<std::string> printedLines(const std::function<void()>& body);

// Waits for an event that is certain to come; the limit only turns a hang into a failure.
template <typename F>
bool eventually(F&& done) {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// A settings store domain of the running test's own: "eu.blinkvista.test.<suite>.<test>".
std::string freshModuleName();

// The messages of the Fault lines a log capture holds, in order.
std::vector<std::string> faultLines(const oslog::Capture& capture);

}  // namespace bvtest
