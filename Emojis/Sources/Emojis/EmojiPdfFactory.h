// Printable emoji alphabet sheets: A4 PDF pages to cut into cards. Card sheets show
// each emoji of one type with its name, 25 to a page; quad sheets show 35 emoji alone
// on a front page and their names on the following back page, columns mirrored so
// that the two sides line up when printed double-sided. Images come from the shared
// image cacher; missing images and names that do not fit are reported on standard
// output and left out.
#pragma once

#include "Emojis/Emoji.h"
#include "Emojis/EmojiType.h"
#include "Emojis/SkinTone.h"
#include "QuillmarkAll/os/NamedThingy.h"
#include "coregraphics/Geometry.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace emojis {

class EmojiPdfFactory {
public:
    EmojiPdfFactory() = delete;

    struct EmojiSetPdfDesc {
        EmojiSetPdfDesc(std::string title_, std::vector<qm::NamedThingy<Emoji>> tuples_, EmojiType type_)
            : title(std::move(title_)), tuples(std::move(tuples_)), type(std::move(type_)) {}
        // Printed in each page's header.
        std::string title;
        std::vector<qm::NamedThingy<Emoji>> tuples;
        // Whose images are drawn.
        EmojiType type;
    };

    enum class Side { front, back };

    // The document entries besides the title; the publisher sets them once.
    struct DocumentEntries {
        std::string author;
        std::string subject;
    };
    static DocumentEntries& documentEntries();

    static constexpr const char* documentTitle = "Emoji Alphabet Learning Sheet";
    static constexpr cg::Size pageSize{595, 842};
    static constexpr cg::Size gridSize{565.25, 799.9};
    static constexpr int columns = 5;
    static constexpr int cardRows = 5;
    static constexpr int quadRows = 7;

    // The cell of the card at the index within its page (a quad back page mirrors the
    // columns), its outline, and the image squares of both kinds.
    static cg::Rect cellRect(int index, int rows, Side side = Side::front);
    static cg::Rect outlineRect(const cg::Rect& cell);
    static cg::Rect cardImageRect(const cg::Rect& cell);
    static cg::Rect quadImageRect(const cg::Rect& cell);

    // The emoji as printed: modifiers random without a tone, removed for neutral,
    // replaced for any other tone; emoji without modifiers stay as they are.
    static Emoji printedEmoji(const Emoji& emoji, const std::optional<SkinTone>& skinTone);

    // Cards for the emoji as they will be printed: each toned once as printedEmoji does and
    // named after that emoji, so a name never tells another tone than the picture. Print
    // them with the AsGiven operations, which keep the tones chosen here.
    static std::vector<qm::NamedThingy<Emoji>> printedCards(const std::vector<Emoji>& emojis,
                                                            const std::optional<SkinTone>& skinTone,
                                                            const std::function<std::string(const Emoji&)>& nameOf);

    // The PDF bytes, or none when no card was drawn or the document cannot be made.
    static std::optional<std::vector<std::uint8_t>> generatePdfCards(const std::vector<EmojiSetPdfDesc>& descs,
                                                                     const std::optional<SkinTone>& skinTone,
                                                                     cg::Float fontSize);
    static std::optional<std::vector<std::uint8_t>> generatePdfQuads(const std::vector<EmojiSetPdfDesc>& descs,
                                                                     const std::optional<SkinTone>& skinTone,
                                                                     cg::Float fontSize);
    // The same with every emoji printed exactly as the tuple holds it.
    static std::optional<std::vector<std::uint8_t>> generatePdfCardsAsGiven(const std::vector<EmojiSetPdfDesc>& descs,
                                                                            cg::Float fontSize);
    static std::optional<std::vector<std::uint8_t>> generatePdfQuadsAsGiven(const std::vector<EmojiSetPdfDesc>& descs,
                                                                            cg::Float fontSize);
};

}  // namespace emojis
