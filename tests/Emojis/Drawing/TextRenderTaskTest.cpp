#include "Emojis/Drawing/TextRenderTask.h"

#include "foundation/OSLog.h"

#include <gtest/gtest.h>

namespace {

using emojis::BitmapFont;
using emojis::TextRenderTask;

// A letter of the given width, lit in its first column only, 7 rows high.
BitmapFont::Bitmap letter(qm::Int width) {
    BitmapFont::Bitmap m(width, 7, false);
    for (qm::Int y = 0; y < 7; ++y) m.set({0, y}, true);
    return m;
}

// Height 7, letter spacing 1: A 5, B 4 and C 5 columns wide, the substitute 0x1A 3.
BitmapFont testFont(qm::Int lineSpacing = 0, bool withSubstitute = true) {
    std::map<std::uint32_t, BitmapFont::Bitmap> letters{{'A', letter(5)}, {'B', letter(4)}, {'C', letter(5)}};
    if (withSubstitute) letters.emplace(0x1A, letter(3));
    return BitmapFont("Test", 7, 1, lineSpacing, false, std::move(letters));
}

std::string placesOf(const TextRenderTask& task) {
    std::string out;
    for (const auto& i : task.renderInfos())
        out += fmt::format("{}{:x}@({}, {})", out.empty() ? "" : " ", i.letter, i.coordinate.x, i.coordinate.y);
    return out;
}

// The rows of column 0..width whose first cell is lit: which rows a letter landed on.
std::vector<qm::Int> litRowsOfColumn(const qm::Matrix<bool>& m, qm::Int x) {
    std::vector<qm::Int> rows;
    for (qm::Int y = 0; y < m.size().height; ++y)
        if (m[{x, y}].value_or(false)) rows.push_back(y);
    return rows;
}

TEST(TextRenderTaskTest, placesLettersWithTheLetterSpacing) {
    const auto task = TextRenderTask::from("AB", testFont());
    EXPECT_EQ(placesOf(task), "41@(0, 0) 42@(6, 0)");
    EXPECT_EQ(task.size(), qm::MatrixSize(10, 7));
    EXPECT_EQ(task.renderInfos()[1].rect, qm::MatrixRect(6, 9, 0, 6));
    EXPECT_EQ(TextRenderTask::matrixSize("AB", testFont()), qm::MatrixSize(10, 7));
}

TEST(TextRenderTaskTest, aLimitWrapsAndPaintingMirrorsTheLines) {
    const auto task = TextRenderTask::from("ABC", testFont(2), 10);
    EXPECT_EQ(placesOf(task), "41@(0, 0) 42@(6, 0) 43@(0, 9)");
    EXPECT_EQ(task.size(), qm::MatrixSize(10, 16));
    const auto bitmap = task.bitmapped();
    const std::vector<qm::Int> low{9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(litRowsOfColumn(bitmap, 6), low);  // B
    // Column 0 holds A (rows 9 to 15) and C (rows 0 to 6).
    const std::vector<qm::Int> both{0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 12, 13, 14, 15};
    EXPECT_EQ(litRowsOfColumn(bitmap, 0), both);
}

TEST(TextRenderTaskTest, limitsAtTheEdges) {
    struct Case {
        const char* text;
        qm::Int limit;
        const char* places;
    };
    const Case cases[] = {
        {"A", 5, "41@(0, 0)"},                               // exactly as wide as the limit
        {"A", 4, "41@(0, 7)"},                               // wider: a new line even at x = 0
        {"AB", 0, "41@(0, 7) 42@(0, 14)"},                   // every letter on a line of its own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " limit " + std::to_string(c.limit));
        EXPECT_EQ(placesOf(TextRenderTask::from(c.text, testFont(), c.limit)), c.places);
    }
}

TEST(TextRenderTaskTest, theEmptyTextIsOneEmptyCell) {
    const auto task = TextRenderTask::from("", testFont());
    EXPECT_TRUE(task.renderInfos().empty());
    EXPECT_EQ(task.size(), qm::MatrixSize(1, 1));
    const auto bitmap = task.bitmapped();
    EXPECT_EQ(bitmap.size(), qm::MatrixSize(1, 1));
    EXPECT_FALSE(bitmap[qm::MatrixCoordinate(0, 0)].has_value());
}

TEST(TextRenderTaskTest, aMissingScalarIsLoggedEachTimeAndLaidOutAsTheSubstitute) {
    oslog::Capture capture;
    const auto task = TextRenderTask::from("AzBz", testFont());
    EXPECT_EQ(placesOf(task), "41@(0, 0) 1a@(6, 0) 42@(10, 0) 1a@(15, 0)");
    std::size_t lines = 0;
    for (const auto& r : capture.records()) lines += r.message == "Can't find letter with code 0x7a";
    EXPECT_EQ(lines, 2u);
}

TEST(TextRenderTaskTest, lettersWithoutAnyBitmapAreLeftOutAndTheLayoutEnds) {
    oslog::Capture capture;
    const auto task = TextRenderTask::from("AzB", testFont(0, false));
    EXPECT_EQ(placesOf(task), "41@(0, 0) 42@(6, 0)");
    EXPECT_TRUE(capture.contains("Can't find letter with code 0x7a"));
    // A font whose pixels are not loaded: nothing to lay out, and no stop.
    const auto unloaded = TextRenderTask::from("AB", BitmapFont("Unloaded", 7, 1, 0, false, {}));
    EXPECT_TRUE(unloaded.renderInfos().empty());
    EXPECT_EQ(unloaded.size(), qm::MatrixSize(1, 1));
}

TEST(TextRenderTaskTest, renderMovesByTheOffsetAndDescribesItsSize) {
    const auto task = TextRenderTask::from("A", testFont());
    qm::Matrix<bool> m(10, 7);
    task.render(true, m, {3, 0});
    EXPECT_TRUE(m[qm::MatrixCoordinate(3, 0)].value_or(false));
    EXPECT_FALSE(m[qm::MatrixCoordinate(0, 0)].has_value());
    EXPECT_EQ(TextRenderTask::from("AB", testFont()).description(),
              "RenderTask(size=" + qm::MatrixSize(10, 7).description() + ")");
}

}  // namespace
