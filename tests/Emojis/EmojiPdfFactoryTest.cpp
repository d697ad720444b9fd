/*
 * Generates card and quad sheets as PDF, then reads them back as text and as rendered pixels. The
 * geometry helpers are checked first with worked numbers, and the page tests then use the same
 * helpers to find where a picture or name should be. Pictures are solid red, so coloured pixels
 * stand for pictures and dark pixels for names. The later tests cover skin tones, missing images
 * and names that do not fit, including the exact lines printed to standard output.
 */
#include "Emojis/EmojiPdfFactory.h"

#include "Emojis/EmojiImageCacher.h"
#include "tests/Emojis/assetSources/FakeAssetSource.h"
#include "tests/support/PdfReading.h"

#include <gtest/gtest.h>

namespace {

using emojis::Emoji;
using emojis::EmojiPdfFactory;
using emojis::EmojiType;
using Desc = EmojiPdfFactory::EmojiSetPdfDesc;
using Side = EmojiPdfFactory::Side;

// Every image a strong red, so that pictures stand out from names and outlines.
class RedSource : public bvtest::FakeAssetSource {
public:
    explicit RedSource(std::vector<emojis::EmojiIdentifier> eids) : FakeAssetSource("red", std::move(eids), 16) {}
    // Identifiers outside the given list yield null, which is how the tests produce a missing
    // image.
    cg::ImagePtr cgImage(const emojis::EmojiIdentifier& eid) const override {
        return hasImage(eid) ? solidImage({220, 20, 20, 255}, 16) : nullptr;
    }
};

// Consecutive scalars from 1F400, so the largest set used, 36, ends at 1F423. These are animals
// without skin tones, so a random tone leaves them unchanged.
std::vector<Emoji> someEmojis(std::size_t n) {
    std::vector<Emoji> out;
    for (std::uint32_t i = 0; i < n; ++i) out.emplace_back(emojis::UInt32s{0x1F400 + i});
    return out;
}

// The type has pictures for exactly the given emojis; anything else drawn with it counts as
// missing.
EmojiType redType(const std::vector<Emoji>& emojis) {
    std::vector<emojis::EmojiIdentifier> eids;
    for (const auto& e : emojis) eids.push_back(e.eid());
    return EmojiType(EmojiType::Code(emojis::Brand("Red"), 16), std::make_shared<RedSource>(eids));
}

// Names are numbered by position, so finding name24 or name25 on a page tells which card was
// placed there.
Desc descOf(const std::vector<Emoji>& emojis, const EmojiType& type, const std::string& title = "Emojis with A") {
    std::vector<qm::NamedThingy<Emoji>> tuples;
    for (std::size_t i = 0; i < emojis.size(); ++i) tuples.emplace_back(emojis[i], "name" + std::to_string(i));
    return Desc(title, tuples, type);
}

// The expected values are decimal fractions that doubles cannot hold exactly, hence the small
// tolerance.
void expectRect(const cg::Rect& r, double x, double y, double w, double h) {
    EXPECT_NEAR(r.minX(), x, 1e-9);
    EXPECT_NEAR(r.minY(), y, 1e-9);
    EXPECT_NEAR(r.width(), w, 1e-9);
    EXPECT_NEAR(r.height(), h, 1e-9);
}

class EmojiPdfFactoryTest : public testing::Test {
protected:
    void SetUp() override {
        cacher = emojis::EmojiImageCacher::make();
        // Sets the shared document entries before each test; the card test reads the two strings
        // back as author and subject.
        EmojiPdfFactory::documentEntries() = {"Blinkvista", "BLINKVISTA.EU"};
    }
    std::shared_ptr<emojis::EmojiImageCacher> cacher;
};

TEST(EmojiPdfFactoryGeometryTest, cellsOutlinesAndImageSquares) {
    const auto first = EmojiPdfFactory::cellRect(0, EmojiPdfFactory::cardRows);
    // On a page of 595 x 842 the margins are 14.875 and 21.05, which leaves 565.25 / 5 = 113.05 by
    // 799.9 / 5 = 159.98 per cell. Cell 0 is at the top, and y counts from the bottom: 842 - 21.05
    // - 159.98 = 660.97.
    expectRect(first, 14.875, 660.97, 113.05, 159.98);
    expectRect(EmojiPdfFactory::outlineRect(first), 16.875, 662.97, 109.05, 155.98);
    // The picture is centred across, 14.875 + (113.05 - 57) / 2 = 42.9, but sits 22 above the
    // vertical centre, which leaves room for the name below it.
    expectRect(EmojiPdfFactory::cardImageRect(first), 42.9, 734.46, 57, 57);
    const auto last = EmojiPdfFactory::outlineRect(EmojiPdfFactory::cellRect(24, EmojiPdfFactory::cardRows));
    // Cell 24 is the last of the 5 x 5 grid, bottom right: 14.875 + 4 * 113.05 + 2 = 469.075,
    // where the 2 is the inset of the outline. Vertically it is 21.05 + 2.
    EXPECT_NEAR(last.minX(), 469.075, 1e-9);
    EXPECT_NEAR(last.minY(), 23.05, 1e-9);
    // Quad pages: 7 rows; the back page mirrors the columns.
    const auto front0 = EmojiPdfFactory::cellRect(0, EmojiPdfFactory::quadRows, Side::front);
    const auto back0 = EmojiPdfFactory::cellRect(0, EmojiPdfFactory::quadRows, Side::back);
    const auto back4 = EmojiPdfFactory::cellRect(4, EmojiPdfFactory::quadRows, Side::back);
    EXPECT_NEAR(front0.height(), 799.9 / 7, 1e-9);
    // Mirroring puts card 0 in the last column of the back, so turning the sheet over sideways
    // brings each name behind its own picture. Rows are not mirrored, as the equal y below shows.
    EXPECT_NEAR(back0.minX(), 14.875 + 4 * 113.05, 1e-9);
    EXPECT_NEAR(back4.minX(), 14.875, 1e-9);
    EXPECT_EQ(back0.minY(), front0.minY());
    EXPECT_NEAR(back0.maxY(), 842 - 21.05, 1e-9);
    // Unlike on the card pages, the picture is centred both ways, because the name is on the other
    // side of the sheet.
    expectRect(EmojiPdfFactory::quadImageRect(front0), 14.875 + (113.05 - 64) / 2,
               front0.minY() + (799.9 / 7 - 64) / 2, 64, 64);
}

TEST_F(EmojiPdfFactoryTest, cardSheetsOfTwentySixMakeTwoPagesWithTheirHeadersAndEntries) {
    // One more than the 25 cells of a page, so the second page must hold a single card.
    const auto emojis = someEmojis(26);
    const auto pdf = EmojiPdfFactory::generatePdfCards({descOf(emojis, redType(emojis))}, std::nullopt, 10);
    ASSERT_TRUE(pdf);
    const bvtest::PdfDocument doc(*pdf);
    ASSERT_TRUE(doc.ok()) << doc.error();
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.pageSize(0).width, 595);
    EXPECT_EQ(doc.pageSize(0).height, 842);
    EXPECT_NE(doc.text(0).find("Emojis with A (1/2)"), std::string::npos) << doc.text(0);
    EXPECT_NE(doc.text(1).find("Emojis with A (2/2)"), std::string::npos) << doc.text(1);
    // Index 24 fills the last cell of the first page and 25 opens the second.
    EXPECT_NE(doc.text(0).find("name24"), std::string::npos);
    EXPECT_NE(doc.text(1).find("name25"), std::string::npos);
    EXPECT_EQ(doc.title(), "Emoji Alphabet Learning Sheet");
    EXPECT_EQ(doc.author(), "Blinkvista");
    EXPECT_EQ(doc.subject(), "BLINKVISTA.EU");
    EXPECT_TRUE(doc.allowsPrinting());

