// JPEG reading and writing with libjpeg-turbo, and the Exif segment's UserComment,
// which is read and written here by hand. As with libpng, the setjmp lives in one function
// without locals that have destructors; the state record is made by the caller.
#include "coregraphics/Codecs.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>

#include "text/Utf8.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

namespace cg::codecs {

namespace {

// The manager must stay the first member: libjpeg hands the callbacks a pointer to it, which they
// cast back to this whole record.
struct JpegErrorManager {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
    bool endedEarly;
};

struct JpegReadState {
    std::span<const std::uint8_t> data;
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    bool cmyk = false;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // 4 bytes per pixel
    std::vector<std::uint8_t> exif;    // the first APP1 "Exif" payload
    int maxDimension = Image::maxDimension;
};

// libjpeg requires that error_exit does not return. The message is formatted first, then control
// goes back to the setjmp in readJpeg or writeJpeg, which destroys the codec object and returns
// false.
void onJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

// Warnings come with a negative level, trace messages with zero or more. Other warnings than the
// early end are dropped and the picture is accepted.
void onJpegMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    // The memory source pads missing data with an end marker and warns; the picture
    // is then partly grey, which counts as damaged.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        errors->endedEarly = true;
        (*info->err->format_message)(info, errors->message);
    }
}

// An exception leaving readJpeg would skip jpeg_destroy_decompress and leak libjpeg's memory, so
// failure is turned into a result here.
bool allocatePixels(JpegReadState& state, std::size_t bytes) noexcept {
    try {
        state.pixels.resize(bytes);
        return true;
    } catch (...) {
        return false;
    }
}

// The copy is needed because the marker's bytes belong to the decompressor and go when it is
// destroyed.
bool allocateExif(JpegReadState& state, const JOCTET* data, unsigned length) noexcept {
    try {
        state.exif.assign(data, data + length);
        return true;
    } catch (...) {
        return false;
    }
}

