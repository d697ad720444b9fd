/*
 * Locates the user's library and documents folders and walks folder trees to visit or measure what
 * is in them. The folder functions put a path together and touch the disk only when asked to
 * create it. The two walks print errors about single entries and carry on, so one unreadable entry
 * does not end the whole run.
 */
#include "QuillmarkAll/foundation/QmFileUtils.h"

#include "QuillmarkAll/foundation/FileDiagnostics.h"
#include "QuillmarkAll/foundation/FileManagerUtilities.h"

namespace qm {

namespace fs = std::filesystem;

namespace {

fs::path firstUserFolder(ns::SearchPathDirectory directory) {
    auto folders = Fm().urls(directory, ns::SearchPathDomainMask::user);
    // The user domain always gives a folder here; the home folder stands in otherwise.
    if (folders.empty()) return Fm().homeDirectoryForCurrentUser();
    return folders.front();
}

}  // namespace

fs::path QmFileUtils::applicationPrivateDocumentsDirectoryUrl(bool createIfNotExist) {
    fs::path folder = firstUserFolder(ns::SearchPathDirectory::library) / "Private Documents";
    // The path is returned in both cases, so with false it may name a folder that does not exist
    // yet.
    if (createIfNotExist) ensureDirExists(Fm(), folder);
    return folder;
}

std::string QmFileUtils::applicationDocumentsDirectory() {
    return firstUserFolder(ns::SearchPathDirectory::documents).string();
}

std::string QmFileUtils::applicationDocumentsDirectorySubDirectoryNamed(const std::string& name,
                                                                        bool createIfNotExist) {
    const fs::path folder = appendingContainedComponents(applicationDocumentsDirectory(), name);
    if (createIfNotExist) ensureDirExists(Fm(), folder);
    return folder.string();
}

bool QmFileUtils::isDirectory(const std::string& path) { return qmIsDirectory(Fm(), path); }

void QmFileUtils::operateOnFilesIn(const std::string& path, const std::optional<std::string>& withSuffix,
                                   bool recursive, const std::function<void(const std::string&)>& onFile) {
    // Without recursion the descendants of subfolders and packages are both skipped, which leaves
    // the direct entries of the folder.
    const unsigned options =
        recursive ? ns::enumerationDefault : (ns::skipsSubdirectoryDescendants | ns::skipsPackageDescendants);
    auto walk = Fm().enumerator(path, std::nullopt, options, [](const fs::path& url, const ns::FileError& error) {
        filediag::printLine("Error: " + error.description());
        filediag::printLine("at Url: '" + ns::fileUrlText(url) + "'");
        // True tells the walk to go on with the next entry after the error is printed.
        return true;
    });
    if (!walk) return;
    while (auto entry = walk->nextObject()) {
        const std::string name = entry->filename().string();
        // Compared with the last path component only, and case counts: ".txt" takes "a.txt" but
        // not "a.TXT".
        if (withSuffix && !name.ends_with(*withSuffix)) continue;
        onFile(entry->string());
    }
}

std::int64_t QmFileUtils::directorySize(const std::string& path) {
    std::vector<fs::path> subpaths;
    try {
        subpaths = Fm().subpathsOfDirectory(path);
    } catch (const ns::FileError&) {
        return 0;
    }
    std::int64_t total = 0;
    for (const auto& sub : subpaths) {
        // The listing gives paths relative to the folder, so each must be joined to it before its
        // attributes are read.
        const fs::path full = fs::path(path) / sub;
        // The try stands inside the loop so that an entry that fails, such as one deleted since
        // the listing, is left out of the sum: 100, a failure and 50 give 150.
        try {
            const auto attributes = Fm().attributesOfItem(full);
            // An item without a size (none on this platform) counts nothing.
            const auto size = static_cast<std::int64_t>(attributes.size.value_or(0));
            filediag::printLine(full.string() + ", Size = " + std::to_string(size));
            total += size;
        } catch (const ns::FileError& error) {
            filediag::printLine("Error = " + error.description());
        }
    }
    return total;
}

}  // namespace qm
