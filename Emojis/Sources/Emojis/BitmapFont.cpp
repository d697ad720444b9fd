/*
 * Reads pixel fonts from JSON in two stages and can write them back as JSON. The head (name,
 * height, spacings) is checked first, and the letters are walked only when pixels or a full check
 * are wanted. A font listed through contentsOf therefore holds just its head and its file path,
 * until setupFontData reads the same file again and takes over the bitmaps. An empty letter map is
 * what marks a font as not loaded.
 */
#include "Emojis/BitmapFont.h"

#include "QuillmarkAll/text/String+Scalars.h"
#include "QuillmarkAll/foundation/QuilCodable.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"
#include "text/CaseMapping.h"
#include "text/Characters.h"
#include "text/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "BitmapFont");
    return instance;
}

// The JSON reader's integer view of a number: the fraction dropped, true and false 1
// and 0. None for any other kind.
std::optional<std::int64_t> integerView(const nlohmann::json& value) {
    if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
    if (value.is_number_integer()) {
        // Unsigned values above the signed maximum would turn negative in the conversion, so they
        // count as no integer.
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(INT64_MAX)) return std::nullopt;
        return value.get<std::int64_t>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The bound lies just below 2^63, about 9.223e18, which keeps the cast below defined.
        // Within it 7.9 gives 7 and -1.5 gives -1.
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
        return std::int64_t(std::trunc(d));
    }
    return std::nullopt;
}

// What the head stage hands to the letter stage. The letters pointer refers into the parsed JSON
// and owns nothing, so that JSON must outlive the Head; both callers keep it in a local variable.
struct Head {
    std::string name;
    std::int64_t height;
    std::int64_t letterSpacing = 1;
    std::int64_t lineSpacing = 1;
    bool hasLowercaseLetters = false;
    const nlohmann::json* letters;
};

// Name, height and letters are required, and a missing one or one of the wrong kind gives none.
// The two spacings and the lowercase flag are optional: a value of the wrong kind is ignored and
// the default stays.
std::optional<Head> readHead(const nlohmann::json& json) {
    if (!json.is_object()) return std::nullopt;
    const auto name = json.find("name");
    if (name == json.end() || !name->is_string()) return std::nullopt;
    const auto height = json.find("height");
    if (height == json.end()) return std::nullopt;
    const auto h = integerView(*height);
    if (!h) return std::nullopt;
    const auto letters = json.find("letters");
    if (letters == json.end() || !letters->is_object()) return std::nullopt;
    Head head{name->get<std::string>(), *h, 1, 1, false, &*letters};
    // The height is bounded here, before readLetters uses it to size a bitmap for each letter.
    if (*h < 0 || *h > BitmapFont::maximumHeight) {
        logger().error("☢️ Font %{public}s has the height %ld, refused", head.name, *h);
        return std::nullopt;
    }
    if (const auto it = json.find("hasLowercaseLetters"); it != json.end() && it->is_boolean())
        head.hasLowercaseLetters = it->get<bool>();
    if (const auto it = json.find("letterSpacing"); it != json.end())
        if (const auto v = integerView(*it)) head.letterSpacing = *v;
    if (const auto it = json.find("lineSpacing"); it != json.end())
        if (const auto v = integerView(*it)) head.lineSpacing = *v;
    return head;
}

