// PNG reading and writing with libpng. Each libpng call sequence runs inside one
// function that owns the setjmp and keeps no locals with destructors; everything that
// must survive a longjmp lives in a state record made by the caller.
#include "coregraphics/Codecs.h"

#include "coregraphics/PixelConversion.h"
#include "foundation/Guarded.h"
#include "foundation/OSLog.h"
#include "text/Utf8.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <new>

namespace cg::codecs {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista.platform", "PNG");
    return instance;
}

// Made by decodePng and handed to libpng as both its error pointer and its read pointer, so the
// callbacks reach it without globals. It lies outside readPng's frame, so what was written to it
// before a longjmp is still there afterwards.
struct PngReadState {
    std::span<const std::uint8_t> data;
    std::size_t position = 0;
    // Whether `data` was cut before a chunk that claims more bytes than there are.
    bool cutBeforeOverlongChunk = false;
    // A fixed array, so that recording an error never allocates. An empty string means that no
    // error was raised.
    char error[200] = {};
    bool imageComplete = false;
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool hasAlpha = false;
    std::vector<std::uint8_t> pixels;
    std::vector<png_bytep> rows;
    PNGDictionary texts;
    int maxDimension = Image::maxDimension;
};

// strncpy leaves no terminator when the message fills the space, hence the explicit one; longer
// messages are cut to 199 bytes.
void copyMessage(char (&into)[200], const char* message) {
    std::strncpy(into, message ? message : "unknown error", sizeof into - 1);
    into[sizeof into - 1] = '\0';
}

// libpng requires that an error handler does not return. The message is copied before the jump
// because it may sit in a local buffer, as the one about oversized images in readPng does.
void onReadError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
    copyMessage(state->error, message);
    png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// `position` never passes the end of `data`, so the subtraction cannot wrap, whereas position +
// length might. png_error does not return, so the copy runs only when enough bytes remain.
void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    if (length > state->data.size() - state->position)
        png_error(png, state->cutBeforeOverlongChunk ? "a chunk claims more bytes than the data holds" : "data ends early");
    std::memcpy(out, state->data.data() + state->position, length);
    state->position += length;
}

// Latin-1 byte values are Unicode scalar values, so each byte is appended as one scalar: 0xE9
// becomes the two bytes C3 A9.
std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (unsigned char c : bytes) text::appendScalar(out, text::Scalar(c));
    return out;
}

// Copies the text chunks that libpng has collected so far. Never raises a libpng error.
void collectTexts(png_structp png, png_infop info, PngReadState& state) noexcept {
    // An exception here would leave through readPng without freeing the libpng structures. Failure
    // therefore drops all texts and keeps the image.
    try {
        png_textp text = nullptr;
        int count = 0;
        png_get_text(png, info, &text, &count);
        for (int i = 0; i < count; ++i) {
            if (!text[i].key) continue;
            // International text chunks hold UTF-8 and give their size in `itxt_length`; the older
            // kinds hold Latin-1 and use `text_length`. Reading the wrong field would lose the
            // text.
            const bool utf8 = text[i].compression == PNG_ITXT_COMPRESSION_NONE ||
                              text[i].compression == PNG_ITXT_COMPRESSION_zTXt;
            std::string_view raw;
            if (utf8 && text[i].text) raw = std::string_view(text[i].text, text[i].itxt_length);
            else if (text[i].text) raw = std::string_view(text[i].text, text[i].text_length);
            std::string value = utf8 ? text::repairUtf8(raw) : latin1ToUtf8(raw);
            // try_emplace keeps the first text when a keyword occurs again.
            state.texts.try_emplace(latin1ToUtf8(text[i].key), std::move(value));
        }
    } catch (...) {
        state.texts.clear();
    }
}

