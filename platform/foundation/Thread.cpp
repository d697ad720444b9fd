/*
 * Gives each thread a Thread object of its own, starts detached threads and renders the calling
 * stack as text. current() creates the object on a thread's first call, and the main-thread flag
 * is fixed at that moment. The name is guarded by a mutex, so other threads may read or set it.
 * The stack lines are built from backtrace() addresses that dladdr() maps to a module and symbol.
 */
#include "foundation/Thread.h"

#include "foundation/Guarded.h"
#include "foundation/OSLog.h"
#include "foundation/RunLoop.h"
#include "foundation/TypeName.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <execinfo.h>
#include <memory>
#include <thread>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista.platform", "NSThread");
    return l;
}

}  // namespace

Thread::Thread() : isMain_(ns::isMainThread()) {}

Thread& Thread::current() {
    // Lives as long as the thread that called, so the reference must not be kept beyond that
    // thread's end.
    thread_local Thread self;
    return self;
}

bool Thread::isMainThread() { return ns::isMainThread(); }

void Thread::detachNewThread(std::function<void()> block) {
    std::thread([block = std::move(block)] { guarded(logger(), "A detached thread", block); }).detach();
}

std::string Thread::name() const {
    std::lock_guard lock(mutex_);
    return name_;
}

void Thread::setName(std::string name) {
    std::lock_guard lock(mutex_);
    name_ = std::move(name);
}

namespace {

// Keeps module and symbol free of the blanks that separate a line's columns: "f(int, char)"
// becomes "f(int,char)".
std::string withoutBlanks(std::string text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n') out += c;
    return out;
}

std::string baseName(const char* path) {
    if (!path || !*path) return "???";
    std::string p(path);
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

// Must not be inlined: the search below needs this function's own return address to mark the
// caller's frame. Frames beyond the 128 collected are left out.
__attribute__((noinline)) std::vector<std::string> Thread::callStackSymbols() {
    void* frames[128];
    const int count = ::backtrace(frames, 128);
    std::vector<std::string> lines;
    // The caller's frame comes first. It is found by this function's return address: a
    // sanitizer's backtrace() adds frames of its own before this one.
    const void* caller = __builtin_return_address(0);
    // Used when the caller's address is not found; skips one frame, normally this function's own.
    int first = 1;
    for (int i = 0; i < count; ++i)
        if (frames[i] == caller) {
            first = i;
            break;
        }
    for (int i = first; i < count; ++i) {
        const auto address = reinterpret_cast<std::uintptr_t>(frames[i]);
        Dl_info info{};
        std::string module = "???";
        std::string symbol;
        std::uintptr_t base = 0;
        if (::dladdr(frames[i], &info) != 0) {
            module = withoutBlanks(baseName(info.dli_fname));
            if (info.dli_sname) {
                symbol = withoutBlanks(ns::demangled(info.dli_sname));
                base = reinterpret_cast<std::uintptr_t>(info.dli_saddr);
            } else {
                base = reinterpret_cast<std::uintptr_t>(info.dli_fbase);
            }
        }
        if (symbol.empty()) {
            // Not exported: name the frame by its module's load address.
            char hex[32];
            // With a module loaded at 0x7f0000001000 and the address 0x7f0000001234, the line ends
            // in "0x7f0000001000 + 564". When dladdr() fails, base is 0 and the offset is the
            // whole address.
            std::snprintf(hex, sizeof hex, "0x%" PRIxPTR, base);
            symbol = hex;
        }
        char line[64];
        std::snprintf(line, sizeof line, "%-3d ", i - first);
        std::string text = line;
        text += module;
        // Pads to 35 columns so the addresses line up; a longer name is kept whole and shifts its
        // line.
        if (module.size() < 35) text.append(35 - module.size(), ' ');
        std::snprintf(line, sizeof line, " 0x%016" PRIxPTR " ", address);
        text += line;
        text += symbol;
        text += " + " + std::to_string(static_cast<long long>(address - base));
        lines.push_back(std::move(text));
    }
    return lines;
}

}  // namespace ns
