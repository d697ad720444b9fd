/*
 * Checks how the shader cache is planned, how its file system is probed and how its files get disk
 * blocks. The plan is tested as a pure decision: an environment and a probe lambda go in, and the
 * variables to set, the folder to guard and any reason for staying off come out. The probe and the
 * reservation work on real files in temporary folders, so they depend on the file system below.
 * For the reservation, blocks are measured before and after, since a sparse file and a filled one
 * have the same length.
 */
#include "appkit/ShaderDiskCache.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using ns::FileSystemRoom;
using ns::ShaderDiskCache;
namespace fs = std::filesystem;

namespace {

// 10 GiB, far above the 64 MB limit, so that a row with this room can only be off for another
// reason.
constexpr std::uint64_t plenty = 10ull << 30;

// What the process sets for Mesa, and which folder it guards, for an environment and what
// the probe of the cache's file system finds there (a stand-in for a full or odd disk).
TEST(ShaderDiskCacheTest, plansTheCacheFromTheEnvironmentAndTheRoomOfItsFileSystem) {
    using Variables = std::map<std::string, std::string>;
    const fs::path own = "/caches/eu.blinkvista.Blinkvista/mesa", chosen = "/elsewhere/shaders";
    // One row is an environment and a probe result, followed by the plan they must give. A
    // `probed` of `nullopt` means that the probe must not be called at all.
    struct Case {
        const char* name;
        Variables environment;
        FileSystemRoom room;
        Variables variables;
        std::optional<fs::path> guarded;
        std::string offBecause;  // empty: on
        std::optional<fs::path> probed;
        // Compared only where the plan is off with a reason. Errors are the default here; the
        // copy-on-write row expects a milder level, as nothing has failed there.
        oslog::Level offLevel = oslog::Level::error;
    };
    // What the plan sets when the user has set nothing. A variable the user did set is left out:
    // with a size of "1G" only the folder remains, and with a folder of the user's neither is set.
    const Variables ownFolder{{"MESA_SHADER_CACHE_DIR", own.string()}, {"MESA_SHADER_CACHE_MAX_SIZE", "16M"}};
    const Variables off{{"MESA_SHADER_CACHE_DISABLE", "true"}};
    // The limit is tested on both sides: 64 << 20 bytes is enough, and one byte less is too little
    // and reads as 63 MB, since the number is rounded down. A write error counts before the free
    // space, as the read-only row has plenty of room. When the user turns the cache off, under
    // either name, nothing is set, guarded or probed.
    const Case cases[] = {
        {"a user's environment", {}, {plenty, "", false}, ownFolder, own, "", own},
        {"turned off by the user", {{"MESA_SHADER_CACHE_DISABLE", "TRUE"}}, {}, {}, std::nullopt, "", std::nullopt},
        {"turned off by the older name", {{"MESA_GLSL_CACHE_DISABLE", "1"}}, {}, {}, std::nullopt, "", std::nullopt},
        {"turned on by the user", {{"MESA_SHADER_CACHE_DISABLE", "false"}}, {plenty, "", false}, ownFolder, own, "", own},
        {"a folder of the user's", {{"MESA_SHADER_CACHE_DIR", chosen.string()}}, {plenty, "", false}, {}, chosen, "",
         chosen},
        {"a size of the user's", {{"MESA_SHADER_CACHE_MAX_SIZE", "1G"}}, {plenty, "", false},
         {{"MESA_SHADER_CACHE_DIR", own.string()}}, own, "", own},
        {"a full disk", {}, {0, "No space left on device", false}, off, std::nullopt,
         own.string() + " cannot take a write (No space left on device)", own},
        {"a full disk in the user's folder", {{"MESA_SHADER_CACHE_DIR", chosen.string()}},
         {plenty, "Read-only file system", false}, off, std::nullopt,
         chosen.string() + " cannot take a write (Read-only file system)", chosen},
        {"little room", {}, {(64ull << 20) - 1, "", false}, off, std::nullopt,
         "the file system of " + own.string() + " has 63 MB free, less than 64 MB", own},
        {"just enough room", {}, {64ull << 20, "", false}, ownFolder, own, "", own},
        {"a file system that copies on write", {}, {plenty, "", true}, off, std::nullopt,
         "the file system of " + own.string() + " copies on write, so the blocks of the cache's mapped index cannot be "
         "reserved", own, oslog::Level::defaultLevel},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so it stays `nullopt` when the plan decides without probing.
        std::optional<fs::path> probed;
        // Stands for the disk: it notes which folder was asked about and answers with the row's
        // room, without touching a file.
        const auto plan = ShaderDiskCache::plan(c.environment, own, [&](const fs::path& folder) {
            probed = folder;
            return c.room;
        });
        EXPECT_EQ(plan.variables, c.variables);
        EXPECT_EQ(plan.folder, c.guarded);
        EXPECT_EQ(plan.offBecause.value_or(""), c.offBecause);
        EXPECT_EQ(probed, c.probed);
        if (plan.offBecause) {
            EXPECT_EQ(plan.offLevel, c.offLevel);
        }
    }
}

// The probe writes for real: it makes the folder, finds room, and leaves no file behind;
// where no folder can be made it says why.
TEST(ShaderDiskCacheTest, probesAFileSystemByWritingToIt) {
    bvtest::TempDir dir;
    // Neither level exists yet, so the probe has to make both.
    const auto room = FileSystemRoom::of(dir / "new" / "mesa");
    EXPECT_EQ(room.writeError, "");
    EXPECT_GT(room.freeBytes, 0u);
    EXPECT_TRUE(fs::is_directory(dir / "new" / "mesa"));
    EXPECT_TRUE(fs::is_empty(dir / "new" / "mesa"));

    bvtest::writeFile(dir / "file", "a file where a folder should be");
    // A regular file cannot have a folder below it. The wording comes from the system, so only the
    // presence of an error is checked.
    EXPECT_NE(FileSystemRoom::of(dir / "file" / "mesa").writeError, "");
}

// Files made at their length without blocks (as Mesa makes its index) get them in Mesa's
// own folders and keep their bytes; written files, and other programs' files in a cache
// folder the user chose, are left as they are.
TEST(ShaderDiskCacheTest, givesTheFilesOfMesasFoldersTheirBlocks) {
    // `sparse` says how the file is made, `reserved` whether it must have all its blocks
    // afterwards.
    struct Case {
        const char* name;
        fs::path file;
        bool sparse;
        bool reserved;
    };
    // The last name begins like one of Mesa's folders but is a file beside them; a match by prefix
    // alone would take it in wrongly.
    const Case cases[] = {
        {"Mesa's index", "mesa_shader_cache_db/index", true, true},
        {"Mesa's entry in a folder of its own", "mesa_shader_cache/ab/entry", true, true},
        {"a written entry of Mesa's", "mesa_shader_cache/cd/entry", false, false},
        {"a stranger's sparse file beside Mesa's folder", "other-program/index", true, false},
        {"a stranger's sparse file in the folder itself", "mesa_shader_cache.old", true, false},
    };
    bvtest::TempDir dir;
    // Beyond 700003, so that the key written at 700000 lies inside the file and does not lengthen
    // it.
    const off_t length = 1310728;
    const auto blocks = [](const fs::path& file) {
        struct stat info {};
        ::stat(file.c_str(), &info);
        // `st_blocks` counts units of 512 bytes, whatever block size the file system uses.
        return std::uint64_t(info.st_blocks) * 512;
    };
    std::map<fs::path, std::uint64_t> blocksBefore;
    for (const auto& c : cases) {
        const auto file = dir.path() / c.file;
        if (c.sparse) {
            fs::create_directories(file.parent_path());
            const int fd = ::open(file.c_str(), O_RDWR | O_CREAT, 0644);
            ASSERT_GE(fd, 0);
            // Sets the length without writing, which leaves a hole where the file system supports
            // one.
            ASSERT_EQ(::ftruncate(fd, length), 0);
            // Fills only the blocks around the offset. The bytes later show whether the
            // reservation kept what was there.
            ASSERT_EQ(::pwrite(fd, "key", 3, 700000), 3);
            ::close(fd);
            // The precondition of the test: if the file already had its blocks, the check after
            // the reservation would prove nothing.
            ASSERT_LT(blocks(file), std::uint64_t(length)) << c.name;
        } else {
            bvtest::writeFile(file, std::string(10000, 'x'));
        }
        blocksBefore[c.file] = blocks(file);
    }

    // One call on the root; it has to find Mesa's folders below it and pass over the rest.
    ShaderDiskCache::reserveBlocks(dir.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir.path() / c.file;
        // At least the length, as space is given in whole blocks. Files that are not reserved must
        // have exactly the blocks they had.
        if (c.reserved) EXPECT_GE(blocks(file), std::uint64_t(length));
        else EXPECT_EQ(blocks(file), blocksBefore[c.file]);
        if (!c.sparse) continue;
        EXPECT_EQ(fs::file_size(file), std::uintmax_t(length));
        const auto bytes = bvtest::readFile(file);
        EXPECT_EQ(bytes.substr(700000, 3), "key");
        // Everything before the key still reads as zeros, so the new blocks brought no other bytes
        // into the file.
        EXPECT_EQ(bytes.find_first_not_of('\0'), 700000u);
    }
}

}  // namespace
