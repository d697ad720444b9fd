/*
 * Reads the big-endian tables of a colour-emoji font into plain records. Every parser wraps its
 * bytes in a TableReader, whose checks turn a field or range past the end into one log line and a
 * FontTableError. Counts stored in a table are checked against its size before loops or
 * allocations rely on them. The sbix parser also needs the glyph count that the maxp parser
 * returns, so maxp must be read first.
 */
#include "Emojis/AppleEmojis/AppleEmojiFontParsers.h"

#include "QuillmarkAll/grids/UnalignedReads.h"
#include "QuillmarkAll/text/String+Affixes.h"
#include "foundation/ByteCountFormatter.h"
#include "foundation/OSLog.h"
#include "text/LegacyEncodings.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace emojis::AppleEmojiFontParsers {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "AppleEmojiFontParsers");
    return instance;
}

// Seconds from 1904-01-01 to 2001-01-01, the platform's reference date.
constexpr double secondsFrom1904To2001 = 3061152000.0;

constexpr std::uint32_t headMagicNumber = 0x5F0F3CF5;
// The glyph name index ends at 34 + 2n, an unsigned 16-bit offset.
constexpr std::uint16_t maxPostGlyphs = 32750;

// Bounds-checked big-endian fields of one table; a field past the end refuses the table.
class TableReader {
public:
    // Holds a view and does not own the bytes, so the caller's buffer must outlive the reader. The
    // table name serves the error text.
    TableReader(std::string table, TableBytes data) : table_(std::move(table)), data_(data) {}

    std::size_t size() const { return data_.size(); }
    TableBytes bytes() const { return data_; }

    template <std::integral T>
    T read(std::size_t offset) const {
        // The loader gives no value when the field does not fit. fail does not return, so no path
        // leaves this function without a value.
        if (auto v = qm::tryLoad_unaligned_bigEndian<T>(data_, offset)) return *v;
        fail(fmt::format("{} bytes are too short for the field at offset {}", data_.size(), offset));
    }

    // The bytes [offset, offset + length), which must lie within the table.
    TableBytes slice(std::size_t offset, std::size_t length) const {
        // For ranges whose position comes from the table itself; a range that does not fit ends
        // the parse.
        if (!contains(offset, length))
            fail(fmt::format("{} bytes at offset {} run past the end of its {} bytes", length, offset, data_.size()));
        return data_.subspan(offset, length);
    }

    // Compares the length with the bytes left after the offset, so large values cannot wrap as
    // their sum could. In 10 bytes, offset 8 with length 2 fits and with length 3 does not; offset
    // 10 with length 0 fits too.
    bool contains(std::uint64_t offset, std::uint64_t length) const {
        return offset <= data_.size() && length <= data_.size() - offset;
    }

    // The only place where a parser gives up: it logs, then throws with the same table name and
    // message.
    [[noreturn]] void fail(const std::string& message) const {
        logger().error("☢️ Malformed %{public}s table: %{public}s", table_, message);
        throw FontTableError(table_, message);
    }

private:
    std::string table_;
    TableBytes data_;
};

// Name IDs 0 to 9 and their keys.
constexpr std::array<const char*, 10> nameKeys = {
    "Copyright notice",
    "Font Family",
    "Font Subfamily",
    "Unique subfamily identification",
    "Full name of the font",
    "Version",
    "PostScript name of the font",
    "Trademark notice",
    "Manufacturer name",
    "Designer",
};

// Unicode-platform records, ISO 10646 records and the Windows Unicode encodings hold
// UTF-16BE; everything else is taken as Mac OS Roman.
bool isUtf16Record(std::uint16_t platformID, std::uint16_t encodingID) {
    return platformID == 0 || (platformID == 2 && encodingID == 1) ||
           (platformID == 3 && (encodingID == 0 || encodingID == 1 || encodingID == 10));
}

// The ppems 20 and 32 become "[20, 32]"; an empty list becomes "[]".
std::string joinedPpems(const std::vector<std::int64_t>& ppems) {
    std::string out = "[";
    for (std::size_t i = 0; i < ppems.size(); ++i) out += (i ? ", " : "") + std::to_string(ppems[i]);
    return out + "]";
}

}  // namespace

// Shifts the table's clock to the platform's: 3061152000 gives the reference date itself and
// 3061238400 the day after, 2001-01-02.
ns::Date dateFromLongDateTime(std::int64_t secondsSince1904) {
    return ns::Date::fromReferenceDate(double(secondsSince1904) - secondsFrom1904To2001);
}

std::string byteCountText(std::uint64_t bytes) {
    ns::ByteCountFormatter formatter;
    formatter.includesActualByteCount = true;
    // Clamped first, since a count above INT64_MAX would turn negative in the cast.
    return formatter.string(std::int64_t(std::min<std::uint64_t>(bytes, std::uint64_t(INT64_MAX))));
}

