// The decoders and the encoders behind ImageSource and ImageDestination. Decoders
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

// Images that declare more pixels than 8192 × 8192 are refused before their memory is taken.
inline constexpr std::uint64_t maxPixels = std::uint64_t(8192) * 8192;
// All frames of an animation together.
inline constexpr std::uint64_t maxAnimationPixels = std::uint64_t(1) << 27;
// The most pixels a byte of compressed data can give in each format's best case (deflate
// packs at most 1032 bytes into one, LZW about 2730 pixels, a JPEG block of one colour
// takes at least a bit per 64 pixels, baseline or progressive; all rounded up well). A
// declared size beyond file size × this is damage or an attack, and is refused before
// allocating: a progressive file cut short before its scans would still take memory for
// every coefficient it declares.
inline constexpr std::uint64_t deflateBytesPerByte = 1032;
inline constexpr std::uint64_t lzwPixelsPerByte = 4096;
inline constexpr std::uint64_t jpegPixelsPerByte = 1024;
inline bool fileCanHold(std::uint64_t fileBytes, std::uint64_t perByte, std::uint64_t needed) {
    return needed / perByte <= fileBytes;
}

struct DecodedImage {
    int width = 0;
    int height = 0;
    bool hasAlpha = false;
    std::vector<std::uint8_t> rgba;
    PNGDictionary texts;
    // A JPEG's EXIF dictionary, when it has an Exif segment.
    std::optional<ExifDictionary> exif;
};

// The frames of an animated PNG or GIF, each composed on the full canvas, with their
// delays in seconds and the loop count (0: forever; none when the data names none).
struct DecodedAnimation {
    std::vector<DecodedImage> frames;
    std::vector<double> delays;
    std::optional<int> loopCount;
};

// Each decoder refuses an image wider or taller than maxDimension (the caller's largest
// use) from its header, before any pixel memory is taken.
std::optional<DecodedImage> decodePng(std::span<const std::uint8_t> data, std::string& error,
                                      int maxDimension = Image::maxDimension);
std::optional<DecodedImage> decodeJpeg(std::span<const std::uint8_t> data, std::string& error,
                                       int maxDimension = Image::maxDimension);
std::optional<DecodedImage> decodeGif(std::span<const std::uint8_t> data, std::string& error,
                                      int maxDimension = Image::maxDimension);

// The frames of an animated PNG (acTL before the image data), or none when the PNG is
// not animated or its animation chunks are damaged (`error` says which).
std::optional<DecodedAnimation> decodeApng(std::span<const std::uint8_t> data, std::string& error,
                                           int maxDimension = Image::maxDimension);
// Every frame of a GIF, composed with the frames' disposal methods.
std::optional<DecodedAnimation> decodeGifFrames(std::span<const std::uint8_t> data, std::string& error,
                                                int maxDimension = Image::maxDimension);

// The refusal of an image beyond the caller's largest use, as the decoders word it.
inline std::string tooLargeForUse(std::uint64_t width, std::uint64_t height, int maxDimension) {
    return "image of " + std::to_string(width) + " x " + std::to_string(height) + " pixels larger than " +
           std::to_string(maxDimension) + " x " + std::to_string(maxDimension) + ", the most it is used at";
}

// The EXIF dictionary of an APP1 "Exif" segment's payload (beginning with "Exif\0\0"),
// or none when the segment is not Exif or its TIFF structure is damaged.
std::optional<ExifDictionary> parseExifSegment(std::span<const std::uint8_t> payload);
// The APP1 payload holding the EXIF dictionary: a little-endian TIFF structure with
// the Exif IFD and its UserComment, ASCII or (for other text) UTF-16 "UNICODE".
std::vector<std::uint8_t> makeExifSegment(const ExifDictionary& exif);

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

// JPEG of an image (premultiplied colours, so transparent parts turn black) at the
// quality (1 … 100), with an Exif segment when the dictionary holds a user comment.
std::optional<std::vector<std::uint8_t>> encodeJpeg(const Image& image, int quality,
                                                    const std::optional<ExifDictionary>& exif, std::string& error);

// One frame of an animation to write and its delay in seconds.
struct AnimationFrame {
    ImagePtr image;
    double delay = 0;
};

// Animated PNG: every frame the size of the first, each replacing the canvas; the
// text chunks go before the image data. Delays are written as fractions.
std::optional<std::vector<std::uint8_t>> encodeApng(const std::vector<AnimationFrame>& frames, int loopCount,
                                                    const std::vector<TextChunk>& texts, std::string& error);

// GIF89a: every frame the size of the first, reduced to at most 256 colours by median
// cut with a local colour table; alpha below 128 becomes the transparent index.
// Delays are rounded to hundredths of a second. A looping block is written only when
// a loop count is given.
std::optional<std::vector<std::uint8_t>> encodeGif(const std::vector<AnimationFrame>& frames,
                                                   std::optional<int> loopCount, std::string& error);

// Whether the keyword is one PNG allows: 1 to 79 printable Latin-1 characters, no
// leading, trailing or doubled spaces.
bool isValidPngKeyword(std::string_view keyword);

}  // namespace cg::codecs
