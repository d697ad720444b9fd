/*
 * Serves emoji images from a folder whose file names spell code points in hex. On construction the
 * folder is listed once, a naming rule is chosen from the names, and each name is sorted into
 * emoji, emoji with a spelling that needs normalizing, excess or ignored. Later calls turn an eid
 * into a path through the names recorded then, or through the rule when none was recorded, and
 * read the file anew. The art stamp is separate from that parse: it lists the folder again each
 * time, so it also shows changes made since.
 */
#include "Emojis/assetSources/AssetSourzeDir.h"

#include "QuillmarkAll/text/String+Scalars.h"
#include "QuillmarkAll/CoreGraphics/NSImage+Quillmark.h"
#include "QuillmarkAll/foundation/FileManagerUtilities.h"
#include "QuillmarkAll/text/String+Affixes.h"
#include "coregraphics/ImageSource.h"
#include "foundation/DataFiles.h"
#include "foundation/FileManager.h"
#include "foundation/OSLog.h"

#include <fmt/format.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>

namespace emojis::AssetSourze {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "AssetSourze.Dir");
    return instance;
}

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

// Digits are put in front, lowest first, and the loop runs at least once, so 0 gives "0" and not
// an empty text. Padding only fills up to four digits: 0xa9 becomes "a9" or "00a9", while 0x1f600
// stays "1f600" either way.
std::string hexOf(std::uint32_t v, bool padded) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    do {
        out.insert(out.begin(), digits[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    if (padded && out.size() < 4) out.insert(0, 4 - out.size(), '0');
    return out;
}

std::string joinedHex(const UInt32s& values, bool padded, const char* separator) {
    std::string out;
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i) out += separator;
        out += hexOf(values[i], padded);
    }
    return out;
}

// Surrogates, D800 to DFFF, are code points but not scalar values, so they are left out along with
// everything past 10FFFF.
bool isScalarValue(std::uint32_t v) { return v <= 0x10FFFF && !(v >= 0xD800 && v <= 0xDFFF); }

