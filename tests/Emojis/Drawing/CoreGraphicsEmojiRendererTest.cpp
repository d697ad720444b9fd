/*
 * Draws emoji tiles and plain colours into bitmaps and reads single pixels back to check position,
 * rotation and choice of image. A test makes a bitmap current, builds a renderer from a board and
 * an emoji type, draws, and then looks at the pixels; the bitmap has to be current before anything
 * is drawn. Board rows and pixel reads count from the top, while the drawing space has y pointing
 * up, so many expected numbers are flipped. The last tests cover the byte array image, which needs
 * no graphics context.
 */
#include "Emojis/Drawing/CoreGraphicsEmojiRenderer.h"

#include "Emojis/Drawing/ByteArrayImage.h"

#include "Emojis/Drawing/DrawingCommands.h"
#include "Emojis/EmojiImageCacher.h"
#include "Emojis/UniversalPlaceholder.h"
#include "QuillmarkAll/CoreGraphics/ImageRotation+CoreGraphics.h"
#include "QuillmarkAll/grids/MatrixSize.h"
#include "tests/Emojis/assetSources/FakeAssetSource.h"
#include "coregraphics/appkit/GraphicsContext.h"
#include "tests/Emojis/Drawing/RecordingRenderer.h"

#include <gtest/gtest.h>

namespace {

using emojis::ByteArrayImage;
using emojis::CoreGraphicsEmojiRenderer;
using emojis::Emoji;
using emojis::EmojiType;

// A source whose one emoji is a 16 × 16 tile with its top-left quarter red, the rest blue.
class MarkedCornerSource : public bvtest::FakeAssetSource {
public:
    explicit MarkedCornerSource(std::vector<emojis::EmojiIdentifier> eids) : FakeAssetSource("marked", std::move(eids), 16) {}
    // An emoji the source doesn't hold gives null. For the one it holds, a single red quarter
    // makes the tile asymmetric, so quarter turns can be told apart by where the red ends up.
    ns::ImagePtr image(const emojis::EmojiIdentifier& eid) const override {
        if (!hasImage(eid)) return nullptr;
        std::vector<std::uint8_t> bytes;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                // Columns and rows 0 to 7 are red, so (7, 7) is red and (8, 7) blue. All pixels
                // are opaque, which separates blue from a place where nothing was drawn.
                const bool marked = x < 8 && y < 8;
                bytes.insert(bytes.end(), {std::uint8_t(marked ? 255 : 0), 0, std::uint8_t(marked ? 0 : 255), 255});
            }
        return ns::Image::make(cg::Image::make(16, 16, std::move(bytes)));
    }
};

const Emoji marked("🍎");
// Left out of the marked type's source, so asking for it leads to the placeholder.
const Emoji missing("🍌");

EmojiType markedType() {
    return EmojiType(EmojiType::Code(emojis::Brand("Marked"), 16),
                     std::make_shared<MarkedCornerSource>(std::vector{marked.eid()}));
}

// Builds the context at scale 1 with an empty font. The scale that decides about retina is passed
// to the renderer separately.
emojis::EmojiRendererContext board(qm::Int columns, qm::Int rows, cg::Size tile, cg::Point origin, cg::Size canvas) {
    return emojis::EmojiRendererContext(canvas, 1, qm::TileMatrixDescription(qm::MatrixSize(columns, rows), origin, tile),
                                        emojistest::emptyFont(), cg::Color::black(), emojis::EmojiRotation::left);
}

// A bitmap of the size made current for the test's scope.
struct CurrentBitmap {
    explicit CurrentBitmap(int width, int height)
        : context(cg::Context::makeBitmap(width, height)), scope(ns::GraphicsContext::make(context)) {}
    // Takes a new image of the bitmap at each call, so it sees everything drawn up to then.
    cg::PixelRGBA at(int x, int yFromTop) { return context->makeImage()->pixel(x, yFromTop); }
    // Must stay declared before the scope: members are initialised in this order, so the scope
    // receives a finished context, and destroyed in reverse, so the scope ends while the context
    // still exists.
    std::shared_ptr<cg::Context> context;
    ns::CurrentContextScope scope;
};

class CoreGraphicsEmojiRendererTest : public testing::Test {
protected:
    // Made anew before each test and held by the fixture until the test ends; no test passes it on
    // by hand.
    void SetUp() override { cacher = emojis::EmojiImageCacher::make(); }
    std::shared_ptr<emojis::EmojiImageCacher> cacher;
};

bool isRed(cg::PixelRGBA p) { return p.r == 255 && p.g == 0 && p.b == 0 && p.a == 255; }

