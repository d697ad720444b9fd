/*
 * Turns text, raw bytes and JSON into endpoint, IPv4 and hardware address records, and prints the
 * addresses back as text. Both address parsers split the text at its separator, demand a fixed
 * number of pieces and read each through one byte reader, giving none at the first piece that
 * fails. The throwing and literal forms wrap that same parse and differ only in how they report a
 * refusal. JSON reading goes through shared member helpers that throw decoding errors for a
 * missing key, a wrong type or a number that is too large.
 */
#include "QuillmarkAll/grids/NetworkAddresses.h"

#include "QuillmarkAll/os/errors/ErrorTypes.h"
#include "foundation/Fatal.h"
#include "foundation/JSONCoding.h"
#include "text/Characters.h"

#include <fmt/format.h>

namespace qm {

namespace {

// Swift's UInt8(_:radix:): an optional "+" (or "-" before zero), then digits only.
std::optional<std::uint8_t> readByte(std::string_view piece, int base) {
    bool negative = false;
    // One sign at most is taken off, so "+7" reads as 7 while "+-7" fails at the second sign in
    // the digit loop.
    if (!piece.empty() && (piece[0] == '+' || piece[0] == '-')) {
        negative = piece[0] == '-';
        piece.remove_prefix(1);
    }
    // Catches both an empty piece, as in "1..2.3", and a sign with nothing after it.
    if (piece.empty()) return std::nullopt;
    unsigned value = 0;
    for (char c : piece) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        if (digit >= base) return std::nullopt;
        value = value * unsigned(base) + unsigned(digit);
        // Testing after every digit keeps value small enough that it cannot overflow, however long
        // the piece is. "256" goes 2, 25, 256 and is refused, while "0007" stays at 7 and passes.
        if (value > 255) return std::nullopt;
    }
    // The sign can only be judged once the whole number is known: "-0" gives 0, "-1" gives none.
    if (negative && value != 0) return std::nullopt;
    return std::uint8_t(value);
}

// Keeps empty pieces, so the callers' piece counts notice doubled, leading and trailing
// separators: "1..2" gives "1", "", "2", and "1." gives "1", "". Text without a separator comes
// back as one piece. The pieces are views into the caller's text and must not outlive it.
std::vector<std::string_view> splitAll(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    while (true) {
        const auto at = text.find(separator);
        out.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return out;
        text.remove_prefix(at + 1);
    }
}

ns::DecodingError decodingError(ns::DecodingError::Case c, const std::string& what) { return ns::DecodingError(c, what); }

// Returns a reference into the given json, valid only while that value lives and is not changed.
const nlohmann::json& member(const nlohmann::json& json, const char* key) {
    if (!json.is_object()) throw decodingError(ns::DecodingError::Case::typeMismatch, "Expected a keyed container");
    const auto it = json.find(key);
    if (it == json.end())
        throw decodingError(ns::DecodingError::Case::keyNotFound, std::string("No value for key \"") + key + "\"");
    return *it;
}

std::uint64_t unsignedMember(const nlohmann::json& json, const char* key, std::uint64_t maximum) {
    const auto& v = member(json, key);
    // A non-negative integer may be stored as signed when the json was built in code, so only
    // signed values below zero are refused. Floating-point numbers fail here even when whole, such
    // as 80.0.
    if (!v.is_number_integer() || (v.is_number_integer() && !v.is_number_unsigned() && v.get<std::int64_t>() < 0))
        throw decodingError(ns::DecodingError::Case::typeMismatch, std::string("Expected an unsigned number for \"") + key + "\"");
    const auto n = v.get<std::uint64_t>();
    if (n > maximum)
        throw decodingError(ns::DecodingError::Case::dataCorrupted,
                            fmt::format("Number {} for \"{}\" does not fit (at most {})", n, key, maximum));
    return n;
}

}  // namespace

std::optional<ns::URL> HostAndPort::baseUrl(const char* scheme) const {
    return ns::URL::from(std::string(scheme) + "://" + description());
}

HostAndPort HostAndPort::fromJson(const nlohmann::json& json) {
    const auto& host = member(json, "serverAddress");
    if (!host.is_string()) throw decodingError(ns::DecodingError::Case::typeMismatch, "Expected a String for \"serverAddress\"");
    // The maximum of 65535 is what makes the narrowing to 16 bits lossless.
    return HostAndPort(host.get<std::string>(), std::uint16_t(unsignedMember(json, "webServerPort", 65535)));
}

