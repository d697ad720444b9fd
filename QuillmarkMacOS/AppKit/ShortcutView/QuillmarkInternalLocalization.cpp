/*
 * Keeps the library's own texts in one table, with the language fixed when the object is made.
 * Maps registered later join the same table under prefixed keys, which is how lookups must name
 * them.
 */
#include "QuillmarkMacOS/AppKit/ShortcutView/QuillmarkInternalLocalization.h"

#include "foundation/Bundle.h"

namespace qmmac {

QuillmarkInternalLocalization& QuillmarkInternalLocalization::si() {
    static QuillmarkInternalLocalization instance(ns::Bundle::main()->preferredLocalizations());
    return instance;
}

// Only an exact "de" in first place selects German; "de-AT", or "de" in second place, gives
// English.
QuillmarkInternalLocalization::QuillmarkInternalLocalization(const std::vector<std::string>& preferredLocalizations)
    : language_(!preferredLocalizations.empty() && preferredLocalizations.front() == "de"
                    ? QuillmarkInternalLocalizationLanguage::german
                    : QuillmarkInternalLocalizationLanguage::english) {
    const bool german = language_ == QuillmarkInternalLocalizationLanguage::german;
    code2string_["Cancel"] = german ? "Abbrechen" : "Cancel";
    code2string_["OK"] = "OK";
}

void QuillmarkInternalLocalization::registerMap(const std::map<std::string, std::string>& map,
                                                const std::string& prefix) {
    // The first map for a prefix wins, and a later one is ignored whole. Under "menu", the key
    // "Save" becomes "menu_Save".
    if (!registeredPrefixes_.insert(prefix).second) return;
    for (const auto& [key, text] : map) code2string_[prefix + "_" + key] = text;
}

std::string QuillmarkInternalLocalization::localize(const std::string& key) const {
    const auto it = code2string_.find(key);
    return it != code2string_.end() ? it->second : "$$" + key + "$$";
}

}  // namespace qmmac
