/*
 * Parses, prints, steps, compares and hashes version numbers. Parsing cuts the text at the first
 * "-" and the first "+", splits the core into three numbers and hands the pieces to the
 * constructor. Equality and hashing go through the canonical text functions, so they must change
 * together. The order looks at the three numbers first and at the pre-release identifiers only
 * when those tie.
 */
#include "QuillmarkAll/grids/Version.h"

#include "text/Normalization.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <ostream>

namespace qm {

namespace {

constexpr Int intMax = std::numeric_limits<Int>::max();

// ASCII digits only, within Int.
std::optional<Int> parseDigits(std::string_view text) {
    // from_chars would accept a leading "-", so the digits are checked first; a sign or an empty
    // piece is refused here.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
        return std::nullopt;
    Int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits too large for Int end here, because from_chars reports them as out of range.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A pre-release identifier that reads as an Int: digits after at most one "-".
std::optional<Int> numericIdentifier(std::string_view text) {
    if (!text.empty() && text.front() == '-') {
        auto magnitude = text.substr(1);
        // The sign alone is not a number, so "-" stays a text identifier while "-5" reads as -5.
        if (magnitude.empty() || !std::all_of(magnitude.begin(), magnitude.end(),
                                              [](char ch) { return ch >= '0' && ch <= '9'; }))
            return std::nullopt;
        Int value = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
        return value;
    }
    return parseDigits(text);
}

std::vector<std::string_view> split(std::string_view text, char separator, std::size_t maxSplits) {
    std::vector<std::string_view> pieces;
    while (pieces.size() < maxSplits) {
        const auto at = text.find(separator);
        if (at == std::string_view::npos) break;
        pieces.push_back(text.substr(0, at));
        text.remove_prefix(at + 1);
    }
    pieces.push_back(text);
    return pieces;
}

}  // namespace

Version::Version(Int major, Int minor, Int patch, std::vector<std::string> prereleaseIdentifiers,
                 std::optional<std::string> buildMetadataIdentifier)
    : major_(std::max(major, Int(0))),
      minor_(std::max(minor, Int(0))),
      patch_(std::max(patch, Int(0))),
      prereleaseIdentifiers_(std::move(prereleaseIdentifiers)),
      buildMetadataIdentifier_(std::move(buildMetadataIdentifier)) {}

std::optional<Version> Version::from(std::string_view text) {
    const auto dash = text.find('-');
    const auto plus = text.find('+');
    if (plus != std::string_view::npos && (dash == std::string_view::npos ? false : plus < dash)) return std::nullopt;

    // With neither sign present this is npos, and substr then takes the whole text as the core.
    const auto coreEnd = dash != std::string_view::npos ? dash : plus;
    const std::string_view core = text.substr(0, coreEnd);
    const auto pieces = split(core, '.', 2);
    if (pieces.size() != 3) return std::nullopt;
    Int numbers[3];
    for (std::size_t i = 0; i < 3; ++i) {
        auto n = parseDigits(pieces[i]);
        if (!n) return std::nullopt;
        numbers[i] = *n;
    }

    std::vector<std::string> identifiers;
    if (dash != std::string_view::npos) {
        // In "1.2.3-rc.1+b7" the dash is at 5 and the plus at 10, so 4 characters are taken:
        // "rc.1". The subtraction cannot wrap, since a plus before the dash was refused above.
        const std::string_view rest =
            text.substr(dash + 1, plus == std::string_view::npos ? std::string_view::npos : plus - dash - 1);
        for (auto piece : split(rest, '.', std::string_view::npos))
            if (!piece.empty()) identifiers.emplace_back(piece);
    }

    std::optional<std::string> metadata;
    if (plus != std::string_view::npos && plus + 1 < text.size()) metadata = std::string(text.substr(plus + 1));

    return Version(numbers[0], numbers[1], numbers[2], std::move(identifiers), std::move(metadata));
}

std::string Version::description() const {
    std::string text = std::to_string(major_) + "." + std::to_string(minor_) + "." + std::to_string(patch_);
    if (!prereleaseIdentifiers_.empty()) {
        text += "-";
        for (std::size_t i = 0; i < prereleaseIdentifiers_.size(); ++i) {
            if (i > 0) text += ".";
            text += prereleaseIdentifiers_[i];
        }
    }
    if (buildMetadataIdentifier_) text += "+" + *buildMetadataIdentifier_;
    return text;
}

Version Version::successor() const {
    // Adding 1 to the largest Int would be signed overflow, so that case stops first.
    precondition(patch_ < intMax, "Version.successor: the patch number cannot grow");
    return {major_, minor_, patch_ + 1};
}

// Borrows from the next higher number and fills the lower ones with the largest Int: 1.2.0 gives
// 1.1.max, and 1.0.0 gives 0.max.max. Calling successor() on such a result stops the process,
// because the patch number is already at its limit.
std::optional<Version> Version::predecessor() const {
    if (patch_ > 0) return Version(major_, minor_, patch_ - 1);
    if (minor_ > 0) return Version(major_, minor_ - 1, intMax);
    if (major_ > 0) return Version(major_ - 1, intMax, intMax);
    return std::nullopt;
}

bool operator==(const Version& lhs, const Version& rhs) {
    if (lhs.major_ != rhs.major_ || lhs.minor_ != rhs.minor_ || lhs.patch_ != rhs.patch_) return false;
    const auto& a = lhs.prereleaseIdentifiers_;
    const auto& b = rhs.prereleaseIdentifiers_;
    // The sizes must match before the loop, which indexes both lists by the length of the first.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!text::canonicallyEqual(a[i], b[i])) return false;
    if (lhs.buildMetadataIdentifier_.has_value() != rhs.buildMetadataIdentifier_.has_value()) return false;
    return !lhs.buildMetadataIdentifier_ ||
           text::canonicallyEqual(*lhs.buildMetadataIdentifier_, *rhs.buildMetadataIdentifier_);
}

bool operator<(const Version& lhs, const Version& rhs) {
    const Int l[] = {lhs.major_, lhs.minor_, lhs.patch_};
    const Int r[] = {rhs.major_, rhs.minor_, rhs.patch_};
    for (int i = 0; i < 3; ++i)
        if (l[i] != r[i]) return l[i] < r[i];
    // A release comes after its own pre-releases, so 1.0.0-rc is less than 1.0.0. Two releases
    // with equal numbers also end here, neither being less.
    if (lhs.prereleaseIdentifiers_.empty()) return false;
    if (rhs.prereleaseIdentifiers_.empty()) return true;

    const auto& a = lhs.prereleaseIdentifiers_;
    const auto& b = rhs.prereleaseIdentifiers_;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        if (text::canonicallyEqual(a[i], b[i])) continue;
        const auto na = numericIdentifier(a[i]);
        const auto nb = numericIdentifier(b[i]);
        // Numbers compare by value, so alpha.2 comes before alpha.10, although as text "10" would
        // come first.
        if (na && nb) return *na < *nb;
        if (!na && !nb) return text::canonicalCompare(a[i], b[i]) < 0;  // scalar order
        // Just one of the two is numeric here, and the numeric one is lower: 1.0.0-1 comes before
        // 1.0.0-alpha.
        return na.has_value();
    }
    // When one list is the start of the other, the shorter is less: alpha comes before alpha.1.
    // Equal lengths give false, as a strict order needs.
    return a.size() < b.size();
}

std::ostream& operator<<(std::ostream& out, const Version& v) { return out << v.description(); }

}  // namespace qm

// Mixes in the same fields that equality compares. The texts go through canonicalHash because
// equality accepts canonically equivalent spellings, and hashing their raw bytes could give equal
// versions different hashes.
std::size_t std::hash<qm::Version>::operator()(const qm::Version& v) const noexcept {
    std::size_t h = 0;
    auto combine = [&h](std::size_t value) { h ^= value + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    combine(std::hash<qm::Int>()(v.major()));
    combine(std::hash<qm::Int>()(v.minor()));
    combine(std::hash<qm::Int>()(v.patch()));
    if (v.buildMetadataIdentifier()) combine(text::canonicalHash(*v.buildMetadataIdentifier()));
    for (const auto& id : v.prereleaseIdentifiers()) combine(text::canonicalHash(id));
    return h;
}
