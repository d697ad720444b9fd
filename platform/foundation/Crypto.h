// Stands in for CryptoKit's SHA-512 digest, backed by OpenSSL's libcrypto.
// Not covered: other digests, HMAC, keys and ciphers.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace crypto {

using Sha512Digest = std::array<std::uint8_t, 64>;

Sha512Digest sha512(std::span<const std::uint8_t> bytes);
// The digest of the text's UTF-8 bytes.
Sha512Digest sha512(std::string_view bytes);

// Two lower-case hexadecimal digits per byte, no separators.
std::string hex(std::span<const std::uint8_t> bytes);

}  // namespace crypto
