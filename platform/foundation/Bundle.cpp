/*
 * Finds a program's resource folder, opens folders as shared bundles and looks up files and
 * translated texts in them. A bundle reads its manifest and its language folders in the
 * constructor; the lookups here only read them afterwards. A text goes from localizedString
 * through pathForResource, which matches the user's languages against the folders present, to
 * stringsTable. Two process-wide stores, each under its own mutex, keep the bundles by path and
 * the parsed tables by file.
 */
#include "foundation/Bundle.h"

#include "foundation/DataFiles.h"
#include "foundation/OSLog.h"
#include "foundation/StringsTable.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <mutex>
#include <system_error>

namespace ns {

namespace {

const oslog::Logger& logger() {
    static const oslog::Logger l("eu.blinkvista.platform", "Bundle");
    return l;
}

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<Bundle>> byPath;
};

// Allocated and not deleted, so it stays usable while other static objects are destroyed at exit.
Registry& registry() {
    static auto* r = new Registry();  // bundles live for the process
    return *r;
}

// Manifests and string tables are small; a missing file is no error.
std::optional<std::string> readText(const std::filesystem::path& file) {
    try {
        return ns::readString(file, 16ull << 20);
    } catch (const FileError& e) {
        // A bundle without a manifest is ordinary, so only other failures are logged. Callers get
        // nothing in both cases and cannot tell them apart.
        if (e.code() != std::errc::no_such_file_or_directory)
            logger().error("☢️ Cannot read the bundle file %{public}s: %{public}s", file.string(), e.code().message());
        return std::nullopt;
    }
}

// A name or subfolder must stay inside the bundle.
bool staysInside(const std::string& relative) {
    // Empty passes because it means no subfolder or no extension; pathForResource turns away an
    // empty name itself.
    if (relative.empty()) return true;
    std::filesystem::path p(relative);
    // Joining an absolute path with operator/ would replace the bundle's folder instead of
    // extending it.
    if (p.is_absolute()) return false;
    // Compares whole path components, so "a/../b" is refused while "a..b" passes.
    return std::none_of(p.begin(), p.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

bool isFile(const std::filesystem::path& p) {
    // With an error_code the query does not throw; a path that cannot be examined counts as no
    // file.
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

std::filesystem::path executablePath() {
    std::error_code ec;
    auto p = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : p;
}

std::vector<std::string> userPreferredLanguages() {
    std::vector<std::string> raw;
    if (const char* language = std::getenv("LANGUAGE"); language && *language) {
        std::string list(language);
        std::size_t start = 0;
        // The bound includes size() so that a trailing colon ends cleanly: "de:" gives "de" and
        // then an empty entry, which the filter below drops.
        while (start <= list.size()) {
            auto colon = list.find(':', start);
            raw.push_back(list.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
            if (colon == std::string::npos) break;
            start = colon + 1;
        }
    }
    // Only the first of these that is set and not empty counts, and it comes after the entries of
    // LANGUAGE.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        if (const char* v = std::getenv(name); v && *v) {
            raw.emplace_back(v);
            break;
        }
    }
    std::vector<std::string> out;
    for (std::string code : raw) {
        // Cuts off encoding and modifier, then changes the separator: "de_DE.UTF-8" becomes
        // "de_DE" and then "de-DE". Without either mark, find_first_of gives npos and the whole
        // code stays.
        code = code.substr(0, code.find_first_of(".@"));
        if (code.empty() || code == "C" || code == "POSIX") continue;
        std::replace(code.begin(), code.end(), '_', '-');
        if (std::find(out.begin(), out.end(), code) == out.end()) out.push_back(code);
    }
    return out;
}

Bundle::Bundle(std::filesystem::path folder) : path_(std::move(folder)), info_(nlohmann::json::object()) {
    const auto manifest = path_ / "Info.json";
    if (auto text = readText(manifest)) {
        try {
            auto json = nlohmann::json::parse(*text);
            if (json.is_object()) info_ = std::move(json);
            else logger().error("☢️ Bundle manifest %{public}s is not a JSON object; ignoring it", manifest.string());
        } catch (const nlohmann::json::exception& e) {
            logger().error("☢️ Bundle manifest %{public}s is not valid JSON (%{public}s); ignoring it", manifest.string(), e.what());
        }
    }
    std::error_code ec;
    // The error_code forms end the scan without throwing when the folder is missing, which main()
    // needs for its empty bundle.
    for (std::filesystem::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
        const auto& p = it->path();
        if (p.extension() == ".lproj" && it->is_directory(ec)) localizations_.push_back(p.stem().string());
    }
    // Directory iteration has no defined order; sorting makes the list the same on each run.
    std::sort(localizations_.begin(), localizations_.end());
}

std::vector<std::filesystem::path> resourceFolderCandidates(const std::filesystem::path& executable) {
    // For /usr/libexec/xscreensaver/x the second entry becomes /usr/share/blinkvista; for
    // /usr/bin/x the third one does. lexically_normal resolves the ".." in the text alone, without
    // looking at the disk.
    const auto beside = executable.parent_path();
    // The build tree keeps the folder next to the programs; an installation keeps it in
    // share/blinkvista of the prefix, the hack being in libexec/xscreensaver and the
    // tools in bin.
    return {(beside / "Blinkvista.resources").lexically_normal(),
            (beside / ".." / ".." / "share" / "blinkvista").lexically_normal(),
            (beside / ".." / "share" / "blinkvista").lexically_normal()};
}

std::filesystem::path installedResourceFolder(const std::filesystem::path& executable) {
    const auto candidates = resourceFolderCandidates(executable);
    for (const auto& folder : candidates)
        if (isFile(folder / "Info.json")) return folder;
    // Index 0 must stay the folder beside the executable, since it is the answer when no candidate
    // holds a manifest.
    return candidates[0];
}

std::shared_ptr<Bundle> Bundle::main() {
    // The lambda runs once, even with several threads calling, so a later change of the
    // environment variable has no effect on the main bundle.
    static const std::shared_ptr<Bundle> bundle = [] {
        std::filesystem::path folder;
        std::string lookedIn;
        if (const char* env = std::getenv("BLINKVISTA_RESOURCES"); env && *env) {
            folder = env;
            lookedIn = fmt::format("{} (BLINKVISTA_RESOURCES)", env);
        } else {
            const auto executable = executablePath();
            folder = installedResourceFolder(executable);
            for (const auto& place : resourceFolderCandidates(executable))
                lookedIn += (lookedIn.empty() ? "" : ", ") + place.string();
        }
        // Said once, naming every place, before whatever needs the resources stops.
        if (!isFile(folder / "Info.json"))
            logger().error("☢️ The program's resources are missing: no Info.json in %{public}s", lookedIn);
        // atPath gives null only when the folder is no directory. The bundle made below then has
        // an empty manifest and no languages, so callers of main() need no null check.
        if (auto b = atPath(folder)) return b;
        auto empty = std::make_shared<Bundle>(folder);
        // Taken only after atPath has returned: atPath locks the same mutex, which is not
        // recursive.
        std::lock_guard lock(registry().mutex);
        registry().byPath.emplace(folder.string(), empty);
        return empty;
    }();
    return bundle;
}

std::shared_ptr<Bundle> Bundle::atPath(const std::filesystem::path& folder) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return nullptr;
    // Different spellings of a folder, through ".." or symbolic links, become one key and so share
    // one object. If that fails, the path as given is the key.
    auto canonical = std::filesystem::weakly_canonical(folder, ec);
    const std::string key = (ec ? folder : canonical).string();
    auto& r = registry();
    // Held while the bundle is built, so two threads asking for the same folder get one object.
    // The constructor must therefore not use the registry.
    std::lock_guard lock(r.mutex);
    auto& slot = r.byPath[key];
    if (!slot) slot = std::make_shared<Bundle>(ec ? folder : canonical);
    return slot;
}

std::shared_ptr<Bundle> Bundle::withIdentifier(const std::string& identifier) {
    auto& r = registry();
    std::lock_guard lock(r.mutex);
    // Goes through the bundles in path order, so of two with the same identifier the one whose
    // path sorts first wins. A bundle without an identifier matches nothing, not even an empty
    // string.
    for (const auto& [path, bundle] : r.byPath)
        if (bundle->bundleIdentifier() == identifier) return bundle;
    return nullptr;
}

// The pointer leads into info_, so it must not outlive the bundle.
const nlohmann::json* Bundle::objectForInfoDictionaryKey(const std::string& key) const {
    auto it = info_.find(key);
    return it == info_.end() ? nullptr : &*it;
}

std::optional<std::string> Bundle::bundleIdentifier() const {
    auto* v = objectForInfoDictionaryKey("CFBundleIdentifier");
    if (v && v->is_string()) return v->get<std::string>();
    return std::nullopt;
}

std::optional<std::string> Bundle::developmentLocalization() const {
    auto* v = objectForInfoDictionaryKey("CFBundleDevelopmentRegion");
    // A value that is not a string counts as absent, so the result is filled in every case.
    if (v && v->is_string()) return v->get<std::string>();
    return std::string("en");
}

std::vector<std::string> Bundle::preferredLocalizations() const {
    std::vector<std::string> out;
    auto has = [&](const std::string& code) {
        return std::find(localizations_.begin(), localizations_.end(), code) != localizations_.end();
    };
    for (const auto& language : userPreferredLanguages()) {
        // The full code is tried before its bare language, and the first hit ends the search for
        // that entry. With folders "de" and "en", the languages "de-AT" and "en" give "de", "en".
        std::string candidates[] = {language, language.substr(0, language.find('-'))};
        for (const auto& c : candidates) {
            if (has(c) && std::find(out.begin(), out.end(), c) == out.end()) {
                out.push_back(c);
                break;
            }
        }
    }
    if (out.empty()) {
        if (auto dev = developmentLocalization()) out.push_back(*dev);
    }
    return out;
}

std::optional<std::filesystem::path> Bundle::pathForResource(const std::string& name, const std::string& extension,
                                                             const std::string& subdirectory) const {
    if (name.empty() || !staysInside(name) || !staysInside(subdirectory) || !staysInside(extension)) return std::nullopt;
    const std::string file = extension.empty() ? name : name + "." + extension;
    std::error_code ec;
    auto direct = path_ / subdirectory / file;
    // A file outside the language folders wins over any translated one.
    if (std::filesystem::exists(direct, ec)) return direct;
    std::vector<std::string> languages = preferredLocalizations();
    // Comes last as a safety net: a file that only en.lproj holds is still found for a German
    // user. If it is already in the list, the second look changes nothing.
    if (auto dev = developmentLocalization()) languages.push_back(*dev);
    for (const auto& language : languages) {
        auto localized = path_ / (language + ".lproj") / subdirectory / file;
        if (std::filesystem::exists(localized, ec)) return localized;
    }
    return std::nullopt;
}

std::vector<std::filesystem::path> Bundle::pathsForResources(const std::string& extension, const std::string& subdirectory) const {
    std::vector<std::filesystem::path> out;
    if (!staysInside(subdirectory)) return out;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(path_ / subdirectory, ec), end; !ec && it != end; it.increment(ec)) {
        const auto& p = it->path();
        // extension() is only the last suffix, so "a.tar.gz" is found with "gz" but not with
        // "tar.gz". Subfolders are not entered.
        if (isFile(p) && (extension.empty() || p.extension() == "." + extension)) out.push_back(p);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::shared_ptr<const std::map<std::string, std::string>> Bundle::stringsTable(const std::filesystem::path& file) {
    static std::mutex mutex;
    static auto* cache = new std::map<std::string, std::shared_ptr<const std::map<std::string, std::string>>>();
    // Held while reading and parsing, so no table is parsed twice at once. The tables handed out
    // are const and can be read without it.
    std::lock_guard lock(mutex);
    if (auto it = cache->find(file.string()); it != cache->end()) return it->second;
    std::shared_ptr<const std::map<std::string, std::string>> table;
    if (auto bytes = readText(file)) {
        auto parsed = parseStringsTable(*bytes);
        if (parsed.problem)
            logger().error("☢️ String table %{public}s is broken (%{public}s); the entries after it are ignored",
                           file.string(), *parsed.problem);
        table = std::make_shared<const std::map<std::string, std::string>>(std::move(parsed.entries));
    }
    // A null table is stored as well, so a file that could not be read is not tried again in this
    // process.
    cache->emplace(file.string(), table);
    return table;
}

std::string Bundle::localizedString(const std::string& key, const std::string& value,
                                    const std::optional<std::string>& table) const {
    const std::string name = table && !table->empty() ? *table : "Localizable";
    // Only the first table file found counts: a key missing from the German table is not looked up
    // in the English one.
    if (auto file = pathForResource(name, "strings"))
        if (auto entries = stringsTable(*file))
            if (auto it = entries->find(key); it != entries->end()) return it->second;
    return value.empty() ? key : value;
}

}  // namespace ns
