// The mode settings panel in a real GTK window: one control per line type, showing the
// stored, carried or default value, and every change made through the widgets, as a
// user makes it, landing in the panel's data under the line's full key.
#include "GtkTesting.h"

#include "ZarpySaver/classes/SaverSettings.h"
#include "ZarpySaver/classes/settingsVollers/GenericSettingsDataVoller.h"

#include "QuillmarkAll/AppKitUIKit/QuillmarkAutolayout.h"
#include "QuillmarkMacOS/AppKit/Views/MultiSelectView/MultiSelectViewCell.h"

#include "appkit/ScrollView.h"
#include "appkit/Window.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>

namespace {

using namespace saver;
using LT = SettingsLineType;

// The code doubles as the visible text, so a test can name an entry by a single string.
qmmac::MultiSelectViewEntry entry(const char* code, bool disabled = false) {
    return qmmac::MultiSelectViewEntry(code, false, ns::AttributedString(code), disabled);
}

// One line of every type, each with what it offers and a default.
std::vector<SettingsLine> everyType() {
    // The tests address these lines by position, for example 3 for "check" and 8 for "int", and
    // split the list at 8. A line inserted in the middle shifts those numbers. The stored key is
    // the first two arguments joined by an underscore, such as "T_popInt".
    return {
        SettingsLine("T", "popInt", LT::popUpButton_IntBacked,
                     [](auto& l) {
                         // "Thirty" is the disabled element; it still takes up index 2, so "Forty"
                         // is at 3.
                         l.popUpButton_IntBacked_values = {{10, "Ten"}, {20, "Twenty"}, {30, "Thirty", true}, {40, "Forty"}};
                         l.popUpButton_IntBacked_defaultValue = 20;
                     }),
        SettingsLine("T", "popString", LT::popUpButton_StringBacked,
                     [](auto& l) {
                         l.popUpButton_StringBacked_values = {{"a", "Apple"}, {"b", "Banana"}};
                         l.popUpButton_StringBacked_defaultValue = "a";
                     }),
        SettingsLine("T", "multi", LT::multiSelect,
                     [](auto& l) {
                         // The disabled "z" stands between enabled entries, so that ticking
                         // everything has one to leave out.
                         l.multiSelect_entries = {entry("x"), entry("y"), entry("z", true), entry("w")};
                         l.multiSelect_defaultValues = {"y"};
                         l.height = 80;
                         l.width = 300;
                     }),
        SettingsLine("T", "check", LT::checkboxBool, [](auto& l) { l.checkbox_defaultValues = {false}; }),
        SettingsLine("T", "checks", LT::checkboxBoolPair,
                     [](auto& l) {
                         l.titles = {"Left", "Right"};
                         l.checkbox_defaultValues = {true, false};
                     }),
        SettingsLine("T", "arrayPair", LT::slider_ArrayIntBackedPair,
                     [](auto& l) {
                         l.intArrayBacked_values = {{5, "five"}, {7, "seven"}, {9, "nine"}};
                         // The default is an element's value, not an index: 7 is found at index 1
                         // and applies to both knobs.
                         l.intArrayBacked_defaultValue = 7;
                     }),
        SettingsLine("T", "arrayInt", LT::slider_ArrayIntBacked,
                     [](auto& l) {
                         l.intArrayBacked_values = {{100, "small"}, {200, "middle"}, {300, "large"}};
                         l.intArrayBacked_defaultValue = 100;
                     }),
        SettingsLine("T", "arrayFloat", LT::slider_ArrayFloatBacked,
                     [](auto& l) {
                         // 0.7 has no exact binary form, so its float and double versions differ,
                         // which the storing test relies on.
                         l.floatArrayBacked_values = {{0.1f, "slow"}, {0.7f, "fast"}};
                         l.floatArrayBacked_defaultValue = 0.1f;
                     }),
        SettingsLine("T", "int", LT::slider_Int,
                     [](auto& l) {
                         l.slider_Int_minValue = 0;
                         l.slider_Int_maxValue = 10;
                         l.slider_Int_defaultValue = 3;
                         l.suffix = "x";
                     }),
        SettingsLine("T", "intPair", LT::slider_IntPair,
                     [](auto& l) {
                         l.slider_Int_minValue = 1;
                         l.slider_Int_maxValue = 5;
                         l.slider_Int_defaultValue = 2;
                     }),
        SettingsLine("T", "intTriple", LT::slider_IntTriple,
                     [](auto& l) {
                         l.slider_Int_minValue = 0;
                         l.slider_Int_maxValue = 4;
                         l.slider_Int_defaultValue = 1;
                     }),
        SettingsLine("T", "double", LT::slider_Double,
                     [](auto& l) {
                         l.slider_Double_minValue = 0;
                         l.slider_Double_maxValue = 4;
                         l.slider_Double_defaultValue = 2;
                         l.suffix = " s";
                     }),
        SettingsLine("T", "doublePair", LT::slider_DoublePair,
                     [](auto& l) {
                         l.slider_Double_minValue = 0;
                         l.slider_Double_maxValue = 2;
                         l.slider_Double_defaultValue = 0.5;
                     }),
        SettingsLine("T", "rangeInt", LT::rangeSlider_Int,
                     [](auto& l) {
                         l.slider_Int_minValue = 0;
                         l.slider_Int_maxValue = 10;
                         // A range has two defaults and two stored values; the keys end in 1 and
                         // 2, as in "T_rangeInt1" and "T_rangeInt2".
                         l.slider_Int_defaultValue = 2;
                         l.slider_Int_defaultValue2 = 8;
                     }),
        SettingsLine("T", "rangeDouble", LT::rangeSlider_Double,
                     [](auto& l) {
                         l.slider_Double_minValue = 0;
                         l.slider_Double_maxValue = 4;
                         l.slider_Double_defaultValue = 0.5;
                         l.slider_Double_defaultValue2 = 2;
                     }),
        SettingsLine("T", "text", LT::textView,
                     [](auto& l) {
                         l.textView_DefaultValue = "";
                         l.height = 40;
                         l.width = 300;
                     }),
        SettingsLine("T", "field", LT::textField, [](auto& l) { l.textField_DefaultValue = ""; }),
    };
}

// Gives each test its own settings module and, through show(), a panel in a visible window. The
// tests then compare three places: what the controls show, what the panel's data holds, and what
// the settings have stored.
class SettingsDataVollerTest : public gtktest::GtkTest {
protected:
    void SetUp() override {
        gtktest::GtkTest::SetUp();
        // The base may have skipped the test or failed. Its own return does not end this method,
        // so it is checked here, before the settings are touched.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ss::ScreenSaverDefaults::forModuleWithName(module_));
        settings_ = std::make_unique<SaverSettings>(module_);
        // Clears the module before the test, and TearDown() does so afterwards, so stored values
        // neither reach a test nor outlive it.
        settings_->reset();
    }
    void TearDown() override {
        if (window_) window_->close();
        // settings_ is still null when SetUp() returned early, and TearDown() runs even then.
        if (settings_) settings_->reset();
    }