    const auto page = doc.render(1);
    for (int i = 0; i < 25; ++i) {
        const auto square = EmojiPdfFactory::cardImageRect(EmojiPdfFactory::cellRect(i, EmojiPdfFactory::cardRows));
        // The limit of 50 * 50 stays below the full 57 x 57 square to allow for edges. The other
        // 24 squares must have no colour at all.
        if (i == 0)
            EXPECT_GT(page.colouredPixels(square), 50 * 50) << i;
        else
            EXPECT_EQ(page.colouredPixels(square), 0) << i;
    }
    // The name sits below the picture, inside the cell.
    const auto cell = EmojiPdfFactory::cellRect(0, EmojiPdfFactory::cardRows);
    const auto square = EmojiPdfFactory::cardImageRect(cell);
    // The strip runs from the bottom of the cell to the bottom of the picture, so the picture
    // itself cannot add to the count.
    EXPECT_GT(page.darkPixels({cell.minX(), cell.minY(), cell.width(), square.minY() - cell.minY()}), 10);
}

TEST_F(EmojiPdfFactoryTest, quadSheetsMakeAFrontAndAMirroredBackPagePerChunk) {
    // A quad page has 5 x 7 = 35 cells, so 36 emojis make two chunks of two pages: front, back,
    // front, back.
    const auto emojis = someEmojis(36);
    const auto pdf = EmojiPdfFactory::generatePdfQuads({descOf(emojis, redType(emojis))}, std::nullopt, 10);
    ASSERT_TRUE(pdf);
    const bvtest::PdfDocument doc(*pdf);
    ASSERT_EQ(doc.pageCount(), 4);
    EXPECT_NE(doc.text(1).find("(1/2)"), std::string::npos);
    EXPECT_NE(doc.text(3).find("(2/2)"), std::string::npos);
    // Names belong on back pages alone, so the front must not contain even the first one.
    EXPECT_EQ(doc.text(0).find("name0"), std::string::npos);
    EXPECT_NE(doc.text(1).find("name0"), std::string::npos);
    const auto front = doc.render(0);
    const auto back = doc.render(1);
    const auto frontCell0 = EmojiPdfFactory::cellRect(0, EmojiPdfFactory::quadRows, Side::front);
    EXPECT_GT(front.colouredPixels(EmojiPdfFactory::quadImageRect(frontCell0)), 60 * 60);
    // No dark pixel in the cell also rules out a name drawn as a shape that the text search would
    // miss.
    EXPECT_EQ(front.darkPixels(frontCell0), 0);
    // On the back, card 0's name is in the top-right cell, and no pictures anywhere.
    const auto backCell0 = EmojiPdfFactory::cellRect(0, EmojiPdfFactory::quadRows, Side::back);
    EXPECT_GT(back.darkPixels(backCell0), 10);
    EXPECT_EQ(back.colouredPixels({0, 0, 595, 842}), 0);
    // The second chunk holds one card: its back page has text in the top-right cell only.
    const auto lastBack = doc.render(3);
    EXPECT_GT(lastBack.darkPixels(backCell0), 10);
    // Back cell 4 lies at the top left, just where name 0 would land if the columns were not
    // mirrored.
    EXPECT_EQ(lastBack.darkPixels(EmojiPdfFactory::cellRect(4, EmojiPdfFactory::quadRows, Side::back)), 0);
}

