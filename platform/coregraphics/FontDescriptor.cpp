/*
 * Finds fonts by family name or by file, and opens a face so that its tables can be copied. A
 * descriptor holds shared, constant state of one of two kinds: a named one asks fontconfig again
 * at each query that needs the installed font, while a face of a file answers from what was read
 * when it was created. To reach the tables, a descriptor is resolved to a file and face index, the
 * file is read, and the index is checked before a graphics font is made. Failures come back as
 * empty optionals, some with a log line.
 */
#include "coregraphics/FontDescriptor.h"

#include "coregraphics/Handles.h"
#include "foundation/OSLog.h"
#include "text/LegacyEncodings.h"

#include <fmt/format.h>
#include <fontconfig/fontconfig.h>

#include <array>

namespace ct {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista.platform", "CTFontDescriptor");
    return instance;
}

using FcPatternHandle = cg::CHandle<FcPattern, FcPatternDestroy>;

// Either name may be missing without the other, so callers choose their own fallback.
struct FaceNames {
    std::optional<std::string> fullName;
    std::optional<std::string> family;
};

std::optional<std::uint16_t> u16At(std::span<const std::uint8_t> b, std::size_t o) {
    // The offset is compared with the size first, because the unsigned subtraction would wrap for
    // an offset past the end. Bytes 01 02 read as 0x0102, which is 258.
    if (o > b.size() || b.size() - o < 2) return std::nullopt;
    return std::uint16_t(b[o] << 8 | b[o + 1]);
}

// The face's full name (ID 4) and family (ID 1) from its name table, preferring the
// Windows English records, then other Unicode records, then Macintosh Roman ones.
// A malformed table gives no names; it only serves descriptions.
FaceNames readFaceNames(std::span<const std::uint8_t> table) {
    FaceNames names;
    const auto count = u16At(table, 2);
    const auto storage = u16At(table, 4);
    if (!count || !storage) return names;
    std::array<int, 2> bestRank{-1, -1};  // for IDs 1 and 4
    for (std::size_t i = 0; i < *count; ++i) {
        // Records of 12 bytes follow a 6-byte header, so the record at i = 2 starts at byte 30.
        const std::size_t r = 6 + 12 * i;
        const auto platform = u16At(table, r), encoding = u16At(table, r + 2), language = u16At(table, r + 4),
                   nameID = u16At(table, r + 6), length = u16At(table, r + 8), offset = u16At(table, r + 10);
        // The offset is the record's last field, so if it could be read, the five before it could
        // too and may be dereferenced below. If not, the table ends here and later records lie
        // even further out.
        if (!offset) break;
        if (*nameID != 1 && *nameID != 4) continue;
        const bool unicode = *platform == 0 || (*platform == 3 && (*encoding == 1 || *encoding == 10));
        const bool macRoman = *platform == 1 && *encoding == 0 && *language == 0;
        if (!unicode && !macRoman) continue;
        const int rank = (*platform == 3 && *language == 0x0409) ? 3 : unicode ? 2 : 1;
        int& best = bestRank[*nameID == 1 ? 0 : 1];
        // Of equally ranked records the first usable one wins. The rank is stored only once text
        // has been decoded, so a record that is out of bounds or empty does not block a
        // lower-ranked one after it.
        if (rank <= best) continue;
        // String offsets count from the storage area, not from the table start: storage 30 and
        // offset 10 with length 8 mean bytes 40 to 47.
        const std::size_t start = std::size_t(*storage) + *offset;
        if (start > table.size() || table.size() - start < *length) continue;
        const auto bytes = table.subspan(start, *length);
        std::string text = unicode ? text::fromUtf16BigEndian(bytes) : text::fromMacRoman(bytes);
        if (text.empty()) continue;
        best = rank;
        (*nameID == 1 ? names.family : names.fullName) = std::move(text);
    }
    return names;
}

}  // namespace