    // The panel's view fills a window; shown and laid out.
    std::shared_ptr<SettingsDataVoller> show(std::vector<SettingsLine> lines,
                                             std::optional<SaverSettingsLinesData> previous = std::nullopt,
                                             const char* picture = nullptr) {
        // Without previous data the panel takes its values from settings_, so a test must persist
        // what it wants shown before it calls show().
        auto panel = std::make_shared<SettingsDataVoller>(managers_, *settings_, std::move(lines), std::move(previous));
        window_ = ns::Window::make({0, 0, 900, 780}, ns::WindowStyleMask::titled);
        auto content = window_->contentView();
        content->addSubview(panel->view());
        // Three edges are pinned 10 points in and one vertical edge is left open, so the panel
        // keeps the height its rows need and is not stretched to the window.
        qm::qmbPlace(content, panel->view(), 10.0, 10.0, qm::Inset{}, 10.0);
        window_->makeKeyAndOrderFront();
        // Mapping happens some time after the window is ordered front, and neither clicks nor
        // snapshots work on a window that is not mapped yet.
        EXPECT_TRUE(gtktest::waitUntil([&] { return gtk_widget_get_mapped(window_->gtkWindow()); }));
        gtktest::settle();
        content->layoutSubtreeIfNeeded();
        gtktest::settle();
        if (picture) {
            EXPECT_FALSE(gtktest::writeSnapshot(*window_, picture).empty());
        }
        return panel;
    }