// Fills the state's size, pixels and Exif payload, or returns false with the reason in
// errors.message. Each way out destroys the decompressor.
bool readJpeg(JpegReadState& state) {
    std::memset(&state.info, 0, sizeof state.info);
    std::memset(&state.errors, 0, sizeof state.errors);
    // jpeg_std_error fills in the default handlers, so the two replacements must follow it. All of
    // this comes before jpeg_create_decompress, which can already report an error.
    state.info.err = jpeg_std_error(&state.errors.manager);
    state.errors.manager.error_exit = onJpegError;
    state.errors.manager.emit_message = onJpegMessage;
    if (setjmp(state.errors.jump)) {
        jpeg_destroy_decompress(&state.info);
        return false;
    }
    jpeg_create_decompress(&state.info);
    jpeg_mem_src(&state.info, state.data.data(), static_cast<unsigned long>(state.data.size()));
    // Must be asked for before the header is read, since libjpeg otherwise skips APP1 markers. The
    // limit 0xffff keeps a marker whole.
    jpeg_save_markers(&state.info, JPEG_APP0 + 1, 0xffff);
    jpeg_read_header(&state.info, TRUE);
    for (jpeg_saved_marker_ptr m = state.info.marker_list; m; m = m->next) {
        // APP1 also carries other data, such as XMP, so the prefix decides. It stays in the copied
        // payload, where parseExifSegment expects it.
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 && std::memcmp(m->data, "Exif\0\0", 6) == 0) {
            if (!allocateExif(state, m->data, m->data_length)) {
                std::strcpy(state.errors.message, "out of memory");
                jpeg_destroy_decompress(&state.info);
                return false;
            }
            break;
        }
    }
    {
        // Before jpeg_start_decompress, which already takes memory by the declared size.
        const std::uint64_t pixels = std::uint64_t(state.info.image_width) * state.info.image_height;
        const char* refused = nullptr;
        if (pixels > maxPixels) refused = "image size out of range";
        else if (!fileCanHold(state.data.size(), jpegPixelsPerByte, pixels))
            refused = "image size larger than the file can hold";
        if (refused) {
            std::strcpy(state.errors.message, refused);
            jpeg_destroy_decompress(&state.info);
            return false;
        }
        // The caller's own limit, checked while just the header has been read. The tests above
        // concern the total pixel count and its relation to the file's size.
        if (state.info.image_width > JDIMENSION(state.maxDimension) ||
            state.info.image_height > JDIMENSION(state.maxDimension)) {
            std::snprintf(state.errors.message, sizeof state.errors.message, "%s",
                          tooLargeForUse(state.info.image_width, state.info.image_height, state.maxDimension).c_str());
            jpeg_destroy_decompress(&state.info);
            return false;
        }
    }
    // libjpeg converts YCCK to CMYK but neither of them to RGB, so decodeJpeg does that step. Both
    // output formats take 4 bytes per pixel, and JCS_EXT_RGBA sets the fourth to 255. The choice
    // must fall between reading the header, which sets a default, and starting.
    state.cmyk = state.info.jpeg_color_space == JCS_CMYK || state.info.jpeg_color_space == JCS_YCCK;
    state.info.out_color_space = state.cmyk ? JCS_CMYK : JCS_EXT_RGBA;
    jpeg_start_decompress(&state.info);
    const JDIMENSION width = state.info.output_width;
    const JDIMENSION height = state.info.output_height;
    if (width == 0 || height == 0 || width > JDIMENSION(Image::maxDimension) ||
        height > JDIMENSION(Image::maxDimension) || std::uint64_t(width) * height > maxPixels ||
        state.info.output_components != 4) {
        std::strcpy(state.errors.message, "image size or format out of range");
        jpeg_destroy_decompress(&state.info);
        return false;
    }
    state.width = int(width);
    state.height = int(height);
    // Widened before multiplying, so that the byte count is not computed in 32 bits.
    if (!allocatePixels(state, std::size_t(width) * height * 4)) {
        std::strcpy(state.errors.message, "out of memory");
        jpeg_destroy_decompress(&state.info);
        return false;
    }
    while (state.info.output_scanline < height) {
        JSAMPROW row = state.pixels.data() + std::size_t(state.info.output_scanline) * width * 4;
        // Without a delivered row output_scanline would not advance and the loop would not end.
        // Leaving early makes jpeg_finish_decompress raise an error, so the image is refused.
        if (jpeg_read_scanlines(&state.info, &row, 1) != 1) break;
    }
    jpeg_finish_decompress(&state.info);
    jpeg_destroy_decompress(&state.info);
    // Checked last because jpeg_finish_decompress still reads up to the end marker and may itself
    // find the data cut short. The message then comes from onJpegMessage.
    return !state.errors.endedEarly;
}

}  // namespace

std::optional<DecodedImage> decodeJpeg(std::span<const std::uint8_t> data, std::string& error, int maxDimension) {
    JpegReadState state;
    state.data = data;
    state.maxDimension = maxDimension;
    if (!readJpeg(state)) {
        error = state.errors.message[0] ? state.errors.message : "cannot decode";
        return std::nullopt;
    }
    DecodedImage decoded;
    decoded.width = state.width;
    decoded.height = state.height;
    decoded.hasAlpha = false;
    if (state.cmyk) {
        // Adobe writes CMYK JPEGs inverted, which is what nearly every CMYK file is.
        for (std::size_t i = 0; i + 3 < state.pixels.size(); i += 4) {
            // All four values are read before the pixel is overwritten in place. In inverted CMYK
            // 255 means no ink, so colour times black gives RGB directly: c = 200 and k = 128 give
            // (25600 + 127) / 255 = 100. The black byte then becomes an opaque alpha.
            const unsigned c = state.pixels[i], m = state.pixels[i + 1], y = state.pixels[i + 2],
                           k = state.pixels[i + 3];
            state.pixels[i] = std::uint8_t((c * k + 127) / 255);
            state.pixels[i + 1] = std::uint8_t((m * k + 127) / 255);
            state.pixels[i + 2] = std::uint8_t((y * k + 127) / 255);
            state.pixels[i + 3] = 255;
        }
    }
    decoded.rgba = std::move(state.pixels);
    // A malformed Exif segment leaves exif unset and does not cost the image.
    if (!state.exif.empty()) decoded.exif = parseExifSegment(state.exif);
    return decoded;
}