TtfHeadTable parseHeadTable(TableBytes data) {
    const TableReader r("head", data);
    logger().info("\"head\" header data = %{public}s", fmt::format("{} bytes", data.size()));
    // Checked before the dates, so bytes that are no head table are refused and not read as odd
    // dates. With the date at offset 28 a table needs at least 36 bytes.
    if (r.read<std::uint32_t>(12) != headMagicNumber) r.fail("missing 0x5F0F_3CF5");
    TtfHeadTable head;
    head.creationDate = dateFromLongDateTime(r.read<std::int64_t>(20));
    logger().info("Creation Date = %{public}s", head.creationDate.iso8601());
    head.modificationDate = dateFromLongDateTime(r.read<std::int64_t>(28));
    logger().info("Modification Date = %{public}s", head.modificationDate.iso8601());
    return head;
}

// Keeps the names with language 0 and an ID from nameKeys, keyed by the text there. Offsets in the
// records count from the string storage and not from the start of the table.
TtfNameTable parseNameTable(TableBytes data) {
    const TableReader r("name", data);
    const std::uint16_t count = r.read<std::uint16_t>(2);
    // The stored offset of the string storage is honoured; fonts may leave a gap after the records.
    const std::size_t storage = r.read<std::uint16_t>(4);
    // Covers all records at once, so the reads in the loop stay within the table. Five records
    // need 6 + 60 = 66 bytes.
    if (!r.contains(6, std::uint64_t(count) * 12)) r.fail(fmt::format("{} name records do not fit", count));
    TtfNameTable table;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = 6 + 12 * i;
        const auto platformID = r.read<std::uint16_t>(at);
        const auto encodingID = r.read<std::uint16_t>(at + 2);
        const auto languageID = r.read<std::uint16_t>(at + 4);
        const auto nameID = r.read<std::uint16_t>(at + 6);
        const auto length = r.read<std::uint16_t>(at + 8);
        const auto offset = r.read<std::uint16_t>(at + 10);
        // Skipped before the string is touched, so a bad range in a record nobody keeps does not
        // refuse the font. Records with another language, such as 0x0409 for US English on
        // Windows, go the same way.
        if (languageID != 0 || nameID >= nameKeys.size()) continue;
        const TableBytes bytes = r.slice(storage + offset, length);
        const std::string text =
            isUtf16Record(platformID, encodingID) ? text::fromUtf16BigEndian(bytes) : text::fromMacRoman(bytes);
        // A later record with the same name ID replaces the earlier, for instance when the Unicode
        // and the Macintosh platform both give the family.
        table.dict[nameKeys[nameID]] = qm::droppingPrefix(text, ".");
    }
    return table;
}

// Takes only the glyph count, which later sets the length of every strike's offset list.
TtfMaxpTable parseMaxpTable(TableBytes data) {
    const TableReader r("maxp", data);
    TtfMaxpTable maxp{r.read<std::uint16_t>(4)};
    logger().info("Number of Glypths: %hu", maxp.numGlyphs);
    return maxp;
}

TtfPostTable parsePostTable(TableBytes data) {
    const TableReader r("post", data);
    r.read<std::uint16_t>(0);
    r.read<std::uint16_t>(2);
    const std::uint16_t n = r.read<std::uint16_t>(32);
    // 32750 glyphs end the index at 34 + 65500 = 65534, which 16 bits still hold; one glyph more
    // would reach 65536.
    if (n > maxPostGlyphs) r.fail(fmt::format("{} glyphs, more than a post table can index", n));
    // Called only for its check: the whole index must fit before memory is reserved and the loop
    // runs.
    r.slice(34, std::size_t(n) * 2);
    std::vector<std::int64_t> glyphNameIndex;
    glyphNameIndex.reserve(n);
    for (std::size_t g = 0; g < n; ++g) glyphNameIndex.push_back(r.read<std::uint16_t>(34 + 2 * g));

    std::vector<std::string> names;
    // The names follow the index directly, each as one length byte and its characters. With 2
    // glyphs they start at 38; a first name of 6 characters fills 38 to 44 and the next starts at
    // 45.
    std::size_t at = 34 + 2 * std::size_t(n);
    while (at < r.size()) {
        const std::size_t length = r.bytes()[at];
        // An empty name or one cut off by the end of the table ends the list without an error, and
        // the names read so far are kept.
        if (length == 0 || !r.contains(at + 1, length)) break;
        names.push_back(text::fromLatin1(r.bytes().subspan(at + 1, length)));
        at += 1 + length;
    }
    logger().info("POST table for %hu numberOfGlyphs and %ld in this table defined names.", n,
                  std::int64_t(names.size()));
    return TtfPostTable(std::move(glyphNameIndex), std::move(names));
}

