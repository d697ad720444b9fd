/*
 * Checks how matrices are read from JSON rows, painted with letters and rectangles, and found as
 * artworks by name. Small helpers turn string pictures into bitmaps and matrices back into
 * strings, so that expected results can be read as pictures. The painting tests draw into tiny
 * matrices and look at single cells or the fill count. The artwork tests build a manager on a
 * temporary folder, which has to be filled first because the names are listed on construction.
 */
#include "Emojis/Drawing/ArtworkManager.h"
#include "Emojis/Drawing/MatrixPainting.h"

#include "foundation/OSLog.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using namespace emojis;

namespace {

// Dumps the JSON to text and parses the bytes again, so each case takes the path a file's content
// would. The span only views the local text, which lives until the call has returned.
std::optional<qm::Matrix<bool>> read(const nlohmann::json& json, std::string* whyNot = nullptr) {
    const std::string text = json.dump();
    return matrixFrom<bool>(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), whyNot);
}

// "X" true, "_" false, "." unset.
std::string rowsOf(const qm::Matrix<bool>& m) {
    std::string out;
    for (qm::Int y = 0; y < m.size().height; ++y) {
        for (qm::Int x = 0; x < m.size().width; ++x) {
            const auto& c = m[{x, y}];
            // Tests the optional first and its value second, which keeps an unset cell apart from
            // one set to false.
            out += !c ? '.' : (*c ? 'X' : '_');
        }
        out += '/';
    }
    return out;
}

// The first row sets the width, so no later row may be longer. Cells start as false and only "X"
// makes them true; a bitmap has no unset cells here.
BitmapFont::Bitmap bitmap(std::initializer_list<const char*> rows) {
    const auto* first = *rows.begin();
    BitmapFont::Bitmap b(qm::Int(std::strlen(first)), qm::Int(rows.size()), false);
    qm::Int y = 0;
    for (const char* row : rows) {
        for (qm::Int x = 0; row[x]; ++x) b.set({x, y}, row[x] == 'X');
        ++y;
    }
    return b;
}

// Spells out the coordinate type so that cells can be read inside the EXPECT macros: the
// preprocessor would split an argument like m[{5, 5}] at its comma.
template <typename T>
std::optional<T> at(const qm::Matrix<T>& m, qm::Int x, qm::Int y) {
    return m[qm::MatrixCoordinate(x, y)];
}

}  // namespace

TEST(MatrixPaintingTest, readsAndWritesTheRowFormat) {
    const auto m = read({{"line000", "X_X"}, {"line001", " X "}});
    ASSERT_TRUE(m);
    // A space is read as an unset cell, not as false, and is written back as a space.
    EXPECT_EQ(rowsOf(*m), "X_X/.X./");
    EXPECT_EQ(jsonRepresentation(*m), (nlohmann::json{{"line000", "X_X"}, {"line001", " X "}}));

    // A missing row between stays unset; a shorter row leaves the rest unset.
    const auto gaps = read({{"line001", "XX"}, {"line003", "X"}});
    ASSERT_TRUE(gaps);
    // The highest key, line003, gives four rows, and line001 gives the width of 2. Rows 0 and 2
    // have no key and stay unset.
    EXPECT_EQ(rowsOf(*gaps), "../XX/../X./");

    // Numbers are padded to three digits and simply grow longer from 1000 on.
    EXPECT_EQ(rowKey(999), "line999");
    EXPECT_EQ(rowKey(1000), "line1000");
    EXPECT_EQ(rowKey(7), "line007");
}

