/*
 * Turns text into lists of emoji, either by mapping single ASCII characters to symbols or by
 * splitting a written list. The two splitters treat empty pieces differently: emojisFrom reports
 * and drops them, emojisFromCommaSeparated keeps them.
 */
#include "Emojis/EmojiHelper.h"

#include "text/Utf8.h"

#include <fmt/format.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace emojis {

namespace {

void printLine(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

}  // namespace

// Works byte by byte, so a character outside ASCII gives one 🚫 and one message for each of its
// UTF-8 bytes; "é" gives two.
std::vector<Emoji> EmojiHelper::translateToRegionalIndicatorEmojisString(std::string_view ascii) {
    std::vector<Emoji> out;
    out.reserve(ascii.size());
    for (unsigned char byte : ascii) {
        if (byte >= 'A' && byte <= 'Z') {
            // 'A' is 65, and 65 + 127397 = 127462, which is U+1F1E6, the regional indicator for A.
            out.emplace_back(UInt32s{std::uint32_t(byte) + 127397});
            continue;
        }
        if (byte >= 'a' && byte <= 'z') {
            // The offset is smaller by 32, the distance between the cases, so 'a' (97) also gives
            // 127462.
            out.emplace_back(UInt32s{std::uint32_t(byte) + 127365});
            continue;
        }
        switch (byte) {
            case ' ': out.emplace_back("\u3030\uFE0F"); break;
            case '!': out.emplace_back("\u2757"); break;
            case '#': out.emplace_back("#\uFE0F\u20E3"); break;
            case '*': out.emplace_back("*\uFE0F\u20E3"); break;
            case '+': out.emplace_back("\u2795"); break;
            case '-': out.emplace_back("\u2796"); break;
            case '?': out.emplace_back("\u2753"); break;
            case '_': out.emplace_back("\u25AA\uFE0F"); break;
            // A zero byte adds neither an emoji nor a message, so the result can be shorter than
            // the input.
            case 0: break;
            default: {
                out.emplace_back("\U0001F6AB");
                // The byte read as a signed 8-bit number: 0xC3 prints as -3d.
                const int value = int(std::int8_t(byte));
                printLine(value < 0 ? fmt::format("Could not map letter: 0x-{:x}", -value)
                                    : fmt::format("Could not map letter: 0x{:x}", value));
            }
        }
    }
    return out;
}

std::vector<Emoji> EmojiHelper::emojisFrom(std::string_view text, std::string_view separators) {
    // The separators form a set of scalars, as the platform's character sets do.
    const auto separatorScalars = text::scalars(separators);
    std::vector<std::string_view> pieces;
    std::size_t pieceStart = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t scalarStart = at;
        const text::Scalar scalar = text::nextScalar(text, at);
        if (separatorScalars.find(scalar) != std::u32string::npos) {
            // The piece ends where the separator starts and the next begins after it, so
            // separators of several bytes work too.
            pieces.push_back(text.substr(pieceStart, scalarStart - pieceStart));
            pieceStart = at;
        }
    }
    pieces.push_back(text.substr(pieceStart));
    // Empty text means no emoji and gives no warning, whereas "," leaves two empty pieces and
    // prints two.
    if (pieces.size() == 1 && pieces.front().empty()) return {};

    std::vector<Emoji> out;
    for (auto piece : pieces) {
        if (piece.empty()) {
            printLine("❌ Warning: EmojiHelper.emojisFrom(string:) with empty component in emojis parameter string: " +
                      std::string(text));
            continue;
        }
        out.emplace_back(piece);
    }
    return out;
}

// "😀," gives two elements, the second made from empty text, and an empty text gives one.
std::vector<Emoji> EmojiHelper::emojisFromCommaSeparated(std::string_view text) {
    std::vector<Emoji> out;
    std::size_t start = 0;
    while (true) {
        const auto comma = text.find(',', start);
        if (comma == std::string_view::npos) {
            out.emplace_back(text.substr(start));
            return out;
        }
        out.emplace_back(text.substr(start, comma - start));
        start = comma + 1;
    }
}

// Comma and space both separate, so "😀, 😃" has an empty piece between them and prints a warning,
// yet still gives two emoji.
std::vector<Emoji> makeEmojis(std::string_view text) { return EmojiHelper::emojisFrom(text, ",; :\n\t"); }

}  // namespace emojis
