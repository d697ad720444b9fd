/*
 * Assembles small sbix fonts byte by byte for tests, both well-formed and deliberately broken. The
 * builder collects glyph names and strikes of image records, and tables() turns them into the
 * head, maxp, name, post and sbix tables. The list of glyph name indices sets the glyph count that
 * maxp, post and sbix must share. A strike has to be added before images are put into it. The
 * broken variants start from the standard fixture and swap or drop one table, and a matching
 * message is kept for each.
 */
#include "SbixFontBuilder.h"

#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"
#include "coregraphics/Image.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

namespace bvtest {

// The channels wrap modulo 256, so seed 1 gives (48, 98, 114). solidPng() fills with this colour,
// which lets a test work out the expected pixel from the seed.
std::array<std::uint8_t, 3> solidPngColour(std::uint32_t seed) {
    return {std::uint8_t(seed * 37 + 11), std::uint8_t(seed * 91 + 7), std::uint8_t(seed * 13 + 101)};
}

Bytes solidPng(int side, std::uint32_t seed) {
    const auto c = solidPngColour(seed);
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < side * side; ++i) pixels.insert(pixels.end(), {c[0], c[1], c[2], 255});
    auto png = qm::qmPngImageData(cg::Image::make(side, side, std::move(pixels)));
    if (!png) throw std::runtime_error("cannot encode a test PNG");
    return *png;
}

// The record is an 8 byte header, two 16-bit origin offsets of zero and the four-character type,
// followed by the image data. A longer type is cut to four characters; a shorter one is not padded
// and would shift the data.
Bytes glyphRecord(const Bytes& image, const std::string& graphicType) {
    Bytes r;
    putU16(r, 0);
    putU16(r, 0);
    putText(r, graphicType.substr(0, 4));
    r.insert(r.end(), image.begin(), image.end());
    return r;
}

Bytes headTable(std::int64_t created, std::int64_t modified, std::uint32_t magic) {
    Bytes b;
    putU32(b, 0x00010000);  // version
    putU32(b, 0x00010000);  // font revision
    putU32(b, 0);           // checksum adjustment
    putU32(b, magic);
    putU16(b, 0);     // flags
    putU16(b, 2048);  // units per em
    // The fields before this take 20 bytes, so created is at offset 20 and modified at offset 28.
    // The short head variant depends on that layout.
    putI64(b, created);
    putI64(b, modified);
    b.resize(54, 0);  // bounding box and the rest, unread
    return b;
}

Bytes maxpTable(std::uint16_t numGlyphs) {
    Bytes b;
    putU32(b, 0x00005000);  // version 0.5
    putU16(b, numGlyphs);
    return b;
}

Bytes postTable(const std::vector<std::uint16_t>& glyphNameIndex, const std::vector<std::string>& names) {
    Bytes b;
    putU16(b, 2);
    putU16(b, 0);
    // The glyph count must land at offset 32 and the name indices at 34; the broken post variant
    // patches those places directly.
    b.resize(32, 0);  // italic angle, underline, fixed pitch, memory hints
    putU16(b, std::uint16_t(glyphNameIndex.size()));
    for (auto i : glyphNameIndex) putU16(b, i);
    for (const auto& n : names) {
        // Names are stored with a length byte in front, so a name can have at most 255 bytes.
        putU8(b, std::uint8_t(n.size()));
        putText(b, n);
    }
    return b;
}

