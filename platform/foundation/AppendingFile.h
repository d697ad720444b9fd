// Stand-in for a file handle opened for appending: POSIX open with O_APPEND, so every
// write lands at the end of the file even when other handles write to it too. Move-only;
// the descriptor closes with the object.
// Not covered: reading, seeking, file coordination.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace ns {

class AppendingFile {
public:
    // Opens an existing file, or creates it when `create` is set; nothing on failure.
    static std::optional<AppendingFile> open(const std::filesystem::path& file, bool create);

    AppendingFile(AppendingFile&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    AppendingFile& operator=(AppendingFile&& other) noexcept;
    AppendingFile(const AppendingFile&) = delete;
    AppendingFile& operator=(const AppendingFile&) = delete;
    ~AppendingFile();

    // Writes all bytes at the end of the file; false when the system refuses.
    bool write(std::string_view bytes);

private:
    explicit AppendingFile(int fd) : fd_(fd) {}
    int fd_ = -1;
};

}  // namespace ns
