// The mode code that the processes of one activation share under "All displays the
// same": a daemon such as XScreenSaver starts one hack process per monitor, and each
// process has its own coordinator. The main display's process writes the code it draws
// into one small file per X display under $XDG_RUNTIME_DIR/blinkvista (atomically, with
// its process id); the others read it at start and follow it through a directory
// monitor. A file whose writer has ended counts as none. Sessions started without a
// login manager have no runtime folder: the user's private folder in the machine's
// temporary folder stands in for it.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qm {
class DirectoryMonitor;
}

namespace saver {

class SharedModeFile {
public:
    // $XDG_RUNTIME_DIR/blinkvista, made if need be and closed to others; none, with a log
    // line, when it is a link, no folder or another user's. Without an absolute
    // XDG_RUNTIME_DIR the private fallbackFolder, made if need be; none when that folder
    // is not safely the user's.
    static std::optional<std::filesystem::path> folderFromEnvironment();
    // blinkvista-UID in TMPDIR when that is absolute, else in /tmp: on the machine's own
    // disk, as the processes and the process ids in the file are, and emptied at boot
    // as a runtime folder is.
    static std::filesystem::path fallbackFolder(const char* temporaryFolder, unsigned uid);
    // Makes the folder with mode 0700 when it is not there. True when it is a folder of
    // this user, not a link and closed to everyone else; otherwise false with a log line.
    static bool usablePrivateFolder(const std::filesystem::path& folder);
    // The file of an X display in the folder. The display's name keeps its letters,
    // digits, '.' and '-'; every other character becomes '_' and it is cut at 64.
    static std::filesystem::path fileFor(const std::filesystem::path& folder, const std::string& xDisplay);

    explicit SharedModeFile(std::filesystem::path file);
    ~SharedModeFile();
    SharedModeFile(const SharedModeFile&) = delete;
    SharedModeFile& operator=(const SharedModeFile&) = delete;

    const std::filesystem::path& file() const { return file_; }

    // Writes this process's id, a count of its publications and the code ("PID N CODE"),
    // replacing the file at once: the same code published again is a new change too.
    // False, with a log line, when the folder is a link, no folder or another user's, or
    // the file cannot be written; the folder is made if need be and closed to others.
    bool publish(const std::string& code);
    struct Publication {
        std::string code;
        long pid = 0;
        long serial = 0;
        friend bool operator==(const Publication&, const Publication&) = default;
    };
    // The file's publication while the process that wrote it runs; none when there is
    // no file, it is not "PID N CODE" with a plain code, or its writer has ended.
    std::optional<Publication> readPublication() const;
    std::optional<std::string> read() const;
    // From now on, on the main queue: the code each time the folder changes and the
    // file holds a publication other than the last one given.
    // A folder that is a link, no folder or another user's is not followed.
    void follow(std::function<void(const std::string& code)> onCode);
    // Removes the file when this process wrote it.
    void withdraw();
    // withdraw() of the file this process published last, if any; for the end of a run.
    static void withdrawPublished();

private:
    struct Follower;

    std::filesystem::path file_;
    long serial_ = 0;
    std::shared_ptr<Follower> follower_;
    std::shared_ptr<qm::DirectoryMonitor> monitor_;
};

}  // namespace saver