// libpng allocates the declared length of every chunk but the image data before reading
// it, so a few bytes could claim two gigabytes. Such a chunk is cut off at its start:
// reading then fails there as in any truncated file. Image data is read piecewise and
// may end early after a complete image, so it is left as it is.
void cutBeforeOverlongChunk(PngReadState& state) {
    const auto data = state.data;
    // Chunks start after the 8-byte signature, which is skipped unchecked here; libpng verifies it
    // later.
    std::size_t at = 8;
    while (at + 8 <= data.size()) {
        const std::uint32_t length = std::uint32_t(data[at]) << 24 | std::uint32_t(data[at + 1]) << 16 |
                                     std::uint32_t(data[at + 2]) << 8 | data[at + 3];
        const bool imageData = std::memcmp(&data[at + 4], "IDAT", 4) == 0;
        // The 12 bytes are the length, type and checksum around the chunk's data: a 13-byte header
        // chunk at 8 puts the next one at 33. The sum is made in 64 bits so that a length near
        // 2^32 cannot wrap, and a chunk that passes leaves `at` within the data.
        if (std::uint64_t(length) + 12 > data.size() - at) {
            if (!imageData) {
                state.data = data.first(at);
                state.cutBeforeOverlongChunk = true;
            }
            return;
        }
        at += std::size_t(length) + 12;
    }
}

// Reports failure by its result, so that readPng can raise it as a libpng error and free
// everything on the usual path. The row pointers lead into `pixels`, which must not be resized
// while libpng uses them.
bool allocatePixels(PngReadState& state) noexcept {
    try {
        const std::size_t rowBytes = std::size_t(state.width) * 4;
        state.pixels.resize(rowBytes * state.height);
        state.rows.resize(state.height);
        for (png_uint_32 y = 0; y < state.height; ++y) state.rows[y] = state.pixels.data() + rowBytes * y;
        return true;
    } catch (...) {
        return false;
    }
}

// Runs the whole libpng read: header, size checks, conversion to 8-bit RGBA, rows, then trailing
// chunks. A true result means that all rows were read, though `error` may still be set by damage
// after them.
bool readPng(PngReadState& state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, onReadError, onWarning);
    if (!png) {
        copyMessage(state.error, "libpng cannot start");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        copyMessage(state.error, "libpng cannot start");
        return false;
    }
    // Returns 0 at first and 1 when onReadError jumps back. `png` and `info` are set before this
    // and not changed until they are destroyed, so their values are still defined after a jump.
    // The texts must be copied before the destroy call, as `info` owns them.
    if (setjmp(png_jmpbuf(png))) {
        // Damage after the last row still leaves a whole image.
        if (state.imageComplete) collectTexts(png, info, state);
        png_destroy_read_struct(&png, &info, nullptr);
        return state.imageComplete;
    }
    png_set_read_fn(png, &state, readFromMemory);
    // A header above these limits already fails inside png_read_info.
    png_set_user_limits(png, Image::maxDimension, Image::maxDimension);
    png_read_info(png, info);

    const png_byte colorType = png_get_color_type(png, info);
    const png_byte bitDepth = png_get_bit_depth(png, info);
    {
        // Checked on the declared header, before any transform or allocation.
        const std::uint64_t w = png_get_image_width(png, info), h = png_get_image_height(png, info);
        // Size of the unpacked rows: a filter byte each, plus the pixel bits rounded up to bytes.
        // Ten 1-bit grey pixels take 1 + (10 + 7) / 8 = 3 bytes.
        const std::uint64_t rawBytes = h * (1 + (w * png_get_channels(png, info) * bitDepth + 7) / 8);
        if (w * h > maxPixels) png_error(png, "image size out of range");
        if (!fileCanHold(state.data.size(), deflateBytesPerByte, rawBytes))
            png_error(png, "image size larger than the file can hold");
        if (w > std::uint64_t(state.maxDimension) || h > std::uint64_t(state.maxDimension)) {
            // A plain array, because png_error jumps out of this block and would skip a string's
            // destructor. The temporary string from tooLargeForUse is already gone when the
            // snprintf statement ends.
            char message[160];
            std::snprintf(message, sizeof message, "%s", tooLargeForUse(w, h, state.maxDimension).c_str());
            png_error(png, message);
        }
    }
    // Taken from the file's own format, before the filler below gives every image a fourth
    // channel. A transparency chunk counts as alpha for palette, grey and RGB images too.
    state.hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) != 0 || png_get_valid(png, info, PNG_INFO_tRNS);
    if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(png);
    if (bitDepth == 16) png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Opaque images get a constant 0xff after the colour, so that every format ends as four bytes
    // per pixel.
    if (!state.hasAlpha) png_set_filler(png, 0xff, PNG_FILLER_AFTER);
    // Has to come before png_read_update_info; png_read_image then merges the passes of an
    // interlaced file into whole rows.
    png_set_interlace_handling(png);
    // From here on `info` describes the rows after the transforms, which the row size check below
    // depends on.
    png_read_update_info(png, info);

    state.width = png_get_image_width(png, info);
    state.height = png_get_image_height(png, info);
    if (state.width == 0 || state.height == 0 || std::uint64_t(state.width) * state.height > maxPixels)
        png_error(png, "image size out of range");
    // allocatePixels reserves exactly width × 4 bytes per row, so a longer row from libpng would
    // write past its place.
    if (png_get_rowbytes(png, info) != std::size_t(state.width) * 4) png_error(png, "unexpected row format");
    if (!allocatePixels(state)) png_error(png, "out of memory");
    png_read_image(png, state.rows.data());
    // The position matters: an error in png_read_image discards the image, while one in
    // png_read_end, such as a missing end chunk, keeps it.
    state.imageComplete = true;
    png_read_end(png, info);
    collectTexts(png, info, state);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// The writing counterpart of PngReadState, filled by encodePng before libpng starts. `rows` leads
