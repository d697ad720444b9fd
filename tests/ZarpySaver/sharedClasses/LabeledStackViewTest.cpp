#include "GtkTesting.h"

#include "ZarpySaver/classes/settingsVollers/LabeledSliders.h"
#include "ZarpySaver/classes/settingsVollers/ZarpyCheckbox.h"
#include "ZarpySaver/sharedClasses/LabeledStackView.h"

#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"
#include "QuillmarkMacOS/AppKit/Views/MultiSelectView/MultiSelectView.h"

#include "appkit/ImageView.h"
#include "appkit/PopUpButton.h"
#include "appkit/ScrollView.h"
#include "appkit/Slider.h"
#include "appkit/Window.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

namespace {

using saver::GlueSide;
using saver::LabeledStackView;
using saver::LabeledStackViewElement;

class LabeledStackViewTest : public gtktest::GtkTest {
protected:
    // The stack view pinned inside a window's content, laid out and shown.
    std::shared_ptr<LabeledStackView> show(std::vector<LabeledStackViewElement> elements, const char* picture = nullptr) {
        window_ = ns::Window::make({0, 0, 420, 320}, ns::WindowStyleMask::titled);
        auto stack = LabeledStackView::make(std::move(elements), 5, 11);
        auto content = window_->contentView();
        content->addSubview(stack);
        qm::qmbPlace(content, stack, 0.0, 0.0, qm::Inset{}, 0.0);
        window_->makeKeyAndOrderFront();
        gtktest::settle();
        content->layoutSubtreeIfNeeded();
        if (picture) { EXPECT_FALSE(gtktest::writeSnapshot(*window_, picture).empty()); }
        return stack;
    }

    void TearDown() override {
        if (window_) window_->close();
    }

    std::shared_ptr<ns::Window> window_;
};

// A control of a fixed size whose baseline sits the given distance below its top.
class Block : public ns::View {
public:
    Block(double width, double height, double baseline) : View({}), size_{width, height}, baseline_(baseline) {
        setTranslatesAutoresizingMaskIntoConstraints(false);
    }
    cg::Size intrinsicContentSize() const override { return size_; }
    cg::Float firstBaselineOffsetFromTop() const override { return baseline_; }

private:
    cg::Size size_;
    double baseline_;
};

std::shared_ptr<Block> block(double width = 60, double height = 24, double baseline = 14) {
    return std::make_shared<Block>(width, height, baseline);
}

// The title of row i.
std::shared_ptr<ns::View> title(const LabeledStackView& stack, std::size_t i) {
    return stack.labelsContainer()->subviews().at(i);
}

// Both columns share the stack view's top and height, so their y-up frames compare.
double top(const ns::View& v) { return v.frame().maxY(); }
double bottom(const ns::View& v) { return v.frame().minY(); }
double baselineY(const ns::View& v) { return top(v) - v.firstBaselineOffsetFromTop(); }

TEST_F(LabeledStackViewTest, rowsStackElevenPointsApartFromTheTop) {
    auto a = block(), b = block(60, 30, 18);
    auto stack = show({{a, "Speed:", GlueSide::both}, {"Size:", b, GlueSide::both}});
    const double height = stack->viewsContainer()->frame().size.height;
    EXPECT_EQ(top(*a), height);
    EXPECT_EQ(bottom(*a) - top(*b), 11);
    EXPECT_EQ(bottom(*b), 0);
    EXPECT_EQ(stack->frame().size.height, 24 + 11 + 30);
    // Plain controls: title and control share their first baseline.
    EXPECT_DOUBLE_EQ(baselineY(*title(*stack, 0)), baselineY(*a));
    EXPECT_DOUBLE_EQ(baselineY(*title(*stack, 1)), baselineY(*b));
    EXPECT_EQ(stack->labelsContainer()->subviews().size(), 2u);
    EXPECT_EQ(stack->viewsContainer()->subviews(), (std::vector<std::shared_ptr<ns::View>>{a, b}));
}

TEST_F(LabeledStackViewTest, fieldTitlesSitOnePointBelowTheFieldsBaseline) {
    auto field = ns::TextField::textFieldWithString("Hello");
    field->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto stack = show({{field, "Text:", GlueSide::both}});
    ASSERT_GT(field->firstBaselineOffsetFromTop(), 0);
    EXPECT_NEAR(baselineY(*title(*stack, 0)), baselineY(*field) - 1, 1e-6);
}

// The text an entry shows is drawn by its text child.
GtkWidget* entryText(GtkWidget* entry) {
    for (GtkWidget* c = gtk_widget_get_first_child(entry); c; c = gtk_widget_get_next_sibling(c))
        if (GTK_IS_TEXT(c)) return c;
    return nullptr;
}

// Measured in the window's picture, not in constraints: each title's text stands on the
// pixel row of its control's text (a text field's title one point lower), although the
// slider's value label is as tall as its slider and the pop-up reports no baseline of
// its own.
TEST_F(LabeledStackViewTest, titlesStandOnTheirControlsTextInThePicture) {
    // As Speckle's rows: the slider is taller than its value's text.
    auto slider = qm::disableAutoresizingMasks(saver::LabeledDoubleSlider::make());
    slider->slider()->setMinValue(0);
    slider->slider()->setMaxValue(5);
    slider->slider()->setDoubleValue(1);
    slider->uidateLabel();
    auto pair = qm::disableAutoresizingMasks(saver::ZarpyCheckboxPair::make());
    auto popUp = qm::disableAutoresizingMasks(ns::PopUpButton::make());
    popUp->addItems({"Twemoji", "OpenMoji"});
    auto field = ns::TextField::textFieldWithString("Hello");
    field->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto stack = show({{slider, "Speed:", GlueSide::both},
                       {pair, "Sides:", GlueSide::left},
                       {popUp, "Brand:", GlueSide::left},
                       {field, "Text:", GlueSide::both}},
                      "labeled-stack-view-baselines");
    const auto picture = window_->snapshot();
    ASSERT_TRUE(picture);
    struct Case {
        const char* title;
        GtkWidget* text;
        int lower;  // how far the title's baseline lies below the control's
    };
    const Case cases[] = {
        {"Speed:", slider->label()->gtkWidget(), 0},
        {"Sides:", gtktest::shownLabel(pair->button0()->gtkWidget()), 0},
        {"Brand:", gtktest::shownLabel(popUp->gtkWidget()), 0},
        {"Text:", entryText(field->gtkWidget()), 1},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.title);
        const auto titleRect = gtktest::shownRect(*window_, title(*stack, i)->gtkWidget());
        const auto textRect = gtktest::shownRect(*window_, c.text);
        ASSERT_TRUE(titleRect && textRect);
        const auto titleRows = gtktest::textRows(*picture, *titleRect), textRows = gtktest::textRows(*picture, *textRect);
        ASSERT_TRUE(titleRows && textRows);
        EXPECT_NEAR(titleRows->baseline - textRows->baseline, c.lower, 1)
            << "title rows " << titleRows->top << "-" << titleRows->bottom << " on " << titleRows->baseline
            << ", control text rows " << textRows->top << "-" << textRows->bottom << " on " << textRows->baseline;
    }
    // The value label fills its slider's height, its text stays at the top.
    EXPECT_GT(slider->label()->frame().size.height, slider->label()->intrinsicContentSize().height);
}

