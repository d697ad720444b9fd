/*
 * Parses a whole text as a signed number: takes off the sign, reads the digits as an unsigned
 * magnitude, then checks that against the range its sign allows.
 */
#include "Emojis/helper/DecimalInt.h"

#include <charconv>
#include <limits>

namespace emojis {

std::optional<std::int64_t> decimalInt(std::string_view text) {
    if (text.empty()) return std::nullopt;
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::uint64_t magnitude = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    constexpr auto maxPositive = std::uint64_t(std::numeric_limits<std::int64_t>::max());
    if (negative) {
        if (magnitude > maxPositive + 1) return std::nullopt;
        // The negative side reaches one further: 9223372036854775808 is accepted only after a
        // minus, and becomes min() directly because negating it as a signed value would overflow.
        return magnitude == maxPositive + 1 ? std::numeric_limits<std::int64_t>::min() : -std::int64_t(magnitude);
    }
    if (magnitude > maxPositive) return std::nullopt;
    return std::int64_t(magnitude);
}

}  // namespace emojis