TEST(EmojiPdfFactorySkinToneTest, printedEmojiFollowTheTone) {
    const Emoji wave(emojis::UInt32s{0x1F44B, 0x1F3FB});
    const Emoji apple(emojis::UInt32s{0x1F34E});
    // Two people with different modifiers, joined into one emoji.
    const Emoji couple(emojis::UInt32s{0x1F9D1, 0x1F3FB, 0x200D, 0x1F91D, 0x200D, 0x1F9D1, 0x1F3FF});
    EXPECT_EQ(EmojiPdfFactory::printedEmoji(wave, emojis::SkinTone::type4).uint32s(),
              (emojis::UInt32s{0x1F44B, 0x1F3FD}));
    EXPECT_EQ(EmojiPdfFactory::printedEmoji(wave, emojis::SkinTone::neutral).uint32s(), (emojis::UInt32s{0x1F44B}));
    // Both modifiers are replaced with the one tone, unlike a tone switch in the entry manager,
    // which refuses emojis with two.
    EXPECT_EQ(EmojiPdfFactory::printedEmoji(couple, emojis::SkinTone::type4).uint32s(),
              (emojis::UInt32s{0x1F9D1, 0x1F3FD, 0x200D, 0x1F91D, 0x200D, 0x1F9D1, 0x1F3FD}));
    // Removing the modifiers must leave both joiners in place, or the picture would fall apart
    // into separate emojis.
    EXPECT_EQ(EmojiPdfFactory::printedEmoji(couple, emojis::SkinTone::neutral).uint32s(),
              (emojis::UInt32s{0x1F9D1, 0x200D, 0x1F91D, 0x200D, 0x1F9D1}));
    // An emoji without a modifier passes through unchanged for fixed, neutral and random tones
    // alike; no modifier is added to it.
    for (const auto& tone : {std::optional<emojis::SkinTone>{}, std::optional(emojis::SkinTone::neutral),
                             std::optional(emojis::SkinTone::type12), std::optional(emojis::SkinTone::type6)})
        EXPECT_EQ(EmojiPdfFactory::printedEmoji(apple, tone), apple);
    // No tone means a random one, so the check is on the form: still one modifier after the hand,
    // whichever it is.
    const auto random = EmojiPdfFactory::printedEmoji(wave, std::nullopt);
    EXPECT_EQ(random.uint32s().size(), 2u);
    EXPECT_TRUE(random.containsSkinToneScalar());
}