TEST_F(CoreGraphicsEmojiRendererTest, fillPixelPaintsTheTileRowZeroOnTopAndSkipsCellsOffTheBoard) {
    CurrentBitmap bitmap(320, 160);
    CoreGraphicsEmojiRenderer r(board(10, 5, {32, 32}, {0, 0}, {320, 160}), markedType(), 1);
    const auto red = cg::Color::fromRgb(0xFF0000);
    r.fillPixel(red, {9, 4});
    // (288, 0, 32, 32) in the y-up space: the bottom-right tile of the image.
    EXPECT_TRUE(isRed(bitmap.at(288, 159)));
    EXPECT_TRUE(isRed(bitmap.at(319, 128)));
    // One pixel to the left of the tile and one above it are still transparent, so the tile
    // doesn't spill over.
    EXPECT_EQ(bitmap.at(287, 150).a, 0);
    EXPECT_EQ(bitmap.at(300, 127).a, 0);
    r.fillPixel(red, {0, 0});
    EXPECT_TRUE(isRed(bitmap.at(0, 0)));
    EXPECT_TRUE(isRed(bitmap.at(31, 31)));
    EXPECT_EQ(bitmap.at(32, 31).a, 0);
    const auto before = bitmap.context->makeImage();
    // One step beyond the right, left and bottom edges of the 10 × 5 board. Filling, drawing and
    // rotated drawing must all leave the bitmap unchanged.
    for (auto off : {qm::MatrixCoordinate(10, 0), qm::MatrixCoordinate(-1, 0), qm::MatrixCoordinate(0, 5)}) {
        r.fillPixel(red, off);
        r.drawPixel(marked, off);
        r.drawPixel(marked, off, qm::ImageRotation::left);
    }
    const auto after = bitmap.context->makeImage();
    // This form of std::equal takes its length from the first range. Both images come from the
    // same bitmap, so the second is just as long.
    EXPECT_TRUE(std::equal(before->bytes().begin(), before->bytes().end(), after->bytes().begin()));
}

TEST_F(CoreGraphicsEmojiRendererTest, fractionalTilesLandOnTheirRoundedCell) {
    // Cell (1, 0) of a 3-row board of 10.5-point tiles at (0.25, 0.25) is (10, 21, 11, 11).
    CurrentBitmap bitmap(40, 40);
    // Column 1 starts at 0.25 + 10.5 = 10.75, and row 0 lies two tiles above the bottom row, at
    // 0.25 + 21 = 21.25. Painting begins at the whole pixels 10 and 21 and covers 11 each way, so
    // no edge is half covered.
    CoreGraphicsEmojiRenderer r(board(3, 3, {10.5, 10.5}, {0.25, 0.25}, {40, 40}), markedType(), 1);
    r.fillPixel(cg::Color::fromRgb(0xFF0000), {1, 0});
    // y 21 … 31 up is rows 8 … 18 from the top of 40.
    EXPECT_TRUE(isRed(bitmap.at(10, 8)));
    EXPECT_TRUE(isRed(bitmap.at(20, 18)));
    // These four pixels lie just outside the left, right, top and bottom edges of the cell.
    EXPECT_EQ(bitmap.at(9, 12).a, 0);
    EXPECT_EQ(bitmap.at(21, 12).a, 0);
    EXPECT_EQ(bitmap.at(15, 7).a, 0);
    EXPECT_EQ(bitmap.at(15, 19).a, 0);
}

TEST_F(CoreGraphicsEmojiRendererTest, onlyScaleTwoAsksForTheRetinaPlaceholder) {
    const auto type = markedType();
    const auto retina = emojis::universalPlaceholderImage(missing, type, true);
    const auto plain = emojis::universalPlaceholderImage(missing, type, false);
    // If the two placeholders were the same image, the loop below could not tell which one was
    // chosen.
    ASSERT_NE(retina, plain);
    // Scale 3 gets the plain placeholder: the choice depends on the scale being exactly 2, not on
    // its being above 1.
    for (auto [scale, expected] : {std::pair{1.0, plain}, {2.0, retina}, {3.0, plain}}) {
        SCOPED_TRACE(scale);
        CoreGraphicsEmojiRenderer r(board(1, 1, {16, 16}, {0, 0}, {16, 16}), type, scale);
        EXPECT_EQ(r.isRetina(), scale == 2);
        EXPECT_EQ(r.imageFor(missing), expected);
    }
    // An emoji the type has is drawn from the cacher.
    CoreGraphicsEmojiRenderer r(board(1, 1, {16, 16}, {0, 0}, {16, 16}), type, 1);
    EXPECT_EQ(r.imageFor(marked), emojis::image(marked.eid(), type));
}

TEST_F(CoreGraphicsEmojiRendererTest, eachRotationPutsTheMarkedCornerWhereItsTransformTakesIt) {
    for (auto rotation : qm::all<qm::ImageRotation>()) {
        SCOPED_TRACE(int(rotation));
        CurrentBitmap bitmap(16, 16);
        CoreGraphicsEmojiRenderer r(board(1, 1, {16, 16}, {0, 0}, {16, 16}), markedType(), 1);
        r.drawPixel(marked, {0, 0}, rotation);
        // The marked corner is (−1, −1) about the centre in the image's top-down space.
        const auto corner = cg::Point{-1, -1}.applying(qm::transform(rotation));
        // The signs pick a quadrant and 4 or 12 a point inside it. If the transform takes (−1, −1)
        // to (1, −1), the red is expected at (12, 4), the top right.
        const int x = corner.x < 0 ? 4 : 12, y = corner.y < 0 ? 4 : 12;
        EXPECT_TRUE(isRed(bitmap.at(x, y)));
        EXPECT_FALSE(isRed(bitmap.at(16 - x, y)));
        EXPECT_FALSE(isRed(bitmap.at(x, 16 - y)));
        // The opposite quadrant must be blue, which proves that the tile was painted there; the
        // two checks before it would also pass on an empty bitmap.
        EXPECT_EQ(bitmap.at(16 - x, 16 - y).b, 255);
    }
}

