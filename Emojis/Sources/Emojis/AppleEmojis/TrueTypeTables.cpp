/*
 * Answers questions about font tables that have already been read: which name belongs to a glyph,
 * which glyph to a name, and where a glyph's bitmap record lies. In the post table a glyph number
 * leads to a name index, and that index leads either to the standard list or to the names stored
 * in the font; the constructor walks this path once for all glyphs to build the reverse map. A
 * sbix strike is indexed by glyph number directly, with an empty slot for a glyph that has no
 * record.
 */
#include "Emojis/AppleEmojis/TrueTypeTables.h"

#include "QuillmarkAll/os/errors/QmError.h"
#include "foundation/OSLog.h"

#include <fmt/format.h>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "TrueTypeTables");
    return instance;
}

// Name indexes below this mean the standard list; from here on, the index less this number is the
// position among the stored names. So 257 is "dcroat" and 258 is the first stored name. It must
// equal the length of the list in ttfPostscriptNames, which is indexed on the strength of this
// number alone.
constexpr std::int64_t standardNameCount = 258;

}  // namespace

// The base class is initialised before the members, so the joined text is built while both
// parameters are still intact, and only then are they moved.
FontTableError::FontTableError(std::string table, std::string message)
    : qm::Error(table + ": " + message), table_(std::move(table)), message_(std::move(message)) {}

std::string FontTableError::caseText() const {
    return "malformed(" + qm::debugQuoted(table_) + ", " + qm::debugQuoted(message_) + ")";
}

std::string TtfNameTable::string_date_version() const {
    std::string date = "1800-01-01";
    std::string version = "V_UNKNOWN";
    if (auto v = dict.find("Version"); v != dict.end()) version = v->second;
    if (auto u = dict.find("Unique subfamily identification"); u != dict.end()) {
        // The last piece after splitting at every "; "; a text without one is the whole text.
        const std::string& text = u->second;
        // Searching from the end finds the last separator, and at + 2 steps over its two
        // characters: "A; B; C" gives "C". A text that ends in "; " gives an empty date.
        const auto at = text.rfind("; ");
        date = at == std::string::npos ? text : text.substr(at + 2);
    }
    return date + "_" + version;
}

const std::vector<std::string>& ttfPostscriptNames() {
    // The position of a name is its index in the post table, so entry 3 has to be "space".
    // Inserting, dropping or moving an entry would give wrong names to glyphs that use the later
    // indexes.
    static const std::vector<std::string> names = {
    ".notdef", ".null", "nonmarkingreturn", "space", "exclam", "quotedbl", "numbersign", "dollar", "percent",
    "ampersand", "quotesingle", "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period",
    "slash", "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "colon",
    "semicolon", "less", "equal", "greater", "question", "at", "A", "B", "C", "D", "E", "F", "G", "H", "I",
    "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "bracketleft",
    "backslash", "bracketright", "asciicircum", "underscore", "grave", "a", "b", "c", "d", "e", "f", "g", "h",
    "i", "j", "k", "l", "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "braceleft",
    "bar", "braceright", "asciitilde", "Adieresis", "Aring", "Ccedilla", "Eacute", "Ntilde", "Odieresis",
    "Udieresis", "aacute", "agrave", "acircumflex", "adieresis", "atilde", "aring", "ccedilla", "eacute",
    "egrave", "ecircumflex", "edieresis", "iacute", "igrave", "icircumflex", "idieresis", "ntilde", "oacute",
    "ograve", "ocircumflex", "odieresis", "otilde", "uacute", "ugrave", "ucircumflex", "udieresis", "dagger",
    "degree", "cent", "sterling", "section", "bullet", "paragraph", "germandbls", "registered", "copyright",
    "trademark", "acute", "dieresis", "notequal", "AE", "Oslash", "infinity", "plusminus", "lessequal",
    "greaterequal", "yen", "mu", "partialdiff", "summation", "product", "pi", "integral", "ordfeminine",
    "ordmasculine", "Omega", "ae", "oslash", "questiondown", "exclamdown", "logicalnot", "radical", "florin",
    "approxequal", "Delta", "guillemotleft", "guillemotright", "ellipsis", "nonbreakingspace", "Agrave",
    "Atilde", "Otilde", "OE", "oe", "endash", "emdash", "quotedblleft", "quotedblright", "quoteleft",
    "quoteright", "divide", "lozenge", "ydieresis", "Ydieresis", "fraction", "currency", "guilsinglleft",
    "guilsinglright", "fi", "fl", "daggerdbl", "periodcentered", "quotesinglbase", "quotedblbase",
    "perthousand", "Acircumflex", "Ecircumflex", "Aacute", "Edieresis", "Egrave", "Iacute", "Icircumflex",
    "Idieresis", "Igrave", "Oacute", "Ocircumflex", "apple", "Ograve", "Uacute", "Ucircumflex", "Ugrave",
    "dotlessi", "circumflex", "tilde", "macron", "breve", "dotaccent", "ring", "cedilla", "hungarumlaut",
    "ogonek", "caron", "Lslash", "lslash", "Scaron", "scaron", "Zcaron", "zcaron", "brokenbar", "Eth", "eth",
    "Yacute", "yacute", "Thorn", "thorn", "minus", "multiply", "onesuperior", "twosuperior", "threesuperior",
    "onehalf", "onequarter", "threequarters", "franc", "Gbreve", "gbreve", "Idotaccent", "Scedilla",
    "scedilla", "Cacute", "cacute", "Ccaron", "ccaron", "dcroat",
    };
    return names;
}

