/*
 * Renders emoji tiles on demand and serves them as an asset source. The constructor copies each
 * emoji into a map keyed by eid; cgImage looks the eid up there and hands the emoji to
 * PellowDrawing::draw. Both image and pngData build on cgImage, so an eid outside the list ends as
 * no image in all three. EmojiDrawing::draw works apart from the source and shares none of its
 * state.
 */
#include "Emojis/assetSources/AssetSourzePellow.h"

#include "QuillmarkAll/CoreGraphics/CGImage+Quillmark.h"
#include "QuillmarkAll/CoreGraphics/ImageDrawing.h"
#include "coregraphics/TextDrawing.h"
#include "foundation/Fatal.h"

#include <algorithm>
#include <cmath>

namespace emojis {

namespace {

std::string firstFiveTexts(const std::vector<Emoji>& emojis) {
    std::string out;
    for (std::size_t i = 0; i < emojis.size() && i < 5; ++i) {
        if (i) out += ", ";
        out += emojis[i].string();
    }
    return out;
}

// Empty parts are kept, and a text without a hyphen comes back as one part, so the result is never
// empty: "1f44d-1f3fd" gives "1f44d" and "1f3fd".
std::vector<std::string> splitAtHyphens(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        const auto end = text.find('-', start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

cg::Color withAlpha(cg::Color colour, double alpha) {
    colour.alpha = alpha;
    return colour;
}

}  // namespace

namespace AssetSourze {

Pellow::Pellow(const std::vector<Emoji>& emojis, std::int64_t heidth)
    : info_("Pellow " + std::to_string(emojis.size()) + " emojis: " + firstFiveTexts(emojis)),
      code_("pellow_" + std::to_string(emojis.size()) + "_" + firstFiveTexts(emojis)),
      heidth_(heidth) {
    for (const auto& emoji : emojis) {
        // try_emplace leaves an existing entry alone and reports false, which makes a repeated eid
        // detectable here. Stopping on it keeps eids_, in list order, in step with the map's keys,
        // so count() equals the number of drawable emojis.
        if (!eid2emoji_.try_emplace(emoji.eid(), emoji).second)
            qm::fatal("Duplicate values for key: '" + emoji.eid().description() + "'");
        eids_.push_back(emoji.eid());
    }
    eids_set_ = EidSet(eids_.begin(), eids_.end());
}

cg::ImagePtr Pellow::cgImage(const EmojiIdentifier& eid) const {
    auto it = eid2emoji_.find(eid);
    if (it == eid2emoji_.end()) return nullptr;
    return PellowDrawing::draw(it->second, heidth_);
}

ns::ImagePtr Pellow::image(const EmojiIdentifier& eid) const {
    auto image = cgImage(eid);
    if (!image) return nullptr;
    // The image's size equals the tile's pixel size, as draw makes a square of heidth_ by heidth_.
    return ns::Image::make(std::move(image), cg::Size(cg::Float(heidth_), cg::Float(heidth_)));
}

std::filesystem::path Pellow::url(const EmojiIdentifier&) const {
    throw AssetSourceError::assetsNotStoredAsIndividualFiles();
}

std::optional<PngData> Pellow::pngData(const EmojiIdentifier& eid) const {
    auto image = cgImage(eid);
    if (!image) return std::nullopt;
    return qm::qmPngImageData(image);
}

}  // namespace AssetSourze

namespace PellowDrawing {

std::int64_t codeFontSize(std::int64_t heidth, std::size_t scalarCount) {
    // At height 160 one scalar gives 160 / 4 = 40, and seven give 160 / 7 = 22.86, floored to 22.
    // Rounding down keeps n lines of this height within the tile: 7 × 22 = 154.
    const double divisor = double(std::max<std::size_t>(scalarCount, 4));
    return std::int64_t(std::floor(double(heidth) / divisor));
}

cg::ImagePtr draw(const Emoji& emoji, std::int64_t heidth) {
    const cg::Float h = cg::Float(heidth);
    ct::TextAttributes emojiAttributes;
    emojiAttributes.font = ct::Font::systemFont(h);
    const cg::Size emojiSize = ct::size(emoji.string(), emojiAttributes);

    const auto parts = splitAtHyphens(emoji.hex());
    const cg::Float s = cg::Float(codeFontSize(heidth, parts.size()));
    std::string codeText;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i) codeText += "\n";
        codeText += parts[i];
    }
    ct::TextAttributes codeAttributes;
    codeAttributes.font = ct::Font::monospacedSystemFont(s, ct::FontWeight::medium);
    codeAttributes.paragraph.lineSpacing = 0;
    // Capping the line height at the font size is what makes the sum in codeFontSize hold; taller
    // lines could run past the bottom of the tile.
    codeAttributes.paragraph.maximumLineHeight = s;
    codeAttributes.paragraph.lineBreakMode = ct::LineBreakMode::byWordWrapping;
    codeAttributes.foreground = cg::Color::systemYellow();
    codeAttributes.background = withAlpha(cg::Color::systemBlue(), 0.3);

    qm::ImageDrawing drawing(cg::Size(h, h), 1, false);
    drawing.startDrawing();
    // Order matters, as each step paints over the last: square, emoji, code text. An emoji
    // measuring more than the tile gets a negative offset and spills evenly on both sides, so a
    // width of 200 in 160 starts at -20.
    drawing.draw([&](cg::Context& context, cg::Rect r, cg::Float) {
        context.setFillColor(withAlpha(cg::Color::systemBlue(), 0.8));
        context.fill(r);
        ct::draw(context, emoji.string(), emojiAttributes,
                 cg::Rect((r.size.width - emojiSize.width) / 2, (r.size.height - emojiSize.height) / 2,
                          emojiSize.width, emojiSize.height));
        ct::draw(context, codeText, codeAttributes, r);
    });
    // Take the snapshot before endDrawing, while the drawing is still open.
    auto image = drawing.snapshotAsCgImage();
    drawing.endDrawing();
    return image;
}

}  // namespace PellowDrawing

namespace EmojiDrawing {

cg::ImagePtr draw(const Emoji& emoji, std::int64_t heidth, std::optional<cg::Float> fontSize) {
    ct::TextAttributes attributes;
    // The height serves only as the default font size and does not change the canvas: 64 without a
    // fontSize draws a 64-point emoji in the same 160 × 160 image.
    attributes.font = ct::Font::systemFont(fontSize.value_or(cg::Float(heidth)));
    const cg::Size size = ct::size(emoji.string(), attributes);
    qm::ImageDrawing drawing(cg::Size(160, 160), 1, false);
    drawing.startDrawing();
    drawing.draw([&](cg::Context& context, cg::Rect, cg::Float) {
        ct::draw(context, emoji.string(), attributes,
                 cg::Rect((160 - size.width) / 2, (160 - size.height) / 2, size.width, size.height));
    });
    auto image = drawing.snapshotAsCgImage();
    drawing.endDrawing();
    return image;
}

}  // namespace EmojiDrawing

}  // namespace emojis
