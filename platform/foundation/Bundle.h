// Stand-in for NSBundle: a folder of resources with a manifest (Info.json, the
// counterpart of Info.plist), language folders "<lang>.lproj" and ".strings" tables.
// The main bundle is the installed resource folder: $BLINKVISTA_RESOURCES when set,
// otherwise the one installedResourceFolder finds from the executable. Any folder opens as a bundle
// (a language folder opened this way serves its own tables directly). String tables are
// read once per file and kept for the process. Not covered: executable code, bundle
// loading, Info.plist files, resource forks.
#pragma once

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ns {

class Bundle {
public:
    static std::shared_ptr<Bundle> main();
    // The bundle of a folder (the same object for the same folder); none when it is no folder.
    static std::shared_ptr<Bundle> atPath(const std::filesystem::path& folder);
    // Among the bundles opened so far, the one with this identifier.
    static std::shared_ptr<Bundle> withIdentifier(const std::string& identifier);

    const std::filesystem::path& bundlePath() const { return path_; }
    const std::filesystem::path& resourcePath() const { return path_; }

    // The manifest (an empty object when the bundle has none or it is broken).
    const nlohmann::json& infoDictionary() const { return info_; }
    // The manifest's value for the key, or null.
    const nlohmann::json* objectForInfoDictionaryKey(const std::string& key) const;
    std::optional<std::string> bundleIdentifier() const;
    std::optional<std::string> developmentLocalization() const;

    // Language codes that have a "<code>.lproj" folder, sorted.
    const std::vector<std::string>& localizations() const { return localizations_; }
    // The user's languages (LANGUAGE, LC_ALL, LC_MESSAGES, LANG) that this bundle has,
    // best first; the development localization ("en" unless the manifest names another)
    // when none match.
    std::vector<std::string> preferredLocalizations() const;

    // The file "<name>.<extension>" in the subfolder of the resources, else in the
    // preferred language folders; none when absent or the name tries to leave the bundle.
    // An empty extension means the name is the whole file name.
    std::optional<std::filesystem::path> pathForResource(const std::string& name, const std::string& extension,
                                                         const std::string& subdirectory = {}) const;
    // Every file with the extension in the subfolder, sorted by name.
    std::vector<std::filesystem::path> pathsForResources(const std::string& extension,
                                                         const std::string& subdirectory = {}) const;

    // The text of the key in the table ("Localizable" when none is given), from the first
    // table found in the bundle itself or in its preferred language folders. A missing key
    // gives the value, or the key when the value is empty.
    std::string localizedString(const std::string& key, const std::string& value = {},
                                const std::optional<std::string>& table = std::nullopt) const;
    // The entries of a table file, read once and kept; none when the file is missing.
    static std::shared_ptr<const std::map<std::string, std::string>> stringsTable(const std::filesystem::path& file);

    explicit Bundle(std::filesystem::path folder);

private:
    std::filesystem::path path_;
    nlohmann::json info_;
    std::vector<std::string> localizations_;
};

// The user's preferred languages from the environment as BCP 47 codes ("de-DE", "en"),
// best first; empty when only C or POSIX is set.
std::vector<std::string> userPreferredLanguages();

// Where the resources of a program are: "Blinkvista.resources" beside it (the build
// tree), else share/blinkvista of an installation's prefix (from libexec/xscreensaver or
// bin), the first that holds a manifest; "Blinkvista.resources" when none does.
std::filesystem::path installedResourceFolder(const std::filesystem::path& executable);
// Every place installedResourceFolder looks in, in its order.
std::vector<std::filesystem::path> resourceFolderCandidates(const std::filesystem::path& executable);

// The path of the running executable.
std::filesystem::path executablePath();

}  // namespace ns
