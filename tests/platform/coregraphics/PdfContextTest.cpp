/*
 * Writes PDF documents into memory, reads them back with a PDF reader and checks their entries,
 * text and rendered pixels; text frames are also checked on their own for which lines they keep
 * and where. A test that reads a document creates a context on a shared buffer, begins a page,
 * draws, and calls closePDF before it parses the buffer. Positions are y-up in drawing, rendering
 * and line origins alike, so the same numbers serve for painting and for looking.
 */
#include "coregraphics/Context.h"
#include "coregraphics/TextFrame.h"
#include "foundation/OSLog.h"
#include "tests/support/PdfReading.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using bvtest::PdfDocument;

// The caller keeps its own reference to the buffer, because the context writes into it and the
// test reads it afterwards. 595 by 842 points is A4.
std::shared_ptr<cg::Context> a4(const std::shared_ptr<std::vector<std::uint8_t>>& buffer,
                                cg::Context::PdfInfo info = {"A title", "An author", "A subject"}) {
    return cg::Context::makePdf(buffer, {0, 0, 595, 842}, info);
}

cg::ImagePtr solid(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    std::vector<std::uint8_t> bytes;
    for (int i = 0; i < 16 * 16; ++i) bytes.insert(bytes.end(), {r, g, b, 255});
    return cg::Image::make(16, 16, std::move(bytes));
}

TEST(PdfContextTest, writesPagesOfTheMediaBoxWithTheDocumentEntries) {
    auto buffer = std::make_shared<std::vector<std::uint8_t>>();
    // The two flags are the permissions to print and to copy, in that order; both are refused
    // here.
    auto pdf = a4(buffer, {"Sheets", "Blinkvista", "BLINKVISTA.EU", false, false});
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->isPdf());
    EXPECT_EQ(pdf->makeImage(), nullptr);
    for (int page = 0; page < 3; ++page) {
        pdf->beginPDFPage();
        pdf->setFillColor(cg::Color::black());
        pdf->fill(cg::Rect{10, 10, 20, 20});
        pdf->endPDFPage();
    }
    pdf->closePDF();
    const PdfDocument doc(*buffer);
    ASSERT_TRUE(doc.ok()) << doc.error();
    EXPECT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.pageSize(2).width, 595);
    EXPECT_EQ(doc.pageSize(2).height, 842);
    EXPECT_EQ(doc.title(), "Sheets");
    EXPECT_EQ(doc.author(), "Blinkvista");
    EXPECT_EQ(doc.subject(), "BLINKVISTA.EU");
    // Permissions cannot be written without encryption: the document stays open to all.
    EXPECT_TRUE(doc.allowsPrinting());
    EXPECT_TRUE(doc.allowsCopying());
}

TEST(PdfContextTest, eachPageIsYUpWithAFreshStateAndImagesAreEmbedded) {
    auto buffer = std::make_shared<std::vector<std::uint8_t>>();
    auto pdf = a4(buffer);
    pdf->beginPDFPage();
    pdf->translateBy(100, 100);
    pdf->saveGState();
    pdf->draw(*solid(255, 0, 0), {0, 0, 50, 50});
    // The first page has not been ended and its saveGState has no matching restore. Beginning a
    // page must finish the one before and drop both the saved state and the shift by 100, or the
    // blue square would land above the page, at y = 892.
    pdf->beginPDFPage();
    // The transformation of the first page is gone.
    pdf->draw(*solid(0, 0, 255), {0, 792, 50, 50});
    pdf->closePDF();
    const PdfDocument doc(*buffer);
    ASSERT_EQ(doc.pageCount(), 2);
    const auto first = doc.render(0);
    EXPECT_EQ(first.at(125, 125) & 0xffffff, 0xff0000u);
    EXPECT_EQ(first.at(125, 175) & 0xffffff, 0xffffffu);
    const auto second = doc.render(1);
    EXPECT_EQ(second.at(25, 817) & 0xffffff, 0x0000ffu);
    EXPECT_EQ(second.at(125, 125) & 0xffffff, 0xffffffu);
}

