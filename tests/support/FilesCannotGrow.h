// Every file write fails (EFBIG) while alive: a store that cannot write, as on a full disk
// or in a read-only folder, also for root (who could still write there).
#pragma once

#include <csignal>
#include <sys/resource.h>

namespace bvtest {

class FilesCannotGrow {
public:
    FilesCannotGrow() {
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit none{0, saved_.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FilesCannotGrow() {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }
    FilesCannotGrow(const FilesCannotGrow&) = delete;
    FilesCannotGrow& operator=(const FilesCannotGrow&) = delete;

private:
    rlimit saved_{};
    void (*previous_)(int) = nullptr;
};

}  // namespace bvtest
