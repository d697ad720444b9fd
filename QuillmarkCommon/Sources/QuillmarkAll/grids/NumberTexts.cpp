/*
 * Turns numbers into fixed-decimal, decimal, hexadecimal and keycap texts, and hexadecimal text or
 * words into bytes. The functions in detail are the plain ends of the header's templates, which
 * first reduce a value to 64 bits or to its raw bytes, so one compiled body serves every number
 * type. HexStringLiteral cleans and decodes its text once, on construction; its accessors only
 * read the stored bytes.
 */
#include "QuillmarkAll/grids/NumberTexts.h"

#include "QuillmarkAll/text/Sequence+Rendering.h"

#include <fmt/format.h>

#include <cmath>
#include <cstring>

#include "foundation/Fatal.h"
#include "text/CaseMapping.h"

namespace qm {

// fmt writes the same digits as the C formats, rounding the exact binary value, and does
// not follow the process locale: the decimal point stays "." whatever LC_NUMERIC says.
std::string qNice(double value) { return fmt::format("{:.2f}", value); }
std::string qNice0(double value) { return fmt::format("{:.0f}", value); }
std::string qNice1(double value) { return fmt::format("{:.1f}", value); }
std::string qNice2(double value) { return fmt::format("{:.2f}", value); }
std::string qNice3(double value) { return fmt::format("{:.3f}", value); }
std::string qNice10(double value) { return fmt::format("{:.10f}", value); }

// std::round takes halves away from zero, so 1.125 becomes 112.5, then 113, then 1.13, while
// qNice2(1.125) writes "1.12".
double roundedTo2f(double value) { return std::round(value * 100) / 100; }
double roundedTo3f(double value) { return std::round(value * 1000) / 1000; }

// Negative places round left of the decimal point: 1234 with -1 gives 1230.
double roundedToPlaces(double value, int places) {
    const double p = std::pow(10.0, double(places));
    return std::round(value * p) / p;
}

void roundTo2f(double& value) { value = roundedTo2f(value); }
void roundTo3f(double& value) { value = roundedTo3f(value); }
void roundToPlaces(double& value, int places) { value = roundedToPlaces(value, places); }

std::string makeString(Int value) { return std::to_string(value); }
Int numberOfDigits(Int value) { return Int(std::to_string(value).size()); }

namespace detail {

std::string hexDigits(std::uint64_t value, bool uppercased) {
    return uppercased ? fmt::format("{:X}", value) : fmt::format("{:x}", value);
}

std::string keycaps(std::uint64_t value, std::string_view separator) {
    std::string out;
    for (const char digit : std::to_string(value)) {
        // Only the first digit finds the text empty, so separators stand between digits and never
        // at the ends.
        if (!out.empty()) out += separator;
        out += digit;
        out += "\xEF\xB8\x8F\xE2\x83\xA3";  // U+FE0F U+20E3
    }
    return out;
}

std::string hexOfBytes(const void* bytes, std::size_t count, std::optional<Int> blockSize, std::optional<Int> limit,
                       bool uppercased) {
    // hexBytes reads a byte vector; memcpy fills one from any number, floats included, in memory
    // order.
    std::vector<std::uint8_t> copy(count);
    std::memcpy(copy.data(), bytes, count);
    return hexBytes(copy, blockSize, limit, uppercased);
}

}  // namespace detail

HexStringLiteral::HexStringLiteral(std::string_view text, std::source_location where) {
    std::string cleaned;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == ' ' || text[i] == '_') continue;
        // Dropped wherever it occurs, not just in front: "0x12 0xAB" becomes "12AB". Only a
        // lower-case x counts.
        if (text[i] == '0' && i + 1 < text.size() && text[i + 1] == 'x') {
            ++i;
            continue;
        }
        cleaned += text[i];
    }
    auto decoded = dataFromHexString(cleaned);
    if (!decoded) fatal("HexStringLiteral: \"" + std::string(text) + "\" is no hexadecimal byte text", where);
    data_ = std::move(*decoded);
}

std::array<std::uint8_t, 32> HexStringLiteral::data32(std::source_location where) const {
    // Checked first because the copy below reads 32 bytes unconditionally.
    if (data_.size() != 32) fatal("HexStringLiteral holds " + std::to_string(data_.size()) + " bytes, not 32", where);
    std::array<std::uint8_t, 32> out{};
    std::memcpy(out.data(), data_.data(), 32);
    return out;
}

namespace {
// Shifting picks bytes by value, so the machine's own byte order plays no part: 0x01020304 takes
// shifts 24, 16, 8, 0 and gives 01 02 03 04.
template <typename W>
Data bigEndianWords(const std::vector<W>& words) {
    Data out;
    out.reserve(words.size() * sizeof(W));
    for (const W w : words)
        for (int shift = int(sizeof(W) * 8) - 8; shift >= 0; shift -= 8) out.push_back(std::uint8_t(w >> shift));
    return out;
}
}  // namespace

Data from_byteSwapped(const std::vector<std::uint64_t>& words) { return bigEndianWords(words); }
Data from_byteSwapped(const std::vector<std::uint32_t>& words) { return bigEndianWords(words); }

// The whole text must match, so "1" and " true" are false.
bool boolFrom(std::string_view text) { return text::lowercased(text) == "true"; }

}  // namespace qm
