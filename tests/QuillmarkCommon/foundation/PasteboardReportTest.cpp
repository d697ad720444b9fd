/*
 * Checks the debug report on a pasteboard by its printed lines, which bvtest::printedLines
 * collects while a callable runs. The first two tests use plain TEST: one fills a named pasteboard
 * with raw bytes, the other checks the printed list of constants. The last one runs in the GTK
 * fixture, offers content on the display's clipboard and reads it back through
 * ns::Pasteboard::general(). It overwrites that clipboard as it goes and clears it at the end.
 */
#include "QuillmarkAll/foundation/NSPasteboard+Quillmark.h"

#include "GtkTesting.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <sstream>

namespace {

// The whole line has to be equal; hasPrefix below is for lines whose end is left open.
bool has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

bool hasPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
}

TEST(PasteboardReportTest, dataIsShortenedFromFourHundredBytesOn) {
    auto board = ns::Pasteboard::withName("blinkvista.test.report");
    // Starts from an empty board, so the count of two types below holds even if the name has been
    // used before.
    board->clearContents();
    // 399 and 400 bytes stand on the two sides of the limit. At 400 the wording changes to
    // "showing first 400 bytes", although that is still all of the data.
    board->setData(ns::Data(399, 7), "com.example.short");
    board->setData(ns::Data(400, 7), "com.example.long");
    const auto lines = bvtest::printedLines([&] { qm::printDebugInfoAboutTypes(*board, true); });
    // The lambda builds 32 copies of a character that takes several bytes, which the count
    // constructor of std::string can't do, as it repeats a single char.
    EXPECT_EQ(lines.front(), [] { std::string s; for (int i = 0; i < 32; ++i) s += "\U0001F4CB"; return s + "\\/"; }());
    EXPECT_TRUE(has(lines, "Found 1 items and 2 types."));
    EXPECT_TRUE(has(lines, "pasteboard.types are HIDDEN"));
    EXPECT_TRUE(hasPrefix(lines, "data = 399 bytes {length = 399, bytes = 0x0707"));
    EXPECT_TRUE(hasPrefix(lines, "data = 400 bytes, showing first 400 bytes: {length = 400,"));
    // Hidden types: the report ends after the rule with the closing line.
    ASSERT_GE(lines.size(), 2u);
    // size() is unsigned, so the check above has to come first: with fewer than two lines the
    // index would wrap round.
    EXPECT_EQ(lines[lines.size() - 2], std::string(22, '='));
    EXPECT_EQ(lines.back().substr(lines.back().size() - 2), "/\\");
}

TEST(PasteboardReportTest, theConstantsAreListed) {
    const auto lines = bvtest::printedLines(qm::qmPrintConstantValues);
    EXPECT_EQ(lines.front(), "Standard Pasteboard Names:");
    EXPECT_TRUE(has(lines, "kUTTypeFileURL = public.file-url"));
    EXPECT_TRUE(has(lines, "\t.fileNameType(forPathExtension: \"jpg\") = \"NSTypedFilenamesPboardType:jpg\""));
    EXPECT_TRUE(has(lines, "\t.string \"public.utf8-plain-text\""));
    EXPECT_TRUE(has(lines, "NSGeneralPboard = \"Apple CFPasteboard general\""));
    EXPECT_TRUE(has(lines, "NSFilenamesPboardType = \"public.file-url\""));
    // The terms add up to 59 lines. A constant added or dropped fails here even when the lines
    // checked above are all present.
    EXPECT_EQ(lines.size(), 1u + 2 + 2 + 2 + 17 + 1 + 5 + 1 + 14 + 1 + 13);
}

// Adds nothing to the GTK fixture but a suite name of its own.
class ClipboardReportTest : public gtktest::GtkTest {};

TEST_F(ClipboardReportTest, textAndAPictureOnTheClipboardShowAndADynamicTypeIsOnlyCounted) {
    // As another program would offer them: plain text, a PNG and a type of its own.
    const std::string text = "Blink Vista";
    // These are only the eight signature bytes that open a PNG, not a picture that could be
    // decoded. That is enough, as the report is checked for its bytes.
    const ns::Data png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    GdkContentProvider* parts[] = {
        gdk_content_provider_new_for_bytes("text/plain;charset=utf-8", g_bytes_new(text.data(), text.size())),
        gdk_content_provider_new_for_bytes("image/png", g_bytes_new(png.data(), png.size())),
        gdk_content_provider_new_for_bytes("application/x-blinkvista-probe", g_bytes_new("x", 1)),
    };
    // The union takes over the three providers, so it alone is released below; the clipboard holds
    // its own reference.
    GdkContentProvider* content = gdk_content_provider_new_union(parts, 3);
    gdk_clipboard_set_content(gdk_display_get_clipboard(gdk_display_get_default()), content);
    g_object_unref(content);

    const auto board = ns::Pasteboard::general();
    const auto types = board->types();
    ASSERT_TRUE(types);
    // The type made up for this test is expected under a name that starts with "dyn.".
    const auto dyn = std::find_if(types->begin(), types->end(), [](const std::string& t) { return t.rfind("dyn.", 0) == 0; });
    ASSERT_NE(dyn, types->end());
    // The report numbers the types by position, so the index is needed to build the expected
    // lines.
    const auto dynIndex = dyn - types->begin();
    EXPECT_EQ(board->stringForType(ns::PasteboardType::string), text);

    const auto lines = bvtest::printedLines([&] { qm::printDebugInfoAboutTypes(*board, false); });
    EXPECT_TRUE(has(lines, "String >>Optional(\"Blink Vista\")<<"));
    EXPECT_TRUE(has(lines, "string = Blink Vista"));
    EXPECT_TRUE(hasPrefix(lines, "data = 8 bytes {length = 8, bytes = 0x89504e470d0a1a0a}"));
    EXPECT_TRUE(has(lines, "Not yet figured out"));  // the PNG's section
    EXPECT_TRUE(has(lines, std::to_string(dynIndex) + ": " + *dyn));  // counted among the types
    // A section of the report would open with this line. The dynamic type must have none, though
    // it stands in the list of types.
    for (const auto& line : lines) EXPECT_NE(line, "--> " + std::to_string(dynIndex) + ":" + *dyn + ":");

    // Our own writes reach the clipboard too.
    board->clearContents();
    board->setString("again", ns::PasteboardType::string);
    EXPECT_EQ(board->stringForType(ns::PasteboardType::string), "again");
    board->clearContents();
}

}  // namespace
