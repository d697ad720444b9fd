#include "QuillmarkAll/text/UUID+Quillmark.h"

#include "foundation/PropertyValue.h"

namespace qm {

ns::UUID uuidLiteral(std::string_view text) {
    auto uuid = ns::UUID::from(text);
    if (!uuid) fatal("not a UUID literal: " + std::string(text));
    return *uuid;
}

const ns::UUID& uuidZero() {
    static const ns::UUID zero(ns::UUID::Bytes{});
    return zero;
}

std::vector<std::uint8_t> makeData(const ns::UUID& uuid) { return {uuid.uuid().begin(), uuid.uuid().end()}; }

std::optional<ns::UUID> uuidFrom(std::span<const std::uint8_t> data) {
    if (data.size() < 16) return std::nullopt;
    ns::UUID::Bytes bytes;
    std::memcpy(bytes.data(), data.data(), 16);
    return ns::UUID(bytes);
}

std::string makeBase64String(const ns::UUID& uuid) { return ns::base64Encode(makeData(uuid)); }

std::string makeBase64String_trimmed(const ns::UUID& uuid) {
    std::string text = makeBase64String(uuid);
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

std::optional<ns::UUID> makeUuidFromBase64String(std::string_view text) {
    auto data = ns::base64Decode(text);
    if (!data) return std::nullopt;
    return uuidFrom(*data);
}

namespace {
std::uint64_t half(const ns::UUID& uuid, std::size_t from) {
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < 8; ++i) v = (v << 8) | uuid.uuid()[from + i];
    return v;
}
void setHalf(ns::UUID& uuid, std::size_t from, std::uint64_t value) {
    ns::UUID::Bytes bytes = uuid.uuid();
    for (std::size_t i = 0; i < 8; ++i) bytes[from + i] = std::uint8_t(value >> (8 * (7 - i)));
    uuid = ns::UUID(bytes);
}
}  // namespace

std::uint64_t upper(const ns::UUID& uuid) { return half(uuid, 0); }
std::uint64_t lower(const ns::UUID& uuid) { return half(uuid, 8); }
void setUpper(ns::UUID& uuid, std::uint64_t value) { setHalf(uuid, 0, value); }
void setLower(ns::UUID& uuid, std::uint64_t value) { setHalf(uuid, 8, value); }

}  // namespace qm
