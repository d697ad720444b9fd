/*
 * Draws random texts from letter pools and fills printf-style formats from typed arguments. The
 * random functions all end in one that picks each letter by an unbiased index from
 * secureRandomBelow. withFormat walks the format, lets copyFormatLiteral take plain bytes and
 * formatPosition an explicit position, then gathers the rest of the directive and hands it to
 * formatOne. That answers the filled text, or nothing, and then the directive is copied as it
 * stands. Numbers are printed by snprintf, but with a specifier rebuilt here to suit the
 * argument's type.
 */
#include "QuillmarkAll/text/String+Statics+Quillmark.h"

#include "foundation/Fatal.h"
#include "text/Characters.h"
#include "text/Search.h"
#include "text/Utf8.h"

#include <cstdio>
#include <sys/random.h>

namespace qm {

namespace {

std::uint64_t secureRandom64() {
    std::uint64_t value = 0;
    auto* bytes = reinterpret_cast<unsigned char*>(&value);
    std::size_t got = 0;
    while (got < sizeof value) {
        // One call may deliver fewer bytes than asked for, so each round requests only the rest
        // and writes behind what has arrived.
        const auto n = getrandom(bytes + got, sizeof value - got, 0);
        if (n > 0) got += static_cast<std::size_t>(n);
    }
    return value;
}

// Multiply and keep the high half, redrawing in the biased zone: no modulo bias.
std::uint64_t secureRandomBelow(std::uint64_t count) {
    // This is 2^64 mod count, so count must not be 0. For 62 letters it is 16, and draws whose low
    // half is below 16 are repeated; for a power of two it is 0 and no draw is.
    const std::uint64_t threshold = (0 - count) % count;
    for (;;) {
        const unsigned __int128 product = static_cast<unsigned __int128>(secureRandom64()) * count;
        // The high half is value * count / 2^64 rounded down, hence below count: a value of 2^63
        // with a count of 4 gives 2.
        if (static_cast<std::uint64_t>(product) >= threshold) return static_cast<std::uint64_t>(product >> 64);
    }
}

}  // namespace

std::string qmRandomAlphanumericString(std::string_view letterPool, Int length) {
    if (length < 0) fatal("Negative length for a random string");
    // Returns before the pool is looked at, so an empty pool is accepted when no letters are
    // wanted.
    if (length == 0) return {};
    // Split by character, so a letter of several bytes is drawn whole. A letter that occurs twice
    // in the pool is twice as likely.
    const auto letters = text::characterViews(letterPool);
    if (letters.empty()) fatal("Empty letter pool for a random string");
    std::string out;
    for (Int i = 0; i < length; ++i) out += letters[secureRandomBelow(letters.size())];
    return out;
}

std::string qmRandomAlphanumericString(Int length) {
    return qmRandomAlphanumericString("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", length);
}
std::string randomBase32(Int length) { return qmRandomAlphanumericString("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567", length); }
std::string qmRandomLowercaseString(Int length) { return qmRandomAlphanumericString("abcdefghijklmnopqrstuvwxyz", length); }
std::string qmRandomUpperaseString(Int length) { return qmRandomAlphanumericString("ABCDEFGHIJKLMNOPQRSTUVWXYZ", length); }

bool qmContains(std::string_view text, std::string_view substring, bool ignoreCase, bool ignoreDiacritic) {
    return text::containsText(text, substring, ignoreCase, ignoreDiacritic);
}

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Formats one argument with a specifier rebuilt from checked pieces only.
std::optional<std::string> formatOne(const std::string& flags, const std::string& width, const std::string& precision,
                                     char conversion, const FormatArgument& arg) {
    // withFormat passes on only the flags it knows and at most three digits each for width and
    // precision. A "*" therefore cannot reach snprintf and make it read an argument that was not
    // given.
    const std::string base = "%" + flags + width + (precision.empty() ? "" : "." + precision);
    auto print = [](const std::string& spec, auto value) {
        // The first call only measures. The second may write one byte past size(), which is the
        // string's own terminator.
        const int n = std::snprintf(nullptr, 0, spec.c_str(), value);
        std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
        if (n > 0) std::snprintf(out.data(), out.size() + 1, spec.c_str(), value);
        return out;
    };
    switch (conversion) {
    case 'd':
    case 'i':
        // Length marks from the format were dropped, so the one added here always fits the 64-bit
        // value. An unsigned argument prints as unsigned even under %d, which keeps values above
        // the signed maximum positive.
        if (const auto* v = std::get_if<std::int64_t>(&arg)) return print(base + "lld", static_cast<long long>(*v));
        if (const auto* v = std::get_if<std::uint64_t>(&arg)) return print(base + "llu", static_cast<unsigned long long>(*v));
        return std::nullopt;
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
        std::optional<unsigned long long> u;
        if (const auto* v = std::get_if<std::uint64_t>(&arg)) u = *v;
        // A negative value is left unfilled: -1 under %x keeps the directive as text instead of
        // showing its two's complement.
        if (const auto* v = std::get_if<std::int64_t>(&arg); v && *v >= 0) u = static_cast<unsigned long long>(*v);
        if (!u) return std::nullopt;
        return print(base + "ll" + conversion, *u);
    }
    case 'f': case 'F': case 'e': case 'E': case 'g': case 'G':
        if (const auto* v = std::get_if<double>(&arg)) return print(base + conversion, *v);
        return std::nullopt;
    case '@':
    case 's': {
        // %@ takes any value, as the platform boxes numbers for it; %s only a text.
        const auto* v = std::get_if<std::string>(&arg);
        if (!v && conversion == 's') return std::nullopt;
        std::string text = v ? *v
                             : std::visit([](const auto& value) -> std::string {
                                   if constexpr (std::is_same_v<std::decay_t<decltype(value)>, std::string>) return value;
                                   else return textForm(value);
                               }, arg);
        // Precision counts characters, where snprintf would count bytes and could cut one in half:
        // "%.2s" with "héllo" gives "hé".
        if (!precision.empty()) {
            if (const auto cut = text::byteOffset(text, std::stoul(precision))) text.resize(*cut);
        }
        const std::size_t w = width.empty() ? 0 : std::stoul(width);
        const std::size_t count = text::characterCount(text);
        // Width is counted in characters too, and the padding is spaces whatever the flags: "abc"
        // under "%5s" gets two in front, under "%-5s" two behind.
        if (count < w) {
            const std::string pad(w - count, ' ');
            text = flags.find('-') != std::string::npos ? text + pad : pad + text;
        }
        return text;
    }
    case 'c': {
        const auto* v = std::get_if<std::int64_t>(&arg);
        // The range is checked on the 64-bit value, since the cast to 32 bits would turn
        // 0x100000041 into 0x41. Surrogates such as 0xD800 are in range but are no scalars.
        if (!v || *v < 0 || *v > 0x10FFFF || !text::isScalar(static_cast<std::uint32_t>(*v))) return std::nullopt;
        return text::stringFromScalar(static_cast<text::Scalar>(*v));
    }
    default:
        return std::nullopt;
    }
}

}  // namespace

