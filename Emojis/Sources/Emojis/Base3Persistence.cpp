/*
 * Converts a base list to JSON text and back. Encoding splits the caller's ordered list into two
 * arrays: full records sorted by text, and the bare texts in the caller's order. Decoding joins
 * them again by looking up each record's identifier among those texts and sorting the records by
 * the position found. Only the writing side touches the disk; the reader takes bytes that are
 * already loaded.
 */
#include "Emojis/Base3Persistence.h"

#include "Emojis/detail/Json.h"
#include "foundation/DataFiles.h"

#include <algorithm>
#include <cstdio>
#include <numeric>
#include <unordered_map>

#include <unistd.h>

namespace emojis::Base3Persistence {

namespace {

constexpr const char* note =
    "\"emojis\" is sorted by scalar lists; \"sortOrder\" gives the Unicode emoji order of the same bases.";

}  // namespace

std::string encode(const std::vector<Base3>& sortedBases) {
    // The sort works on a copy because the order of sortedBases is itself data: it is written out
    // as sortOrder below.
    std::vector<Base3> byText = sortedBases;
    std::stable_sort(byText.begin(), byText.end());
    nlohmann::json root;
    root["emojis"] = nlohmann::json::array();
    for (const auto& b : byText) root["emojis"].push_back(b.toJson());
    root["sortOrder"] = nlohmann::json::array();
    for (const auto& b : sortedBases) root["sortOrder"].push_back(b.uint32s_emoji().string());
    root["count"] = std::int64_t(sortedBases.size());
    root["_description"] = note;
    // Objects keep their keys sorted, which is the "nice" style.
    return root.dump(2) + "\n";
}

void persist(const std::vector<Base3>& sortedBases, const std::filesystem::path& to) {
    const std::string text = encode(sortedBases);
    try {
        ns::writeString(text, to, ns::WritingOptions::atomic);
    } catch (const ns::FileError& e) {
        // The file error is rethrown as BaseListError, so a caller of persist has one type to
        // catch for a failed write.
        throw BaseListError("Could not replace " + to.string() + ": " + e.code().message());
    }
}

std::vector<Base3> basesFromJsonData(std::string_view data) {
    const auto root = nlohmann::json::parse(data.begin(), data.end());
    const auto& emojisJson = detail::requireKey(root, "emojis");
    const auto& sortOrderJson = detail::requireKey(root, "sortOrder");
    const auto& countJson = detail::requireKey(root, "count");
    if (!countJson.is_number_integer()) throw nlohmann::json::type_error::create(302, "count must be an integer", &countJson);
    if (!emojisJson.is_array()) throw nlohmann::json::type_error::create(302, "emojis must be an array", &emojisJson);
    if (!sortOrderJson.is_array()) throw nlohmann::json::type_error::create(302, "sortOrder must be an array", &sortOrderJson);
    if (root.contains("_description")) detail::requireString(root.at("_description"));

    // Maps each identifier to its place in sortOrder. The key is the identifier, not the raw text,
    // so two different texts that yield the same identifier also count as duplicates and are
    // refused.
    std::unordered_map<EmojiIdentifier, std::size_t> numbers;
    std::size_t n = 0;
    for (const auto& text : sortOrderJson) {
        const auto key = Emoji(detail::requireString(text)).eid();
        if (!numbers.emplace(key, n++).second)
            throw BaseListError("Two sortOrder texts share the identifier " + key.hex_bracketed());
    }

    std::vector<Base3> bases;
    bases.reserve(emojisJson.size());
    for (const auto& b : emojisJson) bases.push_back(Base3::fromJson(b));
    // With sortOrder B, A, C and emojis A, B, C, order becomes 1, 0, 2 and the result is B, A, C.
    std::vector<std::size_t> order(bases.size());
    for (std::size_t i = 0; i < bases.size(); ++i) {
        const auto it = numbers.find(bases[i].uint32s_emoji().eid());
        if (it == numbers.end()) throw BaseListError("The base " + bases[i].description() + " is missing from sortOrder");
        order[i] = it->second;
    }
    std::vector<std::size_t> index(bases.size());
    std::iota(index.begin(), index.end(), 0);
    // Indexes are sorted instead of the bases, so order[] keeps matching bases[] during the sort.
    // Bases with the same identifier share a place and stay in file order.
    std::stable_sort(index.begin(), index.end(), [&](std::size_t a, std::size_t b) { return order[a] < order[b]; });
    std::vector<Base3> out;
    out.reserve(bases.size());
    for (auto i : index) out.push_back(std::move(bases[i]));
    return out;
}

}  // namespace emojis::Base3Persistence
