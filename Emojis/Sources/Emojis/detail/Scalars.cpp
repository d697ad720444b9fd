/*
 * Converts between UTF-8 text and lists of scalar values.
 */
#include "Emojis/detail/Scalars.h"

#include "text/Utf8.h"

namespace emojis::detail {

std::vector<std::uint32_t> scalarsOf(std::string_view s) {
    std::vector<std::uint32_t> out;
    // A scalar takes at least one byte, so the byte count is enough room.
    out.reserve(s.size());
    std::size_t at = 0;
    while (at < s.size()) out.push_back(std::uint32_t(text::nextScalar(s, at)));
    return out;
}

void appendScalar(std::string& out, std::uint32_t v) {
    // A value that is no scalar, such as the surrogate d800, becomes ladyBeetle rather than being
    // dropped.
    text::appendScalar(out, text::Scalar(isUnicodeScalar(v) ? v : ladyBeetle));
}

std::string textOf(const std::vector<std::uint32_t>& values) {
    std::string out;
    out.reserve(values.size() * 4);
    for (auto v : values) appendScalar(out, v);
    return out;
}

}  // namespace emojis::detail
