/*
 * Builds the stop message for failed unwrapping and casting, shortens type names for it, and
 * renders object addresses as short marks for trace lines. The templates in the header call the
 * two detail functions. The emoji forms share one table of 16 entries, and emojify2 also mixes in
 * a seed drawn once per process.
 */
#include "QuillmarkAll/text/Optional+Quillmark.h"

#include "foundation/TypeName.h"

#include "foundation/Fatal.h"

#include <array>
#include <cstdlib>
#include <cxxabi.h>
#include <fmt/format.h>
#include <memory>
#include <random>

namespace qm {

namespace detail {

void stopForced(std::string_view reasonPrefix, const std::string& message, std::source_location where) {
    std::string file = where.file_name();
    if (auto slash = file.find_last_of('/'); slash != std::string::npos) file.erase(0, slash + 1);
    fatal(std::string(reasonPrefix) + file + ", at line " + std::to_string(where.line()) + ": " + message, where);
}

std::string demangledTypeName(const char* mangled) {
    // A name with template arguments stays whole, because its last "::" may lie inside the
    // brackets: "std::vector<qm::Json>" would be cut to "Json>".
    std::string full = ns::demangled(mangled);
    // The unqualified name, as the platform prints a type.
    if (auto colon = full.rfind("::"); colon != std::string::npos && full.find('<') == std::string::npos)
        full.erase(0, colon + 2);
    return full;
}

}  // namespace detail

namespace {

// Callers index without a bounds check by a number from 0 to 15, so the table must keep its 16
// entries.
const std::array<const char*, 16>& identityEmoji() {
    static const std::array<const char*, 16> table = {
        "\U0001F921", "\U0001F648", "\U0001F49D", "\U0001F49F", "\U0001F42D", "\U0001F425", "\U0001F438", "\U0001F42C",
        "\U0001F40C", "\U0001F41D", "\U0001F339", "\U0001F33B", "\U0001F34F", "\U0001F30D", "\U0001F3E6", "\U0001F30C",
    };
    return table;
}

// A per-process seed, so emojify2 differs between runs as the platform's seeded hash does.
std::uint64_t processSeed() {
    static const std::uint64_t seed = [] {
        std::random_device device;
        return (std::uint64_t(device()) << 32) ^ device();
    }();
    return seed;
}

// Each step can be undone (the multipliers are odd and the arithmetic wraps), so different inputs
// give different results.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

std::string ObjectIdentifier::last(Int n) const {
    if (n < 1) return {};
    if (n > 16) n = 16;
    // All 16 digits need no mask, and a shift by 64 bits would be undefined. For n = 5 the mask is
    // 0xFFFFF, so 0x12345678 prints "45678" and 0x10 prints "00010".
    const std::uint64_t kept = n == 16 ? value : value & ((std::uint64_t(1) << (4 * n)) - 1);
    return "\U0001F4DB" + fmt::format("{:0{}x}", kept, n);
}

std::string ObjectIdentifier::emojify() const { return identityEmoji()[(value >> 4) & 15]; }

std::string ObjectIdentifier::emojify2() const {
    const auto hash = static_cast<std::int64_t>(mix(value ^ processSeed()));
    // The negation is done unsigned, because the smallest signed value has no positive
    // counterpart.
    const std::uint64_t magnitude = hash < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(hash) : static_cast<std::uint64_t>(hash);
    return identityEmoji()[(magnitude / 16) % 16];
}

}  // namespace qm
