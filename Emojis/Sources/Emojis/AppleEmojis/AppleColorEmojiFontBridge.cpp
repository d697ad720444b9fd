/*
 * Turns a colour-emoji font into look-ups by emoji identifier. make resolves and parses the font,
 * then the constructor reads the glyph names as eids, adds the substitute mappings and notes for
 * every strike where each eid's image lies. The result is one immutable record behind a shared
 * pointer, so the queries only read and copies of a bridge share it. Image bytes are not held per
 * eid: dataFor finds a position here and has the font's table cut the bytes out.
 */
#include "Emojis/AppleEmojis/AppleColorEmojiFontBridge.h"

#include "Emojis/AppleEmojis/AppleGlyphNames.h"
#include "Emojis/AppleEmojis/CTFontDescriptor+AppleColorEmoji.h"
#include "QuillmarkAll/foundation/Date+Quillmark.h"
#include "QuillmarkAll/os/Dispatch+Quillmark.h"
#include "QuillmarkAll/os/LokStopwatch.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "AppleColorEmojiFontBridge");
    return instance;
}

// Narrows a caller's ppem to the key type of byPpem. A plain cast would wrap instead: 70000 would
// become 4464 and ask for a strike nobody meant.
std::uint16_t checkedPpem(std::int64_t ppem) {
    qm::precondition(ppem >= 0 && ppem <= 0xFFFF, "ppem out of range");
    return std::uint16_t(ppem);
}

}  // namespace

std::optional<AppleColorEmojiFontBridge> AppleColorEmojiFontBridge::make(
    const std::optional<ct::FontDescriptor>& fontDescriptor) {
    const ct::FontDescriptor& descriptor = fontDescriptor ? *fontDescriptor : appleColorEmojiFontDescriptor();
    // Apple's font comes only with Apple's systems: elsewhere a named font that is not
    // installed is the normal case, told once per process.
    if (!descriptor.faceIndex() && !descriptor.resolve()) {
        const std::string name = descriptor.name().value_or("");
        // The font's name is part of the key, so two different missing fonts each get their own
        // line.
        qm::once("AppleColorEmojiFontBridge: not installed: " + name, [&] {
            logger().log("The font \"%{public}s\" is not installed; its brand has no emoji here", name);
        });
        return std::nullopt;
    }
    // Only FontTableError becomes an empty result; other exceptions pass on to the caller.
    try {
        return AppleColorEmojiFontBridge(AppleEmojiFontParsers::process(descriptor));
    } catch (const FontTableError& e) {
        logger().error("☢️ No colour-emoji font bridge for %{public}s: %{public}s", descriptor.description(),
                       std::string(e.what()));
        return std::nullopt;
    }
}

