// Debug and log renderings of dictionaries. Only the plain form with a title sorts by
// key (with a strict weak order, canonical for strings); the others keep the
// dictionary's own order.
#pragma once

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "QuillmarkAll/text/Hashable.h"
#include "QuillmarkAll/text/Sequence+Rendering.h"

namespace qm {

// The closure receives a position counted from 0 in the dictionary's iteration order, then the key
// and the value. The title line, when there is one, is given the entry count and takes no
// position.
template <MapLike D, typename F>
    requires std::invocable<F&, Int, const typename std::remove_cvref_t<D>::key_type&,
                            const typename std::remove_cvref_t<D>::mapped_type&>
std::vector<std::string> qmRender(const D& d, const std::optional<std::string>& title, F&& formatClosure) {
    std::vector<std::string> lines;
    if (title) lines.push_back(detail::titleLine(*title, d.size()));
    Int position = 0;
    for (const auto& [k, v] : d) lines.push_back(std::string(formatClosure(position++, k, v)));
    return lines;
}

template <MapLike D>
std::vector<std::string> qmRender(const D& d, const std::optional<std::string>& title, bool showLineNumbers,
                                  const std::optional<std::string>& terminator) {
    // Delegates to the closure form above. A pair whose texts are a and 1, at position 0 with line
    // numbers and the terminator ";", becomes "0: a: 1;".
    return qmRender(d, title, [&](Int position, const auto& k, const auto& v) {
        std::string line = textForm(k) + ": " + textForm(v);
        if (showLineNumbers) line = std::to_string(position) + ": " + line;
        if (terminator) line += *terminator;
        return line;
    });
}

// Keys in ascending order.
template <MapLike D>
std::vector<std::string> qmRender(const D& d, const std::optional<std::string>& title) {
    using K = typename std::remove_cvref_t<D>::key_type;
    // Pointers to the keys inside the dictionary avoid copying them; they hold because the
    // dictionary is not changed here.
    std::vector<const K*> keys;
    for (const auto& entry : d) keys.push_back(&entry.first);
    std::sort(keys.begin(), keys.end(), [](const K* a, const K* b) { return Less<K>{}(*a, *b); });
    std::vector<std::string> lines;
    if (title) lines.push_back(detail::titleLine(*title, d.size()));
    Int position = 0;
    // Numbers follow the sorted order, not the dictionary's own. Only keys were collected, so each
    // value is looked up again.
    for (const K* k : keys) lines.push_back(std::to_string(position++) + ": " + textForm(*k) + ": " + textForm(d.at(*k)));
    return lines;
}

// Prints the key-sorted form, since the two-argument call picks that overload.
template <MapLike D>
void qmPrind(const D& d, const std::optional<std::string>& title) {
    detail::printLines(qmRender(d, title));
}

}  // namespace qm
