/*
 * Checks Pascription, a value made of a base folder and a list of components, which vendUrl turns
 * into a path. The tests follow that route: text such as "$CACHES$/a" is parsed, components are
 * appended, and the location is vended, with the folder made on request. Some tests read HOME and
 * XDG variables of the process, so these have to be set beforehand; others pass a FileManager with
 * an environment of its own. An unknown token or a group without a container ends the process,
 * while a component that would climb above the base is refused and logged.
 */
#include "QuillmarkAll/foundation/Pascription.h"

#include "foundation/OSLog.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;
using qm::Pascription;
using Base = qm::Pascription::Base;

TEST(PascriptionTest, parsesTheTextForm) {
    struct Case {
        std::vector<std::string> texts;
        Base base;
        std::vector<std::string> components;
    };
    // The text is cut at slashes, and empty parts from leading, doubled or trailing ones drop out.
    // The first part left must be the token, and the rest become components, so
    // "/$CACHES$//textures/fonts/" equals the plain form. A group's name stands between the second
    // and third dollar sign and may be empty. $HD$ means the same base as $HOME$, and $AS$ the
    // same as $APPLICATION_SUPPORT$.
    const Case cases[] = {
        {{"$CACHES$/textures/fonts"}, Base::caches(), {"textures", "fonts"}},
        {{"/$CACHES$//textures/fonts/"}, Base::caches(), {"textures", "fonts"}},
        {{"$CACHES$/textures", "fonts"}, Base::caches(), {"textures", "fonts"}},
        {{"$HOME$/a//b/"}, Base::home(), {"a", "b"}},
        {{"$HD$"}, Base::home(), {}},
        {{"$GROUP$group.x$/data"}, Base::appGroup("group.x"), {"data"}},
        {{"$GROUP$$"}, Base::appGroup(""), {}},
        {{"$xHD$"}, Base::systemCurrentUserHome(), {}},
        {{"$DESKTOP$", "shots"}, Base::desktop(), {"shots"}},
        {{"$DOCUMENTS$"}, Base::documents(), {}},
        {{"$AS$"}, Base::applicationSupport(), {}},
        {{"$APPLICATION_SUPPORT$"}, Base::applicationSupport(), {}},
        {{"$ASMBI$"}, Base::applicationSupport_MainBundleIdentifier(), {}},
        {{"$CACHESMBI$"}, Base::caches_MainBundleIdentifier(), {}},
        {{"$TEMP$"}, Base::temp(), {}},
        {{"$TBRD$"}, Base::testBundle_Resources(), {}},
        {{"$MBRD$/x"}, Base::mainBundle_Resources(), {"x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.texts.front());
        const auto p = Pascription::fromComponents(c.texts);
        EXPECT_EQ(p.base(), c.base);
        EXPECT_EQ(p.components(), c.components);
    }
    // Equality covers the base, the value it carries and the components.
    EXPECT_EQ(Pascription::group("group.x"), Pascription(Base::appGroup("group.x")));
    EXPECT_EQ(Pascription::fromText("$CACHES$/a", "b"), Pascription(Base::caches(), "a", "b"));
}

TEST(PascriptionTest, stopsOnUnknownTokens) {
    // Tokens are matched with regard to case.
    EXPECT_DEATH(Pascription::fromText("$Caches$"), "Unkonw RootDirDescription: \\$Caches\\$");
    // EXPECT_DEATH takes a regular expression, so the dollar signs are escaped; a bare one would
    // stand for the end of a line.
    EXPECT_DEATH(Pascription::fromText("$hd$/a"), "Unkonw RootDirDescription: \\$hd\\$");
    // The dollar sign that closes the group's name is missing. "$GROUP$$", with an empty name, is
    // accepted above.
    EXPECT_DEATH(Pascription::fromText("$GROUP$"), "Unkonw RootDirDescription: \\$GROUP\\$");
    // Slashes alone leave no part that could be a token.
    EXPECT_DEATH(Pascription::fromText("//"), "Unkonw RootDirDescription: ");
}

TEST(PascriptionTest, buildsAndAppendsComponents) {
    // Empty components are dropped wherever they stand.
    EXPECT_EQ(Pascription(Base::caches(), "", "a", "").components(), std::vector<std::string>{"a"});
    // The initializers keep a component with a slash whole...
    EXPECT_EQ(Pascription(Base::home(), "Downloads/Apple Color Emoji.ttc").components(),
              std::vector<std::string>{"Downloads/Apple Color Emoji.ttc"});
    // ...while appending cuts every component.
    const Pascription a(Base::caches(), "a");
    // Appending gives a new value and leaves a as it was, so the next line starts from the single
    // "a" again.
    EXPECT_EQ(a.pascriptionByAppending("x/y").components(), (std::vector<std::string>{"a", "x", "y"}));
    EXPECT_EQ(a.append2("p", "q/r").components(), (std::vector<std::string>{"a", "p", "q", "r"}));
    EXPECT_EQ(a.pascriptionByAppending("x").base(), Base::caches());
}

TEST(PascriptionTest, describesItself) {
    // The text begins with QmPathDescription, not with the class name. A base that carries a value
    // shows it in quotes, and the number counts the components.
    EXPECT_EQ(Pascription(Base::caches(), "a", "b").description(), "QmPathDescription(caches 2 components: a,b)");
    EXPECT_EQ(Pascription(Base::appGroup("g")).description(), "QmPathDescription(appGroup(\"g\") 0 components: )");
    EXPECT_EQ(Pascription(Base::bundle("eu.x")).description(), "QmPathDescription(bundle(\"eu.x\") 0 components: )");
}

TEST(PascriptionTest, vendsUrlsBelowTheBases) {
    // Both variables must be set before this test runs: getenv gives null for a missing one, and a
    // path can't be built from null.
    const fs::path home = std::getenv("HOME");
    const fs::path caches = std::getenv("XDG_CACHE_HOME");

    // The flag after the file manager asks for the folder to be made. With false only the path is
    // worked out, and the check below finds nothing on disk.
    const auto font = Pascription(Base::home(), "Downloads/Apple Color Emoji.ttc").vendUrl(nullptr, false, false);
    EXPECT_EQ(font, home / "Downloads" / "Apple Color Emoji.ttc");
    EXPECT_FALSE(fs::exists(font));

    // The saver's texture cache folder.
    const auto cache = Pascription(Base::caches(), "eu.blinkvista.Blinkvista").vendUrl(true);
    EXPECT_EQ(cache, caches / "eu.blinkvista.Blinkvista");
    EXPECT_TRUE(fs::is_directory(cache));

    testing::internal::CaptureStdout();
    Pascription(Base::caches(), "eu.blinkvista.Blinkvista").vendUrl(true);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "an existing folder is no failure";

    // This base brings a folder name of its own, so the path goes below the data folder although
    // no component is given.
    EXPECT_EQ(Pascription(Base::essentialLogFiles()).vendUrl(false),
              fs::path(std::getenv("XDG_DATA_HOME")) / "essentialLogs");
    EXPECT_EQ(Pascription(Base::privateDocuments(), "logs").vendUrl(false),
              fs::path(std::getenv("XDG_DATA_HOME")) / "PrivateDocuments" / "logs");
    EXPECT_EQ(Pascription(Base::desktop()).vendUrl(false), fs::path(std::getenv("XDG_DESKTOP_DIR")));
}

TEST(PascriptionTest, neverLeavesItsBase) {
    const fs::path caches = std::getenv("XDG_CACHE_HOME");
    // Opened before the loop, so that refusals from the cases below are caught.
    oslog::Capture capture;
    struct Case {
        const char* text;
        fs::path expected;
    };
    // A ".." takes back one component, but never the base. In "a/../../../b" the first removes a,
    // the other two are refused, and b is left. In "../../etc/passwd" both are refused, and the
    // rest lands below the caches folder.
    const Case cases[] = {
        {"$CACHES$/../../etc/passwd", caches / "etc" / "passwd"},
        {"$CACHES$/a/../b", caches / "b"},
        {"$CACHES$/a/../../../b", caches / "b"},
        {"$CACHES$/./a", caches / "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Pascription::fromText(c.text).vendUrl(false), c.expected);
    }
    // Checked once for the whole loop, so a match doesn't tell which case wrote it.
    EXPECT_TRUE(capture.contains("Refused the path component"));
    // A component given whole is checked the same way.
    EXPECT_EQ(Pascription(Base::caches(), "../x").vendUrl(false), caches / "x");
}

TEST(PascriptionTest, logsAFolderThatCannotBeMade) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "plain", "x");
    // The manager gets its own HOME, so the base resolves to the temporary folder and the
    // process's environment stays as it is.
    ns::FileManager fm(ns::FileManager::Environment{{"HOME", dir.path().string()}});
    testing::internal::CaptureStdout();
    // plain is a file, so plain/sub can't be made. The path is still returned, so a caller can't
    // tell from the result that the folder is missing.
    const auto url = Pascription(Base::home(), "plain", "sub").vendUrl(&fm, true, false);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(url, dir / "plain" / "sub");
    EXPECT_EQ(out.rfind("\U0001F4DB IMPORTANT!! \U0001F4DB = Couldn't create dir " + url.string() + ": ", 0), 0u) << out;
}

TEST(PascriptionTest, resolvesTheHomeBasedCases) {
    struct Case {
        const char* home;
        fs::path expected;
    };
    // A home inside an app container is cut back to what stands before /Library/Containers; other
    // homes pass unchanged.
    const Case cases[] = {
        {"/Users/name/Library/Containers/x/Data", "/Users/name"},
        {"/home/ann", "/home/ann"},
        {"/root", "/root"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.home);
        ns::FileManager fm(ns::FileManager::Environment{{"HOME", c.home}});
        EXPECT_EQ(Pascription(Base::systemCurrentUserHome()).vendUrl(&fm, false, false), c.expected);
    }
    ns::FileManager fm(ns::FileManager::Environment{{"HOME", "/home/ann"}, {"TMPDIR", "/var/tmp"}});
    EXPECT_EQ(Pascription(Base::temp(), "t").vendUrl(&fm, false, false), fs::path("/var/tmp/t"));
    // This environment has no XDG_DATA_HOME, so the group's folder falls back to .local/share
    // below HOME.
    EXPECT_EQ(Pascription::group("group.x").pascriptionByAppending("data").vendUrl(&fm, false, false),
              fs::path("/home/ann/.local/share/group.x/data"));
}

TEST(PascriptionTest, stopsWithoutAnAppGroupContainer) {
    // The name ".." would lead to a parent folder, so it gets no container, and the process ends
    // instead of going on with some other path.
    EXPECT_DEATH(Pascription(Base::appGroup("..")).vendUrl(false),
                 "Can't get containerURLForSecurityApplicationGroupIdentifier\\(\"\\.\\.\"\\)");
}

TEST(PascriptionTest, tagsFoldersExcludedFromBackup) {
    const auto url = Pascription(Base::caches(), "tagged").vendUrl(nullptr, true, true);
    // The file has to begin with exactly this line, by which backup tools recognise a cache
    // folder; text may follow it.
    EXPECT_EQ(bvtest::readFile(url / "CACHEDIR.TAG").rfind("Signature: 8a477f597d28d172789f06886806bc55\n", 0), 0u);
}
