// Fixed-decimal texts of numbers for on-screen figures, and decimal rounding; integer
// texts (decimal, hexadecimal, binary, keycap emoji), the bytes of any number as text,
// boolean words, padded texts, hexadecimal byte literals and time spans in whole units.
#pragma once

#include "QuillmarkAll/grids/CheckedMath.h"
#include "QuillmarkAll/grids/Data+Quillmark.h"
#include "QuillmarkAll/text/String+Padding.h"
#include "QuillmarkAll/text/TextForm.h"

#include <array>
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qm {

// The C formats "%.2f", "%.0f", "%.1f", "%.2f", "%.3f" and "%.10f" (a float goes through
// double first). They round the exact binary value: qNice1(2.25) is "2.2".
std::string qNice(double value);
std::string qNice0(double value);
std::string qNice1(double value);
std::string qNice2(double value);
std::string qNice3(double value);
std::string qNice10(double value);

// (x × 10^n) rounded, halves away from zero, ÷ 10^n.
double roundedTo2f(double value);
double roundedTo3f(double value);
double roundedToPlaces(double value, int places);
void roundTo2f(double& value);
void roundTo3f(double& value);
void roundToPlaces(double& value, int places);

// ---- Integer texts

std::string makeString(Int value);
// Characters of the decimal text, a "-" included.
Int numberOfDigits(Int value);

namespace detail {
template <std::integral T>
constexpr std::uint64_t magnitude(T value) {
    if constexpr (std::is_signed_v<T>) {
        // Through the unsigned type, so the most negative value has a magnitude too.
        return value < 0 ? std::uint64_t(0) - static_cast<std::uint64_t>(static_cast<std::int64_t>(value))
                         : static_cast<std::uint64_t>(value);
    } else {
        return static_cast<std::uint64_t>(value);
    }
}
std::string hexDigits(std::uint64_t value, bool uppercased);
std::string keycaps(std::uint64_t value, std::string_view separator);
std::string hexOfBytes(const void* bytes, std::size_t count, std::optional<Int> blockSize, std::optional<Int> limit,
                       bool uppercased);
}  // namespace detail

// "0xff"; a negative value is "0x-" and the digits of its magnitude.
template <std::integral T>
std::string hex(T value) {
    return std::string("0x") + (value < 0 ? "-" : "") + detail::hexDigits(detail::magnitude(value), false);
}

// The decimal digits as keycap emoji (digit, U+FE0F, U+20E3); a negative value stops.
template <std::integral T>
std::string makeEmojiString(T value, std::source_location where = std::source_location::current()) {
    if (value < 0) fatal("keycap digits of a negative number", where);
    return detail::keycaps(detail::magnitude(value), "");
}
template <std::integral T>
std::string makeEmojiString2(T value, std::source_location where = std::source_location::current()) {
    if (value < 0) fatal("keycap digits of a negative number", where);
    return detail::keycaps(detail::magnitude(value), " ");
}

// Upper-case hexadecimal of the value's bits, no prefix, no leading zeros.
template <std::integral T>
std::string makeHexString(T value) {
    using U = std::make_unsigned_t<T>;
    return detail::hexDigits(static_cast<std::uint64_t>(static_cast<U>(value)), true);
}

// The value's bytes in memory order (least significant first here) as the byte text:
// a space before every block, "..." after `limit` bytes when more follow.
template <typename T>
    requires std::is_arithmetic_v<T>
std::string makeHexString(T value, std::optional<Int> blockSize, std::optional<Int> limit, bool uppercased) {
    return detail::hexOfBytes(&value, sizeof value, blockSize, limit, uppercased);
}
template <std::floating_point T>
std::string makeHexString(T value) {
    return makeHexString(value, std::nullopt, std::nullopt, false);
}

// Bytes from the most significant, eight binary digits each, joined by the separator.
template <std::integral T>
std::string makeBinaryString(T value, std::string_view byteSeparator) {
    using U = std::make_unsigned_t<T>;
    const U bits = static_cast<U>(value);
    std::string out;
    for (int byte = int(sizeof(T)) - 1; byte >= 0; --byte) {
        if (!out.empty()) out += byteSeparator;
        for (int bit = 7; bit >= 0; --bit) out += ((bits >> (byte * 8 + bit)) & 1) ? '1' : '0';
    }
    return out;
}
// The binary text with "0" replaced by the first text, then "1" by the second.
template <std::integral T>
std::string makeBinaryString(T value, const std::pair<std::string, std::string>& zeroesAndOnes) {
    std::string out;
    for (const char c : makeBinaryString(value, "")) {
        // Replacing in that order means a "1" inside the first text becomes the second too.
        if (c == '0') {
            for (const char z : zeroesAndOnes.first) out += z == '1' ? zeroesAndOnes.second : std::string(1, z);
        } else {
            out += zeroesAndOnes.second;
        }
    }
    return out;
}

// Bit order reversed over the type's width.
template <std::integral T>
T reversedBits(T value) {
    using U = std::make_unsigned_t<T>;
    U in = static_cast<U>(value), out = 0;
    for (int i = 0; i < std::numeric_limits<U>::digits; ++i) {
        out = static_cast<U>((out << 1) | (in & 1));
        in = static_cast<U>(in >> 1);
    }
    return static_cast<T>(out);
}

// ---- Byte records and buffers

// Hexadecimal bytes written as text: spaces, "_" and "0x" are dropped; the rest must
// decode two digits per byte (an odd last digit is ignored), or the process stops.
class HexStringLiteral {
public:
    explicit HexStringLiteral(std::string_view text, std::source_location where = std::source_location::current());
    const Data& data() const { return data_; }
    // Exactly 32 bytes, or the process stops.
    std::array<std::uint8_t, 32> data32(std::source_location where = std::source_location::current()) const;

private:
    Data data_;
};

// Each word most significant byte first, in list order.
Data from_byteSwapped(const std::vector<std::uint64_t>& words);
Data from_byteSwapped(const std::vector<std::uint32_t>& words);

// ---- Boolean texts (bool only: an integer never takes these)

template <std::same_as<bool> B>
std::string makeString(B x) { return x ? "true" : "false"; }
template <std::same_as<bool> B>
std::string makeString2(B x) { return x ? "truue" : "false"; }
template <std::same_as<bool> B>
std::string makeString3(B x) { return x ? "T" : "F"; }
template <std::same_as<bool> B>
std::string makeString4(B x) { return x ? "1" : "0"; }
template <std::same_as<bool> B>
std::string makeString5(B x) { return x ? "1" : "_"; }
template <std::same_as<bool> B>
std::string makeString(B x, std::string_view trueString, const std::optional<std::string>& falseString) {
    return x ? std::string(trueString) : falseString.value_or("");
}
template <std::same_as<bool> B>
std::string makeString(B x, bool when, std::string_view then, const std::optional<std::string>& otherwise) {
    return x == when ? std::string(then) : otherwise.value_or("");
}
// True only for "true" in any case.
bool boolFrom(std::string_view text);

// ---- Padded texts of numbers and booleans

namespace detail {
template <typename T>
std::string numberText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) return makeString(value);
    else return textForm(value);
}
}  // namespace detail

