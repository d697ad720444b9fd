#include "Emojis/detail/Scalars.h"

#include "text/Utf8.h"

namespace emojis::detail {

std::vector<std::uint32_t> scalarsOf(std::string_view s) {
    std::vector<std::uint32_t> out;
    out.reserve(s.size());
    std::size_t at = 0;
    while (at < s.size()) out.push_back(std::uint32_t(text::nextScalar(s, at)));
    return out;
}

void appendScalar(std::string& out, std::uint32_t v) {
    text::appendScalar(out, text::Scalar(isUnicodeScalar(v) ? v : ladyBeetle));
}

std::string textOf(const std::vector<std::uint32_t>& values) {
    std::string out;
    out.reserve(values.size() * 4);
    for (auto v : values) appendScalar(out, v);
    return out;
}

}  // namespace emojis::detail

namespace emojis::detail {

std::optional<std::uint32_t> parseHex32(std::string_view t, bool allowPlus) {
    if (allowPlus && !t.empty() && t.front() == '+') t.remove_prefix(1);
    if (t.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : t) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        v = v * 16 + std::uint64_t(d);
        if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    return std::uint32_t(v);
}

std::optional<std::vector<std::uint32_t>> parseScalarsHex(std::string_view text) {
    std::vector<std::uint32_t> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t dash = text.find('-', start);
        const auto piece = text.substr(start, dash == std::string_view::npos ? std::string_view::npos : dash - start);
        const auto value = parseHex32(piece, true);
        if (!value) return std::nullopt;
        if (isUnicodeScalar(*value)) out.push_back(*value);
        if (dash == std::string_view::npos) break;
        start = dash + 1;
    }
    return out;
}

}  // namespace emojis::detail