std::string lowerAscii(std::string text) {
    // The cast is needed because tolower is undefined for negative values, which a char of a UTF-8
    // name can have.
    for (auto& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The folder URL's last two path components joined by "_".
std::string lastTwoComponents(const std::filesystem::path& url) {
    std::vector<std::string> parts;
    for (const auto& p : url.lexically_normal()) {
        const auto s = p.string();
        // The root and the empty component left by a trailing slash do not count, so
        // "/art/noto/128/" gives "noto_128". A path with a single component gives just that one.
        if (!s.empty() && s != "/") parts.push_back(s);
    }
    const std::size_t from = parts.size() > 2 ? parts.size() - 2 : 0;
    std::string out;
    for (std::size_t i = from; i < parts.size(); ++i) {
        if (i > from) out += "_";
        out += parts[i];
    }
    return out;
}

}  // namespace

using Rule = Dir::FilenameHandler::FilenameConstructionRule;

Rule Rule::from(const std::vector<std::string>& sampleFilenames) {
    // Only images named by one of the rules vote: a LICENSE.txt, a cover.png or a
    // Preview.png sorts before "emoji_u" and would otherwise cost the folder every image.
    // The majority decides rather than the first, because a stray name can read as hex
    // (cafe.png); a tie goes to the first of them.
    std::size_t prefixed = 0, plain = 0;
    std::optional<bool> firstIsPrefixed;
    for (const auto& name : sampleFilenames) {
        const auto parts = qm::parseFilename(name);
        // The same tests as in analyseFilename, so a name that would end up ignored or excess for
        // its dot or extension has no vote.
        if (parts.basename.starts_with(".") || lowerAscii(parts.ext) != "png") continue;
        const bool isPrefixed = parts.basename.starts_with("emoji_u");
        if (!(isPrefixed ? Rule(prefixEmojiUnderscoreSeparated) : Rule(regular)).uint32s(parts.basename)) continue;
        ++(isPrefixed ? prefixed : plain);
        if (!firstIsPrefixed) firstIsPrefixed = isPrefixed;
    }
    // With cafe.png, emoji_u1f600.png and emoji_u1f601.png the vote is 2 to 1 for the prefix.
    // Without any vote both counts are 0 and no first name is set, so the choice falls to the
    // plain rules below.
    if (prefixed > plain || (prefixed == plain && firstIsPrefixed.value_or(false))) return prefixEmojiUnderscoreSeparated;
    // Padding shows only in code points below 0x1000, so these two names are probed for it; a
    // longer name such as 1f600.png looks the same under both plain rules.
    for (const auto& name : sampleFilenames)
        if (name == "00AE.png" || name == "002a.png") return regularPadded;
    return regular;
}

// For the values 0x23 and 0x20e3 the three rules give "23-20e3.png", "0023-20e3.png" and
// "emoji_u0023_20e3.png".
std::string Rule::filename(const UInt32s& values) const {
    switch (value_) {
        case regular: return joinedHex(values, false, "-") + ".png";
        case regularPadded: return joinedHex(values, true, "-") + ".png";
        case prefixEmojiUnderscoreSeparated: return "emoji_u" + joinedHex(values, true, "_") + ".png";
    }
    return {};
}

// Reverses the naming: under the prefix rule "emoji_u0023_20e3" gives 0x23 and 0x20e3. One piece
// that is not hex rejects the whole name. Padding needs no case of its own, as leading zeros do
// not change a value.
std::optional<UInt32s> Rule::uint32s(std::string_view baseName) const {
    char separator = '-';
    if (value_ == prefixEmojiUnderscoreSeparated) {
        if (baseName.starts_with("emoji_u")) baseName.remove_prefix(7);
        separator = '_';
    }
    UInt32s out;
    std::size_t start = 0;
    while (true) {
        // When no separator is left, find returns npos and min turns it into the end of the name,
        // which ends the loop after this last piece.
        const auto end = std::min(baseName.find(separator, start), baseName.size());
        auto value = qm::hexDigitsValue32(baseName.substr(start, end - start));
        if (!value) return std::nullopt;
        // A number that is no scalar value is dropped without rejecting the name; the other pieces
        // still count.
        if (isScalarValue(*value)) out.push_back(*value);
        if (end == baseName.size()) break;
        start = end + 1;
    }
    return out;
}

Dir::FilenameHandler::FilenameKind Dir::FilenameHandler::analyseFilename(const std::string& filename,
                                                                         const std::string&) const {
    const auto parts = qm::parseFilename(filename);
    if (parts.basename.starts_with(".")) return Ignored{filename};
    if (lowerAscii(parts.ext) != "png") return Excess{filename};
    auto values = constructionRule.uint32s(parts.basename);
    if (!values) return Excess{filename};
    // Such a sequence is not yet a usable key. It is handed on as it was spelled, and
    // fromParsingDir normalizes it while keeping the raw form beside it.
    if (anyBanned(*values)) return NotNormalizedUint32s{UInt32sStruct(std::move(*values))};
    return Eid{EmojiIdentifier(std::move(*values))};
}

Dir::DirEnumeratorError::DirEnumeratorError(std::filesystem::path url)
    : qm::Error(composeProper("DirEnumeratorError", "emptyAssetsDirectory(" + ns::fileUrlText(url) + ")",
                              std::nullopt)),
      url_(std::move(url)) {}

Dir::DirEnumeratorError Dir::DirEnumeratorError::emptyAssetsDirectory(std::filesystem::path url) {
    return DirEnumeratorError(std::move(url));
}

std::string Dir::DirEnumeratorError::caseText() const { return "emptyAssetsDirectory(" + ns::fileUrlText(url_) + ")"; }

void Dir::ParsingData::updateDerivedPropreties() {
    // The set merges both groups, so an eid found in plain and in raw spelling is listed once, and
    // eids_all comes out sorted.
    std::set<EmojiIdentifier> all(eids.begin(), eids.end());
    for (const auto& [eid, _] : eid2uintStruct) all.insert(eid);
    eids_all.assign(all.begin(), all.end());
}

std::string Dir::ParsingData::description() const {
    std::string first = eid2uintStruct.empty()
                            ? std::to_string(eids.size()) + " eids"
                            : std::to_string(eids.size()) + " eids + " + std::to_string(eid2uintStruct.size()) +
                                  " eid2uintStructs = " + std::to_string(eids_all.size()) + " total";
    if (!excessFilenames.empty()) first += ", " + std::to_string(excessFilenames.size()) + " excessFilenames";
    return "DirSourceParsingData(" + first + ")";
}

Dir::ParsingData Dir::ParsingData::fromParsingDir(const std::filesystem::path& url,
                                                  const std::string& assetSourceDebugInfo) {
    logger().debug("parsing dir %{public}s", inQuotes(url.string()));
    std::vector<std::string> names;
    for (const auto& entry : qm::Fm().contentsOfDirectory(url, ns::skipsHiddenFiles))
        names.push_back(entry.filename().string());
    if (names.empty()) throw DirEnumeratorError::emptyAssetsDirectory(url);
    // Directory order is not fixed, and both the tie in the rule's vote and the handling of
    // duplicates depend on which name comes first. Sorting makes the same folder always parse the
    // same way.
    std::sort(names.begin(), names.end());

    ParsingData data{FilenameHandler(FilenameHandler::FilenameConstructionRule::from(names))};
    for (const auto& name : names) {
        auto kind = data.filenameHandler.analyseFilename(name, assetSourceDebugInfo);
        if (auto* excess = std::get_if<FilenameHandler::Excess>(&kind)) {
            logger().debug("Excess file %{public}s ...", inQuotes(excess->filename));
            data.excessFilenames.push_back(excess->filename);
        } else if (auto* found = std::get_if<FilenameHandler::Eid>(&kind)) {
            // The first name in sorted order wins: of 1f600.PNG and 1f600.png it is the first, as
            // capitals sort before small letters.
            if (data.eids.contains(found->eid)) {
                logger().error("☢️ .eid(%{public}s) already found in eids array. Not adding.", found->eid.description());
            } else {
                data.eids.insert(found->eid);
                // Does nothing when a raw spelling has already claimed the eid, so that file stays
                // the one served.
                data.eid2filename.try_emplace(found->eid, name);
            }
        } else if (auto* raw = std::get_if<FilenameHandler::NotNormalizedUint32s>(&kind)) {
            EmojiIdentifier key(normalize(raw->uint32s.uint32s()));
            if (auto old = data.eid2uintStruct.find(key); old != data.eid2uintStruct.end()) {
                logger().error("☢️ Multiple emojis with same eid in eid2uintStruct: %{public}s / %{public}s",
                               old->second.string() + " " + old->second.hex_bracketed(),
                               raw->uint32s.string() + " " + raw->uint32s.hex_bracketed());
            }
            data.eid2uintStruct.insert_or_assign(key, raw->uint32s);
            // Here the later name wins, and it also replaces a plain name recorded for the same
            // eid. Together with try_emplace above, a raw spelling is preferred whichever of the
            // two is met first.
            data.eid2filename.insert_or_assign(key, name);
        } else if (auto* ignored = std::get_if<FilenameHandler::Ignored>(&kind)) {
            if (ignored->filename != "." && ignored->filename != "..")
                logger().debug("Ignoring %{public}s ...", ignored->filename);
        }
    }
    data.updateDerivedPropreties();
    logger().debug("parsing dir result: %{public}s", data.description());
    return data;
}

// The initialisers build on each other: the parse needs the url and info, the eids need the parse
// and the set needs the eids, so the members must stay declared in that order. An empty folder
// makes the parse throw, and no Dir comes into being.
Dir::Dir(std::filesystem::path url)
    : url_(std::move(url)),
      info_("Dir " + url_.string()),
      code_("dir_" + lastTwoComponents(url_)),
      parsingData_(ParsingData::fromParsingDir(url_, info_)),
      eids_(parsingData_.eids_all),
      eids_set_(eids_.begin(), eids_.end()),
      excessFilenames_(parsingData_.excessFilenames) {
    std::sort(excessFilenames_.begin(), excessFilenames_.end());
}

std::filesystem::path Dir::url(const EmojiIdentifier& eid) const {
    // The recorded name goes first because the rule cannot rebuild every spelling: it writes small
    // hex digits and ".png", and knows only the normalized values. The path built from the rule
    // may name a file that does not exist.
    if (auto it = parsingData_.eid2filename.find(eid); it != parsingData_.eid2filename.end())
        return url_ / it->second;
    return url_ / parsingData_.filenameHandler.constructionRule.filename(eid.uint32s());
}

// Asks the disk and not the parsed eids, so a file removed since the parse counts as missing.
bool Dir::hasImage(const EmojiIdentifier& eid) const { return ns::FileManager::defaultManager().fileExists(url(eid)); }

ns::ImagePtr Dir::image(const EmojiIdentifier& eid) const {
    const auto file = url(eid);
    // A missing file is a missing image, which is no error. Whether the file is there is
    // asked only when it cannot be read: a cold build reads thousands of them.
    auto source = cg::ImageSource::create(file, cg::ImageSource::fileReadLimit, cg::ImageSource::MissingFile::quiet);
    if (source) source->limitDimension(int(largestTileHeidth));
    auto image = source ? ns::Image::make(source->createImage()) : nullptr;
    if (!image && ns::FileManager::defaultManager().fileExists(file))
        logger().error("Could not load %{public}s although marked as existing.", file.string());
    return image;
}

cg::ImagePtr Dir::cgImage(const EmojiIdentifier& eid) const {
    auto image = this->image(eid);
    return image ? qm::cgImage(*image) : nullptr;
}

// A file that cannot be read and one that is empty both end as no value, so a caller never gets an
// empty buffer.
std::optional<PngData> Dir::pngData(const EmojiIdentifier& eid) const {
    const auto file = url(eid);
    PngData data;
    try {
        data = ns::readData(file, cg::ImageSource::fileReadLimit);
    } catch (const std::exception&) {
        logger().fault("☢️ Could not load data from %{public}s for %{public}s", file.string(), eid.description());
        return std::nullopt;
    }
    if (data.empty()) {
        logger().fault("☢️ Data is empty from %{public}s for %{public}s!", file.string(), eid.description());
        return std::nullopt;
    }
    return data;
}

std::string Dir::artStamp() const {
    std::string stamp;
    try {
        stamp = ns::readString(url_.parent_path() / ".prepared", 1u << 16) + "\n";
    } catch (const ns::FileError&) {
        // Art put there by hand has no stamp of its preparation; its files stand for it.
    }
    // Every entry's name, size, times and file number: an image edited in place, replaced
    // or added changes one of them, also when its modification time was put back (the
    // change time cannot be). One stat per entry relative to the open folder, no file
    // read, so that a folder of thousands costs a few milliseconds.
    struct Entry {
        std::string name;
        struct stat info;
    };
    std::vector<Entry> entries;
    // If the folder cannot be opened, no entries are added and the stamp is only the preparation
    // text, if there is any.
    if (DIR* dir = ::opendir(url_.c_str())) {
        while (const dirent* e = ::readdir(dir)) {
            const std::string_view name(e->d_name);
            if (name == "." || name == "..") continue;
            Entry entry{std::string(name), {}};
            // With flags 0 a symbolic link is followed, so the stamp shows changes to the file it
            // points to. An entry that cannot be examined, such as a dangling link, keeps its name
            // with all numbers zero and still counts.
            if (::fstatat(::dirfd(dir), e->d_name, &entry.info, 0) != 0) entry.info = {};
            entries.push_back(std::move(entry));
        }
        ::closedir(dir);
    }
    // readdir gives no fixed order; without sorting, an unchanged folder could yield a different
    // stamp.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    for (const auto& [name, info] : entries)
        stamp += fmt::format("{} {}@{}.{}^{}.{}#{}\n", name, std::int64_t(info.st_size),
                             std::int64_t(info.st_mtim.tv_sec), std::int64_t(info.st_mtim.tv_nsec),
                             std::int64_t(info.st_ctim.tv_sec), std::int64_t(info.st_ctim.tv_nsec),
                             std::uint64_t(info.st_ino));
    return stamp;
}

}  // namespace emojis::AssetSourze
