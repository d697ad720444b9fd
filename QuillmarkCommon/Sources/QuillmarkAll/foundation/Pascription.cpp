/*
 * Turns a symbolic path, a base such as the home or caches folder plus a list of components, into
 * a real file-system path. A description is built from a Base directly or parsed from text whose
 * first piece is a "$...$" token. Appending yields a new description and leaves the old one alone.
 * Nothing is looked up on disk until vendUrl, which resolves the base through the file manager or
 * the bundles, adds the components and, if asked, creates the folder. An unknown token or a
 * missing app group container ends in qm::fatal, whereas a missing user folder or bundle is logged
 * and replaced by a fallback.
 */
#include "QuillmarkAll/foundation/Pascription.h"

#include "QuillmarkAll/foundation/FileDiagnostics.h"
#include "QuillmarkAll/foundation/FileManagerUtilities.h"
#include "QuillmarkAll/foundation/URL+Quillmark.h"
#include "foundation/Bundle.h"
#include "foundation/Fatal.h"
#include "foundation/OSLog.h"

#include <fstream>

namespace qm {

namespace fs = std::filesystem;
using Kind = Pascription::Base::Kind;

namespace {

// Built on first use, so it does not depend on the order in which static objects are set up.
const oslog::Logger& logger() {
    static const oslog::Logger l("eu.quillmark.common", "Pascription");
    return l;
}

// There is no default case, so a compiler that checks enum switches can point out a Kind that was
// left out. The last return serves values outside the enum.
const char* caseName(Kind kind) {
    switch (kind) {
        case Kind::appGroup: return "appGroup";
        case Kind::bundle: return "bundle";
        case Kind::home: return "home";
        case Kind::desktop: return "desktop";
        case Kind::documents: return "documents";
        case Kind::applicationSupport: return "applicationSupport";
        case Kind::applicationSupport_MainBundleIdentifier: return "applicationSupport_MainBundleIdentifier";
        case Kind::caches: return "caches";
        case Kind::caches_MainBundleIdentifier: return "caches_MainBundleIdentifier";
        case Kind::systemCurrentUserHome: return "systemCurrentUserHome";
        case Kind::temp: return "temp";
        case Kind::essentialLogFiles: return "essentialLogFiles";
        case Kind::testBundle_Resources: return "testBundle_Resources";
        case Kind::mainBundle_Resources: return "mainBundle_Resources";
        case Kind::privateDocuments: return "privateDocuments";
    }
    return "unknown";
}

// Empty pieces are dropped, so leading, trailing and doubled slashes do not matter: "a//b/" gives
// "a" and "b", and "" or "/" gives nothing.
std::vector<std::string> cutAtSlashes(const std::vector<std::string>& texts) {
    std::vector<std::string> pieces;
    for (const auto& text : texts) {
        std::size_t start = 0;
        while (start <= text.size()) {
            std::size_t end = text.find('/', start);
            if (end == std::string::npos) end = text.size();
            if (end > start) pieces.push_back(text.substr(start, end - start));
            start = end + 1;
        }
    }
    return pieces;
}

// Tokens must match exactly, including case. Some kinds, such as bundle and privateDocuments, have
// no token and can be reached only through their Base. The function ends without a return after
// qm::fatal, which must therefore not come back.
Pascription::Base parseBaseString(const std::string& token) {
    using B = Pascription::Base;
    if (token == "$HD$" || token == "$HOME$") return B::home();
    if (token == "$DESKTOP$") return B::desktop();
    if (token == "$DOCUMENTS$") return B::documents();
    if (token == "$AS$" || token == "$APPLICATION_SUPPORT$") return B::applicationSupport();
    if (token == "$ASMBI$") return B::applicationSupport_MainBundleIdentifier();
    if (token == "$CACHES$") return B::caches();
    if (token == "$CACHESMBI$") return B::caches_MainBundleIdentifier();
    if (token == "$xHD$") return B::systemCurrentUserHome();
    if (token == "$TEMP$") return B::temp();
    if (token == "$TBRD$") return B::testBundle_Resources();
    if (token == "$MBRD$") return B::mainBundle_Resources();
    // "$GROUP$" alone has no room for the closing "$" of its own: it is no token.
    static constexpr std::string_view group = "$GROUP$";
    // The identifier is what lies between the token's start and the closing "$": "$GROUP$abc$" has
    // 11 characters, so 11 - 7 - 1 = 3 are taken from position 7, giving "abc".
    if (token.size() > group.size() && token.starts_with(group) && token.ends_with('$'))
        return B::appGroup(token.substr(group.size(), token.size() - group.size() - 1));
    qm::fatal("Unkonw RootDirDescription: " + token);
}

// With several folders the first one counts. With none, the home folder is returned, so callers
// that append a name to the result then work directly below home.
fs::path firstUserFolder(const ns::FileManager& fm, ns::SearchPathDirectory directory) {
    auto folders = fm.urls(directory, ns::SearchPathDomainMask::user);
    if (folders.empty()) {
        logger().error("\u2622\uFE0F No user folder of kind %ld; using the home folder", static_cast<long>(directory));
        return fm.homeDirectoryForCurrentUser();
    }
    return folders.front();
}

// Without an identifier in the main bundle's manifest the program's name stands in.
std::string mainBundleIdentifier() {
    // An empty identifier counts as missing. The result is never empty, because the fixed name
    // steps in when the program's name is empty too; an empty one would leave the caller without a
    // folder of its own.
    if (auto identifier = ns::Bundle::main()->bundleIdentifier(); identifier && !identifier->empty()) return *identifier;
    const std::string name = ns::executablePath().filename().string();
    return name.empty() ? std::string("blinkvista") : name;
}

// An unknown identifier leads to the main bundle's resources and an error in the log, not to a
// stop.
fs::path bundleResources(const std::string& identifier) {
    auto bundle = ns::Bundle::withIdentifier(identifier);
    if (!bundle) {
        // Bundles are registered when first opened: open the main one and ask again.
        auto main = ns::Bundle::main();
        bundle = ns::Bundle::withIdentifier(identifier);
        if (!bundle) {
            logger().error("\u2622\uFE0F No bundle with the identifier \"%{public}s\"; using the main bundle's resources",
                           identifier);
            bundle = main;
        }
    }
    return bundle->resourcePath();
}

fs::path testBundleResources() {
    // The main bundle is the only loaded bundle on this platform.
    auto main = ns::Bundle::main();
    const auto identifier = main->bundleIdentifier();
    // A main bundle counts as a test bundle when its identifier contains "UnitTests" anywhere;
    // otherwise the program stops.
    if (identifier && identifier->find("UnitTests") != std::string::npos) return main->resourcePath();
    qm::fatal("Cannot find testBundle! [\"" + identifier.value_or("") + "\"]");
}

// The first three "/"-separated pieces of the home path: /Users/name of a sandboxed
// /Users/name/Library/Containers/x/Data. Shorter home paths stay as they are.
fs::path systemCurrentUserHome(const ns::FileManager& fm) {
    const std::string home = fm.homeDirectoryForCurrentUser().string();
    // In /Users/name/Library the slashes are at 0, 6 and 11. The loop stops at the third with at =
    // 11, and the first 11 characters are /Users/name.
    std::size_t pieces = 0, at = 0;
    for (; at < home.size(); ++at) {
        if (home[at] == '/' && ++pieces == 3) break;
    }
    if (pieces < 3 && at == home.size()) return home;
    return home.substr(0, at);
}

// The kinds that end in MainBundleIdentifier add the program's own folder name below the shared
// folder. No folder is created here; that is left to vendUrl.
fs::path urlFromBase(const Pascription::Base& base, const ns::FileManager& fm) {
    switch (base.kind()) {
        case Kind::appGroup: {
            auto container = fm.containerURL(base.identifier());
            // There is no fallback for a group container: another folder would silently separate
            // this program's files from those of the group.
            if (!container)
                qm::fatal("Can't get containerURLForSecurityApplicationGroupIdentifier(\"" + base.identifier() + "\")");
            return *container;
        }
        case Kind::bundle: return bundleResources(base.identifier());
        case Kind::home: return fm.homeDirectoryForCurrentUser();
        case Kind::desktop: return firstUserFolder(fm, ns::SearchPathDirectory::desktop);
        case Kind::documents: return firstUserFolder(fm, ns::SearchPathDirectory::documents);
        case Kind::applicationSupport: return firstUserFolder(fm, ns::SearchPathDirectory::applicationSupport);
        case Kind::applicationSupport_MainBundleIdentifier:
            return appendingContainedComponents(firstUserFolder(fm, ns::SearchPathDirectory::applicationSupport),
                                                mainBundleIdentifier());
        case Kind::caches: return firstUserFolder(fm, ns::SearchPathDirectory::caches);
        case Kind::caches_MainBundleIdentifier:
            return appendingContainedComponents(firstUserFolder(fm, ns::SearchPathDirectory::caches),
                                                mainBundleIdentifier());
        case Kind::systemCurrentUserHome: return systemCurrentUserHome(fm);
        case Kind::temp: return fm.temporaryDirectory();
        case Kind::essentialLogFiles:
            return firstUserFolder(fm, ns::SearchPathDirectory::applicationSupport) / "essentialLogs";
        case Kind::testBundle_Resources: return testBundleResources();
        case Kind::mainBundle_Resources: return ns::Bundle::main()->resourcePath();
        case Kind::privateDocuments: return firstUserFolder(fm, ns::SearchPathDirectory::library) / "PrivateDocuments";
    }
    qm::fatal("unknown path description base");
}

}  // namespace

// The identifier is shown for the two kinds that urlFromBase resolves with it, as in bundle("x");
// other kinds print their bare name.
std::string Pascription::Base::description() const {
    if (kind_ == Kind::appGroup || kind_ == Kind::bundle) return std::string(caseName(kind_)) + "(\"" + identifier_ + "\")";
    return caseName(kind_);
}

// Empty components are dropped but slashes are not cut here: "a/b" stays one component until
// pascriptionByAppending splits it.
Pascription::Pascription(Base base, const std::vector<std::string>& components) : base_(std::move(base)) {
    for (const auto& c : components)
        if (!c.empty()) components_.push_back(c);
}

// All texts are cut at slashes first, and the very first piece must be the base token:
// "$HOME$/a//b" gives home with "a" and "b". A token therefore must not contain a slash itself.
// Input without any piece is fatal.
Pascription Pascription::fromComponents(const std::vector<std::string>& texts) {
    auto pieces = cutAtSlashes(texts);
    if (pieces.empty()) qm::fatal("Unkonw RootDirDescription: ");
    Pascription result(parseBaseString(pieces.front()));
    result.components_.assign(pieces.begin() + 1, pieces.end());
    return result;
}

// Builds the token text and has it parsed, so a group made here follows the same rules as one read
// from text.
Pascription Pascription::group(const std::string& identifier) { return fromText("$GROUP$" + identifier + "$"); }

Pascription Pascription::pascriptionByAppending(const std::vector<std::string>& strings) const {
    std::vector<std::string> all = components_;
    all.insert(all.end(), strings.begin(), strings.end());
    Pascription result(base_);
    // Old and new components are cut together, so the result holds neither slashes nor empty
    // pieces, even if this description's own components did.
    result.components_ = cutAtSlashes(all);
    return result;
}

// A null fm means the shared manager from Fm(). The path is returned whether or not the folder
// exists or could be created, so a caller that needs the folder must check for it.
fs::path Pascription::vendUrl(const ns::FileManager* fm, bool createDirIfNonExistant,
                              bool markAsIsExcludedFromBackup) const {
    const ns::FileManager& manager = fm ? *fm : Fm();
    const fs::path url = appendingContainedComponents(urlFromBase(base_, manager), components_);
    if (createDirIfNonExistant) {
        // Only ns::FileError is caught and logged here; other exceptions reach the caller.
        try {
            manager.createDirectory(url, true);
        } catch (const ns::FileError& error) {
            filediag::importantLog("Couldn't create dir " + url.string() + ": " + error.localizedDescription());
        }
    }
    // Comes after the creation because the mark is set on an existing item. The outcome is dropped
    // on purpose, so a failure to mark does not keep the caller from getting the path.
    if (markAsIsExcludedFromBackup) (void)addIsExcludedFromBackupResourceValue(ns::URL::fileURL(url, true), &manager);
    return url;
}

// For home with the components a and b this gives "QmPathDescription(home 2 components: a,b)". It
// is meant for reading; fromComponents does not take it back.
std::string Pascription::description() const {
    std::string joined;
    for (std::size_t i = 0; i < components_.size(); ++i) {
        if (i) joined += ",";
        joined += components_[i];
    }
    return "QmPathDescription(" + base_.description() + " " + std::to_string(components_.size()) +
           " components: " + joined + ")";
}

}  // namespace qm
