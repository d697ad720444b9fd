/*
 * Starts a child program, gathers what it prints and reports how it ended, blocking the caller
 * throughout. The order of steps matters: the parent closes its write end of the pipe after the
 * spawn, reads until end of file, and only then reaps the child. Failures before the child exists
 * go through notLaunched.
 */
#include "foundation/Process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace ns {

namespace {

bool holdsNul(const std::string& text) { return text.find('\0') != std::string::npos; }

// Leaves launched false and terminationStatus at 0, so a caller must look at launched before
// reading 0 as success.
ProcessOutcome notLaunched(std::string reason) {
    ProcessOutcome outcome;
    outcome.failureReason = std::move(reason);
    return outcome;
}

}  // namespace

ProcessOutcome Process::runAndWait() const {
    // A NUL would cut the text the child sees: refuse rather than run something else.
    if (executablePath.empty()) return notLaunched("no executable path");
    if (holdsNul(executablePath)) return notLaunched("the executable path holds a NUL byte");
    for (const auto& argument : arguments)
        if (holdsNul(argument)) return notLaunched("an argument holds a NUL byte");

    int fds[2];
    // Close-on-exec keeps the pipe out of other children started meanwhile; one holding the write
    // end would delay end of file here. The dup2 copies below don't carry the flag.
    if (::pipe2(fds, O_CLOEXEC) != 0) return notLaunched(std::string("pipe: ") + std::strerror(errno));

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(executablePath.c_str()));
    for (const auto& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // This program ignores SIGPIPE and SIGXFSZ (startProgram), and an ignored signal stays
    // ignored across exec: the child gets the defaults every program expects, and no
    // blocked signals from the calling thread.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults, none;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGXFSZ);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    // The signal sets above take effect only through these flags.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    pid_t pid = 0;
    const int rc = ::posix_spawn(&pid, executablePath.c_str(), &actions, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    // posix_spawn returns the error number itself, so errno is not consulted.
    if (rc != 0) {
        ::close(fds[0]);
        return notLaunched(executablePath + ": " + std::strerror(rc));
    }

    ProcessOutcome outcome;
    outcome.launched = true;
    char buffer[8192];
    // Reading comes before waiting because a child that fills the pipe blocks until someone reads,
    // and would never exit. A read error other than EINTR ends the loop and keeps the output so
    // far.
    for (;;) {
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0) outcome.output.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0) break;
        else if (errno != EINTR) break;
    }
    ::close(fds[0]);

    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            outcome.terminationStatus = -1;
            return outcome;
        }
    }
    // Exit code 3 gives 3; a child ended by signal 9 gives 128 + 9 = 137.
    if (WIFEXITED(status)) outcome.terminationStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status)) outcome.terminationStatus = 128 + WTERMSIG(status);
    return outcome;
}

}  // namespace ns
