// libFuzzer target: any bytes as one of the bundle's JSON records, read the way the
// managers read them. The first byte picks the kind (bag, drama, bitmap font, artwork),
// the rest is the file. A file that breaks the format is refused with a decoding error
// or none, never a crash.
#include "FuzzSupport.h"

#include "Emojis/BitmapFont.h"
#include "Emojis/Drawing/MatrixPainting.h"
#include "Emojis/EmojiBag.h"
#include "Emojis/EmojiDrama.h"
#include "QuillmarkAll/foundation/QuilCodable.h"

#include <cstdlib>
#include <exception>

namespace {

void readBag(std::span<const std::uint8_t> file) {
    std::optional<emojis::EmojiBagDto> record;
    try {
        record = qm::quilDecode<emojis::EmojiBagDto>(file, qm::QuilStyleDefaults::decodable);
    } catch (const std::exception&) {
        return;
    }
    (void)record->description();
    // What a bag writes reads back as itself.
    const auto written = record->toJson();
    if (emojis::EmojiBagDto::fromJson(written).toJson() != written) std::abort();
    const emojis::EmojiBag bag(record->code(), record->emojis(), record->previewEmojis(), record->skinToneHandling(),
                               record->ordered());
    (void)bag.evaluatePreviewEmojis(8, [](const emojis::EmojiIdentifier&) { return true; });
}

void readDrama(std::span<const std::uint8_t> file) {
    std::optional<emojis::EmojiDrama> drama;
    try {
        drama = qm::quilDecode<emojis::EmojiDrama>(file, qm::QuilStyleDefaults::decodable);
    } catch (const std::exception&) {
        return;
    }
    (void)drama->description();
    (void)drama->countEmojiActors();
    (void)drama->singularized();
    (void)drama->utilizer_gatherAll_rawUnskintonized();
    for (const auto& actor : drama->actors()) (void)actor.string();
    // What a drama writes reads back as itself.
    const auto written = drama->toJson();
    if (emojis::EmojiDrama::fromJson(written).toJson() != written) std::abort();
}

void readFont(std::span<const std::uint8_t> file) {
    (void)emojis::BitmapFont::lettersAreWellFormed(file);
    const auto font = emojis::BitmapFont::from(file, true);
    if (!font) return;
    for (const auto& [scalar, bitmap] : font->letters2Bitmaps()) {
        const auto* found = (*font)[scalar];
        if (found != &bitmap) std::abort();
    }
}

void readArtwork(std::span<const std::uint8_t> file) {
    std::string whyNot;
    (void)emojis::matrixFrom<bool>(file, &whyNot);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    switch (data[0] % 4) {
        case 0: readBag(file); break;
        case 1: readDrama(file); break;
        case 2: readFont(file); break;
        default: readArtwork(file); break;
    }
    return 0;
}
