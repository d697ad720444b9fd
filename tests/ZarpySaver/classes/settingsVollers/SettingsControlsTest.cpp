/*
 * Builds the settings panel's sliders and check boxes on their own, puts them in a real GTK window
 * and operates them with simulated clicks. Values set from code must change the control silently,
 * while a click must update the label first and then reach the delegate. The fixture's show() lays
 * the controls out, which has to happen before a test reads a frame or clicks a widget. A shared
 * Listener stands in as delegate and writes each call down together with the label text of that
 * moment, so one string comparison checks both the value and the order.
 */
#include "GtkTesting.h"

#include "ZarpySaver/classes/settingsVollers/LabeledArraySliders.h"
#include "ZarpySaver/classes/settingsVollers/LabeledSliders.h"
#include "ZarpySaver/classes/settingsVollers/RangeSliders.h"
#include "ZarpySaver/classes/settingsVollers/ZarpyCheckbox.h"

#include "QuillmarkAll/AppKitUIKit/View+Quillmark.h"

#include "appkit/Window.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

namespace {

using namespace saver;

class SettingsControlsTest : public gtktest::GtkTest {
protected:
    void TearDown() override {
        // Tests that never call show() leave window_ null.
        if (window_) window_->close();
    }

    // The controls stacked in a window, each across its width, laid out and shown.
    void show(const std::vector<std::shared_ptr<ns::View>>& controls, const char* picture = nullptr) {
        // The height grows by 60 points per control, so five controls get a window 300 points
        // high.
        window_ = ns::Window::make({0, 0, 440, 60.0 * double(controls.size())}, ns::WindowStyleMask::titled);
        auto content = window_->contentView();
        for (const auto& c : controls) {
            // With the mask translated into constraints, the control's initial frame would compete
            // with the constraints added below.
            c->setTranslatesAutoresizingMaskIntoConstraints(false);
            content->addSubview(c);
            qm::qmbPlace(content, c, qm::Inset{}, 10.0, qm::Inset{}, 10.0);
        }
        qm::qmbSpreadVertically(content, controls, 10.0, 20.0);
        window_->makeKeyAndOrderFront();
        gtktest::settle();
        // The frames are final only after this pass; the settle() calls around it let GTK work
        // through its pending events, so that later clicks land where the widgets are.
        content->layoutSubtreeIfNeeded();
        gtktest::settle();
        if (picture) { EXPECT_FALSE(gtktest::writeSnapshot(*window_, picture).empty()); }
    }

