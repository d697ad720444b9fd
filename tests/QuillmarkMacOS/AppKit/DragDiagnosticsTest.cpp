/*
 * Checks the text forms of drag operations and of a dragging info. Flags come out in a fixed
 * order, and the dump adds lines for each item.
 */
#include "QuillmarkMacOS/AppKit/NSDragOperation+Quillmark.h"

#include <gtest/gtest.h>

namespace {

namespace D = ns::DragOperation;

TEST(DragDiagnosticsTest, operationsNameTheirFlags) {
    using V = std::vector<std::string>;
    EXPECT_EQ(qmmac::qmRender(D::copy | D::move), (V{".copy", ".move"}));
    EXPECT_EQ(qmmac::qmRender(0), V{".none"});
    // Bit 64 belongs to no named operation, so it reads like an empty mask.
    EXPECT_EQ(qmmac::qmRender(64), V{".none"});
    EXPECT_EQ(qmmac::qmRender(D::every), (V{".copy", ".link", ".generic", ".private", ".move", ".delete", ".every"}));
    testing::internal::CaptureStdout();
    // Copy prints first although delete is written first here.
    qmmac::qmDebugPrint(D::delete_ | D::copy);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[.copy,.delete]\n");
}

TEST(DragDiagnosticsTest, theDumpShowsTheSourceAndAFileUrlOnlyForFiles) {
    ns::DraggingInfo info;
    info.draggingSequenceNumber = 4;
    info.numberOfValidItemsForDrop = 2;
    info.items.push_back(std::make_shared<ns::DraggingItem>(ns::SecureCodingItem(*ns::URL::from("https://blinkvista.eu/"))));
    info.items.push_back(std::make_shared<ns::DraggingItem>(ns::SecureCodingItem(ns::URL::fileURL("/tmp/a b.png"))));
    const auto lines = qmmac::qmRender(info);
    // Four lines describe the info, three the web URL and four the file URL, which has an extra
    // fileUrl line. One closing line makes 12.
    ASSERT_EQ(lines.size(), 4u + 3 + 4 + 1);
    EXPECT_EQ(lines[0], "📮 draggingSource = nil");
    EXPECT_EQ(lines[1], "📮 draggingSequenceNumber = 4");
    // Only the start is compared, because an object address follows.
    EXPECT_EQ(lines[2].rfind("📮 draggingPasteboard = <NSPasteboard: ", 0), 0u);
    EXPECT_EQ(lines[3], "📮 numberOfValidItemsForDrop = 2");
    EXPECT_EQ(lines[5], "📮 type(of:di[0].item) = URL");
    EXPECT_EQ(lines[6], "📮 di[0].item = https://blinkvista.eu/");
    EXPECT_EQ(lines[7].rfind("📮 di[1] = <NSDraggingItem: ", 0), 0u);
    EXPECT_EQ(lines[10], "📮 fileUrl = file:///tmp/a%20b.png");
    info.draggingSource = "<ns::View: 0x1>";
    EXPECT_EQ(qmmac::qmRender(info)[0], "📮 draggingSource = <ns::View: 0x1>");
}

}  // namespace
