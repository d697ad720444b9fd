// Fixed-separator splitting and joining for simple list formats. The letter names the
// separator: D "◊" (U+25CA), C ",", S " ", H "-", U "_", CS ", ", NL line feed.
// componentsBy... split at every occurrence of the separator text and keep empty parts;
// splitBy... split at every character equal to the separator character and drop empty
// parts, answering slices of the text (a carriage return plus line feed is one character
// and never equals a line feed).
#pragma once

#include <concepts>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

std::vector<std::string> componentsByD(std::string_view text);
std::vector<std::string> componentsByC(std::string_view text);
std::vector<std::string> componentsByS(std::string_view text);
std::vector<std::string> componentsByH(std::string_view text);
std::vector<std::string> componentsByU(std::string_view text);
std::vector<std::string> componentsByCS(std::string_view text);
std::vector<std::string> componentsByNL(std::string_view text);
// Split at ",", each part trimmed of white space and newlines, empty parts dropped.
std::vector<std::string> componentsByC_trimmed(std::string_view text);

std::vector<std::string_view> splitByD(std::string_view text);
std::vector<std::string_view> splitByC(std::string_view text);
std::vector<std::string_view> splitByS(std::string_view text);
std::vector<std::string_view> splitByH(std::string_view text);
std::vector<std::string_view> splitByU(std::string_view text);
std::vector<std::string_view> splitByNL(std::string_view text);
std::vector<std::string_view> splitByCS(std::string_view text);
// The last part is kept even when empty; without any occurrence the whole text.
std::vector<std::string_view> split(std::string_view text, std::string_view separatorString,
                                    bool omittingEmptySubsequences);

template <typename R>
concept TextSequence = std::ranges::input_range<R> &&
                       std::convertible_to<std::ranges::range_reference_t<R>, std::string_view>;

template <TextSequence R>
std::string joinedWith(R&& parts, std::string_view separator, std::string_view before = {}) {
    std::string out(before);
    bool first = true;
    for (auto&& p : parts) {
        if (!first) out += separator;
        out += std::string_view(p);
        first = false;
    }
    return out;
}

template <TextSequence R> std::string joinedD(R&& parts) { return joinedWith(parts, "\u25CA"); }
template <TextSequence R> std::string joinedC(R&& parts) { return joinedWith(parts, ","); }
template <TextSequence R> std::string joinedS(R&& parts) { return joinedWith(parts, " "); }
template <TextSequence R> std::string joinedH(R&& parts) { return joinedWith(parts, "-"); }
template <TextSequence R> std::string joinedU(R&& parts) { return joinedWith(parts, "_"); }
template <TextSequence R> std::string joinedCS(R&& parts) { return joinedWith(parts, ", "); }
template <TextSequence R> std::string joinedNL(R&& parts) { return joinedWith(parts, "\n"); }
template <TextSequence R> std::string joinedNLT(R&& parts) { return joinedWith(parts, "\n\t", "\t"); }
template <TextSequence R> std::string nlAndJoinedNL(R&& parts) { return joinedWith(parts, "\n", "\n"); }
template <TextSequence R> std::string nltAndJoinedNLT(R&& parts) { return joinedWith(parts, "\n\t", "\n\t"); }
// "\n" and p before every element.
template <TextSequence R>
std::string nlAndJoinedNL(R&& parts, std::string_view p) {
    const std::string lead = "\n" + std::string(p);
    return joinedWith(parts, lead, lead);
}

}  // namespace qm