    std::shared_ptr<ns::Window> window_;
};

// Hears every control and notes what the labels showed at that moment.
class Listener : public LabeledIntSliderDelegate,
                 public LabeledIntSliderPairDelegate,
                 public LabeledArraySliderDelegate,
                 public RangeIntSliderDelegate,
                 public ZarpyCheckboxDelegate,
                 public ZarpyCheckboxPairDelegate {
public:
    // One entry per callback, in order of arrival, such as "int 4 [4x]": the value reported, then
    // the label in brackets.
    std::vector<std::string> calls;
    // Left as it is, this gives an empty text and the entries end in "[]", as in the check box
    // test.
    std::function<std::string()> shownLabel = [] { return std::string(); };

    void labeledIntSlider(LabeledIntSlider&, long value) override { note("int " + std::to_string(value)); }
    // This callback passes no values, so they are read back from the control, which must already
    // hold the new ones.
    void labeledIntSliderPair(LabeledIntSliderPair& s) override {
        note("pair " + std::to_string(s.value().first) + "," + std::to_string(s.value().second));
    }
    void labeledArraySlider(ns::View&, long index) override { note("index " + std::to_string(index)); }
    void rangeIntSlider(RangeIntSlider&, long min, long max) override {
        note("range " + std::to_string(min) + "," + std::to_string(max));
    }
    void zarpyCheckbox(ZarpyCheckbox&, bool value) override { note(value ? "box on" : "box off"); }
    void zarpyCheckboxPair(ZarpyCheckboxPair&, std::pair<bool, bool> v) override {
        note(std::string("boxes ") + (v.first ? "on" : "off") + "," + (v.second ? "on" : "off"));
    }

private:
    // shownLabel runs inside the callback, so an entry shows the old text if a control calls its
    // delegate before it refreshes its label.
    void note(const std::string& call) { calls.push_back(call + " [" + shownLabel() + "]"); }
};

// The number of values is upper - lower + 1. The range 0 … 10 has 11 and gets one tick for each; 0
// … 11 has 12, so the knob moves freely and the tick count is left alone.
TEST_F(SettingsControlsTest, integerRangesOfElevenValuesOrFewerStopOnTicks) {
    struct Case {
        long lower, upper;
        long ticks;
        bool onlyTicks;
    };
    // The 1 … 20 and 0 … 11 rows keep the 3 ticks that an earlier range left.
    for (const Case c : {Case{0, 10, 11, true}, Case{5, 5, 1, true}, Case{0, 11, 3, false}, Case{1, 20, 3, false}}) {
        // New controls for each row, so that the ticks of one range cannot carry over into the
        // next.
        auto single = LabeledIntSlider::make();
        auto pair = LabeledIntSliderPair::make();
        auto triple = LabeledIntSliderTriple::make();
        // The 3 ticks are set beforehand so that a count left alone can be told from one that
        // setValueRange() worked out.
        for (LabeledSliderBase* control : std::initializer_list<LabeledSliderBase*>{single.get(), pair.get(), triple.get()})
            for (const auto& s : control->sliders()) s->setNumberOfTickMarks(3);
        single->setValueRange({c.lower, c.upper});
        pair->setValueRange({c.lower, c.upper});
        triple->setValueRange({c.lower, c.upper});
        for (LabeledSliderBase* control : std::initializer_list<LabeledSliderBase*>{single.get(), pair.get(), triple.get()})
            for (const auto& s : control->sliders()) {
                SCOPED_TRACE(std::to_string(c.lower) + "…" + std::to_string(c.upper));
                EXPECT_EQ(s->minValue(), c.lower);
                EXPECT_EQ(s->maxValue(), c.upper);
                EXPECT_EQ(s->numberOfTickMarks(), c.ticks);
                EXPECT_EQ(s->allowsTickMarkValuesOnly(), c.onlyTicks);
            }
        EXPECT_EQ(single->valueRange().lower, c.lower);
        EXPECT_EQ(single->sliders()[0]->tickMarkPosition(), ns::TickMarkPosition::below);
    }
}

// The values of a pair or triple are joined by " / " and the suffix follows once, at the end.
// Doubles are written with one decimal, so 2 reads "2.0".
TEST_F(SettingsControlsTest, labelsReadTheValuesAndTheSuffix) {
    auto pair = LabeledIntSliderPair::make();
    pair->setValueRange({0, 10});
    pair->setSuffix("x");
    pair->setValue({3, 7});
    EXPECT_EQ(pair->label()->stringValue(), "3 / 7x");

    auto triple = LabeledIntSliderTriple::make();
    triple->setValueRange({0, 10});
    triple->setValue({1, 2, 3});
    EXPECT_EQ(triple->label()->stringValue(), "1 / 2 / 3");

    auto single = LabeledDoubleSlider::make();
    single->slider()->setMaxValue(5);
    single->slider()->setDoubleValue(2);
    single->setSuffix(" s");
    // The value went straight to the inner slider, past the labeled control, so the label has to
    // be refreshed by hand.
    single->uidateLabel();
    EXPECT_EQ(single->label()->stringValue(), "2.0 s");

    auto doubles = LabeledDoubleSliderPair::make();
    doubles->setValueRange({0, 4});
    doubles->setSuffix("x");
    doubles->setValue({2, 0.5});
    EXPECT_EQ(doubles->label()->stringValue(), "2.0 / 0.5x");

    auto range = RangeDoubleSlider::make();
    // A range has a label for each half, and each label carries the suffix itself.
    for (const auto& s : {range->slider1(), range->slider2()}) s->setMaxValue(4);
    range->slider1()->setDoubleValue(0.5);
    range->slider2()->setDoubleValue(2);
    range->setSuffix("x");
    range->uidateLabel();
    EXPECT_EQ(range->label1()->stringValue(), "0.5x");
    EXPECT_EQ(range->label2()->stringValue(), "2.0x");

    // Pair and triple labels are 75 points wide whatever their text.
    triple->setSuffix(" very long units");
    triple->uidateLabel();
    show({pair, triple, single, doubles, range}, "value-sliders");
    EXPECT_EQ(pair->label()->frame().size.width, 75);
    EXPECT_EQ(triple->label()->frame().size.width, 75);
    // For a single slider 35 points is a lower limit, not a fixed width.
    EXPECT_GE(single->label()->frame().size.width, 35);
    // Equal widths, up to the whole pixel that rounding gives one of them.
    EXPECT_NEAR(pair->sliders()[0]->frame().size.width, pair->sliders()[1]->frame().size.width, 1);
    EXPECT_NEAR(range->slider1()->frame().size.width, range->slider2()->frame().size.width, 1);
    // The control passes on its label's baseline with no offset, which lets a row align its title
    // with the label's text.
    EXPECT_EQ(pair->firstBaselineOffsetFromTop(), pair->label()->firstBaselineOffsetFromTop());
}

TEST_F(SettingsControlsTest, userMovesTellTheDelegateOnceAfterTheLabel) {
    auto listener = std::make_shared<Listener>();
    auto single = LabeledIntSlider::make();
    single->setValueRange({0, 4});
    single->setSuffix("x");
    single->delegate = listener;
    // Set with the delegate already in place, so the empty call list below shows that setValue()
    // does not notify.
    single->setValue(1);
    listener->shownLabel = [&] { return single->label()->stringValue(); };
    show({single});
    EXPECT_EQ(single->label()->stringValue(), "1x");
    EXPECT_TRUE(listener->calls.empty());
    // A click at 0.98 of the width means about 0.98 * 4 = 3.92, which snaps to the tick at 4.
    ASSERT_TRUE(gtktest::clickWidget(single->sliders()[0]->gtkWidget(), 0.98, 0.5));
    EXPECT_EQ(listener->calls, std::vector<std::string>{"int 4 [4x]"});

    // Without its delegate the label still follows the knob.
    listener.reset();
    ASSERT_TRUE(gtktest::clickWidget(single->sliders()[0]->gtkWidget(), 0.02, 0.5));
    EXPECT_EQ(single->label()->stringValue(), "0x");
}

TEST_F(SettingsControlsTest, pairsReportBothValues) {
    auto listener = std::make_shared<Listener>();
    auto pair = LabeledIntSliderPair::make();
    pair->setValueRange({0, 4});
    pair->setValue({1, 2});
    pair->delegate = listener;
    listener->shownLabel = [&] { return pair->label()->stringValue(); };
    show({pair});
    // Just the second knob moves, yet the report carries the first one's unchanged 1 as well.
    ASSERT_TRUE(gtktest::clickWidget(pair->sliders()[1]->gtkWidget(), 0.98, 0.5));
    EXPECT_EQ(listener->calls, std::vector<std::string>{"pair 1,4 [1 / 4]"});
}

TEST_F(SettingsControlsTest, draggingOneHalfOfARangePastTheOtherPushesIt) {
    auto listener = std::make_shared<Listener>();
    auto range = RangeIntSlider::make();
    for (const auto& s : {range->slider1(), range->slider2()}) s->setMaxValue(10);
    range->slider1()->setIntegerValue(6);
    range->slider2()->setIntegerValue(8);
    // Both halves were set directly on their sliders, which leaves the labels behind.
    range->uidateLabel();
    range->delegate = listener;
    listener->shownLabel = [&] { return range->label1()->stringValue() + "-" + range->label2()->stringValue(); };
    show({range}, "range-slider");
    // The maximum goes below the minimum: the minimum follows it down.
    ASSERT_TRUE(gtktest::clickWidget(range->slider2()->gtkWidget(), 0.0, 0.5));
    // One click gives one call: the half that gets pushed along does not report a second time. The
    // count must hold before element 0 is read.
    ASSERT_EQ(listener->calls.size(), 1u);
    EXPECT_EQ(listener->calls[0], "range 0,0 [0-0]");
    EXPECT_EQ(range->slider1()->integerValue(), 0);
    // The minimum goes above the maximum: the maximum follows it up.
    ASSERT_TRUE(gtktest::clickWidget(range->slider1()->gtkWidget(), 1.0, 0.5));
    EXPECT_EQ(listener->calls.back(), "range 10,10 [10-10]");
    // Values from code are not reordered and tell nobody.
    range->slider1()->setIntegerValue(9);
    range->slider2()->setIntegerValue(2);
    EXPECT_EQ(listener->calls.size(), 2u);
    EXPECT_EQ(range->slider1()->integerValue(), 9);
}

TEST_F(SettingsControlsTest, arraySlidersStepThroughTheirElements) {
    auto listener = std::make_shared<Listener>();
    auto slider = LabeledArraySlider<Int>::make();
    // The knob runs over indexes, not over the elements' values: three elements give 0 … 2 with a
    // tick on each.
    slider->setElements({{10, "Ten"}, {20, "Twenty"}, {30, "Thirty"}});
    const auto& knob = *slider->sliders()[0];
    EXPECT_EQ(knob.minValue(), 0);
    EXPECT_EQ(knob.maxValue(), 2);
    EXPECT_EQ(knob.numberOfTickMarks(), 3);
    EXPECT_TRUE(knob.allowsTickMarkValuesOnly());
    slider->delegate = listener;
    // Selection is by index, so 1 means the second element, "Twenty", and not the value 1.
    slider->setSelectedElementIndex(1);
    EXPECT_EQ(slider->label()->stringValue(), "Twenty");
    EXPECT_TRUE(listener->calls.empty());
    listener->shownLabel = [&] { return slider->label()->stringValue(); };

    auto one = LabeledArraySlider<float>::make();
    one->setElements({{0.5f, "Half"}});
    EXPECT_EQ(one->sliders()[0]->minValue(), 0);
    EXPECT_EQ(one->sliders()[0]->maxValue(), 0);
    EXPECT_EQ(one->sliders()[0]->numberOfTickMarks(), 1);
    one->setSelectedElementIndex(0);
    EXPECT_EQ(one->label()->stringValue(), "Half");

    auto none = LabeledArraySlider<Int>::make();
    none->setElements({});
    // With no elements, index 0 is out of range; the call is tolerated and the label stays empty.
    none->setSelectedElementIndex(0);
    EXPECT_EQ(none->label()->stringValue(), "");

    auto pair = LabeledArraySliderPair<Int>::make();
    pair->setElements({{1, "Slow"}, {2, "Fast"}});
    // Both knobs draw on the one element list, each with an index of its own.
    pair->setSelectedElementIndexes({1, 1});
    EXPECT_EQ(pair->label()->stringValue(), "Fast / Fast");

    show({slider, one, none, pair}, "array-sliders");
    ASSERT_TRUE(gtktest::clickWidget(slider->sliders()[0]->gtkWidget(), 0.02, 0.5));
    EXPECT_EQ(listener->calls, std::vector<std::string>{"index 0 [Ten]"});
}

TEST_F(SettingsControlsTest, checkBoxesReportEveryClick) {
    auto listener = std::make_shared<Listener>();
    auto single = ZarpyCheckbox::make();
    auto pair = ZarpyCheckboxPair::make();
    EXPECT_EQ(pair->titles(), (std::vector<std::string>{"Colored Sides:", "Orthogonal:"}));
    EXPECT_EQ(single->button()->title(), "");
    // The boxes' own title baseline, one point down as they sit in their control.
    ASSERT_GT(pair->button0()->firstBaselineOffsetFromTop(), 0);
    EXPECT_EQ(single->firstBaselineOffsetFromTop(), single->button()->firstBaselineOffsetFromTop() + 1);
    EXPECT_EQ(pair->firstBaselineOffsetFromTop(), pair->button0()->firstBaselineOffsetFromTop() + 1);
    single->delegate = listener;
    pair->delegate = listener;
    // Setting values from code stays silent here too, as the empty call list shows.
    single->setValue(true);
    pair->setValueArray({true, false});
    EXPECT_TRUE(listener->calls.empty());
    EXPECT_EQ(pair->value(), std::make_pair(true, false));
    show({single, pair}, "check-boxes");

    ASSERT_TRUE(gtktest::clickWidget(single->button()->gtkWidget(), 0.5, 0.5));
    // The boxes sit after their titles.
    EXPECT_EQ(gtk_widget_get_direction(pair->button0()->gtkWidget()), GTK_TEXT_DIR_RTL);
    ASSERT_TRUE(gtktest::clickWidget(pair->button1()->gtkWidget(), 0.9, 0.5));
    ASSERT_TRUE(gtktest::clickWidget(pair->button0()->gtkWidget(), 0.9, 0.5));
    // The single box was on, so its click turns it off. The pair starts at on,off; the second box
    // makes it on,on, then the first makes it off,on.
    EXPECT_EQ(listener->calls, (std::vector<std::string>{"box off []", "boxes on,on []", "boxes off,on []"}));

    // The control adds the colon itself, and titles() returns the text with it.
    pair->setTitles({"A", "B"});
    EXPECT_EQ(pair->titles(), (std::vector<std::string>{"A:", "B:"}));
    // A released delegate: the boxes still toggle, nobody hears.
    listener.reset();
    ASSERT_TRUE(gtktest::clickWidget(single->button()->gtkWidget(), 0.5, 0.5));
    // The earlier click had left the box off, so this one turns it on again.
    EXPECT_TRUE(single->value());
}

}  // namespace
