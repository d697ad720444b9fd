/*
 * Reads regular files up to a size cap and writes files either in place or by replacing them
 * whole. AtomicFile is constructed, appended to and then committed: the bytes go to a temporary
 * beside the target, which is renamed over it at the end, and without a commit the destructor
 * removes it. Constructing one also clears away temporaries of processes that are gone. System
 * call failures become FileError with the errno of the failed call, saved before any clean-up can
 * overwrite it.
 */
#include "foundation/DataFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>

namespace fs = std::filesystem;

namespace ns {
namespace {

// Must come directly after the failed call, since a later one may change errno.
std::error_code lastError() { return {errno, std::generic_category()}; }

// Lets the reasons that have no errno value travel as std::error_code beside those that do.
class ReadErrorCategory final : public std::error_category {
public:
    const char* name() const noexcept override { return "ns.FileRead"; }
    std::string message(int code) const override {
        switch (FileReadError(code)) {
            case FileReadError::notRegularFile: return "Not a regular file";
            case FileReadError::tooLarge: return "File larger than allowed";
        }
        return "Unknown read error";
    }
};

// One generator per thread, so no lock is needed. The buffer holds 16 digits and the terminator.
std::string randomHex() {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
    return text;
}

// For "data.json" this is ".data.json.tmp-"; the constructor adds the pid, "-" and random digits.
// The stale sweep and isTemporaryOf() recognise files by the same prefix, so a change here affects
// all three.
std::string temporaryPrefix(const fs::path& target) { return "." + target.filename().string() + ".tmp-"; }

bool processIsGone(long pid) {
    // kill() takes zero and negative numbers as process groups, so they must not reach it.
    if (pid <= 0 || pid == long(::getpid())) return false;
    // Signal 0 only tests for existence. EPERM means the process exists under another user, so
    // ESRCH alone counts as gone.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Splits "4711-ab" into 4711 and "-ab". None without leading digits or when the number overflows,
// and `rest` is then left as it was. A minus sign is accepted, but processIsGone() turns negative
// values down.
std::optional<long> leadingNumber(std::string_view text, std::string_view* rest = nullptr) {
    long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end == text.data()) return std::nullopt;
    if (rest) *rest = text.substr(std::size_t(end - text.data()));
    return value;
}

// Temporary files that writers of target left behind when they were killed: ours by the
// pid in their name, the settings store's earlier "<name>.<pid>.tmp" the same way, and the
// earlier pid-less ".<name>.tmp<digits>" once they are a day old.
void removeStaleTemporaries(const fs::path& folder, const fs::path& target) {
    const std::string name = target.filename().string();
    const std::string ours = temporaryPrefix(target);
    const std::string oldAtomic = "." + name + ".tmp";
    const std::string oldSettings = name + ".";
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // The sweep is optional: a folder that cannot be listed does not stop the write.
    if (ec) return;
    for (const auto& entry : it) {
        const std::string entryName = entry.path().filename().string();
        bool stale = false;
        std::string_view rest;
        // Has to be tested before oldAtomic, which is a prefix of it: there the "-" and pid would
        // be read as a negative number with text left over, and the file would never be removed.
        if (entryName.starts_with(ours)) {
            auto pid = leadingNumber(std::string_view(entryName).substr(ours.size()), &rest);
            stale = pid && rest.starts_with("-") && processIsGone(*pid);
        } else if (entryName.starts_with(oldAtomic)) {
            const auto digits = std::string_view(entryName).substr(oldAtomic.size());
            // All of the remainder must be a number, so ".data.json.tmp12x" is kept.
            if (!digits.empty() && leadingNumber(digits, &rest) && rest.empty()) {
                struct stat info {};
                const auto dayAgo = std::chrono::system_clock::now() - std::chrono::hours(24);
                // lstat looks at the entry itself, so a symbolic link is judged by its own age and
                // not its target's.
                stale = ::lstat(entry.path().c_str(), &info) == 0 &&
                        info.st_mtime < std::chrono::system_clock::to_time_t(dayAgo);
            }
        } else if (entryName.starts_with(oldSettings) && entryName.ends_with(".tmp")) {
            // "data.json.4711.tmp" qualifies once process 4711 is gone; "data.json.old.tmp" has no
            // number and stays.
            auto pid = leadingNumber(std::string_view(entryName).substr(oldSettings.size()), &rest);
            stale = pid && rest == ".tmp" && processIsGone(*pid);
        }
        if (stale) ::unlink(entry.path().c_str());
    }
}

}  // namespace

// write() may take only part of the bytes, so the loop goes on from where it stopped. On false,
// errno still holds the reason, which callers read at once; part of the bytes may already be
// written.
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

const std::error_category& fileReadCategory() {
    // A single instance, because error codes compare their categories by address.
    static const ReadErrorCategory category;
    return category;
}

// Found by std::error_code when a FileReadError is assigned or passed to it, as open() and
// readAll() do.
std::error_code make_error_code(FileReadError e) { return {int(e), fileReadCategory()}; }

// MARK: ReadableFile

ReadableFile ReadableFile::open(const fs::path& file, std::uint64_t maxBytes) {
    // Non-blocking, so that a FIFO or a device in the file's place cannot hang the open.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) throw FileError("read", file, lastError());
    // Asks the open descriptor and not the path, so the checks hold for the very file that is read
    // later, even if the name is given to another.
    struct stat info {};
    std::error_code error;
    if (::fstat(fd, &info) != 0) error = lastError();
    else if (S_ISDIR(info.st_mode)) error = std::make_error_code(std::errc::is_a_directory);
    else if (!S_ISREG(info.st_mode)) error = FileReadError::notRegularFile;
    else if (std::uint64_t(std::max<off_t>(info.st_size, 0)) > maxBytes) error = FileReadError::tooLarge;
    if (error) {
        ::close(fd);
        throw FileError("read", file, error);
    }
    return ReadableFile(file, fd, std::uint64_t(info.st_size), maxBytes);
}

ReadableFile::~ReadableFile() {
    if (fd_ >= 0) ::close(fd_);
}

ReadableFile::ReadableFile(ReadableFile&& other) noexcept
    : file_(std::move(other.file_)), fd_(other.fd_), size_(other.size_), maxBytes_(other.maxBytes_) {
    // Leaves the source without a descriptor, so that only one of the two closes it.
    other.fd_ = -1;
}

// Advances the descriptor's own position, so a second call starts where the first ended. read()
// uses pread and neither depends on that position nor moves it.
std::vector<std::uint8_t> ReadableFile::readAll() {
    std::vector<std::uint8_t> bytes;
    // Only a hint: the file may grow or shrink after it was opened, and the loop reads until its
    // actual end.
    bytes.reserve(std::size_t(size_));
    std::uint8_t chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError("read", file_, lastError());
        }
        if (n == 0) break;
        // The check in open() saw the size at that moment; this one catches a file that has grown
        // since.
        if (bytes.size() + std::size_t(n) > maxBytes_) throw FileError("read", file_, FileReadError::tooLarge);
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

std::vector<std::uint8_t> ReadableFile::read(std::uint64_t offset, std::uint64_t length) const {
    // Written as a subtraction so that offset + length cannot wrap. With size 100 and offset 90, a
    // length of 20 exceeds the 10 left and throws.
    if (offset > size_ || length > size_ - offset) throw FileError("read", file_, std::make_error_code(std::errc::result_out_of_range));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pread(fd_, bytes.data() + done, bytes.size() - done, off_t(offset + done));
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError("read", file_, lastError());
        }
        // The file became shorter after opening. The result is then shorter than asked for, so
        // callers that need every byte must check its size.
        if (n == 0) break;
        done += std::size_t(n);
    }
    bytes.resize(done);
    return bytes;
}