// Goes from the table header to the strike offsets and then through each strike's list of glyph
// offsets. It records positions only and never looks at the image bytes.
TtfSbixTable parseSbixTable(TableBytes data, std::uint16_t numGlyphs) {
    const TableReader r("sbix", data);
    TtfSbixTable sbix;
    sbix.version = r.read<std::uint16_t>(0);
    logger().log("Parsing Sbix Table of Version %hu for %hu number of glyphs.", sbix.version, numGlyphs);
    sbix.numStrikes = r.read<std::uint32_t>(4);
    // The product is formed in 64 bits, since a 32-bit strike count times 4 can exceed 32 bits.
    // The check must come before the loop that collects the offsets.
    if (!r.contains(8, std::uint64_t(sbix.numStrikes) * 4))
        r.fail(fmt::format("the offsets of {} strikes do not fit", sbix.numStrikes));
    for (std::size_t i = 0; i < sbix.numStrikes; ++i) sbix.strikeOffsets.push_back(r.read<std::uint32_t>(8 + 4 * i));
    logger().log("Sbix Data Size: %{public}s", byteCountText(data.size()));
    logger().debug("numStrikes = %u", sbix.numStrikes);

    // A glyph's length is the distance to the next offset, so n glyphs need n + 1 offsets: 3
    // glyphs take 16 bytes.
    const std::uint64_t offsetsLength = numGlyphs == 0 ? 0 : (std::uint64_t(numGlyphs) + 1) * 4;
    if (sbix.numStrikes > 0 && numGlyphs == 0xFFFF) r.fail("65535 glyphs need 65536 glyph data offsets per strike");
    // Strikes of a sound table do not overlap, so their headers and offset lists fit side by
    // side; this also bounds the slots made here by the table's size.
    if (std::uint64_t(sbix.numStrikes) * (4 + offsetsLength) > data.size())
        r.fail(fmt::format("{} strikes of {} glyphs do not fit in {} bytes", sbix.numStrikes, numGlyphs, data.size()));
    for (const std::uint32_t s : sbix.strikeOffsets) {
        TtfSbixTable::Strike strike;
        strike.strikeOffset = s;
        // Covers ppem, resolution and the whole offset list, so none of the reads below for this
        // strike can run past the table.
        if (!r.contains(s, 4 + offsetsLength))
            r.fail(fmt::format("the strike at offset {} does not lie within the table", s));
        strike.ppem = r.read<std::uint16_t>(s);
        strike.resolution = r.read<std::uint16_t>(std::size_t(s) + 2);
        strike.glyphPointers.reserve(numGlyphs);
        for (std::size_t g = 0; g < numGlyphs; ++g) {
            // Offsets g and g + 1 count from the start of the strike, not of the table; glyph 0
            // uses those at s + 4 and s + 8.
            const std::uint32_t a = r.read<std::uint32_t>(std::size_t(s) + 4 + 4 * g);
            const std::uint32_t b = r.read<std::uint32_t>(std::size_t(s) + 8 + 4 * g);
            if (b < a) r.fail(fmt::format("ppem {}: the glyph data offsets of glyph {} decrease", strike.ppem, g));
            if (b == a) {
                if (g > 75) logger().debug("ppem %hu: glyphNumber=%ld: no glyph length", strike.ppem, std::int64_t(g));
                // The empty slot has to be stored, because a glyph's number is its position in
                // this vector.
                strike.glyphPointers.emplace_back();
                continue;
            }
            if (std::uint64_t(s) + a > 0xFFFFFFFFu)
                r.fail(fmt::format("ppem {}: the record of glyph {} lies beyond 32-bit offsets", strike.ppem, g));
            // The offset is made relative to the whole table: a strike at 100 with glyph offsets
            // 20 and 60 gives offset 120 and length 40. Whether the record ends within the table
            // is left to AppleColorEmojis::dataFor and the bridge's constructor.
            strike.glyphPointers.push_back(
                TtfSbixTable::Strike::GlyphPointer{std::int64_t(g), std::int64_t(s) + a, std::int64_t(b) - a});
        }
        sbix.strikes.push_back(std::move(strike));
    }

    logger().log("Ppems: %{public}s", joinedPpems(sbix.ppems()));
    for (const auto& strike : sbix.strikes)
        logger().debug("    PPEM %hu: %ld of %ld are non-zero-length pngs.", strike.ppem,
                       std::int64_t(strike.glyphPointers_nonZeroLength().size()), strike.numGlyphs());
    return sbix;
}

}  // namespace emojis::AppleEmojiFontParsers
