// Writes small sbix colour-emoji fonts for tests: head, name, maxp, post (version 2.0
// with stored names) and sbix tables with PNG glyphs in any number of strikes, as a
// plain font or as one face of a two-face collection; and deliberately broken variants.
#pragma once

#include "../../platform/coregraphics/support/SfntWriter.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace bvtest {

// A solid square PNG whose colour tells the seed apart.
Bytes solidPng(int side, std::uint32_t seed);
// The colour solidPng gives a seed (red, green, blue; alpha is 255).
std::array<std::uint8_t, 3> solidPngColour(std::uint32_t seed);

// One glyph record: two origin offsets, the graphic type, then the image bytes.
Bytes glyphRecord(const Bytes& image, const std::string& graphicType = "png ");

Bytes headTable(std::int64_t created, std::int64_t modified, std::uint32_t magic = 0x5F0F3CF5);
Bytes maxpTable(std::uint16_t numGlyphs);
Bytes postTable(const std::vector<std::uint16_t>& glyphNameIndex, const std::vector<std::string>& names);

// One strike: records[g] is glyph g's whole record; an empty one leaves the slot empty.
struct StrikeSpec {
    std::uint16_t ppem = 0;
    std::uint16_t ppi = 72;
    std::vector<Bytes> records;
};
// The strikes laid out after the header, each with one offset per glyph plus one.
Bytes sbixTable(const std::vector<StrikeSpec>& strikes, std::uint16_t version = 1);

class SbixFontBuilder {
public:
    // Glyph 0 is ".notdef" (standard name 0) without images.
    SbixFontBuilder();

    // A glyph named by a stored post name; returns its glyph number.
    int addGlyph(const std::string& storedName);
    // A glyph with one of the 258 standard names.
    int addStandardGlyph(std::uint16_t standardIndex);
    void addStrike(std::uint16_t ppem, std::uint16_t ppi = 72);
    // The glyph's record in the strike of that ppem (an image, or any bytes as a record).
    void setImage(int glyph, std::uint16_t ppem, const Bytes& image, const std::string& graphicType = "png ");
    void setRecord(int glyph, std::uint16_t ppem, const Bytes& record);
    // A solid PNG of the strike's size, coloured by the glyph number and ppem.
    void setSolidImage(int glyph, std::uint16_t ppem);
    // The seed of setSolidImage's colour for a glyph and ppem.
    static std::uint32_t seedFor(int glyph, std::uint16_t ppem) { return std::uint32_t(glyph * 1000 + ppem); }

    std::int64_t created = 0;
    std::int64_t modified = 3061152000;  // 2001-01-01 00:00:00 UTC
    std::vector<NameRecord> nameRecords;

    int glyphCount() const { return int(glyphNameIndex_.size()); }
    Bytes sbix() const;
    // Every table; a replaced table stands in its place, a removed one is left out.
    SfntFaceTables tables() const;
    void replaceTable(const std::string& tag, Bytes bytes) { replaced_[tag] = std::move(bytes); }
    void removeTable(const std::string& tag) { removed_.push_back(tag); }

    Bytes font() const { return sfntFont(tables()); }
    // A collection whose first face is a small plain font named "Other" and whose second is this font.
    Bytes collectionWithThisSecond() const;

private:
    std::vector<std::uint16_t> glyphNameIndex_;
    std::vector<std::string> storedNames_;
    std::vector<StrikeSpec> strikes_;
    std::map<std::string, Bytes> replaced_;
    std::vector<std::string> removed_;
};

// The font the tests share: strikes of ppem 20 and 40 and these glyphs (number: name):
// 1 space (standard name), 2 u1F600, 3 uni00A9, 4 u1F44B.3, 5 u1F9D1_u1F91D_u1F9D1.15,
// 6 u1F46A.MWG, 7 u1F1F8_u1F1ED, 8 hiddenglyph, 9 silhouette.ML, 10 u1F46E.M,
// 11 strange.name, 12 u1F600.0 (the same eid as 2), 13 u2764 (an image in strike 40
// only), 14 u1F60A (an 8-byte record in strike 20), 15 u1F60D (a 5-byte record in
// strike 40). Every other glyph with a name has a solid image in both strikes.
SbixFontBuilder standardFixture();

enum class BrokenVariant { shortHead, badMagic, decreasingOffsets, tooManyGlyphs, postTooManyGlyphs, noSbix, nameOutside };
// The standard fixture broken one way, and the words its refusal must contain.
Bytes brokenFont(BrokenVariant variant);
std::string brokenFontMessage(BrokenVariant variant);
std::string brokenFontName(BrokenVariant variant);

void writeBytes(const std::filesystem::path& file, const Bytes& bytes);

}  // namespace bvtest
