// What the library takes from the colour-emoji font: its parsed tables and the raw bytes
// of its sbix table, from which a glyph's PNG image is cut on request. Copies share the
// tables and bytes. `AppleEmojiFontParsers::process` reads one from a font descriptor.
#pragma once

#include "Emojis/AppleEmojis/TrueTypeTables.h"
#include "coregraphics/FontDescriptor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace emojis {

class AppleColorEmojis {
public:
    using GlyphPointer = TtfSbixTable::Strike::GlyphPointer;
    using Bytes = std::vector<std::uint8_t>;

    AppleColorEmojis(ns::Date modificationDate, TtfNameTable nameTable, std::int64_t numGlyphs, TtfSbixTable sbix,
                     Bytes sbixData, TtfPostTable post);

    const ns::Date& modificationDate() const { return d_->modificationDate; }
    std::int64_t numGlyphs() const { return d_->numGlyphs; }
    const TtfNameTable& nameTable() const { return d_->nameTable; }
    const TtfSbixTable& sbix() const { return d_->sbix; }
    std::span<const std::uint8_t> sbixData() const { return d_->sbixData; }
    const TtfPostTable& post() const { return d_->post; }
    // The stored post names whose glyph has a pointer in the first strike, in stored order.
    const std::vector<std::string>& post_names_thatHaveImage() const { return d_->namesWithImage; }

    std::int64_t numGlyphs_withImage() const { return std::int64_t(d_->namesWithImage.size()); }
    std::vector<std::int64_t> ppems() const { return d_->sbix.ppems(); }
    std::int64_t sbixData_count() const { return std::int64_t(d_->sbixData.size()); }
    const std::vector<std::string>& post_names() const { return d_->post.names(); }

    // The record's bytes after its 8-byte header, whatever its graphic type. None when the
    // record is shorter than its header or does not lie within the sbix bytes: such a
    // glyph has no image in its strike.
    std::optional<Bytes> dataFor(const GlyphPointer& gp) const;
    // The glyph's image in the first strike of that ppem; none with an error line on a miss.
    std::optional<Bytes> dataFor(std::int64_t forPpem, std::int64_t atGlyphNumber) const;
    std::optional<Bytes> dataFor(std::int64_t ppem, const std::string& andName) const;

    // A table of every glyph of the largest strike, on standard output.
    void printAnalysis() const;

private:
    struct Data {
        ns::Date modificationDate;
        std::int64_t numGlyphs;
        TtfNameTable nameTable;
        TtfSbixTable sbix;
        Bytes sbixData;
        TtfPostTable post;
        std::vector<std::string> namesWithImage;
    };
    std::shared_ptr<const Data> d_;
};

namespace AppleEmojiFontParsers {

// Opens the descriptor's font and reads its head, name, maxp, post and sbix tables.
// Throws FontTableError when the font cannot be found or read, has no sbix table
// ("not an sbix font"), lacks another of the tables, or has a malformed one.
AppleColorEmojis process(const ct::FontDescriptor& fontDescriptor);
// The same over one face of a font file already open.
AppleColorEmojis process(const ct::GraphicsFont& font);

}  // namespace AppleEmojiFontParsers

}  // namespace emojis
