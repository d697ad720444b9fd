// Mesa's on-disk shader cache, kept from ending the process. Mesa maps the cache's index
// file, made without blocks, into memory and writes into it whenever it caches a newly
// linked program; a page there that the file system cannot back ends the process with
// SIGBUS: at once on a full disk, or later, after the disk filled while the program ran.
// So in main, before any thread starts and so before the first GL context (GTK's for its
// windows, or the Metal stand-in's), the cache is put into the program's own caches
// folder (unless the user chose one) at a bounded size, and turned off for the process,
// with one log line, where its file system cannot take a write: no file can be given
// blocks there, too little room is left, or it copies on write (a rewritten page needs
// new blocks, which nothing can reserve; btrfs, ZFS and bcachefs homes are common, so
// that line is no error). With a context current, every file of the cache is given its
// blocks, so that no later write through the mapping needs new ones.
// Mesa is told only through its documented environment variables; a user's own choice
// to turn the cache off is left alone.
#pragma once

#include "foundation/OSLog.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace ns {

// What a write into a folder's file system would meet.
struct FileSystemRoom {
    std::uint64_t freeBytes = 0;
    // Why no file could be made in the folder and given blocks; empty when one could.
    std::string writeError;
    bool copiesOnWrite = false;

    // Looks: makes the folder when missing, and a file in it that is given a few blocks
    // and removed again.
    static FileSystemRoom of(const std::filesystem::path& folder);
};

class ShaderDiskCache {
public:
    // Below this much free space the cache stays off. Mesa's index alone takes 1.25 MB.
    static constexpr std::uint64_t requiredRoom = 64ull << 20;
    // The cache's largest size in the program's own folder, as Mesa reads it.
    static constexpr const char* ownFolderMaximumSize = "16M";

    struct Plan {
        // The environment variables to set before the first GL context.
        std::map<std::string, std::string> variables;
        // The folder whose files get their blocks once a context is current; none when
        // the cache is off.
        std::optional<std::filesystem::path> folder;
        // Why the cache is off, when this plan turns it off, and how loudly to say so.
        std::optional<std::string> offBecause;
        oslog::Level offLevel = oslog::Level::error;
    };

    // The plan for a process of this environment whose own caches folder is given.
    static Plan plan(const std::map<std::string, std::string>& environment, const std::filesystem::path& ownCaches,
                     const std::function<FileSystemRoom(const std::filesystem::path&)>& probe = FileSystemRoom::of);

    // Once per process, from main before any other thread starts (setenv races with every
    // getenv of other threads), in each program that makes a GL context: plans for this
    // process and puts the plan's variables into its environment.
    static void prepare();
    // With a GL context current (Mesa has then made its index): gives the files of Mesa's
    // own folders (mesa_shader_cache…) in the cache's folder their blocks. Nothing when
    // the cache is off. The Metal stand-in calls it; GTK's windows alone leave the index
    // as Mesa made it.
    static void reserveBlocks();
    // Gives every file below Mesa's own folders in the cache's folder that lacks blocks
    // for its length those blocks, leaving its bytes as they are; other files there are
    // left alone.
    static void reserveBlocks(const std::filesystem::path& cacheFolder);
};

}  // namespace ns
