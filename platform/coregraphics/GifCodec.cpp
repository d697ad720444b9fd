// The first frame of a GIF with giflib's record-level reader, composed on a
// transparent canvas of the logical screen's size. Damage after the first frame does
// not matter, since the later frames are not read.
#include "coregraphics/Codecs.h"

#include "coregraphics/Handles.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

namespace cg::codecs {

namespace {

struct GifInput {
    std::span<const std::uint8_t> data;
    std::size_t position = 0;
};

int readFromMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* input = static_cast<GifInput*>(gif->UserData);
    if (length < 0) return 0;
    const std::size_t n = std::min(std::size_t(length), input->data.size() - input->position);
    std::memcpy(out, input->data.data() + input->position, n);
    input->position += n;
    return int(n);
}

void closeGif(GifFileType* gif) noexcept {
    int error = 0;
    DGifCloseFile(gif, &error);
}
using GifHandle = CHandle<GifFileType, closeGif>;

std::string gifError(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "cannot decode";
}

}  // namespace

std::optional<DecodedImage> decodeGif(std::span<const std::uint8_t> data, std::string& error) {
    GifInput input{data, 0};
    int openError = 0;
    GifHandle gif(DGifOpen(&input, readFromMemory, &openError));
    if (!gif) {
        error = gifError(openError);
        return std::nullopt;
    }
    int transparentIndex = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) {
            error = gifError(gif->Error);
            return std::nullopt;
        }
        if (record == TERMINATE_RECORD_TYPE) {
            error = "no image";
            return std::nullopt;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) {
                error = gifError(gif->Error);
                return std::nullopt;
            }
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                GraphicsControlBlock control;
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                    transparentIndex = control.TransparentColor;
            }
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
                    error = gifError(gif->Error);
                    return std::nullopt;
                }
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;

        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
            error = gifError(gif->Error);
            return std::nullopt;
        }
        const GifImageDesc& desc = gif->Image;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!map || !map->Colors || map->ColorCount <= 0) {
            error = "no colour table";
            return std::nullopt;
        }
        if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0) {
            error = "bad frame";
            return std::nullopt;
        }
        const int width = std::max<int>(gif->SWidth, desc.Left + desc.Width);
        const int height = std::max<int>(gif->SHeight, desc.Top + desc.Height);
        if (width > Image::maxDimension || height > Image::maxDimension ||
            std::uint64_t(width) * std::uint64_t(height) > maxPixels) {
            error = "image size out of range";
            return std::nullopt;
        }
        std::vector<GifPixelType> line(std::size_t(desc.Width));
        DecodedImage decoded;
        decoded.width = width;
        decoded.height = height;
        decoded.hasAlpha = true;
        decoded.rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0);
        auto putRow = [&](int frameRow) {
            std::uint8_t* out = decoded.rgba.data() + (std::size_t(desc.Top + frameRow) * width + desc.Left) * 4;
            for (int x = 0; x < desc.Width; ++x, out += 4) {
                const int index = line[std::size_t(x)];
                if (index == transparentIndex || index >= map->ColorCount) continue;
                const GifColorType& c = map->Colors[index];
                out[0] = c.Red;
                out[1] = c.Green;
                out[2] = c.Blue;
                out[3] = 255;
            }
        };
        if (desc.Interlace) {
            static constexpr int offsets[] = {0, 4, 2, 1};
            static constexpr int steps[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass) {
                for (int y = offsets[pass]; y < desc.Height; y += steps[pass]) {
                    if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR) {
                        error = gifError(gif->Error);
                        return std::nullopt;
                    }
                    putRow(y);
                }
            }
        } else {
            for (int y = 0; y < desc.Height; ++y) {
                if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR) {
                    error = gifError(gif->Error);
                    return std::nullopt;
                }
                putRow(y);
            }
        }
        return decoded;
    }
}

}  // namespace cg::codecs