// into `pixels`, and `chunks` borrows the caller's strings, so neither source may change during
// writePng.
struct PngWriteState {
    const Image* image = nullptr;
    const std::vector<TextChunk>* texts = nullptr;
    char error[200] = {};
    std::vector<std::uint8_t> out;
    std::vector<std::uint8_t> pixels;  // straight alpha
    std::vector<png_bytep> rows;
    std::vector<png_text> chunks;
};

void onWriteError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
    copyMessage(state->error, message);
    png_longjmp(png, 1);
}

void writeToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
    // Growing the vector can throw, and an exception must not pass through libpng's C frames. The
    // failure becomes a plain false, and png_error jumps only after the lambda and its wrapper
    // have returned.
    const bool appended = ns::guarded(logger(), "libpng's write callback", false, [&] {
        state->out.insert(state->out.end(), data, data + length);
        return true;
    });
    if (!appended) png_error(png, "out of memory");
}

// Must exist although it does nothing: given a null flush function, libpng would fall back to its
// default, which treats the io pointer as a FILE.
void flushNothing(png_structp) {}

bool writePng(PngWriteState& state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, onWriteError, onWarning);
    if (!png) {
        copyMessage(state.error, "libpng cannot start");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        copyMessage(state.error, "libpng cannot start");
        return false;
    }
    // Errors from any write step land here. `out` may then hold part of a file, which encodePng
    // does not return.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &state, writeToMemory, flushNothing);
    png_set_IHDR(png, info, png_uint_32(state.image->width()), png_uint_32(state.image->height()), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Set before png_write_info, which writes them ahead of the image data.
    if (!state.chunks.empty()) png_set_text(png, info, state.chunks.data(), int(state.chunks.size()));
    png_write_info(png, info);
    png_write_image(png, state.rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// Judges bytes, not characters: 1 to 79 of them, each in 32…126 or 161…255, with no space at
// either end and no two in a row. "My Title" passes; "My  Title" does not.
bool isValidPngKeyword(std::string_view keyword) {
    if (keyword.empty() || keyword.size() > 79) return false;
    if (keyword.front() == ' ' || keyword.back() == ' ') return false;
    if (keyword.find("  ") != std::string_view::npos) return false;
    for (unsigned char c : keyword)
        if (c < 32 || (c > 126 && c < 161)) return false;
    return true;
}

// Cuts the data, lets readPng fill the state, then premultiplies and moves the results out.
// `error` can be set together with a returned image, so callers must judge success by the optional
// and not by the message.
std::optional<DecodedImage> decodePng(std::span<const std::uint8_t> data, std::string& error, int maxDimension) {
    PngReadState state;
    state.data = data;
    state.maxDimension = maxDimension;
    cutBeforeOverlongChunk(state);
    if (!readPng(state)) {
        error = state.error;
        return std::nullopt;
    }
    pixels::premultiplyInPlace(state.pixels.data(), std::size_t(state.width) * state.height);
    DecodedImage decoded;
    decoded.width = int(state.width);
    decoded.height = int(state.height);
    decoded.hasAlpha = state.hasAlpha;
    decoded.rgba = std::move(state.pixels);
    decoded.texts = std::move(state.texts);
    if (state.error[0]) error = state.error;  // damage after the image data
    return decoded;
}

// Checks all texts before any pixel work, then writes from a straight-alpha copy, so the image
// itself stays premultiplied.
std::optional<std::vector<std::uint8_t>> encodePng(const Image& image, const std::vector<TextChunk>& texts,
                                                   std::string& error) {
    for (const auto& t : texts) {
        if (!isValidPngKeyword(t.keyword)) {
            error = "invalid text keyword \"" + t.keyword + "\"";
            return std::nullopt;
        }
        // PNG texts end at a NUL; one inside would cut the text short for every reader.
        if (t.text.find('\0') != std::string::npos) {
            error = "the text of \"" + t.keyword + "\" holds a NUL character";
            return std::nullopt;
        }
    }
    PngWriteState state;
    state.image = &image;
    state.texts = &texts;
    state.pixels = image.packedBytes();
    pixels::unpremultiplyInPlace(state.pixels.data(), std::size_t(image.width()) * image.height());
    const std::size_t rowBytes = std::size_t(image.width()) * 4;
    state.rows.resize(std::size_t(image.height()));
    for (int y = 0; y < image.height(); ++y) state.rows[std::size_t(y)] = state.pixels.data() + rowBytes * y;
    // Long texts are compressed; the strings stay owned by `texts` while libpng runs.
    constexpr std::size_t compressAbove = 1024;
    for (const auto& t : texts) {
        png_text chunk{};
        chunk.key = const_cast<char*>(t.keyword.c_str());
        chunk.text = const_cast<char*>(t.text.c_str());
        // A text of exactly 1024 bytes is still stored plain; 1025 bytes are compressed.
        const bool compress = t.text.size() > compressAbove;
        // The flag picks the chunk kind, and with it how collectTexts decodes the bytes on
        // reading: UTF-8 here, Latin-1 in the other branch.
        if (t.utf8) {
            chunk.compression = compress ? PNG_ITXT_COMPRESSION_zTXt : PNG_ITXT_COMPRESSION_NONE;
            chunk.itxt_length = t.text.size();
            chunk.lang = const_cast<char*>("");
            chunk.lang_key = const_cast<char*>("");
        } else {
            chunk.compression = compress ? PNG_TEXT_COMPRESSION_zTXt : PNG_TEXT_COMPRESSION_NONE;
            chunk.text_length = t.text.size();
        }
        state.chunks.push_back(chunk);
    }
    if (!writePng(state)) {
        error = state.error;
        return std::nullopt;
    }
    // `out` is a member and not a local variable, so without the move it would be copied.
    return std::move(state.out);
}

}  // namespace cg::codecs
