// The flag catalogue file: each flag's code, emoji, names, local name, tags, continent
// region and optional link, read into Flag records and written back as sorted JSON.
#pragma once

#include "Emojis/Emoji.h"
#include "foundation/URL.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace emojis {

class FlagsStorager {
public:
    enum class ContinentRegion {
        none, northAmerica, southAmerica, europe, asia, middleEast, africa, australia, antarctica,
        atlanticOcean, caribbean, pacificOcean, indianOcean, centralAmerica,
    };
    // "-", "na", "sa", … : the JSON form.
    static std::string rawValue(ContinentRegion region);
    // "none", "north_america", …
    static std::string code(ContinentRegion region);
    static std::optional<ContinentRegion> continentRegion(std::string_view rawValue);

    struct Flag {
        std::string code;
        Emoji emoji;
        std::map<std::string, std::string> names;
        std::string localName;
        std::set<std::string> tags;
        ContinentRegion continentRegion = ContinentRegion::none;
        std::optional<ns::URL> url;

        // Tags: empty ones dropped, the rest sorted without regard to case, joined by ", ".
        nlohmann::json toJson() const;
        static Flag fromJson(const nlohmann::json& json);
    };

    struct FlagsContainer {
        std::map<std::string, Flag> dict;
        nlohmann::json toJson() const;
        static FlagsContainer fromJson(const nlohmann::json& json);
    };

    FlagsStorager() = default;
    virtual ~FlagsStorager() = default;

    // Prints "Languages in XX:" for DE, AT, US, NL and CH.
    virtual void testCountryCodes() const;
    virtual void loadEnrichAndPersist() const {}
    // Empty: the catalogue holds no language data.
    virtual std::unordered_map<std::string, std::vector<std::string>> parse_OfficialLanguageCodesForCountryCodes() const {
        return {};
    }
    // Written atomically. Of flags sharing a code the first is written and each later
    // one is logged. A write that fails is logged and leaves the file as it was.
    virtual void persistToFile(const std::vector<Flag>& flags, const std::filesystem::path& path) const;
    // A file that cannot be read or decoded is logged ("Cannot load from " and the path)
    // and gives an empty list. The language map has no effect.
    virtual std::vector<Flag> loadFlags(
        const std::filesystem::path& from,
        const std::optional<std::unordered_map<std::string, std::vector<std::string>>>& officialLanguageCodesForCountryCodes =
            std::nullopt) const;
};

}  // namespace emojis
