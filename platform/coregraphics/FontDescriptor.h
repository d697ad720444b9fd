// Stand-in for Core Text's font descriptors and Core Graphics' table access by tag
// (CTFontDescriptor, CTFontManagerCreateFontDescriptorsFromURL, CTFontCreateWithFontDescriptor,
// CTFontCopyGraphicsFont, CGFontCopyTableForTag). A descriptor either names a font
// (family name and size; the installed font is found with fontconfig when it is used)
// or stands for one face of a font file. Unlike Core Text, a name never falls back to
// another font: fontconfig substitutes silently, so a match whose family is not the one
// asked for counts as no font. Tables are read straight from the font file's sfnt or
// collection directory (see FontFile).
// Not covered: other attributes (traits, features, variations, cascade lists), font
// registration, fonts that are not files, drawing with a descriptor (see Font).
#pragma once

#include "coregraphics/FontFile.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ct {

// Where fontconfig has an installed font of a family.
struct InstalledFont {
    std::filesystem::path file;
    std::uint32_t faceIndex = 0;
    std::string family;  // as the font names it
};

// The installed font whose family is the name (letter case aside); none when fontconfig
// knows no such family, also when its best match is a substitute of another family.
std::optional<InstalledFont> locateInstalledFamily(const std::string& family);

class FontDescriptor {
public:
    // CTFontDescriptorCreateWithNameAndSize: names the font; no matching happens here.
    static FontDescriptor createWithNameAndSize(std::string name, double size);
    // CTFontManagerCreateFontDescriptorsFromURL: one descriptor per face of the file, in
    // the file's order; none when the file cannot be read as fonts.
    static std::optional<std::vector<FontDescriptor>> createFontDescriptorsFromURL(const std::filesystem::path& file);

    // The attributes (CTFontDescriptorCopyAttribute).
    // kCTFontURLAttribute: the face's file; for a named font the installed file of that
    // family, none when there is none.
    std::optional<std::filesystem::path> url() const;
    // kCTFontDisplayNameAttribute: the full name the font gives itself, else its family,
    // else the file's name; for a named font not yet found, none.
    std::optional<std::string> displayName() const;
    // kCTFontFamilyNameAttribute.
    std::optional<std::string> familyName() const;
    // kCTFontSizeAttribute: the size given to a named font; faces of a file have none.
    std::optional<double> size() const;
    // kCTFontNameAttribute: the name asked for; faces of a file give their full name.
    std::optional<std::string> name() const;
    // The face within its file (0 for a plain font); none for a named font not yet found.
    std::optional<std::uint32_t> faceIndex() const;
    // The file and face the descriptor stands for: its own for a face of a file, the
    // installed font of the family for a named one (none when there is none).
    std::optional<InstalledFont> resolve() const;

    // "FontDescriptor(name: "Apple Color Emoji", size: 40)" or, for a face of a file,
    // "FontDescriptor(name: "…", file: "/…", face: 1)".
    std::string description() const;

    // Whether both are the same descriptor object (copies share it).
    bool isSame(const FontDescriptor& other) const { return state_ == other.state_; }

private:
    struct State;
    explicit FontDescriptor(std::shared_ptr<const State> state) : state_(std::move(state)) {}

    std::shared_ptr<const State> state_;
};

// The graphics font (CGFont) of one face, for its tables.
class GraphicsFont {
public:
    // CTFontCreateWithFontDescriptor(descriptor, 0, nil) followed by CTFontCopyGraphicsFont:
    // none, with a log line, when the descriptor's font cannot be found or read.
    static std::optional<GraphicsFont> create(const FontDescriptor& descriptor);
    // The face of a file; none, with a log line, when the file is no font or has no such face.
    static std::optional<GraphicsFont> open(const std::filesystem::path& file, std::uint32_t faceIndex);
    // The face of a file already read (from disk or from memory); none when it has no such face.
    static std::optional<GraphicsFont> fromFile(std::shared_ptr<const FontFile> file, std::uint32_t faceIndex);

    const std::filesystem::path& file() const { return file_->path(); }
    std::uint32_t faceIndex() const { return faceIndex_; }
    // The tags of the face's tables, in stored order.
    std::vector<std::uint32_t> tableTags() const;

    // CGFontCopyTableForTag: exactly the table's bytes; none when the face has no such table.
    std::optional<std::vector<std::uint8_t>> copyTable(std::uint32_t tag) const;

private:
    GraphicsFont(std::shared_ptr<const FontFile> file, std::uint32_t faceIndex)
        : file_(std::move(file)), faceIndex_(faceIndex) {}

    std::shared_ptr<const FontFile> file_;
    std::uint32_t faceIndex_;
};

// CGFontCopyTableForTag as a free function.
inline std::optional<std::vector<std::uint8_t>> copyTable(const GraphicsFont& font, std::uint32_t tag) {
    return font.copyTable(tag);
}

}  // namespace ct