// Walks the letters; builds the bitmaps when `out` is given. False, with a log line,
// for the first letter that breaks the format.
bool readLetters(const Head& head, std::map<std::uint32_t, BitmapFont::Bitmap>* out) {
    for (const auto& [key, letter] : head.letters->items()) {
        const auto scalar = from0xHex(key);
        if (!letter.is_object() || !scalar) {
            logger().error("☢️ Font %{public}s has the letter \"%{public}s\", which is no object under a 0x key, refused", head.name, key);
            return false;
        }
        const auto line1 = letter.find("line1");
        if (line1 == letter.end() || !line1->is_string()) {
            logger().error("☢️ Font %{public}s letter %{public}s has no line1, refused", head.name, key);
            return false;
        }
        // line1 alone fixes the letter's width, counted in characters and not in bytes. It is
        // required even for a font of height 0, where the row loop does not run.
        const auto width = std::int64_t(text::characterCount(line1->get_ref<const std::string&>()));
        if (width > BitmapFont::maximumLetterWidth) {
            logger().error("☢️ Font %{public}s letter %{public}s is %ld pixels wide, refused", head.name, key, width);
            return false;
        }
        std::optional<BitmapFont::Bitmap> bitmap;
        // Starts with every pixel off, so a row shorter than line1 is padded on the right: with
        // line1 "FFF" and line2 "F", the second row has only its first pixel set.
        if (out) bitmap.emplace(width, head.height, false);
        // Rows count from 1 in the file and from 0 in the bitmap, so line1 fills y = 0.
        for (std::int64_t r = 1; r <= head.height; ++r) {
            const auto row = letter.find("line" + std::to_string(r));
            if (row == letter.end() || !row->is_string()) {
                logger().error("☢️ Font %{public}s letter %{public}s has no text line%ld, refused", head.name, key, r);
                return false;
            }
            const auto pixels = text::characterViews(row->get_ref<const std::string&>());
            if (std::int64_t(pixels.size()) > width) {
                logger().error("☢️ Font %{public}s letter %{public}s has line%ld longer than line1, refused", head.name, key, r);
                return false;
            }
            // Without an output map the row has been checked by now and there is nothing to fill.
            if (!bitmap) continue;
            // Any character other than a space sets the pixel, not only the "F" that
            // jsonRepresentation writes.
            for (std::size_t c = 0; c < pixels.size(); ++c) bitmap->set({qm::Int(c), r - 1}, pixels[c] != " ");
        }
        // Different keys can name the same scalar, such as "0x0041" and "0x41". The one walked
        // later replaces the earlier.
        if (out) out->insert_or_assign(*scalar, std::move(*bitmap));
    }
    return true;
}