TEST_F(EmojiPdfFactoryTest, aTypeWithoutTheEmojiGivesNoneAndSaysSoPerEmoji) {
    const auto emojis = someEmojis(2);
    // The type exists but its source lists no identifiers, so every picture lookup comes back
    // null.
    const EmojiType empty(EmojiType::Code(emojis::Brand("Missing"), 16), std::make_shared<RedSource>(std::vector<emojis::EmojiIdentifier>{}));
    testing::internal::CaptureStdout();
    const auto pdf = EmojiPdfFactory::generatePdfCards({descOf(emojis, empty)}, std::nullopt, 10);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(pdf);
    // Comparing the whole output shows that there is one line per emoji, in order, and nothing
    // else.
    EXPECT_EQ(out, "📮 📮 📮  Type \"Missing_16\" has missing image for " + emojis[0].description() +
                       "\n📮 📮 📮  Type \"Missing_16\" has missing image for " + emojis[1].description() + "\n");
    // No sheets at all, or a sheet without emojis, gives no document instead of an empty one.
    EXPECT_FALSE(EmojiPdfFactory::generatePdfCards({}, std::nullopt, 10));
    EXPECT_FALSE(EmojiPdfFactory::generatePdfQuads({descOf({}, empty)}, std::nullopt, 10));
}