TEST(MatrixPaintingTest, malformedDocumentsAreRefusedWithAReason) {
    struct Case {
        const char* what;
        nlohmann::json json;
        const char* reason;
    };
    // Each document has a single defect, so the reason reported must belong to it. line001 is
    // required because it sets the width the other rows are measured against. The twenty-digit
    // index doesn't fit into 64 bits and still has to end in the same refusal as the smaller one.
    const Case cases[] = {
        {"no object", nlohmann::json::array(), "no JSON object"},
        {"no row number", {{"line001", "X"}, {"lineX", "X"}}, "names no row"},
        {"no line001", {{"line000", "X"}}, "no text line001"},
        {"huge row index", {{"line001", "X"}, {"line999999999", "X"}}, "beyond the limit"},
        {"very huge row index", {{"line001", "X"}, {"line99999999999999999999", "X"}}, "beyond the limit"},
        {"row no text", {{"line001", "X"}, {"line002", 3}}, "is no text"},
        {"row too long", {{"line001", "X"}, {"line002", "XX"}}, "longer than line001"},
        {"unknown character", {{"line001", "XO"}}, "stands for nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        EXPECT_FALSE(read(c.json, &why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // Empty input is refused as well, and the argument for the reason can be left out.
    EXPECT_FALSE(matrixFrom<bool>(std::span<const std::uint8_t>()));
}

TEST(MatrixPaintingTest, drawsLetterBitmapsClipped) {
    const auto b = bitmap({"X.", "XX"});
    qm::Matrix<int> m(8, 8);
    // Only lit cells are painted: the bitmap's (1, 0) is false, so (6, 5) stays unset.
    draw(m, b, {5, 5}, 1);
    EXPECT_EQ(at(m, 5, 5), 1);
    EXPECT_EQ(at(m, 5, 6), 1);
    EXPECT_EQ(at(m, 6, 6), 1);
    EXPECT_FALSE(at(m, 6, 5));
    qm::Matrix<int> edge(2, 2);
    // Shifted one column left, the bitmap loses its column 0. Only its cell (1, 1) remains,
    // landing on (0, 1).
    draw(edge, b, {-1, 0}, 7);
    EXPECT_EQ(at(edge, 0, 1), 7);
    EXPECT_EQ(edge.fillCount(), 1);

    qm::Matrix<int> provided(3, 2);
    // Values are taken row by row and for lit cells only, so the false cell at (1, 0) uses none
    // up.
    drawWithElementProvider(provided, b, {0, 0}, std::vector<int>{1, 2, 3});
    EXPECT_EQ(at(provided, 0, 0), 1);
    EXPECT_EQ(at(provided, 0, 1), 2);
    EXPECT_EQ(at(provided, 1, 1), 3);
    qm::Matrix<int> shortOf(3, 2);
    drawWithElementProvider(shortOf, b, {0, 0}, std::vector<int>{9});
    EXPECT_EQ(shortOf.fillCount(), 1);
}

TEST(MatrixPaintingTest, walksRectangleOutlines) {
    qm::Matrix<int> m(3, 3);
    // The walk starts at the top right, goes left along the top, down the left side, right along
    // the bottom and up the right side, visiting each of the eight outline cells once.
    drawRectWithElementProvider(m, qm::MatrixRect(0, 2, 0, 2), std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8});
    EXPECT_EQ(at(m, 2, 0), 1);
    EXPECT_EQ(at(m, 1, 0), 2);
    EXPECT_EQ(at(m, 0, 0), 3);
    EXPECT_EQ(at(m, 0, 1), 4);
    EXPECT_EQ(at(m, 0, 2), 5);
    EXPECT_EQ(at(m, 1, 2), 6);
    EXPECT_EQ(at(m, 2, 2), 7);
    EXPECT_EQ(at(m, 2, 1), 8);
    EXPECT_FALSE(at(m, 1, 1));

    qm::Matrix<int> row(3, 1);
    // The way left writes 1, 2, 3 and ends at (0, 0); the way back writes 4 there and 5 at (1, 0).
    // The sixth visit, at (2, 0), has no value left and leaves the cell unset, although the first
    // visit gave it 1.
    drawRectWithElementProvider(row, qm::MatrixRect(0, 2, 0, 0), std::vector<int>{1, 2, 3, 4, 5});
    EXPECT_EQ(at(row, 0, 0), 4) << "one row is walked right to left, then left to right";
    EXPECT_FALSE(at(row, 2, 0)) << "the provider ran out";

    qm::Matrix<bool> plain(4, 4);
    // Three columns by two rows have no interior, so the outline covers all 6 cells.
    drawRect(plain, qm::MatrixRect(1, 3, 1, 2), true);
    EXPECT_EQ(plain.fillCount(), 6);
    drawRect(plain, qm::MatrixRect(3, 1, 0, 0), false);
    EXPECT_EQ(plain.fillCount(), 6) << "an inverted rectangle draws nothing";
}

TEST(MatrixPaintingTest, rendersLettersAndStopsAtAMissingOne) {
    std::map<std::uint32_t, BitmapFont::Bitmap> letters;
    letters.emplace('A', bitmap({"XXXXX"}));
    letters.emplace('B', bitmap({"XX"}));
    const BitmapFont font("F", 1, 1, 1, false, letters);
    qm::Matrix<bool> m(12, 1);
    const std::vector<bool> fg(20, true);
    renderAsciiString(m, "AB", font, {0, 0}, fg);
    // A takes columns 0 to 4, column 5 is the gap between letters, and B takes 6 and 7.
    EXPECT_EQ(rowsOf(m), "XXXXX.XX..../");

    testing::internal::CaptureStdout();
    qm::Matrix<bool> n(12, 1);
    // B is painted, z is missing, and the string ends there: A is not drawn although the font has
    // it. The single-letter call after it paints nothing either.
    renderAsciiString(n, "BzA", font, {0, 0}, fg);
    render(n, 0x1F600, font, {0, 0}, fg);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "2 Can't find letter with code 0x7a\n1 Can't find letter with code 0x1f600\n");
    EXPECT_EQ(rowsOf(n), "XX........../");
}