// MARK: AtomicFile

AtomicFile::AtomicFile(fs::path target, mode_t mode) : target_(std::move(target)) {
    // The temporary shares the target's folder because rename() cannot cross file systems.
    const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    removeStaleTemporaries(folder, target_);
    // The random part keeps the name from being guessed and planted beforehand; O_EXCL and
    // O_NOFOLLOW refuse whatever was planted anyway.
    for (int attempt = 0; attempt < 8 && fd_ < 0; ++attempt) {
        temporary_ = folder / (temporaryPrefix(target_) + std::to_string(::getpid()) + "-" + randomHex());
        fd_ = ::open(temporary_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        // Only a name already taken is worth another try with new random digits; other errors
        // would repeat.
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        const auto error = lastError();
        temporary_.clear();
        throw FileError("written", target_, error);
    }
}

AtomicFile::~AtomicFile() { discard(); }

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : target_(std::move(other.target_)), temporary_(std::move(other.temporary_)), fd_(other.fd_) {
    other.fd_ = -1;
    // A moved-from path has no guaranteed content; if the name stayed, the other object's
    // destructor would delete the file now owned here.
    other.temporary_.clear();
}

void AtomicFile::append(std::span<const std::uint8_t> bytes) {
    // There is no descriptor after a commit, a failed append or a move, so such an object takes no
    // more bytes.
    if (fd_ < 0) throw FileError("written", target_, std::make_error_code(std::errc::bad_file_descriptor));
    if (!writeAll(fd_, bytes)) {
        const auto error = lastError();
        discard();
        throw FileError("written", target_, error);
    }
}

void AtomicFile::commit() {
    if (fd_ < 0) throw FileError("written", target_, std::make_error_code(std::errc::bad_file_descriptor));
    std::error_code error;
    // The contents must reach the disk before the rename, or a crash could leave the target's name
    // on incomplete data.
    if (::fsync(fd_) != 0) error = lastError();
    const int fd = fd_;
    // Given up before close(), even if that fails: a second close in discard() could hit a
    // descriptor that another thread has just been given the same number for.
    fd_ = -1;
    if (::close(fd) != 0 && !error) error = lastError();
    // Replaces the target in one step, so other processes find either the old file or the complete
    // new one.
    if (!error && ::rename(temporary_.c_str(), target_.c_str()) != 0) error = lastError();
    if (error) {
        discard();
        throw FileError("written", target_, error);
    }
    // The temporary name no longer exists; clearing it keeps the destructor from unlinking
    // anything.
    temporary_.clear();
    // The rename itself reaches the disk with the folder.
    const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    // Failures from here on are not reported, as the target has already been replaced.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

// Resets both fields, so calling it again, or after a successful commit, does nothing.
void AtomicFile::discard() noexcept {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool AtomicFile::isTemporaryOf(const fs::path& entryName, const fs::path& target) {
    // Compares names only, ignoring folders, and does not match the two older forms that the sweep
    // knows.
    return entryName.filename().string().starts_with(temporaryPrefix(target));
}

// MARK: Whole files

std::vector<std::uint8_t> readData(const fs::path& file, std::uint64_t maxBytes) {
    return ReadableFile::open(file, maxBytes).readAll();
}

void writeData(std::span<const std::uint8_t> bytes, const fs::path& file, WritingOptions options) {
    if (options == WritingOptions::none) {
        // Truncates the existing file in place, so a failure halfway leaves it partly written.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw FileError("written", file, lastError());
        const bool ok = writeAll(fd, bytes);
        const std::error_code writeError = ok ? std::error_code{} : lastError();
        // A failed close() is reported only if the writing went well; otherwise the earlier write
        // error is the one thrown.
        if (::close(fd) != 0 && ok) throw FileError("written", file, lastError());
        if (!ok) throw FileError("written", file, writeError);
        return;
    }
    // If append() or commit() throws, the temporary is removed and the target keeps its old
    // contents.
    AtomicFile out(file);
    out.append(bytes);
    out.commit();
}

std::string readString(const fs::path& file, std::uint64_t maxBytes) {
    const auto bytes = readData(file, maxBytes);
    // Bytes are taken over as they are, with no check of the text's encoding.
    return std::string(bytes.begin(), bytes.end());
}

void writeString(std::string_view text, const fs::path& file, WritingOptions options) {
    writeData(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), file, options);
}

}  // namespace ns