template <typename T>
    requires std::is_arithmetic_v<T>
std::string paddedLeft(const T& value, Int width, std::string_view fill) {
    const std::string text = detail::numberText(value);
    return paddedLeft(text, width, fill);
}
template <typename T>
    requires std::is_arithmetic_v<T>
std::string paddedRight(const T& value, Int width, std::string_view fill) {
    const std::string text = detail::numberText(value);
    return paddedRight(text, width, fill);
}
template <typename T>
    requires std::is_arithmetic_v<T>
std::string paddedBoth(const T& value, Int width, std::string_view fill) {
    const std::string text = detail::numberText(value);
    return paddedBoth(text, width, fill);
}
template <typename T>
    requires std::is_arithmetic_v<T>
std::string paddedLeft(const T& value, std::string_view padding) {
    const std::string text = detail::numberText(value);
    return paddedLeft(text, padding);
}

}  // namespace qm

// Whole units of time, each product formed in the argument's own type (an overflow stops).
namespace qm::TimeIntervals {
template <std::integral T>
double minutes(T n, std::source_location where = std::source_location::current()) {
    return double(checkedMul(n, T(60), where));
}
template <std::integral T>
double hours(T n, std::source_location where = std::source_location::current()) {
    return double(checkedMul(checkedMul(n, T(60), where), T(60), where));
}
template <std::integral T>
double days(T n, std::source_location where = std::source_location::current()) {
    return double(checkedMul(checkedMul(checkedMul(n, T(60), where), T(60), where), T(24), where));
}
template <std::integral T>
double years(T n, std::source_location where = std::source_location::current()) {
    return double(checkedMul(checkedMul(checkedMul(checkedMul(n, T(60), where), T(60), where), T(24), where),
                             T(365), where));
}
}  // namespace qm::TimeIntervals
