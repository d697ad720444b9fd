// Lazy walks over folder trees on the platform's directory walker. Each walk yields URLs
// (paths) one by one in the walker's order, pulling entries only when asked; none comes
// back when no walker can be made for the folder. A walker error prints its line and the
// walk goes on. Shallow walks see the folder's own entries only; recursive ones the whole
// tree, hidden entries included. An iterator uses the file manager it was made with, which
// must outlive it.
#pragma once

#include "foundation/FileManager.h"

#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// A type-erased iterator of URLs, usable with a range-for.
class UrlIterator {
public:
    explicit UrlIterator(std::function<std::optional<std::filesystem::path>()> step) : step_(std::move(step)) {}

    std::optional<std::filesystem::path> next() { return step_(); }

    class iterator {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = std::filesystem::path;
        using difference_type = std::ptrdiff_t;

        iterator() = default;
        explicit iterator(UrlIterator* owner) : owner_(owner) { ++*this; }
        const std::filesystem::path& operator*() const { return *current_; }
        iterator& operator++() {
            current_ = owner_ ? owner_->next() : std::nullopt;
            return *this;
        }
        bool operator==(std::default_sentinel_t) const { return !current_; }

    private:
        UrlIterator* owner_ = nullptr;
        std::optional<std::filesystem::path> current_;
    };

    iterator begin() { return iterator(this); }
    std::default_sentinel_t end() { return {}; }

private:
    std::function<std::optional<std::filesystem::path>()> step_;
};

// Folders only (tested with qmIsDirectory, so links to folders count).
std::optional<UrlIterator> urlIteratorForDirsIn(const ns::FileManager& fm, const std::filesystem::path& folder,
                                                bool recursive);

// Entries that are not folders whose extension, lower-cased, is one of the allowed ones
// lower-cased (every file when the list is empty).
std::optional<UrlIterator> urlIteratorForFiles(const ns::FileManager& fm, const std::filesystem::path& folder,
                                               const std::optional<std::vector<std::string>>& includingPropertiesForKeys,
                                               bool recursive, const std::vector<std::string>& allowedExtensions);

// As above, ending when a present limit, lowered by one before every step, reaches zero:
// a limit of N yields at most N − 1 files; zero or below never ends the walk early.
std::optional<UrlIterator> urlIteratorWithLimitForFilesIn(const ns::FileManager& fm,
                                                          const std::filesystem::path& folder, bool recursive,
                                                          const std::vector<std::string>& allowedExtensions,
                                                          std::optional<int> limit);

// The whole tree by the entries' own is-directory flag (a link is no folder). A folder is
// entered unless recurseInto answers false for it; a file is yielded unless includeFilenames
// answers false for its name. Either predicate may be empty.
std::optional<UrlIterator> urlIteratorForFiles(const ns::FileManager& fm, const std::filesystem::path& folder,
                                               std::function<bool(const std::filesystem::path&)> recurseInto,
                                               std::function<bool(const std::string&)> includeFilenames);
// The same with a folder predicate only (and the plain "Error: " line).
std::optional<UrlIterator> urlIteratorForFiles(const ns::FileManager& fm, const std::filesystem::path& folder,
                                               std::function<bool(const std::filesystem::path&)> recurseInto);

// Calls onDir with every folder of urlIteratorForDirsIn; nothing without a walker.
void forEachDirIn(const ns::FileManager& fm, const std::filesystem::path& folder, bool recursive,
                  const std::function<void(const std::filesystem::path&)>& onDir);

// The names of the folder's own entries, folders included, in walker order.
std::optional<std::vector<std::string>> filenamesIn(const ns::FileManager& fm, const std::filesystem::path& folder);

}  // namespace qm
