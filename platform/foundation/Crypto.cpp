/*
 * Computes SHA-512 digests through OpenSSL's EVP interface and turns bytes into hexadecimal text.
 * The text overload views its characters as bytes, without a copy, and calls the byte overload,
 * where a failure goes to qm::fatal instead of the caller.
 */
#include "foundation/Crypto.h"

#include "foundation/Fatal.h"

#include <openssl/evp.h>

namespace crypto {

Sha512Digest sha512(std::span<const std::uint8_t> bytes) {
    Sha512Digest digest{};
    unsigned int length = 0;
    // EVP_Digest only fails when the library cannot allocate; there is no fallback digest.
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_sha512(), nullptr) != 1 || length != digest.size())
        qm::fatal("SHA-512 digest failed");
    return digest;
}

Sha512Digest sha512(std::string_view bytes) {
    return sha512(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string hex(std::span<const std::uint8_t> bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) {
        // High half first, so 0xa7 gives "a7".
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

}  // namespace crypto
