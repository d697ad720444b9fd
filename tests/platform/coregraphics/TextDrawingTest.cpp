/*
 * Draws text and emoji into bitmaps and judges the result by its painted pixels, since exact glyph
 * shapes depend on the fonts installed. ink reduces an image to a box and two counts, and most
 * drawing tests compare these with the place or size they asked for. Measuring is tested apart
 * from drawing, through relations such as four times the font size giving four times the width.
 * Expected default families are asked of fontconfig itself.
 */
#include "coregraphics/TextDrawing.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

using cg::Rect;

// The bounds are inclusive, so a width is maxX - minX + 1. They start beyond any real pixel so
// that the first painted one replaces them; for a blank image they stay inverted and count is 0.
struct InkBox {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;  // y-up pixel rows
    int count = 0;
    int colourful = 0;
};

// The box of pixels with some paint, and how many of them are strongly coloured.
InkBox ink(const cg::Image& image) {
    InkBox box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const auto p = image.pixel(x, y);
            // Nearly transparent pixels, such as the soft rims of glyphs, would widen the box, so
            // they are left out.
            if (p.a < 32) continue;
            // Image rows count from the top but drawing is y-up: in an image 100 high, row 0
            // becomes 99.
            const int up = image.height() - 1 - y;
            box.minX = std::min(box.minX, x);
            box.maxX = std::max(box.maxX, x);
            box.minY = std::min(box.minY, up);
            box.maxY = std::max(box.maxY, up);
            ++box.count;
            // The distance between the strongest and the weakest channel is 0 for black, white and
            // grey, so plain text adds nothing to colourful, while pure red gives 255.
            const int spread = std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
            if (p.a > 200 && spread > 60) ++box.colourful;
        }
    return box;
}

TEST(TextDrawingTest, emojiImagesAreColourAndFillTheirSquare) {
    for (int height : {32, 72, 160}) {
        SCOPED_TRACE(height);
        auto image = ct::emojiImage("😀", height);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), height);
        EXPECT_EQ(image->height(), height);
        const InkBox box = ink(*image);
        EXPECT_GT(box.colourful, height * height / 3);
        // The glyph's picture (with the font's own margin) fills the square, centred.
        const int w = box.maxX - box.minX + 1, h = box.maxY - box.minY + 1;
        EXPECT_GE(std::max(w, h), height * 8 / 10);
        // Compares the left margin with the right one, and the next line the lower with the upper;
        // two pixels of difference are allowed for rounding.
        EXPECT_LE(std::abs(box.minX - (height - 1 - box.maxX)), 2);
        EXPECT_LE(std::abs(box.minY - (height - 1 - box.maxY)), 2);
    }
    EXPECT_FALSE(ct::emojiImage("😀", 0));
    // Flags and joined sequences are single pictures, not rows of small ones.
    for (const char* sequence : {"🇩🇪", "👩🏽‍🚀", "1️⃣"}) {
        SCOPED_TRACE(sequence);
        const InkBox box = ink(*ct::emojiImage(sequence, 40));
        // Square pictures side by side in 40 pixels could be at most 20 high, so an extent above
        // 24 in both directions means that the sequence became one picture.
        EXPECT_GE(std::min(box.maxX - box.minX, box.maxY - box.minY), 24);
        EXPECT_GT(box.count, 800);
    }
}

TEST(TextDrawingTest, systemFontFallsBackToColourEmoji) {
    auto ctx = cg::Context::makeBitmap(80, 80);
    ct::TextAttributes attributes;
    attributes.font = ct::Font::systemFont(40);
    // "❤" is in DejaVu Sans as well; the variation selector asks for the emoji form.
    ct::draw(*ctx, "😀❤️", attributes, cg::Point(0, 10));
    EXPECT_GT(ink(*ctx->makeImage()).colourful, 600);
}

