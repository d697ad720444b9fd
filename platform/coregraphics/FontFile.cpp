/*
 * Reads the table directory of a font, a single sfnt face or a 'ttcf' collection, through a range
 * reader over a file or over memory. open and parse build the reader and hand it to read, which
 * examines the first 12 bytes and calls readFace for each face. copyTable later makes a fresh
 * reader and cuts out one table by its stored offset and length. Malformed input comes back as an
 * empty optional with a reason in problem. The byte helpers do no bounds checks, so a range must
 * be read successfully before it is decoded.
 */
#include "coregraphics/FontFile.h"

#include "foundation/DataFiles.h"
#include "foundation/Fatal.h"

#include <fmt/format.h>

#include <cstdio>
#include <memory>

namespace ct {

namespace detail {

// Font files are read by ranges, so only a size no font has is refused.
constexpr std::uint64_t fontReadLimit = 4ull << 30;

// Reads byte ranges of a font, refusing any range that does not lie within it.
class ByteRangeReader {
public:
    virtual ~ByteRangeReader() = default;
    virtual std::uint64_t size() const = 0;
    // The bytes at [offset, offset + length), or none when they do not all lie within.
    virtual std::optional<std::vector<std::uint8_t>> read(std::uint64_t offset, std::uint64_t length) const = 0;

protected:
    bool contains(std::uint64_t offset, std::uint64_t length) const {
        // Subtracts instead of adding, because offset + length could wrap around; the first test
        // keeps the subtraction from going below zero. With size 100, offset 90 and length 20, 20
        // <= 10 fails. An empty range at the very end is accepted.
        return offset <= size() && length <= size() - offset;
    }
};

namespace {

class FileRangeReader final : public ByteRangeReader {
public:
    // Every read goes through the one descriptor opened for the whole parse.
    explicit FileRangeReader(ns::ReadableFile file) : file_(std::move(file)) {}
    std::uint64_t size() const override { return file_.size(); }
    std::optional<std::vector<std::uint8_t>> read(std::uint64_t offset, std::uint64_t length) const override {
        if (!contains(offset, length)) return std::nullopt;
        try {
            auto bytes = file_.read(offset, length);
            // A short result counts as a failure, so callers may index up to the length they asked
            // for.
            if (bytes.size() != length) return std::nullopt;
            return bytes;
        } catch (const ns::FileError&) {
            return std::nullopt;
        }
    }

private:
    ns::ReadableFile file_;
};

class MemoryRangeReader final : public ByteRangeReader {
public:
    explicit MemoryRangeReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::uint64_t size() const override { return bytes_.size(); }
    std::optional<std::vector<std::uint8_t>> read(std::uint64_t offset, std::uint64_t length) const override {
        if (!contains(offset, length)) return std::nullopt;
        // The casts cannot truncate: contains has shown that both values fit within the span's own
        // size.
        auto part = bytes_.subspan(std::size_t(offset), std::size_t(length));
        return std::vector<std::uint8_t>(part.begin(), part.end());
    }

private:
    // Not owned: the bytes must outlive the reader.
    std::span<const std::uint8_t> bytes_;
};

}  // namespace
}  // namespace detail

namespace {

// Big-endian, so the bytes 01 02 give 258. The caller must make sure that o + 1 is a valid index.
std::uint16_t u16At(const std::vector<std::uint8_t>& b, std::size_t o) { return std::uint16_t(b[o] << 8 | b[o + 1]); }
std::uint32_t u32At(const std::vector<std::uint8_t>& b, std::size_t o) {
    // The casts come before the shifts because a byte promotes to signed int, and 0x80 or more
    // shifted by 24 would reach its sign bit.
    return std::uint32_t(b[o]) << 24 | std::uint32_t(b[o + 1]) << 16 | std::uint32_t(b[o + 2]) << 8 | b[o + 3];
}

bool isSfntVersion(std::uint32_t v) {
    // 'ttcf' is not accepted here, so an entry of a collection cannot itself be a collection.
    return v == 0x00010000 || v == tableTag("true") || v == tableTag("OTTO");
}

// The face whose offset table starts at `at`; none with the reason otherwise.
std::optional<SfntFace> readFace(const detail::ByteRangeReader& reader, std::uint64_t at, std::string& problem) {
    auto header = reader.read(at, 12);
    if (!header) {
        problem = fmt::format("the face directory at offset {} lies beyond the end of the file", at);
        return std::nullopt;
    }
    SfntFace face;
    face.sfntVersion = u32At(*header, 0);
    if (!isSfntVersion(face.sfntVersion)) {
        problem = fmt::format("unknown sfnt version 0x{:08X} at offset {}", face.sfntVersion, at);
        return std::nullopt;
    }
    const std::uint16_t numTables = u16At(*header, 4);
    // The 16-bit count bounds this read to 65535 * 16 bytes. A count of 0 reads an empty range and
    // gives a face without tables.
    auto records = reader.read(at + 12, std::uint64_t(numTables) * 16);
    if (!records) {
        problem = fmt::format("the {} table records at offset {} run past the end of the file", numTables, at);
        return std::nullopt;
    }
    face.tables.reserve(numTables);
    for (std::size_t i = 0; i < numTables; ++i) {
        // Each record is 16 bytes; the checksum at byte 4 is skipped.
        SfntTableRecord r{u32At(*records, 16 * i), u32At(*records, 16 * i + 8), u32At(*records, 16 * i + 12)};
        // Widened to 64 bits before adding: in 32 bits, 0xFFFFFFF0 + 0x20 would wrap to 0x10 and
        // pass. Table offsets count from the start of the file even inside a collection, so `at`
        // is not added.
        if (std::uint64_t(r.offset) + r.length > reader.size()) {
            problem = fmt::format("table '{}' ({} bytes at offset {}) runs past the end of the file",
                                  tableTagText(r.tag), r.length, r.offset);
            return std::nullopt;
        }
        face.tables.push_back(r);
    }
    return face;
}

}  // namespace

std::string tableTagText(std::uint32_t tag) {
    std::string out;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = char((tag >> shift) & 0xFF);
        out += (c >= 0x20 && c < 0x7F) ? c : '?';
    }
    return out;
}

