// Reads and writes the stored defaults, like macOS `defaults`:
//   blinkvista-defaults read DOMAIN [KEY]
//   blinkvista-defaults write DOMAIN KEY [-int|-float|-bool|-string|-date|-data] VALUE
//   blinkvista-defaults write DOMAIN KEY -array [[-int|-float|-bool|-string] VALUE]...
//   blinkvista-defaults delete DOMAIN [KEY]
//   blinkvista-defaults --help      (the usage and the saver's top-level keys)
// DOMAIN may be -g or NSGlobalDomain for the global domain. Keys and values must be
// UTF-8; what is read back has its control characters escaped, as the platform's tool
// writes them, so a stored value cannot send escapes to the terminal.
#include "foundation/PropertyValue.h"
#include "foundation/ProcessInfo.h"
#include "foundation/UserDefaults.h"
#include "text/Utf8.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

// Shared by usage(), which sends it to stderr, and help(), which puts it on stdout above the list
// of keys.
constexpr const char* usageText =
    "usage: blinkvista-defaults read DOMAIN [KEY]\n"
    "       blinkvista-defaults write DOMAIN KEY [-int|-float|-bool|-string|-date|-data] VALUE\n"
    "       blinkvista-defaults write DOMAIN KEY -array [[-int|-float|-bool|-string] VALUE]...\n"
    "       blinkvista-defaults delete DOMAIN [KEY]\n"
    "       blinkvista-defaults --help\n";

// A mistake gets the short form on stderr.
int usage() {
    std::fputs(usageText, stderr);
    // 2 tells a calling script that the arguments fit no form of the command. Requests that were
    // understood but refused go through fail() and give 1.
    return 2;
}

// What the saver's own keys mean, for those who edit them here rather than in its
// configure sheet (blinkvista --configure).
int help() {
    std::fputs(usageText, stdout);
    std::fputs(R"(
Reads and writes stored settings like macOS defaults. DOMAIN is a settings domain (a
file under $XDG_CONFIG_HOME/blinkvista/), -g or NSGlobalDomain for the global one.

The saver's settings are in the domain eu.blinkvista.Blinkvista. Its top-level keys:
  repertoryCode                the mode shown, a mode code (blinkvista --help lists them);
                               Random switches among the modes (-string, default Random)
  multipleDisplayMode          what several displays show (-int): 0 the mode on the main
                               display only, the others blank (default); 1 the same mode
                               on all displays; 2 a mode of its own on each display
  selectedCodesForRandomSaver  the mode codes Random draws from (-array of strings);
                               absent or empty: every mode
  effectChangeInterval         how often Random changes the mode, in ticks of 1/60 second
                               (-int), one of 0 (never), 3600 (a minute), 18000, 36000
                               (ten minutes, the default), 72000, 216000, 648000 (three
                               hours); absent until the configure sheet is first saved
                               (no change then); any other value counts as 36000
  updateCheck                  whether the saver asks once per run for a newer version
                               (-bool, default true)
  buildNumber                  the build that last ran; below 48 or absent resets all
                               settings at the next start (-int)
  ssld_PREFIX_CODE             each mode's settings lines (PREFIX is a mode code, Global
                               or Random); the configure sheet writes them

Example: blinkvista-defaults write eu.blinkvista.Blinkvista multipleDisplayMode -int 1
)",
               stdout);
    return 0;
}

// Returns the exit status, so that a caller can write `return fail(...)`. The message may hold a
// line break; only its first line gets the program's name in front.
int fail(const std::string& message) {
    std::fprintf(stderr, "blinkvista-defaults: %s\n", message.c_str());
    return 1;
}

// Writes by length, so a zero byte inside the text does not cut it short. Nothing is escaped here:
// read() has to pass text in which that is already done.
void print(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
}

