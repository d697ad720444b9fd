// What tells one state of a file from another without reading it: its device, file
// number, size, modification and change time. An edit in place, a replacement or a new
// modification time changes one of them, also an edit whose modification time was put
// back (touch -r, tools that keep times), since nothing sets the change time back. A
// file that cannot be looked at has the empty stamp.
#pragma once

#include <cstdint>
#include <filesystem>

#include <sys/types.h>

namespace ns {

struct FileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t modifiedNanoseconds = 0;
    std::int64_t changedNanoseconds = 0;

    static FileStamp of(const std::filesystem::path& file);
    bool operator==(const FileStamp&) const = default;
};

}  // namespace ns