std::optional<HostAndPort> hap(const ns::URL& url) {
    const auto components = ns::URLComponents::from(url);
    if (!components || !components->host || components->host->empty() || !components->port) return std::nullopt;
    // Must come before the cast, which would otherwise wrap: 65536 would turn into port 0.
    if (*components->port < 0 || *components->port > 65535) return std::nullopt;
    return HostAndPort(*components->host, std::uint16_t(*components->port));
}

// ---- IPv4 -------------------------------------------------------------------------------------

const IpFourAddress IpFourAddress::invalid = IpFourAddress(2, 9, 1, 2);

std::optional<IpFourAddress> IpFourAddress::from(std::string_view text) {
    const auto pieces = splitAll(text, '.');
    if (pieces.size() != 4) return std::nullopt;
    std::array<std::uint8_t, 4> octets{};
    for (std::size_t k = 0; k < 4; ++k) {
        const auto octet = readByte(pieces[k], 10);
        if (!octet) return std::nullopt;
        octets[k] = *octet;
    }
    return IpFourAddress(octets[0], octets[1], octets[2], octets[3]);
}

// The explicit string_view selects the parsing overload; a bare std::string converts equally well
// to either parameter type, and the call would be ambiguous.
std::optional<IpFourAddress> IpFourAddress::from(const std::optional<std::string>& text) {
    return text ? from(std::string_view(*text)) : std::nullopt;
}

IpFourAddress IpFourAddress::thr(std::string_view text) {
    if (auto a = from(text)) return *a;
    throw Lrror(std::string(text));
}

IpFourAddress IpFourAddress::stringLiteral(std::string_view text) {
    if (auto a = from(text)) return *a;
    qm::fatal("Invalid IPv4 address literal: " + std::string(text));
}

std::optional<IpFourAddress> IpFourAddress::fromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != 4) return std::nullopt;
    return IpFourAddress(bytes[0], bytes[1], bytes[2], bytes[3]);
}

std::vector<std::uint8_t> IpFourAddress::makeArray() const {
    return {std::uint8_t(value >> 24), std::uint8_t(value >> 16), std::uint8_t(value >> 8), std::uint8_t(value)};
}

std::string IpFourAddress::makeString() const {
    const auto o = makeArray();
    return fmt::format("{}.{}.{}.{}", o[0], o[1], o[2], o[3]);
}

IpFourAddress IpFourAddress::fromJson(const nlohmann::json& json) {
    IpFourAddress a;
    // The bound keeps the upper half of the 64-bit value zero. Comparison and hashing use all 64
    // bits but printing only the low 32, so a larger value would print like another address
    // without being equal to it.
    a.value = unsignedMember(json, "value", 4294967295u);
    return a;
}

// ---- Hardware addresses -------------------------------------------------------------------

const MacAddress MacAddress::invalid = MacAddress(0x00, 0x00, 0x77, 0x77, 0x29, 0x12);

std::optional<MacAddress> MacAddress::from(std::string_view text) {
    if (text::characterCount(text) != 17) return std::nullopt;
    const auto pieces = splitAll(text, ':');
    if (pieces.size() != 6) return std::nullopt;
    std::array<std::uint8_t, 6> bytes{};
    for (std::size_t k = 0; k < 6; ++k) {
        const auto byte = readByte(pieces[k], 16);
        if (!byte) return std::nullopt;
        bytes[k] = *byte;
    }
    return MacAddress(bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]);
}

std::optional<MacAddress> MacAddress::from(const std::optional<std::string>& text) {
    return text ? from(std::string_view(*text)) : std::nullopt;
}

MacAddress MacAddress::thr(std::string_view text) {
    if (auto m = from(text)) return *m;
    throw Lrror(std::string(text));
}

MacAddress MacAddress::stringLiteral(std::string_view text) {
    if (auto m = from(text)) return *m;
    qm::fatal("Invalid mac address literal: " + std::string(text));
}

std::optional<MacAddress> MacAddress::fromBytes(std::span<const std::uint8_t> bytes) {
    if (bytes.size() != 6) return std::nullopt;
    return MacAddress(bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5]);
}

// Two digits per byte with leading zeros give 12 digits and 5 colons, the 17 characters that from
// requires, so printed text parses back to the same address.
std::string MacAddress::makeString() const { return fmt::format("{:02x}:{:02x}:{:02x}:{:02x}:{:02x}:{:02x}", a, b, c, d, e, f); }

MacAddress MacAddress::fromJson(const nlohmann::json& json) {
    if (!json.is_string()) throw decodingError(ns::DecodingError::Case::typeMismatch, "Expected a String");
    const auto text = json.get<std::string>();
    if (auto m = from(std::string_view(text))) return *m;
    throw SimpleError("Invalid mac address: " + text);
}

}  // namespace qm
