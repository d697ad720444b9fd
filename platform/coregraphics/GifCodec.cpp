// GIF with giflib. The first frame is read with the record-level reader, composed on
// a transparent canvas of the logical screen's size, so that damage after it does not
// matter; all frames are read with the same reader, each frame checked against the
// canvas before its pixels are read. Writing reduces each
// frame's colours by median cut into a local colour table.
#include "coregraphics/Codecs.h"

#include "coregraphics/Handles.h"
#include "coregraphics/MedianCut.h"
#include "coregraphics/PixelConversion.h"
#include "foundation/Guarded.h"
#include "foundation/OSLog.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace cg::codecs {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.blinkvista.platform", "GIF");
    return instance;
}

// Read cursor that readFromMemory gets through UserData. position starts at 0 and moves only by
// the bytes handed out, so it never passes data.size(). Both decoders declare it before the giflib
// handle, so it outlives the handle that points to it.
struct GifInput {
    std::span<const std::uint8_t> data;
    std::size_t position = 0;
};

// Copies the smaller of the requested length and what is left. With 10 bytes left and 16 asked
// for, it returns 10, then 0 from there on; giflib treats a short count as a read failure, which
// is how a truncated file comes to light. The negative check must come first, because the cast to
// size_t would turn -1 into a huge length.
int readFromMemory(GifFileType* gif, GifByteType* out, int length) {
    auto* input = static_cast<GifInput*>(gif->UserData);
    if (length < 0) return 0;
    const std::size_t n = std::min(std::size_t(length), input->data.size() - input->position);
    std::memcpy(out, input->data.data() + input->position, n);
    input->position += n;
    return int(n);
}

// Deleter for GifHandle. giflib wants somewhere to put a close error; it is dropped here because a
// reader has nothing left to lose when it closes.
void closeGif(GifFileType* gif) noexcept {
    int error = 0;
    DGifCloseFile(gif, &error);
}
using GifHandle = CHandle<GifFileType, closeGif>;

// GifErrorString gives null for codes it does not know, and a std::string must not be built from
// null, hence the fallback text.
std::string gifError(int code) {
    const char* text = GifErrorString(code);
    return text ? text : "cannot decode";
}

}  // namespace

// Walks the records until the first image descriptor, remembering the transparent index on the
// way, and returns as soon as that image's rows are read. The image is drawn straight from its own
// pixels, so disposal mode and delay play no part here.
std::optional<DecodedImage> decodeGif(std::span<const std::uint8_t> data, std::string& error, int maxDimension) {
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
        // giflib hands over an extension as sub-blocks, with the length in block[0] and the
        // content from block + 1. A graphics control block has four content bytes, so the length
        // is checked before they are parsed.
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
            // Every sub-block has to be read up to the null that ends the extension, even when its
            // content is of no interest; otherwise the next DGifGetRecordType would start in the
            // middle of this extension.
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
        // A local colour table wins over the global one. Both belong to gif, so map stays valid
        // only while the handle is open.
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        if (!map || !map->Colors || map->ColorCount <= 0) {
            error = "no colour table";
            return std::nullopt;
        }
        if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0) {
            error = "bad frame";
            return std::nullopt;
        }
        // The canvas grows when the frame sticks out of the logical screen: a screen 10 wide with
        // a frame at left 8 and width 5 gives a canvas 13 wide. This keeps every write in putRow
        // inside the buffer. decodeGifFrames refuses such a frame instead.
        const int width = std::max<int>(gif->SWidth, desc.Left + desc.Width);
        const int height = std::max<int>(gif->SHeight, desc.Top + desc.Height);
        if (width > Image::maxDimension || height > Image::maxDimension ||
            std::uint64_t(width) * std::uint64_t(height) > maxPixels) {
            error = "image size out of range";
            return std::nullopt;
        }
        // Weighs the frame's pixel count against the file's length, before the canvas is
        // allocated, so that a few bytes claiming a huge frame do not cost a large buffer.
        if (!fileCanHold(data.size(), lzwPixelsPerByte, std::uint64_t(desc.Width) * std::uint64_t(desc.Height))) {
            error = "image size larger than the file can hold";
            return std::nullopt;
        }
        // The caller's own limit comes after the general ones, so that this message is given only
        // for an image that would otherwise be accepted.
        if (width > maxDimension || height > maxDimension) {
            error = tooLargeForUse(std::uint64_t(width), std::uint64_t(height), maxDimension);
            return std::nullopt;
        }
        std::vector<GifPixelType> line(std::size_t(desc.Width));
        DecodedImage decoded;
        decoded.width = width;
        decoded.height = height;
        decoded.hasAlpha = true;
        // Zero bytes mean transparent black, so whatever the frame does not cover or skips stays
        // transparent. Alpha ends up as either 0 or 255.
        decoded.rgba.assign(std::size_t(width) * std::size_t(height) * 4, 0);
        // Places the row held in line at the frame's offset on the canvas. A pixel with the
        // transparent index, or with an index beyond the colour table, is skipped and keeps what
        // the canvas had; the second test also keeps map->Colors from being read past its end.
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
        // Interlaced rows arrive in four passes. For a height of 10 the order is 0, 8, then 4,
        // then 2, 6, then 1, 3, 5, 7, 9. DGifGetLine delivers them in file order, so y only says
        // where each one belongs.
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

