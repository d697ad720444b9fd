/*
 * Takes a file's stamp with one stat call, which follows symbolic links, and folds each timespec
 * into a single nanosecond count for exact comparison.
 */
#include "foundation/FileStamp.h"

#include <sys/stat.h>

namespace ns {

namespace {

std::int64_t nanoseconds(const timespec& time) { return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

}  // namespace

FileStamp FileStamp::of(const std::filesystem::path& file) {
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0) return {};
    return {true, info.st_dev, info.st_ino, info.st_size, nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

}  // namespace ns