TEST_F(LabeledStackViewTest, scrollListAndImageRowsAlignTheirTitlesAtTheTop) {
    auto scroll = qm::disableAutoresizingMasks(ns::ScrollView::make({}));
    qm::qmbConstrainHeight(scroll, 60);
    auto list = qm::disableAutoresizingMasks(qmmac::MultiSelectView::make({}));
    qm::qmbConstrainHeight(list, 70);
    auto image = qm::disableAutoresizingMasks(ns::ImageView::make(ns::Image::make(cg::Size{20, 20})));
    qm::qmbConstrainSize(image, cg::Size{20, 20});
    auto stack = show({{scroll, "Scroll:", GlueSide::both}, {list, "List:", GlueSide::both}, {image, "Image:", GlueSide::none}});
    EXPECT_EQ(top(*title(*stack, 0)), top(*scroll));
    EXPECT_EQ(top(*title(*stack, 1)), top(*list));
    EXPECT_EQ(top(*title(*stack, 2)), top(*image));
}

TEST_F(LabeledStackViewTest, glueDecidesWidthAndPlace) {
    // Stretched controls have no width of their own, as the panel's sliders: one that
    // hugged would pull the control column narrow.
    auto left = block(), right = block(), both = block(ns::View::noIntrinsicMetric), none = block(50);
    auto slider = qm::disableAutoresizingMasks(ns::Slider::make());
    auto stack = show({{left, "Left:", GlueSide::left},
                       {right, "Right:", GlueSide::right},
                       {both, "Both:", GlueSide::both},
                       {none, "", GlueSide::none},
                       {slider, "A much longer title:", GlueSide::both}},
                      "labeled-stack-view");
    const double width = stack->viewsContainer()->frame().size.width;
    EXPECT_EQ(left->frame().minX(), 0);
    EXPECT_EQ(left->frame().size.width, 60);
    EXPECT_EQ(right->frame().maxX(), width);
    EXPECT_EQ(right->frame().size.width, 60);
    EXPECT_EQ(both->frame().minX(), 0);
    EXPECT_EQ(both->frame().size.width, width);
    EXPECT_EQ(none->frame().size.width, 50);
    // Frames land on whole pixels.
    EXPECT_NEAR(none->frame().midX(), width / 2, 0.5);
    EXPECT_EQ(slider->frame().size.width, width);

    // Every title is as wide as the longest and ends at the same x, 5 points before the
    // controls; the empty one is there too.
    const auto& titles = stack->labelsContainer()->subviews();
    ASSERT_EQ(titles.size(), 5u);
    const double longest = titles[4]->intrinsicContentSize().width;
    for (const auto& t : titles) {
        EXPECT_EQ(t->frame().size.width, longest);
        EXPECT_EQ(t->frame().maxX(), stack->labelsContainer()->frame().size.width);
    }
    EXPECT_EQ(std::static_pointer_cast<ns::TextField>(titles[3])->stringValue(), "");
    EXPECT_EQ(stack->viewsContainer()->frame().minX(), stack->labelsContainer()->frame().maxX() + 5);
    EXPECT_EQ(stack->viewsContainer()->frame().maxX(), stack->frame().size.width);
}

TEST_F(LabeledStackViewTest, noElementsGiveAnEmptyView) {
    auto stack = show({});
    EXPECT_TRUE(stack->labelsContainer()->subviews().empty());
    EXPECT_TRUE(stack->viewsContainer()->subviews().empty());
    EXPECT_EQ(stack->frame().size.height, 0);
}

TEST_F(LabeledStackViewTest, lummyViewsPaintTheirColour) {
    auto view = saver::LummyView::make(ns::Color::colorWithRed(1, 0, 0, 1));
    EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
    EXPECT_TRUE(view->wantsLayer);
    ASSERT_TRUE(view->layerBackgroundColor);
    EXPECT_EQ(view->layerBackgroundColor->red, 1);
}

}  // namespace
