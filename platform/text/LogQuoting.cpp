#include "text/LogQuoting.h"

#include "text/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>

namespace text {

namespace {

bool isControl(Scalar s) { return s < 0x20 || (s >= 0x7F && s <= 0x9F) || s == 0x2028 || s == 0x2029; }

constexpr std::string_view ellipsis = "…";

std::string escaped(std::string_view text, std::size_t maximumBytes, bool quoting) {
    std::string out;
    out.reserve(std::min(text.size(), maximumBytes) + 8);
    // Whole pieces up to here leave room for the ellipsis, should the rest not fit.
    const std::size_t room = maximumBytes > ellipsis.size() ? maximumBytes - ellipsis.size() : 0;
    std::size_t cut = 0;
    std::string piece;
    std::size_t at = 0;
    while (at < text.size()) {
        const Scalar s = nextScalar(text, at);
        piece.clear();
        switch (s) {
            case '"': piece = quoting ? "\\\"" : "\""; break;
            case '\\': piece = quoting ? "\\\\" : "\\"; break;
            case '\n': piece = "\\n"; break;
            case '\r': piece = "\\r"; break;
            case '\t': piece = "\\t"; break;
            default:
                if (isControl(s)) piece = fmt::format("\\u{{{:X}}}", std::uint32_t(s));
                else appendScalar(piece, s);
        }
        if (out.size() + piece.size() > maximumBytes) {
            // A cut text without its mark would pass for the whole one.
            if (maximumBytes < ellipsis.size()) return {};
            out.resize(cut);
            return out += ellipsis;
        }
        out += piece;
        if (out.size() <= room) cut = out.size();
    }
    return out;
}

}  // namespace

std::string escapedForLog(std::string_view text, std::size_t maximumBytes) {
    return escaped(text, maximumBytes, false);
}

std::string quotedForLog(std::string_view text, std::size_t maximumBytes) {
    const std::size_t quotes = 2;
    if (maximumBytes < quotes) return {};
    const std::string inner = escaped(text, maximumBytes - quotes, true);
    // Nothing of the text fitted, not even the mark of the cut: "" would tell of an empty text.
    if (inner.empty() && !text.empty()) return {};
    return "\"" + inner + "\"";
}

}  // namespace text
