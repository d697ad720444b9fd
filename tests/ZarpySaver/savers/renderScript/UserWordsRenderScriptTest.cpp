// The user-words mode without a GPU: its text entries and bitmaps, its board, the cycle
// the flickering script builds over a recording renderer, and the random preset.
#include "ZarpySaver/classes/savers/renderScript/BlackAndWhiteBitmapFactory.h"
#include "ZarpySaver/sharedClasses/Constants.h"
#include "ZarpySaver/classes/savers/renderScript/RenderScript_BitmapFlickering.h"
#include "ZarpySaver/classes/savers/renderScript/UserWordsRenderScriptCanvasView_ScreenSaverDescription.h"

#include "tests/Emojis/Drawing/RecordingRenderer.h"
#include "tests/ZarpySaver/savers/renderScript/RenderScriptTestSupport.h"

#include "Emojis/Drawing/TextRenderTask.h"
#include "Emojis/EmojiFontManager.h"
#include "Emojis/EmojiInfoManager.h"
#include "Emojis/EmojiTypeProvider.h"
#include "Emojis/EmojiType.h"
#include "Emojis/TypeManager.h"
#include "QuillmarkAll/grids/RandomSource.h"
#include "foundation/OSLog.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace saver {
namespace {

using Object = UserWordsRenderScriptRenderObject;
using Words = UserWordsRenderScriptCanvasView_ScreenSaverDescription;
using emojis::CoordinatesArrayDrawingCommand;

qm::Matrix<bool> block(qm::Int width, qm::Int height) { return qm::Matrix<bool>(width, height, true); }

// The bag managers of the bundle, with one brand for the descriptions.
emojis::EmojiManagers managersWithBrand() {
    // The plain set has no type manager, which the descriptions need for their brand. Its other
    // managers are passed on into a new set around a type manager with the single brand Apple.
    const auto plain = savertest::renderScriptManagers();
    std::vector<emojis::EmojiTypeProvider> providers{emojis::EmojiTypeProvider::existingEmojiType(emojis::EmojiType(
        emojis::EmojiType::Code::fromString("Apple_160"), emojis::EmojiTypes::Fallback_160().source()))};
    auto types = std::make_shared<emojis::TypeManager>(providers, std::vector<emojis::Brand>{emojis::Brand("Apple")},
                                                       emojis::Brand("Apple"));
    return emojis::EmojiManagers(plain.eim(), types, nullptr, plain.bm(), nullptr, plain.fm(), nullptr, plain.am());
}

// The pointers lead into the script's own command list, in list order. Rebuilding the list makes
// them invalid, so collect them again after each setupDrawingPipeWith.
std::vector<const CoordinatesArrayDrawingCommand*> pixelCommands(RenderScript_BitmapFlickering& s) {
    std::vector<const CoordinatesArrayDrawingCommand*> out;
    for (auto& c : s.list.drawingCommands)
        if (auto* p = c.as<CoordinatesArrayDrawingCommand>()) out.push_back(p);
    return out;
}

TEST(UserWordsRenderObjectTest, splitsAtNewlinesAndCommas) {
    struct Case {
        const char* text;
        std::vector<Object> expected;
    };
    // Spaces around an entry are cut, and a pair of dollar signs marks an artwork, even with
    // nothing between them. A lone dollar sign is too short for a pair and stays a word. A blank
    // line is kept as an empty word, because dropping it is left to the bitmap factory.
    const Case cases[] = {
        {"a, b", {{"a", Object::Tybe::word}, {"b", Object::Tybe::word}}},
        {"$$", {{"", Object::Tybe::artwork}}},
        {"$", {{"$", Object::Tybe::word}}},
        {"ONE\n\n $HEART$ ", {{"ONE", Object::Tybe::word}, {"", Object::Tybe::word}, {"HEART", Object::Tybe::artwork}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Object::from(c.text), c.expected);
    }
    const auto managers = savertest::renderScriptManagers();
    const BlackAndWhiteBitmapFactory factory{managers.am(), managers.fm()->forcedSetup("basefontbold")};
    // The blank line's empty word gives no bitmap.
    EXPECT_EQ(factory.from(Object::from("ONE\n\nTWO")).size(), 2u);
}

TEST(UserWordsRenderObjectTest, anArtworkNameOutsideTheFolderIsOnlyNotFound) {
    const auto managers = savertest::renderScriptManagers();
    const BlackAndWhiteBitmapFactory factory{managers.am(), managers.fm()->forcedSetup("basefontbold")};
    // The capture must exist before the factory runs, or the message would be missed.
    oslog::Capture capture;
    // The name climbs from the artworks folder into its sibling fonts folder, where a font of that
    // name was loaded just above. It must count as an unknown artwork, not be read from there.
    EXPECT_TRUE(factory.from(Object::from("$../fonts/basefontbold$")).empty());
    EXPECT_TRUE(capture.contains("Artwork named ../fonts/basefontbold not found"));
    // The counterpart: a name inside the folder gives its bitmap, here in lower case although the
    // default text spells it HeartSmall.
    EXPECT_EQ(factory.from(Object::from("$heartsmall$")).size(), 1u);
}

TEST(UserWordsDescriptionTest, theDefaultTextGivesFourEntriesAndNoStoredTextLettersNoValue) {
    const auto managers = managersWithBrand();
    Words words;
    SaverSettingsLinesData ssld(std::string("Words_"));
    ssld.string_values["Words_words"] = Words::defaultWordsText();
    ssld.bool_values["Words_randomize"] = true;
    ssld.int_values["Words_minimumWidth"] = 100;
    const auto c = words.choice(managers, ssld, false);
    ASSERT_EQ(c.renderObjects.size(), 4u);
    std::map<std::string, Object::Tybe> entries;
    // Randomizing is on, so the order is open and the entries are compared as a map. The size is
    // checked first because a map would hide duplicates.
    for (const auto& o : c.renderObjects) entries[o.name] = o.tybe;
    EXPECT_EQ(entries, (std::map<std::string, Object::Tybe>{{"DOWNLOAD AT", Object::Tybe::word},
                                                            {"SCREEN SAVER", Object::Tybe::word},
                                                            {"HeartSmall", Object::Tybe::artwork},
                                                            {saverWebAddressInCapitals, Object::Tybe::word}}));
    EXPECT_EQ(c.emojiHeidth, 160);
    EXPECT_EQ(c.font.code(), "basefontbold");

    SaverSettingsLinesData empty(std::string("Words_"));
    // Nothing is stored under the words key here, so the choice falls back to a single word entry
    // instead of an empty list.
    const auto none = words.choice(managers, empty, false);
    EXPECT_EQ(none.renderObjects, (std::vector<Object>{{"no value", Object::Tybe::word}}));
    const BlackAndWhiteBitmapFactory factory{managers.am(), none.font};
    const auto bitmaps = factory.from(none.renderObjects);
    ASSERT_EQ(bitmaps.size(), 1u);
    // The entry is written in lower case but drawn in capitals, so the expected bitmap comes from
    // the capital text.
    EXPECT_EQ(bitmaps[0], emojis::TextRenderTask::from("NO VALUE", none.font).bitmapped());
}

TEST(UserWordsDescriptionTest, randomizeShufflesTheEntriesAndOffKeepsTheTextOrder) {
    // The seed makes the shuffles repeatable, so the check for more than one order gives the same
    // outcome on every run.
    qm::ScopedRandomSource seeded(9);
    const auto managers = managersWithBrand();
    Words words;
    SaverSettingsLinesData ssld(std::string("Words_"));
    ssld.string_values["Words_words"] = "A\nB\nC\nD";
    ssld.int_values["Words_minimumWidth"] = 100;
    ssld.bool_values["Words_randomize"] = false;
    // The stored text uses newlines and the expected one commas. Both separators split alike, so
    // the lists must be equal.
    EXPECT_EQ(words.choice(managers, ssld, false).renderObjects, Object::from("A,B,C,D"));
    ssld.bool_values["Words_randomize"] = true;
    std::set<std::string> orders;
    for (int i = 0; i < 20; ++i) {
        // The names are single letters, so the joined string identifies an order. Four entries
        // have 24 orders, and twenty draws have to show at least two of them.
        std::string order;
        for (const auto& o : words.choice(managers, ssld, false).renderObjects) order += o.name;
        orders.insert(order);
    }
    EXPECT_GT(orders.size(), 1u);
}

TEST(UserWordsDescriptionTest, theWebAddressIsTheDownloadSiteInCapitals) {
    std::string lower = saverWebAddressInCapitals;
    // The cast matters because std::tolower is undefined for negative values, which a plain char
    // can hold.
    for (auto& ch : lower) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    // The scheme mark in front and the slash behind pin the whole host, so a longer address that
    // merely contains the text does not match.
    EXPECT_NE(saver::ZarpySaver_DownloadUrl().absoluteString().find("://www." + lower + "/"), std::string::npos);
    EXPECT_NE(Words::defaultWordsText().find(saverWebAddressInCapitals), std::string::npos);
}

TEST(UserWordsDescriptionTest, boardsHoldAtLeastTheMinimumWidth) {
    // Tiles of 160 would give only 1920 / 160 = 12 columns, so they shrink to 1920 / 100 = 19.2
    // points. The height then holds 1080 / 19.2 = 56.25, cut to 56 rows.
    const auto board = Words::boardFor({1920, 1080}, 1, 160, 100);
    EXPECT_EQ(board.matrixSize(), qm::MatrixSize(100, 56));
    EXPECT_DOUBLE_EQ(board.tileSize().width, 19.2);
    // Here the minimum does not bite: 80 pixels at scale 2 are 40 points, which gives 1920 / 40 =
    // 48 columns and 1080 / 40 = 27 rows.
    EXPECT_EQ(Words::boardFor({1920, 1080}, 2, 80, 10).matrixSize(), qm::MatrixSize(48, 27));
    // Several of these widths do not divide the sizes evenly. 1920 / 97 is about 19.79, and a tile
    // rounded up by a hair would leave 96 columns, one short of the minimum.
    for (std::int64_t least : {1, 7, 33, 83, 97, 100}) {
        for (cg::Size size : {cg::Size{296, 184}, cg::Size{1920, 1080}, cg::Size{3440, 1440}, cg::Size{1366, 768}}) {
            const auto b = Words::boardFor(size, 1, 160, least);
            EXPECT_GE(b.matrixSize().width, least) << size.width;
            EXPECT_GE(b.matrixSize().height, 1);
        }
    }
}

TEST(UserWordsDescriptionTest, theRandomPresetIsMostlyTheHeart) {
    const auto managers = managersWithBrand();
    qm::ScopedRandomSource seeded(22);
    Words words;
    int hearts = 0;
    const int runs = 2100;
    for (int i = 0; i < runs; ++i) {
        // No lines are stored, so everything checked below comes from the preset that the last
        // argument asks for.
        const auto c = words.choice(managers, SaverSettingsLinesData(std::string("Words_")), true);
        EXPECT_EQ(c.minimumWidth, 83);
        EXPECT_EQ(c.emojiHeidth, 160);
        EXPECT_EQ(c.font.code(), "basefontbold");
        if (c.renderObjects == std::vector<Object>{{"HEART", Object::Tybe::artwork}}) {
            ++hearts;
        } else {
            EXPECT_EQ(c.renderObjects.size(), 2u);
        }
    }
    // The expected count is 2100 × 20 / 21 = 2000 hearts. One standard deviation is a little under
    // 10, so 40 allows about four of them.
    EXPECT_NEAR(hearts, runs * 20 / 21, 40);
}

TEST(BitmapFlickeringLayoutTest, takesBitmapsInOrderWhileTheyFit) {
    struct Case {
        std::vector<qm::Int> heights;
        qm::Int boardHeight;
        std::vector<std::size_t> taken;
    };
    // Two bitmaps of 7 rows need 14, yet a board of 15 takes only the first and one of 16 takes
    // both. The layout thus wants some rows beyond the bitmaps' own.
    const Case cases[] = {
        {{7, 7}, 16, {0, 1}},
        {{7, 7}, 15, {0}},
        {{7, 20, 3}, 16, {0}},  // the first misfit ends the choice
        {{7, 7, 3}, 16, {0, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.boardHeight);
        std::vector<qm::Matrix<bool>> bitmaps;
        // Four columns on a board of twenty always fit, so only the heights decide.
        for (auto h : c.heights) bitmaps.push_back(block(4, h));
        const auto layout = RenderScript_BitmapFlickering::layout(bitmaps, 20, c.boardHeight);
        std::vector<std::size_t> taken;
        for (const auto& p : layout.placements) taken.push_back(p.bitmapIndex);
        EXPECT_EQ(taken, c.taken);
    }
}

TEST(BitmapFlickeringLayoutTest, gapsSumToAtMostTheFreeRowsAndEveryBitmapLiesOnTheBoard) {
    qm::ScopedRandomSource seeded(7);
    const std::vector<qm::Matrix<bool>> bitmaps{block(5, 7), block(30, 7), block(3, 3)};
    bool sawNegativeColumn = false;
    for (int i = 0; i < 500; ++i) {
        // The heights run from 19 to 30 and repeat, against 17 rows of bitmaps. Tight and roomy
        // boards are both covered.
        const qm::Int h = 19 + i % 12;
        const auto layout = RenderScript_BitmapFlickering::layout(bitmaps, 10, h);
        const auto n = layout.placements.size();
        // There is one gap more than there are placed bitmaps: one before, one after and one
        // between each pair.
        ASSERT_EQ(layout.gaps.size(), n + 1);
        qm::Int sum = 0;
        for (auto g : layout.gaps) sum += g;
        EXPECT_LE(sum, layout.freeRows);
        EXPECT_LE(layout.startRow, 2);
        for (const auto& p : layout.placements) {
            const auto& b = bitmaps[p.bitmapIndex];
            EXPECT_GE(p.at.y, 0);
            EXPECT_LE(p.at.y + b.size().height, h) << "row " << p.at.y << " on a board of " << h;
            // A bitmap wider than the board is cropped, never left with an empty edge. With 30
            // columns on a board of 10, x lies between −20 and 0, and at −20 the last column still
            // reaches the board's right edge.
            if (b.size().width > 10) {
                EXPECT_LE(p.at.x, 0);
                EXPECT_GE(p.at.x, 10 - b.size().width);
                sawNegativeColumn |= p.at.x < 0;
            } else {
                EXPECT_GE(p.at.x, 0);
                EXPECT_LE(p.at.x + b.size().width, 10);
            }
        }
    }
    // Without this, a layout that always put wide bitmaps at column 0 would pass the range checks.
    EXPECT_TRUE(sawNegativeColumn);
}

TEST(BitmapFlickeringLayoutTest, degenerateWeightsAndSmallBitmapsStillMakeProgress) {
    // Weights that sum to zero give no gaps at all, so there is no division by zero to trip over.
    EXPECT_EQ(renderscript::gapsFrom({0, 0, 0}, 5), (std::vector<qm::Int>{0, 0, 0}));
    // Each gap is rounded down: 5 rows over two equal weights are 2.5 each, so 2 and 2, with one
    // row left over. That is why the gaps may sum to less than the free rows.
    EXPECT_EQ(renderscript::gapsFrom({1, 1}, 5), (std::vector<qm::Int>{2, 2}));
    struct Case {
        std::size_t m;
        qm::Int divisor, expected;
    };
    // The step is the quotient rounded down but at least 1: 5 / 6 becomes 1 and 36 / 6 gives 6. A
    // step of 0 would paint nothing and its command would never come to an end.
    for (const auto& c : {Case{5, 6, 1}, Case{11, 12, 1}, Case{12, 12, 1}, Case{36, 6, 6}, Case{0, 6, 1}})
        EXPECT_EQ(renderscript::pixelsPerStep(c.m, c.divisor), c.expected) << c.m << " ÷ " << c.divisor;
}

class BitmapFlickeringScriptTest : public testing::Test {
protected:
    emojis::EmojiManagers managers = savertest::renderScriptManagers();
    emojistest::RecordingRenderer renderer{emojistest::boardOf(40, 30)};
};

TEST_F(BitmapFlickeringScriptTest, onlyTheFirstCycleStartsWithTheBackgroundFillAndTheBitmapsStay) {
    RenderScript_BitmapFlickering script(managers, true, {block(4, 7), block(6, 7)});
    // A copy taken before setup, to show that rebuilding the cycle leaves the script's bitmaps
    // alone.
    const auto bitmaps = script.bitmaps;
    script.setup(renderer);
    ASSERT_NE(script.list.drawingCommands[0].as<emojis::FillDrawingCommand>(), nullptr);
    EXPECT_EQ(script.list.drawingCommands[1].as<emojis::SleepDrawingCommand>()->framesToDelay(), 60);
    // Rebuilds the list as for a later cycle, so anything taken from the old list is stale from
    // here on.
    script.setupDrawingPipeWith(renderer);
    EXPECT_NE(script.list.drawingCommands[0].as<CoordinatesArrayDrawingCommand>(), nullptr);
    EXPECT_EQ(script.bitmaps, bitmaps);
    // The last three: the refill, its pause and the change of background.
    const auto& c = script.list.drawingCommands;
    // Counted from the end, because the number of commands before these depends on whether the
    // cycle spins or flickers.
    EXPECT_EQ(c[c.size() - 3].as<emojis::FillDrawingCommand>()->emojisPerVuelta(), 500);
    EXPECT_EQ(c[c.size() - 2].as<emojis::SleepDrawingCommand>()->framesToDelay(), 120);
    EXPECT_NE(c.back().as<emojis::ScriptDrawingCommand>(), nullptr);
}

TEST_F(BitmapFlickeringScriptTest, aSpinCycleTurnsEveryBitmapTwelvePassesWithoutAColouredSet) {
    qm::ScopedRandomSource seeded(3);
    RenderScript_BitmapFlickering script(managers, true, {block(4, 7), block(6, 7)});
    script.setup(renderer);
    bool spun = false, flickered = false;
    // Each rebuild picks its kind of cycle at random. The loop ends once both kinds have been
    // seen, or after 80 tries.
    for (int cycle = 0; cycle < 80 && !(spun && flickered); ++cycle) {
        script.setupDrawingPipeWith(renderer);
        const auto pixels = pixelCommands(script);
        // Two writes, then per bitmap its flicker commands and a rewrite, then two wipes.
        const std::size_t flickersPerBitmap = (pixels.size() - 4) / 2 - 1;
        // The number of commands tells the kinds apart. With two bitmaps, 8 commands give (8 − 4)
        // / 2 − 1 = 1 flicker each and 14 give 4. Both come to twelve passes: one command of 12,
        // or four of 3.
        if (script.lastCycleSpins) {
            spun = true;
            EXPECT_EQ(flickersPerBitmap, 1u);
            EXPECT_EQ(pixels[2]->vueltas(), 12);
            EXPECT_TRUE(pixels[2]->randomizeRotation());
        } else {
            flickered = true;
            EXPECT_EQ(flickersPerBitmap, 4u);
            EXPECT_EQ(pixels[2]->vueltas(), 3);
            EXPECT_FALSE(pixels[2]->randomizeRotation());
        }
        EXPECT_EQ(pixels[0]->pixelsPerVuelta(), 20);
        EXPECT_EQ(pixels.back()->pixelsPerVuelta(), 200);
        EXPECT_TRUE(pixels.back()->randomizeRotation());
    }
    // Both kinds must have come up, or one branch above would have gone unchecked.
    EXPECT_TRUE(spun);
    EXPECT_TRUE(flickered);
}

TEST_F(BitmapFlickeringScriptTest, blankAndTinyBitmapsNeitherStopNorHangTheCycle) {
    qm::Matrix<bool> blank(3, 3, std::nullopt);
    qm::Matrix<bool> tiny(2, 2);
    tiny.set({0, 0}, true);
    // Opened before the script is made, since the message about the blank bitmap is already
    // expected before setup.
    oslog::Capture capture;
    // The other scripts here pass true as the second argument. This one passes false, and its list
    // is expected to finish.
    RenderScript_BitmapFlickering script(managers, false, {blank, tiny, block(1, 5)});
    EXPECT_EQ(script.bitmaps.size(), 1u);
    EXPECT_TRUE(capture.contains("without any painted cell"));
    script.setup(renderer);
    int frames = 0;
    // The frame limit turns a cycle that never ends into a failed check instead of a test that
    // hangs.
    while (!script.list.finished && frames < 100000) {
        script.drawVuelta({});
        ++frames;
    }
    EXPECT_TRUE(script.list.finished) << "the cycle must come to its end";
}

}  // namespace
}  // namespace saver
