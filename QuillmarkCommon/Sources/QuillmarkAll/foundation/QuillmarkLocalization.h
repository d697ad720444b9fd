// Localized texts with a language of the program's own choosing: the current language is
// kept in the standard user defaults ("QuillmarkLocalization_CurrentLanguageKey") and
// announced with a notification when it changes. A text comes from the current
// language's table, else English, else the caller's fallback or the key itself.
// Developer aids: wrapping every text that fell back in "$$$", and appending every key
// the current language lacks to ~/ZarpyFaceMissingKeys.txt.
// Formats taken from a table never reach printf-style formatting: formatLocalize fills
// in the arguments itself, as text.
#pragma once

#include "foundation/Bundle.h"

#include <fmt/format.h>

#include <concepts>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace qm {

inline constexpr const char* QuillmarkLocalization_LanguageChangeNotification = "QuillmarkLocalization_LanguageChangeNotification";

class QuillmarkLocalization {
public:
    QuillmarkLocalization() = delete;

    using BundlePtr = std::shared_ptr<ns::Bundle>;

    // The bundle whose language folders hold the tables (the main bundle when none is set).
    static void setMainBundle(BundlePtr bundle);
    static std::vector<std::string> availableLanguages();
    static std::string currentLanguage();
    // Ignored when it is the current language or the bundle lacks it; otherwise switches,
    // stores the language and posts the change notification.
    static void setCurrentLanguage(const std::string& language);
    static std::string defaultLanguage();
    static std::string initialLanguage();
    static void resetCurrentLanguageToDefault();
    // The language's name in the current language; "" when there is none.
    static std::string displayNameForLanguage(const std::string& code);

    static std::string localizedStringFor(const std::string& key, BundlePtr bundle = nullptr,
                                          const std::optional<std::string>& table = std::nullopt,
                                          const std::optional<std::string>& fallback = std::nullopt);

    static void setDebugOptions(bool dollarWrapMissing, bool logMissingKeys);
    static std::pair<bool, bool> getDebugOptions();
    static void debug_printInfo();

    // Forgets every process-wide setting (for tests).
    static void resetForTesting();
};

// The key is prefix + "_" + text when a prefix is given (also an empty one), else the text.
std::string localize(const std::string& text, const std::optional<std::string>& prefix = std::nullopt,
                     QuillmarkLocalization::BundlePtr bundle = nullptr,
                     const std::optional<std::string>& table = std::nullopt);

// Fills a format: "%@", "%d", "%i", "%u", "%ld", "%lld", "%lu" take the next argument,
// "%n$@" (and "%n$d" …) the n-th, "%%" is "%". Anything else is copied as it stands, and a
// specifier without an argument stays as written.
std::string substituteFormat(std::string_view format, const std::vector<std::string>& arguments);

template <typename T>
std::string formatArgument(const T& value) {
    if constexpr (std::is_convertible_v<const T&, std::string_view>) return std::string(std::string_view(value));
    else if constexpr (std::is_same_v<T, bool>) return value ? "1" : "0";
    else return fmt::format("{}", value);
}

// The key's text used as a format and filled with the arguments.
template <typename... A>
std::string formatLocalize(const std::string& text, const std::optional<std::string>& prefix, const A&... arguments) {
    return substituteFormat(localize(text, prefix), {formatArgument(arguments)...});
}

}  // namespace qm
