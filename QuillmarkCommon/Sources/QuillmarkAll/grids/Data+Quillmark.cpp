/*
 * Converts byte buffers to and from hexadecimal, UTF-8 and base64 text, cuts and reorders them,
 * and holds the range check behind the typed array views. No state is kept between calls, and
 * inputs are left unchanged. Text that cannot be decoded gives an empty optional, except in the
 * throwing form. That form wraps the string decoder, which completes the padding and passes the
 * bytes to the decoder that swaps the alphabet.
 */
#include "QuillmarkAll/grids/Data+Quillmark.h"

#include "QuillmarkAll/os/errors/ErrorTypes.h"
#include "foundation/PropertyValue.h"
#include "foundation/UUID.h"
#include "text/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>

namespace qm {

namespace detail {

std::pair<std::size_t, std::size_t> checkedElements(std::size_t bytes, std::size_t elementSize, std::int64_t offset,
                                                    std::optional<std::int64_t> count, const char* operation,
                                                    std::source_location where) {
    // Signs are checked before the conversions to std::size_t, which would turn a negative number
    // into a huge one.
    if (offset < 0) qm::fatal(fmt::format("{}: negative offset {}", operation, offset), where);
    if (count && *count < 0) qm::fatal(fmt::format("{}: negative count {}", operation, *count), where);
    // Whole elements only: 10 bytes of 4-byte elements count as 2, and the last 2 bytes are out of
    // reach.
    const std::size_t available = bytes / elementSize;
    const auto first = std::size_t(offset);
    // Without a count, an offset past the end gives an empty view instead of a stop.
    if (!count) return {first, first > available ? 0 : available - first};
    // The first test keeps the subtraction from wrapping, and subtracting avoids a sum that could
    // overflow. With 2 elements available, offset 1 and count 2 stop, because 2 exceeds 2 - 1.
    if (first > available || std::size_t(*count) > available - first)
        qm::fatal(fmt::format("{}: elements {} to {} lie past the end of {} elements", operation, offset,
                              offset + *count, available),
                  where);
    return {first, std::size_t(*count)};
}

}  // namespace detail

std::string makeHexString(ByteSpan bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    static constexpr char hex[] = "0123456789abcdef";
    for (auto b : bytes) {
        // High half first: 0x3F becomes "3" and then "f".
        out += hex[b >> 4];
        out += hex[b & 15];
    }
    return out;
}

std::optional<std::string> makeString(ByteSpan bytes) {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!text::isValidUtf8(text)) return std::nullopt;
    return std::string(text);
}

// The result does not tell which form was chosen: the single byte 0xFF gives "ff", just as the
// text "ff" does.
std::string makeString_safe(ByteSpan bytes) { return makeString(bytes).value_or(makeHexString(bytes)); }

