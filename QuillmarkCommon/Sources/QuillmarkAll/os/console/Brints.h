// Small value printers for diagnostics, towards standard output and towards a
// unified-log logger: single values with a title or wrapper, sequences of texts one per
// line, and dictionaries one entry per line (ordered keys ascending).
#pragma once

#include "QuillmarkAll/os/console/Console.h"
#include "QuillmarkAll/os/console/ValueDescription.h"
#include "foundation/OSLog.h"
#include "text/Normalization.h"

#include <algorithm>
#include <concepts>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qm {

// The labelled wrapper argument of brint: printed before "(" and after ")".
struct BrintWrapper {
    std::optional<std::string> w;
};

namespace detail {
// Any map type.
template <typename Map>
concept Dictionary = requires(const Map& m) {
    m.begin()->first;
    m.begin()->second;
};

// Texts order as the platform's strings do: by the scalars of their composed forms.
template <typename K>
bool keyLess(const K& a, const K& b) {
    if constexpr (std::is_convertible_v<const K&, std::string_view>) return text::CanonicalLess{}(a, b);
    else return a < b;
}

// The entries in ascending key order when the keys are ordered, whatever the container
// (a hash map's own order changes with its buckets); otherwise the container's order.
template <typename Map>
std::vector<const typename Map::value_type*> entriesInKeyOrder(const Map& dictionary) {
    std::vector<const typename Map::value_type*> entries;
    for (const auto& entry : dictionary) entries.push_back(&entry);
    using Key = std::remove_cvref_t<decltype(dictionary.begin()->first)>;
    if constexpr (std::totally_ordered<Key>)
        std::stable_sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return keyLess(a->first, b->first); });
    return entries;
}
}  // namespace detail

// title "(" description ")", or the description alone. Dictionaries go to their own form,
// which would otherwise tie with this one whenever the title or prefix is left out.
template <typename T>
    requires(!detail::Dictionary<T>)
void brint(const T& value, const std::optional<std::string>& title = std::nullopt) {
    const std::string d = describeValue(value);
    printLine(title ? *title + "(" + d + ")" : d);
}

template <typename T>
void brint(const T& value, const BrintWrapper& wrapper) {
    const std::string d = describeValue(value);
    printLine(wrapper.w ? *wrapper.w + "(" + d + ")" + *wrapper.w : d);
}

void brint(const std::vector<std::string>& texts, const std::optional<std::string>& title = std::nullopt,
           const std::optional<std::string>& linePrefix = std::nullopt);

template <detail::Dictionary Map>
void brint(const Map& dictionary, const std::optional<std::string>& title = std::nullopt,
           const std::optional<std::string>& linePrefix = std::nullopt) {
    if (title) printLine(*title + ":");
    for (const auto* entry : detail::entriesInKeyOrder(dictionary))
        printLine(linePrefix.value_or("") + describeValue(entry->first) + " -> " + describeValue(entry->second));
}

// Logged forms: one entry per line at the level.
template <typename T>
    requires(!detail::Dictionary<T>)
void brint(const oslog::Logger& logger, oslog::Level level, const std::optional<std::string>& title, const T& value) {
    const std::string d = describeValue(value);
    if (title) logger.log(level, "%s (%s) %s", *title, d, *title);
    else logger.log(level, "%s", d);
}

void bbrint(const oslog::Logger& logger, oslog::Level level, const std::optional<std::string>& title,
            const std::vector<std::string>& texts, const std::optional<std::string>& linePrefix = std::nullopt);

template <detail::Dictionary Map>
void brint(const oslog::Logger& logger, oslog::Level level, const std::optional<std::string>& title,
           const Map& dictionary, const std::optional<std::string>& linePrefix = std::nullopt) {
    if (title) logger.log(level, "%s:", *title);
    for (const auto* entry : detail::entriesInKeyOrder(dictionary)) {
        if (linePrefix) logger.log(level, "%s %s -> %s", *linePrefix, describeValue(entry->first), describeValue(entry->second));
        else logger.log(level, "%s -> %s", describeValue(entry->first), describeValue(entry->second));
    }
}

// A title with ordered key/value pairs, rendered as lines "key: value".
struct BigDescription {
    std::optional<std::string> title;
    std::vector<std::pair<std::string, std::string>> values;

    // An absent value appends nothing.
    void append(std::string key, std::optional<std::string> value) {
        if (value) values.emplace_back(std::move(key), std::move(*value));
    }
    void append(std::string key, const char* value) { values.emplace_back(std::move(key), value); }
    std::vector<std::string> lines() const;
    std::string desc() const;
};

}  // namespace qm
