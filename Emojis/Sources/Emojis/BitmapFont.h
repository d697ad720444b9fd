// A pixel font for lettering on the tile board: a name, a height, the spacings, and
// one monochrome bitmap per letter keyed by the letter's Unicode scalar value. One font
// per JSON file; the letter bitmaps are read only when the font is first used.
#pragma once

#include "QuillmarkAll/grids/Matrix.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>

namespace emojis {

class BitmapFont {
public:
    using Bitmap = qm::Matrix<bool>;

    // Limits of a letter; files beyond them are refused rather than allocated.
    static constexpr std::int64_t maximumHeight = 512;
    static constexpr std::int64_t maximumLetterWidth = 512;

    BitmapFont(std::string name, std::int64_t height, std::int64_t letterSpacing, std::int64_t lineSpacing,
               bool hasLowercaseLetters, std::map<std::uint32_t, Bitmap> letters2Bitmaps);

    // The head of a font file, without pixels, remembering the file; none when the file
    // cannot be read or is no font.
    static std::optional<BitmapFont> contentsOf(const std::filesystem::path& file);
    // Parses a font file's bytes; with loadFontData the letter bitmaps too. Letter rows
    // that break the format (no "line1", a missing or non-text row, a row longer than
    // "line1", a letter beyond the limits) or a height that is negative or beyond the
    // limit give none, with a log line.
    static std::optional<BitmapFont> from(std::span<const std::uint8_t> jsonData, bool loadFontData);
    // Whether the file's letters could be loaded, without converting them.
    static bool lettersAreWellFormed(std::span<const std::uint8_t> jsonData);

    const std::string& name() const { return name_; }
    // Always the name lower-cased.
    const std::string& code() const { return code_; }
    std::int64_t height() const { return height_; }
    std::int64_t letterSpacing() const { return letterSpacing_; }
    std::int64_t lineSpacing() const { return lineSpacing_; }
    bool hasLowercaseLetters() const { return hasLowercaseLetters_; }
    const std::map<std::uint32_t, Bitmap>& letters2Bitmaps() const { return letters2Bitmaps_; }
    const std::optional<std::filesystem::path>& dataUrl() const { return dataUrl_; }
    void setDataUrl(std::optional<std::filesystem::path> url) { dataUrl_ = std::move(url); }

    // The bitmap of a scalar value, or null; no case folding.
    const Bitmap* operator[](std::uint32_t scalar) const;
    bool fontLoaded() const { return !letters2Bitmaps_.empty(); }

    // Loads the pixels from dataUrl unless they are there. Without dataUrl the process
    // stops ("font.dataUrl not set"); a file that went missing or bad since it was listed
    // is logged ("FontData corrupted at ...") and the font stays without pixels.
    // Answers whether the font has its pixels afterwards.
    bool setupFontData();

    // Column counts of the bitmaps; -1 without bitmaps.
    std::int64_t maxWidth() const;
    std::int64_t minWidth() const;
    bool hasLettersAtoZinLowercase() const;

    // "BitmapFont(characterCount=96, height=7, name=\"BaseFontBold\")"
    std::string description() const;
    nlohmann::json jsonRepresentation() const;

private:
    std::string name_;
    std::string code_;
    std::int64_t height_;
    std::int64_t letterSpacing_;
    std::int64_t lineSpacing_;
    bool hasLowercaseLetters_;
    std::map<std::uint32_t, Bitmap> letters2Bitmaps_;
    std::optional<std::filesystem::path> dataUrl_;
};

// The value of a letter key: "0x" and hexadecimal digits of either case that fit 32 bits.
std::optional<std::uint32_t> from0xHex(std::string_view text);

}  // namespace emojis
