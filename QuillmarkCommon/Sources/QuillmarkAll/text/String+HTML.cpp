/*
 * Replaces HTML character references in a text with the characters they stand for. The decoder
 * copies plain stretches through, cuts out each reference, and resolves it either as a number or
 * through a lookup table built on first use.
 */
#include "QuillmarkAll/text/String+HTML.h"

#include "text/Utf8.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace qm {

namespace {
struct Entity {
    const char* name;
    char32_t scalar;
};
constexpr Entity kEntities[] = {
#include "QuillmarkAll/text/HtmlEntityTable.inc"
};

// strtoul's reading: leading white space and a sign accepted (a "-" wraps around, far
// beyond any scalar), digits up to the first other character, none read as 0.
std::optional<unsigned long> readNumber(std::string_view digits, int base) {
    // strtoul needs a terminating NUL, which a view into a longer text doesn't have.
    const std::string copy(digits);
    // strtoul leaves errno alone on success, so an old ERANGE would look like an overflow.
    errno = 0;
    const unsigned long value = std::strtoul(copy.c_str(), nullptr, base);
    if (errno == ERANGE) return std::nullopt;
    return value;
}
}  // namespace

const std::unordered_map<std::string, char32_t>& characterEntities() {
    static const std::unordered_map<std::string, char32_t> table = [] {
        std::unordered_map<std::string, char32_t> t;
        for (const auto& e : kEntities) t.emplace(e.name, e.scalar);
        return t;
    }();
    return table;
}

std::string decodeHTML(std::string_view text) {
    std::string out;
    std::size_t position = 0;
    for (;;) {
        const auto amp = text.find('&', position);
        if (amp == std::string_view::npos) break;
        out.append(text.substr(position, amp - position));
        // The first ";" ends the reference whatever lies between: in "a & b &lt;" the reference is
        // "& b &lt;", copied unchanged as one unknown name.
        const auto semicolon = text.find(';', amp);
        if (semicolon == std::string_view::npos) {
            position = amp;
            break;
        }
        const std::string_view reference = text.substr(amp, semicolon + 1 - amp);
        bool replaced = false;
        if (reference.starts_with("&#")) {
            const bool hex = reference.starts_with("&#x") || reference.starts_with("&#X");
            const auto number = readNumber(reference.substr(hex ? 3 : 2), hex ? 16 : 10);
            // The 32-bit limit is checked before the cast, which would otherwise cut 0x100000041
            // down to 0x41.
            if (number && *number <= 0xFFFFFFFFul && text::isScalar(static_cast<std::uint32_t>(*number))) {
                text::appendScalar(out, static_cast<text::Scalar>(*number));
                replaced = true;
            }
        } else if (const auto found = characterEntities().find(std::string(reference)); found != characterEntities().end()) {
            text::appendScalar(out, found->second);
            replaced = true;
        }
        if (!replaced) out.append(reference);
        // Decoded output is not scanned again, so "&amp;lt;" becomes "&lt;".
        position = semicolon + 1;
    }
    out.append(text.substr(position));
    return out;
}

}  // namespace qm
