/*
 * Reads the fonts of a folder at construction and loads their pixels later, on request. The setup
 * functions and the loadFontData functions change the stored fonts in place, while the other
 * lookups hand out copies of whatever state the stored font is in. A copy taken before loading
 * does not gain pixels afterwards.
 */
#include "Emojis/EmojiFontManager.h"

#include "Emojis/detail/ResourceFolder.h"
#include "QuillmarkAll/foundation/QuilCodable.h"
#include "foundation/Fatal.h"
#include "foundation/MachineFault.h"
#include "foundation/OSLog.h"
#include "text/CaseMapping.h"

#include <cstdio>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "EmojiFontManager");
    return instance;
}

// One bad file costs only that font, but a folder that cannot be listed ends the process. The
// fonts keep the listing order, which decides between duplicate codes.
std::vector<BitmapFont> readFonts(const std::filesystem::path& folder) {
    const auto files = detail::jsonFilesIn(folder);
    if (!files) qm::fatalMachineFault("Cannot list the fonts folder " + folder.string());
    std::vector<BitmapFont> fonts;
    for (const auto& file : *files) {
        ns::Data data;
        try {
            data = qm::quilReadFile(file);
        } catch (const std::exception&) {
            logger().error("☢️ Could not read the font file %{public}s, skipped", file.string());
            continue;
        }
        // The letters are checked now, without being converted, so that loading the
        // pixels later cannot fail on a shipped file.
        auto font = BitmapFont::from(data, false);
        if (!font || !BitmapFont::lettersAreWellFormed(data)) {
            logger().error("☢️ The font file %{public}s is no valid font, skipped", file.string());
            continue;
        }
        font->setDataUrl(file);
        fonts.push_back(std::move(*font));
    }
    return fonts;
}

// Returns a reference into the given vector, so the caller has to copy the font or keep the vector
// unchanged.
const BitmapFont& basefontbold(const std::vector<BitmapFont>& fonts, const std::filesystem::path& folder) {
    for (const auto& font : fonts)
        if (font.code() == "basefontbold") return font;
    qm::fatalMachineFault("No font with code basefontbold in " + folder.string());
}

}  // namespace

// Relies on all_ being declared before defaultFont_: members are initialised in declaration order,
// and the search needs the filled list.
EmojiFontManager::EmojiFontManager(const std::filesystem::path& fontsBaseDir)
    : all_(readFonts(fontsBaseDir)), defaultFont_(basefontbold(all_, fontsBaseDir)) {}

// Only the requested text is lower-cased, not the stored code. "BaseFontBold" finds
// "basefontbold", but a stored code with capitals is never matched.
BitmapFont* EmojiFontManager::find(std::string_view code) {
    const std::string lower = text::lowercased(code);
    for (auto& font : all_)
        if (font.code() == lower) return &font;
    return nullptr;
}

const BitmapFont* EmojiFontManager::find(std::string_view code) const {
    // The cast is harmless because the other overload modifies nothing, and the result becomes
    // const again.
    return const_cast<EmojiFontManager*>(this)->find(code);
}

std::optional<BitmapFont> EmojiFontManager::setup(std::string_view code) {
    BitmapFont* font = find(code);
    if (!font) return std::nullopt;
    // Loading comes before the copy, so both the returned font and the stored one have had their
    // data set up.
    font->setupFontData();
    return *font;
}

BitmapFont EmojiFontManager::forcedSetup(std::string_view code) {
    auto font = setup(code);
    if (!font) qm::fatal("Cannot find font with code \"" + std::string(code) + "\"");
    return *font;
}

std::optional<BitmapFont> EmojiFontManager::operator[](std::string_view code) const {
    const BitmapFont* font = find(code);
    return font ? std::optional<BitmapFont>(*font) : std::nullopt;
}

BitmapFont EmojiFontManager::forced(std::string_view code) const {
    auto font = (*this)[code];
    if (!font) qm::fatal("Cannot find font with code \"" + std::string(code) + "\"");
    return *font;
}

// Compares codes without lower-casing, unlike find, and loads the first match. The font passed in
// stays as it is; the caller has to fetch the stored one again.
void EmojiFontManager::loadFontData(const BitmapFont& of) {
    for (auto& font : all_) {
        if (font.code() == of.code()) {
            font.setupFontData();
            return;
        }
    }
    std::printf("Warning: loadFontData(of:%s) not found.\n", of.code().c_str());
    std::fflush(stdout);
}

void EmojiFontManager::loadFontDataAll() {
    // Does not reach defaultFont_, which is a separate copy.
    for (auto& font : all_) font.setupFontData();
}

}  // namespace emojis