TEST_F(EmojiPdfFactoryTest, aNameThatLaysOutToNoLineIsReportedAndNotDrawn) {
    const auto emojis = someEmojis(1);
    testing::internal::CaptureStdout();
    // With 300 in place of 10 the name lays out to no line. The document is still made, with the
    // picture and without the name.
    const auto pdf = EmojiPdfFactory::generatePdfCards({descOf(emojis, redType(emojis))}, std::nullopt, 300);
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(pdf);
    EXPECT_EQ(out, "📮 📮 📮  lineCount == 0, " + emojis[0].description() + "\n");
    const bvtest::PdfDocument doc(*pdf);
    EXPECT_EQ(doc.text(0).find("name0"), std::string::npos);
    const auto cell = EmojiPdfFactory::cellRect(0, EmojiPdfFactory::cardRows);
    EXPECT_GT(doc.render(0).colouredPixels(EmojiPdfFactory::cardImageRect(cell)), 50 * 50);
    // The picture and the outline are in this cell too, so neither counts as dark. That is what
    // makes dark pixels a sign of a name in the other tests.
    EXPECT_EQ(doc.render(0).darkPixels(cell), 0);
}

// A card is named after the emoji it shows: the tone is chosen once, for the picture and
// the name alike, and printing as given keeps it. The type has images of the printed
// emoji only, so a sheet that toned again would miss them.
TEST_F(EmojiPdfFactoryTest, cardsAreNamedAfterTheToneTheyArePrintedIn) {
    const Emoji medium(emojis::UInt32s{0x1F44B, 0x1F3FD});  // as an alphabet stores it
    const Emoji apple(emojis::UInt32s{0x1F34E});
    // The name carries the scalars in hex, so a name made from a different tone than the picture
    // would not match.
    const auto nameOf = [](const Emoji& e) { return "card " + e.hex(); };
    struct Case {
        const char* name;
        std::optional<emojis::SkinTone> tone;
        std::optional<emojis::UInt32s> printed;  // none: a random tone
    };
    const Case cases[] = {
        {"neutral", emojis::SkinTone::neutral, emojis::UInt32s{0x1F44B}},
        {"type12", emojis::SkinTone::type12, emojis::UInt32s{0x1F44B, 0x1F3FB}},
        {"type6", emojis::SkinTone::type6, emojis::UInt32s{0x1F44B, 0x1F3FF}},
        {"random", std::nullopt, std::nullopt},
    };
    // Fixed tones are run once. The random case is run 12 times, because in a single run a second,
    // wrong draw could agree with the first by chance.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (int run = 0; run < (c.printed ? 1 : 12); ++run) {
            const auto cards = EmojiPdfFactory::printedCards({medium, apple}, c.tone, nameOf);
            ASSERT_EQ(cards.size(), 2u);
            if (c.printed) EXPECT_EQ(cards[0].thingy.uint32s(), *c.printed);
            else EXPECT_TRUE(cards[0].thingy.containsSkinToneScalar());
            // The apple has no tone and must stay the same in each case, also when the tone is
            // random.
            EXPECT_EQ(cards[1].thingy, apple);
            for (const auto& card : cards) EXPECT_EQ(card.name, nameOf(card.thingy));

            const std::vector<Emoji> printed = {cards[0].thingy, cards[1].thingy};
            // The images are made from the cards already printed, so a different tone picked later
            // would have no picture.
            const Desc desc("Emojis with W", cards, redType(printed));
            testing::internal::CaptureStdout();
            // The as-given functions take no tone, and both get the same description, so cards and
            // quads show the same emojis.
            const auto sheet = EmojiPdfFactory::generatePdfCardsAsGiven({desc}, 10);
            const auto quads = EmojiPdfFactory::generatePdfQuadsAsGiven({desc}, 10);
            // Empty output means that neither sheet reported a missing picture or a name that
            // failed to fit.
            EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
            ASSERT_TRUE(sheet);
            ASSERT_TRUE(quads);
            const bvtest::PdfDocument doc(*sheet);
            EXPECT_NE(doc.text(0).find(nameOf(cards[0].thingy)), std::string::npos);
            for (int i = 0; i < 2; ++i) {
                const auto cell = EmojiPdfFactory::cellRect(i, EmojiPdfFactory::cardRows);
                EXPECT_GT(doc.render(0).colouredPixels(EmojiPdfFactory::cardImageRect(cell)), 50 * 50) << "card " << i;
            }
        }
    }
}

}  // namespace