TEST(MatrixPaintingTest, scalesEveryCellIntoABlock) {
    qm::Matrix<bool> m(2, 1);
    m.set({0, 0}, true);
    // Two columns times 2 and one row times 3 give 4 × 3 cells; the unset cell becomes an unset
    // block.
    const auto s = scaledBy(m, 2, 3);
    EXPECT_EQ(rowsOf(s), "XX../XX../XX../");
}

TEST(MatrixPaintingDeathTest, stopsOnWhatCannotBe) {
    qm::Matrix<bool> m(2, 1);
    EXPECT_DEATH(scaledBy(m, 0, 1), "Invalid scale factors 0 or 1");
    EXPECT_DEATH(PersistableMatrixElementTraits<bool>::elementFromPersistElement("O"), "Invalide persist element O");
    // Rectangles are not clipped as letters are: column 3 of a matrix two columns wide ends the
    // process.
    EXPECT_DEATH(drawRect(m, qm::MatrixRect(0, 3, 0, 0), true), "Coordinate out of bounds");
}

TEST(ArtworkManagerTest, listsNamesAndReadsInAnyLetterCase) {
    bvtest::TempDir dir;
    bvtest::writeFile(dir / "Heart.json", R"({"line000":"X X","line001":" X "})");
    bvtest::writeFile(dir / "readme.txt", "no artwork");
    bvtest::writeFile(dir / "Broken.json", R"({"line001":"X?"})");
    const ArtworkManager am(dir.path());
    // Listing goes by file name alone, so the unreadable Broken.json is included and fails only
    // when looked up.
    EXPECT_EQ(am.availableArtworkNames(), (std::set<std::string>{"Broken", "Heart"}));
    EXPECT_EQ(am.lowercased2Name().at("heart"), "Heart");
    for (const char* name : {"heart", "HEART", "Heart"}) {
        SCOPED_TRACE(name);
        const auto m = am[name];
        ASSERT_TRUE(m);
        EXPECT_EQ(rowsOf(*m), "X.X/.X./");
    }
    EXPECT_FALSE(am["nothing"]);

    oslog::Capture capture;
    EXPECT_FALSE(am["broken"]);
    EXPECT_TRUE(capture.contains("Artwork " + (dir / "Broken.json").string() + " refused"));

    // The name stays known after the file is gone, but each lookup reads the file again, so the
    // earlier successes don't help.
    std::filesystem::remove(dir / "Heart.json");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(am["heart"]);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Can't get data from = " + (dir / "Heart.json").string() + "\n");
}

TEST(ArtworkManagerTest, anUnlistableFolderHasNoArtworks) {
    bvtest::TempDir dir;
    oslog::Capture capture;
    // A folder that can't be listed doesn't stop construction; it leaves a log record and an empty
    // set of names.
    const ArtworkManager am(dir / "missing");
    EXPECT_TRUE(am.availableArtworkNames().empty());
    EXPECT_TRUE(capture.contains("Could not list the artworks folder"));
}

TEST(ArtworkManagerDeathTest, forcedLookupStopsWithoutTheArtwork) {
    bvtest::TempDir dir;
    const ArtworkManager am(dir.path());
    EXPECT_DEATH(am.forced("Blinkvista"), "Cannot find artwork named Blinkvista");
}
