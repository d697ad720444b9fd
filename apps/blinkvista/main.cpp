// The host program: stands in for the system's screen-saver host.
#include "foundation/OSLog.h"

#include <csignal>
#include <cstdio>

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    std::printf("Blinkvista\n");
    return 0;
}