TEST(PdfContextTest, refusesMediaBoxesWithoutArea) {
    auto buffer = std::make_shared<std::vector<std::uint8_t>>();
    EXPECT_EQ(cg::Context::makePdf(buffer, {0, 0, 0, 842}, {}), nullptr);
    EXPECT_EQ(cg::Context::makePdf(nullptr, {0, 0, 595, 842}, {}), nullptr);
}

// Makes three documents that ask to refuse copying and exits 0 when exactly one line
// said so (and none about printing).
[[noreturn]] void makeDocumentsRefusingCopies() {
    // The capture has to exist before the first document is made, or the line logged for it would
    // be missed.
    oslog::Capture capture;
    for (int i = 0; i < 3; ++i) {
        auto buffer = std::make_shared<std::vector<std::uint8_t>>();
        auto pdf = a4(buffer, {"T", "A", "S", true, false});
        pdf->closePDF();
    }
    int copying = 0, printing = 0;
    for (const auto& r : capture.records()) {
        copying += r.message.find("cannot refuse copying") != std::string::npos;
        printing += r.message.find("cannot refuse printing") != std::string::npos;
    }
    // This runs in the child process of a death test, where the exit code is what carries the
    // result back to the parent.
    std::exit(copying == 1 && printing == 0 ? 0 : 1);
}

// In a fresh process, so that no earlier document has said it already.
TEST(PdfContextDeathTest, aRefusedCopyIsLoggedOnceAsNotApplied) {
    // The threadsafe style starts the test program anew for the child instead of only forking it,
    // so a note that the line was already logged, left by another test, is not inherited.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(makeDocumentsRefusingCopies(), testing::ExitedWithCode(0), "");
}

TEST(TextFrameTest, keepsTheLinesThatFitFromTheTopOfTheBox) {
    ct::TextAttributes attributes;
    attributes.font = ct::Font::systemFont(10);
    const ct::TextFrame one("Word", attributes, {0, 0, 100, 50});
    ASSERT_EQ(one.lineCount(), 1u);
    // The first baseline lies one ascent below the top.
    EXPECT_GT(one.lineOrigins()[0].y, 30);
    EXPECT_LT(one.lineOrigins()[0].y, 45);

    const ct::TextFrame two("Word word word word", attributes, {0, 0, 40, 200});
    ASSERT_GE(two.lineCount(), 2u);
    EXPECT_LT(two.lineOrigins()[1].y, two.lineOrigins()[0].y);

    // Only the lines that fit wholly are kept.
    const ct::TextFrame cut("Word word word word", attributes, {0, 0, 40, 14});
    EXPECT_EQ(cut.lineCount(), 1u);
    attributes.font = ct::Font::systemFont(80);
    EXPECT_EQ(ct::TextFrame("Word", attributes, {0, 0, 100, 30}).lineCount(), 0u);
    EXPECT_EQ(ct::TextFrame("", attributes, {0, 0, 100, 30}).lineCount(), 0u);
}

TEST(TextFrameTest, drawsRealTextIntoAPdfMovedByTheOffset) {
    auto buffer = std::make_shared<std::vector<std::uint8_t>>();
    auto pdf = a4(buffer);
    pdf->beginPDFPage();
    ct::TextAttributes attributes;
    attributes.font = ct::Font::systemFont(20);
    const ct::TextFrame frame("Searchable words here", attributes, {100, 600, 150, 40});
    ASSERT_EQ(frame.lineCount(), 1u);
    // The offset is added to the frame's box: y = 600 becomes 300. The checks below look at both
    // places, so text drawn twice or left unmoved fails.
    frame.draw(*pdf, {0, -300});
    pdf->closePDF();
    const PdfDocument doc(*buffer);
    EXPECT_NE(doc.text(0).find("Searchable"), std::string::npos);
    const auto page = doc.render(0);
    EXPECT_GT(page.darkPixels({100, 300, 150, 40}), 50);
    EXPECT_EQ(page.darkPixels({100, 600, 150, 40}), 0);
}

}  // namespace
