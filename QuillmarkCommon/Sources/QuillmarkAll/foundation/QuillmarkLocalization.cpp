/*
 * Looks up texts in language bundles and remembers which language is in use. The settings live in
 * one State object behind a mutex, and the language is worked out on the first call that asks for
 * it, from the user defaults or else from the bundle's preferences. A lookup prepares a default
 * text first and then lets the chosen bundle override it. Set the main bundle before the first
 * lookup, since the English bundle is taken from it once and then kept. Filling a format is
 * separate and touches no shared state.
 */
#include "QuillmarkAll/foundation/QuillmarkLocalization.h"

#include "QuillmarkAll/foundation/StreamText.h"
#include "QuillmarkAll/text/String+Statics+Quillmark.h"

#include "foundation/Locale.h"
#include "foundation/NotificationCenter.h"
#include "foundation/OSLog.h"
#include "foundation/UserDefaults.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>

namespace qm {

namespace {

// Languages chosen in earlier runs are found under this key, so changing it loses them.
const char* const storedLanguageKey = "QuillmarkLocalization_CurrentLanguageKey";
const char* const fallbackLanguage = "en";
// Handed to a lookup as its default; getting it back means the table has no such key. It must
// therefore never be a real translation.
const char* const missingSentinel = "$$$%%%NO_REAL_VALUE%%%$$$";

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.quillmark.common", "QuillmarkLocalization");
    return l;
}

// The mutex guards the other fields. It has to be recursive because the public methods call each
// other while holding it: localizedStringFor() reaches currentLanguage() through
// checkMissingKey(), and that can go on to setCurrentLanguage().
struct State {
    std::recursive_mutex mutex;
    QuillmarkLocalization::BundlePtr mainBundle;
    QuillmarkLocalization::BundlePtr englishBundle;
    QuillmarkLocalization::BundlePtr currentLanguageBundle;
    // Empty until the language is first asked for or set.
    std::optional<std::string> currentLanguage;
    bool dollarWrapMissing = false;
    bool logMissingKeys = false;
    // Holds a writer exactly while the missing-keys file is open.
    std::optional<StreamWriter> missingKeys;
};

State& state() {
    static State s;
    return s;
}

QuillmarkLocalization::BundlePtr mainBundle(State& s) { return s.mainBundle ? s.mainBundle : ns::Bundle::main(); }

// Null when the main bundle has no folder for the language, so callers must test the result.
QuillmarkLocalization::BundlePtr languageBundle(State& s, const std::string& language) {
    auto folder = mainBundle(s)->pathForResource(language, "lproj");
    return folder ? ns::Bundle::atPath(*folder) : nullptr;
}

// A failed search is repeated on the next lookup, as only a bundle that was found is kept.
void ensureEnglishBundle(State& s) {
    if (!s.englishBundle) s.englishBundle = languageBundle(s, "en");
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home ? home : "";
}

std::string utcNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    // With a four-digit year the text takes 25 characters and the ending NUL, well within the
    // buffer.
    char buffer[40];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S +0000", &tm);
    return buffer;
}

void writeMissingLine(State& s, const std::string& line) {
    if (!s.missingKeys) return;
    s.missingKeys->writeLine(line);
}

// Brings the file in line with the flag. Dropping the writer closes the file, and a writer already
// open is kept, so setting the same option twice writes no second session header.
void applyLogMissingKeys(State& s) {
    if (!s.logMissingKeys) {
        s.missingKeys.reset();
        return;
    }
    if (s.missingKeys) return;
    const std::string path = homeFolder() + "/ZarpyFaceMissingKeys.txt";
    std::printf("Writing missing keys to = %s\n", path.c_str());
    // Appending keeps the keys gathered in earlier sessions.
    auto out = StreamWriter::open(path, "\n", TextEncoding::utf8, true);
    if (!out) {
        logger().error("☢️ Cannot open the missing-keys file %{public}s", path);
        return;
    }
    s.missingKeys = std::move(out);
    writeMissingLine(s, std::string(78, '='));
    const std::string language = s.currentLanguage ? "Optional(\"" + *s.currentLanguage + "\")" : "nil";
    writeMissingLine(s, "Session start at " + utcNow() + ", Language:" + language + ":");
}

