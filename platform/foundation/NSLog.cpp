/*
 * Puts the date, process and thread in front of a message and hands the whole line to standard
 * error in a single fwrite, which locks the stream, so lines from several threads don't mix.
 */
#include "foundation/NSLog.h"

#include "foundation/ProcessInfo.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

namespace ns {

std::string nslogLine(std::string_view message) {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm local{};
    localtime_r(&seconds, &local);
    char stamp[64];
    const std::size_t n = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    char head[160];
    // Only the head has a bounded buffer, cut at 159 characters; the message is appended
    // afterwards at full length.
    std::snprintf(head, sizeof head, "%.*s.%03lld %s[%d:%ld] ", int(n), stamp, (long long)millis,
                  ProcessInfo::processInfo().processName().c_str(), int(getpid()), long(syscall(SYS_gettid)));
    std::string line(head);
    line += message;
    return line;
}

void nslog(std::string_view message) {
    const std::string line = nslogLine(message) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace ns
