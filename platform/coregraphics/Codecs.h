// The decoders and the PNG encoder behind ImageSource and ImageDestination. Decoders
// give premultiplied RGBA rows from the top, or none with the reason in `error`.
#pragma once

#include "coregraphics/Image.h"
#include "coregraphics/ImageProperties.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace cg::codecs {

// Decoded images larger than this many pixels are refused.
inline constexpr std::uint64_t maxPixels = std::uint64_t(1) << 27;

struct DecodedImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<std::uint8_t> rgba;
    PNGDictionary texts;
};

std::optional<DecodedImage> decodePng(std::span<const std::uint8_t> data, std::string& error);
std::optional<DecodedImage> decodeJpeg(std::span<const std::uint8_t> data, std::string& error);
std::optional<DecodedImage> decodeGif(std::span<const std::uint8_t> data, std::string& error);

// One text chunk to write: plain tEXt, or iTXt for UTF-8.
struct TextChunk {
    std::string keyword;
    std::string text;
    bool utf8 = false;
};

// PNG of an image (straight-alpha RGBA, 8 bits) with the text chunks before the image
// data; none with the reason in `error`.
std::optional<std::vector<std::uint8_t>> encodePng(const Image& image, const std::vector<TextChunk>& texts,
                                                   std::string& error);

// Whether the keyword is one PNG allows: 1 to 79 printable Latin-1 characters, no
// leading, trailing or doubled spaces.
bool isValidPngKeyword(std::string_view keyword);

}  // namespace cg::codecs
