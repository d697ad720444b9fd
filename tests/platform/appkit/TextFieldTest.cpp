// The text field as a label: its picture (background, then the text laid out by pango)
// at the view's scale, made again only after a change, and the size its text needs.
#include "appkit/Gtk.h"
#include "appkit/TextField.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

ns::TextField& label(const std::shared_ptr<ns::TextField>& f) {
    f->setEditable(false);  // editable fields have no intrinsic width
    f->setFont(ct::Font::monospacedDigitSystemFont(20));
    f->setTextColor(cg::Color{0.5, 0.1, 0.1, 1});
    f->wantsLayer = true;
    f->layerBackgroundColor = cg::Color::fromHex("F3C04E");
    return *f;
}

bool isBackground(cg::PixelRGBA p) { return p.r == 0xF3 && p.g == 0xC0 && p.b == 0x4E && p.a == 255; }

TEST(TextFieldTest, thePictureIsTheBackgroundWithTheTextOnIt) {
    auto field = ns::TextField::make();
    label(field).setStringValue("AVG CPU 0.125|#15");
    const cg::Size size = field->fittingSize();
    EXPECT_GT(size.width, 100);
    EXPECT_GE(size.height, 20);
    field->setFrame({0, 0, size.width, size.height});
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        auto image = field->contentImage(scale);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->width(), int(size.width * scale));
        EXPECT_EQ(image->height(), int(size.height * scale));
        EXPECT_TRUE(isBackground(image->pixel(0, image->height() - 1)));
        std::size_t text = 0;
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x) {
                const auto p = image->pixel(x, y);
                if (p.r < 0xA0 && p.g < 0x60) ++text;  // the dark red of the glyphs
            }
        EXPECT_GT(text, std::size_t(50 * scale * scale));
    }
}

TEST(TextFieldTest, isLaidOutAgainOnlyAfterAChange) {
    auto field = ns::TextField::make({0, 0, 200, 30});
    label(field).setStringValue("DUCKCOUNT 3[3]");
    auto first = field->contentImage(1);
    EXPECT_EQ(field->layoutCount(), 1);
    field->setStringValue("DUCKCOUNT 3[3]");
    field->setFrame({10, 0, 200, 30});  // moving is no change of the picture
    EXPECT_EQ(field->contentImage(1), first);
    EXPECT_EQ(field->layoutCount(), 1);

    struct Change {
        const char* name;
        std::function<void(ns::TextField&)> apply;
    };
    const Change changes[] = {
        {"text", [](ns::TextField& f) { f.setStringValue("DUCKCOUNT 4[4]"); }},
        {"size", [](ns::TextField& f) { f.setFrameSize({220, 30}); }},
        {"colour", [](ns::TextField& f) { f.setTextColor(cg::Color::black()); }},
        {"background", [](ns::TextField& f) { f.layerBackgroundColor = std::nullopt; }},
        {"font", [](ns::TextField& f) { f.setFont(ct::Font::systemFont(12)); }},
    };
    std::int64_t layouts = 1;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply(*field);
        EXPECT_NE(field->contentImage(1), nullptr);
        EXPECT_EQ(field->layoutCount(), ++layouts);
    }
    field->contentImage(2);
    EXPECT_EQ(field->layoutCount(), ++layouts);  // another scale
}

TEST(TextFieldTest, wrapsInAWidthAndGrowsUpwards) {
    auto field = ns::TextField::make();
    label(field).setStringValue("one two three four five six seven eight nine ten");
    const cg::Size oneLine = field->fittingSize();
    field->setPreferredMaxLayoutWidth(oneLine.width / 3);
    const cg::Size narrow = field->fittingSize();
    EXPECT_LE(narrow.width, oneLine.width / 3 + 1);
    EXPECT_GE(narrow.height, 2.5 * oneLine.height);
    EXPECT_EQ(ns::TextField::make({0, 0, 0, 0})->contentImage(1), nullptr);  // an empty frame has no picture
}

// The info label is made, set up, measured and drawn in processes without GTK or a
// display: none of that may start GTK. The widget waits for a GTK window. It runs in a
// process of its own, as GTK once started by another test stays started.
TEST(TextFieldTest, aFieldOutsideAGtkWindowNeverTouchesGtk) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            bool measured = true;
            for (auto field : {ns::TextField::make({0, 0, 120, 30}), ns::TextField::labelWithString("label"),
                               ns::TextField::textFieldWithString("field")}) {
                label(field).setStringValue("DUCKCOUNT 3[3]");
                field->setBezeled(false);
                field->setEditable(true);
                field->setEditable(false);
                field->setSelectable(true);
                field->setDrawsBackground(true);
                field->setPlaceholderString("count");
                field->setAlignment(ns::TextAlignment::right);
                field->setLineBreakMode(ns::LineBreakMode::byWordWrapping);
                field->setAttributedStringValue(ns::AttributedString("#15"));
                field->setStringValue("#16");
                measured = measured && field->intrinsicContentSize().height > 20 && field->fittingSize().height > 20;
                field->setFrame({0, 0, 120, 30});
                measured = measured && field->contentImage(2) != nullptr;
            }
            std::fprintf(stderr, "%s, %s\n", measured ? "measured and drawn" : "not measured or drawn",
                         ns::gtk::isStarted() ? "GTK started" : "GTK untouched");
            std::exit(measured && !ns::gtk::isStarted() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "measured and drawn, GTK untouched");
}

}  // namespace
