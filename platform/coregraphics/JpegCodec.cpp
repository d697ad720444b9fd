// JPEG reading with libjpeg-turbo. As with libpng, the setjmp lives in one function
// without locals that have destructors; the state record is made by the caller.
#include "coregraphics/Codecs.h"

#include <cstdio>  // jpeglib.h needs FILE
#include <jpeglib.h>
#include <jerror.h>

#include <csetjmp>
#include <cstring>

namespace cg::codecs {

namespace {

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
};

void onJpegError(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void onJpegMessage(j_common_ptr info, int level) {
    auto* errors = reinterpret_cast<JpegErrorManager*>(info->err);
    // The memory source pads missing data with an end marker and warns; the picture
    // is then partly grey, which counts as damaged.
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) {
        errors->endedEarly = true;
        (*info->err->format_message)(info, errors->message);
    }
}

bool allocatePixels(JpegReadState& state, std::size_t bytes) noexcept {
    try {
        state.pixels.resize(bytes);
        return true;
    } catch (...) {
        return false;
    }
}

bool readJpeg(JpegReadState& state) {
    std::memset(&state.info, 0, sizeof state.info);
    std::memset(&state.errors, 0, sizeof state.errors);
    state.info.err = jpeg_std_error(&state.errors.manager);
    state.errors.manager.error_exit = onJpegError;
    state.errors.manager.emit_message = onJpegMessage;
    if (setjmp(state.errors.jump)) {
        jpeg_destroy_decompress(&state.info);
        return false;
    }
    jpeg_create_decompress(&state.info);
    jpeg_mem_src(&state.info, state.data.data(), static_cast<unsigned long>(state.data.size()));
    jpeg_read_header(&state.info, TRUE);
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
    if (!allocatePixels(state, std::size_t(width) * height * 4)) {
        std::strcpy(state.errors.message, "out of memory");
        jpeg_destroy_decompress(&state.info);
        return false;
    }
    while (state.info.output_scanline < height) {
        JSAMPROW row = state.pixels.data() + std::size_t(state.info.output_scanline) * width * 4;
        if (jpeg_read_scanlines(&state.info, &row, 1) != 1) break;
    }
    jpeg_finish_decompress(&state.info);
    jpeg_destroy_decompress(&state.info);
    return !state.errors.endedEarly;
}

}  // namespace

std::optional<DecodedImage> decodeJpeg(std::span<const std::uint8_t> data, std::string& error) {
    JpegReadState state;
    state.data = data;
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
            const unsigned c = state.pixels[i], m = state.pixels[i + 1], y = state.pixels[i + 2],
                           k = state.pixels[i + 3];
            state.pixels[i] = std::uint8_t((c * k + 127) / 255);
            state.pixels[i + 1] = std::uint8_t((m * k + 127) / 255);
            state.pixels[i + 2] = std::uint8_t((y * k + 127) / 255);
            state.pixels[i + 3] = 255;
        }
    }
    decoded.rgba = std::move(state.pixels);
    return decoded;
}

}  // namespace cg::codecs