namespace {

struct GifOutput {
    std::vector<std::uint8_t> bytes;
};

// Appends giflib's output to the vector and returns the number of bytes taken. Growing the vector
// can throw, and an exception must not travel through giflib's C code, so the insert runs inside
// ns::guarded with 0 as the fallback; giflib takes a count other than length as a write error.
int writeToMemory(GifFileType* gif, const GifByteType* data, int length) {
    auto* output = static_cast<GifOutput*>(gif->UserData);
    if (length <= 0) return 0;
    return ns::guarded(logger(), "giflib's write callback", 0, [&] {
        output->bytes.insert(output->bytes.end(), data, data + length);
        return length;
    });
}

// Closes the encoder on the early returns of encodeGif. Closing can still write through
// writeToMemory, so the GifOutput has to be declared before the handle and outlive it. The
// successful path closes by hand to see the error.
void closeWriter(GifFileType* gif) noexcept {
    int error = 0;
    EGifCloseFile(gif, &error);
}
using GifWriter = CHandle<GifFileType, closeWriter>;

void freeMap(ColorMapObject* map) noexcept { GifFreeMapObject(map); }
using GifMap = CHandle<ColorMapObject, freeMap>;

}  // namespace

// Writes the screen descriptor, then the optional loop block, then for each frame a control block,
// a local colour table and the rows. The first frame sets the canvas size, and one frame that does
// not fit makes the whole call fail, with no partial bytes returned.
std::optional<std::vector<std::uint8_t>> encodeGif(const std::vector<AnimationFrame>& frames,
                                                   std::optional<int> loopCount, std::string& error) {
    if (frames.empty() || !frames.front().image) {
        error = "no frames";
        return std::nullopt;
    }
    const int width = frames.front().image->width();
    const int height = frames.front().image->height();
    // GIF stores sizes in 16 bits, so 65535 is the largest it can express.
    if (width > 65535 || height > 65535) {
        error = "image too large for GIF";
        return std::nullopt;
    }
    GifOutput output;
    int openError = 0;
    GifWriter gif(EGifOpen(&output, writeToMemory, &openError));
    if (!gif) {
        error = gifError(openError);
        return std::nullopt;
    }
    // Extensions belong to the GIF89a format. The version has to be chosen before
    // EGifPutScreenDesc, which writes the file header.
    EGifSetGifVersion(gif.get(), true);
    // No global colour table: every frame brings its own.
    if (EGifPutScreenDesc(gif.get(), width, height, 8, 0, nullptr) == GIF_ERROR) {
        error = gifError(gif->Error);
        return std::nullopt;
    }
    // Without a loop count no block is written at all, which differs from a count of 0, the value
    // for endless looping. The count is stored low byte first: 300 becomes 44 and 1. Clamping
    // keeps it in two bytes, so -1 is written as 0.
    if (loopCount) {
        const int loops = std::clamp(*loopCount, 0, 65535);
        static constexpr GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
        const GifByteType loopBlock[] = {1, GifByteType(loops & 0xff), GifByteType(loops >> 8)};
        if (EGifPutExtensionLeader(gif.get(), APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
            EGifPutExtensionBlock(gif.get(), sizeof application, application) == GIF_ERROR ||
            EGifPutExtensionBlock(gif.get(), sizeof loopBlock, loopBlock) == GIF_ERROR ||
            EGifPutExtensionTrailer(gif.get()) == GIF_ERROR) {
            error = gifError(gif->Error);
            return std::nullopt;
        }
    }
    std::vector<std::uint8_t> straight;
    for (std::size_t index = 0; index < frames.size(); ++index) {
        const auto& frame = frames[index];
        // Frames are written at offset 0, 0 with the canvas size, so each must match the first.
        // The index in the message counts from 0.
        if (!frame.image || frame.image->width() != width || frame.image->height() != height) {
            error = "frame " + std::to_string(index) + " is not the size of the first frame";
            return std::nullopt;
        }
        // packedBytes drops any row padding, so a cropped image works too and count pixels lie
        // back to back. GIF has no partial alpha, so the colours are made straight before
        // medianCut picks a palette from them.
        straight = frame.image->packedBytes();
        const std::size_t count = std::size_t(width) * std::size_t(height);
        pixels::unpremultiplyInPlace(straight.data(), count);
        const QuantizedImage q = medianCut(straight.data(), count);

        GraphicsControlBlock control{};
        // Every frame covers the canvas, so the previous one is cleared under its
        // transparent pixels instead of showing through.
        control.DisposalMode = DISPOSE_BACKGROUND;
        control.UserInputFlag = false;
        // Seconds become hundredths: 0.1 gives 10 and 0.125 rounds to 13. A negative delay becomes
        // 0. The upper cap of 65535, about 655 seconds, is applied while the value is still a
        // double, so a very long delay cannot overflow the int.
        const double hundredths = std::round(std::max(frame.delay, 0.0) * 100);
        control.DelayTime = int(std::min(hundredths, 65535.0));
        control.TransparentColor = q.transparentIndex ? int(*q.transparentIndex) : NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        // The control block has to come before the image descriptor, because it applies to the
        // image that follows it.
        if (EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension) == GIF_ERROR) {
            error = gifError(gif->Error);
            return std::nullopt;
        }
        // A GIF colour table holds a power of two entries, at least 2, and GifMakeMapObject
        // refuses other counts. Five colours give a table of 8, whose last three entries are black
        // padding that no index refers to.
        int tableSize = 2;
        while (tableSize < int(q.palette.size())) tableSize *= 2;
        std::vector<GifColorType> colours(std::size_t(tableSize), GifColorType{0, 0, 0});
        for (std::size_t i = 0; i < q.palette.size(); ++i) colours[i] = {q.palette[i][0], q.palette[i][1], q.palette[i][2]};
        GifMap map(GifMakeMapObject(tableSize, colours.data()));
        if (!map) {
            error = "out of memory";
            return std::nullopt;
        }
        // giflib makes its own copy of the map, so the handle may free ours at the end of each
        // round.
        if (EGifPutImageDesc(gif.get(), 0, 0, width, height, false, map.get()) == GIF_ERROR) {
            error = gifError(gif->Error);
            return std::nullopt;
        }
        std::vector<GifPixelType> line(static_cast<std::size_t>(width));
        for (int y = 0; y < height; ++y) {
            // EGifPutLine takes a pointer to mutable pixels while q is const, so each row is
            // copied into line first.
            std::copy_n(q.indices.begin() + std::ptrdiff_t(std::size_t(y) * width), width, line.begin());
            if (EGifPutLine(gif.get(), line.data(), width) == GIF_ERROR) {
                error = gifError(gif->Error);
                return std::nullopt;
            }
        }
    }
    // Closing writes the trailer, so a failure here means the file is incomplete and must be
    // reported. release() gives up ownership first, or the handle would close the file a second
    // time; the code comes through closeError because gif can no longer be asked.
    int closeError = 0;
    if (EGifCloseFile(gif.release(), &closeError) == GIF_ERROR) {
        error = gifError(closeError);
        return std::nullopt;
    }
    // The result is a member and not a whole local variable, so without std::move the bytes would
    // be copied.
    return std::move(output.bytes);
}