// Needs i < format.size(). On false neither i nor out has changed, so the caller can read the
// directive from its '%'; a '%' at the very end answers false too.
bool copyFormatLiteral(std::string_view format, std::size_t& i, std::string& out) {
    if (format[i] != '%') {
        out += format[i++];
        return true;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
        out += '%';
        i += 2;
        return true;
    }
    return false;
}

std::optional<std::size_t> formatPosition(std::string_view format, std::size_t& j) {
    std::size_t k = j;
    while (k < format.size() && isDigit(format[k])) ++k;
    // j stays put on failure, so the same digits can be read again as flags or width: "%12d" has
    // no '$' and ends up with width 12. The limit of three digits keeps stoul within range.
    if (k == j || k - j > 3 || k >= format.size() || format[k] != '$') return std::nullopt;
    const auto position = std::stoul(std::string(format.substr(j, k - j)));
    j = k + 1;
    return position;
}

std::string withFormat(std::string_view format, const std::vector<FormatArgument>& args) {
    std::string out;
    std::size_t next = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        if (copyFormatLiteral(format, i, out)) continue;
        std::size_t j = i + 1;
        const std::optional<std::size_t> position = formatPosition(format, j);
        std::string flags, width, precision;
        while (j < format.size() && std::string_view("-+ 0#").find(format[j]) != std::string_view::npos) flags += format[j++];
        while (j < format.size() && isDigit(format[j]) && width.size() < 3) width += format[j++];
        if (j < format.size() && format[j] == '.') {
            ++j;
            while (j < format.size() && isDigit(format[j]) && precision.size() < 3) precision += format[j++];
            // A dot without digits means precision 0, as in C; left empty, formatOne would take it
            // as no precision at all.
            if (precision.empty()) precision = "0";
        }
        while (j < format.size() && std::string_view("lhqzjt").find(format[j]) != std::string_view::npos) ++j;
        // The format ended inside a directive, so the remainder is kept: "50%" comes out
        // unchanged.
        if (j >= format.size()) {
            out.append(format.substr(i));
            break;
        }
        const char conversion = format[j];
        // Positions count from 1. Position 0 is sent to args.size(), which no argument has,
        // because subtracting 1 would wrap. "%2$s %1$s" with "a" and "b" gives "b a".
        const std::size_t index = position ? (*position == 0 ? args.size() : *position - 1) : next;
        std::optional<std::string> filled;
        if (index < args.size()) filled = formatOne(flags, width, precision, conversion, args[index]);
        // A specifier of its own takes its argument even when it stays as text, so the
        // ones after it still meet theirs.
        if (!position) ++next;
        if (filled) {
            out += *filled;
        } else {
            // With the arguments 7 and "x", "%s %s" gives "%s x": the number does not fit the
            // first %s but is used up by it.
            out.append(format.substr(i, j + 1 - i));
        }
        i = j + 1;
    }
    return out;
}

// The separator appears only when both are present. An empty text counts as present, so "" and "b"
// joined by "-" give "-b".
std::optional<std::string> combineTwoOptionals(const std::optional<std::string>& first,
                                               const std::optional<std::string>& second,
                                               std::string_view separator) {
    if (first && second) return *first + std::string(separator) + *second;
    if (first) return first;
    return second;
}

}  // namespace qm