std::optional<InstalledFont> locateInstalledFamily(const std::string& family) {
    FcPatternHandle pattern(FcPatternCreate());
    if (!pattern) return std::nullopt;
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    // fontconfig expects both substitution steps before a match: the first applies the
    // configuration's rules, the second fills in defaults for properties left unset.
    FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    FcPatternHandle match(FcFontMatch(nullptr, pattern.get(), &result));
    if (!match) return std::nullopt;

    // fontconfig answers with its best substitute when the family is not installed.
    std::optional<std::string> found;
    FcChar8* value = nullptr;
    // A font can list several family names, so each is compared before the match is taken for a
    // substitute. The font's own spelling is kept: asking for "dejavu sans" can give "DejaVu
    // Sans".
    for (int i = 0; FcPatternGetString(match.get(), FC_FAMILY, i, &value) == FcResultMatch; ++i) {
        if (FcStrCmpIgnoreCase(value, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) {
            found = reinterpret_cast<const char*>(value);
            break;
        }
    }
    if (!found) return std::nullopt;
    // This reuses value, which is possible because the family was already copied into found.
    if (FcPatternGetString(match.get(), FC_FILE, 0, &value) != FcResultMatch) return std::nullopt;
    InstalledFont font{std::filesystem::path(reinterpret_cast<const char*>(value)), 0, *found};
    int index = 0;
    // The upper half of the index numbers a variable font's named instance.
    if (FcPatternGetInteger(match.get(), FC_INDEX, 0, &index) == FcResultMatch) font.faceIndex = std::uint32_t(index) & 0xFFFF;
    return font;
}

// The kind decides which fields count: a named font has a name and size, a face has a name, file,
// index and the names read from its table. The state is filled in before it is handed to a
// descriptor and is constant from then on, so copies can share it.
struct FontDescriptor::State {
    enum class Kind { named, face } kind = Kind::named;
    std::string name;
    std::optional<double> size;
    // Faces of a file only.
    std::filesystem::path file;
    std::uint32_t faceIndex = 0;
    FaceNames names;
};

FontDescriptor FontDescriptor::createWithNameAndSize(std::string name, double size) {
    auto state = std::make_shared<State>();
    state->name = std::move(name);
    state->size = size;
    return FontDescriptor(std::move(state));
}

std::optional<std::vector<FontDescriptor>> FontDescriptor::createFontDescriptorsFromURL(const std::filesystem::path& file) {
    std::string problem;
    auto font = FontFile::open(file, problem);
    if (!font) {
        // No file is no news; a file that is there but unreadable is bad input worth a line.
        std::error_code error;
        if (std::filesystem::exists(file, error))
            logger().error("Cannot read the font file %{public}s: %{public}s", file.string(), problem);
        return std::nullopt;
    }
    std::vector<FontDescriptor> descriptors;
    for (std::size_t i = 0; i < font->faces().size(); ++i) {
        auto state = std::make_shared<State>();
        state->kind = State::Kind::face;
        state->file = file;
        state->faceIndex = std::uint32_t(i);
        // A face without a name table keeps empty names, and its name then falls back to the
        // file's stem, "Sample" for "Sample.ttf".
        if (auto table = font->copyTable(i, tableTag("name"))) state->names = readFaceNames(*table);
        state->name = state->names.fullName.value_or(state->names.family.value_or(file.stem().string()));
        descriptors.push_back(FontDescriptor(std::move(state)));
    }
    return descriptors;
}

std::optional<std::filesystem::path> FontDescriptor::url() const {
    if (state_->kind == State::Kind::face) return state_->file;
    if (auto installed = locateInstalledFamily(state_->name)) return installed->file;
    return std::nullopt;
}

std::optional<std::string> FontDescriptor::displayName() const {
    if (state_->kind == State::Kind::face) return state_->name;
    auto installed = locateInstalledFamily(state_->name);
    if (!installed) return std::nullopt;
    std::string problem;
    auto font = FontFile::open(installed->file, problem);
    // The family fontconfig gave still serves as an answer when the file cannot be read or lacks
    // that face.
    if (!font || installed->faceIndex >= font->faces().size()) return installed->family;
    auto table = font->copyTable(installed->faceIndex, tableTag("name"));
    const FaceNames names = table ? readFaceNames(*table) : FaceNames{};
    return names.fullName.value_or(names.family.value_or(installed->family));
}

std::optional<std::string> FontDescriptor::familyName() const {
    // A face whose table gave no family answers none here, whereas resolve() turns the same case
    // into an empty string.
    if (state_->kind == State::Kind::face) return state_->names.family;
    if (auto installed = locateInstalledFamily(state_->name)) return installed->family;
    return std::nullopt;
}

std::optional<double> FontDescriptor::size() const { return state_->size; }

std::optional<std::string> FontDescriptor::name() const { return state_->name; }

std::optional<std::uint32_t> FontDescriptor::faceIndex() const {
    if (state_->kind == State::Kind::face) return state_->faceIndex;
    if (auto installed = locateInstalledFamily(state_->name)) return installed->faceIndex;
    return std::nullopt;
}

// For a face of a file this returns the stored location without touching the disk, so a file
// removed since then is noticed only when it is opened.
std::optional<InstalledFont> FontDescriptor::resolve() const {
    if (state_->kind == State::Kind::named) return locateInstalledFamily(state_->name);
    return InstalledFont{state_->file, state_->faceIndex, state_->names.family.value_or("")};
}

std::string FontDescriptor::description() const {
    if (state_->kind == State::Kind::face)
        return fmt::format("FontDescriptor(name: \"{}\", file: \"{}\", face: {})", state_->name, state_->file.string(),
                           state_->faceIndex);
    return fmt::format("FontDescriptor(name: \"{}\", size: {})", state_->name, state_->size.value_or(0.0));
}

std::optional<GraphicsFont> GraphicsFont::open(const std::filesystem::path& path, std::uint32_t faceIndex) {
    std::string problem;
    auto file = FontFile::open(path, problem);
    if (!file) {
        logger().error("Cannot read the font file %{public}s: %{public}s", path.string(), problem);
        return std::nullopt;
    }
    // The file moves into shared ownership, so copies of the graphics font use the same data
    // instead of reading it again.
    auto font = fromFile(std::make_shared<const FontFile>(std::move(*file)), faceIndex);
    if (!font) logger().error("The font file %{public}s has no face %u", path.string(), faceIndex);
    return font;
}

std::optional<GraphicsFont> GraphicsFont::fromFile(std::shared_ptr<const FontFile> file, std::uint32_t faceIndex) {
    // The constructor is private and this is the one place that calls it, so this check is what
    // lets tableTags() index the faces without a test of its own. It does not log; open() does
    // that for its callers.
    if (!file || faceIndex >= file->faces().size()) return std::nullopt;
    return GraphicsFont(std::move(file), faceIndex);
}

std::optional<GraphicsFont> GraphicsFont::create(const FontDescriptor& descriptor) {
    auto location = descriptor.resolve();
    if (!location) {
        logger().error("No installed font of the family \"%{public}s\"", descriptor.name().value_or(""));
        return std::nullopt;
    }
    // Only the file and face index are passed on; the descriptor's size has no effect on the
    // tables.
    return open(location->file, location->faceIndex);
}

std::vector<std::uint32_t> GraphicsFont::tableTags() const {
    std::vector<std::uint32_t> tags;
    for (const auto& record : file_->faces()[faceIndex_].tables) tags.push_back(record.tag);
    return tags;
}

std::optional<std::vector<std::uint8_t>> GraphicsFont::copyTable(std::uint32_t tag) const {
    return file_->copyTable(faceIndex_, tag);
}

}  // namespace ct