// Turns one command-line word into a value of the type its flag names. On failure it returns
// nothing and fills `error`, which write() hands to fail(); on success `error` stays as it was.
std::optional<ns::PropertyValue> parseTyped(const std::string& type, const std::string& text, std::string& error) {
    if (type == "-string") return ns::PropertyValue(text);
    if (type == "-int" || type == "-integer") {
        std::int64_t v = 0;
        // from_chars skips no blanks and takes no leading plus, so " 5" and "+5" are refused.
        // "12abc" parses as 12 but stops at the "a", which the comparison of `end` catches, and a
        // number beyond 64 bits comes back as an error in `ec`.
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) return ns::PropertyValue(v);
        error = "\"" + ns::escapedControlCharacters(text) + "\" is not an integer";
        return std::nullopt;
    }
    if (type == "-float") {
        double v = 0;
        auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // from_chars also reads "inf" and "nan" as numbers; isfinite keeps them out of the store.
        if (ec == std::errc() && end == text.data() + text.size() && !text.empty() && std::isfinite(v)) return ns::PropertyValue(v);
        error = "\"" + ns::escapedControlCharacters(text) + "\" is not a number";
        return std::nullopt;
    }
    if (type == "-bool" || type == "-boolean") {
        std::string lower = text;
        // The parameter is unsigned char because std::tolower is undefined for negative values,
        // which the bytes of non-ASCII text can be where char is signed.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower == "true" || lower == "yes" || lower == "1") return ns::PropertyValue(true);
        if (lower == "false" || lower == "no" || lower == "0") return ns::PropertyValue(false);
        error = "\"" + ns::escapedControlCharacters(text) + "\" is not a boolean (true, false, yes, no, 1 or 0)";
        return std::nullopt;
    }
    if (type == "-date") {
        if (auto d = ns::Date::fromIso8601(text)) return ns::PropertyValue(*d);
        error = "\"" + ns::escapedControlCharacters(text) + "\" is not an ISO 8601 date such as 2024-05-01T12:00:00Z";
        return std::nullopt;
    }
    if (type == "-data") {
        ns::Data bytes;
        // Two digits make one byte: "0aff" gives 0x0a and 0xff. An odd number of digits skips the
        // block and ends in the error; empty text passes and gives empty data.
        if (text.size() % 2 == 0) {
            for (std::size_t i = 0; i < text.size(); i += 2) {
                unsigned v = 0;
                auto [end, ec] = std::from_chars(text.data() + i, text.data() + i + 2, v, 16);
                // For "0g" the parse succeeds with 0 but stops after one digit, so `end` must be
                // checked as well as `ec`. Leaving the loop early makes `bytes` too short for the
                // size comparison below, which then refuses the whole text.
                if (ec != std::errc() || end != text.data() + i + 2) break;
                bytes.push_back(static_cast<std::uint8_t>(v));
            }
            if (bytes.size() * 2 == text.size()) return ns::PropertyValue(std::move(bytes));
        }
        error = "\"" + ns::escapedControlCharacters(text) + "\" is not hexadecimal bytes";
        return std::nullopt;
    }
    // Reached when isTypeFlag() accepts a flag that has no branch above, so the two lists have to
    // change together.
    error = "unknown value type " + type;
    return std::nullopt;
}

// Compares whole words, so a value such as -5 is not mistaken for a flag. To store a text that is
// itself a flag, put a type before it: `-string -int` stores "-int".
bool isTypeFlag(const std::string& s) {
    static const char* flags[] = {"-string", "-int", "-integer", "-float", "-bool", "-boolean", "-date", "-data"};
    return std::find(std::begin(flags), std::end(flags), s) != std::end(flags);
}

// Rewrites the caller's `domain` when it is a short alias, so that the later persistentDomain()
// calls and the messages use the real name. The result is null for a name that is refused, and
// each caller checks that first.
std::shared_ptr<ns::UserDefaults> openDomain(std::string& domain) {
    if (domain == "-g" || domain == "-globalDomain") domain = ns::UserDefaults::globalDomain;
    return ns::UserDefaults::domain(domain);
}

// Takes the domain by value because openDomain() may change it. Without a key the whole domain is
// printed, and its absence is an error; with a key the message about the missing pair covers both
// cases.
int read(std::string domain, const std::optional<std::string>& key) {
    auto store = openDomain(domain);
    if (!store) return fail("\"" + domain + "\" is not a valid domain name");
    auto values = store->persistentDomain(domain);
    if (!key) {
        if (!values) return fail("Domain " + domain + " does not exist");
        print(ns::PropertyValue(*values).description());
        return 0;
    }
    auto value = store->object(*key);
    if (!value) return fail("The domain/default pair of (" + domain + ", " + *key + ") does not exist");
    // A string is printed bare, so it is escaped here; the other kinds print as their
    // description().
    print(value->kind() == ns::PropertyValue::Kind::string ? ns::escapedControlCharacters(*value->string())
                                                           : value->description());
    return 0;
}

