// A path description: a base folder from a fixed list plus path components below it, with
// a text form such as "$CACHES$/textures/fonts", turned into a file URL only when vended.
// Components never climb out of the base: when the URL is made a ".." piece takes back the
// piece before it but never climbs above the base (that is refused with a log line), so a
// description read from data always names a place below its base.
#pragma once

#include "foundation/FileManager.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace qm {

class Pascription {
public:
    class Base {
    public:
        enum class Kind {
            appGroup,
            bundle,
            home,
            desktop,
            documents,
            applicationSupport,
            applicationSupport_MainBundleIdentifier,
            caches,
            caches_MainBundleIdentifier,
            systemCurrentUserHome,
            temp,
            essentialLogFiles,
            testBundle_Resources,
            mainBundle_Resources,
            privateDocuments,
        };

        static Base appGroup(std::string identifier) { return Base(Kind::appGroup, std::move(identifier)); }
        static Base bundle(std::string identifier) { return Base(Kind::bundle, std::move(identifier)); }
        static Base home() { return Base(Kind::home); }
        static Base desktop() { return Base(Kind::desktop); }
        static Base documents() { return Base(Kind::documents); }
        static Base applicationSupport() { return Base(Kind::applicationSupport); }
        static Base applicationSupport_MainBundleIdentifier() { return Base(Kind::applicationSupport_MainBundleIdentifier); }
        static Base caches() { return Base(Kind::caches); }
        static Base caches_MainBundleIdentifier() { return Base(Kind::caches_MainBundleIdentifier); }
        static Base systemCurrentUserHome() { return Base(Kind::systemCurrentUserHome); }
        static Base temp() { return Base(Kind::temp); }
        static Base essentialLogFiles() { return Base(Kind::essentialLogFiles); }
        static Base testBundle_Resources() { return Base(Kind::testBundle_Resources); }
        static Base mainBundle_Resources() { return Base(Kind::mainBundle_Resources); }
        static Base privateDocuments() { return Base(Kind::privateDocuments); }

        Kind kind() const { return kind_; }
        // The app-group or bundle identifier; empty for the other cases.
        const std::string& identifier() const { return identifier_; }
        // The case name, with the identifier in parentheses and quotes where there is one.
        std::string description() const;

        bool operator==(const Base&) const = default;

    private:
        explicit Base(Kind kind, std::string identifier = {}) : kind_(kind), identifier_(std::move(identifier)) {}

        Kind kind_;
        std::string identifier_;
    };

    explicit Pascription(Base base) : base_(std::move(base)) {}
    // Empty components are dropped; the others are kept whole (not cut at "/").
    Pascription(Base base, const std::vector<std::string>& components);
    template <typename... S>
        requires(sizeof...(S) > 0 && (std::is_convertible_v<const S&, std::string_view> && ...))
    Pascription(Base base, const S&... components)
        : Pascription(std::move(base), std::vector<std::string>{std::string(std::string_view(components))...}) {}

    // The text form: every text cut at "/", empty pieces dropped, the first piece the base
    // token. A token outside the list stops the process.
    static Pascription fromComponents(const std::vector<std::string>& texts);
    template <typename... S>
        requires(sizeof...(S) > 0 && (std::is_convertible_v<const S&, std::string_view> && ...))
    static Pascription fromText(const S&... texts) {
        return fromComponents(std::vector<std::string>{std::string(std::string_view(texts))...});
    }
    // "$GROUP$" + identifier + "$".
    static Pascription group(const std::string& identifier);

    // The same base with the strings appended; every component of the result cut at "/".
    Pascription pascriptionByAppending(const std::vector<std::string>& strings) const;
    template <typename... S>
        requires(sizeof...(S) > 0 && (std::is_convertible_v<const S&, std::string_view> && ...))
    Pascription pascriptionByAppending(const S&... strings) const {
        return pascriptionByAppending(std::vector<std::string>{std::string(std::string_view(strings))...});
    }
    template <typename... S>
    Pascription append2(const S&... strings) const {
        return pascriptionByAppending(strings...);
    }

    // The file URL: the base folder with each component appended. Creating the folder (the
    // whole URL) only logs a failure; the URL comes back all the same.
    std::filesystem::path vendUrl(const ns::FileManager* fm, bool createDirIfNonExistant,
                                  bool markAsIsExcludedFromBackup) const;
    std::filesystem::path vendUrl(bool createDirIfNonExistant) const { return vendUrl(nullptr, createDirIfNonExistant, false); }

    // "QmPathDescription(" base " " count " components: " joined with "," ")".
    std::string description() const;

    const Base& base() const { return base_; }
    const std::vector<std::string>& components() const { return components_; }
    std::vector<std::string>& components() { return components_; }

    bool operator==(const Pascription&) const = default;

private:
    Base base_;
    std::vector<std::string> components_;
};

}  // namespace qm
