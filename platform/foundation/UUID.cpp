/*
 * Draws random bytes from the kernel and converts UUIDs between sixteen bytes and text. The
 * default constructor fills its bytes through secureRandomBytes before it stamps version and
 * variant; from() and uuidString() agree on where the dashes go.
 */
#include "foundation/UUID.h"

#include "foundation/Fatal.h"

#include <sys/random.h>

#include <cerrno>

namespace ns {

void secureRandomBytes(std::span<std::uint8_t> bytes) {
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        // A call may deliver fewer bytes than asked for, so each round requests only the rest,
        // starting after those already filled.
        const ssize_t got = ::getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            qm::fatal("The system's secure random source failed");
        }
        filled += std::size_t(got);
    }
}

UUID::UUID() {
    secureRandomBytes(bytes_);
    // Only the high four bits change: 0xAB becomes 0x4B.
    bytes_[6] = std::uint8_t((bytes_[6] & 0x0F) | 0x40);
    bytes_[8] = std::uint8_t((bytes_[8] & 0x3F) | 0x80);
}

std::optional<UUID> UUID::from(std::string_view text) {
    if (text.size() != 36) return std::nullopt;
    Bytes bytes{};
    std::size_t at = 0;
    for (std::size_t k = 0; k < 16; ++k) {
        // The size check above keeps every index in range: 32 digits and 4 dashes use exactly 36
        // characters.
        if (at == 8 || at == 13 || at == 18 || at == 23) {
            if (text[at] != '-') return std::nullopt;
            ++at;
        }
        int value = 0;
        for (int d = 0; d < 2; ++d, ++at) {
            const char c = text[at];
            int v;
            if (c >= '0' && c <= '9') v = c - '0';
            else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
            else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
            else return std::nullopt;
            value = value * 16 + v;
        }
        bytes[k] = std::uint8_t(value);
    }
    return UUID(bytes);
}

std::string UUID::uuidString() const {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t k = 0; k < 16; ++k) {
        if (k == 4 || k == 6 || k == 8 || k == 10) out += '-';
        out += hex[bytes_[k] >> 4];
        out += hex[bytes_[k] & 15];
    }
    return out;
}

}  // namespace ns
