// Stand-in for Data(contentsOf:), Data.write(to:options:), String(contentsOf:) and
// String.write(to:atomically:encoding:): whole files read and written at once. An
// atomic write goes to a temporary file in the same folder that is then renamed into
// place, so readers see either the old or the new file. Failures throw ns::FileError.
// Every read of the project opens its file through ReadableFile: the open never blocks
// (a FIFO in a file's place must not hang the process), anything but a regular file is
// refused (a link to /dev/zero must not be read until memory runs out), and so is a file
// above the size the caller allows. Every atomic write goes through AtomicFile.
// Not covered: other text encodings than UTF-8 (text comes back as the file's bytes;
// callers that need well-formed UTF-8 repair it), file protection options.
#pragma once

#include "foundation/FileManager.h"

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ns {

enum class WritingOptions { none, atomic };

// What a reader allows when it names no bound of its own.
inline constexpr std::uint64_t defaultReadLimit = 256ull << 20;

// The error codes of refused reads: "not a regular file", "larger than allowed".
enum class FileReadError { notRegularFile = 1, tooLarge };
const std::error_category& fileReadCategory();
std::error_code make_error_code(FileReadError e);

// A regular file opened for reading, with its size at the open.
class ReadableFile {
public:
    // Throws FileError (operation "read") for a missing file, a folder, a FIFO, a device,
    // a socket, or a file larger than maxBytes.
    static ReadableFile open(const std::filesystem::path& file, std::uint64_t maxBytes = defaultReadLimit);
    ~ReadableFile();
    ReadableFile(ReadableFile&& other) noexcept;
    ReadableFile& operator=(ReadableFile&&) = delete;
    ReadableFile(const ReadableFile&) = delete;

    int descriptor() const { return fd_; }
    // Hands the descriptor to the caller, who closes it.
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    std::uint64_t size() const { return size_; }
    // All bytes (a file that grew since the open is cut at maxBytes and refused).
    std::vector<std::uint8_t> readAll();
    // length bytes at offset; fewer only when the file shrank.
    std::vector<std::uint8_t> read(std::uint64_t offset, std::uint64_t length) const;

private:
    ReadableFile(std::filesystem::path file, int fd, std::uint64_t size, std::uint64_t maxBytes)
        : file_(std::move(file)), fd_(fd), size_(size), maxBytes_(maxBytes) {}
    std::filesystem::path file_;
    int fd_;
    std::uint64_t size_;
    std::uint64_t maxBytes_;
};

// A file written under a temporary name of its own (".<name>.tmp-<pid>-<random>", made
// with O_EXCL | O_NOFOLLOW in the target's folder) and renamed over the target by commit()
// after an fsync. Destroyed without commit, it removes its temporary file and leaves the
// target alone. Opening one removes the temporary files that dead processes left for
// the same target.
class AtomicFile {
public:
    explicit AtomicFile(std::filesystem::path target, mode_t mode = 0644);
    ~AtomicFile();
    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&&) = delete;
    AtomicFile(const AtomicFile&) = delete;

    const std::filesystem::path& target() const { return target_; }
    const std::filesystem::path& temporary() const { return temporary_; }
    // The temporary file, open for reading and writing (-1 once committed or discarded),
    // for writers that place bytes themselves (pwrite, a shared mapping).
    int descriptor() const { return fd_; }
    void append(std::span<const std::uint8_t> bytes);
    void commit();
    // Removes the temporary file now; the target stays as it was.
    void discard() noexcept;

    // Whether a folder entry is a temporary file of some AtomicFile for target.
    static bool isTemporaryOf(const std::filesystem::path& entryName, const std::filesystem::path& target);

private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
};

// Writes all bytes to an open descriptor, again after an interruption; false with errno
// set on failure (a full disk, the file-size limit).
bool writeAll(int fd, std::span<const std::uint8_t> bytes);

std::vector<std::uint8_t> readData(const std::filesystem::path& file, std::uint64_t maxBytes = defaultReadLimit);
// Without options an existing file is truncated and overwritten in place.
void writeData(std::span<const std::uint8_t> bytes, const std::filesystem::path& file,
               WritingOptions options = WritingOptions::none);

std::string readString(const std::filesystem::path& file, std::uint64_t maxBytes = defaultReadLimit);
void writeString(std::string_view text, const std::filesystem::path& file, WritingOptions options = WritingOptions::atomic);

}  // namespace ns

template <>
struct std::is_error_code_enum<ns::FileReadError> : std::true_type {};