TEST(TextDrawingTest, textIsDrawnUprightFromItsPointOrBox) {
    ct::TextAttributes attributes;
    attributes.font = ct::Font::systemFont(20);
    attributes.foreground = cg::Color(1, 0, 0);
    const cg::Size size = ct::size("Hg", attributes);
    auto ctx = cg::Context::makeBitmap(100, 100);
    ct::draw(*ctx, "Hg", attributes, cg::Point(10, 5));
    const InkBox atPoint = ink(*ctx->makeImage());
    EXPECT_GE(atPoint.minY, 5);  // the descender stays above the point
    EXPECT_LE(atPoint.maxY, 5 + int(size.height));
    EXPECT_GE(atPoint.minX, 10);
    // The capital's top is higher than the descender's bottom: the text is not mirrored.
    auto image = ctx->makeImage();
    int topOfH = -1, bottomOfG = 1000;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            if (image->pixel(x, y).a < 128) continue;
            const int up = 99 - y;
            // Half the measured width separates the two letters roughly: the left part holds the
            // top of the H, the right part the descender of the g.
            if (x < 10 + int(size.width / 2)) topOfH = std::max(topOfH, up);
            else bottomOfG = std::min(bottomOfG, up);
        }
    EXPECT_GT(topOfH, bottomOfG + 10);
    // Every painted pixel is the foreground red.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const auto p = image->pixel(x, y);
            if (p.a > 0) {
                // Pixels are premultiplied, so pure red has a red value equal to its alpha, also
                // on soft edges: half coverage gives about (128, 0, 0, 128).
                ASSERT_EQ(p.r, p.a);
                ASSERT_EQ(p.g, 0);
            }
        }

    // In a box the first line hangs from the top edge.
    ctx = cg::Context::makeBitmap(100, 100);
    ct::draw(*ctx, "Hg", attributes, Rect(0, 0, 100, 100));
    const InkBox inBox = ink(*ctx->makeImage());
    EXPECT_GE(inBox.maxY, 100 - int(size.height));
    EXPECT_GT(inBox.minY, 60);
}

TEST(TextDrawingTest, boxesClipAndAlign) {
    ct::TextAttributes attributes;
    attributes.font = ct::Font::boldSystemFont(30);
    auto ctx = cg::Context::makeBitmap(100, 100);
    ct::draw(*ctx, "WWWWWWWW WWWWWWW", attributes, Rect(10, 10, 30, 20));
    const InkBox clipped = ink(*ctx->makeImage());
    // The box spans x from 10 to 40 and y from 10 to 30, so its last pixels are 39 and 29. The
    // text is far too wide for it and must be cut there.
    EXPECT_GE(clipped.minX, 10);
    EXPECT_LE(clipped.maxX, 39);
    EXPECT_GE(clipped.minY, 10);
    EXPECT_LE(clipped.maxY, 29);

    attributes.paragraph.alignment = ct::TextAlignment::center;
    ctx = cg::Context::makeBitmap(100, 50);
    ct::draw(*ctx, "I", attributes, Rect(0, 0, 100, 50));
    const InkBox centred = ink(*ctx->makeImage());
    EXPECT_LE(std::abs((centred.minX + centred.maxX) / 2 - 50), 2);
    attributes.paragraph.alignment = ct::TextAlignment::right;
    ctx = cg::Context::makeBitmap(100, 50);
    ct::draw(*ctx, "I", attributes, Rect(0, 0, 100, 50));
    EXPECT_GE(ink(*ctx->makeImage()).maxX, 90);
}

