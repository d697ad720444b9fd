/*
 * Checks range helpers that count UTF-16 units over UTF-8 strings, and path helpers that edit
 * names and extensions. The name-editing table runs each path through three editors, and the last
 * test pins the path primitives in text::path.
 */
#include "QuillmarkAll/text/NSString+Quillmark.h"

#include "text/PathString.h"

#include <gtest/gtest.h>

TEST(NSStringTest, rangesCountUtf16Units) {
    EXPECT_EQ(qm::fullNsRange(""), (qm::NsRange{0, 0}));
    // Four UTF-8 bytes form one character outside the basic plane, hence a surrogate pair of two
    // units; é below has two bytes but one unit.
    EXPECT_EQ(qm::fullNsRange("\xF0\x9F\x98\x80"), (qm::NsRange{0, 2}));
    EXPECT_EQ(qm::fullNsRange("\xC3\xA9"), (qm::NsRange{0, 1}));
    EXPECT_EQ(qm::rangeStartingAt("abc", 1), (qm::NsRange{1, 2}));
    EXPECT_EQ(qm::rangeStartingAt("abc", 3), (qm::NsRange{3, 0}));
    EXPECT_EQ(qm::rangeStartingAt("abc", 9), (qm::NsRange{3, 0}));  // past the end: empty at the end
}

TEST(NSStringTest, editsTheName) {
    struct Case { const char* path; std::string suffixed, lowered, png; };
    // A dot starts an extension only inside the last component and not at its beginning. So
    // "/a.b/c" and "/.profile" have none and take the suffix at the very end, while "" and "/"
    // have no name to edit and come back unchanged.
    const Case cases[] = {
        {"/data/photo.JPG", "/data/photo_2.JPG", "/data/photo.jpg", "/data/photo.png"},
        {"photo.JPG", "photo_2.JPG", "photo.jpg", "photo.png"},
        {"/data/Photo", "/data/Photo_2", "/data/Photo", "/data/Photo.png"},
        {"/a.b/c", "/a.b/c_2", "/a.b/c", "/a.b/c.png"},
        {"/.profile", "/.profile_2", "/.profile", "/.profile.png"},
        {"", "", "", ""},
        {"/", "/", "/", "/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(qm::qmAppendSuffixAtEndOfNameAndBeforeExtension(c.path, "_2"), c.suffixed) << c.path;
        EXPECT_EQ(qm::qmStringWithLowercasedExtension(c.path), c.lowered) << c.path;
        EXPECT_EQ(qm::qmStringByReplacingPathExtension(c.path, "png"), c.png) << c.path;
    }
    EXPECT_EQ(qm::qmAppendSuffixAtEndOfNameAndBeforeExtension("/a.b/c.txt", "-x"), "/a.b/c-x.txt");
}

TEST(NSStringTest, followsThePlatformPathRules) {
    namespace p = text::path;
    EXPECT_EQ(p::lastPathComponent("/tmp/a.png/"), "a.png");
    EXPECT_EQ(p::lastPathComponent("/"), "/");
    EXPECT_EQ(p::pathExtension("/tmp/a.tar.gz"), "gz");
    EXPECT_EQ(p::pathExtension("/tmp.d/a"), "");
    EXPECT_EQ(p::deletingLastPathComponent("/tmp"), "/");
    EXPECT_EQ(p::deletingLastPathComponent("a"), "");
    EXPECT_EQ(p::deletingPathExtension("/x.d/a"), "/x.d/a");
    // An empty path or an extension with a leading dot gives no result at all, not an unchanged
    // path.
    EXPECT_EQ(p::appendingPathExtension("", "a"), std::nullopt);
    EXPECT_EQ(p::appendingPathExtension("a", ".b"), std::nullopt);
    EXPECT_EQ(p::appendingPathComponent("/", "a"), "/a");
    EXPECT_EQ(p::appendingPathComponent("/x//", "/a/"), "/x/a");
}
