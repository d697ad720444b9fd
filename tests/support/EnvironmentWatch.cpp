// Preloaded into a program under test: every change of the environment is written to
// stderr with the number of the process's threads at that moment, as
//   environment-watch: setenv NAME with 3 threads
// With glibc a change while other threads run races with their getenv calls.
#include <dirent.h>
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

int threadCount() {
    DIR* tasks = ::opendir("/proc/self/task");
    if (!tasks) return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(tasks))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(tasks);
    return count;
}

void report(const char* call, const char* name, std::size_t nameLength) {
    const int threads = threadCount();
    char line[512];
    const int n = std::snprintf(line, sizeof line, "environment-watch: %s %.*s with %d thread%s\n", call,
                                static_cast<int>(nameLength), name, threads, threads == 1 ? "" : "s");
    if (n > 0) (void)!::write(STDERR_FILENO, line, std::min<std::size_t>(std::size_t(n), sizeof line - 1));
}

template <typename F>
F next(const char* symbol) {
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, symbol));
}

}  // namespace

extern "C" {

int setenv(const char* name, const char* value, int overwrite) {
    static const auto real = next<int (*)(const char*, const char*, int)>("setenv");
    report("setenv", name, std::strlen(name));
    return real(name, value, overwrite);
}

int unsetenv(const char* name) {
    static const auto real = next<int (*)(const char*)>("unsetenv");
    report("unsetenv", name, std::strlen(name));
    return real(name);
}

int putenv(char* assignment) {
    static const auto real = next<int (*)(char*)>("putenv");
    const char* equals = std::strchr(assignment, '=');
    report("putenv", assignment, equals ? std::size_t(equals - assignment) : std::strlen(assignment));
    return real(assignment);
}

}
