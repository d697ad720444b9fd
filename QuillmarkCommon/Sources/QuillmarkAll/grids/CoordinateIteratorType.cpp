/*
 * Turns settings text into visiting orders by comparing a lower-cased copy with fixed names, and
 * lists a ready-made selection of orders.
 */
#include "QuillmarkAll/grids/CoordinateIteratorType.h"

#include <charconv>
#include <string>

namespace qm {

namespace {

// Changes A to Z only, independent of locale. The names compared with its result must be written
// wholly in lower case or they can never match.
std::string lowercasedAscii(std::string_view text) {
    std::string lower(text);
    for (char& ch : lower)
        if (ch >= 'A' && ch <= 'Z') ch = char(ch - 'A' + 'a');
    return lower;
}

// A whole text of an optional sign and decimal digits that fits an Int.
std::optional<Int> parseInt(std::string_view text) {
    // std::from_chars accepts a minus sign but no plus, so a leading plus is removed first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    Int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing characters, as in "3x"; a number too large for Int is
    // reported through ec.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<CoordinateIteratorType1> coordinateIteratorType1From(std::string_view text) {
    const std::string lower = lowercasedAscii(text);
    if (lower == "ordered") return CoordinateIteratorType1::ordered;
    // The bare word is enough here, while CoordinateIteratorType2::from requires a step after it.
    if (lower == "checkered") return CoordinateIteratorType1::checkered;
    if (lower == "spiral") return CoordinateIteratorType1::spiral;
    if (lower == "randomouterline") return CoordinateIteratorType1::randomOuterLine;
    if (lower == "random") return CoordinateIteratorType1::random;
    return std::nullopt;
}

std::vector<CoordinateIteratorType2> CoordinateIteratorType2::some() {
    std::vector<CoordinateIteratorType2> list{ordered()};
    for (Int step = 1; step <= 7; ++step) list.push_back(checkered(step));
    list.push_back(spiral(true));
    list.push_back(spiral(false));
    list.push_back(randomOuterLine());
    list.push_back(random());
    return list;
}

std::optional<CoordinateIteratorType2> CoordinateIteratorType2::from(std::string_view text) {
    const std::string lower = lowercasedAscii(text);
    if (lower == "ordered") return ordered();
    if (lower == "spiral") return spiral(true);
    if (lower == "spiralcounterclockwise") return spiral(false);
    if (lower == "randomouterline") return randomOuterLine();
    if (lower == "random") return random();
    constexpr std::string_view prefix = "checkered-";
    // Tests the original text, not the lower-cased copy: "checkered-3" gives step 3, but
    // "Checkered-3" gives nothing.
    if (text.starts_with(prefix)) {
        // The step comes from settings text; the checkered order needs at least 1.
        if (auto step = parseInt(text.substr(prefix.size())); step && *step >= 1) return checkered(*step);
    }
    return std::nullopt;
}

}  // namespace qm