TEST_F(CoreGraphicsEmojiRendererTest, drawingCommandsPaintThroughItIntoABitmap) {
    const Emoji h("🇭"), i("🇮");
    auto source = std::make_shared<bvtest::FakeAssetSource>("hi", std::vector{h.eid(), i.eid()}, 8);
    const EmojiType type(EmojiType::Code(emojis::Brand("Hi"), 8), source);
    CurrentBitmap bitmap(32, 24);
    CoreGraphicsEmojiRenderer r(board(4, 3, {8, 8}, {0, 0}, {32, 24}), type, 1);
    // Both letters of "Hi" are drawn as regional indicators, whatever their case, and the text
    // repeats until the board is full.
    emojis::DrawingCommand c = emojis::TextInEmojisDrawingCommand("Hi");
    c.draw(r);
    // Follows the path the command fills, so the cells along it must alternate between the two
    // emoji.
    auto spiral = qm::MatrixSize(4, 3).coordinateIterator_spiral(false);
    std::size_t k = 0;
    while (auto at = spiral.next()) {
        const auto expected = bvtest::FakeAssetSource::colourFor((k++ % 2 == 0 ? h : i).eid());
        // Eight pixels per tile plus 4 lands inside the tile: cell (3, 2) is read at (28, 20).
        const auto p = bitmap.at(int(at->x) * 8 + 4, int(at->y) * 8 + 4);
        EXPECT_EQ(p.r, expected.r) << at->description();
        EXPECT_EQ(p.g, expected.g) << at->description();
        EXPECT_EQ(p.b, expected.b) << at->description();
    }
    // 4 × 3 cells: the walk must cover the whole board, as a shorter one would leave tiles
    // unchecked.
    EXPECT_EQ(k, 12u);
}

TEST(ByteArrayImageTest, setsAndReadsPixelsByCoordinate) {
    ByteArrayImage image(std::vector<std::uint8_t>(16, 0), qm::MatrixSize(2, 2));
    EXPECT_EQ(image.bytesPerRow(), 8);
    EXPECT_EQ(image.bytesTotal(), 16);
    image.setPixel({1, 1}, ByteArrayImage::Color(1, 2, 3, 4));
    // With four bytes per pixel and eight per row, pixel (1, 1) begins at 1 · 8 + 1 · 4 = 12.
    EXPECT_EQ(std::vector<std::uint8_t>(image.array.begin() + 12, image.array.end()), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(image.getPixel({1, 1}), ByteArrayImage::Color(1, 2, 3, 4));
    const auto before = image.array;
    testing::internal::CaptureStdout();
    // Writing outside the image prints a message and changes nothing, whereas reading there ends
    // the process.
    image.setPixel({2, 0}, ByteArrayImage::Color(9, 9, 9, 9));
    image.setPixel({0, -1}, ByteArrayImage::Color(9, 9, 9, 9));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Coordinate MatrixCoordinate(2, 0) out of bounds.\nCoordinate MatrixCoordinate(0, -1) out of bounds.\n");
    EXPECT_EQ(image.array, before);
}

TEST(ByteArrayImageTest, makesRedWhereAlphaIsNotZero) {
    // An alpha of 1 is already enough to turn a pixel opaque red; the pixel with alpha 0 keeps its
    // colour bytes.
    ByteArrayImage image({5, 6, 7, 1, 5, 6, 7, 0}, qm::MatrixSize(2, 1));
    image.makeRedWhereAlphaNotZero();
    EXPECT_EQ(image.getPixel({0, 0}), ByteArrayImage::Color(255, 0, 0, 255));
    EXPECT_EQ(image.getPixel({1, 0}), ByteArrayImage::Color(5, 6, 7, 0));
}

TEST(ByteArrayImageDeathTest, refusesShortArraysAndReadsOffTheImage) {
    EXPECT_DEATH(ByteArrayImage(std::vector<std::uint8_t>(15), qm::MatrixSize(2, 2)), "needs 16 bytes, but the array holds 15");
    ByteArrayImage image(std::vector<std::uint8_t>(16), qm::MatrixSize(2, 2));
    // The message is matched as a regular expression, so the parentheses are escaped. In a 2 × 2
    // image, 2 is the first index outside, here for the column and below for the row.
    EXPECT_DEATH(image.getPixel({2, 0}), "Coordinate MatrixCoordinate\\(2, 0\\) out of bounds.");
    EXPECT_DEATH(image.getPixel({0, 2}), "out of bounds");
}

}  // namespace
