/*
 * Asks ICU for the name of a language code in the language of this locale's identifier, and gives
 * no value when ICU has no real name to offer.
 */
#include "foundation/Locale.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>

namespace ns {

std::optional<std::string> Locale::localizedStringForLanguageCode(const std::string& code) const {
    if (code.empty()) return std::nullopt;
    std::string icuCode = code;
    std::replace(icuCode.begin(), icuCode.end(), '-', '_');
    icu::Locale language(icuCode.c_str());
    if (language.isBogus()) return std::nullopt;
    icu::UnicodeString name;
    language.getDisplayName(icu::Locale(identifier_.c_str()), name);
    std::string out;
    name.toUTF8String(out);
    // ICU echoes codes it has no name for.
    std::string lowerOut = out, lowerCode = icuCode;
    // ICU may change the case of a code it echoes: "QQ" comes back as "qq", which must still count
    // as no name.
    for (auto* s : {&lowerOut, &lowerCode})
        std::transform(s->begin(), s->end(), s->begin(), [](unsigned char c) { return std::tolower(c); });
    if (out.empty() || lowerOut == lowerCode) return std::nullopt;
    return out;
}

}  // namespace ns
