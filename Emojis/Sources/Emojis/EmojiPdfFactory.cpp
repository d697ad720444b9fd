/*
 * Lays out named emoji on PDF pages, either as cards with picture and name together or as quads
 * with pictures on one page and names on the next. The four public generate operations all run
 * through one routine, which cuts each set into page-sized chunks, settles the tone of each emoji,
 * and then draws header, outlines, images and names cell by cell. The rectangle functions supply
 * all positions, in PDF points with y growing upwards. The bytes collect in a buffer shared with
 * the drawing context and are taken out only after the document is closed.
 */
#include "Emojis/EmojiPdfFactory.h"

#include "Emojis/EmojiImageCacher.h"
#include "QuillmarkAll/text/Array+Quillmark.h"
#include "coregraphics/Context.h"
#include "coregraphics/TextDrawing.h"
#include "coregraphics/TextFrame.h"

#include <cstdio>
#include <memory>

namespace emojis {

namespace {

// A card cell measures 113.05 by 159.98 points (565.25 / 5 by 799.9 / 5), so a larger side or lift
// takes room from the name below or the margin above.
constexpr cg::Float cardImageSide = 57;
constexpr cg::Float cardImageLift = 22;
// A quad cell is 113.05 by about 114.27 points, which leaves roughly 25 points around the image on
// every side.
constexpr cg::Float quadImageSide = 64;

// Flushed at once so that a message shows up while a long document is still being made, even when
// the output is buffered.
void say(const std::string& line) {
    std::fputs(("📮 📮 📮  " + line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

// The five Unicode skin tone modifiers, U+1F3FB to U+1F3FF, both ends included.
bool isModifier(std::uint32_t scalar) { return scalar >= 0x1F3FB && scalar <= 0x1F3FF; }

struct Attributes {
    ct::TextAttributes name;
    ct::TextAttributes header;
};

// The given size applies to the names only; the header keeps its 6 points.
Attributes attributes(cg::Float fontSize) {
    Attributes a;
    a.name.font = ct::Font::systemFont(fontSize);
    a.name.foreground = cg::Color::black();
    a.name.paragraph.alignment = ct::TextAlignment::center;
    a.header.font = ct::Font::systemFont(6);
    a.header.foreground = cg::Color::lightGray();
    a.header.paragraph.alignment = ct::TextAlignment::right;
    return a;
}

// The caller keeps its own pointer to the buffer, since the context writes into it and the result
// is read from there.
std::shared_ptr<cg::Context> makeDocument(const std::shared_ptr<std::vector<std::uint8_t>>& buffer) {
    const auto& entries = EmojiPdfFactory::documentEntries();
    // Sheets are made to be printed. Copying is asked to be refused, which an
    // unencrypted document cannot do; the context says so once.
    const cg::Context::PdfInfo info{EmojiPdfFactory::documentTitle, entries.author, entries.subject, true, false};
    return cg::Context::makePdf(buffer, {{0, 0}, EmojiPdfFactory::pageSize}, info);
}

// The page rectangle is shifted by 8 points left and down, so right-aligned text ends at x = 587
// and starts below y = 834. The count is per set, and both sides of a quad sheet carry the same
// number, for example "(2/3)".
void drawHeader(cg::Context& context, const Attributes& a, const std::string& title, std::size_t chunk,
                std::size_t chunks) {
    const std::string text = title + " (" + std::to_string(chunk) + "/" + std::to_string(chunks) + ")";
    ct::draw(context, text, a.header, cg::Rect{-8, -8, EmojiPdfFactory::pageSize.width, EmojiPdfFactory::pageSize.height});
}

void drawOutline(cg::Context& context, const cg::Rect& cell) {
    context.setStrokeColor(cg::Color::fromRgb(0xEFEFEF));
    context.setLineWidth(1);
    context.stroke(EmojiPdfFactory::outlineRect(cell));
}

// The name laid out in the box and moved down by half its last baseline's height.
void drawName(cg::Context& context, const Attributes& a, const std::string& name, const cg::Rect& box,
              const Emoji& original) {
    const ct::TextFrame frame(name, a.name, box);
    // No line fitted the box. Only the name is left out: the card's outline and image stay, and
    // the caller still counts the card as drawn.
    if (frame.lineCount() == 0) {
        say("lineCount == 0, " + original.description());
        return;
    }
    // A last baseline at 40 moves the text down by 20, which shares the free space below it
    // between top and bottom.
    const cg::Float baseline = frame.lineOrigins().back().y;
    frame.draw(context, {0, -baseline / 2});
}

cg::ImagePtr imageOf(const Emoji& emoji, const EmojiType& type) {
    auto image = cgImage(emoji.eid(), type);
    if (!image) say("Type \"" + type.code().value() + "\" has missing image for " + emoji.description());
    return image;
}

// Without a tone choice (asGiven) the tuples' emoji are printed as they are.
std::optional<std::vector<std::uint8_t>> generate(const std::vector<EmojiPdfFactory::EmojiSetPdfDesc>& descs,
                                                  const std::optional<SkinTone>& skinTone, bool asGiven,
                                                  cg::Float fontSize, bool quads) {
    auto buffer = std::make_shared<std::vector<std::uint8_t>>();
    auto context = makeDocument(buffer);
    if (!context) return std::nullopt;
    const Attributes a = attributes(fontSize);
    const int rows = quads ? EmojiPdfFactory::quadRows : EmojiPdfFactory::cardRows;
    // 25 cards or 35 quads to a page. A set of 60 becomes card pages of 25, 25 and 10, or quad
    // chunks of 35 and 25 on four pages.
    const qm::Int perPage = EmojiPdfFactory::columns * rows;
    std::size_t drawn = 0;
    for (const auto& desc : descs) {
        const auto chunks = qm::chunk(desc.tuples, perPage);
        for (std::size_t c = 0; c < chunks.size(); ++c) {
            const auto& chunk = chunks[c];
            // Tones are settled before the loop over the sides, because a missing tone means a
            // random one. Drawn anew for the back, it could pick an emoji whose image is missing
            // and drop a name whose picture is on the front.
            std::vector<Emoji> printed;
            printed.reserve(chunk.size());
            for (const auto& tuple : chunk)
                printed.push_back(asGiven ? tuple.thingy : EmojiPdfFactory::printedEmoji(tuple.thingy, skinTone));

            const std::vector<EmojiPdfFactory::Side> sides =
                quads ? std::vector{EmojiPdfFactory::Side::front, EmojiPdfFactory::Side::back}
                      : std::vector{EmojiPdfFactory::Side::front};
            // The back page directly follows its front page, as double-sided printing needs.
            for (const auto side : sides) {
                context->beginPDFPage();
                drawHeader(*context, a, desc.title, c + 1, chunks.size());
                for (std::size_t i = 0; i < chunk.size(); ++i) {
                    // Looked up for the back page too, although only names go there, so that a
                    // card without an image is empty on both sides. Its message then appears once
                    // per side.
                    const auto image = imageOf(printed[i], desc.type);
                    // The cell stays empty and the index moves on, so later cards keep their
                    // places and fronts still match backs.
                    if (!image) continue;
                    const cg::Rect cell = EmojiPdfFactory::cellRect(int(i), rows, side);
                    drawOutline(*context, cell);
                    if (!quads) {
                        const cg::Rect square = EmojiPdfFactory::cardImageRect(cell);
                        context->draw(*image, square);
                        // The name box runs from the cell's bottom to 4 points above the image's
                        // lower edge: 73.49 + 4 = 77.49 points high, with 2 points free on the
                        // left and right.
                        const cg::Rect box{cell.minX() + 2, cell.minY(), cell.width() - 4, square.minY() - cell.minY() + 4};
                        drawName(*context, a, chunk[i].name, box, chunk[i].thingy);
                    } else if (side == EmojiPdfFactory::Side::front) {
                        context->draw(*image, EmojiPdfFactory::quadImageRect(cell));
                    } else {
                        drawName(*context, a, chunk[i].name, cell, chunk[i].thingy);
                    }
                    ++drawn;
                }
                context->endPDFPage();
            }
        }
    }
    // A PDF gets its closing cross-reference data at the end, so the buffer is a complete document
    // only after this call.
    context->closePDF();
    // Pages with nothing but headers do not count as a result.
    if (drawn == 0) return std::nullopt;
    return std::move(*buffer);
}

}  // namespace

// One set of entries for the process, read whenever a document is started, so a change affects
// later documents only.
EmojiPdfFactory::DocumentEntries& EmojiPdfFactory::documentEntries() {
    static DocumentEntries entries;
    return entries;
}

// Index 6 with 7 rows lies in column 1, row 1. The margins are 14.875 and 21.05, so the front cell
// starts at x = 127.925; on the back the column becomes 5 - 1 - 1 = 3 and x = 354.025, the exact
// mirror image across the page.
cg::Rect EmojiPdfFactory::cellRect(int index, int rows, Side side) {
    const cg::Float w = gridSize.width / columns, h = gridSize.height / rows;
    const cg::Float gridX = (pageSize.width - gridSize.width) / 2, gridY = (pageSize.height - gridSize.height) / 2;
    const int column = side == Side::back ? columns - 1 - index % columns : index % columns;
    const int row = index / columns;
    // Row 0 belongs at the top while y grows upwards, hence the reversed row: with 7 rows, row 1
    // sits five cell heights above the grid's lower edge.
    return {gridX + column * w, gridY + (rows - 1 - row) * h, w, h};
}

// The inset of 2 points leaves a gap of 4 between neighbouring outlines.
cg::Rect EmojiPdfFactory::outlineRect(const cg::Rect& cell) {
    return {cell.minX() + 2, cell.minY() + 2, cell.width() - 4, cell.height() - 4};
}

// Centred across, then raised: (159.98 - 57) / 2 + 22 puts the lower edge 73.49 points above the
// cell's bottom, leaving 29.49 above the image.
cg::Rect EmojiPdfFactory::cardImageRect(const cg::Rect& cell) {
    return {cell.minX() + (cell.width() - cardImageSide) / 2,
            cell.minY() + (cell.height() - cardImageSide) / 2 + cardImageLift, cardImageSide, cardImageSide};
}

cg::Rect EmojiPdfFactory::quadImageRect(const cg::Rect& cell) {
    return {cell.minX() + (cell.width() - quadImageSide) / 2, cell.minY() + (cell.height() - quadImageSide) / 2,
            quadImageSide, quadImageSide};
}

Emoji EmojiPdfFactory::printedEmoji(const Emoji& emoji, const std::optional<SkinTone>& skinTone) {
    // Checked first, so an emoji without a modifier never gains one, whatever tone is asked for.
    if (!emoji.containsSkinToneScalar()) return emoji;
    if (!skinTone) return emoji.randomizedSkinTone();
    // Neutral means no modifier at all, so the modifiers are filtered out instead of replaced:
    // U+1F44B U+1F3FD becomes U+1F44B. All other scalars, joiners included, keep their order.
    if (*skinTone == SkinTone::neutral) {
        UInt32s kept;
        for (auto scalar : emoji.uint32s())
            if (!isModifier(scalar)) kept.push_back(scalar);
        return Emoji(kept);
    }
    return emoji.emoji(*skinTone);
}

std::optional<std::vector<std::uint8_t>> EmojiPdfFactory::generatePdfCards(const std::vector<EmojiSetPdfDesc>& descs,
                                                                           const std::optional<SkinTone>& skinTone,
                                                                           cg::Float fontSize) {
    return generate(descs, skinTone, false, fontSize, false);
}

std::optional<std::vector<std::uint8_t>> EmojiPdfFactory::generatePdfQuads(const std::vector<EmojiSetPdfDesc>& descs,
                                                                           const std::optional<SkinTone>& skinTone,
                                                                           cg::Float fontSize) {
    return generate(descs, skinTone, false, fontSize, true);
}

std::optional<std::vector<std::uint8_t>> EmojiPdfFactory::generatePdfCardsAsGiven(const std::vector<EmojiSetPdfDesc>& descs,
                                                                                  cg::Float fontSize) {
    // The empty tone is not read here, because asGiven bypasses printedEmoji; it does not mean
    // random tones.
    return generate(descs, std::nullopt, true, fontSize, false);
}

std::optional<std::vector<std::uint8_t>> EmojiPdfFactory::generatePdfQuadsAsGiven(const std::vector<EmojiSetPdfDesc>& descs,
                                                                                  cg::Float fontSize) {
    return generate(descs, std::nullopt, true, fontSize, true);
}

// Gives one card per input in the same order. Without a tone, each repeat of an emoji draws its
// own random tone and is named accordingly.
std::vector<qm::NamedThingy<Emoji>> EmojiPdfFactory::printedCards(const std::vector<Emoji>& emojis,
                                                                  const std::optional<SkinTone>& skinTone,
                                                                  const std::function<std::string(const Emoji&)>& nameOf) {
    std::vector<qm::NamedThingy<Emoji>> cards;
    cards.reserve(emojis.size());
    for (const auto& emoji : emojis) {
        Emoji printed = printedEmoji(emoji, skinTone);
        // The name has to be made before the emoji is moved into the card.
        std::string name = nameOf(printed);
        cards.emplace_back(std::move(printed), std::move(name));
    }
    return cards;
}

}  // namespace emojis
