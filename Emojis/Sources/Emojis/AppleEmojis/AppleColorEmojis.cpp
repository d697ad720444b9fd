/*
 * Keeps the parsed tables of a colour-emoji font together with its raw sbix bytes and cuts single
 * images out of them. The process functions open a font, check that it has an sbix table, run the
 * table parsers and build the object; a failure there throws. The image look-ups narrow step by
 * step, from glyph name to glyph number to a strike's slot to a byte range, and a miss on the way
 * yields an empty optional. The tables are constant once built and shared by all copies.
 */
#include "Emojis/AppleEmojis/AppleColorEmojis.h"

#include "Emojis/AppleEmojis/AppleEmojiFontParsers.h"
#include "Emojis/AppleEmojis/CTFontDescriptor+AppleColorEmoji.h"
#include "QuillmarkAll/os/console/QuilTable.h"
#include "foundation/OSLog.h"
#include "text/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdio>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "AppleColorEmojis");
    return instance;
}

// The process functions log under the parsers' category, although they stand in this file.
const oslog::Logger& parsersLogger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "AppleEmojiFontParsers");
    return instance;
}

// Only the first strike decides. A glyph that has a pointer in a later strike alone is left out,
// and so gets no eid from its name in the bridge. A font without strikes gives an empty list.
std::vector<std::string> namesWithImage(const TtfPostTable& post, const TtfSbixTable& sbix) {
    std::vector<std::string> out;
    if (sbix.strikes.empty()) return out;
    const auto& first = sbix.strikes.front();
    for (const auto& name : post.names())
        if (auto g = post.glyphNumberForName(name); g && first.hasGlyph(*g)) out.push_back(name);
    return out;
}

}  // namespace

AppleColorEmojis::AppleColorEmojis(ns::Date modificationDate, TtfNameTable nameTable, std::int64_t numGlyphs,
                                   TtfSbixTable sbix, Bytes sbixData, TtfPostTable post) {
    // Must come before the moves below, because it reads post and sbix, which are handed over
    // there.
    auto names = namesWithImage(post, sbix);
    d_ = std::make_shared<const Data>(Data{modificationDate, numGlyphs, std::move(nameTable), std::move(sbix),
                                           std::move(sbixData), std::move(post), std::move(names)});
}

std::optional<AppleColorEmojis::Bytes> AppleColorEmojis::dataFor(const GlyphPointer& gp) const {
    const auto size = std::int64_t(d_->sbixData.size());
    // Comparing the length with what remains after the offset avoids a sum that could overflow.
    // With 100 bytes and offset 90 a length of 10 passes and 11 does not; the test of the offset
    // before it keeps the remainder from going negative.
    if (gp.length < 8 || gp.offset < 0 || gp.offset > size || gp.length > size - gp.offset) return std::nullopt;
    const auto range = gp.rangeInt();
    return Bytes(d_->sbixData.begin() + range.lowerBound(), d_->sbixData.begin() + range.upperBound());
}

// Finds the strike, then the glyph's slot, then the bytes. Each miss has its own log line, so the
// log tells a wrong ppem from a bad glyph number, an empty slot or a record without an image.
std::optional<AppleColorEmojis::Bytes> AppleColorEmojis::dataFor(std::int64_t forPpem, std::int64_t atGlyphNumber) const {
    const auto& strikes = d_->sbix.strikes;
    auto strike = std::find_if(strikes.begin(), strikes.end(), [&](const auto& s) { return s.ppem == forPpem; });
    if (strike == strikes.end()) {
        logger().error("No strike with ppem %ld found.", forPpem);
        return std::nullopt;
    }
    // Must precede the cast to size_t below, which would turn -1 into a huge index.
    if (atGlyphNumber < 0 || atGlyphNumber >= strike->numGlyphs()) {
        logger().error("Index %ld out of bounds.", atGlyphNumber);
        return std::nullopt;
    }
    const auto& slot = strike->glyphPointers[std::size_t(atGlyphNumber)];
    if (!slot) {
        logger().error("Index %ld in %ld: Glyph empty.", atGlyphNumber, forPpem);
        return std::nullopt;
    }
    auto data = dataFor(*slot);
    if (!data) logger().error("Index %ld in %ld: Glyph record of %ld bytes has no image.", atGlyphNumber, forPpem, slot->length);
    return data;
}

