/*
 * Feeds lists of frames to an image destination as animated PNG or GIF, and lays images out in one
 * grid bitmap. The four animation methods share one path: declare the frame count, add the frames
 * in frameOrder's order, finalize. The variants that return data stop the process when there is no
 * destination, while those that write a file log an error and return. GIF data can go on to
 * patchAnimGif, which walks the block structure and works on a copy. The grid is drawn with
 * ImageDrawing at scale 1.
 */
#include "QuillmarkAll/CoreGraphics/ImageHelper.h"

#include "QuillmarkAll/CoreGraphics/ImageDrawing.h"
#include "coregraphics/ImageDestination.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fmt/format.h>

namespace qm {

namespace {

const oslog::Logger& lok() {
    static const oslog::Logger l("eu.quillmark.common", "ImageHelper");
    return l;
}

// Flushed at once, so that the line shows up even when stdout is buffered and the process stops
// soon after.
void printLine(const char* line) {
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

constexpr std::uint8_t loopingBlock[19] = {0x21, 0xFF, 0x0B, 'N', 'E', 'T', 'S', 'C', 'A', 'P',
                                           'E',  '2',  '.',  '0', 0x03, 0x01, 0x00, 0x00, 0x00};

// The default argument is evaluated at the call, so the message carries the caller's line and not
// this function's.
[[noreturn]] void destinationMissing(std::source_location where = std::source_location::current()) {
    fatal(fmt::format("Nil in QuillmarkAll/CoreGraphics/ImageHelper, at line {}: Optional.forced: "
                      "CGImageDestinationCreateWithData returned nil",
                      where.line()));
}

// The delay is a fraction of a second: 25 frames per second give 0.04. With bounce the inner
// images are added a second time through the same pointers.
void addFrames(cg::ImageDestination& destination, const std::vector<cg::ImagePtr>& images, double fps, bool bounce) {
    cg::FrameProperties properties;
    properties.delayTime = 1.0 / fps;
    properties.loopCount = 0;
    for (std::size_t i : ImageHelper::frameOrder(images.size(), bounce)) destination.addImage(images[i], properties);
}

// Whether the blocks behind the colour table hold a NETSCAPE2.0 application block
// before the first image. Damaged block structure counts as none.
bool hasLoopingBlock(std::span<const std::uint8_t> data, std::size_t at) {
    // Each round steps over one extension block. A comment block of 3 bytes at offset 13 has its
    // length at 15 and its terminator at 15 + 3 + 1 = 19, so the next round starts at 20.
    while (at < data.size()) {
        if (data[at] != 0x21 || at + 2 > data.size()) return false;  // an image or the trailer comes first
        const std::uint8_t label = data[at + 1];
        std::size_t block = at + 2;
        // The 12 bytes are the length byte and the 11 name bytes, so the comparison never reads
        // past the end.
        if (label == 0xFF && block + 12 <= data.size() && data[block] == 0x0B &&
            std::memcmp(data.data() + block + 1, "NETSCAPE2.0", 11) == 0)
            return true;
        while (block < data.size() && data[block] != 0) block += std::size_t(data[block]) + 1;
        // The data ran out before the zero byte that ends a chain of sub-blocks.
        if (block >= data.size()) return false;
        at = block + 1;
    }
    return false;
}

}  // namespace

std::optional<GifHeaderAndLsd> GifHeaderAndLsd::read(std::span<const std::uint8_t> data) {
    if (data.size() < 13) return std::nullopt;
    GifHeaderAndLsd h;
    std::copy_n(data.begin(), 13, h.bytes.begin());
    return h;
}

std::size_t GifHeaderAndLsd::globalColorTableSize() const {
    if (!hasGlobalColorTable()) return 0;
    // With the low three bits at 7 the table has 2^8 = 256 colours of 3 bytes, so 768 bytes.
    return 3 * (std::size_t(1) << ((bytes[10] & 0x07) + 1));
}

std::vector<std::size_t> ImageHelper::frameOrder(std::size_t count, bool bounce) {
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < count; ++i) order.push_back(i);
    // The index is unsigned: without the count test, 0 or 1 frames would make count − 2 wrap
    // around, and the loop has to stop at 1. Four frames give 0, 1, 2, 3, 2, 1.
    if (bounce && count > 2)
        for (std::size_t i = count - 2; i >= 1; --i) order.push_back(i);
    return order;
}

// Has to agree with the length of frameOrder's result, because addFrames adds exactly that many: 4
// frames with bounce give 6, and 2 frames stay 2.
std::size_t ImageHelper::declaredFrameCount(std::size_t count, bool bounce) {
    return bounce && count >= 2 ? count + (count - 2) : count;
}

std::vector<std::uint8_t> ImageHelper::createAnimatedPng(const std::vector<cg::ImagePtr>& images, double fps,
                                                         bool bounce) {
    auto destination = cg::ImageDestination::createWithData(cg::kUTTypePNG, declaredFrameCount(images.size(), bounce));
    if (!destination) destinationMissing();
    addFrames(*destination, images, fps, bounce);
    // A failure here is only printed, so the caller gets whatever bytes the destination holds and
    // cannot tell from the return value.
    if (!destination->finalize()) printLine("Error writing anim png.");
    return destination->data();
}

void ImageHelper::createAnimatedPng(const std::vector<cg::ImagePtr>& images, double fps, bool bounce,
                                    const std::filesystem::path& persistTo) {
    auto destination =
        cg::ImageDestination::createWithURL(persistTo, cg::kUTTypePNG, declaredFrameCount(images.size(), bounce));
    if (!destination) {
        lok().error("☢️ No animated PNG destination for \"%{public}s\"", persistTo.string());
        return;
    }
    addFrames(*destination, images, fps, bounce);
    if (!destination->finalize()) printLine("Error writing anim png.");
}

std::vector<std::uint8_t> ImageHelper::createAnimatedGif(const std::vector<cg::ImagePtr>& images, double fps,
                                                         bool bounce, bool patchForBrowsers) {
    auto destination = cg::ImageDestination::createWithData(cg::kUTTypeGIF, declaredFrameCount(images.size(), bounce));
    if (!destination) destinationMissing();
    addFrames(*destination, images, fps, bounce);
    if (!destination->finalize()) printLine("Error writing anim gif.");
    if (patchForBrowsers) return patchAnimGif(destination->data());
    return destination->data();
}

void ImageHelper::createAnimatedGif(const std::vector<cg::ImagePtr>& images, double fps, bool bounce,
                                    const std::filesystem::path& persistTo) {
    auto destination =
        cg::ImageDestination::createWithURL(persistTo, cg::kUTTypeGIF, declaredFrameCount(images.size(), bounce));
    if (!destination) {
        lok().error("☢️ No animated GIF destination for \"%{public}s\"", persistTo.string());
        return;
    }
    addFrames(*destination, images, fps, bounce);
    if (!destination->finalize()) printLine("Error writing anim gif.");
}

std::vector<std::uint8_t> ImageHelper::patchAnimGif(std::span<const std::uint8_t> data) {
    std::vector<std::uint8_t> copy(data.begin(), data.end());
    // Four bytes are enough to accept both GIF87a and GIF89a.
    if (data.size() < 4 || std::memcmp(data.data(), "GIF8", 4) != 0) {
        lok().error("☢️ patchAnimGif: the data is no GIF and stays as it is");
        return copy;
    }
    const auto header = GifHeaderAndLsd::read(data);
    // Without a header the 13 serves only the log line below, since the next test returns before
    // it is used as a position.
    const std::size_t offset = header ? 13 + header->globalColorTableSize() : 13;
    if (!header || data.size() < offset) {
        lok().error("☢️ patchAnimGif: %lu bytes end before offset %lu; the data stays as it is", data.size(), offset);
        return copy;
    }
    // This makes patching repeatable: a second pass over patched data finds the block and changes
    // nothing.
    if (hasLoopingBlock(data, offset)) return copy;
    // An offset equal to the size is allowed and appends the block at the end.
    copy.insert(copy.begin() + std::ptrdiff_t(offset), std::begin(loopingBlock), std::end(loopingBlock));
    return copy;
}

std::pair<cg::ImagePtr, MatrixSize> ImageHelper::createGridImage(const std::vector<cg::ImagePtr>& images,
                                                                std::int64_t matrixWidth,
                                                                std::optional<cg::Color> backgroundColor) {
    // Tested first because the cell size is read from the first image.
    if (images.empty()) fatal("no images to createSpriteMap");
    precondition(matrixWidth >= 1, "createGridImage needs at least one column");
    const auto n = std::int64_t(images.size());
    const std::int64_t w = images.front()->width(), h = images.front()->height();
    // Rounds up, so that an incomplete last row counts: 7 images in 3 columns give (7 + 2) / 3 = 3
    // rows.
    const std::int64_t columns = matrixWidth, rows = (n + columns - 1) / columns;
    // At scale 1 points and pixels are the same, so the cell arithmetic can stay in whole pixels.
    ImageDrawing drawing(cg::Size(double(columns * w), double(rows * h)), 1, false);
    drawing.startDrawing();
    cg::Context& ctx = drawing.ctx();
    // Fills the whole grid, so the unused cells of the last row get the colour too.
    if (backgroundColor) {
        ctx.setFillColor(*backgroundColor);
        ctx.fill(cg::Rect(0, 0, double(columns * w), double(rows * h)));
    }
    for (std::int64_t i = 0; i < n; ++i) {
        const std::int64_t column = i % columns, row = i / columns;
        // The context's y axis points up, so rows are counted from the far end: with 3 rows of
        // height 10, row 0 goes to y = 20 and row 2 to y = 0. Each image is drawn into a cell of
        // the first image's size, whatever its own size is.
        ctx.draw(*images[std::size_t(i)],
                 cg::Rect(double(column * w), double((rows - row - 1) * h), double(w), double(h)));
    }
    drawing.endDrawing();
    return {drawing.snapshotAsCgImage(), MatrixSize(columns, rows)};
}

}  // namespace qm
