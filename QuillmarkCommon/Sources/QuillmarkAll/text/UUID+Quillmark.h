// UUID helpers: a literal form, sixteen bytes of data and Base64 text both ways, the two
// big-endian 64-bit halves, and identifiers filled from the bytes of an integer.
// The byte-wise order is ns::UUID's own comparison.
#pragma once

#include "foundation/Fatal.h"
#include "foundation/UUID.h"

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// UUID(stringLiteral:): a text that is no identifier is a programming error.
ns::UUID uuidLiteral(std::string_view text);
// UUID.zero: all sixteen bytes 0.
const ns::UUID& uuidZero();

std::vector<std::uint8_t> makeData(const ns::UUID& uuid);
// The first sixteen bytes; none for fewer.
std::optional<ns::UUID> uuidFrom(std::span<const std::uint8_t> data);
inline std::optional<ns::UUID> makeUuidFromFirst16Bytes(std::span<const std::uint8_t> data) { return uuidFrom(data); }
// 24 characters, the last two "=".
std::string makeBase64String(const ns::UUID& uuid);
// Without the padding; such a text does not read back with makeUuidFromBase64String.
std::string makeBase64String_trimmed(const ns::UUID& uuid);
std::optional<ns::UUID> makeUuidFromBase64String(std::string_view text);

// Bytes 0 to 7 (upper) and 8 to 15 (lower), most significant first.
std::uint64_t upper(const ns::UUID& uuid);
std::uint64_t lower(const ns::UUID& uuid);
void setUpper(ns::UUID& uuid, std::uint64_t value);
void setLower(ns::UUID& uuid, std::uint64_t value);

// The integer cut into chunks of type T, most significant chunk first; bytes that do not
// fill a whole chunk are not read.
template <std::unsigned_integral T, std::integral I>
std::vector<T> makeArray(I value) {
    static_assert(sizeof(T) <= sizeof(I), "a chunk larger than the integer");
    static_assert(std::endian::native == std::endian::little);
    constexpr std::size_t count = sizeof(I) / sizeof(T);
    T chunks[count];
    std::memcpy(chunks, &value, count * sizeof(T));
    std::vector<T> out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = chunks[count - 1 - i];
    return out;
}

// The integer's bytes, most significant first, repeated until sixteen bytes are filled.
template <std::integral I>
ns::UUID hash_uuid(I value) {
    const auto bytes = makeArray<std::uint8_t>(value);
    ns::UUID::Bytes out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = bytes[i % bytes.size()];
    return ns::UUID(out);
}

}  // namespace qm
