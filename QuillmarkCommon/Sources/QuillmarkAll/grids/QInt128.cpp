/*
 * Converts the two 64-bit halves to and from plain hexadecimal, dashed UUID text, 16 bytes and
 * JSON. Readers split their input in the middle and build high from the front part and low from
 * the back; writers emit them in that same order. The plain readers return none for bad input, the
 * forced ones stop the process with a message, and the JSON reader throws a DecodingError.
 */
#include "QuillmarkAll/grids/QInt128.h"

#include "foundation/Fatal.h"
#include "foundation/JSONCoding.h"

#include <fmt/format.h>

#include <algorithm>

namespace qm {

namespace {

// Each step moves the earlier bytes up by eight bits, so 01 02 gives 0x0102. Callers pass eight
// bytes; a ninth would push the first one out.
std::uint64_t bigEndian64(std::span<const std::uint8_t> bytes) {
    std::uint64_t v = 0;
    for (auto b : bytes) v = v << 8 | b;
    return v;
}

// Swift's UInt64(_:radix: 16): an optional "+" (or "-" before zero), then hexadecimal digits.
std::optional<std::uint64_t> readHalf(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // A sign with nothing after it is no number.
    if (text.empty()) return std::nullopt;
    std::uint64_t v = 0;
    for (char c : text) {
        int d;
        if (c >= '0' && c <= '9') d = c - '0';
        else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        else return std::nullopt;
        v = v << 4 | std::uint64_t(d);  // 16 characters at most: no overflow
    }
    // The sign is tolerated only on zero: "-0" reads as 0, "-1" as none.
    if (negative && v != 0) return std::nullopt;
    return v;
}

std::uint64_t unsignedMember(const nlohmann::json& json, const char* key) {
    // Tested before the lookup, since find on a JSON value that is no object just reports the key
    // as not found, which would give the wrong error case.
    if (!json.is_object()) throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, "Expected a keyed container");
    const auto it = json.find(key);
    if (it == json.end())
        throw ns::DecodingError(ns::DecodingError::Case::keyNotFound, std::string("No value for key \"") + key + "\"");
    // Parsed non-negative numbers are stored as unsigned, but JSON built in code from a signed
    // integer is not, so that kind is accepted too when it is at least 0. Fractional kinds such as
    // 1.0 are refused.
    if (!it->is_number_unsigned() && !(it->is_number_integer() && it->get<std::int64_t>() >= 0))
        throw ns::DecodingError(ns::DecodingError::Case::typeMismatch, std::string("Expected a UInt64 for \"") + key + "\"");
    return it->get<std::uint64_t>();
}

}  // namespace

QInt128::QInt128(const ns::UUID& uuid)
    : high(bigEndian64(std::span(uuid.uuid()).first(8))), low(bigEndian64(std::span(uuid.uuid()).last(8))) {}

// All 16 bytes come from the random source and none is altered afterwards, so no UUID version or
// variant bits are set here.
QInt128 QInt128::random() {
    std::array<std::uint8_t, 16> bytes;
    ns::secureRandomBytes(bytes);
    return QInt128(bigEndian64(std::span(bytes).first(8)), bigEndian64(std::span(bytes).last(8)));
}

std::optional<QInt128> QInt128::from(std::string_view text) {
    // Gives readHalf exactly 16 characters each time and keeps substr(16) within the text. Dashed
    // text, at 36 characters, is refused here.
    if (text.size() != 32) return std::nullopt;
    const auto h = readHalf(text.substr(0, 16)), l = readHalf(text.substr(16));
    if (!h || !l) return std::nullopt;
    return QInt128(*h, *l);
}

QInt128 QInt128::forced(std::string_view text) {
    // Tested apart from the digits so the message names the real cause, and so the substr(16) in
    // the later message cannot run past the end.
    if (text.size() != 32) qm::fatal(std::string(text) + " is not a uuid! Length is not 32.");
    if (auto v = from(text)) return *v;
    qm::fatal(fmt::format("{} is not a uuid! Could not UInt64({}) or UInt64({})", text, text.substr(0, 16), text.substr(16)));
}

std::optional<QInt128> QInt128::fromUuidString(std::string_view text) {
    const auto uuid = ns::UUID::from(text);
    if (!uuid) return std::nullopt;
    return QInt128(*uuid);
}

QInt128 QInt128::uuidStringForced(std::string_view text) {
    if (auto v = fromUuidString(text)) return *v;
    qm::fatal("Invalid uuid string: " + std::string(text));
}

std::optional<QInt128> QInt128::fromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != 16) return std::nullopt;
    return QInt128(bigEndian64(bytes.first(8)), bigEndian64(bytes.last(8)));
}

// Zero padding keeps each half at 16 digits; without it the boundary between them would be lost
// and from() would refuse the text.
std::string QInt128::makeString() const { return fmt::format("{:016x}{:016x}", high, low); }

std::string QInt128::makeUuidString() const {
    std::string digits = fmt::format("{:016X}{:016X}", high, low);
    // Inserted from the back, so a dash never shifts the positions still to come; the groups come
    // out as 8-4-4-4-12.
    for (std::size_t at : {20, 16, 12, 8}) digits.insert(at, "-");
    return digits;
}

// The first group of the UUID text, which is the upper 32 bits of high; the _end form below takes
// the lower 32 bits of low.
std::string QInt128::makeUuidShortstring() const { return fmt::format("{:016X}", high).substr(0, 8); }
std::string QInt128::makeUuidShortstring_end() const { return fmt::format("{:016X}", low).substr(8); }

// The inverse of bigEndian64: k = 0 shifts by 56 for the top byte, k = 7 by 0 for the lowest.
// fromBytes therefore restores the value from makeData.
std::array<std::uint8_t, 16> QInt128::makeUuid_t() const {
    std::array<std::uint8_t, 16> out{};
    for (int k = 0; k < 8; ++k) {
        out[std::size_t(k)] = std::uint8_t(high >> (56 - 8 * k));
        out[std::size_t(k + 8)] = std::uint8_t(low >> (56 - 8 * k));
    }
    return out;
}

std::vector<std::uint8_t> QInt128::makeData() const {
    const auto bytes = makeUuid_t();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

QInt128 QInt128::fromJson(const nlohmann::json& json) { return QInt128(unsignedMember(json, "high"), unsignedMember(json, "low")); }

std::string joinedUuidSubstrings(const std::vector<QInt128>& values) {
    std::string out;
    // No piece is ever empty, so an empty result reliably marks the first one. An empty list gives
    // the empty text.
    for (const auto& v : values) out += (out.empty() ? "" : ",") + v.makeUuidShortstring();
    return out;
}

std::string joinedUuidStrings(const std::vector<QInt128>& values) {
    std::string out;
    for (const auto& v : values) out += (out.empty() ? "" : ",") + v.makeUuidString();
    return out;
}

}  // namespace qm