namespace {

// The rgb and exif pointers are borrowed and must outlive the writeJpeg call.
struct JpegWriteState {
    jpeg_compress_struct info;
    JpegErrorManager errors;
    int quality = 75;
    const std::vector<std::uint8_t>* rgb = nullptr;  // 3 bytes per pixel
    const std::vector<std::uint8_t>* exif = nullptr;
    int width = 0;
    int height = 0;
    unsigned char* buffer = nullptr;  // malloc'd by libjpeg
    unsigned long size = 0;
};

bool writeJpeg(JpegWriteState& state) {
    std::memset(&state.info, 0, sizeof state.info);
    std::memset(&state.errors, 0, sizeof state.errors);
    state.info.err = jpeg_std_error(&state.errors.manager);
    state.errors.manager.error_exit = onJpegError;
    if (setjmp(state.errors.jump)) {
        jpeg_destroy_compress(&state.info);
        return false;
    }
    jpeg_create_compress(&state.info);
    jpeg_mem_dest(&state.info, &state.buffer, &state.size);
    state.info.image_width = JDIMENSION(state.width);
    state.info.image_height = JDIMENSION(state.height);
    state.info.input_components = 3;
    state.info.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
    // that is set afterwards. TRUE keeps the quantisation values within baseline JPEG's 8 bits.
    jpeg_set_defaults(&state.info);
    jpeg_set_quality(&state.info, state.quality, TRUE);
    jpeg_start_compress(&state.info, TRUE);
    // libjpeg accepts extra markers only between jpeg_start_compress and the first scanline.
    if (state.exif && !state.exif->empty())
        jpeg_write_marker(&state.info, JPEG_APP0 + 1, state.exif->data(), unsigned(state.exif->size()));
    while (state.info.next_scanline < state.info.image_height) {
        // The cast drops const for libjpeg's row type; the compressor just reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(state.rgb->data() + std::size_t(state.info.next_scanline) * state.width * 3);
        jpeg_write_scanlines(&state.info, &row, 1);
    }
    jpeg_finish_compress(&state.info);
    jpeg_destroy_compress(&state.info);
    return true;
}

// Low byte first, to match the "II" byte order that makeExifSegment declares.
void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// Reads numbers at offsets counted from the TIFF header, as the offsets in Exif data are. A read
// past the end gives none, so offsets taken from the file can be passed in as they are.
struct TiffReader {
    std::span<const std::uint8_t> tiff;
    bool little = true;
    std::optional<std::uint32_t> u16(std::size_t at) const {
        if (at + 2 > tiff.size()) return std::nullopt;
        // The bytes 01 02 give 0x0201 in little-endian data and 0x0102 in big-endian data.
        return little ? std::uint32_t(tiff[at] | (tiff[at + 1] << 8)) : std::uint32_t((tiff[at] << 8) | tiff[at + 1]);
    }
    std::optional<std::uint32_t> u32(std::size_t at) const {
        if (at + 4 > tiff.size()) return std::nullopt;
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            const std::uint32_t b = tiff[at + std::size_t(i)];
            v |= little ? b << (8 * i) : b << (8 * (3 - i));
        }
        return v;
    }
    // The entry of the tag in the IFD at the offset: (type, count, value or offset field position).
    struct Entry {
        std::uint32_t type, count;
        std::size_t valueAt;
    };
    // A directory is a 2-byte entry count followed by 12-byte entries: tag, type, count and a
    // 4-byte value field, so entry i starts at ifd + 2 + 12 * i. The scan does not rely on sorted
    // tags. None means either that the tag is absent or that the directory runs past the data.
    std::optional<Entry> find(std::size_t ifd, std::uint32_t tag) const {
        const auto n = u16(ifd);
        if (!n) return std::nullopt;
        for (std::uint32_t i = 0; i < *n; ++i) {
            const std::size_t at = ifd + 2 + std::size_t(i) * 12;
            const auto t = u16(at), type = u16(at + 2), count = u32(at + 4);
            if (!t || !type || !count) return std::nullopt;
            if (*t == tag) return Entry{*type, *count, at + 8};
        }
        return std::nullopt;
    }
};

}  // namespace

