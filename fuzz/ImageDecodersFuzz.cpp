// libFuzzer targets: any bytes as a PNG (with its text chunks and animation), a JPEG
// (with its Exif segment) or a GIF (its first image and every frame). IMAGE_FORMAT picks
// the decoder at build time. A damaged image is refused with a reason, never a crash.
#include "FuzzSupport.h"

#include "coregraphics/Codecs.h"
#include "coregraphics/ImageSource.h"

#include <cstdlib>

namespace {

void checkImage(const cg::codecs::DecodedImage& image) {
    if (image.width <= 0 || image.height <= 0) std::abort();
    if (image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) std::abort();
}

[[maybe_unused]] void checkAnimation(const cg::codecs::DecodedAnimation& animation) {
    if (animation.frames.size() != animation.delays.size()) std::abort();
    for (const auto& frame : animation.frames) checkImage(frame);
}

// The way the saver opens image files: the source's type, properties and first image.
void readThroughSource(std::span<const std::uint8_t> data) {
    const auto source = cg::ImageSource::create(data);
    if (!source) return;
    (void)source->type();
    (void)source->count();
    (void)source->properties(0);
    (void)source->createImage(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::string error;
#if IMAGE_FORMAT == 1
    if (!fuzzing::pngSizesAreModest(bytes)) return 0;
    if (const auto image = cg::codecs::decodePng(bytes, error)) checkImage(*image);
    if (const auto animation = cg::codecs::decodeApng(bytes, error)) checkAnimation(*animation);
#elif IMAGE_FORMAT == 2
    if (!fuzzing::jpegSizesAreModest(bytes)) return 0;
    if (const auto image = cg::codecs::decodeJpeg(bytes, error)) checkImage(*image);
    if (size >= 6) (void)cg::codecs::parseExifSegment(bytes);
#elif IMAGE_FORMAT == 3
    if (!fuzzing::gifSizesAreModest(bytes)) return 0;
    if (const auto image = cg::codecs::decodeGif(bytes, error)) checkImage(*image);
    if (const auto animation = cg::codecs::decodeGifFrames(bytes, error)) checkAnimation(*animation);
#else
#error "IMAGE_FORMAT must be 1 (PNG), 2 (JPEG) or 3 (GIF)"
#endif
    readThroughSource(bytes);
    return 0;
}