// The store logs why; the exit status tells the caller.
int stored(bool ok, const std::string& domain, const std::string& key) {
    if (!ok) return fail("The value of (" + domain + ", " + key + ") could not be stored.\nDefaults have not been changed.");
    return 0;
}

// `rest` is everything after KEY. All checks and parsing come before the single set() call, so one
// bad element of an array leaves the stored value as it was.
int write(std::string domain, const std::string& key, const std::vector<std::string>& rest) {
    auto store = openDomain(domain);
    if (!store) return fail("\"" + domain + "\" is not a valid domain name");
    // main() passes at least one word; this keeps rest[0] below valid for any other caller.
    if (rest.empty()) return usage();
    // Stored, such bytes would become U+FFFD: the value read back would not be the one given.
    if (!text::isValidUtf8(key)) return fail("The key is not valid UTF-8.\nDefaults have not been changed.");
    for (const auto& argument : rest)
        if (!text::isValidUtf8(argument))
            return fail("The value is not valid UTF-8.\nDefaults have not been changed.");
    std::string error;
    // With nothing after -array the loop does not run and an empty array is stored.
    if (rest[0] == "-array") {
        ns::PropertyValue::Array items;
        for (std::size_t i = 1; i < rest.size(); ++i) {
            // The type starts again as string for each element: `-array -int 1 2` stores the
            // integer 1 and the string "2".
            std::string type = "-string";
            if (isTypeFlag(rest[i])) {
                type = rest[i];
                // Steps from the flag to its value. That value is not tested for being a flag
                // itself.
                if (++i >= rest.size()) return fail("a value must follow " + type);
            }
            auto v = parseTyped(type, rest[i], error);
            if (!v) return fail(error);
            items.push_back(std::move(*v));
        }
        return stored(store->set(ns::PropertyValue(std::move(items)), key), domain, key);
    }
    std::string type = "-string";
    std::size_t at = 0;
    if (isTypeFlag(rest[0])) {
        type = rest[0];
        at = 1;
    }
    // Exactly one value may follow the optional flag. `write D K hello world` leaves two words and
    // ends in the usage, so a value with blanks needs quotes.
    if (rest.size() != at + 1) return usage();
    auto v = parseTyped(type, rest[at], error);
    if (!v) return fail(error);
    return stored(store->set(*v, key), domain, key);
}

// Looks for the domain, and then the key, before removing anything, so that deleting what is not
// there gives a message and status 1 instead of passing as success.
int remove(std::string domain, const std::optional<std::string>& key) {
    auto store = openDomain(domain);
    if (!store) return fail("\"" + domain + "\" is not a valid domain name");
    if (!store->persistentDomain(domain)) return fail("Domain (" + domain + ") not found.\nDefaults have not been changed.");
    if (!key) {
        if (!store->removePersistentDomain(domain)) return fail("Domain " + domain + " could not be removed");
        return 0;
    }
    if (!store->object(*key)) return fail("Domain (" + domain + ") has no default for " + *key + ".\nDefaults have not been changed.");
    if (!store->removeObject(*key))
        return fail("The default " + *key + " of " + domain + " could not be removed.\nDefaults have not been changed.");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ns::startProgram(argc, argv);
    std::vector<std::string> args(argv + 1, argv + argc);
    // Has to precede the size test below, which would answer a single argument with the usage on
    // stderr. Help counts only as the sole argument.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) return help();
    if (args.size() < 2) return usage();
    const std::string& verb = args[0];
    std::optional<std::string> key;
    if (args.size() >= 3) key = args[2];
    if (verb == "read" && args.size() <= 3) return read(args[1], key);
    if (verb == "delete" && args.size() <= 3) return remove(args[1], key);
    // `write D K 5` has just the four words needed, and `rest` is then {"5"}. A verb with too many
    // or too few words falls through to the usage.
    if (verb == "write" && args.size() >= 4) return write(args[1], args[2], {args.begin() + 3, args.end()});
    return usage();
}
