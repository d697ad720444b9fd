// Stand-in for Foundation's UUID and for SecRandomCopyBytes: sixteen bytes, random ones
// (version 4, RFC 4122 variant) from the system's secure source, with the 8-4-4-4-12
// text form in upper case; reading accepts either case.
// Not covered: time-based and name-based versions.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ns {

// Fills the bytes from getrandom(2); the process stops when the system has no source.
void secureRandomBytes(std::span<std::uint8_t> bytes);

class UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    // A new random UUID.
    UUID();
    explicit UUID(const Bytes& bytes) : bytes_(bytes) {}
    // "E621E1F8-C36C-495A-93FC-0C247A3E6E5F"; none for any other shape.
    static std::optional<UUID> from(std::string_view text);

    const Bytes& uuid() const { return bytes_; }
    std::string uuidString() const;

    auto operator<=>(const UUID&) const = default;

private:
    Bytes bytes_{};
};

}  // namespace ns
