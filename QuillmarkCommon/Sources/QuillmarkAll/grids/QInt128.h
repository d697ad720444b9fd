// An unsigned 128-bit value of two 64-bit halves, used as an identifier in the text and
// byte forms of a UUID. Every byte form puts `high` first, most significant byte first, so
// its hexadecimal digits read in the order of the UUID text.
#pragma once

#include "foundation/UUID.h"

#include <nlohmann/json.hpp>

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct QInt128 {
    // Declared high first so that the default order is that of 128-bit numbers.
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    QInt128() = default;
    QInt128(std::uint64_t high_, std::uint64_t low_) : high(high_), low(low_) {}
    explicit QInt128(const ns::UUID& uuid);

    // Both halves from the system's secure random source.
    static QInt128 random();
    // The value of a fresh random UUID.
    static QInt128 factory() { return QInt128(ns::UUID()); }
    // Exactly 32 hexadecimal digits, either case; none otherwise.
    static std::optional<QInt128> from(std::string_view text);
    // The same for a text known to be valid: an invalid one stops the process.
    static QInt128 forced(std::string_view text);
    // The dashed 8-4-4-4-12 text.
    static std::optional<QInt128> fromUuidString(std::string_view text);
    static QInt128 uuidStringForced(std::string_view text);
    // Exactly 16 bytes.
    static std::optional<QInt128> fromBytes(std::span<const std::uint8_t> bytes);

    std::string makeString() const;
    std::string description() const { return makeString(); }
    std::string makeUuidString() const;
    std::string makeUuidShortstring() const;
    std::string makeUuidShortstring_end() const;
    std::vector<std::uint8_t> makeData() const;
    std::vector<std::uint8_t> makeBytes() const { return makeData(); }
    std::vector<std::uint8_t> makeBytes2() const { return makeData(); }
    std::array<std::uint8_t, 16> makeUuid_t() const;
    ns::UUID makeUuid() const { return ns::UUID(makeUuid_t()); }

    auto operator<=>(const QInt128&) const = default;

    nlohmann::json toJson() const { return {{"low", low}, {"high", high}}; }
    static QInt128 fromJson(const nlohmann::json& json);
};

std::string joinedUuidSubstrings(const std::vector<QInt128>& values);
std::string joinedUuidStrings(const std::vector<QInt128>& values);

}  // namespace qm

template <>
struct std::hash<qm::QInt128> {
    std::size_t operator()(const qm::QInt128& v) const noexcept {
        return std::hash<std::uint64_t>{}(v.low) * 31 + std::hash<std::uint64_t>{}(v.high);
    }
};