TtfPostTable::TtfPostTable(std::vector<std::int64_t> glyphNameIndex, std::vector<std::string> names)
    : glyphNameIndex_(std::move(glyphNameIndex)), names_(std::move(names)) {
    const auto& standard = ttfPostscriptNames();
    lookup_.reserve(glyphNameIndex_.size());
    for (std::size_t g = 0; g < glyphNameIndex_.size(); ++g) {
        const std::int64_t j = glyphNameIndex_[g];
        std::string name;
        if (j >= 0 && j < standardNameCount) {
            name = standard[std::size_t(j)];
        } else if (j >= standardNameCount && j - standardNameCount < std::int64_t(names_.size())) {
            name = names_[std::size_t(j - standardNameCount)];
        } else {
            logger().error("shifted name index out of bounds: %ld", j - standardNameCount);
            // The glyph number keeps these made-up names apart, so several glyphs with bad indexes
            // each get an entry of their own in the lookup.
            name = "_noname_" + std::to_string(g);
        }
        // emplace leaves an existing entry alone, and glyphs are visited in ascending order, so
        // the lowest glyph number keeps a shared name. Assigning with operator[] would let the
        // last one win.
        lookup_.emplace(std::move(name), std::int64_t(g));
    }
}

std::optional<std::string> TtfPostTable::nameForNameIndex(std::int64_t index) const {
    qm::precondition(index >= 0, "Name index must not be negative");
    if (index < standardNameCount) return ttfPostscriptNames()[std::size_t(index)];
    if (index - standardNameCount < std::int64_t(names_.size())) return names_[std::size_t(index - standardNameCount)];
    logger().error("shifted name index out of bounds: %ld", index - standardNameCount);
    return std::nullopt;
}

// Goes from glyph number to name index to name. A glyph whose index lies past the stored names
// gives none here, although glyphNumberForName finds it under its "_noname_" entry.
std::optional<std::string> TtfPostTable::nameForGlyphNumber(std::int64_t glyphNumber) const {
    qm::precondition(glyphNumber >= 0 && glyphNumber < numberOfGlyphs(), "Glyph number out of range");
    return nameForNameIndex(glyphNameIndex_[std::size_t(glyphNumber)]);
}

std::optional<std::int64_t> TtfPostTable::glyphNumberForName(const std::string& name) const {
    if (auto it = lookup_.find(name); it != lookup_.end()) return it->second;
    return std::nullopt;
}

std::string TtfSbixTable::Strike::GlyphPointer::description() const {
    return fmt::format("GlyphPointer(glyphNumber:{}, {} bytes @ offset {})", glyphNumber, length, offset);
}

bool TtfSbixTable::Strike::hasGlyph(std::int64_t glyphNumber) const {
    return glyphNumber >= 0 && glyphNumber < numGlyphs() && glyphPointers[std::size_t(glyphNumber)].has_value();
}

std::optional<TtfSbixTable::Strike::GlyphPointer> TtfSbixTable::Strike::glyphPointerForGlyphNumber(
    std::int64_t glyphNumber) const {
    // A number outside the strike and an empty slot both give none, so a caller may probe with a
    // number it has not checked. nameForGlyphNumber differs: there an out-of-range number breaks a
    // precondition.
    if (glyphNumber < 0 || glyphNumber >= numGlyphs()) return std::nullopt;
    return glyphPointers[std::size_t(glyphNumber)];
}

std::vector<TtfSbixTable::Strike::GlyphPointer> TtfSbixTable::Strike::glyphPointers_nonZeroLength() const {
    std::vector<GlyphPointer> out;
    for (const auto& p : glyphPointers)
        if (p && p->length > 0) out.push_back(*p);
    return out;
}

// Sums whole record lengths, so the 8-byte header of each record is counted along with its image
// bytes.
std::int64_t TtfSbixTable::Strike::totalBytes() const {
    std::int64_t total = 0;
    for (const auto& p : glyphPointers_nonZeroLength()) total += p.length;
    return total;
}

std::string TtfSbixTable::Strike::description() const {
    return fmt::format("Strike(strikeOffset:{}, ppem:{}, resolution:{}, glyphPositions.count={})", strikeOffset, ppem,
                       resolution, glyphPointers.size());
}

// Keeps the order of strikes, duplicates included, so a position in the result is also the
// position of the strike.
std::vector<std::int64_t> TtfSbixTable::ppems() const {
    std::vector<std::int64_t> out;
    for (const auto& s : strikes) out.push_back(s.ppem);
    return out;
}

}  // namespace emojis