    template <typename C> static std::shared_ptr<C> control(const SettingsDataVoller& panel, std::size_t i) {
        // The index counts the lines given to show(), not those of everyType(); at() throws when
        // it is past the end.
        auto c = std::dynamic_pointer_cast<C>(panel.lineViews().at(i));
        EXPECT_TRUE(c) << "line " << i << " has a " << panel.lineViews().at(i)->className();
        return c;
    }

    GtkWidget* boxOf(qmmac::MultiSelectView& list, long row) {
        // The box is looked up anew for each click, because the table may have rebuilt its cells
        // since. Null means that the row has no such cell.
        auto cell = std::dynamic_pointer_cast<qmmac::MultiSelectCell>(list.tableView()->view(0, row));
        return cell ? cell->checkbox()->gtkWidget() : nullptr;
    }
    // Clicks the left end of a list row's box, with a modifier held when given.
    void clickBox(qmmac::MultiSelectView& list, long row, const std::string& modifier = {}) {
        GtkWidget* w = boxOf(list, row);
        ASSERT_TRUE(w && gtk_widget_get_mapped(w));
        graphene_point_t origin = GRAPHENE_POINT_INIT(0, 0), at = GRAPHENE_POINT_INIT(-1, -1);
        // Turns the box's corner into coordinates of the window's child, since clickAt() works on
        // the window and not on a widget.
        ASSERT_TRUE(gtk_widget_compute_point(w, gtk_window_get_child(GTK_WINDOW(window_->gtkWindow())), &origin, &at));
        // Nine points in from the left edge hits the tick square itself; the middle of a wide row
        // would be over its text.
        gtktest::clickAt(*window_, int(at.x) + 9, int(at.y) + gtk_widget_get_height(w) / 2, modifier);
        gtktest::settle();
    }
    void type(GtkWidget* widget, const std::vector<std::string>& keys) {
        // The click gives the widget the keyboard focus; the keys are sent to the window and go to
        // whatever has it.
        ASSERT_TRUE(gtktest::clickWidget(widget, 0.2, 0.5));
        for (const auto& key : keys) gtktest::pressKey(*window_, key);
        gtktest::settle();
    }