// Scans linearly, so the records need not be sorted. The pointer refers into tables and is valid
// only while that vector stays unchanged.
const SfntTableRecord* SfntFace::find(std::uint32_t tag) const {
    for (const auto& r : tables)
        if (r.tag == tag) return &r;
    return nullptr;
}

std::optional<FontFile> FontFile::read(const detail::ByteRangeReader& reader, std::string& problem) {
    // 12 bytes cover the fixed part of both header kinds; for a plain font, readFace reads them
    // again.
    auto head = reader.read(0, 12);
    if (!head) {
        problem = fmt::format("only {} bytes, too short for a font", reader.size());
        return std::nullopt;
    }
    FontFile file;
    const std::uint32_t first = u32At(*head, 0);
    if (first == tableTag("ttcf")) {
        file.isCollection_ = true;
        const std::uint32_t numFonts = u32At(*head, 8);
        // Checked before the offsets are read, which limits that read to 4096 * 4 bytes.
        if (numFonts == 0 || numFonts > maxFaces) {
            problem = fmt::format("a collection of {} fonts", numFonts);
            return std::nullopt;
        }
        auto offsets = reader.read(12, std::uint64_t(numFonts) * 4);
        if (!offsets) {
            problem = fmt::format("the offsets of {} fonts run past the end of the file", numFonts);
            return std::nullopt;
        }
        for (std::uint32_t i = 0; i < numFonts; ++i) {
            auto face = readFace(reader, u32At(*offsets, 4 * i), problem);
            if (!face) {
                // The new text is fully built before it replaces problem, so the reason from
                // readFace survives as its tail. One bad face refuses the whole collection.
                problem = fmt::format("font {} of the collection: {}", i, problem);
                return std::nullopt;
            }
            file.faces_.push_back(std::move(*face));
        }
    } else if (isSfntVersion(first)) {
        auto face = readFace(reader, 0, problem);
        if (!face) return std::nullopt;
        file.faces_.push_back(std::move(*face));
    } else {
        problem = fmt::format("not a font file (it begins with 0x{:08X})", first);
        return std::nullopt;
    }
    return file;
}

std::optional<FontFile> FontFile::open(const std::filesystem::path& path, std::string& problem) {
    // An optional lets the reader be built inside the try block and still be used after it.
    std::optional<detail::FileRangeReader> reader;
    try {
        reader.emplace(ns::ReadableFile::open(path, detail::fontReadLimit));
    } catch (const ns::FileError& e) {
        problem = e.code().message();
        return std::nullopt;
    }
    auto file = read(*reader, problem);
    // Kept because copyTable opens the file again by this path.
    if (file) file->path_ = path;
    return file;
}

std::optional<FontFile> FontFile::parse(std::span<const std::uint8_t> bytes, std::string& problem) {
    detail::MemoryRangeReader reader(bytes);
    auto file = read(reader, problem);
    // Copied only once the directory is accepted; afterwards the caller's buffer is no longer
    // needed. Having bytes_ set is also what makes copyTable read from memory.
    if (file) file->bytes_ = std::vector<std::uint8_t>(bytes.begin(), bytes.end());
    return file;
}

std::optional<std::vector<std::uint8_t>> FontFile::copyTable(std::size_t faceIndex, std::uint32_t tag) const {
    qm::precondition(faceIndex < faces_.size(), "Font face index out of range");
    const SfntTableRecord* record = faces_[faceIndex].find(tag);
    if (!record) return std::nullopt;
    if (bytes_) return detail::MemoryRangeReader(*bytes_).read(record->offset, record->length);
    try {
        // The file is opened anew, so the range is checked against its current size; a file that
        // no longer reaches that far gives none.
        return detail::FileRangeReader(ns::ReadableFile::open(path_, detail::fontReadLimit))
            .read(record->offset, record->length);
    } catch (const ns::FileError&) {
        return std::nullopt;
    }
}

}  // namespace ct
