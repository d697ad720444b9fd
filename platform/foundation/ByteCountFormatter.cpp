/*
 * Turns a signed byte count into English text: it picks a unit, divides by a power of the base,
 * rounds, trims zeros and adds the sign. The index into kUnitNames is also the exponent of the
 * base and, below 8, the bit in the units mask, so the order of the names must not change.
 */
#include "foundation/ByteCountFormatter.h"

#include <fmt/format.h>

#include <array>
#include <cmath>

namespace ns {
namespace {

constexpr std::array<const char*, 9> kUnitNames = {"bytes", "KB", "MB", "GB", "TB", "PB", "EB", "ZB", "YB"};

bool allowed(ByteCountFormatter::Units units, std::size_t unit) {
    const std::uint64_t all = units.rawValue & ByteCountFormatter::Units::useAll;
    if (all == 0) return true;
    // The last unit answers to any of the eight bits in 0xFF00, the others to one bit each.
    if (unit == 8) return (all & ByteCountFormatter::Units::useYBOrHigher) != 0;
    return (all & (std::uint64_t(1) << unit)) != 0;
}

int fractionDigits(std::size_t unit) { return unit <= 1 ? 0 : unit == 2 ? 1 : 2; }

std::string grouped(std::uint64_t n) {
    std::string digits = std::to_string(n), out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: in 1234567 before
        // positions 1 and 4.
        if (i && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::string ByteCountFormatter::string(std::int64_t fromByteCount) const {
    const bool negative = fromByteCount < 0;
    // Negating as unsigned also works for the smallest int64, which has no positive counterpart.
    const std::uint64_t magnitude = negative ? 0 - std::uint64_t(fromByteCount) : std::uint64_t(fromByteCount);
    const double base = (countStyle == CountStyle::memory || countStyle == CountStyle::binary) ? 1024.0 : 1000.0;

    std::size_t smallest = 0;
    while (smallest < kUnitNames.size() && !allowed(allowedUnits, smallest)) ++smallest;
    if (smallest == kUnitNames.size()) smallest = 0;
    const auto nextAllowed = [&](std::size_t unit) {
        for (std::size_t u = unit + 1; u < kUnitNames.size(); ++u)
            if (allowed(allowedUnits, u)) return u;
        // Returning the same unit means there is no larger one, which ends the loop below.
        return unit;
    };
    // Bytes give way at a whole kilobyte; larger units once the count would round to a
    // thousand of them.
    std::size_t chosen = smallest;
    if (chosen == 0 && double(magnitude) >= base) chosen = nextAllowed(0);
    // In decimal, 999499 bytes stay "999 KB", while 999500 reach 999.5 and become "1 MB" instead
    // of "1,000 KB".
    while (chosen != 0 && double(magnitude) / std::pow(base, double(chosen)) >= base - 0.5 && nextAllowed(chosen) != chosen)
        chosen = nextAllowed(chosen);

    std::string text;
    if (magnitude == 0) {
        // Zero shows in kilobytes when they are allowed.
        const std::size_t unit = allowed(allowedUnits, 1) ? 1 : smallest;
        text = std::string(allowsNonnumericFormatting ? "Zero" : "0") + " " + kUnitNames[unit];
    } else if (chosen == 0) {
        text = fmt::format("{} {}", grouped(magnitude), magnitude == 1 ? "byte" : "bytes");
    } else {
        const int digits = fractionDigits(chosen);
        std::string number = fmt::format("{:.{}f}", double(magnitude) / std::pow(base, double(chosen)), digits);
        // Without the check on digits, "100" would lose its own zeros.
        if (digits > 0 && !zeroPadsFractionDigits) {
            while (number.back() == '0') number.pop_back();
            if (number.back() == '.') number.pop_back();
        }
        const auto point = number.find('.');
        const std::string whole = number.substr(0, point);
        text = grouped(std::stoull(whole)) + (point == std::string::npos ? "" : number.substr(point)) + " " +
               kUnitNames[chosen];
    }
    if (negative) text = "-" + text;
    if (includesActualByteCount && chosen != 0 && magnitude != 0)
        text += fmt::format(" ({}{} bytes)", negative ? "-" : "", grouped(magnitude));
    return text;
}

}  // namespace ns
