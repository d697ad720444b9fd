/*
 * Converts flag records to and from the catalogue's JSON and moves whole catalogues between memory
 * and disk. Saving gathers the flags into a container keyed by code, whose toJson() asks each flag
 * for its own object; loading runs the same path backwards through the fromJson() functions.
 * Errors thrown while decoding or encoding travel up to persistToFile() or loadFlags(), which log
 * them, so one bad flag makes the whole load come back empty.
 */
#include "Emojis/FlagsStorager.h"

#include "Emojis/detail/RecordJson.h"
#include "QuillmarkAll/foundation/QuilCodable.h"
#include "QuillmarkAll/text/String+ArraySequence+Quillmark.h"
#include "QuillmarkAll/text/String+Comparisons.h"
#include "foundation/OSLog.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <exception>

namespace emojis {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger instance("eu.quillmark.emojis", "FlagsStorager");
    return instance;
}

struct RegionNames {
    FlagsStorager::ContinentRegion region;
    const char* raw;
    const char* code;
};
using R = FlagsStorager::ContinentRegion;
// rawValue() and code() use the enum value as an index here, so the rows must stand in the order
// of ContinentRegion and a new region needs its row at the matching place. For example europe has
// the value 3 and finds "eu" in row 3.
constexpr std::array<RegionNames, 14> kRegions{{
    {R::none, "-", "none"},
    {R::northAmerica, "na", "north_america"},
    {R::southAmerica, "sa", "south_america"},
    {R::europe, "eu", "europe"},
    {R::asia, "as", "asia"},
    {R::middleEast, "me", "middle_east"},
    {R::africa, "af", "africa"},
    {R::australia, "au", "australia"},
    {R::antarctica, "an", "antarctica"},
    {R::atlanticOcean, "ao", "atlantic_ocean"},
    {R::caribbean, "ca", "caribbean"},
    {R::pacificOcean, "po", "pacific_ocean"},
    {R::indianOcean, "io", "indian_ocean"},
    {R::centralAmerica, "ce", "central_america"},
}};

}  // namespace

std::string FlagsStorager::rawValue(ContinentRegion region) { return kRegions[std::size_t(region)].raw; }
std::string FlagsStorager::code(ContinentRegion region) { return kRegions[std::size_t(region)].code; }

// Matches the short JSON form only: "na" gives northAmerica, while "north_america" gives nullopt.
// The comparison is exact, case included.
std::optional<FlagsStorager::ContinentRegion> FlagsStorager::continentRegion(std::string_view raw) {
    for (const auto& r : kRegions)
        if (raw == r.raw) return r.region;
    return std::nullopt;
}

nlohmann::json FlagsStorager::Flag::toJson() const {
    // The set is ordered by bytes, which puts "Zoo" before "apple". The tags are copied to a
    // vector so that they can be sorted again and written as "apple, Zoo".
    std::vector<std::string> kept;
    for (const auto& t : tags)
        if (!t.empty()) kept.push_back(t);
    std::sort(kept.begin(), kept.end(), [](const std::string& a, const std::string& b) {
        return qm::StringSort::incaseSensitive(a, b);
    });
    std::string tagText;
    // An empty tagText marks the first tag, which gets no separator. This works because empty tags
    // were dropped above.
    for (const auto& t : kept) tagText += (tagText.empty() ? "" : ", ") + t;
    return {{"code", code},
            {"string", emoji.string()},
            {"names", names},
            {"localName", localName},
            {"tags", tagText},
            {"continent", rawValue(continentRegion)},
            {"url", url ? url->absoluteString() : std::string()}};
}

FlagsStorager::Flag FlagsStorager::Flag::fromJson(const nlohmann::json& json) {
    using namespace detail;
    // The initialisers follow the declaration order of Flag's fields. Names, tags, region and link
    // start empty here and are filled in below.
    Flag flag{stringMember(requiredMember(json, "code"), "code"),
              Emoji(stringMember(requiredMember(json, "string"), "string")),
              {},
              stringMember(requiredMember(json, "localName"), "localName"),
              {},
              ContinentRegion::none,
              std::nullopt};
    const auto& names = requireObject(requiredMember(json, "names"));
    for (const auto& [k, v] : names.items()) flag.names.emplace(k, stringMember(v, "names"));
    // The tags are one string in the file. Going into a set, repeated tags collapse into one.
    for (auto& tag : qm::componentsByC_trimmed(stringMember(requiredMember(json, "tags"), "tags")))
        flag.tags.insert(std::move(tag));
    const std::string raw = stringMember(requiredMember(json, "continent"), "continent");
    const auto region = FlagsStorager::continentRegion(raw);
    // An unknown region is an error and does not fall back to none, which has its own raw value
    // "-".
    if (!region)
        throw ns::DecodingError(ns::DecodingError::Case::dataCorrupted,
                                "Cannot initialize ContinentRegion from invalid String value " + raw);
    flag.continentRegion = *region;
    const std::string link = stringMember(requiredMember(json, "url"), "url");
    // toJson() writes a missing link as an empty string, so an empty string leaves url unset.
    if (!link.empty()) flag.url = ns::URL::from(link);
    return flag;
}

nlohmann::json FlagsStorager::FlagsContainer::toJson() const {
    nlohmann::json flags = nlohmann::json::object();
    for (const auto& [code, flag] : dict) flags[code] = flag.toJson();
    return {{"dict", flags}};
}

FlagsStorager::FlagsContainer FlagsStorager::FlagsContainer::fromJson(const nlohmann::json& json) {
    FlagsContainer container;
    const auto& flags = detail::requireObject(detail::requiredMember(json, "dict"));
    // The key comes from the enclosing object and the flag's code from its own member; the two are
    // not compared.
    for (const auto& [code, flag] : flags.items()) container.dict.emplace(code, Flag::fromJson(flag));
    return container;
}

void FlagsStorager::testCountryCodes() const {
    for (const char* country : {"DE", "AT", "US", "NL", "CH"}) std::printf("Languages in %s:\n", country);
    std::fflush(stdout);
}

void FlagsStorager::persistToFile(const std::vector<Flag>& flags, const std::filesystem::path& path) const {
    FlagsContainer container;
    for (const auto& flag : flags) {
        // emplace() leaves an existing entry alone and reports false in second, which is how the
        // first flag of a code wins.
        if (!container.dict.emplace(flag.code, flag).second)
            logger().error("Two flags with the code %{public}s: only the first is written to %{public}s", flag.code,
                           path.string());
    }
    // The function returns nothing and lets no std::exception out, so the log is the only sign of
    // a failed write.
    try {
        qm::quilEncode(container, qm::QuilEncodableStyle::nice, path);
    } catch (const std::exception& error) {
        logger().error("Cannot write the flags to %{public}s: %{public}s", path.string(), std::string(error.what()));
    }
}

std::vector<FlagsStorager::Flag> FlagsStorager::loadFlags(
    const std::filesystem::path& from,
    const std::optional<std::unordered_map<std::string, std::vector<std::string>>>&) const {
    try {
        const auto container = qm::quilDecode<FlagsContainer>(qm::quilReadFile(from), qm::QuilDecodableStyle::plain);
        std::vector<Flag> flags;
        // The flags come out in byte order of their keys, not in the order once given to
        // persistToFile(). The keys themselves are dropped.
        for (const auto& [key, flag] : container.dict) flags.push_back(flag);
        return flags;
    } catch (const std::exception& error) {
        logger().error("Cannot load from %{public}s: %{public}s", from.string(), std::string(error.what()));
        return {};
    }
}

}  // namespace emojis
