// Byte-buffer helpers beside the checked reads of UnalignedReads.h (whose tryLoad_unaligned
// forms are the buffer's optional loads): array views, hexadecimal and base64url texts, chunks, random
// bytes, a byte-wise ordering and two small repairs. Offsets and counts come as signed
// numbers so that a negative one is caught: it stops the process with a message naming
// the operation, as does a view past the end, a chunk size below 1 and a negative length.
#pragma once

#include "QuillmarkAll/grids/UnalignedReads.h"
#include "foundation/Fatal.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <source_location>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qm {

using Data = std::vector<std::uint8_t>;

// An element range of an array view: the five range forms of the platform.
struct ElementRange {
    std::int64_t offset = 0;
    std::optional<std::int64_t> count;  // none: to the end
    static ElementRange closed(std::int64_t a, std::int64_t b) { return {a, b - a + 1}; }
    static ElementRange halfOpen(std::int64_t a, std::int64_t b) { return {a, b - a}; }
    static ElementRange from(std::int64_t a) { return {a, std::nullopt}; }
    static ElementRange upTo(std::int64_t b) { return {0, b}; }
    static ElementRange through(std::int64_t b) { return {0, b + 1}; }
};

namespace detail {
// The element span [offset, offset + count) checked against the buffer; stops otherwise.
std::pair<std::size_t, std::size_t> checkedElements(std::size_t bytes, std::size_t elementSize, std::int64_t offset,
                                                    std::optional<std::int64_t> count, const char* operation,
                                                    std::source_location where);
}  // namespace detail

// Elements of T in native order; offset and count in elements.
template <typename T>
    requires std::is_arithmetic_v<T>
std::vector<T> makeArray(ByteSpan bytes, std::int64_t typeOffset = 0, std::optional<std::int64_t> count = std::nullopt,
                         std::source_location where = std::source_location::current()) {
    const auto [first, n] = detail::checkedElements(bytes.size(), sizeof(T), typeOffset, count, "makeArray", where);
    std::vector<T> out(n);
    if (n) std::memcpy(out.data(), bytes.data() + first * sizeof(T), n * sizeof(T));
    return out;
}
template <typename T>
    requires std::is_arithmetic_v<T>
std::vector<T> makeArray(ByteSpan bytes, ElementRange range, std::source_location where = std::source_location::current()) {
    return makeArray<T>(bytes, range.offset, range.count, where);
}
// The same elements, copied into a zero-filled list (one copy of the bytes).
template <typename T>
    requires std::is_arithmetic_v<T>
std::vector<T> makeArray_copyBytes(ByteSpan bytes, ElementRange range = {},
                                   std::source_location where = std::source_location::current()) {
    return makeArray<T>(bytes, range.offset, range.count, where);
}

// Two lower-case hexadecimal digits per byte.
std::string makeHexString(ByteSpan bytes);
// The bytes as UTF-8 text; none when they are not UTF-8.
std::optional<std::string> makeString(ByteSpan bytes);
// The UTF-8 text, or the hexadecimal form when the bytes are not UTF-8.
std::string makeString_safe(ByteSpan bytes);
inline std::string makeStringDebug(ByteSpan bytes) { return makeString_safe(bytes); }
inline Data makeData(std::string_view text) { return Data(text.begin(), text.end()); }

// Pairs of hexadecimal digits; fewer than two characters give no bytes, a last odd
// character is ignored, a pair that is no byte makes the whole result none.
std::optional<Data> dataFromHexString(std::string_view text);

// RFC 4648's URL-safe alphabet without padding.
std::string base64urlEncodedString(ByteSpan bytes);
inline std::string base64EncodedString_url(ByteSpan bytes) { return base64urlEncodedString(bytes); }
inline Data base64urlEncodedData(ByteSpan bytes) { return makeData(base64urlEncodedString(bytes)); }
std::optional<Data> dataFromBase64urlEncodedString(std::string_view text);
std::optional<Data> dataFromBase64urlEncodedData(ByteSpan text);
// Throws EasyError "Cannot parse baes64 string: " + the text.
Data dataFromBase64urlEncodedString_throwing(std::string_view text);
// Standard base64 with its padding completed first.
std::optional<Data> dataFromBase64Encoded_fill(std::string_view text);
Data makeShortHashData(ByteSpan bytes);
inline std::string makeShortHashBase64(ByteSpan bytes) { return base64urlEncodedString(makeShortHashData(bytes)); }

template <typename T>
    requires std::is_trivially_copyable_v<T>
Data dataFrom(const std::vector<T>& values) {
    Data out(values.size() * sizeof(T));
    if (!out.empty()) std::memcpy(out.data(), values.data(), out.size());
    return out;
}
template <typename T>
    requires std::is_trivially_copyable_v<T>
Data dataFrom_alternative(const std::vector<T>& values) {
    return dataFrom(values);
}

// `length` bytes from the system's secure random source.
Data randomData(std::int64_t length, std::source_location where = std::source_location::current());
// Pieces of `size` bytes, the last one shorter.
std::vector<Data> chunk(ByteSpan bytes, std::int64_t size, std::source_location where = std::source_location::current());
Data removeTrailingHexFFBeforeNl(ByteSpan bytes);
// Swaps the bytes of each 16-bit unit; an odd count prints a warning and changes nothing.
Data swapUInt16Data(ByteSpan bytes);
// Shorter buffers first, then byte by byte.
bool dataLess(ByteSpan a, ByteSpan b);

}  // namespace qm
