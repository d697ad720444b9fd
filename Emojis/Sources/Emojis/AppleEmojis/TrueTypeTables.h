// The records of the five colour-emoji font tables the library reads (head, name, maxp,
// post, sbix), the 258 standard Macintosh glyph names, and the error a malformed table
// raises. The readers that make the records are in AppleEmojiFontParsers.h.
#pragma once

#include "QuillmarkAll/grids/IntRanges.h"
#include "QuillmarkAll/os/errors/QmError.h"
#include "foundation/Date.h"

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace emojis {

// A font, or one of its tables, that cannot be read. `table` is the table's tag, or
// "font" for the file as a whole.
class FontTableError : public qm::Error {
public:
    FontTableError(std::string table, std::string message);
    const std::string& table() const { return table_; }
    const std::string& message() const { return message_; }
    std::string typeName() const override { return "FontTableError"; }
    std::string caseText() const override;

private:
    std::string table_;
    std::string message_;
};

struct TtfHeadTable {
    ns::Date modificationDate;
    ns::Date creationDate;
};

struct TtfNameTable {
    std::map<std::string, std::string> dict;

    // The last "; " piece of the unique subfamily identification (else "1800-01-01"),
    // "_", and the version (else "V_UNKNOWN").
    std::string string_date_version() const;
};

struct TtfMaxpTable {
    std::uint16_t numGlyphs = 0;
};

// The standard Macintosh glyph names of the post table, ".notdef" to "dcroat".
const std::vector<std::string>& ttfPostscriptNames();

class TtfPostTable {
public:
    // Builds the name lookup; an index past the stored names names its glyph
    // "_noname_<glyph number>" after an error line. Of two glyphs with one name the
    // first keeps it.
    TtfPostTable(std::vector<std::int64_t> glyphNameIndex, std::vector<std::string> names);

    const std::vector<std::int64_t>& glyphNameIndex() const { return glyphNameIndex_; }
    const std::vector<std::string>& names() const { return names_; }
    const std::unordered_map<std::string, std::int64_t>& lookup_name2glyphNumber() const { return lookup_; }

    std::int64_t numberOfGlyphs() const { return std::int64_t(glyphNameIndex_.size()); }
    // A standard name below 258, else a stored name; none (with an error line) past them.
    std::optional<std::string> nameForNameIndex(std::int64_t index) const;
    // The glyph number must be below numberOfGlyphs.
    std::optional<std::string> nameForGlyphNumber(std::int64_t glyphNumber) const;
    std::optional<std::int64_t> glyphNumberForName(const std::string& name) const;

private:
    std::vector<std::int64_t> glyphNameIndex_;
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::int64_t> lookup_;
};

struct TtfSbixTable {
    struct Strike {
        // Where one glyph's record lies, counted from the start of the sbix table.
        struct GlyphPointer {
            std::int64_t glyphNumber = 0;
            std::int64_t offset = 0;
            std::int64_t length = 0;  // header included; always above 0

            // offset + 8 ..< offset + length: the image bytes. Needs a length of at least 8.
            qm::HalfOpenIntRange rangeInt() const { return {offset + 8, offset + length}; }
            // offset + 4 ..< offset + 8: the graphic-type tag.
            qm::HalfOpenIntRange rangeInt_fourCharCode() const { return {offset + 4, offset + 8}; }
            // Whether the record holds image bytes after its 8-byte header.
            bool hasImageBytes() const { return length > 8; }
            std::string description() const;
            friend bool operator==(const GlyphPointer&, const GlyphPointer&) = default;
        };

        std::uint32_t strikeOffset = 0;
        std::uint16_t ppem = 0;
        std::uint16_t resolution = 0;
        std::vector<std::optional<GlyphPointer>> glyphPointers;

        std::int64_t numGlyphs() const { return std::int64_t(glyphPointers.size()); }
        bool hasGlyph(std::int64_t glyphNumber) const;
        std::optional<GlyphPointer> glyphPointerForGlyphNumber(std::int64_t glyphNumber) const;
        std::vector<GlyphPointer> glyphPointers_nonZeroLength() const;
        std::int64_t totalBytes() const;
        std::string description() const;
    };

    std::uint16_t version = 0;
    std::uint32_t numStrikes = 0;
    std::vector<std::uint32_t> strikeOffsets;
    std::vector<Strike> strikes;

    std::vector<std::int64_t> ppems() const;
};

}  // namespace emojis
