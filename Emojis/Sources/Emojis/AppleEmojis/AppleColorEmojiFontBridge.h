// The colour-emoji font seen through emoji identifiers: reads every glyph name that has an
// image as an eid (see AppleGlyphNames.h), adds the eids the font draws with another's
// glyph, and serves a glyph's PNG bytes for an eid and a strike's ppem. Copies share the
// font's tables and bytes.
#pragma once

#include "Emojis/AppleEmojis/AppleColorEmojis.h"
#include "Emojis/EmojiIdentifier.h"
#include "coregraphics/FontDescriptor.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace emojis {

class AppleColorEmojiFontBridge {
public:
    using GlyphPointer = TtfSbixTable::Strike::GlyphPointer;
    using EidPointers = std::unordered_map<EmojiIdentifier, GlyphPointer>;

    // init(fontDescriptor:): reads the descriptor's font, or the installed "Apple Color
    // Emoji" without one. None, after a log line, when that font cannot be read as an sbix
    // colour-emoji font: then there is no bridge and the Apple brand has no types.
    static std::optional<AppleColorEmojiFontBridge> make(const std::optional<ct::FontDescriptor>& fontDescriptor);
    // The bridge over a font already read.
    explicit AppleColorEmojiFontBridge(AppleColorEmojis ace);

    const AppleColorEmojis& ace() const { return d_->ace; }
    // Every eid with a glyph, sorted.
    const std::vector<EmojiIdentifier>& eids() const { return d_->eids; }
    // Glyph names with images that are neither ignored nor read as an eid, in font order.
    const std::vector<std::string>& unhandledNames() const { return d_->unhandledNames; }
    // For each strike's ppem, where each eid's image lies. A strike whose slot for the
    // eid's glyph is empty, or whose record holds no image bytes, has no entry for it.
    const std::unordered_map<std::uint16_t, EidPointers>& ppem_2_eid_2_GlyphPosition() const { return d_->byPpem; }

    bool hasImageFor(const EmojiIdentifier& eid) const;
    // The ppem must lie in 0 to 65535.
    bool hasImageFor(const EmojiIdentifier& eid, std::int64_t inPpem) const;
    std::optional<std::vector<std::uint8_t>> dataFor(const EmojiIdentifier& eid, std::int64_t inPpem) const;
    bool verify() const { return d_->unhandledNames.empty(); }

private:
    struct Data {
        AppleColorEmojis ace;
        std::vector<EmojiIdentifier> eids;
        std::unordered_map<std::uint16_t, EidPointers> byPpem;
        std::vector<std::string> unhandledNames;
    };
    const GlyphPointer* pointerFor(const EmojiIdentifier& eid, std::int64_t ppem) const;

    std::shared_ptr<const Data> d_;
};

}  // namespace emojis

namespace emojis {

// The colour-emoji font's version for the texture disk cache: the modification date of
// the bridge's font as yyyy-MM-dd_HH-mm-ss in local time, or "NOAPPLE" without a bridge.
std::string appleColorEmojiFontVersionText(const std::optional<AppleColorEmojiFontBridge>& bridge);

}  // namespace emojis