// Looks in the current language alone, so a key that English would supply still counts as missing.
// The language is asked for first because that may load the bundle of a stored language, which the
// test below relies on.
void checkMissingKey(State& s, const std::string& key, const std::optional<std::string>& table) {
    (void)QuillmarkLocalization::currentLanguage();
    const bool found = s.currentLanguageBundle &&
                       s.currentLanguageBundle->localizedString(key, missingSentinel, table) != missingSentinel;
    if (found) return;
    // Drops everything up to the first underscore, which undoes the prefix added by localize():
    // "menu_Open_all" gives the line "menu_Open_all" = "Open_all"; and a key without an underscore
    // suggests itself.
    const auto underscore = key.find('_');
    const std::string suggestion = underscore == std::string::npos ? key : key.substr(underscore + 1);
    writeMissingLine(s, "\"" + key + "\" = \"" + suggestion + "\";");
}

std::string listText(const std::vector<std::string>& items) {
    std::string out = "[";
    for (std::size_t i = 0; i < items.size(); ++i) out += (i ? ", \"" : "\"") + items[i] + "\"";
    return out + "]";
}

}  // namespace

void QuillmarkLocalization::setMainBundle(BundlePtr bundle) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.mainBundle = std::move(bundle);
}

std::vector<std::string> QuillmarkLocalization::availableLanguages() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return mainBundle(s)->localizations();
}

std::string QuillmarkLocalization::currentLanguage() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Worked out once and then kept; later calls return the stored value.
    if (!s.currentLanguage) s.currentLanguage = initialLanguage();
    return *s.currentLanguage;
}

void QuillmarkLocalization::setCurrentLanguage(const std::string& language) {
    auto& s = state();
    {
        std::lock_guard lock(s.mutex);
        // An empty optional equals no string, so the first choice of a language gets past this
        // test.
        if (s.currentLanguage == language) return;
        const auto languages = mainBundle(s)->localizations();
        if (std::find(languages.begin(), languages.end(), language) == languages.end()) return;
        s.currentLanguage = language;
        if (auto bundle = languageBundle(s, language)) s.currentLanguageBundle = std::move(bundle);
        // initialLanguage() reads this value back in a later run.
        ns::UserDefaults::standard().set(language, storedLanguageKey);
        ns::UserDefaults::standard().synchronize();
    }
    // Posted after this call has given up its own lock. Both early returns skip it, so an
    // unchanged or unknown language notifies nobody.
    ns::NotificationCenter::defaultCenter().post("QuillmarkLocalization_LanguageChangeNotification");
}

std::string QuillmarkLocalization::defaultLanguage() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto bundle = mainBundle(s);
    auto preferred = bundle->preferredLocalizations();
    const auto& languages = bundle->localizations();
    // The emptiness test must come first, because front() on an empty vector is undefined. With no
    // usable preference the answer is "en", whether or not the bundle lists it.
    if (!preferred.empty() && std::find(languages.begin(), languages.end(), preferred.front()) != languages.end())
        return preferred.front();
    return fallbackLanguage;
}

// Not a plain read: a stored language is also passed to setCurrentLanguage(), which can load its
// bundle and post the notification. A stored value that is not a string is ignored in favour of
// the default.
std::string QuillmarkLocalization::initialLanguage() {
    auto stored = ns::UserDefaults::standard().object(storedLanguageKey);
    if (stored && stored->string()) {
        const std::string language = *stored->string();
        setCurrentLanguage(language);
        return language;
    }
    return defaultLanguage();
}

void QuillmarkLocalization::resetCurrentLanguageToDefault() { setCurrentLanguage(defaultLanguage()); }

std::string QuillmarkLocalization::displayNameForLanguage(const std::string& code) {
    return ns::Locale(currentLanguage()).localizedStringForLanguageCode(code).value_or("");
}

std::string QuillmarkLocalization::localizedStringFor(const std::string& key, BundlePtr bundle,
                                                      const std::optional<std::string>& table,
                                                      const std::optional<std::string>& fallback) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    ensureEnglishBundle(s);
    if (s.logMissingKeys) checkMissingKey(s, key, table);
    // The base is what remains when no table has the key. For key "menu_Open" without a fallback,
    // an English entry "Open" makes the default "Open"; without that entry it stays "menu_Open".
    const std::string base = fallback ? *fallback : key;
    std::string defaultText;
    // Wrapping bypasses the English table on purpose of visibility: a text present only in English
    // also shows up as "$$$menu_Open$$$".
    if (s.dollarWrapMissing) defaultText = "$$$" + base + "$$$";
    else if (s.englishBundle) defaultText = s.englishBundle->localizedString(key, base, table);
    else defaultText = base;
    // A bundle given by the caller wins over the current language, and either one falls back to
    // the default text prepared above.
    if (bundle) return bundle->localizedString(key, defaultText, table);
    if (s.currentLanguageBundle) return s.currentLanguageBundle->localizedString(key, defaultText, table);
    return defaultText;
}

