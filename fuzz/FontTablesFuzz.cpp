// libFuzzer target: any bytes as a font file, read the way the saver reads the colour-emoji
// font. The sfnt/TTC directory, then per face the head, name, maxp, post and sbix readers,
// every glyph record of every strike, and the glyph-name bridge over what was read.
// Malformed input must end in a refusal (none, or FontTableError), never in a crash,
// a sanitizer report or an allocation beyond the input's size.
#include "Emojis/AppleEmojis/AppleColorEmojiFontBridge.h"
#include "Emojis/AppleEmojis/AppleColorEmojis.h"
#include "coregraphics/FontDescriptor.h"
#include "coregraphics/FontFile.h"
#include "foundation/OSLog.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace {

// A collection may declare thousands of faces; a few show every code path.
constexpr std::uint32_t facesToRead = 4;

void readGlyphs(const emojis::AppleColorEmojis& ace) {
    for (const auto& strike : ace.sbix().strikes) {
        for (const auto& pointer : strike.glyphPointers)
            if (pointer) (void)ace.dataFor(*pointer);
        (void)strike.description();
    }
    for (std::int64_t glyph = 0; glyph < ace.post().numberOfGlyphs(); ++glyph) {
        if (auto name = ace.post().nameForGlyphNumber(glyph)) (void)ace.post().glyphNumberForName(*name);
    }
    (void)ace.nameTable().string_date_version();
}

void readBridge(const emojis::AppleColorEmojis& ace) {
    const emojis::AppleColorEmojiFontBridge bridge(ace);
    for (const auto& ppem : ace.ppems()) {
        if (ppem < 0 || ppem > 65535) continue;
        for (const auto& eid : bridge.eids()) (void)bridge.dataFor(eid, ppem);
    }
    (void)emojis::appleColorEmojiFontVersionText(bridge);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Every refusal writes a line; only a fault would be news here.
    oslog::setMinimumLevel(oslog::Level::fault);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string problem;
    auto file = ct::FontFile::parse(std::span<const std::uint8_t>(data, size), problem);
    if (!file) return 0;
    const auto shared = std::make_shared<const ct::FontFile>(std::move(*file));
    for (std::uint32_t face = 0; face < shared->faces().size() && face < facesToRead; ++face) {
        const auto font = ct::GraphicsFont::fromFile(shared, face);
        if (!font) continue;
        try {
            const auto ace = emojis::AppleEmojiFontParsers::process(*font);
            readGlyphs(ace);
            readBridge(ace);
        } catch (const emojis::FontTableError&) {
            // A refusal with its reason: what malformed fonts must give.
        }
    }
    return 0;
}
