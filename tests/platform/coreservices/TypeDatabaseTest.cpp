/*
 * Checks the table of declared types for consistency, the identifiers made up for unknown tags,
 * and the table's agreement with the MIME database of the system. The lookups go from a tag, such
 * as an extension, to an identifier and from there back to tags.
 */
#include "coreservices/TypeDatabase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace {

TEST(TypeDatabaseTest, everyParentIsDeclaredAndNoTypeConformsInACircle) {
    std::set<std::string> declared;
    // Collects all identifiers before any parent is looked up, so a type may name a parent
    // declared after it. A failed insert means that an identifier is declared twice.
    for (const auto& t : cs::declaredTypes()) EXPECT_TRUE(declared.insert(t.identifier).second) << t.identifier;
    for (const auto& t : cs::declaredTypes()) {
        for (const auto& p : t.conformsTo) {
            EXPECT_TRUE(declared.count(p)) << t.identifier << " -> " << p;
            // Asking from parent to child finds longer circles too: if A names B and B reaches A
            // through C, B conforms to A.
            EXPECT_FALSE(cs::UTTypeConformsTo(p, t.identifier)) << t.identifier << " <-> " << p;
        }
        // These two are the roots, which the other types must reach.
        if (t.identifier != "public.item" && t.identifier != "public.content") {
            EXPECT_TRUE(cs::UTTypeConformsTo(t.identifier, "public.item") ||
                        cs::UTTypeConformsTo(t.identifier, "public.content"))
                << t.identifier;
        }
    }
}

TEST(TypeDatabaseTest, dynamicIdentifiersSurviveOddTags) {
    for (const char* tag : {"", "a:b=c%d", "ünïcode", "x y"}) {
        SCOPED_TRACE(tag);
        // No declared type has such a MIME type, so the result is a dynamic identifier that
        // carries the tag itself. The tag must come back unchanged, and only for the class it was
        // made with.
        const auto id = cs::UTTypeCreatePreferredIdentifierForTag(cs::kUTTagClassMIMEType, tag, std::nullopt);
        EXPECT_TRUE(cs::UTTypeIsDynamic(id));
        EXPECT_EQ(cs::UTTypeCopyPreferredTagWithClass(id, cs::kUTTagClassMIMEType), tag);
        EXPECT_FALSE(cs::UTTypeCopyPreferredTagWithClass(id, cs::kUTTagClassFilenameExtension));
    }
    // Malformed dynamic identifiers give no tag and conform to nothing.
    EXPECT_FALSE(cs::UTTypeCopyPreferredTagWithClass("dyn.a!!", cs::kUTTagClassMIMEType));
    EXPECT_FALSE(cs::UTTypeConformsTo("dyn.zzz", "public.data"));
}

// Debian's shared-mime-info, where it is installed, agrees on the common types.
TEST(TypeDatabaseTest, commonExtensionsAgreeWithSharedMimeInfo) {
    const std::filesystem::path globs = "/usr/share/mime/globs2";
    if (!std::filesystem::exists(globs)) GTEST_SKIP() << "no shared-mime-info";
    std::multimap<std::string, std::string> byExtension;
    std::ifstream in(globs);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        std::string weight, mime, glob;
        // A line has the form weight:type:glob, as in 50:image/png:*.png; lines with fewer fields
        // are skipped.
        if (!std::getline(fields, weight, ':') || !std::getline(fields, mime, ':') || !std::getline(fields, glob, ':'))
            continue;
        // Keeps only globs that begin with "*." and stores what follows, so *.png is filed under
        // png. An extension may have several types, hence the multimap.
        if (glob.rfind("*.", 0) == 0) byExtension.emplace(glob.substr(2), mime);
    }
    for (const char* ext : {"png", "jpg", "gif", "pdf", "html", "json", "zip", "mp3", "csv", "svg", "tiff", "rtf"}) {
        SCOPED_TRACE(ext);
        const auto id = cs::UTTypeCreatePreferredIdentifierForTag(cs::kUTTagClassFilenameExtension, ext, std::nullopt);
        ASSERT_FALSE(cs::UTTypeIsDynamic(id));
        const auto ours = cs::UTTypeCopyAllTagsWithClass(id, cs::kUTTagClassMIMEType);
        // One shared MIME type is enough, as either side may list further ones for the extension.
        bool agrees = false;
        for (auto [it, end] = byExtension.equal_range(ext); it != end; ++it)
            agrees = agrees || std::find(ours.begin(), ours.end(), it->second) != ours.end();
        EXPECT_TRUE(agrees);
    }
}

}  // namespace