void QuillmarkLocalization::setDebugOptions(bool dollarWrapMissing, bool logMissingKeys) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.dollarWrapMissing = dollarWrapMissing;
    s.logMissingKeys = logMissingKeys;
    // Must follow the assignments, since it reads the new flag from the state.
    applyLogMissingKeys(s);
}

std::pair<bool, bool> QuillmarkLocalization::getDebugOptions() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return {s.dollarWrapMissing, s.logMissingKeys};
}

void QuillmarkLocalization::debug_printInfo() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    auto bundle = mainBundle(s);
    std::string out = std::string(81, '-') + "\nLocalization Info:\n";
    // Asks only a bundle that was set explicitly, so "nil" here means the process's own main
    // bundle is in use.
    auto id = s.mainBundle ? s.mainBundle->bundleIdentifier() : std::nullopt;
    out += "MainBundle = " + (id ? "Optional(\"" + *id + "\")" : std::string("nil")) + "\n";
    out += "(MainBundle ?? NSBundle.mainBundle()).localizations = " + listText(bundle->localizations()) + "\n";
    out += "(MainBundle ?? NSBundle.mainBundle()).preferredLocalizations = " + listText(bundle->preferredLocalizations()) + "\n\n";
    for (const char* key : {"AppleLanguages", "AppleLocale", "AppleTextDirection", "NSDoubleLocalizedStrings",
                            "NSForceRightToLeftWritingDirection", "NSLanguages", storedLanguageKey}) {
        auto v = ns::UserDefaults::standard().object(key);
        std::string text = "nil";
        if (v && v->array()) {
            text.clear();
            // Array elements are joined with commas, and an element that is not a string appears
            // by its description.
            for (const auto& e : *v->array()) text += (text.empty() ? "" : ",") + (e.string() ? *e.string() : e.description());
        } else if (v) {
            text = "Optional(" + (v->string() ? "\"" + *v->string() + "\"" : v->description()) + ")";
        }
        out += std::string("UserDefaults ") + key + " = " + text + "\n";
    }
    out += "\nQuillmarkLocalization.initialLanguage() = " + initialLanguage() + "\n";
    out += "QuillmarkLocalization.defaultLanguage() = " + defaultLanguage() + "\n";
    out += "QuillmarkLocalization.currentLanguage() = " + currentLanguage() + "\n";
    out += "QuillmarkLocalization_FallbackDefaultLanguage = en\n" + std::string(81, '-') + "\n";
    std::fwrite(out.data(), 1, out.size(), stdout);
}

// The user defaults are left alone, so a stored language is picked up again by the next
// currentLanguage().
void QuillmarkLocalization::resetForTesting() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.mainBundle.reset();
    s.englishBundle.reset();
    s.currentLanguageBundle.reset();
    s.currentLanguage.reset();
    s.dollarWrapMissing = false;
    s.logMissingKeys = false;
    s.missingKeys.reset();
}

std::string localize(const std::string& text, const std::optional<std::string>& prefix, QuillmarkLocalization::BundlePtr bundle,
                     const std::optional<std::string>& table) {
    const std::string key = prefix ? *prefix + "_" + text : text;
    return QuillmarkLocalization::localizedStringFor(key, std::move(bundle), table, std::nullopt);
}

std::string substituteFormat(std::string_view format, const std::vector<std::string>& arguments) {
    std::string out;
    // Counts plain specifiers only; numbered ones do not move it. With the arguments a and b,
    // "%2$@ %@" gives "b a".
    std::size_t next = 0;
    for (std::size_t i = 0; i < format.size();) {
        // A true result has to have moved i forward, or the loop would never end.
        if (copyFormatLiteral(format, i, out)) continue;
        // %[n$][l|ll](@|d|i|u)
        std::size_t j = i + 1;
        const std::optional<std::size_t> position = formatPosition(format, j);
        while (j < format.size() && format[j] == 'l') ++j;
        const bool known = j < format.size() && std::string_view("@diu").find(format[j]) != std::string_view::npos;
        if (!known) {
            // Only this one character is copied; the rest of the unknown specifier is then scanned
            // again as ordinary text.
            out += format[i++];
            continue;
        }
        // For "%0$@" the subtraction wraps to the largest size_t, so the zero test must come
        // before the index is used.
        const std::size_t index = position ? *position - 1 : next++;
        if (position && *position == 0) {
            out.append(format.substr(i, j + 1 - i));
        } else if (index < arguments.size()) {
            out += arguments[index];
        } else {
            // The specifier is copied from its percent sign through its letter: "%@ %@" with the
            // single argument a gives "a %@".
            out.append(format.substr(i, j + 1 - i));
        }
        i = j + 1;
    }
    return out;
}

}  // namespace qm
