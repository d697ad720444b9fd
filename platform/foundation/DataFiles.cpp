#include "foundation/DataFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace ns {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

// Writes all bytes to an open descriptor; false with errno set on failure.
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

std::string temporaryName(const fs::path& file) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    return "." + file.filename().string() + ".tmp" + std::to_string(random() % 1000000000ULL);
}

}  // namespace

std::vector<std::uint8_t> readData(const fs::path& file) {
    // Regular files only: a pipe or a device in a file's place must not block the reader.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw FileError("read", file, lastError());
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        const auto error = S_ISDIR(info.st_mode) ? std::make_error_code(std::errc::is_a_directory)
                                                 : std::make_error_code(std::errc::invalid_argument);
        ::close(fd);
        throw FileError("read", file, error);
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(std::size_t(std::max<off_t>(info.st_size, 0)));
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            const auto error = lastError();
            ::close(fd);
            throw FileError("read", file, error);
        }
        if (n == 0) break;
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    ::close(fd);
    return bytes;
}

void writeData(std::span<const std::uint8_t> bytes, const fs::path& file, WritingOptions options) {
    if (options == WritingOptions::none) {
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw FileError("written", file, lastError());
        const bool ok = writeAll(fd, bytes);
        const std::error_code writeError = ok ? std::error_code{} : lastError();
        if (::close(fd) != 0 && ok) throw FileError("written", file, lastError());
        if (!ok) throw FileError("written", file, writeError);
        return;
    }
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    const fs::path temporary = folder / temporaryName(file);
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) throw FileError("written", file, lastError());
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    std::error_code error = ok ? std::error_code{} : lastError();
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = lastError();
    }
    if (ok && ::rename(temporary.c_str(), file.c_str()) != 0) {
        ok = false;
        error = lastError();
    }
    if (!ok) {
        ::unlink(temporary.c_str());
        throw FileError("written", file, error);
    }
}

std::string readString(const fs::path& file) {
    const auto bytes = readData(file);
    return std::string(bytes.begin(), bytes.end());
}

void writeString(std::string_view text, const fs::path& file, WritingOptions options) {
    writeData(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), file, options);
}

}  // namespace ns
