/*
 * Gives tests files and folders of their own and shows them what the code under test opened or
 * printed. TempDir and scratchFolder() ask for the temporary folder at each call, so within a test
 * they land in its private one. systemTempDir() keeps its first answer, and picturesFolder() falls
 * back on it so that pictures outlast the test. An OpenCounter must exist before the opens it
 * should count. rewriteKeepingTimes() reports through fatal assertions, which end that function
 * but not the test that called it.
 */
#include "TestSupport.h"

#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace bvtest {

TempDir::TempDir() {
    // mkdtemp overwrites the six X in place, so the pattern must be a writable string and holds
    // the real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "bvtest-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code form keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path sourceDir() {
    if (const char* s = std::getenv("BLINKVISTA_SOURCE_DIR")) return s;
    return std::filesystem::current_path();
}

const std::filesystem::path& systemTempDir() {
    // Set by the first test process; the programs it starts inherit it.
    static const std::filesystem::path folder = [] {
        const char* set = std::getenv("BLINKVISTA_TEST_SYSTEM_TMPDIR");
        // A relative or empty value is passed over, as it would depend on the working directory.
        return set && *set == '/' ? std::filesystem::path(set) : std::filesystem::temp_directory_path();
    }();
    return folder;
}

std::filesystem::path scratchFolder(const std::string& name) {
    const auto folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder);
    return folder;
}

std::filesystem::path picturesFolder() {
    const char* set = std::getenv("BLINKVISTA_TEST_OUTPUT");
    const std::filesystem::path folder = set && *set ? std::filesystem::path(set) : systemTempDir() / "blinkvista-test-output";
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}

void writeFile(const std::filesystem::path& file, const std::string& text) {
    // A bare file name has an empty parent path, so there is no folder to create.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << text;
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

OpenCounter::OpenCounter(const std::filesystem::path& folder) {
    // Without IN_NONBLOCK the read loop in opensOf() would hang once the queue is empty, instead
    // of ending on an error return.
    fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Closes are watched too: the kernel merges identical events in a row into one.
    if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE) < 0)
        throw std::runtime_error("cannot watch " + folder.string());
}

OpenCounter::~OpenCounter() {
    if (fd_ >= 0) ::close(fd_);
}

// Each call drains the whole queue into opened_, then takes out the entries of the one name. With
// a, b, a queued, opensOf("a") gives 2 and leaves b for a later opensOf("b").
int OpenCounter::opensOf(const std::string& name) {
    alignas(inotify_event) char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd_, buffer, sizeof buffer);
        if (n <= 0) break;
        for (ssize_t at = 0; at < n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // The kernel has dropped events here, so the count would be too low; the test fails
            // rather than trust it.
            if (event->mask & IN_Q_OVERFLOW) ADD_FAILURE() << "more opens than the watch can count";
            // An event without a name concerns the watched folder itself.
            if ((event->mask & IN_OPEN) && event->len > 0) opened_.emplace_back(event->name);
            // Events vary in length: len counts the name with its padding, so the next event
            // starts right behind it.
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    const auto count = std::erase(opened_, name);
    return int(count);
}

void rewriteKeepingTimes(const std::filesystem::path& file, const std::string& bytes) {
    struct stat before {};
    ASSERT_EQ(::stat(file.c_str(), &before), 0) << file;
    ASSERT_EQ(std::size_t(before.st_size), bytes.size()) << file << " would change its size";
    // The file system stamps changes with the coarse clock.
    const auto passed = [&] {
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return now.tv_sec > before.st_ctim.tv_sec ||
               (now.tv_sec == before.st_ctim.tv_sec && now.tv_nsec > before.st_ctim.tv_nsec);
    };
    // A write within the same clock tick would leave the change time equal to the old one, and
    // nothing would tell the two contents apart.
    ASSERT_TRUE(eventually(passed));
    // Opened without O_TRUNC and written in place, so the file keeps its inode and its size
    // throughout.
    const int fd = ::open(file.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0) << file;
    const bool written = ::pwrite(fd, bytes.data(), bytes.size(), 0) == ssize_t(bytes.size());
    ::close(fd);
    ASSERT_TRUE(written) << file;
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

std::string printed(const std::function<void()>& body) {
    // GoogleTest allows one capture of standard output at a time, so the body must not call
    // printed() or printedLines() itself.
    testing::internal::CaptureStdout();
    body();
    return testing::internal::GetCapturedStdout();
}

std::vector<std::string> printedLines(const std::function<void()>& body) {
    std::istringstream in(printed(body));
    std::vector<std::string> lines;
    // A final line end adds no empty line: "a\nb\n" gives two lines, and so does "a\nb".
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string freshModuleName() {
    // This is null outside a running test, so call it from a test body or fixture, not from a
    // static object.
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    return std::string("eu.blinkvista.test.") + info->test_suite_name() + "." + info->name();
}

std::vector<std::string> faultLines(const oslog::Capture& capture) {
    std::vector<std::string> lines;
    for (const auto& r : capture.records())
        if (r.level == oslog::Level::fault) lines.push_back(r.message);
    return lines;
}

}  // namespace bvtest
