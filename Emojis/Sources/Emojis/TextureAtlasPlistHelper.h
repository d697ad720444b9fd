// A texture atlas as the platform's sprite framework compiles it (format "APPL",
// version 1): per atlas image its file name, size and tiles, each tile with its name
// and rectangle. Sizes, points and rectangles are stored as their text forms
// ({w, h}, {x, y}, {{x, y}, {w, h}}) in a binary property list.
#pragma once

#include "coregraphics/Geometry.h"
#include "foundation/PropertyValue.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace emojis {

struct TextureAtlasSubimageDesc {
    std::string name;
    std::vector<std::string> aliases;
    cg::Point spriteOffset;
    cg::Size spriteSourceSize;
    // Pixels in the atlas image, origin at its top left.
    cg::Rect textureRect;
    bool isFullyOpaque = false;
    bool textureRotated = false;

    std::string description() const;
};

struct TextureAtlasImageDesc {
    std::string path;
    cg::Size size;
    std::vector<TextureAtlasSubimageDesc> subimages;

    std::string description() const;
};

class TextureAtlasPlistHelper {
public:
    TextureAtlasPlistHelper() = delete;

    // Aliases are always written as an empty array.
    static ns::Data plistData(const std::vector<TextureAtlasImageDesc>& images);
    // None, with a log line, for data that is no property list or lacks a required key
    // or holds a value of another type. Aliases come back empty.
    static std::optional<std::vector<TextureAtlasImageDesc>> parsePlist(std::span<const std::uint8_t> data);
};

}  // namespace emojis
