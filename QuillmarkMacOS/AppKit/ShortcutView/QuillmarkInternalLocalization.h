// The component library's own texts, in English and German, carried in code: one flat
// table in the language of the running application, to which each view adds its texts
// under a prefix. Independent of the bundle's string tables.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace qmmac {

enum class QuillmarkInternalLocalizationLanguage { english, german };

class QuillmarkInternalLocalization {
public:
    // Made once, in the language of the main bundle's first preferred localization.
    static QuillmarkInternalLocalization& si();
    // "de" first selects German; anything else, or none, English.
    explicit QuillmarkInternalLocalization(const std::vector<std::string>& preferredLocalizations);
    virtual ~QuillmarkInternalLocalization() = default;

    QuillmarkInternalLocalizationLanguage language() const { return language_; }
    // Only the first table registered under a prefix counts; its keys become
    // "<prefix>_<key>".
    virtual void registerMap(const std::map<std::string, std::string>& map, const std::string& prefix);
    // The stored text, or "$$<key>$$".
    virtual std::string localize(const std::string& key) const;

private:
    std::set<std::string> registeredPrefixes_;
    QuillmarkInternalLocalizationLanguage language_;
    std::map<std::string, std::string> code2string_;
};

}  // namespace qmmac