// Plays the records onto one canvas and stores a full copy of it after each image. Unlike
// decodeGif it reads to the terminator, so an error in a later frame discards the frames already
// decoded.
std::optional<DecodedAnimation> decodeGifFrames(std::span<const std::uint8_t> data, std::string& error,
                                                int maxDimension) {
    GifInput input{data, 0};
    int openError = 0;
    GifHandle gif(DGifOpen(&input, readFromMemory, &openError));
    if (!gif) {
        error = gifError(openError);
        return std::nullopt;
    }
    // DGifOpen has already read the screen descriptor, so the canvas size is known before the
    // first record. An empty logical screen is refused, since frames may not enlarge the canvas
    // here.
    const int width = gif->SWidth, height = gif->SHeight;
    if (width <= 0 || height <= 0 || width > Image::maxDimension || height > Image::maxDimension ||
        std::uint64_t(width) * std::uint64_t(height) > maxPixels) {
        error = "image size out of range";
        return std::nullopt;
    }
    if (width > maxDimension || height > maxDimension) {
        error = tooLargeForUse(std::uint64_t(width), std::uint64_t(height), maxDimension);
        return std::nullopt;
    }
    // Every frame is a full canvas; a hostile file with endless tiny frames must not
    // make us hold more than this many pixels in all.
    const std::uint64_t canvasPixels = std::uint64_t(width) * std::uint64_t(height);
    DecodedAnimation animation;
    std::vector<std::uint8_t> canvas(std::size_t(canvasPixels) * 4, 0);
    // Carries the delay, disposal mode and transparent index from a control extension to the next
    // image. A zeroed block would make index 0 transparent, so the transparent colour has to be
    // set to none explicitly, here and after every frame.
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    bool seenImage = false;
    for (;;) {
        GifRecordType record;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) {
            error = gifError(gif->Error);
            return std::nullopt;
        }
        if (record == TERMINATE_RECORD_TYPE) break;
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) {
                error = gifError(gif->Error);
                return std::nullopt;
            }
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                DGifExtensionToGCB(block[0], block + 1, &control);
            }
            // Has to be worked out before the loop below, which replaces block. The length test
            // comes first so that memcmp reads only bytes the block holds.
            const bool looping = code == APPLICATION_EXT_FUNC_CODE && block && block[0] == 11 &&
                                 std::memcmp(block + 1, "NETSCAPE2.0", 11) == 0;
            bool first = true;
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) {
                    error = gifError(gif->Error);
                    return std::nullopt;
                }
                // Only the sub-block right after the identifier counts, and only before the first
                // image. The count is low byte first, so 44 and 1 give 300.
                if (looping && first && block && block[0] >= 3 && block[1] == 1 && !seenImage)
                    animation.loopCount = block[2] | (block[3] << 8);
                first = false;
            }
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE) continue;
        if (DGifGetImageDesc(gif.get()) == GIF_ERROR) {
            error = gifError(gif->Error);
            return std::nullopt;
        }
        seenImage = true;
        const GifImageDesc& desc = gif->Image;
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        const std::size_t frameIndex = animation.frames.size();
        // The frame must lie wholly on the canvas, as putRow and the clearing below write without
        // further checks. On a canvas 100 wide, a frame at left 90 with width 20 ends at 110 and
        // is refused.
        if (!map || !map->Colors || map->ColorCount <= 0 || desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 ||
            desc.Top < 0 || desc.Left + desc.Width > width || desc.Top + desc.Height > height) {
            error = "bad frame " + std::to_string(frameIndex);
            return std::nullopt;
        }
        if (!fileCanHold(data.size(), lzwPixelsPerByte, std::uint64_t(desc.Width) * std::uint64_t(desc.Height))) {
            error = "frame " + std::to_string(frameIndex) + " larger than the file can hold";
            return std::nullopt;
        }
        // Counts the frame about to be added: on a canvas of 1000 × 1000 the third frame brings
        // the total to 3,000,000 pixels, however small its own rectangle is.
        if ((frameIndex + 1) * canvasPixels > maxAnimationPixels) {
            error = "too many frames";
            return std::nullopt;
        }
        // The canvas must be saved before the frame is drawn. Other disposal modes need no copy
        // and leave this empty.
        const std::vector<std::uint8_t> before =
            control.DisposalMode == DISPOSE_PREVIOUS ? canvas : std::vector<std::uint8_t>{};
        std::vector<GifPixelType> line(static_cast<std::size_t>(desc.Width));
        // Skipped pixels keep what earlier frames left on the canvas, which is how a small or
        // partly transparent frame builds on the one before.
        auto putRow = [&](int frameRow) {
            std::uint8_t* out = canvas.data() + (std::size_t(desc.Top + frameRow) * width + desc.Left) * 4;
            for (int x = 0; x < desc.Width; ++x, out += 4) {
                const int index = line[std::size_t(x)];
                if (index == control.TransparentColor || index >= map->ColorCount) continue;
                const GifColorType& c = map->Colors[index];
                out[0] = c.Red;
                out[1] = c.Green;
                out[2] = c.Blue;
                out[3] = 255;
            }
        };
        static constexpr int offsets[] = {0, 4, 2, 1};
        static constexpr int steps[] = {8, 8, 4, 2};
        // A frame that is not interlaced is read as one pass from row 0 in steps of 1.
        const int passes = desc.Interlace ? 4 : 1;
        for (int pass = 0; pass < passes; ++pass) {
            const int start = desc.Interlace ? offsets[pass] : 0, step = desc.Interlace ? steps[pass] : 1;
            for (int y = start; y < desc.Height; y += step) {
                if (DGifGetLine(gif.get(), line.data(), desc.Width) == GIF_ERROR) {
                    error = gifError(gif->Error);
                    return std::nullopt;
                }
                putRow(y);
            }
        }
        DecodedImage decoded;
        decoded.width = width;
        decoded.height = height;
        decoded.hasAlpha = true;
        // The copy is taken before disposal, which only prepares the canvas for the next frame.
        // frames and delays grow together, so the same index fits both; 7 hundredths become 0.07
        // seconds.
        decoded.rgba = canvas;
        animation.frames.push_back(std::move(decoded));
        animation.delays.push_back(control.DelayTime / 100.0);
        // Only the frame's own rectangle becomes transparent again, not the whole canvas. With
        // modes other than these two the drawn pixels stay.
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = 0; y < desc.Height; ++y)
                std::memset(canvas.data() + (std::size_t(desc.Top + y) * width + desc.Left) * 4, 0,
                            std::size_t(desc.Width) * 4);
        } else if (control.DisposalMode == DISPOSE_PREVIOUS) {
            canvas = before;
        }
        // A graphic control block applies to the one image that follows it.
        control = GraphicsControlBlock{};
        control.TransparentColor = NO_TRANSPARENT_COLOR;
    }
    if (animation.frames.empty()) {
        error = "no image";
        return std::nullopt;
    }
    return animation;
}

}  // namespace cg::codecs