AppleColorEmojiFontBridge::AppleColorEmojiFontBridge(AppleColorEmojis ace) {
    qm::LokStopwatch stopwatch(std::string("📟"), false);
    const auto& ignored = ignoredAppleColorEmoji14_0();

    std::map<EmojiIdentifier, std::string> nameOfEid;
    std::vector<std::string> unhandled;
    for (const auto& name : ace.post_names_thatHaveImage()) {
        // Ignored names hold parts such as L, silhouette or MBG that the parser refuses. Without
        // this test first they would count as unhandled and verify would return false.
        if (ignored.contains(name)) continue;
        // Two names can give one eid, since the part 0 adds no scalar: u1F468 and u1F468.0 both
        // read as 1F468. The later name in font order then replaces the earlier.
        if (auto eid = parseAppleGlyphName(name)) nameOfEid[*eid] = name;
        else unhandled.push_back(name);
    }
    if (!unhandled.empty()) {
        // A copy is sorted for the log, because unhandledNames promises font order.
        auto sorted = unhandled;
        std::sort(sorted.begin(), sorted.end());
        std::string list;
        for (const auto& n : sorted) list += "\n" + n;
        logger().error("☢️ %ld unhandled glyph names:%{public}s", std::int64_t(unhandled.size()), list);
    }

    // Runs after the names are read, since a substitute is found only under an eid already in the
    // map, and before eids is filled, so that added eids are listed too. A needed eid that already
    // had a glyph of its own is redirected to the substitute's.
    for (const auto& [needed, substitute] : additionalMappings_Unicode13_1()) {
        if (auto it = nameOfEid.find(substitute); it != nameOfEid.end()) {
            nameOfEid[needed] = it->second;
        } else {
            logger().error("Cannot find name for %{public}s %{public}s", substitute.description(), substitute.string());
        }
    }

    std::vector<EmojiIdentifier> eids;
    eids.reserve(nameOfEid.size());
    for (const auto& entry : nameOfEid) eids.push_back(entry.first);  // the map keeps them sorted

    const auto& lookup = ace.post().lookup_name2glyphNumber();
    const auto sbixSize = ace.sbixData_count();
    std::unordered_map<std::uint16_t, EidPointers> byPpem;
    for (const auto& strike : ace.sbix().strikes) {
        // Of two strikes with one ppem the first serves, as it does for the font's own look-ups.
        auto [slot, inserted] = byPpem.try_emplace(strike.ppem);
        if (!inserted) continue;
        for (const auto& [eid, name] : nameOfEid) {
            const auto g = lookup.find(name);
            if (g == lookup.end()) continue;
            const auto pointer = strike.glyphPointerForGlyphNumber(g->second);
            // The sbix parser does not check that a record ends within the table, so that is done
            // here; a record that runs past the end gets no entry.
            if (!pointer || !pointer->hasImageBytes() || pointer->offset + pointer->length > sbixSize) continue;
            slot->second.emplace(eid, *pointer);
        }
    }

    // ace is moved only now, because the loops above read names, glyph numbers and strikes through
    // it.
    d_ = std::make_shared<const Data>(Data{std::move(ace), std::move(eids), std::move(byPpem), std::move(unhandled)});
    stopwatch.stopAndLok(0.0001);
}

// The ppem must equal a strike's exactly; no nearest size is tried. The returned pointer leads
// into the shared record and stays valid while some bridge still holds that record.
const AppleColorEmojiFontBridge::GlyphPointer* AppleColorEmojiFontBridge::pointerFor(const EmojiIdentifier& eid,
                                                                                      std::int64_t ppem) const {
    const auto strike = d_->byPpem.find(checkedPpem(ppem));
    if (strike == d_->byPpem.end()) return nullptr;
    const auto pointer = strike->second.find(eid);
    return pointer == strike->second.end() ? nullptr : &pointer->second;
}

// Asks the eid list, which is drawn from the first strike's glyphs, so it can be true while the
// overload with a ppem is false for a given strike.
bool AppleColorEmojiFontBridge::hasImageFor(const EmojiIdentifier& eid) const {
    return std::find(d_->eids.begin(), d_->eids.end(), eid) != d_->eids.end();
}

bool AppleColorEmojiFontBridge::hasImageFor(const EmojiIdentifier& eid, std::int64_t inPpem) const {
    return pointerFor(eid, inPpem) != nullptr;
}

std::optional<std::vector<std::uint8_t>> AppleColorEmojiFontBridge::dataFor(const EmojiIdentifier& eid,
                                                                            std::int64_t inPpem) const {
    const GlyphPointer* pointer = pointerFor(eid, inPpem);
    if (!pointer) return std::nullopt;
    return d_->ace.dataFor(*pointer);
}

std::string appleColorEmojiFontVersionText(const std::optional<AppleColorEmojiFontBridge>& bridge) {
    if (!bridge) return "NOAPPLE";
    const ns::Date modified = bridge->ace().modificationDate();
    // A date no calendar can show stays without a version text.
    if (!modified.timeT()) return "NOAPPLE";
    return qm::qYyyyMmDdHhMmSs(modified);
}

}  // namespace emojis
