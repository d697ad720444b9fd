// The registry of bitmap fonts, read from the font files of one folder. At start-up
// only the heads are kept; a font's pixels are loaded the first time it is asked for
// with loading ("setup"), in place, so later lookups see them.
#pragma once

#include "Emojis/BitmapFont.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace emojis {

class EmojiFontManager {
public:
    // Lists the folder's font files. A file that cannot be read or breaks the format is
    // logged and skipped. An unlistable folder, or no font "basefontbold", stops the
    // process: the fonts are the program's own resources.
    explicit EmojiFontManager(const std::filesystem::path& fontsBaseDir);
    virtual ~EmojiFontManager() = default;
    EmojiFontManager(const EmojiFontManager&) = delete;
    EmojiFontManager& operator=(const EmojiFontManager&) = delete;

    virtual const std::vector<BitmapFont>& all() const { return all_; }
    // A copy of "basefontbold" taken at construction, without pixels.
    virtual const BitmapFont& defaultFont() const { return defaultFont_; }

    // subscript(codeSetup:): the first font whose code is the text lower-cased, loaded.
    virtual std::optional<BitmapFont> setup(std::string_view code);
    // subscript(codeForcedSetup:): stops with "Cannot find font with code \"...\"".
    virtual BitmapFont forcedSetup(std::string_view code);
    // subscript(code:): the font as stored.
    virtual std::optional<BitmapFont> operator[](std::string_view code) const;
    // subscript(codeForced:)
    virtual BitmapFont forced(std::string_view code) const;
    // Loads the stored font whose code equals the font's code exactly.
    virtual void loadFontData(const BitmapFont& of);
    virtual void loadFontDataAll();

private:
    BitmapFont* find(std::string_view code);
    const BitmapFont* find(std::string_view code) const;

    std::vector<BitmapFont> all_;
    BitmapFont defaultFont_;
};

}  // namespace emojis