// Without a comment the result is the bare 6-byte prefix, which parseExifSegment rejects as too
// short; encodeJpeg therefore calls this only when there is a comment.
std::vector<std::uint8_t> makeExifSegment(const ExifDictionary& exif) {
    std::vector<std::uint8_t> out{'E', 'x', 'i', 'f', 0, 0};
    if (!exif.userComment) return out;
    std::vector<std::uint8_t> comment;
    // The comment's first 8 bytes name its character code. Text outside ASCII is stored as UTF-16
    // in the byte order of the TIFF header.
    if (text::isAscii(*exif.userComment)) {
        comment = {'A', 'S', 'C', 'I', 'I', 0, 0, 0};
        comment.insert(comment.end(), exif.userComment->begin(), exif.userComment->end());
    } else {
        comment = {'U', 'N', 'I', 'C', 'O', 'D', 'E', 0};
        for (char16_t unit : text::utf16(*exif.userComment)) putU16(comment, std::uint16_t(unit));
    }
    // TIFF header, IFD0 with the Exif IFD pointer, the Exif IFD with UserComment, its data.
    std::vector<std::uint8_t> tiff{'I', 'I', 42, 0};
    putU32(tiff, 8);
    putU16(tiff, 1);
    putU16(tiff, 0x8769);
    putU16(tiff, 4);  // LONG
    putU32(tiff, 1);
    // Offset of the Exif IFD: 8 bytes of header, then IFD0 with its 2-byte count, one 12-byte
    // entry and the 4-byte link to a next IFD, 26 in all.
    putU32(tiff, 8 + 2 + 12 + 4);
    putU32(tiff, 0);
    putU16(tiff, 1);
    putU16(tiff, 0x9286);
    putU16(tiff, 7);  // UNDEFINED
    // At least 8 because of the character code, so the value never fits the 4-byte field and an
    // offset always follows.
    putU32(tiff, std::uint32_t(comment.size()));
    // The size is taken before this offset is appended: 36 bytes so far, plus 4 for the offset and
    // 4 for the next-IFD link, puts the comment at 44. Adding a field to either directory changes
    // this and the pointer above.
    putU32(tiff, std::uint32_t(tiff.size() + 4 + 4));
    putU32(tiff, 0);
    tiff.insert(tiff.end(), comment.begin(), comment.end());
    out.insert(out.end(), tiff.begin(), tiff.end());
    return out;
}

