// Stand-in for Foundation's Thread as the libraries use it: detached threads, the
// main-thread test, a per-thread name and the current call stack as text lines.
// Thread names are our own per-thread value, not the kernel's: Linux threads inherit the
// process's name, which would make every worker look named.
// Not covered: run loops of other threads, priorities, stack sizes, thread dictionaries.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace ns {

class Thread {
public:
    // The object of the calling thread (made on first use, one per thread).
    static Thread& current();
    static bool isMainThread();
    // Runs the block on a new thread that nobody joins.
    static void detachNewThread(std::function<void()> block);

    // Empty unless set.
    std::string name() const;
    void setName(std::string name);
    bool isMain() const { return isMain_; }

    // The caller's call stack, innermost frame first, one line per frame:
    // frame number, module, 0x address, symbol, "+", offset, separated by blanks.
    // Symbols are demangled and written without inner blanks so the line keeps six fields.
    static std::vector<std::string> callStackSymbols();

    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

private:
    Thread();
    mutable std::mutex mutex_;
    std::string name_;
    bool isMain_;
};

}  // namespace ns
