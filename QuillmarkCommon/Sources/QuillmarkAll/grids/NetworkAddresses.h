// Small records of network endpoints: HostAndPort (a host text and a port, with base URLs
// for http, https, ws and wss), IpFourAddress (dotted decimal) and MacAddress (six bytes in
// colon hexadecimal). Each parses from text, prints, compares, hashes and codes as JSON.
#pragma once

#include "QuillmarkAll/os/errors/QmError.h"
#include "foundation/URL.h"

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

struct HostAndPort {
    std::string serverAddress;
    std::uint16_t webServerPort = 0;

    HostAndPort(std::string host, std::uint16_t port) : serverAddress(std::move(host)), webServerPort(port) {}
    // None when the host text does not make a URL.
    std::optional<ns::URL> baseUrl_http() const { return baseUrl("http"); }
    std::optional<ns::URL> baseUrl_https() const { return baseUrl("https"); }
    std::optional<ns::URL> baseUrl_ws() const { return baseUrl("ws"); }
    std::optional<ns::URL> baseUrl_wss() const { return baseUrl("wss"); }
    std::string description() const { return serverAddress + ":" + std::to_string(webServerPort); }
    bool operator==(const HostAndPort&) const = default;

    nlohmann::json toJson() const { return {{"serverAddress", serverAddress}, {"webServerPort", webServerPort}}; }
    // Both keys required; the port must be a whole number from 0 to 65535.
    static HostAndPort fromJson(const nlohmann::json& json);

private:
    std::optional<ns::URL> baseUrl(const char* scheme) const;
};

// URL.hap: the host and explicit port of the URL, or none.
std::optional<HostAndPort> hap(const ns::URL& url);

class IpFourAddress {
public:
    // Lrror.invalidIpFourAddress, carrying the refused text.
    class Lrror : public TextLrror {
    public:
        explicit Lrror(std::string text) : TextLrror("invalidIpFourAddress", std::move(text)) {}
    };

    std::uint64_t value = 0;

    IpFourAddress() = default;
    IpFourAddress(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d)
        : value(std::uint64_t(a) << 24 | std::uint64_t(b) << 16 | std::uint64_t(c) << 8 | d) {}
    // Four decimal octets of 0 to 255 between dots ("+" or leading zeros allowed, "-" only
    // before zero); none for anything else.
    static std::optional<IpFourAddress> from(std::string_view text);
    static std::optional<IpFourAddress> from(const std::optional<std::string>& text);
    static IpFourAddress thr(std::string_view text);             // throws Lrror
    static IpFourAddress stringLiteral(std::string_view text);   // stops for an invalid literal
    static std::optional<IpFourAddress> fromBytes(std::span<const std::uint8_t> bytes);
    static const IpFourAddress invalid;

    std::vector<std::uint8_t> makeArray() const;
    std::vector<std::uint8_t> makeData() const { return makeArray(); }
    std::string makeString() const;
    std::string description() const { return "IpFourAddress(" + makeString() + ")"; }
    bool isAllZero() const { return (value & 0xFFFFFFFFu) == 0; }
    std::string makeString_zero() const { return isAllZero() ? "-" : makeString(); }
    auto operator<=>(const IpFourAddress&) const = default;

    nlohmann::json toJson() const { return {{"value", value}}; }
    // Values above 4294967295 are no address and fail as a decoding error.
    static IpFourAddress fromJson(const nlohmann::json& json);
};

class MacAddress {
public:
    class Lrror : public TextLrror {
    public:
        explicit Lrror(std::string text) : TextLrror("invalidMacAddress", std::move(text)) {}
    };

    std::uint8_t a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;

    MacAddress() = default;
    MacAddress(std::uint8_t a_, std::uint8_t b_, std::uint8_t c_, std::uint8_t d_, std::uint8_t e_, std::uint8_t f_)
        : a(a_), b(b_), c(c_), d(d_), e(e_), f(f_) {}
    // Exactly 17 characters, six hexadecimal pieces between colons; none otherwise.
    static std::optional<MacAddress> from(std::string_view text);
    static std::optional<MacAddress> from(const std::optional<std::string>& text);
    static MacAddress thr(std::string_view text);
    static MacAddress stringLiteral(std::string_view text);
    static std::optional<MacAddress> fromBytes(std::span<const std::uint8_t> bytes);
    static const MacAddress invalid;

    std::vector<std::uint8_t> makeArray() const { return {a, b, c, d, e, f}; }
    std::vector<std::uint8_t> makeData() const { return makeArray(); }
    std::string makeString() const;
    std::string description() const { return "Mac(" + makeString() + ")"; }
    auto operator<=>(const MacAddress&) const = default;

    // The bare text; reading a text that does not parse throws SimpleError
    // "Invalid mac address: " + the text.
    nlohmann::json toJson() const { return makeString(); }
    static MacAddress fromJson(const nlohmann::json& json);
};

}  // namespace qm

template <>
struct std::hash<qm::IpFourAddress> {
    std::size_t operator()(const qm::IpFourAddress& v) const noexcept { return std::hash<std::uint64_t>{}(v.value); }
};
template <>
struct std::hash<qm::MacAddress> {
    std::size_t operator()(const qm::MacAddress& m) const noexcept {
        std::uint64_t v = 0;
        for (auto byte : m.makeArray()) v = v << 8 | byte;
        return std::hash<std::uint64_t>{}(v);
    }
};
template <>
struct std::hash<qm::HostAndPort> {
    std::size_t operator()(const qm::HostAndPort& h) const noexcept {
        return std::hash<std::string>{}(h.serverAddress) * 31 + h.webServerPort;
    }
};
