// Stand-in for NSLocale, as far as language names go: the name of a language code in
// the language of a locale ("de" in "en" is "German"), from ICU. Formatters, calendars
// and regional settings are not covered.
#pragma once

#include <optional>
#include <string>

namespace ns {

class Locale {
public:
    explicit Locale(std::string identifier) : identifier_(std::move(identifier)) {}
    const std::string& identifier() const { return identifier_; }

    // None when ICU knows no name for the code.
    std::optional<std::string> localizedStringForLanguageCode(const std::string& code) const;

private:
    std::string identifier_;
};

}  // namespace ns
