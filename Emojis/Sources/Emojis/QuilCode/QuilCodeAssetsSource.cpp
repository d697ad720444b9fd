/*
 * Supplies keycap pictures for a fixed set of characters in one colour theme and one size. The
 * constructor picks the theme from a shared table and keys the shared entries by eid; image and
 * cgImage look an eid up there and draw it through KeycapStyleKit, and pngData encodes what
 * cgImage returns. The transformer at the end turns a text into eids of the same form, so that
 * they can be looked up in such a source.
 */
#include "Emojis/QuilCode/QuilCodeAssetsSource.h"

#include "Emojis/Emoji.h"
#include "Emojis/QuilCode/KeycapStyleKit.h"
#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"
#include "coregraphics/Context.h"
#include "coregraphics/appkit/GraphicsContext.h"
#include "foundation/Fatal.h"
#include "text/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

namespace emojis {
namespace {

constexpr std::uint32_t kCombiningEnclosingKeycap = 0x20E3;
constexpr std::uint32_t kTab = 9;

// The entry table and the text transformer both form their eids here, which is what makes them
// match: '0' becomes the scalars 0x30, 0x20E3.
EmojiIdentifier keycapEid(std::uint32_t c) { return Emoji::knownToBeNormalized({c, kCombiningEnclosingKeycap}).eid(); }

// The result is drawKeycap's yOffset in design units: '*' is lowered by 18 and '+' raised by 12.
// The argument is the entry's own code and not the letter drawn.
cg::Float offsetFor(std::uint32_t c) {
    switch (c) {
    case '(': case ')': return -9;
    case '*': return 18;
    case '+': return -12;
    case ',': case '.': case '?': return -3;
    case '-': case ':': case ';': case '<': case '=': case '>': return -11;
    case '[': case ']': case '{': case '|': case '}': return -8;
    case 0xC4: case 0xD6: case 0xDC: case 0xE4: case 0xF6: case 0xFC: return 3;
    default: return 0;
    }
}

KeycapStyleKitEntry entryFor(std::uint32_t c) {
    // The lower-case letters draw their capitals.
    const std::uint32_t drawn = (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
    // The code stays the one asked for, so 'a' and 'A' keep separate eids though both show "A".
    // Letters beyond ASCII are drawn as they are, 0xE4 included.
    return KeycapStyleKitEntry{text::stringFromScalar(char32_t(drawn)), offsetFor(c), c};
}

}  // namespace

// Built once, on the first call: the tab, the 95 printable ASCII characters and 13 further
// letters, 109 entries in all. Each code may occur only once, or the constructor's precondition
// fails.
const std::vector<KeycapStyleKitEntry>& QuilCodeAssetsSource::entries() {
    static const std::vector<KeycapStyleKitEntry> table = [] {
        std::vector<KeycapStyleKitEntry> out;
        out.push_back(entryFor(kTab));
        for (std::uint32_t c = 32; c <= 126; ++c) out.push_back(entryFor(c));
        for (std::uint32_t c : {0xC4u, 0xD6u, 0xDCu, 0xDFu, 0xE4u, 0xF6u, 0xFCu, 0xC5u, 0xE3u, 0xE7u, 0xE9u, 0xEDu, 0xF4u}) {
            out.push_back(entryFor(c));
        }
        return out;
    }();
    return table;
}

// The keys are the theme codes the constructor accepts, and they become part of each source's
// code: "red" at size 160 gives "qc_red_160".
const std::map<std::string, KeycapStyleKitTheme>& QuilCodeAssetsSource::themes() {
    static const std::map<std::string, KeycapStyleKitTheme> table = {
        {"red", {cg::Color(1, 0.132, 0.132, 1), cg::Color(1, 0.6, 0.6, 1), cg::Color(1, 0.4, 0.4, 1), cg::Color::white()}},
        {"blue",
         {cg::Color(0.041, 0.406, 1, 1), cg::Color(0.6, 0.752, 1, 1), cg::Color(0.4, 0.628, 1, 1), cg::Color::white()}},
        {"blue2",
         {cg::Color(0, 0.427, 0.682, 1), cg::Color(0.004, 0.302, 0.529, 1), cg::Color(0.059, 0.706, 0.831, 1),
          cg::Color::white()}},
        {"orange", {cg::Color::fromHex("FD8D09"), cg::Color::fromHex("EED242"), cg::Color::white(), cg::Color::white()}},
        {"pink",
         {cg::Color(0.929, 0.102, 1, 1), cg::Color(0.969, 0.6, 1, 1), cg::Color(0.953, 0.4, 1, 1), cg::Color(1, 1, 1, 1)}},
    };
    return table;
}

QuilCodeAssetsSource::QuilCodeAssetsSource(std::int64_t size, std::string themeCode)
    : heidth_(size),
      info_("QuilCode " + themeCode + " " + std::to_string(size)),
      code_("qc_" + themeCode + "_" + std::to_string(size)) {
    const auto found = themes().find(themeCode);
    if (found == themes().end()) qm::fatal("Theme with code " + themeCode + " not found.");
    theme_ = found->second;
    // Moved only now, because the look-up and the error message above still read the parameter.
    themeCode_ = std::move(themeCode);
    for (const auto& entry : entries()) {
        const bool inserted = eid2keycapEntry_.emplace(keycapEid(entry.code), entry).second;
        qm::precondition(inserted, "Duplicate keycap entry");
    }
    for (const auto& [eid, entry] : eid2keycapEntry_) eids_.push_back(eid);
    // Sorted here so that the order of the eids does not depend on how the map iterates.
    std::sort(eids_.begin(), eids_.end());
    eids_set_ = EidSet(eids_.begin(), eids_.end());
}

ns::ImagePtr QuilCodeAssetsSource::image(const EmojiIdentifier& eid) const {
    const auto found = eid2keycapEntry_.find(eid);
    if (found == eid2keycapEntry_.end()) return nullptr;
    const KeycapStyleKitEntry entry = found->second;
    const KeycapStyleKitTheme theme = theme_;
    const cg::Float side = cg::Float(heidth_);
    const bool isTab = eid.uint32s().front() == kTab;
    // The handler holds copies and not the source itself, so the image can still be rendered after
    // the source is gone. For the tab it reports success without drawing, which leaves the picture
    // empty.
    return ns::Image::make(cg::Size(side, side), false, [entry, theme, side, isTab](cg::Rect) {
        if (isTab) return true;
        KeycapStyleKit::drawKeycap(cg::Rect(0, 0, side, side), KeycapStyleKit::ResizingBehavior::aspectFit,
                                   theme.mainColor, theme.shadowColor, theme.flareColor, theme.textColor, entry.letter,
                                   entry.offset);
        return true;
    });
}

cg::ImagePtr QuilCodeAssetsSource::cgImage(const EmojiIdentifier& eid) const {
    const auto found = eid2keycapEntry_.find(eid);
    if (found == eid2keycapEntry_.end()) return nullptr;
    // Checked on the 64-bit value before the casts to int, where 4294967456 would otherwise turn
    // into 160.
    if (heidth_ < 1 || heidth_ > cg::Image::maxDimension) return nullptr;
    auto bitmap = cg::Context::makeBitmap(int(heidth_), int(heidth_));
    if (!bitmap) return nullptr;
    {
        // The caller's current context (and its state) comes back when the scope ends.
        ns::CurrentContextScope scope(ns::GraphicsContext::make(bitmap));
        const cg::Float side = cg::Float(heidth_);
        KeycapStyleKit::drawKeycap(cg::Rect(0, 0, side, side), KeycapStyleKit::ResizingBehavior::aspectFit,
                                   theme_.mainColor, theme_.shadowColor, theme_.flareColor, theme_.textColor,
                                   found->second.letter, found->second.offset);
    }
    return bitmap->makeImage();
}

// The keys are drawn on demand and have no file to point to, so a caller must expect the exception
// for every eid.
std::filesystem::path QuilCodeAssetsSource::url(const EmojiIdentifier&) const {
    throw AssetSourceError::assetsNotStoredAsIndividualFiles();
}

// Gives nothing whenever cgImage has no image, as for an unknown eid or a size out of range.
std::optional<PngData> QuilCodeAssetsSource::pngData(const EmojiIdentifier& eid) const {
    const auto image = cgImage(eid);
    if (!image) return std::nullopt;
    return qm::qmPngImageData(image);
}

// Gives one eid per scalar in text order, repeats included, and ends at the first zero scalar. A
// character outside the accepted ranges is logged and replaced by the space key, so "a€b" gives
// the keys of 'a', ' ' and 'b' and later positions do not shift.
std::vector<EmojiIdentifier> KeycapedEmojiIdentifiersTransformer::eidsArray(std::string_view from) {
    std::vector<EmojiIdentifier> eids;
    for (const char32_t scalar : text::scalars(from)) {
        const std::uint32_t c = std::uint32_t(scalar);
        if (c == 0) break;
        // This range is wider than entries(): 0xA9 gets an eid here, but image and cgImage return
        // null for it.
        if (c == kTab || (c >= 32 && c <= 126) || (c >= 161 && c <= 255)) {
            eids.push_back(keycapEid(c));
            continue;
        }
        const std::string lines = fmt::format("❌ ❌  _emojiRaw returns nil for: {} / 0x{:x}\n❌ ❌  Invalid letter {} in {}\n",
                                              c, c, c, from);
        std::fputs(lines.c_str(), stdout);
        std::fflush(stdout);
        eids.push_back(keycapEid(' '));
    }
    return eids;
}

}  // namespace emojis
