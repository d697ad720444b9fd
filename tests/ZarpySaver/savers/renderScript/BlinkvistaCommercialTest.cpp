// The commercial loop without a GPU: its pictures, its board on many screens, and the
// cycles its script builds over a recording renderer.
#include "ZarpySaver/classes/savers/renderScript/BlinkvistaCommercial_RenderScript.h"
#include "ZarpySaver/classes/savers/renderScript/BlinkvistaCommercial_ScreenSaverDescription.h"

#include "tests/Emojis/Drawing/RecordingRenderer.h"
#include "tests/ZarpySaver/savers/renderScript/RenderScriptTestSupport.h"
#include "tests/support/TestSupport.h"

#include "QuillmarkAll/grids/RandomSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace saver {
namespace {

using Commercial = BlinkvistaCommercial_ScreenSaverDescription;

// The least number of columns a board needs: the widest picture plus 10 spare ones.
qm::Int minWidthOf(const std::vector<qm::Matrix<bool>>& pictures) {
    qm::Int w = 0;
    for (const auto& p : pictures) w = std::max(w, p.size().width);
    return w + 10;
}

// The least number of rows: the pictures stacked with one empty row between neighbours. Starting
// at -1 takes back the gap counted after the last one: heights 7, 6 and 5 give -1 + 8 + 7 + 6 =
// 20, which is 18 rows and 2 gaps.
qm::Int minHeightOf(const std::vector<qm::Matrix<bool>>& pictures) {
    qm::Int h = -1;
    for (const auto& p : pictures) h += p.size().height + 1;
    return h;
}

TEST(BlinkvistaCommercialTest, boardsOfEveryScreenHoldAllThreePictures) {
    const auto pictures = Commercial::pictures(savertest::renderScriptManagers());
    ASSERT_EQ(pictures.size(), 3u);
    const auto minWidth = minWidthOf(pictures), minHeight = minHeightOf(pictures);
    struct Case {
        cg::Size size;
    };
    // 5120 × 2880 at scale 2 is 2560 × 1440 points.
    for (const auto& c : {Case{{1920, 1080}}, Case{{296, 184}}, Case{{2560, 1440}}, Case{{800, 600}},
                          Case{{3440, 1440}}, Case{{1366, 768}}, Case{{1000, 1000}}}) {
        SCOPED_TRACE(c.size.width);
        const auto board = Commercial::boardFor(c.size, pictures);
        EXPECT_GE(board.matrixSize().width, minWidth);
        EXPECT_GE(board.matrixSize().height, minHeight);
    }
    // Sizes where W ÷ (W ÷ n) rounds below n are common; none may lose a column or row.
    int naiveShortfalls = 0;
    for (double w = 200; w < 1400; w += 1) {
        for (double h : {std::floor(w * 9 / 16), std::floor(w * 3 / 4)}) {
            // The largest square cell that still leaves room for the least columns and rows.
            // Dividing back by it can land just under the whole number, and floor then loses a
            // column or row.
            const double edge = std::min(h / double(minHeight), w / double(minWidth));
            naiveShortfalls += std::floor(w / edge) < double(minWidth) || std::floor(h / edge) < double(minHeight);
            const auto board = Commercial::boardFor({w, h}, pictures);
            // Asserts, so that the first failing size ends the sweep instead of reporting up to
            // thousands of them.
            ASSERT_GE(board.matrixSize().width, minWidth) << w << " x " << h;
            ASSERT_GE(board.matrixSize().height, minHeight) << w << " x " << h;
        }
    }
    // Shows that the sweep really contains such sizes; without them the checks above would pass
    // with plain division too.
    EXPECT_GT(naiveShortfalls, 0) << "the table should hold sizes where plain division falls short";
}

// Rebuilds the cycle 400 times without drawing and looks at what each one would show. Index 0 is
// the logo, 1 the heart and 2 the address, as positions in the picture list.
TEST(BlinkvistaCommercialTest, everyCycleShowsTheLogoOnTopAndTheOthersAboutHalfTheTime) {
    qm::ScopedRandomSource seeded(111);
    const auto managers = savertest::renderScriptManagers();
    const auto pictures = Commercial::pictures(managers);
    emojistest::RecordingRenderer renderer(emojistest::boardOf(0, 0));
    auto context = emojistest::boardOf(1, 1);
    context.tileMatrixDescription = Commercial::boardFor({1920, 1080}, pictures);
    // The renderer begins with an empty board and gets the real one here, before setup, because
    // the script places its pictures on the renderer's board.
    renderer.setEmojiRendererContext(context);
    BlinkvistaCommercial_RenderScript script(managers, true, pictures);
    script.setup(renderer);
    // Only the first cycle opens with a fill. The cycles built in the loop must not, so the same
    // position is checked there for the opposite.
    ASSERT_NE(script.list.drawingCommands[0].as<emojis::FillDrawingCommand>(), nullptr);
    std::set<std::vector<std::size_t>> combinations;
    int hearts = 0, addresses = 0;
    const int cycles = 400;
    for (int i = 0; i < cycles; ++i) {
        script.setupDrawingPipeWith(renderer);
        EXPECT_EQ(script.list.drawingCommands[0].as<emojis::FillDrawingCommand>(), nullptr);
        ASSERT_FALSE(script.lastCycle.empty());
        EXPECT_EQ(script.lastCycle[0].poolIndex, 0u);
        EXPECT_EQ(script.lastCycle[0].flickerPasses, 30);
        std::vector<std::size_t> shown;
        qm::Int previousBottom = -1;
        for (const auto& s : script.lastCycle) {
            shown.push_back(s.poolIndex);
            if (s.poolIndex != 0) {
                EXPECT_EQ(s.flickerPasses, 10);
            }
            // Pictures run from top to bottom without sharing a row. Starting from -1 lets the
            // first one sit on row 0; one at row 0 with 6 rows ends on row 5, so the next may
            // start at 6 at the earliest.
            EXPECT_GT(s.at.y, previousBottom);
            previousBottom = s.at.y + pictures[s.poolIndex].size().height - 1;
        }
        EXPECT_LT(previousBottom, context.tileMatrixDescription.matrixSize().height);
        hearts += std::count(shown.begin(), shown.end(), 1u);
        addresses += std::count(shown.begin(), shown.end(), 2u);
        combinations.insert(shown);
    }
    // The logo is in every cycle and the other two are each in or out, which makes 2 × 2 = 4
    // combinations.
    EXPECT_EQ(combinations.size(), 4u);
    // For 400 even chances the expected count is 200 with a standard deviation of 10, so a margin
    // of 50 is not reached by chance.
    EXPECT_NEAR(hearts, cycles / 2, 50);
    EXPECT_NEAR(addresses, cycles / 2, 50);
}

TEST(BlinkvistaCommercialTest, aPictureWithoutPaintedCellsStaysOut) {
    qm::ScopedRandomSource seeded(12);
    const auto managers = savertest::renderScriptManagers();
    auto pictures = Commercial::pictures(managers);
    // Keeps a size of 7 by 6 but has no cell set, so it still counts towards the board's height
    // while there is nothing of it to paint.
    pictures[1] = qm::Matrix<bool>(7, 6);
    emojistest::RecordingRenderer renderer(emojistest::boardOf(1, 1));
    auto context = emojistest::boardOf(1, 1);
    context.tileMatrixDescription = Commercial::boardFor({1920, 1080}, pictures);
    renderer.setEmojiRendererContext(context);
    BlinkvistaCommercial_RenderScript script(managers, true, pictures);
    for (int i = 0; i < 40; ++i) {
        // Each setup builds a fresh cycle. A picture shown about half the time would practically
        // have to turn up within 40 of them.
        script.setup(renderer);
        for (const auto& s : script.lastCycle) EXPECT_NE(s.poolIndex, 1u);
    }
}

TEST(BlinkvistaCommercialTest, theFirstFrameFillsTheCanvasInTheBoardColour) {
    const auto managers = savertest::renderScriptManagers();
    emojistest::RecordingRenderer renderer(emojistest::boardOf(200, 100));
    BlinkvistaCommercial_RenderScript script(managers, true, Commercial::pictures(managers));
    script.setup(renderer);
    // The fill must cover the rectangle passed in, not the renderer's whole board.
    script.drawInitial({0, 0, 30, 20});
    // Asserts because the next lines read the first call, which would not exist if nothing had
    // been drawn.
    ASSERT_EQ(renderer.calls.size(), 1u);
    EXPECT_EQ(renderer.calls[0].what, "fill");
    EXPECT_EQ(renderer.calls[0].rect, cg::Rect(0, 0, 30, 20));
    EXPECT_EQ(renderer.calls[0].color, cg::Color::black());
    script.drawVuelta({});
    // The frame after that starts the opening fill and paints 500 emojis in one go.
    EXPECT_EQ(renderer.draws().size(), 500u);
}

// Each directory holds only one of the two artworks, and the message must name the other, so the
// two lookups are checked apart.
TEST(BlinkvistaCommercialDeathTest, aMissingArtworkStops) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "HeartSmall.json", R"({"line000": "X_", "line001": "XX"})");
    EXPECT_DEATH(Commercial::pictures(savertest::renderScriptManagers(dir.path())),
                 "Cannot find artwork named Blinkvista");
    bvtest::TempDir other;
    bvtest::writeFile(other / "Blinkvista.json", R"({"line000": "X_", "line001": "XX"})");
    EXPECT_DEATH(Commercial::pictures(savertest::renderScriptManagers(other.path())),
                 "Cannot find artwork named HeartSmall");
}

}  // namespace
}  // namespace saver