// The name is looked up first, so an unknown name is reported as such even when the ppem has no
// strike either.
std::optional<AppleColorEmojis::Bytes> AppleColorEmojis::dataFor(std::int64_t ppem, const std::string& andName) const {
    if (auto g = d_->post.glyphNumberForName(andName)) return dataFor(ppem, *g);
    logger().error("Cannot lookup index for name \"%{public}s\".", andName);
    return std::nullopt;
}

void AppleColorEmojis::printAnalysis() const {
    const TtfSbixTable::Strike* largest = nullptr;
    // The strict comparison keeps the first of two strikes with the same ppem; without strikes
    // largest stays null and the pointer column reads nil.
    for (const auto& s : d_->sbix.strikes)
        if (!largest || s.ppem > largest->ppem) largest = &s;
    qm::QuilTable table(std::vector<std::string>{"#Glyph", "Name Index", "Name", "Glyph Pointer"},
                        fmt::format("List of {} Glyphs", d_->numGlyphs));
    const auto& index = d_->post.glyphNameIndex();
    for (std::int64_t g = 0; g < d_->numGlyphs; ++g) {
        std::string nameIndex = "nil", name = "nil", pointer = "nil";
        // The glyph count comes from maxp while this index comes from post, and the two can differ
        // in length. Glyphs past the end of the index are listed with nil.
        if (g < std::int64_t(index.size())) {
            nameIndex = std::to_string(index[std::size_t(g)]);
            name = d_->post.nameForNameIndex(index[std::size_t(g)]).value_or("nil");
        }
        if (largest)
            if (auto p = largest->glyphPointerForGlyphNumber(g)) pointer = p->description();
        table.addRow({std::to_string(g), nameIndex, name, pointer});
    }
    table.print();
}

namespace AppleEmojiFontParsers {

// Opens the font and leaves the tables to the overload below. A font that cannot be opened throws
// the same error type as a malformed table, so callers need one handler.
AppleColorEmojis process(const ct::FontDescriptor& fontDescriptor) {
    parsersLogger().info("Processing %{public}s", CTFontDescriptorPlain(fontDescriptor).description());
    auto font = ct::GraphicsFont::create(fontDescriptor);
    if (!font) throw FontTableError("font", "cannot open " + fontDescriptor.description());
    return process(*font);
}

AppleColorEmojis process(const ct::GraphicsFont& font) {
    // A colour font of another kind (CBDT, COLR, SVG) is told apart before its other tables
    // are read: its post table need not hold names at all.
    const auto tags = font.tableTags();
    if (std::find(tags.begin(), tags.end(), ct::tableTag("sbix")) == tags.end()) {
        parsersLogger().error("☢️ %{public}s is not an sbix font", font.file().string());
        throw FontTableError("sbix", "not an sbix font");
    }
    // Takes a tag of exactly four characters plus the terminator and returns an owned copy of that
    // table's bytes. A missing table throws, which ends the whole read.
    auto table = [&](const char(&tag)[5]) {
        auto bytes = font.copyTable(ct::tableTag(tag));
        if (!bytes) {
            parsersLogger().error("☢️ %{public}s has no %{public}s table", font.file().string(), std::string(tag));
            throw FontTableError(tag, "the font has no such table");
        }
        return std::move(*bytes);
    };

    // The temporary bytes live until the end of this statement, which is enough because the parsed
    // record holds values and no view of them.
    const auto head = parseHeadTable(table("head"));
    auto name = parseNameTable(table("name"));
    const auto maxp = parseMaxpTable(table("maxp"));
    auto post = parsePostTable(table("post"));
    // Kept in a variable, unlike the other tables' bytes, because the object stores them beside
    // the parsed strikes. These refer to the bytes by offset, so moving the vector later does not
    // disturb them.
    auto sbixData = table("sbix");
    // maxp has to be parsed before this, since the sbix table does not state how many glyph slots
    // each strike has.
    auto sbix = parseSbixTable(sbixData, maxp.numGlyphs);
    return AppleColorEmojis(head.modificationDate, std::move(name), maxp.numGlyphs, std::move(sbix),
                            std::move(sbixData), std::move(post));
}

}  // namespace AppleEmojiFontParsers

}  // namespace emojis