    // Initialised with the fixture object, of which each test has its own, and so ready before
    // SetUp() uses it.
    std::string module_ = bvtest::freshModuleName();
    std::unique_ptr<SaverSettings> settings_;
    emojis::EmojiManagers managers_{nullptr, nullptr, nullptr, nullptr, nullptr};
    std::shared_ptr<ns::Window> window_;
};

TEST_F(SettingsDataVollerTest, everyLineTypeGetsItsControlAndShowsItsStoredOrDefaultValue) {
    // Stored: the int pop-up, the multi-select, the range; the rest take their defaults.
    {
        // The data lives in its own block and is gone before the panel exists, so the values shown
        // can have come through settings_ only.
        SaverSettingsLinesData stored;
        stored.int_values["T_popInt"] = 40;
        stored.stringArray_values["T_multi"] = {"x", "w"};
        stored.int_values["T_rangeInt1"] = 4;
        stored.int_values["T_rangeInt2"] = 6;
        stored.string_values["T_field"] = "hello";
        const auto lines = everyType();
        // The lines name what is to be stored: 0 is the int pop-up, 2 the multi-select, 13 the int
        // range and 16 the text field.
        settings_->persist(stored, {lines[0], lines[2], lines[13], lines[16]});
    }
    auto panel = show(everyType(), std::nullopt, "settings-panel-every-line-type");
    ASSERT_EQ(panel->lineViews().size(), 17u);

    auto popInt = control<ns::PopUpButton>(*panel, 0);
    // Automatic enabling would override the disabled state that the panel gives to single items.
    EXPECT_FALSE(popInt->autoenablesItems());
    EXPECT_EQ(popInt->itemTitles(), (std::vector<std::string>{"Ten", "Twenty", "Thirty", "Forty"}));
    // The stored 40 is the fourth element's value, hence index 3; the default 20 would have been
    // index 1.
    EXPECT_EQ(popInt->indexOfSelectedItem(), 3);
    // The disabled element's item is greyed and cannot be chosen.
    EXPECT_FALSE(popInt->canChooseItem(2));
    EXPECT_TRUE(popInt->canChooseItem(1));
    EXPECT_EQ(control<ns::PopUpButton>(*panel, 1)->titleOfSelectedItem(), "Apple");

    auto multi = control<qmmac::MultiSelectView>(*panel, 2);
    std::string ticks;
    for (const auto& e : multi->entries()) ticks += e.selected() ? 'x' : '-';
    // The stored list replaces the default and is not merged with it: "y" is a default value, yet
    // it is not ticked.
    EXPECT_EQ(ticks, "x--x");
    EXPECT_NEAR(multi->frame().size.height, 80, 0.5);
    EXPECT_NEAR(multi->frame().size.width, 300, 0.5);

    EXPECT_FALSE(control<ZarpyCheckbox>(*panel, 3)->value());
    auto checks = control<ZarpyCheckboxPair>(*panel, 4);
    EXPECT_EQ(checks->value(), std::pair(true, false));
    EXPECT_EQ(checks->titles(), (std::vector<std::string>{"Left:", "Right:"}));

    auto arrayPair = control<LabeledArraySliderPair<Int>>(*panel, 5);
    // The default 7 stands at index 1 of 5, 7, 9, and both knobs start there.
    EXPECT_EQ(arrayPair->selectedElementIndexes(), std::pair(1L, 1L));
    EXPECT_EQ(arrayPair->label()->stringValue(), "seven / seven");
    auto arrayInt = control<LabeledArraySlider<Int>>(*panel, 6);
    EXPECT_EQ(arrayInt->label()->stringValue(), "small");
    EXPECT_EQ(arrayInt->sliders()[0]->maxValue(), 2);
    EXPECT_EQ(arrayInt->sliders()[0]->numberOfTickMarks(), 3);
    EXPECT_EQ(control<LabeledArraySlider<float>>(*panel, 7)->label()->stringValue(), "slow");

    auto intSlider = control<LabeledIntSlider>(*panel, 8);
    EXPECT_EQ(intSlider->value(), 3);
    EXPECT_EQ(intSlider->label()->stringValue(), "3x");
    EXPECT_EQ(intSlider->valueRange().lower, 0);
    EXPECT_EQ(intSlider->valueRange().upper, 10);
    // A pair or triple has a single default, which is repeated for each knob.
    EXPECT_EQ(control<LabeledIntSliderPair>(*panel, 9)->label()->stringValue(), "2 / 2");
    EXPECT_EQ(control<LabeledIntSliderTriple>(*panel, 10)->label()->stringValue(), "1 / 1 / 1");
    auto doubleSlider = control<LabeledDoubleSlider>(*panel, 11);
    EXPECT_EQ(doubleSlider->label()->stringValue(), "2.0 s");
    EXPECT_EQ(doubleSlider->slider()->maxValue(), 4);
    EXPECT_EQ(control<LabeledDoubleSliderPair>(*panel, 12)->label()->stringValue(), "0.5 / 0.5");
    auto rangeInt = control<RangeIntSlider>(*panel, 13);
    EXPECT_EQ(rangeInt->slider1()->integerValue(), 4);
    EXPECT_EQ(rangeInt->slider2()->integerValue(), 6);
    auto rangeDouble = control<RangeDoubleSlider>(*panel, 14);
    EXPECT_EQ(rangeDouble->label1()->stringValue(), "0.5");
    EXPECT_EQ(rangeDouble->label2()->stringValue(), "2.0");
    auto scroll = control<ns::ScrollView>(*panel, 15);
    EXPECT_TRUE(scroll->hasVerticalScroller());
    EXPECT_EQ(scroll->borderType(), ns::BorderType::bezelBorder);
    auto textView = std::dynamic_pointer_cast<ns::TextView>(scroll->documentView());
    // The next check goes through this pointer, so the test must stop if the scroll view holds
    // something else.
    ASSERT_TRUE(textView);
    EXPECT_FALSE(textView->isRichText());
    EXPECT_EQ(control<ns::TextField>(*panel, 16)->stringValue(), "hello");

    // Every control but the list and the scroll view resists growing vertically.
    for (std::size_t i = 0; i < panel->lineViews().size(); ++i) {
        // 2 is the multi-select and 15 the text view, the two lines that everyType() gives a
        // height of their own. The priority 1000 is the required one.
        if (i != 2 && i != 15) {
            EXPECT_EQ(panel->lineViews()[i]->contentHuggingPriority(ns::LayoutOrientation::vertical), 1000) << i;
        }
    }
    // Nothing was stored by showing.
    SaverSettingsLinesData reread;
    // enrich() fills in the default for a key that is not stored, so at() finds an entry and false
    // means that no other value was saved.
    settings_->enrich(reread, {everyType()[3]});
    EXPECT_FALSE(reread.bool_values.at("T_check"));
}

TEST_F(SettingsDataVollerTest, eachUsersChangeIsStoredUnderTheFullKeyInItsMap) {
    const auto all = everyType();
    // The first eight lines, so the positions here are the same as in everyType().
    auto panel = show(std::vector(all.begin(), all.begin() + 8));
    // A reference to the panel's live data, not a copy: each check below sees the state after the
    // latest click.
    const auto& d = panel->saverSettingsLinesData();

    auto multi = control<qmmac::MultiSelectView>(*panel, 2);
    clickBox(*multi, 0);
    // "y" was ticked by default and "x" is added by the click; the list follows the order of the
    // entries, not that of the clicks.
    EXPECT_EQ(d.stringArray_values.at("T_multi"), (std::vector<std::string>{"x", "y"}));
    // An option click on a ticked box clears every box (the key stays, with an empty
    // list); on an unticked one it ticks the enabled ones only.
    clickBox(*multi, 0, "Alt_L");
    ASSERT_TRUE(d.stringArray_values.count("T_multi"));
    EXPECT_TRUE(d.stringArray_values.at("T_multi").empty());
    // The first box is now unticked, so the same option click goes the other way. "z" is disabled
    // and stays out.
    clickBox(*multi, 0, "Alt_L");
    EXPECT_EQ(d.stringArray_values.at("T_multi"), (std::vector<std::string>{"x", "y", "w"}));

    ASSERT_TRUE(gtktest::clickWidget(control<ZarpyCheckbox>(*panel, 3)->button()->gtkWidget()));
    EXPECT_TRUE(d.bool_values.at("T_check"));
    ASSERT_TRUE(gtktest::clickWidget(control<ZarpyCheckboxPair>(*panel, 4)->button1()->gtkWidget()));
    // One box was clicked but the whole pair is stored, with the left box's default true in front.
    EXPECT_EQ(d.boolArray_values.at("T_checks"), (std::vector<bool>{true, true}));

    // Array sliders store the element's value, not the knob's index.
    ASSERT_TRUE(gtktest::clickWidget(control<LabeledArraySliderPair<Int>>(*panel, 5)->sliders()[1]->gtkWidget(), 0.97));
    // 0.97 of the way along 0 … 2 is 1.94, which snaps to index 2 and so to the value 9. The knob
    // that was not moved still contributes its default 7.
    EXPECT_EQ(d.intArray_values.at("T_arrayPair"), (std::vector<Int>{7, 9}));
    ASSERT_TRUE(gtktest::clickWidget(control<LabeledArraySlider<Int>>(*panel, 6)->sliders()[0]->gtkWidget(), 0.97));
    EXPECT_EQ(d.int_values.at("T_arrayInt"), 300);
    ASSERT_TRUE(gtktest::clickWidget(control<LabeledArraySlider<float>>(*panel, 7)->sliders()[0]->gtkWidget(), 0.97));
    // The float's exact value, widened.
    EXPECT_EQ(d.double_values.at("T_arrayFloat"), double(0.7f));
    // Widened, 0.7f is about 0.69999999, so code that looks for this element must compare as float
    // or widen its own value the same way.
    EXPECT_NE(d.double_values.at("T_arrayFloat"), 0.7);

    // The item is picked by its visible title, while the value behind it, 40, is what gets stored.
    ASSERT_TRUE(gtktest::pickFromDropDown(control<ns::PopUpButton>(*panel, 0)->gtkWidget(), "Forty"));
    EXPECT_EQ(d.int_values.at("T_popInt"), 40);
    ASSERT_TRUE(gtktest::pickFromDropDown(control<ns::PopUpButton>(*panel, 1)->gtkWidget(), "Banana"));
    EXPECT_EQ(d.string_values.at("T_popString"), "b");


    // The panel stores nothing itself.
    SaverSettingsLinesData reread;
    // The box was ticked above, so a panel that saved its own changes would make this read true.
    // Saving is up to the panel's owner, through persist().
    settings_->enrich(reread, {everyType()[3]});
    EXPECT_FALSE(reread.bool_values.at("T_check"));

}

TEST_F(SettingsDataVollerTest, eachSliderAndTextChangeIsStoredUnderTheFullKeyInItsMap) {
    const auto all = everyType();
    auto panel = show(std::vector(all.begin() + 8, all.end()));
    const auto& d = panel->saverSettingsLinesData();
    ASSERT_TRUE(gtktest::clickWidget(control<LabeledIntSlider>(*panel, 0)->sliders()[0]->gtkWidget(), 0.97));
    EXPECT_EQ(d.int_values.at("T_int"), 10);
    ASSERT_TRUE(gtktest::clickWidget(control<LabeledIntSliderPair>(*panel, 1)->sliders()[1]->gtkWidget(), 0.97));
    // The range starts at 1, so the click means 1 + 0.97 * 4 = 4.88, which snaps to 5; the first
    // knob keeps its default 2.
    EXPECT_EQ(d.intArray_values.at("T_intPair"), (std::vector<Int>{2, 5}));
    ASSERT_TRUE(gtktest::clickWidget(control<LabeledIntSliderTriple>(*panel, 2)->sliders()[2]->gtkWidget(), 0.97));
    EXPECT_EQ(d.intArray_values.at("T_intTriple"), (std::vector<Int>{1, 1, 4}));
    ASSERT_TRUE(gtktest::clickWidget(control<LabeledDoubleSlider>(*panel, 3)->sliders()[0]->gtkWidget(), 0.97));
    // Double sliders do not snap to whole numbers. The click means about 3.88, but the knob's size
    // shifts that a little, so a lower bound is checked and not an exact value.
    EXPECT_GT(d.double_values.at("T_double"), 3.5);
    ASSERT_TRUE(gtktest::clickWidget(control<LabeledDoubleSliderPair>(*panel, 4)->sliders()[0]->gtkWidget(), 0.97));
    const auto& pair = d.doubleArray_values.at("T_doublePair");
    ASSERT_EQ(pair.size(), 2u);
    EXPECT_GT(pair[0], 1.7);
    // The knob that was not touched keeps its default exactly, so a plain comparison is enough.
    EXPECT_EQ(pair[1], 0.5);

    // Moving the lower half of a range stores both halves.
    ASSERT_TRUE(gtktest::clickWidget(control<RangeIntSlider>(*panel, 5)->slider1()->gtkWidget(), 0.03));
    EXPECT_EQ(d.int_values.at("T_rangeInt1"), 0);
    // 8 is the untouched upper half's default. Each half has its own key, and both are written on
    // a move of either.
    EXPECT_EQ(d.int_values.at("T_rangeInt2"), 8);
    // The click means about 3.88, beyond the upper half's default of 2, so the upper half has to
    // be pushed up.
    ASSERT_TRUE(gtktest::clickWidget(control<RangeDoubleSlider>(*panel, 6)->slider1()->gtkWidget(), 0.97));
    // Pushed past the maximum, the maximum follows.
    EXPECT_GT(d.double_values.at("T_rangeDouble1"), 3.5);
    EXPECT_EQ(d.double_values.at("T_rangeDouble2"), d.double_values.at("T_rangeDouble1"));

    auto scroll = control<ns::ScrollView>(*panel, 7);
    // The keys must go to the text view inside; the line's own control is the scroll view around
    // it.
    type(scroll->documentView()->gtkWidget(), {"h", "i"});
    EXPECT_EQ(d.string_values.at("T_text"), "hi");
    type(control<ns::TextField>(*panel, 8)->gtkWidget(), {"o", "k"});
    EXPECT_EQ(d.string_values.at("T_field"), "ok");

    // The panel stores nothing itself.
    SaverSettingsLinesData reread;
    settings_->enrich(reread, {all[8]});
    // The panel's data holds 10 by now, while the settings still give the default 3.
    EXPECT_EQ(reread.int_values.at("T_int"), 3);
}

TEST_F(SettingsDataVollerTest, aPopUpValueThatIsNoElementShowsTheFirstItemAndStaysUntilAPick) {
    SaverSettingsLinesData previous;
    previous.int_values["T_popInt"] = 99;
    auto panel = show({everyType()[0]}, previous);
    auto popUp = control<ns::PopUpButton>(*panel, 0);
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
    // Showing the first item is display only. Writing its 10 back here would lose a value the list
    // does not know as soon as the panel is opened.
    EXPECT_EQ(panel->saverSettingsLinesData().int_values.at("T_popInt"), 99);
    // A click on the disabled item changes nothing; the next pick stores.
    gtktest::pickFromDropDown(popUp->gtkWidget(), "Thirty");
    EXPECT_EQ(popUp->indexOfSelectedItem(), 0);
    EXPECT_EQ(panel->saverSettingsLinesData().int_values.at("T_popInt"), 99);
    // The refused click may leave the list open, and the next pick has to start from a closed one.
    if (GtkWidget* list = gtktest::popoverOf(popUp->gtkWidget()); list && gtk_widget_get_mapped(list))
        gtk_popover_popdown(GTK_POPOVER(list));
    gtktest::settle();
    // "Ten" is already the item shown, yet choosing it counts as a pick and replaces the 99.
    ASSERT_TRUE(gtktest::pickFromDropDown(popUp->gtkWidget(), "Ten"));
    EXPECT_EQ(panel->saverSettingsLinesData().int_values.at("T_popInt"), 10);
}

TEST_F(SettingsDataVollerTest, dataFromAnEarlierPanelKeepsItsValuesAndOnlyMissingKeysAreFilled) {
    SaverSettingsLinesData stored;
    stored.int_values["T_int"] = 9;
    stored.bool_values["T_check"] = true;
    const auto lines = everyType();
    settings_->persist(stored, {lines[8], lines[3]});
    settings_->setEffectChangeInterval(3600);

    // The earlier data has "T_int" but not "T_check", so one key tests precedence and the other
    // filling in: 4 wins over the stored 9, and the missing box value comes from the store as
    // true.
    SaverSettingsLinesData previous;
    previous.int_values["T_int"] = 4;
    previous.string_values["Other_code"] = "kept";
    // No window is needed, since the constructor alone fills the data.
    auto carried = std::make_shared<SettingsDataVoller>(managers_, *settings_, std::vector{lines[8], lines[3]}, previous);
    const auto& d = carried->saverSettingsLinesData();
    EXPECT_EQ(d.int_values.at("T_int"), 4);
    EXPECT_TRUE(d.bool_values.at("T_check"));
    // A key that belongs to none of this panel's lines is carried along untouched, so moving from
    // one mode's panel to another keeps the first one's changes.
    EXPECT_EQ(d.string_values.at("Other_code"), "kept");
    // Earlier data is taken as it is: the Random values are not copied into it.
    EXPECT_FALSE(d.int_values.count("Global_multipleDisplayMode"));
    EXPECT_FALSE(d.int_values.count("Global_effectChangeInterval"));

    // Without earlier data the display mode is always there, the stored interval too,
    // and the Random codes only when stored.
    auto fresh = std::make_shared<SettingsDataVoller>(managers_, *settings_, std::vector{lines[8]}, std::nullopt);
    const auto& f = fresh->saverSettingsLinesData();
    // Nothing was stored for the display mode, so this 0 is a default that the panel's data
    // receives anyway.
    EXPECT_EQ(f.int_values.at("Global_multipleDisplayMode"), 0);
    EXPECT_EQ(f.int_values.at("Global_effectChangeInterval"), 3600);
    EXPECT_FALSE(f.stringArray_values.count("Global_randomSaverCodes"));
    // With no earlier data the stored 9 is used, ahead of the line's default 3.
    EXPECT_EQ(f.int_values.at("T_int"), 9);
}

TEST_F(SettingsDataVollerTest, rowsAreTitledFromTheTableHiddenTitlesAreEmptyAndGlueDefaultsToBoth) {
    auto lines = everyType();
    lines[8].hiddenTitle = true;
    // The one line given a side; the others leave glueSide unset and are glued to both.
    lines[1].glueSide = GlueSide::left;
    EXPECT_EQ(SettingsDataVoller::rowTitle(lines[8]), "");
    // A key without a text shows as the key itself, with the colon.
    EXPECT_EQ(SettingsDataVoller::rowTitle(lines[3]), "SaverSettings_T_check:");

    auto panel = show(lines);
    auto stack = panel->labeledStackView();
    ASSERT_TRUE(stack);
    auto titleOf = [&](std::size_t i) {
        // A label's position equals its line's position. This holds because a hidden title still
        // gets a label, with empty text, and does not drop out of the list.
        return std::static_pointer_cast<ns::TextField>(stack->labelsContainer()->subviews().at(i))->stringValue();
    };
    EXPECT_EQ(titleOf(8), "");
    EXPECT_EQ(titleOf(3), "SaverSettings_T_check:");
    // Both-glued controls span the control column; the left-glued pop-up keeps its own
    // width at the column's left edge.
    const double column = stack->viewsContainer()->frame().size.width;
    EXPECT_NEAR(panel->lineViews()[8]->frame().size.width, column, 0.5);
    EXPECT_NEAR(panel->lineViews()[1]->frame().origin.x, 0, 0.5);
    // The margin of 20 points makes sure the pop-up is clearly narrower than the column, not just
    // a rounding step.
    EXPECT_LT(panel->lineViews()[1]->frame().size.width, column - 20);
    // The panel's rows sit 11 points apart.
    EXPECT_NEAR(panel->lineViews()[3]->frame().maxY() + 11, panel->lineViews()[2]->frame().minY(), 0.5);
}

using SettingsDataVollerDeathTest = SettingsDataVollerTest;

TEST_F(SettingsDataVollerDeathTest, contradictoryLinesStopTheProcess) {
    // In this style the child process runs the test binary again up to the death statement, and
    // does not go on from a bare fork, which suits a process where GTK may have started threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto backwards = SettingsLine("T", "int", LT::slider_Int, [](auto& l) {
        l.slider_Int_minValue = 5;
        l.slider_Int_maxValue = 1;
    });
    // The text is matched against what the dying child writes to its error output, so rewording
    // the panel's message breaks this check.
    EXPECT_DEATH(show({backwards}), "ends below its start");
    auto oneTitle = SettingsLine("T", "checks", LT::checkboxBoolPair, [](auto& l) { l.titles = {"Only"}; });
    EXPECT_DEATH(show({oneTitle}), "needs two titles");
    // No values are set, so the element list is empty. LabeledArraySlider itself accepts an empty
    // list, but the panel treats such a line as a mistake in its definition and stops.
    auto empty = SettingsLine("T", "array", LT::slider_ArrayIntBacked);
    EXPECT_DEATH(show({empty}), "has no elements");
}

}  // namespace