Bytes sbixTable(const std::vector<StrikeSpec>& strikes, std::uint16_t version) {
    Bytes b;
    putU16(b, version);
    putU16(b, 1);  // flags
    putU32(b, std::uint32_t(strikes.size()));
    const std::size_t offsetsAt = b.size();
    // Placeholders, since a strike's position is known only once the strikes before it are
    // written. The loop below fills them in.
    for (std::size_t i = 0; i < strikes.size(); ++i) putU32(b, 0);
    for (std::size_t i = 0; i < strikes.size(); ++i) {
        const auto& s = strikes[i];
        const std::uint32_t start = std::uint32_t(b.size());
        setU32(b, offsetsAt + 4 * i, start);
        putU16(b, s.ppem);
        putU16(b, s.ppi);
        // Glyph offsets count from the start of the strike, past ppem, ppi and one offset more
        // than there are records. Records of 10 and 0 bytes give 4 + 4 * 3 = 16, so the offsets
        // are 16, 26, 26. Two equal neighbours mean that the glyph has no data.
        std::uint32_t dataAt = std::uint32_t(4 + 4 * (s.records.size() + 1));
        for (const auto& r : s.records) {
            putU32(b, dataAt);
            dataAt += std::uint32_t(r.size());
        }
        putU32(b, dataAt);
        for (const auto& r : s.records) b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

SbixFontBuilder::SbixFontBuilder() {
    // Glyph 0 is taken by the first standard name, .notdef, so the first glyph added gets index 1.
    glyphNameIndex_.push_back(0);
    // Platform 1 strings are stored as single bytes, platform 3 strings as UTF-16 big-endian.
    nameRecords = {
        {1, 0, 0, 1, bytesOf("Apple Color Emoji")},
        {1, 0, 0, 2, bytesOf("Regular")},
        {1, 0, 0, 3, bytesOf("Apple Color Emoji; 18.4d1e1; 2024-10-21")},
        {1, 0, 0, 4, bytesOf("Apple Color Emoji")},
        {1, 0, 0, 5, bytesOf("18.4d1e1")},
        {3, 1, 0x0409, 1, utf16be("Apple Color Emoji")},
        {3, 1, 0x0409, 4, utf16be("Apple Color Emoji")},
    };
}

int SbixFontBuilder::addGlyph(const std::string& storedName) {
    // In a version 2 post table the indices below 258 mean the standard names, and 258 + n means
    // the stored name n. Counting stored names, not glyphs, keeps this right when standard glyphs
    // are mixed in.
    glyphNameIndex_.push_back(std::uint16_t(258 + storedNames_.size()));
    storedNames_.push_back(storedName);
    return glyphCount() - 1;
}

int SbixFontBuilder::addStandardGlyph(std::uint16_t standardIndex) {
    glyphNameIndex_.push_back(standardIndex);
    return glyphCount() - 1;
}

void SbixFontBuilder::addStrike(std::uint16_t ppem, std::uint16_t ppi) { strikes_.push_back({ppem, ppi, {}}); }

// Fills the first strike of that ppem. Glyphs skipped when the list grows get empty records, which
// means no image.
void SbixFontBuilder::setRecord(int glyph, std::uint16_t ppem, const Bytes& record) {
    for (auto& s : strikes_) {
        if (s.ppem != ppem) continue;
        if (int(s.records.size()) <= glyph) s.records.resize(std::size_t(glyph) + 1);
        s.records[std::size_t(glyph)] = record;
        return;
    }
    throw std::logic_error("no strike of that ppem");
}

void SbixFontBuilder::setImage(int glyph, std::uint16_t ppem, const Bytes& image, const std::string& graphicType) {
    setRecord(glyph, ppem, glyphRecord(image, graphicType));
}

void SbixFontBuilder::setSolidImage(int glyph, std::uint16_t ppem) {
    setImage(glyph, ppem, solidPng(ppem, seedFor(glyph, ppem)));
}

Bytes SbixFontBuilder::sbix() const {
    auto strikes = strikes_;
    // Each strike needs an offset for every glyph of the font, including those without an image
    // here. The padding is done on a copy, so glyphs can still be added afterwards.
    for (auto& s : strikes) s.records.resize(glyphNameIndex_.size());
    return sbixTable(strikes);
}

SfntFaceTables SbixFontBuilder::tables() const {
    SfntFaceTables t = {
        {"head", headTable(created, modified)},
        {"maxp", maxpTable(std::uint16_t(glyphNameIndex_.size()))},
        {"name", nameTable(nameRecords)},
        {"post", postTable(glyphNameIndex_, storedNames_)},
        {"sbix", sbix()},
    };
    SfntFaceTables out;
    for (auto& table : t) {
        // Removal is tested first and so wins over a replacement. A replacement for a tag that is
        // not in the list above adds nothing.
        if (std::find(removed_.begin(), removed_.end(), table.tag) != removed_.end()) continue;
        if (auto r = replaced_.find(table.tag); r != replaced_.end()) table.bytes = r->second;
        out.push_back(std::move(table));
    }
    return out;
}

Bytes SbixFontBuilder::collectionWithThisSecond() const {
    // The first face has no sbix table and another full name, so a reader that simply takes the
    // first face fails.
    const SfntFaceTables other = {
        {"head", headTable(0, 0)},
        {"name", nameTable({{3, 1, 0x0409, 4, utf16be("Other")}})},
    };
    return sfntCollection({other, tables()});
}

SbixFontBuilder standardFixture() {
    SbixFontBuilder b;
    b.addStrike(20);
    b.addStrike(40);
    b.addStandardGlyph(3);  // space
    // With .notdef at 0 and the space at 1, these fourteen names become glyphs 2 to 15. The
    // numbers below rely on this order.
    for (const char* name : {"u1F600", "uni00A9", "u1F44B.3", "u1F9D1_u1F91D_u1F9D1.15", "u1F46A.MWG", "u1F1F8_u1F1ED",
                             "hiddenglyph", "silhouette.ML", "u1F46E.M", "strange.name", "u1F600.0", "u2764",
                             "u1F60A", "u1F60D"})
        b.addGlyph(name);
    for (int g = 1; g <= 12; ++g) {
        b.setSolidImage(g, 20);
        b.setSolidImage(g, 40);
    }
    // The last three glyphs differ by strike: 13 has no image at 20; 14 has a bare header without
    // image data at 20; 15 has a record at 40 of 5 bytes, shorter than the 8 byte header.
    b.setSolidImage(13, 40);
    b.setRecord(14, 20, glyphRecord({}));
    b.setSolidImage(14, 40);
    b.setSolidImage(15, 20);
    b.setRecord(15, 40, Bytes{0, 0, 0, 0, 'p'});
    return b;
}

Bytes brokenFont(BrokenVariant variant) {
    SbixFontBuilder b = standardFixture();
    switch (variant) {
        case BrokenVariant::shortHead: {
            Bytes head = headTable(0, 0);
            // Cuts the table just before the modified date, which starts at offset 28.
            head.resize(28);
            b.replaceTable("head", head);
            break;
        }
        case BrokenVariant::badMagic: b.replaceTable("head", headTable(0, 0, 0x5F0F3CF4)); break;
        case BrokenVariant::decreasingOffsets: {
            Bytes sbix = b.sbix();
            // The first strike lies right after the header and its one offset per strike;
            // glyph 2's end offset is set below its start.
            const std::size_t strike = 8 + 4 * 2;
            // The strike starts at 16 and its offsets at 20, so glyph 2 starts at the value stored
            // at 28 and ends at the one stored at 32.
            const std::size_t glyph2 = strike + 4 + 4 * 2;
            const std::uint32_t start = std::uint32_t(sbix[glyph2] << 24 | sbix[glyph2 + 1] << 16 |
                                                      sbix[glyph2 + 2] << 8 | sbix[glyph2 + 3]);
            setU32(sbix, glyph2 + 4, start - 1);
            b.replaceTable("sbix", sbix);
            break;
        }
        case BrokenVariant::tooManyGlyphs: b.replaceTable("maxp", maxpTable(65535)); break;
        case BrokenVariant::postTooManyGlyphs: {
            Bytes post = postTable({}, {});
            post[32] = 0x7F;
            post[33] = 0xEF;  // 32751 glyphs
            // 34 + 2 * 32751 = 65536 bytes, so the indices do fit in the table and the glyph count
            // itself must be what is refused.
            post.resize(34 + 2 * 32751, 0);
            b.replaceTable("post", post);
            break;
        }
        case BrokenVariant::noSbix: b.removeTable("sbix"); break;
        case BrokenVariant::nameOutside: {
            Bytes name = nameTable({{1, 0, 0, 1, bytesOf("Apple Color Emoji")}});
            // The header takes 6 bytes and the offset is at byte 10 of the first record. Setting
            // its high byte turns 0 into 256; with the strings starting at 6 + 12 = 18, that gives
            // the 274 in the expected message.
            name[6 + 10] = 0x01;  // the string's offset, far past the table
            b.replaceTable("name", name);
            break;
        }
    }
    return b.font();
}

// The numbers in these messages follow from the bytes made in brokenFont() and the strikes of the
// standard fixture, so a change there must be carried over here.
std::string brokenFontMessage(BrokenVariant variant) {
    switch (variant) {
        case BrokenVariant::shortHead: return "head: 28 bytes are too short for the field at offset 28";
        case BrokenVariant::badMagic: return "head: missing 0x5F0F_3CF5";
        case BrokenVariant::decreasingOffsets: return "sbix: ppem 20: the glyph data offsets of glyph 2 decrease";
        case BrokenVariant::tooManyGlyphs: return "sbix: 65535 glyphs need 65536 glyph data offsets per strike";
        case BrokenVariant::postTooManyGlyphs: return "post: 32751 glyphs, more than a post table can index";
        case BrokenVariant::noSbix: return "sbix: not an sbix font";
        case BrokenVariant::nameOutside: return "name: 17 bytes at offset 274 run past the end";
    }
    return {};
}

std::string brokenFontName(BrokenVariant variant) {
    switch (variant) {
        case BrokenVariant::shortHead: return "short head";
        case BrokenVariant::badMagic: return "bad magic";
        case BrokenVariant::decreasingOffsets: return "decreasing offsets";
        case BrokenVariant::tooManyGlyphs: return "too many glyphs";
        case BrokenVariant::postTooManyGlyphs: return "post with too many glyphs";
        case BrokenVariant::noSbix: return "no sbix table";
        case BrokenVariant::nameOutside: return "name string outside the table";
    }
    return {};
}

void writeBytes(const std::filesystem::path& file, const Bytes& bytes) {
    std::filesystem::create_directories(file.parent_path());
    // Binary mode keeps the bytes as they are on platforms that would otherwise translate line
    // feeds.
    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}  // namespace bvtest
