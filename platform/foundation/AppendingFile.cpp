/*
 * Wraps one POSIX descriptor; the value -1 marks an object that owns nothing, which is how the
 * moves and the destructor agree on who closes it.
 */
#include "foundation/AppendingFile.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace ns {

std::optional<AppendingFile> AppendingFile::open(const std::filesystem::path& file, bool create) {
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | (create ? O_CREAT : 0);
    const int fd = ::open(file.c_str(), flags, 0644);
    if (fd < 0) return std::nullopt;
    return AppendingFile(fd);
}

AppendingFile& AppendingFile::operator=(AppendingFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

AppendingFile::~AppendingFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool AppendingFile::write(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // The system may take only part of the bytes: after 3 of 10, the next call offers the
        // other 7.
        bytes.remove_prefix(std::size_t(n));
    }
    return true;
}

}  // namespace ns
