/*
 * Answers questions about the running process: its environment, command line, name and identifier.
 * The environment is read afresh on each call unless the object was built with a fixed one.
 * Arguments come from a process-wide list behind one mutex, filled by startProgram or
 * setProcessArguments, with the kernel's copy serving while that list is empty.
 */
#include "foundation/ProcessInfo.h"

#include "foundation/DataFiles.h"

#include <algorithm>
#include <cctype>
#include <csignal>
#include <sstream>
#include <mutex>
#include <unistd.h>

extern char** environ;

namespace ns {

namespace {

// Taking unsigned char matters: std::tolower is undefined for negative values, which bytes above
// 127 can be as plain char.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::mutex& argumentsMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::string>& storedArguments() {
    static std::vector<std::string> args;
    return args;
}

// Without setProcessArguments the kernel's copy of the command line serves.
std::vector<std::string> kernelArguments() {
    std::istringstream in;
    try {
        in.str(readString("/proc/self/cmdline", 1u << 20));
    } catch (const FileError&) {
    }
    // Each argument ends in a NUL, so "a", NUL, "b", NUL gives two entries with no empty one after
    // them. If the read failed, the list is empty.
    std::vector<std::string> args;
    std::string arg;
    while (std::getline(in, arg, '\0')) args.push_back(arg);
    return args;
}

}  // namespace

const ProcessInfo& ProcessInfo::processInfo() {
    static const ProcessInfo info;
    return info;
}

ProcessInfo::ProcessInfo(Environment environment) : fixed_(std::move(environment)) {}

ProcessInfo::Environment ProcessInfo::environment() const {
    if (fixed_) return *fixed_;
    Environment env;
    for (char** e = environ; e && *e; ++e) {
        std::string entry(*e);
        auto eq = entry.find('=');
        // Splits at the first '=', so "A=b=c" gives the name "A" and the value "b=c"; an entry
        // without one is skipped.
        if (eq == std::string::npos) continue;
        env.emplace(entry.substr(0, eq), entry.substr(eq + 1));
    }
    return env;
}

std::optional<std::string> ProcessInfo::environmentCaseInsensitive(const std::string& name) const {
    const std::string wanted = lowered(name);
    for (const auto& [key, value] : environment())
        if (lowered(key) == wanted) return value;
    return std::nullopt;
}

std::vector<std::string> ProcessInfo::arguments() const {
    std::lock_guard lock(argumentsMutex());
    if (!storedArguments().empty()) return storedArguments();
    return kernelArguments();
}

std::string ProcessInfo::processName() const {
    auto args = arguments();
    if (args.empty()) return {};
    auto slash = args[0].find_last_of('/');
    // "/usr/bin/app" gives "app"; a name without a slash is returned whole.
    return slash == std::string::npos ? args[0] : args[0].substr(slash + 1);
}

int ProcessInfo::processIdentifier() const { return static_cast<int>(::getpid()); }

void setProcessArguments(int argc, const char* const* argv) {
    std::lock_guard lock(argumentsMutex());
    storedArguments().assign(argv, argv + argc);
}

void startProgram(int argc, const char* const* argv) {
    // With these ignored, writing to a closed pipe or past the file size limit fails with an error
    // instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    setProcessArguments(argc, argv);
}

}  // namespace ns
