/*
 * Converts between the emoji height cases and names, plain numbers and user text; the text
 * overload parses first and then rounds through the numeric one.
 */
#include "ZarpySaver/classes/settingsVollers/EmojiHeidth.h"

#include <charconv>

namespace saver {

std::string EmojiHeidth::description() const {
    switch (value_) {
        case tiny: return "tiny";
        case smaller: return "smaller";
        case small: return "small";
        case medium: return "medium";
        case original: return "original";
        case large: return "large";
        case huge: return "huge";
    }
    return "unknown";
}

std::optional<EmojiHeidth> EmojiHeidth::from(std::int64_t heidth) {
    // Depends on allCases being in ascending order: 101 passes over 40 to 100 and stops at
    // original (160), while zero or a negative height gives tiny.
    for (Value value : allCases) {
        if (static_cast<std::int64_t>(value) >= heidth) return EmojiHeidth(value);
    }
    return EmojiHeidth(huge);
}

std::optional<EmojiHeidth> EmojiHeidth::from(const std::optional<std::string>& text) {
    if (!text || text->empty()) return std::nullopt;
    std::string_view digits(*text);
    // One sign at most; from_chars takes a leading minus but no plus.
    std::string_view unsignedPart = digits;
    if (digits.front() == '+') {
        digits.remove_prefix(1);
        unsignedPart = digits;
    } else if (digits.front() == '-') {
        unsignedPart = digits.substr(1);
    }
    if (unsignedPart.empty()) return std::nullopt;
    // The digit check also stops a second sign: "+-5" has become "-5" by now, which from_chars
    // alone would accept.
    for (char c : unsignedPart) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // A number beyond 64 bits fails here through the error code.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return from(number);
}

}  // namespace saver