TEST(TextDrawingTest, measuresFollowFontSizeAndLines) {
    ct::TextAttributes small, large;
    small.font = ct::Font::systemFont(10);
    large.font = ct::Font::systemFont(40);
    const cg::Size a = ct::size("Hello", small), b = ct::size("Hello", large);
    EXPECT_NEAR(b.width, 4 * a.width, 0.5);
    EXPECT_NEAR(b.height, 4 * a.height, 0.5);
    EXPECT_NEAR(a.height, small.font.lineHeight(), 0.5);
    EXPECT_NEAR(ct::size("a\nb", small).height, 2 * a.height, 0.5);

    // One and a half words of width force each Hello onto its own line, hence three line heights.
    // A height of 0 sets no limit.
    const Rect wrapped = ct::boundingRect("Hello Hello Hello", small, cg::Size(a.width * 1.5, 0));
    EXPECT_EQ(wrapped.origin, cg::Point());
    EXPECT_LE(wrapped.width(), a.width * 1.5);
    EXPECT_NEAR(wrapped.height(), 3 * a.height, 0.5);
    // A width of 0 sets no limit either, so the text stays in one line and measures the same as
    // with size.
    EXPECT_NEAR(ct::boundingRect("Hello Hello", small, cg::Size(0, 0)).width(), ct::size("Hello Hello", small).width,
                1e-9);

    ct::TextAttributes code;
    code.font = ct::Font::monospacedSystemFont(16, ct::FontWeight::medium);
    code.paragraph.maximumLineHeight = 16;
    // Three lines capped at 16 each make 48.
    EXPECT_NEAR(ct::size("1f600\n1f3fb\n200d", code).height, 48, 0.01);
    EXPECT_NEAR(ct::size("iii", code).width, ct::size("WWW", code).width, 1e-6);
    // The cap is lifted with 0 first, since 16 would contradict the minimum of 30 set next. Two
    // lines then make 60.
    code.paragraph.maximumLineHeight = 0;
    code.paragraph.minimumLineHeight = 30;
    EXPECT_NEAR(ct::size("x\ny", code).height, 60, 0.01);
}

// The family fontconfig itself gives for a pattern, whichever fonts this machine has.
std::string fontconfigFamily(const char* pattern) {
    FcPattern* p = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    // Both substitutions must come before the match: the first applies the configured rules and
    // aliases, the second fills in what the pattern leaves open.
    FcConfigSubstitute(nullptr, p, FcMatchPattern);
    FcDefaultSubstitute(p);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, p, &result);
    std::string family;
    FcChar8* name = nullptr;
    // The string belongs to the match, so it is copied before the match is destroyed. Without a
    // match the family stays empty, which the caller asserts against.
    if (match && FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch) family = reinterpret_cast<const char*>(name);
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(p);
    return family;
}

TEST(TextDrawingTest, fontsComeFromFontconfig) {
    const std::string sans = fontconfigFamily("sans-serif"), mono = fontconfigFamily("monospace");
    ASSERT_FALSE(sans.empty());
    ASSERT_FALSE(mono.empty());
    EXPECT_EQ(ct::Font::systemFont(12).matchedFamilyName(), sans);
    EXPECT_EQ(ct::Font::monospacedSystemFont(12).matchedFamilyName(), mono);
    EXPECT_EQ(ct::Font::withFamily("Liberation Sans", 12, ct::FontWeight::bold).matchedFamilyName(),
              "Liberation Sans");
    EXPECT_EQ(ct::Font::emojiFont(12).matchedFamilyName(), "Noto Color Emoji");
    // The descender is negative because it is measured upwards from the baseline, like the
    // ascender.
    const ct::Font font = ct::Font::systemFont(100);
    EXPECT_GT(font.ascender(), 50);
    EXPECT_LT(font.descender(), 0);
    EXPECT_DOUBLE_EQ(font.pointSize(), 100);
}

TEST(TextDrawingTest, truncationKeepsTextInOneLine) {
    ct::TextAttributes attributes;
    attributes.font = ct::Font::systemFont(10);
    attributes.paragraph.lineBreakMode = ct::LineBreakMode::byTruncatingTail;
    const Rect r = ct::boundingRect("a long line that will not fit", attributes, cg::Size(40, 0));
    EXPECT_LE(r.width(), 40);
    EXPECT_NEAR(r.height(), attributes.font.lineHeight(), 0.5);
    attributes.paragraph.lineBreakMode = ct::LineBreakMode::byWordWrapping;
    // With word wrapping the height of 25 limits the text instead, and the last line that fits is
    // the one to be truncated.
    const Rect lastLine = ct::boundingRect("a long line that will not fit", attributes, cg::Size(40, 25),
                                           ct::usesLineFragmentOrigin | ct::truncatesLastVisibleLine);
    EXPECT_LE(lastLine.height(), 25);
}

}  // namespace
