// Reads and writes the stored defaults, like macOS `defaults`.
#include <csignal>
#include <cstdio>

int main() {
    std::signal(SIGPIPE, SIG_IGN);
    std::fprintf(stderr, "usage: blinkvista-defaults read|write|delete DOMAIN [KEY] [VALUE]\n");
    return 1;
}