// None stands for a malformed segment. A readable one without an Exif IFD or a comment gives an
// empty dictionary instead.
std::optional<ExifDictionary> parseExifSegment(std::span<const std::uint8_t> payload) {
    // 14 bytes are the 6-byte prefix and the 8-byte TIFF header, which makes the direct indexing
    // of the byte order mark below valid.
    if (payload.size() < 14 || std::memcmp(payload.data(), "Exif\0\0", 6) != 0) return std::nullopt;
    TiffReader r{payload.subspan(6)};
    if (r.tiff[0] == 'I' && r.tiff[1] == 'I') r.little = true;
    else if (r.tiff[0] == 'M' && r.tiff[1] == 'M') r.little = false;
    else return std::nullopt;
    if (r.u16(2) != 42u) return std::nullopt;
    const auto ifd0 = r.u32(4);
    if (!ifd0) return std::nullopt;
    ExifDictionary exif;
    const auto pointer = r.find(*ifd0, 0x8769);
    if (!pointer) return exif;
    const auto exifIfd = r.u32(pointer->valueAt);
    if (!exifIfd) return std::nullopt;
    const auto entry = r.find(*exifIfd, 0x9286);
    if (!entry) return exif;
    std::size_t at = entry->valueAt;
    // TIFF stores values of up to 4 bytes in the entry itself and larger ones at an offset.
    if (entry->count > 4) {
        const auto offset = r.u32(entry->valueAt);
        if (!offset) return std::nullopt;
        at = *offset;
    }
    // The offset is compared first so that the subtraction cannot wrap. With 100 bytes of TIFF
    // data and an offset of 44, a count of 56 passes and 57 does not.
    if (entry->count < 8 || at > r.tiff.size() || entry->count > r.tiff.size() - at) return std::nullopt;
    const auto bytes = r.tiff.subspan(at, entry->count);
    const auto body = bytes.subspan(8);
    std::string text;
    // Any other character code is read as UTF-8, with invalid sequences repaired. In UTF-16 text a
    // last odd byte is dropped.
    if (std::memcmp(bytes.data(), "UNICODE\0", 8) == 0) {
        std::u16string units;
        for (std::size_t i = 0; i + 1 < body.size(); i += 2)
            units.push_back(char16_t(r.little ? body[i] | (body[i + 1] << 8) : (body[i] << 8) | body[i + 1]));
        text = text::fromUtf16(units);
    } else {
        text.assign(body.begin(), body.end());
        text = text::repairUtf8(text);
    }
    // Some writers pad the comment with NULs to a fixed field.
    while (!text.empty() && (text.back() == '\0')) text.pop_back();
    // A comment made up of NULs alone ends as an empty string, not as an absent one.
    exif.userComment = text;
    return exif;
}

std::optional<std::vector<std::uint8_t>> encodeJpeg(const Image& image, int quality,
                                                    const std::optional<ExifDictionary>& exif, std::string& error) {
    std::vector<std::uint8_t> rgb;
    rgb.reserve(std::size_t(image.width()) * image.height() * 3);
    for (int y = 0; y < image.height(); ++y) {
        const auto row = image.row(y);
        // Takes the first three bytes of each pixel and drops the alpha. As the pixels are
        // premultiplied, transparent areas come out as if drawn over black.
        for (int x = 0; x < image.width(); ++x) rgb.insert(rgb.end(), row.begin() + x * 4, row.begin() + x * 4 + 3);
    }
    std::vector<std::uint8_t> segment;
    if (exif && exif->userComment) segment = makeExifSegment(*exif);
    // A segment's 16-bit length counts its own two bytes, leaving 65535 - 2. Prefix, directories
    // and character code take 6 + 44 + 8 = 58 of them, so an ASCII comment may have 65475
    // characters.
    if (segment.size() > 65533) {
        error = "the EXIF user comment is too long for a JPEG segment";
        return std::nullopt;
    }
    JpegWriteState state;
    state.quality = std::clamp(quality, 1, 100);
    state.rgb = &rgb;
    state.exif = &segment;
    state.width = image.width();
    state.height = image.height();
    const bool written = writeJpeg(state);
    std::vector<std::uint8_t> out;
    // libjpeg sets the final buffer and size when it finishes, so they are read after success.
    if (written && state.buffer) out.assign(state.buffer, state.buffer + state.size);
    std::free(state.buffer);
    if (!written) {
        error = state.errors.message[0] ? state.errors.message : "cannot encode";
        return std::nullopt;
    }
    return out;
}

}  // namespace cg::codecs