std::optional<Data> dataFromHexString(std::string_view text) {
    Data out;
    auto digit = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Testing k + 1 keeps the second digit inside the text, so "abc" gives the one byte 0xAB.
    for (std::size_t k = 0; k + 1 < text.size(); k += 2) {
        const int hi = digit(text[k]), lo = digit(text[k + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(std::uint8_t(hi * 16 + lo));
    }
    return out;
}

// The length alone tells the decoder how much padding was dropped: one byte leaves two characters,
// two bytes leave three.
std::string base64urlEncodedString(ByteSpan bytes) {
    std::string s = ns::base64Encode(Data(bytes.begin(), bytes.end()));
    for (auto& c : s) c = c == '+' ? '-' : c == '/' ? '_' : c;
    while (!s.empty() && s.back() == '=') s.pop_back();
    return s;
}

// Padding is passed on as it comes. Characters of the standard alphabet go through unchanged.
std::optional<Data> dataFromBase64urlEncodedData(ByteSpan text) {
    std::string s(text.begin(), text.end());
    for (auto& c : s) c = c == '-' ? '+' : c == '_' ? '/' : c;
    return ns::base64Decode(s);
}

std::optional<Data> dataFromBase64urlEncodedString(std::string_view text) {
    if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
        return std::nullopt;
    std::string s(text);
    // One left-over character carries 6 bits, too few for a byte, so no padding could complete it.
    if (s.size() % 4 == 1) return std::nullopt;
    // At most one of these two lines acts, since adding "==" makes the length a multiple of 4.
    if (s.size() % 4 == 2) s += "==";
    if (s.size() % 4 == 3) s += "=";
    return dataFromBase64urlEncodedData(makeData(s));
}

Data dataFromBase64urlEncodedString_throwing(std::string_view text) {
    if (auto d = dataFromBase64urlEncodedString(text)) return *d;
    throw EasyError::message("Cannot parse baes64 string: " + std::string(text));
}

// The alphabet is not translated here, and a remainder of 1 is padded with three signs and left to
// the decoder to judge.
std::optional<Data> dataFromBase64Encoded_fill(std::string_view text) {
    std::string s(text);
    while (s.size() % 4 != 0) s += '=';
    return ns::base64Decode(s);
}

// Cuts but does not hash: the first 12 bytes, or all of a shorter buffer. Twelve bytes make
// exactly 16 base64 characters.
Data makeShortHashData(ByteSpan bytes) { return Data(bytes.begin(), bytes.begin() + std::ptrdiff_t(std::min<std::size_t>(12, bytes.size()))); }

Data randomData(std::int64_t length, std::source_location where) {
    if (length < 0) qm::fatal(fmt::format("randomData: negative length {}", length), where);
    Data out(static_cast<std::size_t>(length));
    ns::secureRandomBytes(out);
    return out;
}

std::vector<Data> chunk(ByteSpan bytes, std::int64_t size, std::source_location where) {
    // A size of 0 would never move the loop forward. 10 bytes in pieces of 4 give 4, 4 and 2; an
    // empty buffer gives no pieces.
    if (size < 1) qm::fatal(fmt::format("chunk: chunk size {} is below 1", size), where);
    std::vector<Data> out;
    for (std::size_t at = 0; at < bytes.size(); at += std::size_t(size)) {
        const std::size_t n = std::min(std::size_t(size), bytes.size() - at);
        out.emplace_back(bytes.begin() + std::ptrdiff_t(at), bytes.begin() + std::ptrdiff_t(at + n));
    }
    return out;
}

// Drops the run of 0xFF bytes directly before a final newline and keeps the newline: 41 FF FF 0A
// becomes 41 0A.
Data removeTrailingHexFFBeforeNl(ByteSpan bytes) {
    const std::size_t n = bytes.size();
    if (n >= 3 && bytes[n - 1] == 0x0A && bytes[n - 2] == 0xFF) {
        // The decrement in the condition makes the search start at n - 3, as n - 2 is already
        // known to be 0xFF. If nothing but 0xFF precedes the newline, the loop runs out and the
        // buffer is copied whole.
        for (std::size_t i = n - 2; i-- > 0;) {
            if (bytes[i] != 0xFF) {
                Data out(bytes.begin(), bytes.begin() + std::ptrdiff_t(i + 1));
                out.push_back(0x0A);
                return out;
            }
        }
    }
    return Data(bytes.begin(), bytes.end());
}

Data swapUInt16Data(ByteSpan bytes) {
    Data out(bytes.begin(), bytes.end());
    if (out.size() % 2 != 0) {
        std::printf("WARNING! tried to swap an uneven number of bytes: %zu bytes\n", out.size());
        return out;
    }
    for (std::size_t k = 0; k < out.size(); k += 2) std::swap(out[k], out[k + 1]);
    return out;
}

bool dataLess(ByteSpan a, ByteSpan b) {
    // Length decides first, so the single byte FF sorts before 00 00.
    if (a.size() != b.size()) return a.size() < b.size();
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end());
}

}  // namespace qm