// Turns every JSON error into none, so callers test a value and need no handler of their own.
std::optional<nlohmann::json> parse(std::span<const std::uint8_t> bytes) {
    try {
        return nlohmann::json::parse(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::uint32_t> from0xHex(std::string_view text) {
    // The length test refuses a bare "0x", and the prefix must have a small x.
    if (text.size() < 3 || text.substr(0, 2) != "0x") return std::nullopt;
    return qm::hexDigitsValue32(text.substr(2));
}

BitmapFont::BitmapFont(std::string name, std::int64_t height, std::int64_t letterSpacing, std::int64_t lineSpacing,
                       bool hasLowercaseLetters, std::map<std::uint32_t, Bitmap> letters2Bitmaps)
    : name_(std::move(name)),
      code_(text::lowercased(name_)),
      height_(height),
      letterSpacing_(letterSpacing),
      lineSpacing_(lineSpacing),
      hasLowercaseLetters_(hasLowercaseLetters),
      letters2Bitmaps_(std::move(letters2Bitmaps)) {}

std::optional<BitmapFont> BitmapFont::from(std::span<const std::uint8_t> jsonData, bool loadFontData) {
    const auto json = parse(jsonData);
    if (!json) return std::nullopt;
    const auto head = readHead(*json);
    if (!head) return std::nullopt;
    std::map<std::uint32_t, Bitmap> letters;
    // Without loadFontData the letters are only known to be an object; a broken row shows up
    // later, in setupFontData or lettersAreWellFormed.
    if (loadFontData && !readLetters(*head, &letters)) return std::nullopt;
    return BitmapFont(head->name, head->height, head->letterSpacing, head->lineSpacing, head->hasLowercaseLetters,
                      std::move(letters));
}

bool BitmapFont::lettersAreWellFormed(std::span<const std::uint8_t> jsonData) {
    const auto json = parse(jsonData);
    if (!json) return false;
    const auto head = readHead(*json);
    // The null output runs the same checks as a real load but allocates no bitmaps.
    return head && readLetters(*head, nullptr);
}

std::optional<BitmapFont> BitmapFont::contentsOf(const std::filesystem::path& file) {
    ns::Data data;
    try {
        data = qm::quilReadFile(file);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    auto font = from(data, false);
    // Remembering the path is what lets setupFontData find the pixels later.
    if (font) font->dataUrl_ = file;
    return font;
}

const BitmapFont::Bitmap* BitmapFont::operator[](std::uint32_t scalar) const {
    const auto it = letters2Bitmaps_.find(scalar);
    return it == letters2Bitmaps_.end() ? nullptr : &it->second;
}

bool BitmapFont::setupFontData() {
    // Makes repeated calls cheap: once there are bitmaps the file is not read again.
    if (!letters2Bitmaps_.empty()) {
        logger().log("Data of font %{public}s already setup", code_);
        return true;
    }
    if (!dataUrl_) qm::fatal("font.dataUrl not set");
    std::optional<BitmapFont> loaded;
    try {
        // A read that throws leaves loaded empty, so an unreadable file and a refused one take the
        // same path below.
        loaded = from(qm::quilReadFile(*dataUrl_), true);
    } catch (const std::exception&) {
    }
    if (!loaded) {
        // The registry checked the file when it listed it; it has changed since.
        logger().error("FontData corrupted at %{public}s", dataUrl_->string());
        return false;
    }
    // Only the bitmaps are taken over; name, height and spacings stay as they were even if the
    // file now says otherwise. A file whose letters object is empty parses well but still gives
    // false here.
    letters2Bitmaps_ = std::move(loaded->letters2Bitmaps_);
    return fontLoaded();
}

std::int64_t BitmapFont::maxWidth() const {
    std::int64_t w = -1;
    for (const auto& [scalar, bitmap] : letters2Bitmaps_) w = std::max(w, bitmap.size().width);
    return w;
}

std::int64_t BitmapFont::minWidth() const {
    // Without this return an empty font would answer INT64_MAX instead of -1.
    if (letters2Bitmaps_.empty()) return -1;
    std::int64_t w = INT64_MAX;
    for (const auto& [scalar, bitmap] : letters2Bitmaps_) w = std::min(w, bitmap.size().width);
    return w;
}

bool BitmapFont::hasLettersAtoZinLowercase() const {
    // The range is "a" to "z" by scalar value. A font whose pixels are not loaded gives false.
    for (std::uint32_t s = 0x61; s <= 0x7A; ++s)
        if (!letters2Bitmaps_.contains(s)) return false;
    return true;
}

std::string BitmapFont::description() const {
    return "BitmapFont(characterCount=" + std::to_string(letters2Bitmaps_.size()) + ", height=" + std::to_string(height_) +
           ", name=\"" + name_ + "\")";
}

// Writes the format that readHead and readLetters accept. Without loaded pixels the letters object
// comes out empty.
nlohmann::json BitmapFont::jsonRepresentation() const {
    nlohmann::json json = {{"name", name_}, {"height", height_}, {"hasLowercaseLetters", hasLowercaseLetters_}};
    // Spacings of 1 are left out because readHead falls back to 1 when the key is missing.
    if (lineSpacing_ != 1) json["lineSpacing"] = lineSpacing_;
    if (letterSpacing_ != 1) json["letterSpacing"] = letterSpacing_;
    nlohmann::json letters = nlohmann::json::object();
    for (const auto& [scalar, bitmap] : letters2Bitmaps_) {
        nlohmann::json letter = nlohmann::json::object();
        // Printable ASCII and the hyphen U+2010 appear as themselves, others as hexadecimal text.
        // readLetters does not look at this entry; the scalar comes from the key.
        letter["char"] = (scalar >= 32 && scalar <= 126) || scalar == 0x2010 ? text::stringFromScalar(char32_t(scalar))
                                                                             : fmt::format("0x{:x}", scalar);
        for (qm::Int y = 0; y < bitmap.size().height; ++y) {
            // Each row is written at full width, trailing spaces included, so line1 gives the
            // right width when read back.
            std::string row;
            for (qm::Int x = 0; x < bitmap.size().width; ++x) row += bitmap[{x, y}].value_or(false) ? 'F' : ' ';
            letter["line" + std::to_string(y + 1)] = row;
        }
        // Keys are padded to at least four digits: 0x41 gives "0x0041" and 0x1F600 gives
        // "0x1f600".
        letters[fmt::format("0x{:04x}", scalar)] = std::move(letter);
    }
    json["letters"] = std::move(letters);
    return json;
}

}  // namespace emojis
