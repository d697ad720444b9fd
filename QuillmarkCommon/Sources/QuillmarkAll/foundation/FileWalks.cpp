/*
 * Turns a directory walker into pull-style iterators that hand out just the entries a caller
 * wants. A walk first makes its walker and gives up with none when there is no walker; otherwise
 * it wraps the walker in a closure that keeps pulling entries until one passes its tests. Two
 * closures serve the file walks: one filters by extension and can count down a limit, the other
 * prunes folders by predicate. They tell folders apart differently: the first follows links, the
 * second reads the walker's own flag. The position lives in the shared walker, so a walk can be
 * gone through once.
 */
#include "QuillmarkAll/foundation/FileWalks.h"

#include "QuillmarkAll/foundation/FileDiagnostics.h"
#include "QuillmarkAll/foundation/FileManagerUtilities.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <set>

namespace qm {

namespace fs = std::filesystem;

namespace {

// Both flags are needed for a shallow walk: one keeps the walker out of plain subfolders, the
// other out of packages.
constexpr unsigned shallowOptions = ns::skipsSubdirectoryDescendants | ns::skipsPackageDescendants;

// Works byte by byte. The lambda takes unsigned char because tolower is undefined for negative
// values, which bytes above 127 can be where char is signed.
std::string lowered(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

ns::DirectoryEnumerator::ErrorHandler printingHandler(std::string prefix) {
    // The prefix is moved into the closure because the handler outlives this call. Answering true
    // tells the walker to go on after the error; false would end the walk.
    return [prefix = std::move(prefix)](const fs::path&, const ns::FileError& error) {
        filediag::printLine(prefix + error.localizedDescription());
        return true;
    };
}

// A walker kept alive by the iterator that steps it.
using Walker = std::shared_ptr<ns::DirectoryEnumerator>;

// Null when the file manager gives no walker, so callers test the result before building an
// iterator. The pointer is shared because std::function needs a copyable closure; copies of an
// iterator therefore advance the same walker.
Walker makeWalker(const ns::FileManager& fm, const fs::path& folder,
                  const std::optional<std::vector<std::string>>& keys, unsigned options, std::string errorPrefix) {
    return Walker(fm.enumerator(folder, keys, options, printingHandler(std::move(errorPrefix))));
}

// Files of a walk that pass the extension set; the set is built once, lower-cased.
UrlIterator fileIterator(const ns::FileManager& fm, Walker walker, const std::vector<std::string>& allowedExtensions,
                         std::optional<int> limit) {
    // Entries are compared with pathExtension, which leaves out the dot, so they must be given
    // without it: "JPG" admits photo.jpg, while ".jpg" does not.
    std::set<std::string> allowed;
    for (const auto& e : allowedExtensions) allowed.insert(lowered(e));
    // The closure is mutable because the limit and the ended flag change from step to step. With a
    // limit of 3, the first step lowers it to 2 and the second to 1, each yielding a file if one
    // is left; the third reaches 0 and ends the walk.
    return UrlIterator([&fm, walker, allowed = std::move(allowed), limit, ended = false]() mutable
                       -> std::optional<fs::path> {
        // A limit of zero or below would only fall further, never reaching zero.
        if (limit && *limit > 0 && --*limit == 0) ended = true;
        // The flag has to be remembered: the limit now rests at 0, which the test above takes for
        // no limit, so without the flag a further call would resume the walk.
        if (ended) return std::nullopt;
        while (auto url = walker->nextObject()) {
            if (qmIsDirectory(fm, *url)) continue;
            if (!allowed.empty() && !allowed.contains(lowered(pathExtension(*url)))) continue;
            return url;
        }
        return std::nullopt;
    });
}

UrlIterator prunedFileIterator(Walker walker, std::function<bool(const fs::path&)> recurseInto,
                               std::function<bool(const std::string&)> includeFilenames) {
    return UrlIterator([walker, recurseInto = std::move(recurseInto),
                        includeFilenames = std::move(includeFilenames)]() -> std::optional<fs::path> {
        // The flag read below belongs to the entry just pulled, so it must be read before the
        // walker moves on.
        while (auto url = walker->nextObject()) {
            // An entry whose flag cannot be read (gone during the walk) is passed over.
            const auto isDirectory = walker->isDirectory();
            if (!isDirectory) continue;
            if (*isDirectory) {
                // Skipping applies to the folder pulled last, so it has to happen before the next
                // pull. The folder itself is not yielded either way.
                if (recurseInto && !recurseInto(*url)) walker->skipDescendants();
                continue;
            }
            if (includeFilenames && !includeFilenames(url->filename().string())) continue;
            return url;
        }
        return std::nullopt;
    });
}

}  // namespace

// None means that no walker could be made; a folder without subfolders gives an iterator that ends
// at once.
std::optional<UrlIterator> urlIteratorForDirsIn(const ns::FileManager& fm, const fs::path& folder, bool recursive) {
    Walker walker = makeWalker(fm, folder, std::nullopt, recursive ? ns::enumerationDefault : shallowOptions, "Error: ");
    if (!walker) return std::nullopt;
    return UrlIterator([&fm, walker]() -> std::optional<fs::path> {
        while (auto url = walker->nextObject())
            if (qmIsDirectory(fm, *url)) return url;
        return std::nullopt;
    });
}

std::optional<UrlIterator> urlIteratorForFiles(const ns::FileManager& fm, const fs::path& folder,
                                               const std::optional<std::vector<std::string>>& includingPropertiesForKeys,
                                               bool recursive, const std::vector<std::string>& allowedExtensions) {
    Walker walker = makeWalker(fm, folder, includingPropertiesForKeys,
                               recursive ? ns::enumerationDefault : shallowOptions, "Error: ");
    if (!walker) return std::nullopt;
    return fileIterator(fm, walker, allowedExtensions, std::nullopt);
}

std::optional<UrlIterator> urlIteratorWithLimitForFilesIn(const ns::FileManager& fm, const fs::path& folder,
                                                          bool recursive,
                                                          const std::vector<std::string>& allowedExtensions,
                                                          std::optional<int> limit) {
    Walker walker = makeWalker(fm, folder, std::nullopt, recursive ? ns::enumerationDefault : shallowOptions, "Error: ");
    if (!walker) return std::nullopt;
    return fileIterator(fm, walker, allowedExtensions, limit);
}

std::optional<UrlIterator> urlIteratorForFiles(const ns::FileManager& fm, const fs::path& folder,
                                               std::function<bool(const fs::path&)> recurseInto,
                                               std::function<bool(const std::string&)> includeFilenames) {
    Walker walker = makeWalker(fm, folder, std::vector<std::string>{"NSURLIsDirectoryKey"}, ns::enumerationDefault,
                               "\U0001F4EE\U0001F4EE\U0001F4EE QmFm Error: ");
    if (!walker) return std::nullopt;
    return prunedFileIterator(walker, std::move(recurseInto), std::move(includeFilenames));
}

std::optional<UrlIterator> urlIteratorForFiles(const ns::FileManager& fm, const fs::path& folder,
                                               std::function<bool(const fs::path&)> recurseInto) {
    // Passing nullptr leaves the name predicate empty, so no file is held back by its name.
    Walker walker = makeWalker(fm, folder, std::vector<std::string>{"NSURLIsDirectoryKey"}, ns::enumerationDefault,
                               "Error: ");
    if (!walker) return std::nullopt;
    return prunedFileIterator(walker, std::move(recurseInto), nullptr);
}

void forEachDirIn(const ns::FileManager& fm, const fs::path& folder, bool recursive,
                  const std::function<void(const fs::path&)>& onDir) {
    auto dirs = urlIteratorForDirsIn(fm, folder, recursive);
    if (!dirs) return;
    // The callback runs between two pulls, while the walk is still under way, so changes it makes
    // to the tree happen under a live walker.
    for (const auto& dir : *dirs) onDir(dir);
}

std::optional<std::vector<std::string>> filenamesIn(const ns::FileManager& fm, const fs::path& folder) {
    // Drains the walker at once instead of lazily, and makes no folder test. An empty folder gives
    // an empty list, which differs from none.
    Walker walker = makeWalker(fm, folder, std::nullopt, shallowOptions, "Error: ");
    if (!walker) return std::nullopt;
    std::vector<std::string> names;
    while (auto url = walker->nextObject()) names.push_back(url->filename().string());
    return names;
}

}  // namespace qm
