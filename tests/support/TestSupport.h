// Helpers shared by every test executable.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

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

// Writes text to a file, creating its folder.
void writeFile(const std::filesystem::path& file, const std::string& text);
std::string readFile(const std::filesystem::path& file);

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

}  // namespace bvtest
