// The table directory of a font file, read the way Core Graphics finds a font's tables
// by tag: a plain sfnt font (TrueType, OpenType, Apple 'true') has one face, a 'ttcf'
// collection one face per entry of its header. Only the directories are read when the
// file is opened; a table's bytes are read from the file when they are asked for.
// Every offset and length is checked against the file's size first, so a malformed
// file is refused with a reason and never makes the reader leave the file or allocate
// more than the file holds.
// Not covered: dfont and Type 1 files, WOFF, table checksums, the font's outlines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace ct {

namespace detail {
class ByteRangeReader;
}

// A table tag packed big-endian: "sbix" is 0x73626978. Shorter tags are padded with spaces.
constexpr std::uint32_t tableTag(const char (&tag)[5]) {
    return std::uint32_t(std::uint8_t(tag[0])) << 24 | std::uint32_t(std::uint8_t(tag[1])) << 16 |
           std::uint32_t(std::uint8_t(tag[2])) << 8 | std::uint32_t(std::uint8_t(tag[3]));
}
// "sbix" for 0x73626978; bytes outside printable ASCII as "?".
std::string tableTagText(std::uint32_t tag);

struct SfntTableRecord {
    std::uint32_t tag = 0;
    std::uint32_t offset = 0;  // from the start of the file
    std::uint32_t length = 0;
};

// One face: its sfnt version and its table records in stored order.
struct SfntFace {
    std::uint32_t sfntVersion = 0;
    std::vector<SfntTableRecord> tables;

    // The first record with the tag.
    const SfntTableRecord* find(std::uint32_t tag) const;
};

class FontFile {
public:
    // The largest number of faces a collection may declare; larger counts are refused
    // as malformed rather than read.
    static constexpr std::uint32_t maxFaces = 4096;

    // Reads the directory; none when the file cannot be read or is no sfnt font, with the
    // reason in `problem`.
    static std::optional<FontFile> open(const std::filesystem::path& file, std::string& problem);
    // The same over bytes already in memory (the directory only; tables are cut from the bytes).
    static std::optional<FontFile> parse(std::span<const std::uint8_t> bytes, std::string& problem);

    const std::filesystem::path& path() const { return path_; }
    bool isCollection() const { return isCollection_; }
    const std::vector<SfntFace>& faces() const { return faces_; }

    // The table's bytes, exactly the table; none when the face has no such table or the
    // file can no longer be read. A face index past the faces stops the process.
    std::optional<std::vector<std::uint8_t>> copyTable(std::size_t faceIndex, std::uint32_t tag) const;

private:
    FontFile() = default;
    static std::optional<FontFile> read(const detail::ByteRangeReader& reader, std::string& problem);

    std::filesystem::path path_;
    std::optional<std::vector<std::uint8_t>> bytes_;  // set when parsed from memory
    bool isCollection_ = false;
    std::vector<SfntFace> faces_;
};

}  // namespace ct
